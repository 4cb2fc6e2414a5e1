#pragma once
// The check of the journal's chain at start-up: on a worker thread with a read-only connection of
// its own, so that the counter never waits for it.

#include <QObject>
#include <QString>
#include <functional>

#include "core/services/journal.h"

namespace jxc {

// Walks the chain of the database (a file or a server's connection string) on a worker thread
// and calls done on context's thread with the result; error holds why the check could not run.
// Nothing is called when context is gone by then.
void checkJournalInBackground(
    const QString& database, QObject* context,
    std::function<void(const journal::CheckResult&, const QString& error)> done);

// The warning shown once at start-up when the chain is broken.
QString journalBrokenWarning(const journal::CheckResult& result);

}  // namespace jxc
