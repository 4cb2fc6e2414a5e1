#include "shell/backupwatch.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace jxc {

void startDailyBackup(const QString& database, const QString& folder, const QDateTime& moment,
                      QObject* context, std::function<void(const DailyBackup&)> done) {
    QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([=] {
        DailyBackup daily;
        if (!autobackup::hasBackupOn(folder, moment.date())) {
            daily.ran = true;
            daily.result = autobackup::makeBackup(database, folder, moment);
        }
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [receiver, done, daily] {
                if (receiver) done(daily);
            },
            Qt::QueuedConnection);
    });
}

autobackup::Result backupWithProgress(QWidget* parent, const QString& database,
                                      const QString& folder, const QDateTime& moment) {
    QProgressDialog dialog(QStringLiteral("正在备份数据，请稍候……"), QStringLiteral("取消"), 0, 100,
                           parent);
    dialog.setObjectName("autoBackupProgress");
    dialog.setWindowTitle(QStringLiteral("自动备份"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(300);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [cancelled] { *cancelled = true; });
    QEventLoop loop;
    autobackup::Result result;
    QPointer<QProgressDialog> shown(&dialog);
    QThreadPool::globalInstance()->start([&, cancelled, shown] {
        autobackup::Options o;
        o.progress = [&, cancelled, shown](int percent) {
            QMetaObject::invokeMethod(
                &loop,
                [shown, percent] {
                    if (shown) shown->setValue(percent);
                },
                Qt::QueuedConnection);
            return !*cancelled;
        };
        autobackup::Result r = autobackup::makeBackup(database, folder, moment, o);
        QMetaObject::invokeMethod(
            &loop,
            [&, r] {
                result = r;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    return result;
}

}  // namespace jxc
