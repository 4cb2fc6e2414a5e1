#pragma once
// The sales parked by the sales window's "临时保存": kept in the database, under the workstation
// that parked them, so that a power cut, a crash or another workstation loses none. A parked sale
// counts in no stock and no statistics until it is taken back into a sales window and saved.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/db/resultset.h"

namespace jxc::db {
class Database;
}  // namespace jxc::db

namespace jxc::documents {

// One line as the window held it: column (lower case) → value, every column of the line.
using ParkedRow = QHash<QString, QVariant>;

struct ParkedSale {
    int id = 0;
    QDateTime when;
    QString label;  // the customer's name, or "散客" and the time
    QString customer, warehouse;
    int lineCount = 0;
    double amount = 0;
};

class ParkedSales {
public:
    // This workstation's parked sales (the computer's name) on a database; a test names another.
    explicit ParkedSales(db::Database& db, QString workstation = {});

    // The rows of a line set, every column of each.
    static QList<ParkedRow> rowsOf(const db::ResultSet& lines);
    // Parks the rows under the customer's name (empty: "散客" and the time); nothing when there
    // are none. Returns the parked sale's id, 0 when nothing was parked.
    int park(const QList<ParkedRow>& rows, const QString& customerName, const QString& user,
             const QDateTime& when = QDateTime::currentDateTime());
    // This workstation's parked sales, the newest first: as values, and as the rows a list
    // shows (id, riqi, mingcheng, khbianhao, ckbianhao, hangshu, jine).
    QList<ParkedSale> list() const;
    db::ResultSet listRows() const;
    // Takes a parked sale back: its rows, and it leaves the store in the same step, so that no
    // two windows take it; empty when it is gone (taken or deleted meanwhile).
    QList<ParkedRow> take(int id);
    // Throws a parked sale away.
    void discard(int id);
    QString workstation() const { return workstation_; }

private:
    db::Database& db_;
    QString workstation_;
};

// Appends parked rows to a line set (batch cached: nothing reaches the database); columns the
// set lacks are skipped. Returns the number of lines appended.
int restoreRows(const QList<ParkedRow>& rows, db::ResultSet& lines);

// "本机有 N 张以前临时保存的销售单：…" for the sales parked at this workstation before the day,
// empty when there are none: said once at start-up, so that a sale left from yesterday is not
// forgotten.
QString earlierParkedSalesNotice(ParkedSales& store, const QDate& today);

}  // namespace jxc::documents
