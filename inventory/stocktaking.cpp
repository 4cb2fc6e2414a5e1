/*
 * Validates typed counts and posts a count. The book quantity is read, the kcpd record is written,
 * kc is set to the counted value and a journal entry is appended, all inside one transaction that
 * commits after the last step. Typed text goes through typedQuantity, which accepts no sign, so a
 * parsed count is never negative.
 */
#include "inventory/stocktaking.h"

#include <cmath>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/journal.h"
#include "inventory/stock.h"

namespace jxc::inventory {

std::optional<double> parseCount(const QString& text) {
    return typedQuantity(text);
}

QString countRefusal(const QString& text) {
    // An empty text is checked first, so it gets its own message rather than the number refusal.
    if (text.trimmed().isEmpty()) return QStringLiteral("请输入实际库存");
    if (!parseCount(text)) return QStringLiteral("实际库存必须是不小于0的数字");
    return {};
}

CountRecord countStock(db::Database& db, const QString& goods, const QString& warehouse,
                       double counted, const QDate& date) {
    // Guards callers that bypass parseCount; otherwise NaN or infinity would reach the record and
    // the journal.
    if (counted < 0 || !std::isfinite(counted))
        throw db::DbError(QStringLiteral("实际库存必须是不小于0的数字"));
    db::Transaction tx(db);
    CountRecord r;
    // The book quantity as it stands now, not as a window read it earlier: a sale posted in
    // between must not be counted away.
    db::ResultSet rows =
        db.open(QStringLiteral("select kcshuliang from kc where spbianhao=? and ckbianhao=?"),
                {goods, warehouse});
    // Summing gives a book of 0 when there are no rows and adds up duplicates.
    for (rows.first(); !rows.eof(); rows.next())
        r.book += rows.asDouble("kcshuliang");
    r.counted = counted;
    // For example, a book of 10 and a count of 7 give -3, and the journal amount is then -3 times
    // the average cost.
    r.difference = counted - r.book;
    r.unitCost =
        db.scalar(QStringLiteral("select avgPrice from sp where bianhao=?"), {goods}).toDouble();
    db.exec(QStringLiteral("insert into kcpd(ckbianhao,spbianhao,sl1,sl2,slcha,jine,rq) "
                           "values(?,?,?,?,?,?,?)"),
            {warehouse, goods, r.book, r.counted, r.difference, r.unitCost, date});
    // A single row is updated in place; recordCount is that of the rows summed above.
    if (rows.recordCount() == 1) {
        db.exec(QStringLiteral("update kc set kcshuliang=? where spbianhao=? and ckbianhao=?"),
                {counted, goods, warehouse});
    } else {
        // No row yet, or duplicates: one row holds the counted quantity afterwards.
        db.exec(QStringLiteral("delete from kc where spbianhao=? and ckbianhao=?"),
                {goods, warehouse});
        db.exec(QStringLiteral("insert into kc(spbianhao,kcshuliang,ckbianhao) values(?,?,?)"),
                {goods, counted, warehouse});
    }
    // The journal text shows book, counted and difference in QString::arg's default number format.
    journal::append(
        db,
        {QString::fromUtf8(journal::kind::Count),
         {},
         goods,
         warehouse,
         r.difference * r.unitCost,
         QStringLiteral("账面 %1，实盘 %2，差 %3").arg(r.book).arg(r.counted).arg(r.difference)});
    tx.commit();
    return r;
}

QString countRecordsSql(const QDate& from, const QDate& to) {
    return QStringLiteral("select * from kcpd where rq between %1 and %2")
        .arg(db::dateLiteral(from), db::dateLiteral(to));
}

}  // namespace jxc::inventory
