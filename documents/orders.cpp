/*
 * Stores, reads, deletes and converts customer reservations and supplier orders, with orderInfo
 * choosing one of two sets of table names and texts by OrderKind. saveOrder and deleteOrder each
 * run in one transaction, and saveOrder first checks that the partner and every goods item still
 * exist. Conversion takes three steps: conversionRefusal says whether a stored record may be
 * converted, conversionPrefill turns it into rows of a sales or purchase document, and
 * postConverted claims the record and posts the document in one transaction. The header's sfdh
 * column, holding kDone or kOpen, is the state these steps read and set.
 */
#include "documents/orders.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/db/quote.h"
#include "core/db/resultset.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/util/money.h"

namespace jxc::documents {

namespace {

// The two values of the header's sfdh column: delivered (arrived) and still open.
const char kDone[] = "是";
const char kOpen[] = "否";

// Table names come from OrderInfo strings or literals and are pasted into the statement text;
// codes and numbers always go in as bound parameters.
QString table(const char* name) {
    return QString::fromLatin1(name);
}

// An empty or unreadable discount counts as 1.0, while a typed "0" stays 0.
double discountValue(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : 1.0;
}

// The name of a record of khinfo, gy, ck or sp; nothing when it is gone.
std::optional<QString> nameOf(db::Database& db, const char* tableName, const QString& code) {
    // One query by bianhao. An empty result means the code is gone, which callers turn into a
    // refusal or a DbError.
    db::ResultSet rs = db.open(
        QStringLiteral("select mingcheng from %1 where bianhao = ?").arg(table(tableName)), {code});
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    return rs.asString("mingcheng");
}

QString partnerMissing(OrderKind kind) {
    return kind == OrderKind::Reservation ? QStringLiteral("客户已不存在：")
                                          : QStringLiteral("供货商已不存在：");
}

}  // namespace

// Both tables are built on the first call and then reused. Their strings are given by position, so
// their order must match the field order of OrderInfo. Any kind other than Reservation gets the
// supplier order table.
const OrderInfo& orderInfo(OrderKind kind) {
    static const OrderInfo reservation{
        "khyd",
        "khydc",
        "KHYD",
        "kh_yuding_frm",
        "客户预定",
        "-----客户预定-----",
        "客户：",
        "khinfo",
        "请选择客户的名称",
        "kh_yuding_frm_sp",
        "kh_yuding_pas",
        "客户预定.fr3",
        "khyd_xz_frm",
        "客户预定选择",
        "-----客户预定选择-----",
        "khyd_xg_frm",
        "客户预定修改",
        "-----客户预定修改-----",
        "单价：",
        "khyd_ck_frm",
        "客户预定列表",
        "客户预定列表.fr3",
        "发货日期",
        "客户",
        "过滤已发",
        "设置为已发",
        "转成销售单（首先选择出货仓库）",
        "xs_xs_frm",
    };
    static const OrderInfo order{
        "gsydjh",
        "gsydc",
        "GSYD",
        "gs_yuding_frm",
        "公司预定",
        "-----公司预定货物-----",
        "供货商：",
        "gy",
        "请选择供货商名称",
        "gs_yuding_frm_sp",
        "gs_yuding_pas",
        "预定进货单.fr3",
        "gsyd_xz_frm",
        "公司预定选择",
        "-----公司预定选择-----",
        "gsyd_xg_frm",
        "公司预定修改",
        "-----公司预定修改-----",
        "进价：",
        "gsyd_ck_frm",
        "公司预定列表",
        "公司预定列表.fr3",
        "到货日期",
        "供应商",
        "过滤已到",
        "设置为已到",
        "转为进货单(先选择入货的仓库)",
        "jinhuo_xs_frm",
    };
    return kind == OrderKind::Reservation ? reservation : order;
}

// Quantities are compared after rounding to whole numbers. Delivered 1.6 against quantity 2 gives
// 2 against 2 and counts as delivered, while 1.4 gives 1 and does not. An empty list counts as
// delivered.
bool allDelivered(const QList<OrderLine>& lines) {
    for (const OrderLine& l : lines)
        if (std::llround(l.delivered) < std::llround(l.quantity)) return false;
    return true;
}

QString saveOrder(Tdm& dm, OrderKind kind, const OrderHeader& h, const QList<OrderLine>& lines,
                  bool stored) {
    const OrderInfo& info = orderInfo(kind);
    db::Database& db = dm.db();
    const QString header = table(info.headerTable);
    const QString lineTable = table(info.lineTable);
    // sfdh is derived from the lines as passed, not from the stored value, so saving an opened
    // record with an undelivered line writes "否" again.
    const QString done = QString::fromUtf8(allDelivered(lines) ? kDone : kOpen);
    // zshuliang and zjine are the sums of the lines; yfjine is written from the header's total,
    // not from this sum.
    double quantity = 0;
    double amount = 0;
    for (const OrderLine& l : lines) {
        quantity += l.quantity;
        amount += l.amount;
    }

    // Every statement below runs inside this transaction, and commit is reached only when none of
    // them has thrown.
    db::Transaction transaction(db);
    // Read inside the transaction: a partner or goods item deleted by another program after it
    // was chosen must not be written into a record.
    if (!nameOf(db, info.partnerTable, h.partner))
        throw db::DbError(partnerMissing(kind) + h.partner);
    for (const OrderLine& l : lines)
        if (!nameOf(db, "sp", l.goods))
            throw db::DbError(QStringLiteral("商品已不存在：") + l.goods);

    // The values follow the column order of both the update and the insert, with the number last.
    // That way it fills the where clause of the update and the liushuihao column of the insert.
    const QVariantList values{h.store,
                              h.ownNumber,
                              h.partner,
                              done,
                              h.date,
                              h.pickupDate,
                              db::roundMoney(amount),
                              db::roundMoney(h.total),
                              db::roundMoney(h.deposit),
                              discountValue(h.discountText),
                              quantity,
                              h.remark,
                              h.number};
    if (stored) {
        const QString update =
            QStringLiteral(
                "update %1 set fdbianhao=?,zddanjuhao=?,khbianhao=?,sfdh=?,riqi=?,qhriqi=?,"
                "zjine=?,yfjine=?,sfjine=?,zhekou=?,zshuliang=?,beizhu=? where liushuihao=?")
                .arg(header);
        // Zero affected rows is thrown as the record being gone. Otherwise the old lines are
        // deleted and all lines are written again below, rather than matched one by one.
        if (db.exec(update, values) == 0)
            throw db::DbError(QStringLiteral("单据已不存在：") + h.number, update);
        db.exec(QStringLiteral("delete from %1 where liushuihao=?").arg(lineTable), {h.number});
    } else {
        const QString exists =
            QStringLiteral("select count(*) from %1 where liushuihao=?").arg(header);
        // A new record must not reuse a stored number: a count above zero refuses the save before
        // anything is inserted.
        if (db.scalar(exists, {h.number}).toInt() > 0)
            throw db::DbError(QStringLiteral("单据编号已存在：") + h.number, exists);
        db.exec(QStringLiteral("insert into %1(fdbianhao,zddanjuhao,khbianhao,sfdh,riqi,qhriqi,"
                               "zjine,yfjine,sfjine,zhekou,zshuliang,beizhu,liushuihao) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(header),
                values);
    }
    const QString insertLine =
        QStringLiteral(
            "insert into %1(liushuihao,spbianhao,khbianhao,danjia,xjjine,shuliang,"
            "zhekou,sdsl) values(?,?,?,?,?,?,?,?)")
            .arg(lineTable);
    // Each line gets the header's partner in khbianhao. Price and amount are rounded with
    // roundMoney, while discount, quantity and sdsl go in as held.
    for (const OrderLine& l : lines)
        db.exec(insertLine, {h.number, l.goods, h.partner, db::roundMoney(l.price),
                             db::roundMoney(l.amount), l.quantity, l.discount, l.delivered});
    transaction.commit();
    return done;
}

void deleteOrder(Tdm& dm, OrderKind kind, const QString& number) {
    const OrderInfo& info = orderInfo(kind);
    db::Database& db = dm.db();
    db::Transaction transaction(db);
    // The journal entry and its snapshot of header and lines are written first, in the same
    // transaction. The snapshot therefore holds the rows the two deletes then remove, and it
    // commits only together with them.
    journal::append(db, {QString::fromUtf8(journal::kind::Deletion),
                         QString::fromUtf8(info.entryCaption),
                         number,
                         {},
                         0,
                         journal::documentSnapshot(db, table(info.headerTable),
                                                   table(info.lineTable), number)});
    db.exec(QStringLiteral("delete from %1 where liushuihao=?").arg(table(info.lineTable)),
            {number});
    db.exec(QStringLiteral("delete from %1 where liushuihao=?").arg(table(info.headerTable)),
            {number});
    transaction.commit();
}

// A single update outside any transaction. Zero affected rows is thrown as "单据已不存在：" with the
// number.
void markOrderDone(Tdm& dm, OrderKind kind, const QString& number) {
    const QString update = QStringLiteral("update %1 set sfdh = ? where liushuihao=?")
                               .arg(table(orderInfo(kind).headerTable));
    if (dm.db().exec(update, {QString::fromUtf8(kDone), number}) == 0)
        throw db::DbError(QStringLiteral("单据已不存在：") + number, update);
}

// A missing record gives an empty scalar whose text never equals "是", so the answer is false.
bool isOrderDone(Tdm& dm, OrderKind kind, const QString& number) {
    return dm.db()
               .scalar(QStringLiteral("select sfdh from %1 where liushuihao=?")
                           .arg(table(orderInfo(kind).headerTable)),
                       {number})
               .toString() == QString::fromUtf8(kDone);
}

std::optional<OrderHeader> readOrderHeader(Tdm& dm, OrderKind kind, const QString& number) {
    db::ResultSet rs = dm.db().open(QStringLiteral("select * from %1 where liushuihao=?")
                                        .arg(table(orderInfo(kind).headerTable)),
                                    {number});
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    OrderHeader h;
    h.number = rs.asString("liushuihao");
    h.store = rs.asString("fdbianhao");
    h.ownNumber = rs.asString("zddanjuhao");
    h.date = rs.asDate("riqi");
    h.partner = rs.asString("khbianhao");
    // A null zhekou reads back as the text "1". The header total comes from yfjine, not from the
    // summed zjine.
    h.discountText = rs.isNull("zhekou") ? QStringLiteral("1") : rs.asString("zhekou");
    h.total = rs.asDouble("yfjine");
    h.deposit = rs.asDouble("sfjine");
    h.pickupDate = rs.asDate("qhriqi");
    h.remark = rs.asString("beizhu");
    return h;
}

QList<OrderLine> readOrderLines(Tdm& dm, OrderKind kind, const QString& number) {
    db::ResultSet rs = dm.db().open(
        QStringLiteral("select * from %1 where liushuihao=?").arg(table(orderInfo(kind).lineTable)),
        {number});
    QList<OrderLine> lines;
    // Lines come back in the order the engine returns them, and a null zhekou counts as 1.0.
    for (rs.first(); !rs.eof(); rs.next()) {
        OrderLine l;
        l.goods = rs.asString("spbianhao");
        l.price = rs.asDouble("danjia");
        l.discount = rs.isNull("zhekou") ? 1.0 : rs.asDouble("zhekou");
        l.quantity = rs.asDouble("shuliang");
        l.amount = rs.asDouble("xjjine");
        l.delivered = rs.asDouble("sdsl");
        lines << l;
    }
    return lines;
}

// The checks run in a fixed order and the first failing one gives the message: missing header,
// delivered reservation, no lines, partner, warehouse, then each goods item in line order. An
// arrived supplier order passes. An empty result lets the conversion go on.
QString conversionRefusal(Tdm& dm, OrderKind kind, const QString& number,
                          const QString& warehouse) {
    const std::optional<OrderHeader> h = readOrderHeader(dm, kind, number);
    if (!h) return QStringLiteral("单据已不存在：") + number;
    if (kind == OrderKind::Reservation && isOrderDone(dm, kind, number))
        return QString::fromUtf8(kReservationDelivered);
    const QList<OrderLine> lines = readOrderLines(dm, kind, number);
    if (lines.isEmpty()) return QString::fromUtf8(kNoLinesToConvert);
    db::Database& db = dm.db();
    if (!nameOf(db, orderInfo(kind).partnerTable, h->partner))
        return partnerMissing(kind) + h->partner;
    if (!nameOf(db, "ck", warehouse)) return QStringLiteral("仓库已不存在：") + warehouse;
    for (const OrderLine& l : lines)
        if (!nameOf(db, "sp", l.goods)) return QStringLiteral("商品已不存在：") + l.goods;
    return {};
}

DocumentPrefill conversionPrefill(Tdm& dm, OrderKind kind, const QString& number,
                                  const QString& warehouse) {
    DocumentPrefill p;
    const std::optional<OrderHeader> h = readOrderHeader(dm, kind, number);
    // A missing header returns the empty prefill, without a source. Otherwise againAllowed is
    // fixed at this moment: it is true only for a supplier order already marked done. A record
    // that another workstation marks after this point is still refused later by claimConversion.
    if (!h) return p;
    // Only an order that had arrived already may be received again (the list asked first).
    p.source = ConversionSource{kind, number,
                                kind == OrderKind::SupplierOrder && isOrderDone(dm, kind, number)};
    db::Database& db = dm.db();
    p.warehouse = warehouse;
    // A warehouse or partner deleted meanwhile leaves its name empty instead of failing;
    // conversionRefusal is where such records are turned away.
    p.warehouseName = nameOf(db, "ck", warehouse).value_or(QString());
    // The partner of the header: a reservation's lines may carry no customer at all.
    p.partner = h->partner;
    p.partnerName = nameOf(db, orderInfo(kind).partnerTable, h->partner).value_or(QString());
    p.note = QStringLiteral("预付款：") + moneyText(h->deposit);
    const bool sale = kind == OrderKind::Reservation;
    for (const OrderLine& l : readOrderLines(dm, kind, number)) {
        QHash<QString, QVariant> row;
        row.insert("liushuihao", number);
        row.insert("spbianhao", l.goods);
        row.insert("ckbianhao", warehouse);
        // The price column depends on the target: danjia for a sale, jinjia for a purchase
        // receipt. ywybianhao and xh start empty, and xhsl starts at 1.
        row.insert(sale ? "danjia" : "jinjia", l.price);
        row.insert("zhekou", l.discount);
        row.insert("shuliang", l.quantity);
        row.insert("xjjine", l.amount);
        row.insert("ywybianhao", QString());
        row.insert("khbianhao", h->partner);
        row.insert("xh", QString());
        row.insert("xhsl", 1.0);
        if (sale) {
            // Sale lines also carry the goods row's avgPrice and ygtc. When the goods row is gone,
            // both become 0.0 instead of being read from an empty set.
            db::ResultSet goods =
                db.open(QStringLiteral("select avgPrice,ygtc from sp where bianhao=?"), {l.goods});
            goods.first();
            row.insert("sfpf", QStringLiteral("客户预定"));
            row.insert("avgprice", goods.isEmpty() ? 0.0 : goods.asDouble("avgPrice"));
            row.insert("tcds", goods.isEmpty() ? 0.0 : goods.asDouble("ygtc"));
            row.insert("zdyms", QString());
        }
        p.lines << row;
    }
    return p;
}

namespace {

// Marks the source delivered inside the caller's transaction. The update itself decides, so that
// of two workstations converting the same record at once only one succeeds: the second waits
// for the first's row and then finds it delivered.
void claimConversion(db::Database& db, const ConversionSource& source) {
    const QString table = QString::fromLatin1(orderInfo(source.kind).headerTable);
    const QString done = QString::fromUtf8(kDone);
    // A null sfdh needs its own test, because "<> ?" is not true for null in SQL and a record
    // never marked would otherwise never be claimed.
    const QString update =
        QStringLiteral("update %1 set sfdh = ? where liushuihao=? and (sfdh is null or sfdh <> ?)")
            .arg(table);
    // Exactly one changed row means this call claimed the record. Otherwise the record is either
    // gone, which throws, or already done. An already-done record is refused with
    // kAlreadyConverted unless againAllowed is set, in which case it stays "是" and the posting
    // goes on.
    if (db.exec(update, {done, source.number, done}) == 1) return;
    if (db.scalar(QStringLiteral("select count(*) from %1 where liushuihao=?").arg(table),
                  {source.number})
            .toInt() == 0)
        throw db::DbError(QStringLiteral("单据已不存在：") + source.number, update);
    if (!source.againAllowed) throw db::DbError(QString::fromUtf8(kAlreadyConverted), update);
}

}  // namespace

PostingResult postConverted(Tdm& dm, const ConversionSource& source,
                            const std::function<PostingResult()>& post) {
    // The whole attempt, claim plus posting, is handed to db::repeatWhenLost, and each run of the
    // lambda opens its own transaction. The claim comes first, so a refusal throws before post
    // writes anything. commit follows only after post returns, so the document and the sfdh mark
    // are committed together.
    return db::repeatWhenLost(dm.db(), [&] {
        db::Transaction tx(dm.db());
        claimConversion(dm.db(), source);
        PostingResult result = post();
        tx.commit();
        return result;
    });
}

}  // namespace jxc::documents
