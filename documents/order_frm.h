#pragma once
// The entry windows of customer reservations (kh_yuding_frm) and supplier orders
// (gs_yuding_frm).

#include <QDialog>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "documents/documentcounter.h"
#include "documents/orders.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace jxc {
class DataGrid;
class Tsp_jiben_frm1;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::documents {

class CounterpartPicker;

// Loads the template of the kind (客户预定.fr3, 预定进货单.fr3) over the stored reservation or
// order: its header with khmc (frxDBDatasetz), its lines with the goods' names (frxDBDatasetc)
// and the document variables.
void fillOrderReport(reports::ReportEngine& engine, OrderKind kind, const QString& number);

// Reservation / supplier order entry frame: the partner, the dates and numbers, the lines held
// in a batch-cached line set until "确定", the discount, total, deposit and memo. A new record
// starts with today's dates and a new number; openStored() loads a stored one for editing.
class TOrder_frm : public QDialog {
    Q_OBJECT
public:
    explicit TOrder_frm(OrderKind kind, QWidget* parent = nullptr);
    ~TOrder_frm() override;

    OrderKind kind() const { return kind_; }

    QLabel* bannerLabel = nullptr;
    QLabel* ghshangLabel = nullptr;
    QLineEdit* ghshang = nullptr;           // "客户：" / "供货商：", filled by the pickers
    QPushButton* ghshangButton = nullptr;   // opens the partner list
    QDateEdit* DateTimePicker1 = nullptr;   // "日期："
    QLineEdit* bianhao = nullptr;           // "编号：", read-only
    QLineEdit* zbianhao = nullptr;          // "自编号："
    QDateEdit* qhriqi = nullptr;            // "预定取货日期："
    QPushButton* addGoodsButton = nullptr;  // "增加商品"
    QPushButton* deleteGoodsButton = nullptr;  // "删除商品"
    DataGrid* DBGridEh1 = nullptr;
    QLineEdit* zk = nullptr;                  // "预定折扣："
    QLineEdit* yfjine = nullptr;              // "预定总额："
    QLineEdit* sfjine = nullptr;              // "预付款："
    QLineEdit* bz = nullptr;                  // "备注："
    QPushButton* RzBitBtn1 = nullptr;         // "确定"
    QPushButton* RzBitBtn2 = nullptr;         // "取消"
    QPushButton* printOptionsLink = nullptr;  // "打印选项" (new record)
    QPushButton* printButton = nullptr;       // "打印" (stored record)
    QPushButton* designButton = nullptr;      // "打印设置" (stored record)
    QAction* addLineAction = nullptr;         // "添加"
    QAction* deleteLineAction = nullptr;      // "删除"
    QAction* saveLayoutAction = nullptr;      // "保存布局"
    QAction* editLineAction = nullptr;        // "修改"
    QAction* pickerLayoutAction = nullptr;    // "保存布局" of the goods picker's line grid

    db::ResultSet& lines() { return lines_; }
    DocumentCounter& counter() { return *counter_; }
    bool isStored() const { return stored_; }
    int priceLevel() const { return priceLevel_; }
    QString partnerCode() const;

    // Loads the stored reservation or order for editing; false (and a message) when it is gone.
    bool openStored(const QString& number);
    // "添加" / "增加商品": the goods picker with the line dialog.
    void addGoods();
    // "删除" / "删除商品".
    void deleteLine();
    // "修改": the line edit dialog.
    void editLine();
    // "预定总额：" := sum of the line amounts × the discount (empty counts as 1).
    void recomputeTotal();
    // "确定": checks, saves, prints a new record by its option, rereads the list; a stored
    // record's window then closes, a new one is cleared for the next. True when saved.
    bool save();
    // "打印" / "打印设置" of a stored record.
    void print();
    void design();
    void openPrintOptions();
    // Esc and the close button ask before entered lines are thrown away; "取消" does not.
    void reject() override;

    // A partner list wrote its choice into ghshang.
    Q_INVOKABLE void pickedInto(const QString& field, const QString& code);

    QList<GridColumnDef> lineColumns() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Empties the window for a new record; its number is drawn when it is shown, so that opening
    // a stored record uses up no number.
    void startNew();

    OrderKind kind_;
    db::ResultSet lines_;
    db::ResultSet goodsLookup_;
    bool stored_ = false;
    int priceLevel_ = 0;
    DocumentCounter* counter_ = nullptr;
    CounterpartPicker* partnerPicker_ = nullptr;
};

// Customer reservation window (kh_yuding_frm, "客户预定").
class Tkh_yuding_frm : public TOrder_frm {
    Q_OBJECT
public:
    explicit Tkh_yuding_frm(QWidget* parent = nullptr)
        : TOrder_frm(OrderKind::Reservation, parent) {}
};

// Supplier order window (gs_yuding_frm, "公司预定").
class Tgs_yuding_frm : public TOrder_frm {
    Q_OBJECT
public:
    explicit Tgs_yuding_frm(QWidget* parent = nullptr)
        : TOrder_frm(OrderKind::SupplierOrder, parent) {}
};

}  // namespace jxc::documents
