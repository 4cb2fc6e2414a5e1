#include "shell/journalcheck.h"

#include <QPointer>
#include <QThreadPool>

#include "core/db/database.h"

namespace jxc {

void checkJournalInBackground(
    const QString& database, QObject* context,
    std::function<void(const journal::CheckResult&, const QString& error)> done) {
    QPointer<QObject> receiver(context);
    // The global pool is waited for when the program ends, so a check still walking a long
    // journal then is finished rather than cut off in the middle of a read.
    QThreadPool::globalInstance()->start([database, receiver, done = std::move(done)] {
        journal::CheckResult result;
        QString error;
        try {
            db::Database own;
            own.openReadOnly(database);
            result = journal::verify(own);
        } catch (const db::DbError& e) {
            error = e.message();
        }
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [receiver, done, result, error] {
                if (receiver) done(result, error);
            },
            Qt::QueuedConnection);
    });
}

QString journalBrokenWarning(const journal::CheckResult& result) {
    return QStringLiteral("操作日志的记录链不完整，可能有记录被其它工具删除或改动过。\n") +
           journal::checkMessage(result) +
           QStringLiteral("\n请在“文件”菜单的“操作日志”窗口中核对。");
}

}  // namespace jxc
