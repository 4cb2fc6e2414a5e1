#pragma once
// The bundle window and its component dialog.

#include <QDialog>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "inventory/bundles.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// The columns of a composition grid over dbsp: the component's name, code, model, size
// description, colour, its quantity per bundle, its description and the bundle's code; the goods
// columns looked up by spbianhao and titled from section sp. Footer: "合计：", the row count, the
// sum of the quantities.
QList<GridColumnDef> compositionColumns();

// The composition rows a cached dbsp query holds, in grid order.
QList<CompositionRow> compositionRowsOf(const db::ResultSet& rows);

// Bundle window (kbsp_frm, "捆绑商品"). Composing (a new bundle saved in the goods dialog): the
// warehouse, then components through the goods picker and the component dialog; showing ("查看
// 捆绑"): the stored composition, whose quantities can be changed in place. Nothing reaches the
// database before "确定", which stores the composition and the bundle's average cost in one
// transaction (saveComposition).
//
// The opener sets the dynamic properties goodsCode and goodsName with composing = true, or
// goodsCode with showing = true; the window reads them when it is first shown. A bundle that has
// no composition yet is composed even when it is to be shown, so that a bundle stored without
// components can still get them.
class Tkbsp_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkbsp_frm(QWidget* parent = nullptr);
    ~Tkbsp_frm() override;

    QLabel* RzPanel1 = nullptr;       // "捆绑商品"
    QWidget* headerRow = nullptr;     // bundle, bundle quantity and warehouse
    QLineEdit* spbh = nullptr;        // "捆绑成的商品", read-only
    QLineEdit* spshuliang = nullptr;  // "商品总数量:", read-only
    QLineEdit* ck = nullptr;          // "明细仓库：", read-only; a click picks it
    QPushButton* ckButton = nullptr;
    QGroupBox* groupBox = nullptr;  // "捆绑的货品"
    DataGrid* DBGridEh1 = nullptr;
    QAction* addGoodsAction = nullptr;     // "添加商品"
    QAction* deleteGoodsAction = nullptr;  // "删除商品"
    QAction* saveLayoutAction = nullptr;   // "保存布局"
    QPushButton* RzBitBtn1 = nullptr;      // "确定"
    QPushButton* RzBitBtn2 = nullptr;      // "取消"
    QStatusBar* RzStatusBar1 = nullptr;
    QLabel* RzStatusPane1 = nullptr;  // the bundle's retail price
    QLabel* editHint = nullptr;       // how to change a quantity, while showing

    // Starts composing the bundle: empty composition, bundle quantity 0, no warehouse.
    void compose(const QString& code, const QString& name);
    // Shows the bundle's stored composition (composes when there is none).
    void showComposition(const QString& code);
    bool composing() const { return composing_; }
    const QString& bundleCode() const { return bundle_; }
    QString warehouseCode() const;
    db::ResultSet& rows() { return rows_; }

    // "添加商品": the goods picker over the warehouse's goods, with the component dialog.
    void addGoods();
    // "删除商品": the current row.
    void deleteGoods();
    // Appends a component row for the goods with the quantity (the component dialog's step).
    void appendComponent(const QString& goods, double quantity);
    // "明细仓库": the warehouse list.
    void pickWarehouse();
    // "确定": stores the composition; false (the window stays open, nothing written) when
    // refused or failed.
    bool confirm();
    // "修改零售价格" (a double click on the status pane, or F2): the bundle's retail price.
    void changeRetailPrice();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRows(bool stored);
    void showRetailPrice();

    db::ResultSet rows_;
    QString bundle_;
    bool composing_ = false;
    bool started_ = false;
};

// Retail-price dialog ("修改零售价格"): "修改零售价：" proposes the composition's retail value (its
// components' retail prices times their quantities); the bundle's present price shows beside it.
// "确定" stores the price typed as the bundle's lsjia.
class TRetailPrice_frm : public QDialog {
    Q_OBJECT
public:
    TRetailPrice_frm(const QString& bundle, double current, double proposal,
                     QWidget* parent = nullptr);

    QLineEdit* price = nullptr;           // "修改零售价："
    QLabel* currentLabel = nullptr;       // "当前零售价：…"
    QPushButton* okButton = nullptr;      // "确定"
    QPushButton* cancelButton = nullptr;  // "取消"

    // Stores the price; false (and still open) when it is not an amount of 0 or more, or the
    // bundle is gone.
    bool confirm();

private:
    QString bundle_;
};

// Component dialog (kbsp_xz_frm, "选择窗口"): the quantity of one picked component. "确定并新增"
// adds the row and leaves the goods picker open for the next component; "确定" adds it and closes
// the picker; "取消" closes both without adding.
class Tkbsp_xz_frm : public QDialog {
    Q_OBJECT
public:
    // The result of "确定并新增"; "确定" is Accepted, "取消" Rejected.
    static constexpr int AddAnother = 2;

    Tkbsp_xz_frm(Tkbsp_frm& bundle, const QString& goods, QWidget* parent = nullptr);

    QLabel* banner = nullptr;                 // "-----捆绑选择-----"
    QLineEdit* RzEdit2 = nullptr;             // "数量："
    QPushButton* addAnotherButton = nullptr;  // "确定并新增"
    QPushButton* okButton = nullptr;          // "确定"
    QPushButton* cancelButton = nullptr;      // "取消"

    // Adds the row; false (and still open) when the quantity is not a number above 0.
    bool confirm(bool another);

private:
    Tkbsp_frm& bundle_;
    QString goods_;
};

}  // namespace jxc::inventory
