/*
 * Copies a whole database table by table through the Jet-style SQL of Database, with the source
 * held in one read snapshot and the target in one Transaction. copyRows first creates on the
 * target the schema tables it lacks, then empties or checks every target table, then for each
 * source table creates it if the target has no such table, inserts the shared columns row by row,
 * syncs the table's counters, and compares counts and money sums taken by measure. Any throw
 * leaves the target's Transaction uncommitted, so its destructor rolls it back, and the catch ends
 * the source snapshot. The source snapshot is committed only after the target has committed.
 */
#include "core/db/copy.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/schema.h"

namespace jxc::db {

namespace {

// Wraps a table or column name in square brackets, so names with spaces or reserved words pass
// through the Jet-style SQL.
QString bracketed(const QString& name) {
    return '[' + name + ']';
}

// Row count and money sum of one table, as the engine reads them.
TableCopy measure(Database& db, const QString& table, const QList<ColumnInfo>& cols) {
    TableCopy m{table, 0, 0};
    QStringList sums;
    for (const ColumnInfo& c : cols)
        if (c.type == JetType::Currency) sums << "sum(" + bracketed(c.name) + ")";
    // One query reads both figures: with Currency columns a and b it becomes select count(*),
    // sum([a]), sum([b]) from [t]; with none, only the count is asked for.
    QString sql = "select count(*)";
    if (!sums.isEmpty()) sql += ", " + sums.join(", ");
    ResultSet rs = db.open(sql + " from " + bracketed(table));
    m.rows = rs.value(0).toLongLong();
    // Column 0 is the count, so the sums start at column 1; they are added into one total and
    // rounded to money precision, so both sides compare at the same precision.
    for (int i = 1; i < rs.columnCount(); ++i)
        m.money += rs.value(i).toDouble();
    m.money = roundMoney(m.money);
    return m;
}

QList<TableCopy> copyRows(Database& from, Database& to, bool replace) {
    QList<TableCopy> done;
    // The snapshot starts before the target transaction, so every table is read from one state of
    // the source while other writers go on.
    from.beginSnapshot();
    try {
        // Unless commit is reached, the Transaction's destructor rolls back every create, delete
        // and insert made below on the target.
        Transaction tx(to);
        // The tables of the program's schema that the target lacks are made first.
        QStringList present = to.tables();
        for (const schema::Table& t : schema::tables()) {
            bool have = false;
            for (const QString& p : present)
                have = have || p.compare(t.name, Qt::CaseInsensitive) == 0;
            if (!have) {
                to.exec(schema::createTableSql(t));
                for (const QString& ix : schema::createIndexSql(t))
                    to.exec(ix);
            }
        }
        // Read again so that the tables just created are emptied or checked too and count as
        // present in the loop over the source.
        present = to.tables();
        for (const QString& t : present) {
            // With replace every table is emptied inside the same transaction; without it, a
            // single row in any target table stops the copy before a row is written.
            if (replace)
                to.exec("delete * from " + bracketed(t));
            else if (to.scalar("select count(*) from " + bracketed(t)).toLongLong() > 0)
                throw DbError(
                    QStringLiteral("目标数据库已经有数据 (表 %1), 不能复制到这里").arg(t));
        }
        for (const QString& table : from.tables()) {
            bool have = false;
            for (const QString& p : present)
                have = have || p.compare(table, Qt::CaseInsensitive) == 0;
            if (!have) {
                // A table the program does not know of goes over with the columns it has.
                QStringList defs;
                for (const ColumnInfo& c : from.columns(table))
                    defs << bracketed(c.name) + ' ' +
                                schema::columnTypeSql({c.name, c.type, c.size});
                to.exec("create table " + bracketed(table) + " (" + defs.join(", ") + ")");
            }
            // Only the columns both sides have; the target's own types decide the values.
            const QList<ColumnInfo> source = from.columns(table);
            const QList<ColumnInfo> target = to.columns(table);
            QList<ColumnInfo> cols;
            QStringList names, marks;
            // Source column order decides the insert order; a source column with no target column
            // of the same name, in any case, is left out, and cols keeps the source's ColumnInfo.
            for (const ColumnInfo& c : source)
                for (const ColumnInfo& t : target)
                    if (t.name.compare(c.name, Qt::CaseInsensitive) == 0) {
                        cols << c;
                        names << bracketed(c.name);
                        marks << "?";
                    }
            // A table with no shared column is skipped: it is neither checked nor included in the
            // returned list.
            if (cols.isEmpty()) continue;
            const QString insert = "insert into " + bracketed(table) + " (" + names.join(", ") +
                                   ") values (" + marks.join(", ") + ")";
            ResultSet rs = from.open("select " + names.join(", ") + " from " + bracketed(table));
            QVariantList values;
            // Each row is one exec of the same insert text; the value list is refilled in cols
            // order, which is also the order of the select's columns.
            for (rs.first(); !rs.eof(); rs.next()) {
                values.clear();
                for (int i = 0; i < cols.size(); ++i)
                    values << rs.value(i);
                to.exec(insert, values);
            }
            to.syncCounters(table);
            // Both sides are measured with the source's column list, so the Currency columns
            // summed are those the source declares. The tolerance is half of the fourth decimal:
            // 12.3456 against 12.3456 passes, 12.3456 against 12.3457 differs by 0.0001 and
            // throws.
            const TableCopy a = measure(from, table, cols);
            const TableCopy b = measure(to, table, cols);
            if (a.rows != b.rows || std::fabs(a.money - b.money) > 0.00005)
                throw DbError(
                    QStringLiteral("复制后表 %1 不一致: 源 %2 行 金额 %3, 目标 %4 行 金额 %5")
                        .arg(table)
                        .arg(a.rows)
                        .arg(a.money, 0, 'f', 4)
                        .arg(b.rows)
                        .arg(b.money, 0, 'f', 4));
            done << a;
        }
        // The target commits before the source snapshot ends; if this commit throws, the catch
        // still rolls the snapshot back.
        tx.commit();
    } catch (...) {
        // By now tx has left scope and rolled the target back; this ends the source's read
        // snapshot before the exception goes on.
        from.rollback();
        throw;
    }
    // The snapshot wrote nothing; committing it only releases the read.
    from.commit();
    return done;
}

}  // namespace

// Refuses a target that already holds rows.
QList<TableCopy> copyDatabase(Database& from, Database& to) {
    return copyRows(from, to, false);
}

// Empties each target table in the same transaction that fills it.
QList<TableCopy> replaceDatabase(Database& from, Database& to) {
    return copyRows(from, to, true);
}

}  // namespace jxc::db
