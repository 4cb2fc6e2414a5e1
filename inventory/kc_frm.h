#pragma once
// The stock view and the goods data it shows beside each stock row.

#include <QDialog>
#include <QHash>
#include <vector>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "inventory/stock.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::inventory {

// The goods columns of the stock rows, read once when a stock window opens: one index by code
// serves every column, so opening a list of many goods costs one pass over them.
class GoodsData {
public:
    // Reads bianhao and the named sp columns.
    void load(db::Database& db, const QStringList& columns);
    // The row of a goods code (case-insensitive); -1 when unknown.
    int rowOf(const QString& code) const;
    // The index of an sp column given to load(); -1 when it was not read.
    int columnOf(const QString& column) const;
    // The value of a row and column from rowOf() and columnOf(); null when either is -1.
    QVariant value(int row, int column) const;
    // The same as a number (0 when null or unknown), fast for the average cost.
    double number(int row, int column) const;
    // The value of an sp column for a goods code; null when unknown.
    QVariant value(const QString& code, const QString& column) const;

private:
    db::ResultSet rows_;
    QHash<QString, int> rowOf_;
    // Codes as typed elsewhere may differ in case; this index is made on the first miss.
    mutable QHash<QString, int> lowerRowOf_;
    QHash<QString, int> columnOf_;
    std::vector<double> numbers_;
    int numbersColumn_ = -1;
};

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
    QLineEdit* filterRow = nullptr;    // the grid's filter row ("显示过滤")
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
    // The filter row: rows whose goods or warehouse text contains the word.
    void applyFilterRow();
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

    // The current row's goods and warehouse; empty when the list is empty.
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
    // The goods row of a stock row, found once; -1 when the goods item is unknown.
    int goodsRow(int row) const;
    static constexpr int kUnknownRow = -2;
    mutable std::vector<int> goodsRows_;
    // Columns of the stock rows: goods code, warehouse code, quantity.
    int codeColumn_ = -1, warehouseColumn_ = -1, quantityColumn_ = -1;
    db::ResultSet categories_;
    GoodsData goods_;
    QHash<QString, QString> warehouseNames_;
    StockFilter filter_;
    QTimer* filterDelay_ = nullptr;
    bool categoryTree_ = true;
    bool showValues_ = true;
    bool placed_ = false;
};

}  // namespace jxc::inventory
