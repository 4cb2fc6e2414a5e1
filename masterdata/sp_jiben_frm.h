#pragma once
// The goods list window and the goods picker of the document windows.

#include <functional>

#include "masterdata/tb_jiben_frm.h"

class QCheckBox;
class QLabel;
class QMenu;
class QTreeWidgetItem;

namespace jxc {

// Goods list (sp_jiben_frm): the goods of the category chosen in the tree on the left, the
// category menu, and every goods operation.
class Tsp_jiben_frm : public TTB_jiben_frm {
    Q_OBJECT
public:
    explicit Tsp_jiben_frm(QWidget* parent = nullptr);

    QToolButton* RzToolButton4;  // "导出"
    QToolButton* RzToolButton5;  // "导入(*.xls)"
    QPushButton* RzBitBtn3;      // "未期初建帐商品"
    QLabel* RzStatusPane1;       // the stock-total toggle
    QLabel* RzStatusPane2;       // the stock total of the current goods item
    QMenu* categoryMenu;
    QAction *addCategoryAction, *renameCategoryAction, *deleteCategoryAction, *moveCategoryAction;
    QAction *copyAction, *openingStockAction, *changeCategoryAction, *viewPictureAction;
    QAction *showFilterAction, *cancelFilterAction;
    QAction *printLabelsAction, *storeBarcodesAction;  // "打印标签", "生成条码"

    // Shows the goods of the node (the whole table for the root).
    void showCategory(QTreeWidgetItem* node);
    void showCurrentCategory();
    // "未期初建帐商品".
    void showWithoutOpeningStock();

    void addRecord() override;
    void deleteRecord() override;
    void copyRecord();
    void changeCategory();
    void viewPicture();
    void createOpeningStock();
    void importGoods();
    // "显示过滤": the grid's filter row; "取消过滤" hides it and switches every filter of the
    // list off.
    void showFilterRow();
    void cancelFilterRow();
    // "打印标签" and "生成条码" for the selected goods rows (the current one when none is).
    QStringList selectedGoodsCodes() const;
    void printLabels();
    void giveStoreBarcodes();
    // Enables the grid menu items for the current row.
    void updateMenu();

    // Category menu.
    void addCategory();
    void renameCategory();
    void deleteCategory();
    void moveCategory();

    // The stock-total toggle, kept until the program ends.
    static bool readingStockTotal();
    void toggleStockTotal();
    void refreshStockTotal();

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override;
    std::unique_ptr<QDialog> createTitleDialog() override;
    bool canDeleteRecord(const QString& code) override;
    void afterLayoutRestored() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Reopens the list with a statement, keeping the columns and titles.
    void reopen(const QString& sql);
    QString currentSql_;

private:
    bool copying_ = false;
    db::ResultSet categories_;
};

// Goods picker (sp_jiben_frm1): the goods list reused by the document windows. The caller
// tells who it is, its warehouse and its line list; double-clicking a goods row hands the row
// to the caller's line step, and "取消" takes back the lines added while the picker was open.
class Tsp_jiben_frm1 : public Tsp_jiben_frm {
    Q_OBJECT
public:
    enum class Caller {
        Sales,           // xs_xs_frm
        SupplierReturn,  // gsth_xs_frm
        CustomerReturn,  // khth_xs_frm
        Transfer,        // diaoboz_frm (its source warehouse)
        Purchase,        // jinhuo_xs_frm
        BundleAdd,       // kbzengjia_frm
        BundleSplit,     // kbcaifen_frm
        BundleCompose,   // kbsp_frm composing a bundle
        CustomerReservation,
        SupplierOrder,
        PlainSplit,
    };

    explicit Tsp_jiben_frm1(QWidget* parent = nullptr);

    // Set by the caller before the picker is shown.
    void setCaller(Caller caller, const QString& warehouseCode = {},
                   const QString& warehouseName = {});
    // The caller's document lines, shown in the lower grid; "取消" removes the lines added
    // since this call.
    void setCallerLines(db::ResultSet lines);
    // The caller's line step for a chosen goods item (the list's current row): opens its line
    // dialog or fills its goods box. The picker closes after it for the callers that pick one
    // item (bundles, split).
    std::function<void(const db::ResultSet& goods)> onPick;
    // The plain split's detail quantity box and goods box, checked and cleared on a pick.
    std::function<QString()> splitDetailQuantity;
    std::function<void()> clearSplitGoods;

    Caller caller() const { return caller_; }
    static QString goodsSql(Caller caller, const QString& warehouseCode);
    static QString layoutSection(Caller caller);

    QCheckBox* showPriceBox = nullptr;  // "显示进价"
    DataGrid* DBGridEh2;                // the caller's lines
    QPushButton* okButton;              // "确定"
    QPushButton* cancelButton;          // "取消"
    QPushButton* pickButton;            // "选择": the current goods row, as a double click
    QLabel* pickHint;                   // "双击或回车选择"

    // Double click on a goods row.
    void pick();
    void togglePrice(bool on);
    void cancelPicker();

protected:
    void afterLayoutRestored() override;
    // Enter in the goods list picks the current row.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // The purchase receipt's "添加": after the new goods item the picker starts afresh.
    void addRecord() override;

private:
    // Widens the line grid's columns when a line's figures no longer fit ("128…"), unless the
    // caller's section holds a layout the user saved.
    void keepLinesReadable();

    Caller caller_ = Caller::CustomerReservation;
    QString warehouse_;
    QString warehouseName_;
    db::ResultSet lines_;
    int linesAtOpen_ = 0;
};

}  // namespace jxc
