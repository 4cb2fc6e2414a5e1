/*
 * Records and deletes the company's other income and other expense rows, and builds the statements
 * that list them. Income and expense share every routine: OtherSide picks the table, the item
 * column and the movement kind. A save inserts the record, then books the signed fund account
 * movement and a journal entry, all in one transaction. A delete journals a snapshot first, then
 * removes the movement, reverses the amount on the account and removes the record. The public
 * entry points run each single attempt through repeatWhenLost.
 */
#include "finance/otherrecords.h"

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/resultset.h"
#include "core/services/journal.h"
#include "finance/movementkinds.h"
#include "finance/movements.h"
#include "finance/settlements.h"

namespace jxc::finance {

QString otherTable(OtherSide side) {
    return side == OtherSide::Income ? QStringLiteral("gsqtsr") : QStringLiteral("gsqtzc");
}

QString otherItemColumn(OtherSide side) {
    return side == OtherSide::Income ? QStringLiteral("srxm") : QStringLiteral("zcxm");
}

QString otherKind(OtherSide side) {
    return QString::fromUtf8(side == OtherSide::Income ? movement::kOtherIncome
                                                       : movement::kOtherExpense);
}

QString otherRefusal(const QString& amountText, const QString& staff, const QString& account) {
    if (staff.isEmpty()) return QString::fromUtf8(kOtherHandlerMissing);
    if (account.isEmpty()) return QString::fromUtf8(kOtherAccountMissing);
    if (!paymentAmount(amountText)) return QString::fromUtf8(kAmountInvalid);
    return {};
}

static int addOnce(db::Database& db, const OtherRecord& r) {
    db::Transaction tx(db);
    db.exec("insert into " + otherTable(r.side) + "(" + otherItemColumn(r.side) +
                ",gsmc,jine,bz,ywybh,gscc,rq) values(?,?,?,?,?,?,?)",
            {r.item, r.company, r.amount, r.remark, r.staff, r.account, r.date});
    // Read straight after the insert, inside the same transaction, so the id is the one the
    // movement (as lsh) and the journal entry point back to.
    const int id = static_cast<int>(db.lastInsertId());
    // Income adds to the account and expense takes from it: an expense of 80 is booked as -80.
    const double signedAmount = r.side == OtherSide::Income ? r.amount : -r.amount;
    recordMovement(db, {r.account,
                        signedAmount,
                        otherKind(r.side),
                        r.staff,
                        r.item,
                        {},
                        QString::number(id),
                        r.date});
    journal::append(
        db, {QString::fromUtf8(journal::kind::OtherMoney), otherKind(r.side), QString::number(id),
             r.company, r.amount, r.item + QStringLiteral("，账号 ") + r.account});
    tx.commit();
    return id;
}

static QString deleteOnce(db::Database& db, OtherSide side, int id) {
    db::Transaction tx(db);
    // Read inside the transaction, so the amount and account reversed below are the ones stored
    // now.
    db::ResultSet row =
        db.open("select jine,gscc from " + otherTable(side) + " where id = ?", {id});
    if (row.isEmpty()) throw db::DbError(QStringLiteral("记录已被删除"));
    row.first();
    // Journaled before any delete, so the snapshot still finds the record's row.
    journal::append(
        db, {QString::fromUtf8(journal::kind::Deletion),
             otherKind(side),
             QString::number(id),
             {},
             row.asDouble("jine"),
             journal::documentSnapshot(db, otherTable(side), {}, id, QStringLiteral("id"))});
    const double amount = row.asDouble("jine");
    const QString account = row.asString("gscc");
    // The movement is found by kind plus the record id as text, the same pair addOnce wrote as mx
    // and lsh.
    db.exec("delete from gsccmx where mx = ? and lsh = ?", {otherKind(side), QString::number(id)});
    // The reverse of addOnce's sign. An income of 100 yields -100, so a balance of 500 drops to
    // 400. An expense of 100 yields +100.
    const double back = side == OtherSide::Income ? -amount : amount;
    const QString update = QStringLiteral("update gscc set jine = jine + ? where bianhao = ?");
    // An account deleted since leaves nothing to give the money back to; the record goes all the
    // same, or it could never be deleted, and the user is told.
    QString note;
    // exec returns the number of rows changed, and 0 means no account has this code.
    if (db.exec(update, {back, account}) == 0)
        note = QStringLiteral("账号已不存在：%1，记录已删除，金额未退回任何账号").arg(account);
    db.exec("delete from " + otherTable(side) + " where id = ?", {id});
    tx.commit();
    return note;
}

namespace {

// The records with the handler's name and the account's type, card number and text.
QString otherSelect(OtherSide side) {
    const QString t = otherTable(side);
    // Each name and account column is a correlated subquery on the record's own row, so records
    // whose handler or account is gone still appear.
    return "select " + t + ".*, (select mingcheng from yewuyuan where bianhao = " + t +
           ".ywybh) as ywymc, (select leixing from gscc where bianhao = " + t +
           ".gscc) as zhlx, (select kahao from gscc where bianhao = " + t +
           ".gscc) as zhkh, (select leixing & kahao from gscc where bianhao = " + t +
           ".gscc) as zhmc from " + t;
}

}  // namespace

QString otherListQuery(OtherSide side, const QDate& from, const QDate& to) {
    // Dates are written in the #yyyy-MM-dd# form, and between includes both ends.
    return otherSelect(side) + " where rq between #" + from.toString("yyyy-MM-dd") + "# and #" +
           to.toString("yyyy-MM-dd") + "# order by " + otherTable(side) + ".id";
}

QString otherRecordsQuery(OtherSide side, const QList<int>& ids) {
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    // An empty id list becomes "in (0)" so the statement stays well-formed.
    if (list.isEmpty()) list << "0";
    return otherSelect(side) + " where " + otherTable(side) + ".id in (" + list.join(",") +
           ") order by " + otherTable(side) + ".id";
}

// A record broken off by a lost connection is written, or deleted, again on a new one.
int addOtherRecord(db::Database& db, const OtherRecord& r) {
    return db::repeatWhenLost(db, [&] { return addOnce(db, r); });
}

QString deleteOtherRecord(db::Database& db, OtherSide side, int id) {
    return db::repeatWhenLost(db, [&] { return deleteOnce(db, side, id); });
}

}  // namespace jxc::finance
