#pragma once
// The one database connection: Jet-dialect statements run on an SQLite file.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/db/resultset.h"

struct sqlite3;

namespace jxc::db {

class JetTranslator;
class Engine;
struct SqliteEngine;

struct ColumnInfo {
    QString name;
    JetType type = JetType::Unknown;
    int size = 0;  // characters of a Text column, 0 otherwise
};

// One connection, to the embedded database file or to a database server. Statements are
// written in the Jet dialect and translated for the engine; values are typed by the Jet type of
// their column. Every failure throws DbError with the engine's text.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the database file. A missing file is an error unless create is true; a file that
    // is not a database is an error. Writers wait for each other (busy time-out) instead of
    // failing at once; commits are durable (WAL, synchronous=FULL).
    void openFile(const QString& path, bool create = false);
    // Connects to a database server (a libpq connection string: "host=... dbname=...",
    // "service=shop"; passwords come from the server's own password file, never from here).
    // A server that cannot be reached, refuses the login or holds no database of this
    // program is an error.
    void openServer(const QString& conninfo);
    // Whether the connection is to a server rather than the embedded file.
    bool isServer() const;
    // Whether a name is a server's connection string ("dbname=shop host=...", "service=shop",
    // "postgresql://...") rather than a file.
    static bool isServerAddress(const QString& name);
    // Opens either: a server by its connection string, else the file.
    void openAny(const QString& name, bool create = false);
    // Opens either (never creating anything) for reading only: every statement that would
    // change the database fails with DbError, whatever its text. The file is opened read-only
    // and refuses writes, schema changes and pragmas; on a server every transaction of the
    // session is read only. Other programs go on writing, and each statement reads their
    // committed work.
    void openReadOnly(const QString& name);
    void close();
    bool isOpen() const;
    const QString& fileName() const;

    // Runs a statement that returns no rows; returns the number of rows changed. Parameters
    // bind to "?" in order.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement without parameters and rows inside the open transaction, as part of it: a
    // server receives it with the next statement or the commit (a round trip fewer), the file
    // runs it at once. Its failure fails the statement it goes with, and the transaction with it.
    // Outside a transaction it runs at once.
    void execWithNext(const QString& sql);
    // Runs a query and returns its rows as a client-side result.
    ResultSet open(const QString& sql, const QVariantList& params = {});
    // The same, reading only the first rows now: the rest is read as a grid asks for it
    // (ResultSet::readMore) or at once when anything needs every row (its count, a filter, an
    // order, an edit) and before this connection writes. For lists that show one page of a
    // large table.
    ResultSet openFirstRows(const QString& sql, int firstRows, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The first row's values in the order of its columns, or an empty list when there is no
    // row: for the small reads of a posting, without a result set.
    QVariantList firstRow(const QString& sql, const QVariantList& params = {});
    // Runs the engine's own SQL as it stands, without the dialect (for tools and comparisons).
    void execNative(const QString& nativeSql);

    qint64 lastInsertId() const;

    // Transactions nest: the outermost begin() starts an immediate write transaction, inner
    // ones are savepoints. rollback() undoes the innermost level.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const;
    // A value this connection wrote inside its write transaction and keeps, to be read back
    // without asking the database (the journal's head): written() gives it while that
    // transaction committed, nothing was rolled back since and no one has changed the file
    // since (not even this connection), else an invalid QVariant. A server keeps nothing.
    void keepWritten(const QString& key, const QVariant& value);
    QVariant written(const QString& key);
    // A transaction that only reads, and reads one consistent state of the whole database while
    // other programs go on writing; commit() or rollback() ends it.
    void beginSnapshot();
    // After rows were written with their own AutoNumber values (a copy): new rows number on
    // from the largest.
    void syncCounters(const QString& table);

    // Schema discovery: user tables and the columns of one table, in their physical order.
    QStringList tables();
    QList<ColumnInfo> columns(const QString& table);
    // Whether the table exists (a table once found is remembered until the connection closes).
    bool tableExists(const QString& table);
    // Whether an index of that name exists (names compare without regard to case).
    bool indexExists(const QString& name);

    // Copies the open database into a file of the embedded engine, replacing that file: the
    // embedded file through SQLite's backup API, a server's data table by table from one
    // snapshot into a new file of the same schema. Either copy is consistent while other
    // programs write. progress, when given, hears the pages copied so far and their total as
    // the file's copy goes on a few pages at a time (so that other programs write in between);
    // returning false stops the copy with DbError and leaves no file.
    void backupTo(const QString& path,
                  const std::function<bool(int done, int total)>& progress = {});

    // The engine's text a Jet statement becomes (for tools and tests).
    QString translate(const QString& sql);

    // How long a statement waits for another program's lock before it fails with "database
    // is locked" (DbError::isBusy()). Connections opened later start with the default.
    void setBusyTimeout(int ms);
    int busyTimeout() const;
    static void setDefaultBusyTimeout(int ms);
    static int defaultBusyTimeout();

    // Called on the window thread when a statement starts to wait for another program's lock
    // (once per wait), so that the windows can show that they are busy.
    static void setBusyWaitHook(std::function<void()> hook);
    // Where the server's notices and its reasons for ending a session go (the program's log;
    // without a hook they are dropped, never written to standard error). Called from any thread
    // that has a connection.
    static void setLogHook(std::function<void(const QString&)> hook);

    // The embedded file's own handle; null on a server.
    sqlite3* handle() const;
    // The file's schema version: it moves with every table, index or trigger made, changed or
    // dropped, by any program. For what is kept on the strength of the schema; -1 on a server.
    qint64 schemaVersion();

    Engine& engine();

private:
    SqliteEngine& embedded();
    std::unique_ptr<Engine> e_;
    QSet<QString> knownTables_;
};

// Rolls back unless commit() was reached; every posting, reversal and clearing uses one.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

// Runs work, which makes one transaction of its own (a posting, a reversal), and runs it again,
// whole, when the connection to the server broke under it before its commit: the server undid
// all of it, and the next begin() connects again. A commit that landed although its answer was
// lost is never run again (the engine asks the server). Inside an outer transaction work runs
// once: the outermost level is the one to run again.
template <class F>
auto repeatWhenLost(Database& db, F&& work) -> decltype(work()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const DbError& e) {
            if (!e.isRepeatable() || db.transactionDepth() > 0 || attempt >= 5) throw;
        }
    }
}

}  // namespace jxc::db
