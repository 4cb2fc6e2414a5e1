#pragma once
// Further units and barcodes of a goods item: a carton of ten packs has its own code and, often,
// its own price. Stock is always kept in the goods' base unit; a unit says how many base units
// it holds.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/database.h"

namespace jxc {

// The price columns a unit may have a price of its own in (the goods' price levels).
const QStringList& unitPriceColumns();

struct GoodsUnit {
    QString goods;      // spbianhao
    QString name;       // dwmc: 箱, 条...
    QString barcode;    // tiaoxingma; may be empty (a unit chosen in the line dialog only)
    double factor = 1;  // hsl: base units in one of it
    // The unit's own price by price column; a column not here takes the base price times factor.
    QHash<QString, double> prices;

    // The price of one of this unit in that column, given the base unit's price there: its own
    // when the shop gave one, else the base price times the factor, to the fen.
    double priceIn(const QString& column, double basePrice) const;
};

// The unit whose barcode this is, nothing when none is (case as scanned).
std::optional<GoodsUnit> unitByBarcode(db::Database& db, const QString& barcode);
// Every further unit of the goods, in the order they were entered.
QList<GoodsUnit> unitsOf(db::Database& db, const QString& goods);

// Why these units cannot be stored for the goods, in words for the clerk; empty when they can:
// every unit has a name and a factor above 0, and no barcode appears twice among them, as
// another goods item's barcode or as another item's unit.
QString unitsRefusal(db::Database& db, const QString& goods, const QList<GoodsUnit>& units);
// Replaces the goods' units by these, inside the caller's transaction (one of its own when
// there is none). The caller has checked them with unitsRefusal.
void saveUnits(db::Database& db, const QString& goods, const QList<GoodsUnit>& units);

// The largest further unit (above one base unit) of every goods item that has one, by the goods'
// code in lower case: its name and how many base units it holds.
QHash<QString, std::pair<QString, double>> largestUnits(db::Database& db);
// A quantity of base units in whole units of that size and the rest: "2箱12瓶" (50 of 24 a
// carton, base unit 瓶); empty below one unit.
QString packedQuantityText(double quantity, const QString& unit, double factor,
                           const QString& baseUnit);

// How a line in a unit reads: "2箱×24" (two of 箱, each 24 base units); empty for no unit.
QString unitLineText(const QString& unit, double count, double factor);

}  // namespace jxc
