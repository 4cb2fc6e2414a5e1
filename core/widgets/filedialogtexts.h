#pragma once
// Qt's own file dialog shows each file's type and date as the system's language writes them
// ("Folder", 2026/12/14). The program's dialogs show them in Chinese and as yyyy-MM-dd HH:mm.

class QFileDialog;

namespace jxc {

// Puts the Chinese types and dates into a file dialog's views; once per dialog.
void applyChineseFileTexts(QFileDialog* dialog);

}  // namespace jxc
