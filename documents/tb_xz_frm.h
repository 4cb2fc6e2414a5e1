#pragma once
// The line-entry, line-edit and line-remark dialogs of the trade documents. The functions of
// linedialogs.h create and run them; tests and scripts drive them through these classes.

#include <QDialog>
#include <optional>

#include "core/db/resultset.h"
#include "core/services/units.h"
#include "documents/linedialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jxc::documents {

// The price of a goods row for a wholesale class: 0 lsjia, 1 pfjia, 2 pfjia2, 3 pfjia3,
// 4 pfjia4; any other class takes lsjia.
double priceForLevel(const db::ResultSet& goods, int level);

// The member discount of a goods discount class (sp.mc) for a member level: spdz.dzbl of the
// pair, nothing when either is empty or the pair has no row.
std::optional<double> memberDiscount(const QString& discountClass, const QString& memberLevel);

// The sum of the quantities of the lines of one goods item (letter case ignored), leaving out
// the visible row exceptRow (-1 for none). The cursor of the line set does not move.
double quantityInLines(const db::ResultSet& lines, const QString& goods, int exceptRow = -1);

// The stock count of the goods in the warehouse (kc), nothing when there is no kc row.
std::optional<double> stockInWarehouse(const QString& warehouse, const QString& goods);

// How a line's quantity moves the sized stock of its warehouse: purchases and customer
// returns add (+1), sales and supplier returns take out (−1).
int sizedStockSign(DocumentKind kind);

// A size definition of a goods item (a floor row without warehouse).
struct SizeDefinition {
    int id = 0;
    QString size;       // guige, A x B
    double pieces = 0;  // js
};
// Every size definition of the goods, in the order of their ids.
QList<SizeDefinition> sizeDefinitions(const QString& goods);

// What the line-entry dialog appends: the values as entered, the size (empty for none) and its
// factor.
struct LineEntry {
    double price = 0;
    double discount = 1;
    double quantity = 1;
    QString size;
    double sizeFactor = 1;
    double sizePieces = 0;  // js of the size definition
    // A further unit of the goods (empty: the base unit): price and quantity are of that unit.
    QString unit;
    double unitFactor = 1;
};
// Appends the line of the kind to context.lines with the kind's columns and records its
// sized-stock change in context.sizes.
void appendLine(LineContext& context, const db::ResultSet& goods, const LineEntry& entry);

// Line-entry dialog (Tb_xz_frm) for one goods item, configured by the document kind as
// xs_xz_frm, jinhuo_xz_frm, khth_xz_frm or gsth_xz_frm.
class Tb_xz_frm : public QDialog {
    Q_OBJECT
public:
    Tb_xz_frm(LineContext& context, const db::ResultSet& goods, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;      // banner picture
    QLabel* banner = nullptr;      // banner text, "-----销售选择-----" ...
    QLineEdit* RzEdit1 = nullptr;  // "单价："
    QLineEdit* RzEdit3 = nullptr;  // "折扣："
    QLineEdit* RzEdit2 = nullptr;  // "数量："
    QLineEdit* RzEdit4 = nullptr;  // "总价：", read-only
    QComboBox* sizeBox = nullptr;  // "附加规格：": empty entry (data "0"), then sizes (id)
    // "单位：" the base unit, then the goods' further units; only for goods that have some.
    QComboBox* unitBox = nullptr;
    QPushButton* historyButton = nullptr;  // "历史价格" / "历史销售价"; none for supplier returns
    QPushButton* addSizeButton = nullptr;  // "添加型号", purchases only
    QPushButton* okButton = nullptr;       // "确定"
    QPushButton* cancelButton = nullptr;   // "取消"

    // The factor of the chosen size, 1 without a size.
    double sizeFactor() const;
    // Sets "总价：" from the three fields and the size; leaves it when a field is unreadable.
    void recomputeTotal();
    // "确定": checks, appends the line and closes; false (and still open) when refused.
    bool confirm();
    // The price-history button.
    void openHistory();
    // "添加型号".
    void addSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillSizes();
    // A unit chosen: the price of one of it at the document's price level.
    void unitChosen();
    // Purchases and supplier returns take the purchase price; the others the price of the level.
    bool takesPurchasePrice() const;
    // The base unit's price of the goods for this document.
    double basePrice() const;
    QList<GoodsUnit> units_;

    LineContext& context_;
    db::ResultSet goods_;
    QString goodsCode_;
};

// Line edit dialog (jinhuoxg_frm, xiaoshouxg_frm, khthxg_frm, gsthxg_frm): one field of the
// current line, the others hidden.
class LineEditDialog : public QDialog {
    Q_OBJECT
public:
    LineEditDialog(LineContext& context, LineField field, QWidget* parent = nullptr);

    QLabel* banner = nullptr;
    QLineEdit* RzEdit1 = nullptr;  // "单价：" ("进价：" for supplier returns)
    QLineEdit* RzEdit2 = nullptr;  // "数量："
    QLineEdit* RzEdit3 = nullptr;  // "折扣："
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    LineField field() const { return field_; }
    // The edit of the field being changed.
    QLineEdit* fieldEdit() const;
    // "确定": writes the field back into the current line; false (and still open) when refused.
    bool confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LineContext& context_;
    LineField field_;
};

// Line remark dialog (xs_mxbz_frm, khth_mxbz_frm): the current line's zdyms.
class LineRemarkDialog : public QDialog {
    Q_OBJECT
public:
    LineRemarkDialog(LineContext& context, QWidget* parent = nullptr);

    QPlainTextEdit* memo = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void confirm();

private:
    LineContext& context_;
};

}  // namespace jxc::documents
