#pragma once
// The engine behind a Database: the embedded file or a database server. Database forwards
// every call to one of these; both speak the Jet dialect through their own JetTranslator.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "core/db/database.h"
#include "core/db/resultset.h"

namespace jxc::db {

class Engine {
public:
    virtual ~Engine() = default;

    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The file, or the server's connection string.
    virtual const QString& name() const = 0;

    virtual int exec(const QString& sql, const QVariantList& params) = 0;
    // See Database::execWithNext; an engine without round trips runs it at once.
    virtual void execWithNext(const QString& sql) { exec(sql, {}); }
    virtual std::shared_ptr<ResultSet::Data> openRows(Database* owner, const QString& sql,
                                                      const QVariantList& params,
                                                      int firstRows) = 0;
    virtual void execNative(const QString& nativeSql) = 0;
    virtual qint64 lastInsertId() = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual int transactionDepth() const = 0;
    // A transaction that only reads, all of it from one snapshot; ended by commit/rollback.
    virtual void beginSnapshot() = 0;
    // After rows came in with their own counter values: the next new row numbers on from the
    // largest.
    virtual void syncCounters(const QString& table) = 0;

    virtual QStringList tables() = 0;
    virtual bool hasIndex(const QString& name) = 0;
    virtual QList<ColumnInfo> columns(const QString& table) = 0;
    virtual QString translate(const QString& sql) = 0;

    virtual void setBusyTimeout(int ms) = 0;
    virtual int busyTimeout() const = 0;

    // Writes one changed row of an editable result to its table and reads it back (AutoNumber
    // and whatever the engine changed on the way in).
    virtual void writeRow(ResultSet::Data& d, int row) = 0;
    // Reads every result still reading to its end (before the connection writes).
    virtual void finishReads() = 0;
    virtual void addReader(const std::shared_ptr<ResultSet::Data>& data) = 0;

    // A value a write transaction keeps for the connection (Database::keepWritten); an engine
    // that cannot tell whether others wrote since keeps nothing.
    virtual void keepWritten(const QString&, const QVariant&) {}
    virtual QVariant written(const QString&) { return {}; }
};

// The server engine (libpq); conninfo is a libpq connection string. A read-only engine runs
// every transaction of its session read only.
std::unique_ptr<Engine> openServerEngine(const QString& conninfo, bool readOnly = false);

}  // namespace jxc::db
