#pragma once
// The database schema as code: every table and column of txl.mdb, named once, and the rows a
// new database is delivered with.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/db/jettype.h"

namespace jxc::db {
class Database;
}

namespace jxc::db::schema {

// One column: its name as statements spell it, its Jet type and, for Text, its size.
struct Column {
    QString name;
    JetType type = JetType::Unknown;
    int size = 0;  // characters of a Text column, 0 otherwise
};

// One table with its columns in physical order; statements that insert without a column list
// (kc, warning) rely on that order.
struct Table {
    QString name;
    QList<Column> columns;
    QString primaryKey;  // empty when the table has none

    const Column* findColumn(const QString& name) const;  // case-insensitive
};

// Every table of the database, in a stable order.
const QList<Table>& tables();

// The table of that name (case-insensitive), or nullptr.
const Table* findTable(const QString& name);

// The Jet DDL that creates the table, in the dialect the program's own statements use:
// "create table kcpd(id counter(1,1) primary key, ckbianhao varchar(50), ..., rq datetime)".
QString createTableSql(const Table& table);

// The Jet type of one column as "alter table ... add" takes it: "Money", "varchar(50)", ...
QString columnTypeSql(const Column& column);

// The date column of a table that its own index orders (the lines and movements a day's figures
// are read from), the name of that index and the statement that makes it; empty for other
// tables.
QString dayIndexColumn(const QString& table);
QString dayIndexName(const QString& table);
QString dayIndexSql(const QString& table);

// One index of a table: its name, its columns ("spbianhao,ckbianhao") and the statement that
// makes it.
struct Index {
    QString name;
    QString columns;
    QString sql;
};

// The indexes of a table: its lookup columns (bianhao, liushuihao, spbianhao, ckbianhao), its
// day column, a stock row's goods and warehouse together, and the document number of the
// movements a document writes; none for the work tables of the statistics.
QList<Index> indexesOf(const Table& table);
// Their "create index" statements.
QStringList createIndexSql(const Table& table);
// Creates a table of the schema, with its indexes, in a file made before it was added (tables
// the program adds on first use: the drawer log, the parked sales); nothing when it is there.
void ensureTable(Database& db, const QString& name);

// Adds those of the wanted columns of the schema that a table of an older file lacks (empty in
// every row); nothing when it has them all. Columns the upgrade fills as it adds them are left
// to the upgrade.
void ensureColumns(Database& db, const QString& name, const QStringList& wanted);
// The columns of a document line entered in a further unit: dw, dwsl, dwjia.
const QStringList& lineUnitColumns();
// The document lines' unit columns and the goods' units table, in a file made before units
// were kept: done when the database opens, so that a file not yet upgraded takes units too.
void ensureLineUnits(Database& db);

// The goods' stamp of a file: a row (spbb) that triggers on the goods table set to a new random
// text whenever goods are added or deleted or a code, its points or its kind change, whoever
// writes the file. What is read of the goods may be kept while the stamp stands. Made (with a
// new stamp) where it or a trigger is missing; nothing on a server.
void ensureGoodsStamp(Database& db);

// Creates every table and index on an empty database, in one transaction.
void createSchema(Database& db);

// A built-in folder or item of the permission tree, in delivered order. parentKey names the
// compass of the folder an item belongs to; it is empty for a folder.
struct PermissionNode {
    QString name;
    QString compass;
    QString parentKey;
};
const QList<PermissionNode>& deliveredPermissions();

// The built-in account that survives data clearing. Its id is fixed: the user list never
// lets the permissions of id 2 be restricted, so the administrator cannot lock itself out.
inline constexpr int kBuiltInUserId = 2;
inline constexpr const char* kBuiltInUserName = "admin";

// The store row of a new database; data/sys.ini [db] names the same store.
inline constexpr const char* kDeliveredStoreNumber = "FD1";
inline constexpr const char* kDeliveredStoreName = "总店";
// The members' stored-value account that comes with a new database (sales window only).
inline constexpr char kMemberAccount[] = "FD000001KH000000";

// Adds the members' stored-value account row to gscc (a new database holds it; a full data
// clearing puts it back). Runs in the caller's transaction.
void insertMemberAccount(Database& db);

// Writes the rows a new database is delivered with: the permission tree, the built-in
// account, the store and the member levels. Runs in one transaction.
void insertDeliveredRows(Database& db);

// Creates a new database file at path with the whole schema and the delivered rows. The file
// must not hold a database already.
void createNewDatabase(const QString& path);
// The same on an open database that holds no tables yet (a new server database), in one
// transaction.
void createNewDatabase(Database& db);

}  // namespace jxc::db::schema
