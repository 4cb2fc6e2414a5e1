#pragma once
// The document entry frame shared by the purchase receipt, the sales document and the two
// return windows.

#include <QDialog>

#include "core/db/resultset.h"
#include "documents/documentdata.h"
#include "documents/linedialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QDateEdit;
class QMenu;
class QPushButton;
class QAction;

namespace jxc {
class DataGrid;
class Tsp_jiben_frm1;
}

namespace jxc::documents {

class CounterpartPicker;

// Document entry frame (TB_xs_frm): header with warehouse, counterpart, number and date; the
// lines held in a batch-cached line set until the save; footer with staff, fund account, remark
// and the payment fields; the barcode field; the save skeleton and the reset. Each document
// window derives from it and supplies its checks, its line rules and its posting through the
// virtual functions below.
class TB_xs_frm : public QDialog {
    Q_OBJECT
public:
    explicit TB_xs_frm(DocumentKind kind, QWidget* parent = nullptr);
    ~TB_xs_frm() override;

    DocumentKind kind() const { return kind_; }

    // Controls named as the windows name them.
    QLabel* RzLabel2 = nullptr;        // store name, store number as tool tip
    QLineEdit* tiaoxingma = nullptr;   // "条形码："
    QLineEdit* ck = nullptr;           // "仓库："
    QLineEdit* ghshang = nullptr;      // "供货商：" / "客户："
    QPushButton* ghshangButton = nullptr;  // opens the counterpart's list
    QLineEdit* bianhao = nullptr;      // "编号：", read-only
    QLineEdit* zbianhao = nullptr;     // "自编号："
    QDateEdit* DateTimePicker1 = nullptr;  // "日期："
    QLineEdit* ywy = nullptr;          // "经办人："
    QLineEdit* bz = nullptr;           // "备注："
    QLineEdit* gscc = nullptr;         // "操作账号："
    QLineEdit* yfjine = nullptr;       // "应付金额：" (captioned by the window)
    QLineEdit* zk = nullptr;           // "折扣："
    QLineEdit* sfjine = nullptr;       // "实付金额：" (captioned by the window)
    QLabel* RzLabel14 = nullptr;       // the owed label
    QLineEdit* qita = nullptr;         // "其它费用："
    QCheckBox* RzCheckBox1 = nullptr;  // "欠款为优惠" / "差额为优惠"
    DataGrid* DBGridEh1 = nullptr;     // the lines
    QPushButton* RzBitBtn1 = nullptr;  // "确定"
    QPushButton* RzBitBtn2 = nullptr;  // "取消"
    QLabel* statusPane = nullptr;      // message pane of the status bar
    QLabel* hideColumnPane = nullptr;  // "隐藏列"
    QMenu* gridMenu = nullptr;         // "添加", "删除", "保存布局", "修改单价", ...

    // The caches.
    db::ResultSet& lines() { return lines_; }
    SizedStock& sizedStock() { return sizes_; }
    // A line context filled from the header, for the line dialogs.
    LineContext lineContext();

    // Header values as shown (codes from the fields' hints).
    QString warehouseCode() const;
    QString counterpartCode() const;
    QString staffCode() const;
    QString accountCode() const;
    DocumentHeader headerValues() const;

    // Amounts: yfjine := sum of line amounts × zk (unreadable zk counts as 1), then the owed label.
    void recomputeAmounts();
    // The owed label from yfjine − sfjine, "0" when RzCheckBox1 is ticked.
    void recomputeOwed();
    double lineAmountTotal() const;
    double lineQuantityTotal() const;

    // "添加" / "增加商品": the goods picker with this window's line dialog.
    void addGoods();
    // "删除" / "删除商品".
    void deleteLine();
    // "修改单价" / "修改数量" / "修改折扣".
    void editCurrentLine(LineField field);
    // Barcode entry (Enter in tiaoxingma).
    void enterBarcode();
    // Adds one goods row found by barcode (or chosen in the barcode chooser) by this window's
    // rules: the window's checks, then quantity + 1 on an existing line or a new line.
    bool addByBarcode(const db::ResultSet& goods);
    // "确定": checks, prompt, posting, messages, printing, reset. True when saved.
    bool save();
    // Draws a new number, reopens the empty caches, clears the amounts (zk "1", qita "0").
    void resetDocument();
    // Empties the lines and the sized-stock changes (changing the warehouse).
    void clearLines();

    // Whether the goods picker is open over this window.
    bool pickerOpen() const { return picker_ != nullptr; }

protected:
    // What each window supplies.
    // Checks before saving in the window's order; each failed check shows its message.
    virtual bool checkBeforeSave();
    // The saving prompt (purchase and sales); false stops the save.
    virtual bool confirmSave() { return true; }
    // The posting of the window's kind (default: post(kind, ...)).
    virtual PostingResult postDocument(const DocumentHeader& header,
                                       const QList<DocumentLine>& lines);
    // Printing after a save, by the window's print option.
    virtual void printAfterSaving(const DocumentHeader& header) { Q_UNUSED(header); }
    // The barcode statement; the sales and supplier-return windows find only goods with stock
    // in the warehouse.
    virtual QString barcodeQuery(const QString& barcode) const;
    // The message when the barcode finds nothing.
    virtual QString barcodeNotFoundMessage() const;
    // The window's own check of a goods row (bundle and service goods); false refuses it.
    virtual bool acceptGoods(const db::ResultSet& goods) { Q_UNUSED(goods); return true; }
    // The price a new line takes (purchase: jinjia; sales: by class; returns ...).
    virtual double newLinePrice(const db::ResultSet& goods) const;
    // Fills the window's own columns of a new line (avgprice, tcds, sfpf ...).
    virtual void fillNewLine(db::ResultSet& line, const db::ResultSet& goods) { Q_UNUSED(line); Q_UNUSED(goods); }
    // Called after a line's quantity grew by barcode; sales ask about short stock here.
    virtual bool allowMoreOf(const db::ResultSet& goods, double newQuantity) { Q_UNUSED(goods); Q_UNUSED(newQuantity); return true; }
    // The goods picker's caller kind.
    virtual int pickerCaller() const;
    // After a successful save and before the reset.
    virtual void afterSave() {}
    // Columns of the grid after "计算规格" and their titles; defaults to none.
    virtual void addOwnColumns() {}

    void showEvent(QShowEvent* event) override;

    DocumentKind kind_;
    db::ResultSet lines_;
    SizedStock sizes_;
    Tsp_jiben_frm1* picker_ = nullptr;
    CounterpartPicker* counterpartPicker_ = nullptr;
};

}  // namespace jxc::documents
