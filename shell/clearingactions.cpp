#include "shell/clearingactions.h"

#include <QApplication>
#include <QStatusBar>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "shell/clearing.h"
#include "shell/jiben_qc_frm.h"
#include "shell/mainjc_frm.h"
#include "shell/navigation.h"

namespace jxc {

namespace {

const QString kPermission = QStringLiteral("MainForm_frm_N7");
const QString kRefusal = QStringLiteral("您没有权限");

bool confirm(const QString& question) {
    return askYesNo(question, QStringLiteral("提示"));
}

void showStatus(QWidget* mainWindow, const QString& text) {
    if (auto* main = qobject_cast<TMainjc_frm*>(mainWindow)) {
        main->setStatusText(1, text);
        main->statusBar()->repaint();
    }
}

// Runs one clearing with the status pane and the busy cursor; says how it ended.
void clearWithStatus(QWidget* mainWindow, const std::function<void()>& clearing) {
    showStatus(mainWindow, QStringLiteral("正在清除数据......"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        clearing();
    } catch (const db::DbError& e) {
        failure = QStringLiteral("清除失败：") + e.message();
    }
    QApplication::restoreOverrideCursor();
    showStatus(mainWindow, QString());
    // The lookups of the windows still hold the rows that are gone. Should another program
    // hold the database just now, they are read again when next used.
    try {
        dm().refreshLookups();
    } catch (const db::DbError&) {
    }
    if (failure.isEmpty())
        showInfo(QStringLiteral("清除完成"));
    else
        showWarning(failure);
}

}  // namespace

void runClearAll(QWidget* mainWindow) {
    if (!confirm(QStringLiteral("是否清除所有数据"))) return;
    if (!checkPermission(kPermission, kRefusal)) return;
    clearWithStatus(mainWindow, [] { clearAllData(dm().db()); });
}

void runClearKeepBasic(QWidget* mainWindow) {
    if (!confirm(QStringLiteral("是否清除业务数据"))) return;
    std::optional<KeepBasicOptions> options;
    WindowOpener::instance().run(QStringLiteral("jiben_qc_frm"), mainWindow,
                                 [&options](QDialog* d) {
                                     auto* dialog = qobject_cast<Tjiben_qc_frm*>(d);
                                     QObject::connect(d, &QDialog::accepted, d, [&options, dialog] {
                                         if (dialog) options = dialog->options();
                                     });
                                 });
    if (!options) return;
    if (!checkPermission(kPermission, kRefusal)) return;
    const KeepBasicOptions chosen = *options;
    clearWithStatus(mainWindow, [chosen] { clearBusinessData(dm().db(), chosen); });
}

void runClearWithAccessCode(QWidget* mainWindow) {
    if (!confirm(QStringLiteral("是否清除业务数据"))) return;
    const std::optional<QString> code = MessageService::current().inputPassword(
        QStringLiteral("请输入密码"), QStringLiteral("密码"));
    // A wrong code ends the run without a word, as the area itself says nothing.
    if (!code || *code != clearingAccessCode()) return;
    if (!checkPermission(kPermission, kRefusal)) return;
    clearWithStatus(mainWindow, [] { clearBusinessDataAndAccounts(dm().db()); });
}

void registerClearingActions() {
    WindowOpener::instance().registerWindow(
        QStringLiteral("jiben_qc_frm"), [](QWidget* parent) { return new Tjiben_qc_frm(parent); });
    registerShellAction(kClearAllAction, runClearAll);
    registerShellAction(kClearKeepBasicAction, runClearKeepBasic);
    registerShellAction(kClearHiddenAction, runClearWithAccessCode);
}

}  // namespace jxc
