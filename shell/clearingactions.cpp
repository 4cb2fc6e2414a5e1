#include "shell/clearingactions.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QStatusBar>
#include <thread>

#include "core/db/database.h"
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

using Clearing = std::function<void(db::Database&, const ClearingProgress&)>;

// Runs one clearing on a connection of its own, on a worker thread, so that the windows go on
// painting while ten years of lines are freed (tens of seconds); a progress dialog says which
// table it is at. It runs in one transaction: nothing is cleared when it fails. Says how it
// ended.
void clearWithStatus(QWidget* mainWindow, const Clearing& clearing) {
    showStatus(mainWindow, QStringLiteral("正在清除数据......"));
    QProgressDialog dialog(QStringLiteral("正在清除数据，请稍候……"), QString(), 0, 1, mainWindow);
    dialog.setWindowTitle(QStringLiteral("清除数据"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setCancelButton(nullptr);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    const QString target = dm().db().fileName();
    const int busyTimeout = dm().db().busyTimeout();
    QEventLoop loop;
    std::thread worker([&] {
        try {
            db::Database own;
            own.openAny(target);
            own.setBusyTimeout(busyTimeout);
            clearing(own, [&dialog](int done, int total) {
                QMetaObject::invokeMethod(&dialog, [&dialog, done, total] {
                    dialog.setMaximum(total);
                    dialog.setValue(done);
                });
            });
        } catch (const db::DbError& e) {
            failure = QStringLiteral("清除失败：") + e.message();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    dialog.close();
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
    clearWithStatus(mainWindow, [](db::Database& db, const ClearingProgress& progress) {
        clearAllData(db, progress);
    });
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
    clearWithStatus(mainWindow, [chosen](db::Database& db, const ClearingProgress& progress) {
        clearBusinessData(db, chosen, progress);
    });
}

void runClearWithAccessCode(QWidget* mainWindow) {
    if (!confirm(QStringLiteral("是否清除业务数据"))) return;
    const std::optional<QString> code = MessageService::current().inputPassword(
        QStringLiteral("请输入密码"), QStringLiteral("密码"));
    // A wrong code ends the run without a word, as the area itself says nothing.
    if (!code || *code != clearingAccessCode()) return;
    if (!checkPermission(kPermission, kRefusal)) return;
    clearWithStatus(mainWindow, [](db::Database& db, const ClearingProgress& progress) {
        clearBusinessDataAndAccounts(db, progress);
    });
}

void registerClearingActions() {
    WindowOpener::instance().registerWindow(
        QStringLiteral("jiben_qc_frm"), [](QWidget* parent) { return new Tjiben_qc_frm(parent); });
    registerShellAction(kClearAllAction, runClearAll);
    registerShellAction(kClearKeepBasicAction, runClearKeepBasic);
    registerShellAction(kClearHiddenAction, runClearWithAccessCode);
}

}  // namespace jxc
