#pragma once
// The backups, restores and listings of the backup folder as the windows run them: on a worker
// thread, with a progress window that keeps the program answering; and the automatic backup at the
// first start of a day in the background.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "shell/autobackup.h"

class QWidget;

namespace jxc {

// How a job on a worker thread tells how far it got: 0..100, or below 0 while it goes on without
// a measure (the bar then runs as a busy bar). Returns false once the user cancelled.
using JobProgress = std::function<bool(int percent)>;

struct ProgressWindow {
    QString title;
    QString label;
    bool cancellable = false;  // a cancel button, which makes the job's progress return false
    const char* objectName = "jobProgress";
};

// Runs the job on a worker thread and returns when it ended. The window thread's event loop turns
// meanwhile; once the job has taken longer than a moment, a progress window modal to the whole
// program shows how far it got (before that, the keys and clicks wait for it). The job must not
// touch the windows; it reaches the window thread through queued calls only.
void runWithProgress(QWidget* parent, const ProgressWindow& window,
                     const std::function<void(const JobProgress&)>& job);

// What a run of the day's backup came to.
struct DailyBackup {
    bool ran = false;  // false: the folder already held the day's backup
    autobackup::Result result;
    QList<autobackup::Stored> backups;  // the folder's backups afterwards, newest first
};

// Makes the day's backup of the database into the folder unless the folder holds one of that day
// already, on a worker thread with a connection of its own; done is called on context's thread
// (nothing when context is gone by then).
void startDailyBackup(const QString& database, const QString& folder, const QDateTime& moment,
                      QObject* context, std::function<void(const DailyBackup&)> done);

// Lists the folder's backups on a worker thread (a folder on a stick or a share can take its
// time); done is called on context's thread with them, newest first.
void listBackupsInBackground(const QString& folder, QObject* context,
                             std::function<void(const QList<autobackup::Stored>&)> done);

// Makes a backup now on a worker thread while a progress window with a cancel button shows how
// far it got; returns when it ended. backups, when given, receives the folder's backups afterwards,
// listed on the worker too.
autobackup::Result backupWithProgress(QWidget* parent, const QString& database,
                                      const QString& folder, const QDateTime& moment,
                                      QList<autobackup::Stored>* backups = nullptr);

}  // namespace jxc
