#pragma once
// The counter behaviour that every window entering document lines shares: the barcode field and
// the quantity for the next scan, the scan rules, the number shown being the number saved,
// Ctrl+S for "确定", the focus going where the next entry begins, the goods picker's bracket and
// the question before entered lines are thrown away. The purchase, sales and return windows, the
// transfer window and the reservation and order windows use it, so that they cannot drift apart.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/dberror.h"
#include "core/db/resultset.h"

class QAction;
class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace jxc {
class Tsp_jiben_frm1;
struct GoodsUnit;
struct ScaleCode;
}  // namespace jxc

namespace jxc::documents {

// What a window decides about a scan.
class ScanTarget {
public:
    // The refusal when the window cannot take goods yet ("请您先填写仓库信息"); empty when it can.
    virtual QString scanRefusal() const = 0;
    // The statement that finds goods by their barcode.
    virtual QString barcodeQuery(const QString& barcode) const = 0;
    // The message when the barcode finds nothing.
    virtual QString barcodeNotFoundMessage() const = 0;
    // The statement that finds the goods of a further unit's barcode by the goods' code, under
    // the same conditions as barcodeQuery (stock in the warehouse, where the window asks it).
    virtual QString goodsCodeQuery(const QString& goods) const;
    // count of a further unit of the current row of goods (a carton's barcode). By default the
    // base units it holds are added as a scan would add them; windows that keep prices keep the
    // unit on its own line. False when the window refused it.
    virtual bool addInUnit(const db::ResultSet& goods, const GoodsUnit& unit, double count);
    // Adds quantity of the current row of goods by the window's rules (its own checks, a line of
    // the same goods without a size grows, else a new line) and updates what depends on the
    // lines; false when the window refused it (its message was shown).
    virtual bool addScanned(const db::ResultSet& goods, double quantity) = 0;
    // A label of the shop's scale for the current row of goods: a line of its own with the
    // weight as quantity (a price label: the quantity the price buys, the line worth the price
    // printed). By default a weight label adds the weight as a scan would, a price label is
    // refused with a message; false when the window refused it.
    virtual bool addWeighed(const db::ResultSet& goods, const ScaleCode& label);

protected:
    ~ScanTarget() = default;
};

// The quantity a typed text gives the next scan, and whether it must be confirmed first: above
// 9 999, or 7 digits or more (a barcode typed or scanned into the quantity box). Nothing for a
// text that is no positive number.
struct NextQuantity {
    double value = 1;
    bool implausible = false;
};
std::optional<NextQuantity> readNextQuantity(const QString& text);

// The row of the lines holding this goods without a size (letter case ignored), -1 when none:
// a scan adds to that line, never to a line entered with a size nor to one weighed by the scale
// (its description starts with kScaleLineMark).
// A line in a further unit (dw) is not one: lineInUnitOf finds the line of that unit instead.
int unsizedLineOf(const db::ResultSet& lines, const QString& goods);
int lineInUnitOf(const db::ResultSet& lines, const QString& goods, const QString& unit);
// The description of a line a scale label added: "秤码" and the label's code.
inline constexpr char kScaleLineMark[] = "秤码";

class DocumentCounter : public QObject {
    Q_OBJECT
public:
    // The key that reaches the quantity box, named in its tool tip.
    static constexpr const char* kQuantityKey = "F4";

    DocumentCounter(QDialog* window, db::ResultSet& lines);
    ~DocumentCounter() override;

    // Barcode entry: "条形码：" (tiaoxingma) and "数量：" (barcodeQuantity, the quantity of the
    // next scan, 1 unless set, back to 1 after each scan), added to the layout given. Enter in the
    // barcode field scans; the focus stays there after every scan, whatever happened.
    void addBarcodeRow(QBoxLayout* layout, QWidget* parent, ScanTarget* target);
    QLineEdit* barcode() const { return barcode_; }
    QLineEdit* quantity() const { return quantity_; }
    // Enter in the barcode field.
    void scan();
    // Goods chosen in the barcode chooser: added with the next quantity. False when refused.
    bool receive(const db::ResultSet& goods);
    // A further unit's barcode: the next quantity of that unit. False when refused.
    bool receiveUnit(const db::ResultSet& goods, const GoodsUnit& unit);
    // The quantity for the next scan; asks "数量为 N，确定吗？" first when it is implausible, and
    // gives nothing (the quantity back to 1) when the answer is No.
    std::optional<double> takeQuantity();
    // A scale label: its goods found by the scale's number and handed to the window.
    bool weigh(const QString& code, const ScaleCode& label);
    void resetQuantity();

    // Where the next entry begins: the barcode field, or the field given for windows without one.
    void setFirstField(QWidget* field) { firstField_ = field; }
    void focusFirst();

    // The number: drawn with the prefix when the window shows a new document and after each save;
    // the save stores the number shown. False (with the engine's text shown) when no number can
    // be drawn: the field stays empty, the window stays open with its lines, and the save draws
    // the number (ensureNumber).
    void setNumbering(QLineEdit* field, const QString& prefix);
    bool drawNumber();
    // Draws the number when the field has none; throws DbError when it cannot.
    void ensureNumber();
    // What the window says when a save failed: a server that cannot be reached is named as
    // such, with what the clerk is to do, and the engine's text after it.
    static QString saveFailure(const db::DbError& e);

    // Ctrl+S presses "确定"; its tool tip says so.
    void setSaveButton(QPushButton* button);

    // The close question: with lines entered, Esc and the close button ask
    // "单据尚未保存，确定要关闭吗？" first. closeOnPurpose() lets the next close pass ("取消",
    // "临时保存", a converted document saved).
    // A stored record opened to look at is closed without the question while its lines and
    // its header (as headerState gives it) are as they were stored.
    bool mayClose();
    void closeOnPurpose() { closingOnPurpose_ = true; }
    void markStored(std::function<QString()> headerState);
    void forgetStored() { storedState_.reset(); }

    // The goods picker over the window: while it is open the window's menu shows only the
    // picker's "保存布局" (which saves the picker's line grid under pickerLayoutName), and lines
    // entered before it opened cannot be deleted.
    void setPickerMenu(QAction* add, QAction* saveLayout, QAction* pickerSaveLayout,
                       const QString& pickerLayoutName);
    int runPicker(std::unique_ptr<Tsp_jiben_frm1> picker);
    // The goods the window's grid shows names, specifications and models from. Goods made or
    // changed inside the picker are read again: before a goods item the lookup does not know
    // becomes a line, and when the picker closes.
    void setGoodsLookup(db::ResultSet& goods) { goodsLookup_ = &goods; }
    bool pickerOpen() const { return picker_ != nullptr; }
    Tsp_jiben_frm1* picker() const { return picker_; }
    // "删除" of a line: refused with "不能在此窗口删除上次记录" inside the picker for older lines.
    bool mayDeleteLine(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quantityEntered();
    // "数量为 N，确定吗？"; false when the answer is No.
    bool confirmImplausible(double quantity);
    void updatePickerMenu();

    QDialog* window_;
    db::ResultSet& lines_;
    ScanTarget* target_ = nullptr;
    QLineEdit* barcode_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QPointer<QWidget> firstField_;
    bool quantityConfirmed_ = true;
    QLineEdit* numberField_ = nullptr;
    QString prefix_;
    bool closingOnPurpose_ = false;
    // The record as it was stored: its header and lines; empty for a new record.
    QString currentState() const;
    std::function<QString()> headerState_;
    std::optional<QString> storedState_;
    Tsp_jiben_frm1* picker_ = nullptr;  // while runPicker() runs it
    int linesAtPickerOpen_ = 0;
    db::ResultSet* goodsLookup_ = nullptr;
    QAction* addAction_ = nullptr;
    QAction* saveLayoutAction_ = nullptr;
    QAction* pickerLayoutAction_ = nullptr;
};

}  // namespace jxc::documents
