#pragma once
// Bundles: goods made of other goods. Composing stores a bundle's components and sets its
// average cost; bundle add assembles bundles in one warehouse (the bundle's stock rises, each
// component's falls), bundle split takes them apart again. No widgets: the bundle windows
// gather the values, call these and show the outcome. Every operation that writes runs in one
// transaction; quantities reach the database only as bound values.

#include <QList>
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace jxc::inventory {

// Texts of the bundle operations.
inline constexpr char kNoBundleOrWarehouse[] = "请填写打包仓库和商品";
inline constexpr char kNotBundleForAdd[] = "您选择的不是捆绑商品，不能进行增加操作";
inline constexpr char kNotBundleForSplit[] = "您选择的不是捆绑商品，不能进行拆分操作";
inline constexpr char kNoCompositionForAdd[] = "此捆绑商品还没有捆绑的货品，不能进行增加操作";
inline constexpr char kNoCompositionForSplit[] = "此捆绑商品还没有捆绑的货品，不能进行拆分操作";
inline constexpr char kWrongQuantity[] = "请输入正确的数量";
inline constexpr char kNoComponents[] = "请先添加捆绑的货品";
inline constexpr char kWarehouseGone[] = "仓库已不存在：";
inline constexpr char kBundleQuestionCaption[] = "提示框";

// A typed quantity that is a finite number above 0; nothing for an empty text, letters, 0 or a
// negative number.
std::optional<double> positiveQuantity(const QString& text);

// One row of a bundle's composition (dbsp).
struct CompositionRow {
    qint64 id = 0;         // bianhao; 0 for a row not stored yet
    QString goods;         // spbianhao, the component
    double quantity = 0;   // spshuliang, per bundle
    double price = 0;      // danjia: the component's purchase price when the row was added
    double discount = 1;   // zhekou
    double avgPrice = 0;   // avgprice: the component's average cost when the row was added
    QString warehouse;     // kbchangku
    double assembled = 0;  // chushi: bundles assembled from this composition
};

// The stored composition of a bundle, in the order its rows were added.
QList<CompositionRow> compositionOf(db::Database& db, const QString& bundle);

// A new composition row for a component picked in the bundle window: its purchase price and
// average cost as they stand now (the purchase price stands in for an average never set).
CompositionRow componentRow(db::Database& db, const QString& goods, double quantity,
                            const QString& warehouse, double assembled);

// Why the composition cannot be stored as it is (no rows, a quantity not above 0); empty when
// it can.
QString compositionRefusal(const QList<CompositionRow>& rows);

// The bundle's average cost from its composition: the sum of each row's average cost times its
// quantity, each product rounded to money as it is added.
double compositionCost(const QList<CompositionRow>& rows);

// Stores the composition in one transaction: rows with an id are updated, rows without one are
// added, stored rows of the bundle that the list no longer holds are deleted, and the bundle's
// avgPrice becomes compositionCost(). Composing never moves stock.
// Throws db::DbError and changes nothing when compositionRefusal() refuses, when the bundle is
// no longer a goods item, or on any engine error.
void saveComposition(db::Database& db, const QString& bundle, const QList<CompositionRow>& rows);

// The retail value of a composition: each component's current retail price (sp.lsjia) times its
// quantity, in money arithmetic; components no longer in sp count 0. What the bundle window's
// "修改零售价格" proposes.
double compositionRetailValue(db::Database& db, const QList<CompositionRow>& rows);

// Stores the bundle's retail price (sp.lsjia). Throws db::DbError when the bundle is gone or the
// price is below 0.
void setRetailPrice(db::Database& db, const QString& bundle, double price);

enum class BundleMove { Add, Split };

// Why bundles cannot be added or split as asked, in the order the windows check: no warehouse or
// bundle, the goods is not a bundle (or no longer exists), a count that is not above 0, a bundle
// without composition; empty when they can.
QString bundleMoveRefusal(db::Database& db, BundleMove move, const QString& bundle,
                          const QString& warehouse, const QString& countText);

// The question asked before the move when stock is short, empty when it is not. Add: one line
// per short component ("无库存", or "库存数量为" + stock + "数量不足") and "是否继续添加". Split:
// "仓库中只有" + the bundle's stock + "件商品供拆分. 是否继续操作" when fewer bundles are there.
QString bundleMoveQuestion(db::Database& db, BundleMove move, const QString& bundle,
                           const QString& warehouse, double count);

// Adds or splits count bundles in the warehouse in one transaction. Add: the bundle's stock
// rises by count, each component's falls by count × its quantity, and each composition row's
// chushi rises by count. Split: the reverse. Missing stock rows are created with the signed
// change, so stock may turn negative (the question above has been answered).
// Throws db::DbError and changes nothing when bundleMoveRefusal() refuses (read again inside the
// transaction), when the warehouse no longer exists, or on any engine error.
void moveBundles(db::Database& db, BundleMove move, const QString& bundle, const QString& warehouse,
                 double count);

}  // namespace jxc::inventory
