#pragma once
// The plain split: one unit of a whole goods item (a case) becomes a fixed number of units of a
// detail goods item (bottles) in one warehouse; a negative quantity recombines detail units into
// whole units. The first split of a whole goods item creates its detail goods and records the
// ratio in cfptsp; later splits reuse them. No widgets: the split window gathers the values,
// calls these and shows the outcome. Works on the data module's connection.

#include <QString>
#include <optional>

#include "masterdata/goods.h"

namespace jxc::inventory {

// Texts of the plain split.
inline constexpr char kNoSplitWarehouse[] = "仓库不能为空";
inline constexpr char kChooseGoodsFirst[] = "请先选择商品";
inline constexpr char kWrongSplitQuantity[] = "请填写正确的拆分数量";
inline constexpr char kNoDetailGoods[] = "请先填写明细商品信息";
inline constexpr char kNoSplitRecord[] = "此商品尚未有拆分记录，不能重新组合";
inline constexpr char kNoDetailStock[] = "库存中不存在重新组合商品";
inline constexpr char kWrongRecombineRatio[] = "请填写正确的重新组合数量";
inline constexpr char kShortDetailStock[] = "库存数量小于重新组合的商品数量";
inline constexpr char kNoWholeStock[] = "库存中不存在此商品";
inline constexpr char kWrongRatio[] = "请填写正确的明细数量";
inline constexpr char kShortWholeStock[] = "库存数量小于拆分数量";
inline constexpr char kSplitDone[] = "拆分成功";
inline constexpr char kSplitFailed[] = "拆分失败";
inline constexpr char kDetailStored[] = "商品已经存储，不能删除";

// A typed ratio (detail units per whole unit) that can divide: a finite number above 0.
std::optional<double> splitRatio(const QString& text);

// A typed split quantity: a finite number other than 0 (a negative one recombines).
std::optional<double> splitQuantity(const QString& text);

// The stored split of a whole goods item: the first cfptsp row of it whose detail goods still
// exists; nothing when there is none (the next split is then a first split again).
struct SplitRecord {
    QString detail;    // sp: the detail goods code
    double ratio = 0;  // mxsl
};
std::optional<SplitRecord> splitRecordOf(const QString& whole);

// The detail goods proposed for a first split: every field of the whole goods, with its average
// cost, purchase price, retail price and the four wholesale prices divided by the ratio (money,
// four decimals). Nothing when the whole goods does not exist. The ratio must be above 0.
std::optional<GoodsInput> detailProposal(const QString& whole, double ratio);

// One plain split as the window holds it.
struct PlainSplit {
    QString whole;      // the whole goods code
    QString warehouse;  // the warehouse code
    QString quantity;   // q as typed
    QString ratio;      // m as typed
    QString detail;     // the stored detail goods, empty when a new one is to be created
    std::optional<GoodsInput> newDetail;  // the detail goods of a first split
};

// Why the split cannot run, in the order the window checks (goods and warehouse, quantity,
// detail goods, the recombination checks when q < 0, the whole goods' stock row, the ratio, the
// whole goods' stock); empty when it can.
QString plainSplitRefusal(const PlainSplit& split);

// Runs the split in one transaction and returns the detail goods code: stores a new detail
// goods item (a new "SP" code), takes q from the whole goods' stock, adds q × m to the detail
// goods' stock (rows created when missing) and, when the whole goods had no split record yet,
// records the ratio (in place of records whose detail goods were deleted). newDetail is for a
// whole goods without a split record (splitRecordOf() finds none). Throws db::DbError and changes
// nothing when plainSplitRefusal() refuses (read again inside the transaction), when the warehouse
// no longer exists, or on any engine error.
QString splitGoods(const PlainSplit& split);

}  // namespace jxc::inventory
