#pragma once
// Turns a statement of the Jet 4.0 dialect into the SQL of one engine: SQLite, or PostgreSQL.

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

#include "core/db/jettype.h"

namespace jxc::db {

struct ColumnInfo;

// The engine a translation is written for.
enum class Dialect { Sqlite, Postgres };

// What the translator knows of the schema: the user tables, and the columns of a table in
// their order (empty when the table does not exist).
struct SchemaLookup {
    std::function<QStringList()> tables;
    std::function<QList<ColumnInfo>(const QString& table)> columns;
};

struct Translation {
    enum class Kind { Query, Modify, Ddl, AlterColumn, Transaction };

    QString sql;  // SQLite text
    Kind kind = Kind::Modify;
    // Query: the Jet type of each result column where the select list shows it (a column, or
    // sum/min/max/first/last of one), Unknown elsewhere; empty for "select *".
    QVector<JetType> resultTypes;
    // Query: for each result column up to the first * of the select list, whether it is an
    // expression without a name of its own (no column, no alias). The engines call such a
    // column as Jet does, Expr1000 + its position, whatever name the engine gives it.
    QVector<bool> unnamedColumns;
    // Query on one table that can be edited: the table, and a hidden row identity column
    // (kRowIdColumn) added in front of the select list.
    QString updateTable;
    // AlterColumn: the column to change and its new declaration.
    QString alterTable, alterColumn;
    JetType alterType = JetType::Unknown;
    int alterSize = 0;
    // The same statement with "?" where its literal values stood (empty for DDL), and the key
    // it shares with every statement of that shape.
    QString boundSql;
    QString shapeKey;
    // The caller's parameters (from 0, ascending) written as they stand to Currency columns. The
    // file engine binds round(value, 4) for them instead of rounding in the statement.
    QVector<int> moneyParams;
};

// A statement split into its shape's translation and its literal values, ready to run as a
// prepared statement with the values bound.
struct BoundForm {
    Translation translation;
    QVariantList values;  // texts, ISO dates (as text) and numbers, in statement order
};

inline constexpr const char* kRowIdColumn = "__jxc_rowid";

// A tokenizer plus rewrite rules: date literals, double-quoted strings, select top n,
// delete * from, parenthesised union members, real division, + joining text, & joining text,
// Jet functions, Jet DDL types, and the rounding of money written to Currency columns.
class JetTranslator {
public:
    explicit JetTranslator(SchemaLookup schema = {}, Dialect dialect = Dialect::Sqlite);
    Dialect dialect() const { return dialect_; }

    // Translates one statement; throws DbError on a malformed date literal or an unterminated
    // string or name. Results are cached by statement text.
    Translation translate(const QString& jetSql);

    // Splits a statement into its shape and values (not for DDL, which has no shape).
    BoundForm bind(const QString& jetSql);

    // Forgets cached translations and schema facts (after DDL).
    void schemaChanged();

private:
    Translation translateUncached(const QString& jetSql);
    const Translation& shapeTranslation(const QString& key);
    JetType typeOfColumnName(const QString& column);
    QList<ColumnInfo> columnsOf(const QString& table);

    SchemaLookup schema_;
    Dialect dialect_;
    QHash<QString, Translation> cache_;    // by the statement's shape: literals taken out
    QHash<QString, JetType> columnTypes_;  // column name (lower case) -> type, when unambiguous
    bool columnTypesLoaded_ = false;
    QHash<QString, QList<ColumnInfo>> tableColumns_;
};

// Whether a statement is DDL (create, alter, drop) or transaction control (begin, commit,
// rollback), which run as they are written rather than as prepared shapes.
bool isDdlOrControlStatement(const QString& sql);

// Parses the body of a Jet date literal (without the # signs): yyyy-M-d, yyyy/M/d, M/d/yyyy,
// each optionally followed by a time H:mm[:ss]. Returns the ISO text (yyyy-MM-dd or
// yyyy-MM-dd HH:mm:ss), or an empty string when it is not a valid date.
QString isoFromDateLiteral(const QString& body);

}  // namespace jxc::db
