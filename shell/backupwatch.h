#pragma once
// The automatic backups as the main window runs them: on a worker thread at the first start of a
// day, and at exit with a progress window that keeps the program answering.

#include <QObject>
#include <QString>
#include <functional>

#include "shell/autobackup.h"

class QWidget;

namespace jxc {

// What a run of the day's backup came to.
struct DailyBackup {
    bool ran = false;  // false: the folder already held the day's backup
    autobackup::Result result;
};

// Makes the day's backup of the database into the folder unless the folder holds one of that day
// already, on a worker thread with a connection of its own; done is called on context's thread
// (nothing when context is gone by then).
void startDailyBackup(const QString& database, const QString& folder, const QDateTime& moment,
                      QObject* context, std::function<void(const DailyBackup&)> done);

// Makes a backup now on a worker thread while a progress window with a cancel button shows how
// far it got; returns when it ended.
autobackup::Result backupWithProgress(QWidget* parent, const QString& database,
                                      const QString& folder, const QDateTime& moment);

}  // namespace jxc
