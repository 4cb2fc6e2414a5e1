#pragma once
// The warehouse transfer entry window.

#include <QDialog>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "documents/barcodereceiver.h"
#include "documents/diaoboxg_frm.h"
#include "documents/documentcounter.h"
#include "documents/transfers.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jxc {
class DataGrid;
class Tsp_jiben_frm1;
}  // namespace jxc

namespace jxc::documents {

// Transfer window (diaoboz_frm, "调拨单"): source and target warehouse, the lines entered by
// barcode or through the goods picker and the line dialog, staff and remark. "确定" saves the
// transfer in one transaction (saveTransfer), prints it by the option diaoboz_pas and starts a
// new one in the same warehouses. Nothing reaches the database before the save.
class Tdiaoboz_frm : public QDialog, public BarcodeReceiver, public ScanTarget {
    Q_OBJECT
public:
    explicit Tdiaoboz_frm(QWidget* parent = nullptr);
    ~Tdiaoboz_frm() override;

    QLabel* bannerLabel = nullptr;             // "-----仓库调拨单-----"
    QLineEdit* tiaoxingma = nullptr;           // "条形码："
    QLineEdit* barcodeQuantity = nullptr;      // "数量：" of the next scan
    QLineEdit* ck0 = nullptr;                  // "调出仓库：", read-only; a click picks it
    QPushButton* ck0Button = nullptr;          // picks the source
    QLineEdit* ck1 = nullptr;                  // "调入仓库："
    QPushButton* ck1Button = nullptr;          // picks the target
    QLineEdit* bianhao = nullptr;              // "编号：", read-only
    QLineEdit* zddanjuhao = nullptr;           // "自定义编号："
    QDateEdit* DateTimePicker1 = nullptr;      // "日期："
    QPushButton* addGoodsButton = nullptr;     // "增加商品"
    QPushButton* deleteGoodsButton = nullptr;  // "删除商品"
    DataGrid* DBGridEh1 = nullptr;             // the lines
    QLineEdit* ywy = nullptr;                  // "经办业务员：", read-only; a click picks it
    QLineEdit* bz = nullptr;                   // "备注："
    QPushButton* printOptionsLink = nullptr;   // "打印选项"
    QPushButton* RzBitBtn1 = nullptr;          // "确定"
    QPushButton* RzBitBtn2 = nullptr;          // "取消"
    QMenu* gridMenu = nullptr;
    QAction* addLineAction = nullptr;       // "增加商品"
    QAction* deleteLineAction = nullptr;    // "删除商品"
    QAction* quantityAction = nullptr;      // "修改数量"
    QAction* saveLayoutAction = nullptr;    // "保存布局" of the window's grid
    QAction* pickerLayoutAction = nullptr;  // "保存布局" of the goods picker's line grid

    db::ResultSet& lines() { return lines_; }
    QString sourceCode() const;
    QString targetCode() const;
    QString staffCode() const;
    TransferHeader headerValues() const;
    QList<TransferLine> lineValues() const;
    TransferLineContext lineContext() const;
    bool pickerOpen() const { return counter_->pickerOpen(); }
    DocumentCounter& counter() { return *counter_; }

    // The warehouse list for the source, for the target (refused without a source), the staff.
    void pickSource();
    void pickTarget();
    void pickStaff();
    // "增加商品": the goods picker over the source warehouse with the line dialog.
    void addGoods();
    // "删除商品": the current line.
    void deleteLine();
    // "修改数量": the line dialog in change mode for the current line.
    void changeQuantity();
    // The barcode chooser's choice, with the next scan's quantity.
    bool receiveBarcodeGoods(const db::ResultSet& goods) override;
    // A goods row found by barcode: the quantity added to its line without a size, else a new
    // line of that quantity.
    bool addScanned(const db::ResultSet& goods, double quantity) override;
    QString scanRefusal() const override;
    QString barcodeQuery(const QString& barcode) const override;
    QString goodsCodeQuery(const QString& goods) const override;
    QString barcodeNotFoundMessage() const override;
    // "确定": checks, save under the number shown, "添加成功", printing, a new transfer. True
    // when saved.
    bool save();
    // A new number, today's date, no lines, no remark, the user's own staff; the warehouses stay.
    void resetTransfer();
    // "打印选项".
    void openPrintOptions();
    // Esc and the close button ask before entered lines are thrown away.
    void reject() override;
    // "取消": closes without asking.
    void closeTransfer();

    // A master list wrote its choice into ck0, ck1 or ywy.
    Q_INVOKABLE void pickedInto(const QString& field, const QString& code);

    QList<GridColumnDef> lineColumns() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearLines();
    // After lines were added or changed: without a saved layout the columns follow their
    // content, so that a long goods description (规格) is not cut.
    void linesChanged();

    db::ResultSet lines_;
    QString currentSource_;
    DocumentCounter* counter_ = nullptr;
    bool shownOnce_ = false;
    bool savedLayout_ = false;
};

}  // namespace jxc::documents
