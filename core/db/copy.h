#pragma once
// Moving a shop's data between databases, whichever engine holds each: every table and row in
// one transaction on the target, checked before it commits.

#include <QList>
#include <QString>

namespace jxc::db {

class Database;

struct TableCopy {
    QString table;
    qint64 rows = 0;
    double money = 0;  // the sum of the table's Currency columns
};

// Copies every table of from into to. The target must hold no rows (its tables are made from
// the schema where missing); the source is read in one consistent snapshot. Before the target
// commits, every table's row count and money sum are read back and compared with the source;
// any difference rolls everything back and throws DbError. Returns what was copied.
QList<TableCopy> copyDatabase(Database& from, Database& to);

// The same, into a target whose rows give way: every table of to is emptied in the same
// transaction that fills it from from, so the target holds either all of from, checked as
// above, or (on any failure) everything it held before. A restore puts a backup back this way.
QList<TableCopy> replaceDatabase(Database& from, Database& to);

}  // namespace jxc::db
