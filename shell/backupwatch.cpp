/*
 * Runs backup work off the window thread and reports back to it. runWithProgress starts the job on
 * a std::thread and turns a local event loop on the calling thread, first with user input held
 * back for kShowAfterMs, then with a modal progress dialog, until the worker queues the loop's
 * quit. Progress travels to the bar through queued calls, and cancelling travels back through an
 * atomic flag that the job's progress callback returns. startDailyBackup and
 * listBackupsInBackground hand their work to the global thread pool and post the result to a
 * context object guarded by QPointer. backupWithProgress wraps autobackup::makeBackup and the
 * folder's listing in runWithProgress.
 */
#include "shell/backupwatch.h"

#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

namespace jxc {

namespace {

// How long a job runs before its progress window shows: a short one passes without a flash.
constexpr int kShowAfterMs = 250;

// The window neither closes nor gives way to Esc while its job runs: either cancels, when the job
// can be cancelled, and the window stays until the job has stopped.
class HoldOpen : public QObject {
public:
    HoldOpen(QObject* parent, std::function<void()> cancel)
        : QObject(parent), cancel_(std::move(cancel)) {}

protected:
    // Close events and Escape key presses are swallowed and each one calls the cancel function.
    // For a window that cannot be cancelled, that function returns at once, so both are simply
    // ignored; every other event passes on.
    bool eventFilter(QObject*, QEvent* event) override {
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (event->type() != QEvent::Close && !escape) return false;
        event->ignore();
        if (cancel_) cancel_();
        return true;
    }

private:
    std::function<void()> cancel_;
};

}  // namespace

void runWithProgress(QWidget* parent, const ProgressWindow& window,
                     const std::function<void(const JobProgress&)>& job) {
    QProgressDialog dialog(parent);
    dialog.setObjectName(window.objectName);
    dialog.setWindowTitle(window.title);
    dialog.setLabelText(window.label);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // The bar is set directly: the dialog's own setValue would turn the event loop, keys included.
    auto* bar = new QProgressBar(&dialog);
    bar->setRange(0, 100);
    bar->setValue(0);
    dialog.setBar(bar);
    // Set on the window thread and read by the worker's progress callback, so it must be atomic.
    std::atomic<bool> cancelled{false};
    QPushButton* cancelButton = nullptr;
    if (window.cancellable) {
        cancelButton = new QPushButton(QStringLiteral("取消"), &dialog);
        dialog.setCancelButton(cancelButton);
    } else {
        dialog.setCancelButton(nullptr);
    }
    // Disabling the button leaves the user one visible cancel; the job only learns of it at its
    // next progress call.
    const auto cancel = [&] {
        if (!window.cancellable) return;
        cancelled = true;
        cancelButton->setEnabled(false);
    };
    if (cancelButton) QObject::connect(cancelButton, &QPushButton::clicked, &dialog, cancel);
    dialog.installEventFilter(new HoldOpen(&dialog, cancel));

    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        int last = 0;
        // Values are capped at 100, and only a change is posted: 40, 40, 70 posts 40 and 70.
        // Because last starts at 0, a first call with 0 posts nothing. A negative value turns the
        // bar into a busy bar (range 0..0). Every call returns !cancelled, whether it posted or
        // not.
        const JobProgress progress = [&](int percent) {
            percent = std::min(percent, 100);
            if (percent != last) {
                last = percent;
                // bar is the context object, so the lambda runs on the dialog's thread and not on
                // the worker.
                QMetaObject::invokeMethod(
                    bar,
                    [bar, percent] {
                        if (percent < 0) {
                            bar->setRange(0, 0);
                            return;
                        }
                        bar->setRange(0, 100);
                        bar->setValue(percent);
                    },
                    Qt::QueuedConnection);
            }
            return !cancelled;
        };
        // An exception leaving a std::thread would end the program. It is kept here and rethrown
        // on the caller's thread after join.
        try {
            job(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before the quit is queued, so the check after the first loop tells whether the job
        // ended within the first moment.
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A moment with the keys held back, then the window; the keys pressed meanwhile reach it or
    // wait for the job's end.
    QTimer::singleShot(kShowAfterMs, &loop, &QEventLoop::quit);
    // This loop ends either by the timer or by the worker's queued quit, whichever comes first; if
    // the job ended first, the window is never shown.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        dialog.show();
        // User input reaches the shown dialog only when it has a cancel button; otherwise keys and
        // clicks stay held back until the end.
        loop.exec(window.cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    dialog.hide();
    if (failure) std::rethrow_exception(failure);
}

void startDailyBackup(const QString& database, const QString& folder, const QDateTime& moment,
                      QObject* context, std::function<void(const DailyBackup&)> done) {
    // The pool thread checks receiver before posting, and the queued lambda checks it again, since
    // context may be destroyed in between. done is never called for a destroyed context.
    QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([=] {
        DailyBackup daily;
        // When the folder holds no backup dated moment's day, one is made. The listing runs either
        // way, so done always receives the folder's backups.
        if (!autobackup::hasBackupOn(folder, moment.date())) {
            daily.ran = true;
            daily.result = autobackup::makeBackup(database, folder, moment);
        }
        daily.backups = autobackup::listBackups(folder);
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [receiver, done, daily] {
                if (receiver) done(daily);
            },
            Qt::QueuedConnection);
    });
}

void listBackupsInBackground(const QString& folder, QObject* context,
                             std::function<void(const QList<autobackup::Stored>&)> done) {
    QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([=] {
        const QList<autobackup::Stored> backups = autobackup::listBackups(folder);
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [receiver, done, backups] {
                if (receiver) done(backups);
            },
            Qt::QueuedConnection);
    });
}

autobackup::Result backupWithProgress(QWidget* parent, const QString& database,
                                      const QString& folder, const QDateTime& moment,
                                      QList<autobackup::Stored>* backups) {
    autobackup::Result result;
    QList<autobackup::Stored> listed;
    runWithProgress(parent,
                    {QStringLiteral("自动备份"), QStringLiteral("正在备份数据，请稍候……"), true,
                     "autoBackupProgress"},
                    [&](const JobProgress& progress) {
                        autobackup::Options o;
                        o.progress = progress;
                        // The progress goes in through Options, which is how the cancel button can
                        // reach makeBackup.
                        result = autobackup::makeBackup(database, folder, moment, o);
                        if (backups) listed = autobackup::listBackups(folder);
                    });
    // result and listed are written on the worker; runWithProgress has joined it, so reading them
    // here is ordered after those writes. An exception from the job propagates from here.
    if (backups) *backups = listed;
    return result;
}

}  // namespace jxc
