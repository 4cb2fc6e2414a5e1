#pragma once
// Internals shared by Database and ResultSet.

#include <sqlite3.h>

#include <QHash>
#include <map>

#include "core/db/database.h"
#include "core/db/translator.h"

namespace jxc::db {

// Binds values to "?" in order, converting each to what a column of the given type stores.
void bindValues(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params, const QString& jetSql,
                const QList<JetType>& types = {});

// A prepared SQLite statement, finalized on destruction.
class Statement {
public:
    Statement(sqlite3* db, const QString& sqliteSql, const QString& jetSql);
    // Uses a statement kept by the connection's cache; it is reset, not finalized, at the end.
    Statement(sqlite3* db, sqlite3_stmt* cached, const QString& jetSql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantList& params, const QList<JetType>& types = {});
    // Steps once; true when a row is ready.
    bool step();
    int columnCount() const;
    QString columnName(int i) const;
    QString declaredType(int i) const;
    QVariant raw(int i) const;
    sqlite3_stmt* handle() const { return stmt_; }
    bool empty() const { return stmt_ == nullptr; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
    QString jetSql_;
};

struct Database::Impl {
    sqlite3* db = nullptr;
    // How long a statement waits for another program's lock before it fails, in ms.
    int busyTimeout = 30000;
    QString path;
    JetTranslator translator;
    int depth = 0;
    QHash<QString, QList<ColumnInfo>> columnCache;
    QStringList tableCache;
    bool tableCacheValid = false;
    // Prepared statements by the shape of their Jet text; values are bound, so a statement
    // that comes again with other values is not prepared again.
    QHash<QString, sqlite3_stmt*> statements;
    // Statements with the caller's "?" parameters, by their exact text, with their translation.
    struct ParamStatement {
        sqlite3_stmt* stmt = nullptr;
        Translation translation;
    };
    QHash<QString, ParamStatement> paramStatements;

    Impl();
    [[noreturn]] void fail(const QString& statement) const;
    void execSqlite(const QString& sql, const QString& jetSql = {});
    QList<ColumnInfo> readColumns(const QString& table);
    QStringList readTables();
    void schemaChanged();
    void alterColumn(const Translation& tr, const QString& jetSql);
    // A prepared statement for a Jet statement, with its literal values bound (or the caller's
    // parameters); tr receives the translation.
    std::unique_ptr<Statement> prepare(const QString& jetSql, const QVariantList& params,
                                       Translation* tr);
    void clearStatements();
    // Runs a translated statement that may be several; returns rows changed.
    int run(const QString& sqliteSql, const QString& jetSql, const QVariantList& params);
    // After a failed statement SQLite may have rolled the transaction back on its own.
    void syncTransactionState();
};

// The rows and state behind a ResultSet handle.
struct ResultSet::Data {
    struct Row {
        QVector<QVariant> values;
        qint64 rowid = -1;
        RowState state = ResultSet::RowState::Unchanged;
        QVector<bool> changed;
    };
    struct Term {
        int column = -1;
        enum class Op {
            Contains,
            StartsWith,
            EndsWith,
            Equals,
            NotEquals,
            Less,
            Greater,
            LessEq,
            GreaterEq
        } op = Op::Contains;
        QString text;
        bool joinAnd = false;  // joined to the previous term by "and"
    };

    Database* db = nullptr;
    QString sql;
    QVariantList params;
    bool open = false;
    QVector<ResultColumn> columns;
    std::vector<Row> rows;
    std::vector<int> view;
    int cursor = 0;
    bool bof = true;
    QString filterText;
    QVector<Term> terms;
    bool filtered = false;
    QString sortColumn;
    bool sortAscending = true;
    QString updateTable;
    bool batch = false;
    EditState state = EditState::Browse;
    Row editBackup;
    int editRow = -1;
    std::map<int, Listener> listeners;
    int nextListener = 1;

    // Recomputes the visible rows; the cursor stays on the current row or goes to the first.
    void rebuildView(bool keepCurrent = true);
    bool passes(const Row& row) const;
    void notify();
    int currentRow() const;  // index into rows, -1 when none
};

}  // namespace jxc::db
