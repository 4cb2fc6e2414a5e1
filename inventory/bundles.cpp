// Bundles. Each write runs in one transaction so that a bundle's stock and its components' stock
// never disagree, and every check that decides a write is read again inside it.

#include "inventory/bundles.h"

#include <QStringList>
#include <cmath>

#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/services/journal.h"
#include "core/services/stock.h"

namespace jxc::inventory {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A quantity as the windows show it: no trailing zeros.
QString quantityText(double value) {
    // Up to 15 significant digits in 'g' form drop trailing zeros: 3.0 shows as "3" and 2.5 as
    // "2.5".
    return QString::number(value, 'g', 15);
}

// Returns nullopt when the warehouse has no kc row for the goods item, and 0 when the row's
// quantity is null. The add question needs this to tell "no stock" apart from "too little".
std::optional<double> stockOf(db::Database& db, const QString& goods, const QString& warehouse) {
    const QVariant v = db.scalar(
        QStringLiteral("select iif(kcshuliang is null,0,kcshuliang) from kc where spbianhao=? "
                       "and ckbianhao=?"),
        {goods, warehouse});
    if (!v.isValid()) return std::nullopt;
    return v.toDouble();
}

// Falls back to the goods code when the goods item no longer exists.
QString goodsName(db::Database& db, const QString& goods) {
    const QVariant v =
        db.scalar(QStringLiteral("select mingcheng from sp where bianhao=?"), {goods});
    return v.isValid() ? v.toString() : goods;
}

// Checks run in a fixed order: missing bundle or warehouse, not a bundle, bad count, no
// components. The first failure gives the message, and an empty result means the move may go
// ahead.
QString refusal(db::Database& db, BundleMove move, const QString& bundle, const QString& warehouse,
                std::optional<double> count) {
    const bool add = move == BundleMove::Add;
    if (bundle.isEmpty() || warehouse.isEmpty()) return text(kNoBundleOrWarehouse);
    const QVariant sfkb =
        db.scalar(QStringLiteral("select sfkb from sp where bianhao=?"), {bundle});
    // A goods item deleted after it was picked is no bundle either.
    if (!sfkb.isValid() || sfkb.toString() == QStringLiteral("否"))
        return text(add ? kNotBundleForAdd : kNotBundleForSplit);
    // count is nullopt for text that is not a positive number, as produced by positiveQuantity.
    if (!count) return text(kWrongQuantity);
    // Without components an add would make bundles from nothing and a split would lose them.
    if (db.scalar(QStringLiteral("select count(*) from dbsp where sp=?"), {bundle}).toInt() == 0)
        return text(add ? kNoCompositionForAdd : kNoCompositionForSplit);
    return {};
}

}  // namespace

// " 2.5 " gives 2.5. "0", "-1", text that is not a number, and any infinite value give nullopt,
// and NaN fails v > 0.
std::optional<double> positiveQuantity(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || !(v > 0)) return std::nullopt;
    return v;
}

QList<CompositionRow> compositionOf(db::Database& db, const QString& bundle) {
    QList<CompositionRow> rows;
    db::ResultSet rs =
        db.open(QStringLiteral("select * from dbsp where sp=? order by bianhao"), {bundle});
    for (rs.first(); !rs.eof(); rs.next()) {
        CompositionRow r;
        r.id = rs.asInt("bianhao");
        r.goods = rs.asString("spbianhao");
        r.quantity = rs.asDouble("spshuliang");
        r.price = rs.asDouble("danjia");
        // A null discount is read as 1, meaning no discount.
        r.discount = rs.isNull("zhekou") ? 1 : rs.asDouble("zhekou");
        r.avgPrice = rs.asDouble("avgprice");
        r.warehouse = rs.asString("kbchangku");
        r.assembled = rs.asDouble("chushi");
        rows << r;
    }
    return rows;
}

CompositionRow componentRow(db::Database& db, const QString& goods, double quantity,
                            const QString& warehouse, double assembled) {
    CompositionRow r;
    r.goods = goods;
    r.quantity = quantity;
    r.warehouse = warehouse;
    r.assembled = assembled;
    // If the goods item is missing, price and avgPrice keep their defaults. A null avgPrice takes
    // the purchase price.
    db::ResultSet g =
        db.open(QStringLiteral("select jinjia,avgPrice from sp where bianhao=?"), {goods});
    if (!g.isEmpty()) {
        g.first();
        r.price = db::roundMoney(g.asDouble("jinjia"));
        r.avgPrice =
            db::roundMoney(g.isNull("avgPrice") ? g.asDouble("jinjia") : g.asDouble("avgPrice"));
    }
    return r;
}

QString compositionRefusal(const QList<CompositionRow>& rows) {
    // An empty result means the rows may be saved.
    if (rows.isEmpty()) return text(kNoComponents);
    for (const CompositionRow& r : rows)
        if (!std::isfinite(r.quantity) || !(r.quantity > 0)) return text(kWrongQuantity);
    return {};
}

double compositionCost(const QList<CompositionRow>& rows) {
    // Ten-thousandths as integers: the sum of money products is exact.
    qint64 sum = 0;
    for (const CompositionRow& r : rows)
        sum += std::llround(db::roundMoney(r.avgPrice * r.quantity) * 10000.0);
    return static_cast<double>(sum) / 10000.0;
}

double compositionRetailValue(db::Database& db, const QList<CompositionRow>& rows) {
    qint64 sum = 0;
    for (const CompositionRow& r : rows) {
        // A goods item that is gone yields an invalid value, which counts as price 0.
        const double price =
            db.scalar(QStringLiteral("select lsjia from sp where bianhao=?"), {r.goods}).toDouble();
        sum += std::llround(db::roundMoney(price * r.quantity) * 10000.0);
    }
    return static_cast<double>(sum) / 10000.0;
}

void setRetailPrice(db::Database& db, const QString& bundle, double price) {
    const QString update = QStringLiteral("update sp set lsjia=? where bianhao=?");
    // Negative or non-finite prices are refused before any write. When no row is updated, the
    // bundle no longer exists.
    if (!std::isfinite(price) || price < 0) throw db::DbError(text("请输入正确的零售价"), update);
    if (db.exec(update, {db::roundMoney(price), bundle}) == 0)
        throw db::DbError(text("商品已不存在：") + bundle, update);
}

void saveComposition(db::Database& db, const QString& bundle, const QList<CompositionRow>& rows) {
    // The rows are checked before the transaction starts, because this check does not read the
    // database.
    if (const QString why = compositionRefusal(rows); !why.isEmpty()) throw db::DbError(why);
    db::Transaction tx(db);
    const QString exists = QStringLiteral("select count(*) from sp where bianhao=?");
    if (db.scalar(exists, {bundle}).toInt() == 0)
        throw db::DbError(QStringLiteral("商品已不存在：") + bundle, exists);
    QList<qint64> kept;
    for (const CompositionRow& r : rows)
        if (r.id > 0) kept << r.id;
    // Stored rows whose id is absent from rows are deleted. Rows with id above 0 are then updated,
    // and all others are inserted.
    for (const CompositionRow& stored : compositionOf(db, bundle))
        if (!kept.contains(stored.id))
            db.exec(QStringLiteral("delete from dbsp where bianhao=?"), {stored.id});
    for (const CompositionRow& r : rows) {
        const QVariantList values{bundle,     r.goods,    r.quantity,  r.price,
                                  r.discount, r.avgPrice, r.warehouse, r.assembled};
        if (r.id > 0) {
            const QString update = QStringLiteral(
                "update dbsp set sp=?,spbianhao=?,spshuliang=?,danjia=?,zhekou=?,avgprice=?,"
                "kbchangku=?,chushi=? where bianhao=?");
            // A row deleted by another program meanwhile is not silently dropped.
            if (db.exec(update, QVariantList(values) << r.id) == 0)
                throw db::DbError(QStringLiteral("捆绑的货品已被删除：") + r.goods, update);
        } else {
            db.exec(QStringLiteral("insert into dbsp(sp,spbianhao,spshuliang,danjia,zhekou,"
                                   "avgprice,kbchangku,chushi) values(?,?,?,?,?,?,?,?)"),
                    values);
        }
    }
    // The bundle's average price becomes the sum of its components' costs, computed with the same
    // exact sum as compositionCost.
    db.exec(QStringLiteral("update sp set avgPrice=? where bianhao=?"),
            {compositionCost(rows), bundle});
    tx.commit();
}

QString bundleMoveRefusal(db::Database& db, BundleMove move, const QString& bundle,
                          const QString& warehouse, const QString& countText) {
    return refusal(db, move, bundle, warehouse, positiveQuantity(countText));
}

QString bundleMoveQuestion(db::Database& db, BundleMove move, const QString& bundle,
                           const QString& warehouse, double count) {
    // For a split, only the bundle's own stock matters; a missing row counts as 0. Splitting 5
    // from a stock of 3 asks; splitting 3 does not. An empty result means no question.
    if (move == BundleMove::Split) {
        const double held = stockOf(db, bundle, warehouse).value_or(0);
        if (!(count > held)) return {};
        return QStringLiteral("仓库中只有") + quantityText(held) +
               QStringLiteral("件商品供拆分. 是否继续操作");
    }
    QStringList lines;
    for (const CompositionRow& r : compositionOf(db, bundle)) {
        const std::optional<double> held = stockOf(db, r.goods, warehouse);
        // For an add, each component needs count × its quantity. Adding 2 bundles of 3 per bundle
        // against a stock of 5 lists that component, because 5 < 6.
        if (!held)
            lines << goodsName(db, r.goods) + QStringLiteral("无库存");
        else if (*held < count * r.quantity)
            lines << goodsName(db, r.goods) + QStringLiteral("库存数量为") + quantityText(*held) +
                         QStringLiteral("数量不足");
    }
    if (lines.isEmpty()) return {};
    return lines.join('\n') + '\n' + QStringLiteral("是否继续添加");
}

void moveBundles(db::Database& db, BundleMove move, const QString& bundle, const QString& warehouse,
                 double count) {
    // A count that is not positive or not finite is passed as nullopt, so refusal reports the
    // wrong quantity.
    const std::optional<double> checked =
        std::isfinite(count) && count > 0 ? std::optional<double>(count) : std::nullopt;
    db::Transaction tx(db);
    if (const QString why = refusal(db, move, bundle, warehouse, checked); !why.isEmpty())
        throw db::DbError(why);
    const QString warehouseCheck = QStringLiteral("select count(*) from ck where bianhao=?");
    // The warehouse is checked inside the transaction, so a warehouse deleted after it was picked
    // stops the move.
    if (db.scalar(warehouseCheck, {warehouse}).toInt() == 0)
        throw db::DbError(text(kWarehouseGone) + warehouse, warehouseCheck);
    // Adding 2 bundles whose component quantity is 3 puts +2 on the bundle and -6 on the
    // component, and adds 2 to chushi. A split reverses every sign.
    const double sign = move == BundleMove::Add ? 1 : -1;
    addStock(db, bundle, warehouse, sign * count);
    // The composition is read inside the transaction: what moves is what is stored now.
    for (const CompositionRow& r : compositionOf(db, bundle)) {
        addStock(db, r.goods, warehouse, -sign * count * r.quantity);
        db.exec(QStringLiteral("update dbsp set chushi=iif(chushi is null,0,chushi)+? where "
                               "bianhao=?"),
                {sign * count, r.id});
    }
    // The journal entry records the bundle, the warehouse and the count as text, written in the
    // same transaction as the stock changes.
    journal::append(db, {QString::fromUtf8(journal::kind::Conversion),
                         move == BundleMove::Add ? text("组合") : text("拆分"), bundle, warehouse,
                         0, QStringLiteral("数量 %1").arg(quantityText(count))});
    tx.commit();
}

}  // namespace jxc::inventory
