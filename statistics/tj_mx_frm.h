#pragma once
// The sales detail (tj_mx_frm) and the purchase detail (tj_jhmx_frm).

#include <memory>

#include "core/db/resultset.h"
#include "statistics/statwindow.h"

class QComboBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc::statistics {

// The lines of a period as lines, returns or both, narrowed by the node chosen in the tree of
// the page shown: goods (category or attribute tree), customers (suppliers) or handlers. The
// three pages show the same rows; the handlers' page adds the staff commission (sales).
class TradeDetailForm : public StatsWindow {
    Q_OBJECT
public:
    TradeDetailForm(Trade trade, QWidget* parent = nullptr);

    const TradeSide& side() const { return side_; }

    QComboBox* xzlx = nullptr;  // "选择类型": 销售 (进货), 退货, 实际销售 (实际进货)
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QTabWidget* pages = nullptr;  // "按商品", "按客户" ("按供货商"), "按经办人"
    QTreeWidget* goodsTree = nullptr;
    QTreeWidget* partnerTree = nullptr;
    QTreeWidget* handlerTree = nullptr;
    DataGrid* goodsGrid = nullptr;
    DataGrid* partnerGrid = nullptr;
    DataGrid* handlerGrid = nullptr;

    // "查询": the rows of the type and period, narrowed by the page's tree.
    void query();
    // The condition of the page's tree; empty for the root or no node.
    QString currentFilter() const;
    DetailType type() const;
    DataGrid* currentGrid() const;
    bool goodsByCategory() const { return byCategory_; }

    void fillReport(reports::ReportEngine& engine, const QString& grouping = {}) const;
    static QString templateFor(const TradeSide& side, const QString& grouping);
    void print(const QString& grouping = {});
    const db::ResultSet& rows() const { return rows_; }

private:
    QWidget* page(QTreeWidget*& tree, DataGrid*& grid, const char* treeName, const char* gridName);
    void fillTrees();

    const TradeSide& side_;
    db::ResultSet rows_;
    db::ResultSet categories_;
    std::shared_ptr<NameBook> names_;
    bool byCategory_ = true;
    QDate lastFrom_, lastTo_;
};

class Ttj_mx_frm : public TradeDetailForm {
    Q_OBJECT
public:
    explicit Ttj_mx_frm(QWidget* parent = nullptr) : TradeDetailForm(Trade::Sales, parent) {}
};

class Ttj_jhmx_frm : public TradeDetailForm {
    Q_OBJECT
public:
    explicit Ttj_jhmx_frm(QWidget* parent = nullptr) : TradeDetailForm(Trade::Purchases, parent) {}
};

}  // namespace jxc::statistics
