#pragma once
// The document entry frame shared by the purchase receipt, the sales document and the two
// return windows.

#include <QDialog>
#include <QList>
#include <optional>

#include "core/db/resultset.h"
#include "core/util/money.h"
#include "core/widgets/grid/gridmodel.h"
#include "core/widgets/moneyfield.h"
#include "documents/barcodereceiver.h"
#include "documents/documentcounter.h"
#include "documents/documentdata.h"
#include "documents/linedialogs.h"
#include "documents/orders.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QDateEdit;
class QMenu;
class QPushButton;
class QAction;

namespace jxc {
class DataGrid;
class Tsp_jiben_frm1;
}  // namespace jxc

namespace jxc::documents {

enum class PromptKind;

class CounterpartPicker;
enum class CounterpartKind;

// The windows a goods item chosen in the barcode chooser goes to, in this order.
const QStringList& barcodeTargetWindows();
// Adds the current row of goods (a row of sp) by barcode to every open window above that takes
// goods by barcode (BarcodeReceiver). Returns the number of windows it was added to.
int addToOpenDocumentWindows(const db::ResultSet& goods);

// Document entry frame (TB_xs_frm): header with warehouse, counterpart, number and date; the
// lines held in a batch-cached line set until the save; footer with staff, fund account, remark
// and the payment fields; the barcode field; the save skeleton and the reset. Each document
// window derives from it and supplies its checks, its line rules and its posting through the
// virtual functions below.
//
// Life cycle: the constructor builds the controls and reads the defaults (warehouse, fund
// account, staff, store); a derived constructor sets its captions and its default counterpart.
// The first show builds the grid columns (ownColumns() of the derived window) and every show
// draws a new number, sets today's date and empties the document.
class TB_xs_frm : public QDialog, public BarcodeReceiver, public ScanTarget {
    Q_OBJECT
public:
    explicit TB_xs_frm(DocumentKind kind, QWidget* parent = nullptr);
    ~TB_xs_frm() override;

    DocumentKind kind() const { return kind_; }

    // Controls named as the windows name them.
    QLabel* Image1 = nullptr;               // the banner picture
    QLabel* RzLabel2 = nullptr;             // store name, store number as tool tip
    QLabel* bannerLabel = nullptr;          // "-----进货单-----" and the like, set by the window
    QLineEdit* tiaoxingma = nullptr;        // "条形码："
    QLineEdit* barcodeQuantity = nullptr;   // "数量：" of the next scan
    QWidget* headerPanel = nullptr;         // a click here closes the counterpart picker
    QLineEdit* ck = nullptr;                // "仓库："
    QLabel* ghshangLabel = nullptr;         // "供货商：" / "客户："
    QLineEdit* ghshang = nullptr;           // the counterpart
    QPushButton* ghshangButton = nullptr;   // opens the counterpart's list
    QLineEdit* bianhao = nullptr;           // "编号：", read-only
    QLineEdit* zbianhao = nullptr;          // "自编号："
    QDateEdit* DateTimePicker1 = nullptr;   // "日期："
    QPushButton* addGoodsButton = nullptr;  // "增加商品"
    QPushButton* deleteGoodsButton = nullptr;  // "删除商品"
    QLineEdit* ywy = nullptr;                  // "经办人："
    QLineEdit* bz = nullptr;                   // "备注："
    QLineEdit* gscc = nullptr;                 // "操作账号："
    QLabel* yfjineLabel = nullptr;             // "应付金额：" (captioned by the window)
    QLineEdit* yfjine = nullptr;
    QLineEdit* zk = nullptr;        // "折扣："
    QLabel* sfjineLabel = nullptr;  // "实付金额：" (captioned by the window)
    QLineEdit* sfjine = nullptr;
    QLabel* owedCaption = nullptr;             // "此单欠款："
    QLabel* RzLabel14 = nullptr;               // the owed label
    QLineEdit* qita = nullptr;                 // "其它费用："
    QCheckBox* RzCheckBox1 = nullptr;          // "欠款为优惠" / "差额为优惠"
    DataGrid* DBGridEh1 = nullptr;             // the lines
    QPushButton* RzBitBtn1 = nullptr;          // "确定"
    QPushButton* RzBitBtn2 = nullptr;          // "取消"
    QPushButton* printOptionsLink = nullptr;   // "打印选项"
    QPushButton* promptOptionsLink = nullptr;  // "单据提交选项"
    QLabel* statusPane = nullptr;              // message pane of the status bar
    QLabel* hideColumnPane = nullptr;          // "隐藏列": double click hides the focused column
    QMenu* gridMenu = nullptr;                 // the grid's context menu
    QAction* addLineAction = nullptr;          // "添加"
    QAction* deleteLineAction = nullptr;       // "删除"
    QAction* saveLayoutAction = nullptr;       // "保存布局" of the line grid
    QAction* priceAction = nullptr;            // "修改单价"
    QAction* quantityAction = nullptr;         // "修改数量"
    QAction* discountAction = nullptr;         // "修改折扣"
    QAction* pickerLayoutAction = nullptr;  // the second "保存布局": the goods picker's line grid
    QAction* openDrawerAction = nullptr;    // "开钱箱" (F9): sales and customer returns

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
    QString storeCode() const;
    DocumentHeader headerValues() const;

    // The customer's wholesale class (0 retail, 1..4) and member level, read when a customer
    // is chosen; 0 and empty for suppliers.
    int priceLevel() const { return priceLevel_; }
    QString memberLevel() const { return memberLevel_; }
    void setPriceLevel(int level) { priceLevel_ = level; }
    void setMemberLevel(const QString& level) { memberLevel_ = level; }

    // Drops a counterpart picker of that kind under ghshang (purchase and sales windows).
    void installCounterpartPicker(CounterpartKind kind);
    // The counterpart picker dropped under ghshang; nullptr for the return windows.
    CounterpartPicker* counterpartPicker() const { return counterpartPicker_; }

    // Amounts: yfjine := sum of line amounts × zk (unreadable zk counts as 1), then the owed label.
    void recomputeAmounts();
    // The owed label from yfjine − sfjine, "0" when RzCheckBox1 is ticked.
    void recomputeOwed();
    // Widths fitted while the document was empty cut the first prices and amounts: the columns
    // fit their content again when a line would be cut, unless the user saved a layout.
    void keepLinesReadable();
    // Before a save: the amounts as leaving the discount and payment fields would set them.
    void syncAmountsWithFields();
    double lineAmountTotal() const;
    double lineQuantityTotal() const;

    // "添加" / "增加商品": the goods picker with this window's line dialog.
    void addGoods();
    // "删除" / "删除商品".
    void deleteLine();
    // "修改单价" / "修改数量" / "修改折扣".
    void editCurrentLine(LineField field);
    // The barcode field, its quantity for the next scan, the number, the close question.
    DocumentCounter& counter() { return *counter_; }
    // Adds quantity of the current row of goods (found by barcode or chosen in the barcode
    // chooser) by this window's rules: the window's checks, then the quantity added to an
    // existing line without a size, or a new line. Does not recompute the amounts.
    bool addByBarcode(const db::ResultSet& goods, double quantity = 1);
    // A new line of the goods at the window's place (warehouse, staff, counterpart), with the
    // window's own columns filled; remark goes to the line's description where it has one.
    void appendLine(const db::ResultSet& goods, double price, double quantity, double amount,
                    const QString& remark, const LineUnit* unit = nullptr);
    // The barcode chooser's choice, with the next scan's quantity.
    bool receiveBarcodeGoods(const db::ResultSet& goods) override;
    // A scan: addByBarcode, then the amounts.
    bool addScanned(const db::ResultSet& goods, double quantity) override;
    bool addWeighed(const db::ResultSet& goods, const ScaleCode& label) override;
    // A further unit's barcode: its own line (or more of it), in that unit at its price.
    bool addInUnit(const db::ResultSet& goods, const GoodsUnit& unit, double count) override;
    QString scanRefusal() const override;
    // "确定": checks, prompt, posting, messages, printing, reset. True when saved.
    bool save();
    // Draws a new number, reopens the empty caches, clears the amounts (zk "1", qita "0").
    virtual void resetDocument();
    // Empties the lines and the sized-stock changes (changing the warehouse).
    void clearLines();
    // Sets the warehouse; a different warehouse empties the lines.
    void setWarehouse(const QString& name, const QString& code);
    // Up/Down in ck: the next or previous default warehouse.
    void stepWarehouse(int delta);
    // "隐藏列": hides the line grid's selected column.
    void hideSelectedColumn();
    // Esc and the window's close button: with lines entered, asks
    // "单据尚未保存，确定要关闭吗？" first and stays open on No.
    void reject() override;
    // Closes without asking: "取消", and windows that keep the lines elsewhere ("临时保存").
    void closeDocument();

    // A reservation or supplier order turned into this document: after the reset of the first
    // show the window takes the warehouse, the counterpart and the lines given, and shows the
    // note (the deposit) under the lines. Call before the window is shown. Once such a document
    // is saved the window closes accepted. Parked sales lines are neither taken over nor dropped.
    void prefill(const DocumentPrefill& values);
    bool isPrefilled() const { return prefill_.has_value(); }
    QLabel* prefillNote = nullptr;  // "预付款：" of a converted document

signals:
    // A document was saved under that number.
    void documentSaved(const QString& number);

public:
    // Whether the goods picker is open over this window.
    bool pickerOpen() const { return counter_->pickerOpen(); }
    Tsp_jiben_frm1* picker() const { return counter_->picker(); }

    // A master list wrote its choice into a field (ck, ghshang, ywy, gscc).
    Q_INVOKABLE void pickedInto(const QString& field, const QString& code);

    // The grid's columns: the goods lookups, price, discount, quantity, amount, size and the
    // window's own columns.
    QList<GridColumnDef> lineColumns() const;

protected:
    // What each window supplies.
    // Checks before saving in the window's order; each failed check shows its message.
    virtual bool checkBeforeSave();
    // The saving prompt (purchase and sales); false stops the save.
    virtual bool confirmSave() { return true; }
    // The saving prompt of the purchase or sales window by its option: shows the totals, copies
    // back what the user changed there; false when the user cancelled.
    bool promptBeforeSaving(PromptKind kind);
    // Puts a window's own control and its note on the footer's row of 其它费用, under 实付金额.
    void placeBesideOtherCharges(QWidget* control, QWidget* note);
    // The other accounts' parts typed in the sale's prompt, empty when none was (or the prompt
    // was not shown); and the tenders the save books (two or more), set by the sales window.
    QList<Tender> promptOthers_;
    QGridLayout* footer_ = nullptr;
    QList<Tender> tenders_;
    // The posting of the window's kind (default: post(kind, ...)).
    virtual PostingResult postDocument(const DocumentHeader& header,
                                       const QList<DocumentLine>& lines);
    // Printing after a save, by the window's print option.
    virtual void printAfterSaving(const DocumentHeader& header) { Q_UNUSED(header); }
    // The barcode statement; the sales and supplier-return windows find only goods with stock
    // in the warehouse.
    QString barcodeQuery(const QString& barcode) const override;
    // The message when the barcode finds nothing.
    QString barcodeNotFoundMessage() const override;
    // The window's own check of a goods row (bundle and service goods); false refuses it.
    virtual bool acceptGoods(const db::ResultSet& goods) {
        Q_UNUSED(goods);
        return true;
    }
    // The goods' price column a new line takes its price from (purchase: jinjia; sales: by
    // class; returns ...), and that price.
    virtual QString newLinePriceColumn() const;
    double newLinePrice(const db::ResultSet& goods) const;
    // Fills the window's own columns of a new line (avgprice, tcds, sfpf ...).
    virtual void fillNewLine(db::ResultSet& line, const db::ResultSet& goods) {
        Q_UNUSED(line);
        Q_UNUSED(goods);
    }
    // Called before a scan adds quantity of the goods (to its line, or as a new line); sales ask
    // about short stock here. False leaves the lines as they were.
    // unit: the further unit the scan is in (its line grows), empty for the base unit.
    virtual bool allowScan(const db::ResultSet& goods, double quantity, const QString& unit = {}) {
        Q_UNUSED(goods);
        Q_UNUSED(quantity);
        Q_UNUSED(unit);
        return true;
    }
    // The goods picker's caller kind (a Tsp_jiben_frm1::Caller).
    virtual int pickerCaller() const;
    // After a successful save and before the reset.
    virtual void afterSave() {}
    // Columns of the grid after the amount and "计算规格" (a window that lists an "xh" column
    // places "计算规格" itself); defaults to none. Read at the first show.
    virtual QList<GridColumnDef> ownColumns() const { return {}; }
    // The sales way written into new lines and the line context (sales), else empty.
    virtual QString salesWay() const { return {}; }
    // After the counterpart changed (picker, list, restore): reads the customer's class and
    // member level; windows add their own (points of a member).
    virtual void counterpartChanged();
    // The button beside the counterpart field.
    virtual void openCounterpartList() {}
    // "打印选项" and "单据提交选项"; the links are hidden unless a window shows them.
    virtual void openPrintOptions() {}
    virtual void openPromptOptions() {}

    // Fills ghshang with the first row of a statement of (bianhao, mingcheng).
    void setDefaultCounterpart(const QString& sql);
    // Shows the lines with lineColumns(). Runs at the first show; windows may call it earlier.
    void buildGrid();
    // The number drawn for the document: nextNumber(prefix), shown and saved.
    void drawNumber();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DocumentKind kind_;
    db::ResultSet lines_;
    SizedStock sizes_;
    CounterpartPicker* counterpartPicker_ = nullptr;
    DocumentCounter* counter_ = nullptr;

private:
    void buildControls();
    void readDefaults();
    void updateMenuForPicker();
    // Gives a sized line's quantity back to its sized stock before the line goes.
    void giveBackSizedStock();

    db::ResultSet warehouses_;  // the default warehouses, stepped by Up/Down in ck
    db::ResultSet goodsLookup_;
    QString currentWarehouse_;
    int priceLevel_ = 0;
    QString memberLevel_;
    bool gridBuilt_ = false;
    bool savedLayout_ = false;  // the user saved a layout of the line grid
    // The discount text the amount due was last computed with.
    QString discountApplied_;
    bool shownOnce_ = false;
    std::optional<DocumentPrefill> prefill_;
    void applyPrefill();
    // The number of the document whose last save ended without word from the server: its
    // commit may have landed.
    QString unsureNumber_;
    // Whether the document of that number is in the books (the unsure save landed).
    bool landedBefore(const QString& number);
};

}  // namespace jxc::documents
