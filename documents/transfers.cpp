// Warehouse transfers. The save and the deletion each run in one transaction, so that a transfer
// is either stored with both warehouses moved or gone with both moved back.

#include "documents/transfers.h"

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/services/stock.h"
#include "documents/documentdata.h"
#include "documents/reversals.h"
#include "masterdata/pickers.h"

namespace jxc::documents {

namespace {

bool sameCode(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The js of the goods' size definition (a floor row without warehouse), for a warehouse row that
// has to be created; 0 when the size is not defined.
double sizePieces(db::Database& db, const QString& goods, const QString& size) {
    const QVariant js =
        db.scalar(QStringLiteral("select js from floor where spbianhao = ? and guige = ? and "
                                 "(ckbianhao is null or ckbianhao = '')"),
                  {goods, size});
    return js.isNull() ? 0 : js.toDouble();
}

// A warehouse deleted by another program between picking and saving would leave stock nobody can
// see or move back.
void requireWarehouse(db::Database& db, const QString& code) {
    const QString sql = QStringLiteral("select count(*) from ck where bianhao = ?");
    if (db.scalar(sql, {code}).toInt() == 0)
        throw db::DbError(QStringLiteral("仓库已不存在：") + code, sql);
}

// Moves quantity of a line from one warehouse to the other: kc of both, and floor of both for a
// sized line. Missing rows are created with the signed change.
void moveLine(db::Database& db, const QString& goods, const QString& size, double quantity,
              const QString& from, const QString& to) {
    addStock(db, goods, from, -quantity);
    if (!size.isEmpty()) {
        const double pieces = sizePieces(db, goods, size);
        applySizedStock(
            db, {{goods, size, from, pieces, -quantity}, {goods, size, to, pieces, quantity}});
    }
    addStock(db, goods, to, quantity);
}

}  // namespace

QString transferRefusal(const TransferHeader& header, const QList<TransferLine>& lines) {
    if (header.source.isEmpty()) return QString::fromUtf8(kNoTransferSource);
    if (header.target.isEmpty()) return QString::fromUtf8(kNoTransferTarget);
    if (sameCode(header.source, header.target)) return QString::fromUtf8(kSameWarehouseMessage);
    for (const TransferLine& l : lines)
        if (!(l.quantity > 0)) return QString::fromUtf8(kWrongTransferQuantity);
    return {};
}

static QString saveOnce(Tdm& dm, const TransferHeader& header, const QList<TransferLine>& lines) {
    if (const QString refusal = transferRefusal(header, lines); !refusal.isEmpty())
        throw db::DbError(refusal);
    db::Database& db = dm.db();
    db::Transaction tx(db);
    requireWarehouse(db, header.source);
    requireWarehouse(db, header.target);
    // The number the window showed is the number stored; without one it is drawn inside the
    // transaction, so that a failed save gives it back.
    const QString number =
        header.number.isEmpty() ? dm.nextNumber(QString::fromUtf8(kTransferPrefix)) : header.number;
    double total = 0;
    for (const TransferLine& l : lines)
        total += l.quantity;
    db.exec(QStringLiteral("insert into diaoboz(liushuihao,zddanjuhao,zshuliang,riqi,jbywybianhao,"
                           "beizhu,ckbianhao0,ckbianhao1) values(?,?,?,?,?,?,?,?)"),
            {number, header.ownNumber, total, header.date, header.staff, header.remark,
             header.source, header.target});
    for (const TransferLine& l : lines) {
        db.exec(QStringLiteral("insert into diaoboc(liushuihao,spbianhao,shuliang,ckbianhao0,"
                               "ckbianhao1,ywybianhao,xh) values(?,?,?,?,?,?,?)"),
                {number, l.goods, l.quantity, header.source, header.target, header.staff, l.size});
        moveLine(db, l.goods, l.size, l.quantity, header.source, header.target);
    }
    journal::append(db, {QString::fromUtf8(journal::kind::Transfer),
                         QStringLiteral("调拨单"),
                         number,
                         {},
                         0,
                         QStringLiteral("%1 → %2，%3 行，数量 %4")
                             .arg(header.source, header.target)
                             .arg(lines.size())
                             .arg(total)});
    tx.commit();
    return number;
}

static void deleteOnce(Tdm& dm, const QString& number) {
    db::Database& db = dm.db();
    db::Transaction tx(db);
    journal::append(db, {QString::fromUtf8(journal::kind::Deletion),
                         QStringLiteral("调拨单"),
                         number,
                         {},
                         0,
                         journal::documentSnapshot(db, QStringLiteral("diaoboz"),
                                                   QStringLiteral("diaoboc"), number)});
    // The lines are read inside the transaction: what is moved back is what is stored now.
    db::ResultSet lines =
        db.open(QStringLiteral("select * from diaoboc where liushuihao = ?"), {number});
    for (lines.first(); !lines.eof(); lines.next())
        moveLine(db, lines.asString("spbianhao"), lines.asString("xh"), lines.asDouble("shuliang"),
                 lines.asString("ckbianhao1"), lines.asString("ckbianhao0"));
    const QString header = QStringLiteral("delete from diaoboz where liushuihao = ?");
    // A second program deleting the same transfer finds it gone and moves nothing back.
    if (db.exec(header, {number}) == 0)
        throw db::DbError(QString::fromUtf8(kDocumentGone) + number, header);
    db.exec(QStringLiteral("delete from diaoboc where liushuihao = ?"), {number});
    tx.commit();
}

QString saveTransfer(Tdm& dm, const TransferHeader& header, const QList<TransferLine>& lines) {
    return db::repeatWhenLost(dm.db(), [&] { return saveOnce(dm, header, lines); });
}

void deleteTransfer(Tdm& dm, const QString& number) {
    db::repeatWhenLost(dm.db(), [&] { deleteOnce(dm, number); });
}

}  // namespace jxc::documents
