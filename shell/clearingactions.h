#pragma once
// The main window's three ways of clearing data: the questions, the options dialog, the
// access code, the permission, the status pane and the result.

class QWidget;

namespace jxc {

// "清除数据": everything.
void runClearAll(QWidget* mainWindow);
// "保留基本数据": the business data, with the options of jiben_qc_frm.
void runClearKeepBasic(QWidget* mainWindow);
// The hidden area of the main window: the business data and the account balances, after the
// access code.
void runClearWithAccessCode(QWidget* mainWindow);

// Registers the three as shell actions and the options dialog with WindowOpener.
void registerClearingActions();

}  // namespace jxc
