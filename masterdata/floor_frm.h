#pragma once
// Special-model sizes of goods sold by area, and the conversion unit of their prices.

#include <QDialog>

#include "core/db/resultset.h"
#include "masterdata/tb_caozuo_frm.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;

inline constexpr char kSizeExists[] = "该规格的商品已经存在，添加失败";
inline constexpr char kUnitFrozen[] = "您已经添加过特殊型号的商品了。不能在改动换算单位";
inline constexpr char kUnitNotNumber[] = "请您输入正确的数字";

// Adds the size A x B to the goods item (a floor row without warehouse). Returns the refusal,
// or an empty text when the size was stored.
QString addGoodsSize(const QString& goodsCode, const QString& a, const QString& b);

// Sets the conversion unit floor/guige of data/sys.ini from the typed text. Refused once any
// floor row exists (stored amounts would change their meaning) and for text that is no
// positive number; returns the refusal, or an empty text when stored.
QString setConversionUnit(const QString& text);
// The stored conversion unit as shown (empty when none is stored).
QString conversionUnitText();

// Sizes of one goods item (floor_frm); the grid shows every floor row.
class Tfloor_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tfloor_frm(QWidget* parent = nullptr);
    // Set by the opener before the window is shown.
    void setGoodsCode(const QString& code) { goodsCode_ = code; }
    const QString& goodsCode() const { return goodsCode_; }

    QToolButton *addButton, *deleteButton, *closeButton;
    DataGrid* DBGridEh1;
    QPushButton* RzBitBtn1;  // "确定", without action

    db::ResultSet& query() { return query_; }
    void addSize();
    void deleteSize();

private:
    QString goodsCode_;
    db::ResultSet query_;
    db::ResultSet goods_;
};

// Size entry (floor_caozuo_frm): boxes A and B; stays open for the next size.
class Tfloor_caozuo_frm : public TTb_caozuo_frm {
    Q_OBJECT
public:
    Tfloor_caozuo_frm(const QString& goodsCode, db::ResultSet list, QWidget* parent = nullptr);
    QLineEdit *Edit1, *Edit2;
    void save();

private:
    QString goodsCode_;
    db::ResultSet list_;
};

// Conversion unit window (floor_set_frm).
class Tfloor_set_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tfloor_set_frm(QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QPushButton* RzBitBtn1;  // "确定"
    QPushButton* RzBitBtn2;  // "取消"
    void save();
};

}  // namespace jxc
