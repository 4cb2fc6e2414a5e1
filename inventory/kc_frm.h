#pragma once
// The stock view: the stock rows with the goods data beside each.

#include <QDialog>
#include <QHash>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "inventory/stock.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::inventory {

// The stock view (kc_frm, "库存查看"): the stock rows of every goods item and warehouse with their
// goods data and value, narrowed by category or attribute, warehouse and search; printing,
// export, the purge of empty rows, the details of special models and stocktaking.
class Tkc_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkc_frm(QWidget* parent = nullptr);
    ~Tkc_frm() override;

    QLabel* banner = nullptr;
    QComboBox* RzComboBox1 = nullptr;  // "仓库："
    QPushButton* ck = nullptr;         // "查看"
    QPushButton* qb = nullptr;         // "全部"
    QPushButton* RzBitBtn3 = nullptr;  // "盘点明细"
    QPushButton* RzBitBtn4 = nullptr;  // "打印"
    QPushButton* RzBitBtn7 = nullptr;  // "打印设计"
    QPushButton* RzBitBtn8 = nullptr;  // "导出xls"
    QComboBox* RzComboBox2 = nullptr;  // the search field
    QPushButton* RzLabel4 = nullptr;   // "显示为默认："
    QLineEdit* RzEdit3 = nullptr;      // the search text
    QPushButton* RzBitBtn6 = nullptr;  // "检索"
    QPushButton* RzBitBtn5 = nullptr;  // "取消"
    QPushButton* RzButton1 = nullptr;  // "去除零库存商品"
    QTreeWidget* tree = nullptr;       // category tree or attribute tree
    QLabel* treeHint = nullptr;        // "这只是显示过滤功能" over the attribute tree
    DataGrid* DBGridEh1 = nullptr;
    QPushButton* detailButton = nullptr;    // "详细"
    QPushButton* exitButton = nullptr;      // "退出"
    QAction* countAction = nullptr;         // "库存盘点"
    QAction* showFilterAction = nullptr;    // "显示过滤"
    QAction* cancelFilterAction = nullptr;  // "取消过滤"

    db::ResultSet& rows() { return rows_; }
    const StockFilter& filter() const { return filter_; }
    bool showsCategoryTree() const { return categoryTree_; }
    bool showsValues() const { return showValues_; }

    // "查看": the category chosen in the tree and the warehouse chosen; the goods narrowing of
    // the attribute tree or the search stays.
    void query();
    // "全部": every stock row, without any narrowing.
    void showAll();
    // A click on a tree node: the category tree runs "查看", a value of the attribute tree
    // narrows the rows to its goods, a group node does nothing.
    void treeClicked(QTreeWidgetItem* node);
    // "检索" and Enter in the search text.
    void search();
    // "取消": the goods narrowing off.
    void cancelSearch();
    // "去除零库存商品".
    void purgeZero();
    // "显示为默认：".
    void makeSearchFieldDefault();
    // "显示过滤": the grid's filter row, which narrows the rows read; "取消过滤" hides it and
    // shows every row read again.
    void showFilterRow();
    void cancelFilterRow();
    // "打印" and "打印设计".
    void fillReport(reports::ReportEngine& engine) const;
    void print();
    void design();
    // "导出xls".
    void exportList();
    // "详细": the special models of the current row's goods.
    void showDetail();
    // "库存盘点": counts the current row; the list then shows the new quantity.
    void countCurrent();
    // "盘点明细".
    void showCountRecords();

    // The current row's goods and warehouse; empty when the list shows no row.
    QString currentGoods() const;
    QString currentWarehouse() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<GridColumnDef> columns();
    // Reads the rows of the current filter; keeps the current goods and warehouse current when
    // they are still listed.
    void reload();

    db::ResultSet rows_;
    // Columns of the stock rows: warehouse code, quantity, average cost.
    int warehouseColumn_ = -1, quantityColumn_ = -1, priceColumn_ = -1;
    int goodsColumn_ = -1, baseUnitColumn_ = -1;
    // The largest further unit of each goods item that has one (lower-case code): its name and
    // how many base units it holds, for the stock shown in it.
    QHash<QString, std::pair<QString, double>> packs_;
    db::ResultSet categories_;
    QHash<QString, QString> warehouseNames_;
    StockFilter filter_;
    bool categoryTree_ = true;
    bool showValues_ = true;
    bool placed_ = false;
};

}  // namespace jxc::inventory
