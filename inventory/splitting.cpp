// The plain split. The new detail goods, both stock changes and the split record are written in
// one transaction, so that a failed split leaves neither a stray goods item nor half a move.

#include "inventory/splitting.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/services/stock.h"

namespace jxc::inventory {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

std::optional<double> number(const QString& typed) {
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// An invalid result means there is no kc row for this goods and warehouse; an existing row with a
// null quantity reads as 0.
std::optional<double> stockOf(db::Database& db, const QString& goods, const QString& warehouse) {
    const QVariant v = db.scalar(
        QStringLiteral("select iif(kcshuliang is null,0,kcshuliang) from kc where spbianhao=? "
                       "and ckbianhao=?"),
        {goods, warehouse});
    if (!v.isValid()) return std::nullopt;
    return v.toDouble();
}

// An empty code counts as missing without a query.
bool goodsExists(db::Database& db, const QString& code) {
    return !code.isEmpty() &&
           db.scalar(QStringLiteral("select count(*) from sp where bianhao=?"), {code}).toInt() > 0;
}

// A blank price stays blank rather than becoming 0; otherwise e.g. 12 at ratio 5 gives 2.4.
QString divided(const QString& price, double ratio) {
    if (price.trimmed().isEmpty()) return price;
    return QString::number(db::roundMoney(goodsNumber(price) / ratio), 'g', 15);
}

}  // namespace

std::optional<double> splitRatio(const QString& typed) {
    const std::optional<double> v = number(typed);
    // Zero and negative ratios give nothing, e.g. "6" gives 6 and "-1" nothing.
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

std::optional<double> splitQuantity(const QString& typed) {
    const std::optional<double> v = number(typed);
    // Negative quantities pass because they mean recombination; only zero is refused.
    if (!v || *v == 0) return std::nullopt;
    return v;
}

std::optional<SplitRecord> splitRecordOf(const QString& whole) {
    // A record whose detail goods has been deleted since cannot be split into any more.
    db::ResultSet rs = dm().db().open(
        QStringLiteral("select * from cfptsp where spbianhao=? and sp in (select bianhao from sp)"),
        {whole});
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    return SplitRecord{rs.asString("sp"), rs.asDouble("mxsl")};
}

std::optional<GoodsInput> detailProposal(const QString& whole, double ratio) {
    db::ResultSet rs = dm().db().open(QStringLiteral("select * from sp where bianhao=?"), {whole});
    // The ratio check keeps the divisions below away from zero and negative divisors.
    if (rs.isEmpty() || !(ratio > 0)) return std::nullopt;
    rs.first();
    GoodsInput in = GoodsInput::fromRow(rs);
    for (QString* price : {&in.jinjia, &in.lsjia, &in.pfjia, &in.pfjia2, &in.pfjia3, &in.pfjia4})
        *price = divided(*price, ratio);
    // A null average cost stays null instead of becoming 0.
    if (!in.avgPrice.isNull()) in.avgPrice = db::roundMoney(in.avgPrice.toDouble() / ratio);
    return in;
}

QString plainSplitRefusal(const PlainSplit& s) {
    db::Database& db = dm().db();
    if (s.whole.isEmpty() || s.warehouse.isEmpty()) return text(kChooseGoodsFirst);
    const std::optional<double> q = splitQuantity(s.quantity);
    if (!q) return text(kWrongSplitQuantity);
    // Without detail goods the whole goods' stock would go and nothing would come of it.
    if (s.detail.isEmpty() && !s.newDetail) return text(kNoDetailGoods);
    if (s.newDetail)
        if (const QString why = goodsInputRefusal(*s.newDetail); !why.isEmpty()) return why;
    const std::optional<double> m = splitRatio(s.ratio);
    // For recombination, e.g. q = -2 with m = 6, the detail stock must hold at least 12 units.
    if (*q < 0) {
        if (s.newDetail || !goodsExists(db, s.detail)) return text(kNoSplitRecord);
        const std::optional<double> detailStock = stockOf(db, s.detail, s.warehouse);
        if (!detailStock) return text(kNoDetailStock);
        if (!m) return text(kWrongRecombineRatio);
        if (*detailStock < std::abs(*q * *m)) return text(kShortDetailStock);
    }
    // A positive quantity reaches the detail goods check only here, since the branch above runs
    // only for q < 0.
    if (!s.newDetail && !goodsExists(db, s.detail)) return text(kNoDetailGoods);
    const std::optional<double> wholeStock = stockOf(db, s.whole, s.warehouse);
    if (!wholeStock) return text(kNoWholeStock);
    if (!m) return text(kWrongRatio);
    if (*wholeStock < *q) return text(kShortWholeStock);
    return {};
}

QString splitGoods(const PlainSplit& s) {
    db::Database& db = dm().db();
    // The transaction opens before the checks, so they read the state the writes then change, and
    // a throw before commit writes nothing.
    db::Transaction tx(db);
    if (const QString why = plainSplitRefusal(s); !why.isEmpty()) throw db::DbError(why);
    const QString warehouseCheck = QStringLiteral("select count(*) from ck where bianhao=?");
    if (db.scalar(warehouseCheck, {s.warehouse}).toInt() == 0)
        throw db::DbError(QStringLiteral("仓库已不存在：") + s.warehouse, warehouseCheck);
    // plainSplitRefusal accepted both texts above, so both optionals hold values here.
    const double q = *splitQuantity(s.quantity);
    const double m = *splitRatio(s.ratio);
    QString detail = s.detail;
    if (s.newDetail) {
        // The 1=2 condition opens the sp table with its columns and no rows for saveGoods to work
        // on.
        db::ResultSet goods = db.open(QStringLiteral("select * from sp where 1=2"));
        detail = saveGoods(goods, *s.newDetail, false, {});
    }
    // E.g. q = 2 and m = 6: the whole goods loses 2 and the detail goods gains 12; with q = -2
    // both signs reverse.
    addStock(db, s.whole, s.warehouse, -q);
    addStock(db, detail, s.warehouse, q * m);
    // The record is written only when no usable record exists, so with a stored record the ratio
    // typed now is not saved.
    if (!splitRecordOf(s.whole)) {
        // Records of deleted detail goods give way to the new one.
        db.exec(QStringLiteral("delete from cfptsp where spbianhao=?"), {s.whole});
        db.exec(QStringLiteral("insert into cfptsp(spbianhao,sp,mxsl) values(?,?,?)"),
                {s.whole, detail, m});
    }
    journal::append(
        db, {QString::fromUtf8(journal::kind::Conversion), text("拆分"), s.whole, s.warehouse, 0,
             QStringLiteral("%1 件拆成 %2 件 %3").arg(q).arg(q * m).arg(detail)});
    // Nothing of the split is kept unless this commit is reached.
    tx.commit();
    return detail;
}

}  // namespace jxc::inventory
