#pragma once
// The database work of the stock view, its details and the opening stock: which stock rows the
// view reads, the purge of empty rows, and the opening quantities of a goods item.

#include <QList>
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace jxc::inventory {

// A quantity as typed into a quantity box: digits with at most one point, nothing else (no sign,
// no exponent, no separators); nothing for any other text.
std::optional<double> typedQuantity(const QString& text);

// What narrows the stock view. The category and the warehouse are the query's conditions; the
// goods condition is the narrowing by goods that the attribute tree and the search add on top
// and that stays in force when the query changes.
struct StockFilter {
    // Quoted category keys joined by "," (the node and every node below it); empty: all.
    QString categoryKeys;
    // Warehouse code; empty: every warehouse.
    QString warehouse;
    // A condition on spbianhao ("spbianhao in (select bianhao from sp where ...)"); empty: none.
    QString goodsCondition;
};

// The statement of the stock view for a filter: every kc column and the goods columns the view
// shows (sptiaoxingma, spmingcheng, spguige, spxinghao, spavgprice, spyanse, spdanwei), with the
// conditions that are set, every value quoted.
QString stockListSql(const StockFilter& filter);

// The goods condition of a search: the goods whose column contains the text. Only the search
// columns of the stock view are accepted (mingcheng, guige, xinghao, yanse, tiaoxingma, pinyin);
// any other column, or an empty text, gives an empty condition.
QString searchCondition(const QString& column, const QString& text);

// Whether any goods item has the text in the column (the search shows every row when none has).
bool anyGoodsMatch(db::Database& db, const QString& column, const QString& text);

// The stock view's search columns in the order of its list, with the captions the goods window
// gives them.
struct SearchField {
    QString column;
    QString caption;
};
QList<SearchField> searchFields();

// The warehouses that hold stock rows (distinct ckbianhao of kc), each with its name (the code
// when the warehouse has gone).
struct WarehouseEntry {
    QString code;
    QString name;
};
QList<WarehouseEntry> stockWarehouses(db::Database& db);

// "去除零库存商品": deletes every stock row whose quantity is exactly 0, in every warehouse;
// returns how many went. Negative quantities and sized stock stay.
int purgeZeroStock(db::Database& db);

// Whether the current user sees stock values: refused only by a disabled row for the key kcjine
// (granting that key, captioned "不显示库存金额", shows the values).
bool stockValueVisible();

// One opening quantity: a warehouse and the text typed for it.
struct OpeningEntry {
    QString warehouse;
    QString warehouseName;
    QString text;
};

// Checks the typed opening quantities: empty texts are left out; any other text must be a
// number greater than 0. Returns the refusal for the first bad entry, empty when all are sound.
QString openingStockRefusal(const QList<OpeningEntry>& entries);

// Adds the opening quantities of a goods item to its stock, rounded to two decimals, in one
// transaction: an existing row of the warehouse grows, a missing one is created. Entries with an
// empty text are skipped; the caller has checked the others (openingStockRefusal). The average
// cost stays as it is. Returns how many warehouses received stock. Throws db::DbError, after
// which nothing was written.
int addOpeningStock(db::Database& db, const QString& goods, const QList<OpeningEntry>& entries);

// The special-model definitions of a goods item (floor rows with an empty warehouse).
bool hasSpecialModels(db::Database& db, const QString& goods);
// The statement of its special-model quantities in every warehouse.
QString specialModelStockSql(const QString& goods);

}  // namespace jxc::inventory
