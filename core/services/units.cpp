/*
 * Keeps the further units of goods in table spdw and formats quantities by them. saveUnits
 * replaces a goods item's units; callers are meant to check them first with unitsRefusal. The
 * readers return nothing when spdw is missing, so an older file works until the first save creates
 * the table. Prices not stored per unit are worked out from the base price times the factor.
 */
#include "core/services/units.h"

#include <QSet>
#include <cmath>

#include "core/db/jettype.h"
#include "core/db/resultset.h"
#include "core/db/schema.h"
#include "core/util/money.h"

namespace jxc {

// The same six columns are read by readUnits and written by saveUnits in this order, matching the
// order of the insert's placeholders.
const QStringList& unitPriceColumns() {
    static const QStringList columns{QStringLiteral("jinjia"), QStringLiteral("lsjia"),
                                     QStringLiteral("pfjia"),  QStringLiteral("pfjia2"),
                                     QStringLiteral("pfjia3"), QStringLiteral("pfjia4")};
    return columns;
}

double GoodsUnit::priceIn(const QString& column, double basePrice) const {
    // The key is lowercased first; the map holds the lowercase names from unitPriceColumns.
    const auto own = prices.constFind(column.toLower());
    if (own != prices.constEnd()) return *own;
    // Base 1.0417 × factor 24 = 25.0008, ×100 = 2500.008, which rounds to 2500 and gives 25.
    return db::roundMoney(std::round(basePrice * factor * 100) / 100);
}

namespace {

QList<GoodsUnit> readUnits(db::ResultSet rs) {
    QList<GoodsUnit> units;
    for (rs.first(); !rs.eof(); rs.next()) {
        GoodsUnit u;
        u.goods = rs.asString("spbianhao");
        u.name = rs.asString("dwmc");
        u.barcode = rs.asString("tiaoxingma");
        u.factor = rs.asDouble("hsl");
        for (const QString& column : unitPriceColumns())
            if (!rs.value(column).isNull()) u.prices.insert(column, rs.asDouble(column));
        units << u;
    }
    return units;
}

}  // namespace

std::optional<GoodsUnit> unitByBarcode(db::Database& db, const QString& barcode) {
    // A blank code or a file with no spdw finds nothing, rather than failing the query.
    if (barcode.trimmed().isEmpty() || !db.tableExists(QStringLiteral("spdw"))) return {};
    const QList<GoodsUnit> units = readUnits(
        db.open(QStringLiteral("select * from spdw where tiaoxingma=? order by id"), {barcode}));
    if (units.isEmpty()) return {};
    return units.first();
}

QList<GoodsUnit> unitsOf(db::Database& db, const QString& goods) {
    if (!db.tableExists(QStringLiteral("spdw"))) return {};
    return readUnits(
        db.open(QStringLiteral("select * from spdw where spbianhao=? order by id"), {goods}));
}

QString unitsRefusal(db::Database& db, const QString& goods, const QList<GoodsUnit>& units) {
    QSet<QString> codes;
    for (const GoodsUnit& u : units) {
        if (u.name.trimmed().isEmpty()) return QStringLiteral("单位名称不能为空");
        // NaN fails the comparison with 0 and infinity fails isfinite, so both are refused along
        // with 0 and negative factors.
        if (!(u.factor > 0) || !std::isfinite(u.factor))
            return QStringLiteral("单位“%1”的换算数量必须大于 0").arg(u.name);
        const QString code = u.barcode.trimmed();
        // A unit without a barcode is valid, and no further code checks apply to it.
        if (code.isEmpty()) continue;
        // Codes are compared after trimming, so " 6901" and "6901" count as the same code.
        if (codes.contains(code)) return QStringLiteral("条码 %1 重复").arg(code);
        codes.insert(code);
        db::ResultSet other =
            db.open(QStringLiteral("select bianhao,mingcheng from sp where tiaoxingma=? and "
                                   "bianhao<>?"),
                    {code, goods});
        // Another goods item already using the code in sp comes first, before any clash with
        // another item's unit.
        if (!other.isEmpty())
            return QStringLiteral("条码 %1 已是商品“%2”的条码")
                .arg(code, other.asString("mingcheng"));
        if (db.tableExists(QStringLiteral("spdw"))) {
            db::ResultSet unit =
                db.open(QStringLiteral("select spdw.dwmc,sp.mingcheng from spdw left join sp on "
                                       "sp.bianhao=spdw.spbianhao where spdw.tiaoxingma=? and "
                                       "spdw.spbianhao<>?"),
                        {code, goods});
            if (!unit.isEmpty())
                return QStringLiteral("条码 %1 已是商品“%2”的单位“%3”的条码")
                    .arg(code, unit.asString("mingcheng"), unit.asString("dwmc"));
        }
    }
    return {};
}

void saveUnits(db::Database& db, const QString& goods, const QList<GoodsUnit>& units) {
    // Creates spdw for files made before units existed; this runs before the transaction starts.
    db::schema::ensureTable(db, QStringLiteral("spdw"));
    db::Transaction tx(db);
    // Delete then insert: the units passed in become the goods' whole set, and an empty list
    // removes them all.
    db.exec(QStringLiteral("delete from spdw where spbianhao=?"), {goods});
    for (const GoodsUnit& u : units) {
        QVariantList values{goods, u.name.trimmed(), u.barcode.trimmed(), u.factor};
        for (const QString& column : unitPriceColumns())
            values << (u.prices.contains(column) ? QVariant(u.prices.value(column))
                                                 : QVariant(QMetaType(QMetaType::Double)));
        db.exec(QStringLiteral("insert into spdw(spbianhao,dwmc,tiaoxingma,hsl,jinjia,lsjia,pfjia,"
                               "pfjia2,pfjia3,pfjia4) values(?,?,?,?,?,?,?,?,?,?)"),
                values);
    }
    tx.commit();
}

QHash<QString, std::pair<QString, double>> largestUnits(db::Database& db) {
    QHash<QString, std::pair<QString, double>> out;
    if (!db.tableExists(QStringLiteral("spdw"))) return out;
    // Units that hold one base unit or less are never a package.
    db::ResultSet rs = db.open(QStringLiteral("select spbianhao,dwmc,hsl from spdw where hsl>1"));
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString key = rs.asString("spbianhao").toLower();
        const double factor = rs.asDouble("hsl");
        // A larger factor replaces a smaller one, and for equal factors the first row read stays.
        if (!out.contains(key) || out.value(key).second < factor)
            out.insert(key, {rs.asString("dwmc"), factor});
    }
    return out;
}

QString packedQuantityText(double quantity, const QString& unit, double factor,
                           const QString& baseUnit) {
    // Returns empty for factors up to 1, and for quantities below one unit, allowing a tolerance
    // of 1e-9.
    if (!(factor > 1) || std::fabs(quantity) < factor - 1e-9) return {};
    // The nudge away from zero keeps 48/24 at 2 even if the division comes out just under. trunc
    // rounds toward zero, so -30/24 = -1.25 gives -1.
    const double whole = std::trunc(quantity / factor + (quantity < 0 ? -1e-9 : 1e-9));
    // The rest keeps four decimals. For -30 it is -30-(-24) = -6, and its sign is dropped below so
    // the minus shows only once, on the whole part.
    const double rest = std::round((quantity - whole * factor) * 10000) / 10000;
    QString text = quantityText(whole) + unit;
    if (rest != 0) text += quantityText(std::fabs(rest)) + baseUnit;
    return text;
}

QString unitLineText(const QString& unit, double count, double factor) {
    // A line without a unit shows no unit text at all, not "×factor".
    if (unit.isEmpty()) return {};
    return quantityText(count) + unit + QStringLiteral("×") + quantityText(factor);
}

}  // namespace jxc
