#pragma once
// Goods: the database work of the goods list and the goods dialog (saving with its defaults
// and validation, pictures, deletion), and the registration of the goods windows.

#include <QString>
#include <QVariant>

#include "core/db/resultset.h"

namespace jxc {

// Registers the goods and goods-attribute windows with the window opener.
void registerGoodsWindows();

inline constexpr char kGoodsReferenced[] = "此商品有相关连接，不能删除";
inline constexpr char kNoCategoryYet[] = "全部分类，点右键，添加商品的分类信息";
inline constexpr char kRequiredSuffix[] = "为必填项";
inline constexpr char kNotAPicture[] = "所选文件不是可以识别的图片";

// What the goods dialog gathers; the numbers as typed.
struct GoodsInput {
    QString zbianhao, tiaoxingma, mingcheng, pinyin, leixing, spfl, danwei, guige, xinghao, yanse;
    QString miaoshu, scchangjia, candi, mc;
    QString sfjkc = QStringLiteral("是");
    QString sfkb = QStringLiteral("否");
    QString jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4, xianxian, shangxian, ygtc;
    double jifen = 0;
    // The stored average cost (copy and edit); null when the item had none.
    QVariant avgPrice;

    // Filled from a goods row (copy and edit).
    static GoodsInput fromRow(const db::ResultSet& row);
};

// A typed number, or the fallback when the text is empty or not a number.
double goodsNumber(const QString& text, double fallback = 0);

// The refusal of a dialog input: the title of the missing required field (from the title
// section sp) followed by "为必填项"; empty when the input may be saved.
QString goodsInputRefusal(const GoodsInput& input);

// Stores the goods in the list query (appending a new row with the next "SP" code unless
// editing its current row) and its picture (pictureFile empty: none) in one transaction.
// Returns the goods code. Throws db::DbError; nothing is stored then.
QString saveGoods(db::ResultSet& list, const GoodsInput& input, bool editing,
                  const QString& pictureFile);

// Pictures in myole, one per goods item.
bool isPictureFile(const QString& path);
bool hasPicture(const QString& code);
// Stores (or replaces) the goods item's picture from a file. Throws db::DbError.
void storePicture(const QString& code, const QString& path);
void removePicture(const QString& code);
// Writes the stored picture to picture/<code><extension> in the program folder and returns
// that path; empty when the item has no picture.
QString writePictureFile(const QString& code);

// Deletes the goods item in one transaction; a bundle's components first get their stock
// back and the bundle's composition and stock rows go. The caller has checked references.
void deleteGoods(const QString& code);

// The stock of a goods item over all warehouses; null when it has no stock row.
QVariant goodsStockTotal(const QString& code);

// Whether "创建期初库存" applies to the goods item: counted in stock and no stock row yet.
bool needsOpeningStock(const QString& code, const QString& sfjkc);

}  // namespace jxc
