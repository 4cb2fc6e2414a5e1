#pragma once
// The financial statistics (tj_cwtj_frm) and the business report (tj_yybb_frm).

#include <memory>

#include "core/db/resultset.h"
#include "statistics/statwindow.h"

class QComboBox;
class QTabWidget;
class QTreeWidget;

namespace jxc::statistics {

// Financial statistics query ("统计财务查询"): the fund movements of a period, narrowed by the
// node chosen in the tree of the page shown: an account, a customer or supplier, a handler.
class Ttj_cwtj_frm : public StatsWindow {
    Q_OBJECT
public:
    explicit Ttj_cwtj_frm(QWidget* parent = nullptr);

    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QTabWidget* pages = nullptr;  // "帐户", "客户", "经办人"
    QTreeWidget* accountTree = nullptr;
    QTreeWidget* counterpartTree = nullptr;
    QTreeWidget* handlerTree = nullptr;
    DataGrid* accountGrid = nullptr;
    DataGrid* counterpartGrid = nullptr;
    DataGrid* handlerGrid = nullptr;

    // "查询": the movements of the period for the page's node (every movement for the root).
    void query();
    QString currentSql() const;
    const db::ResultSet& rows() const { return rows_; }

private:
    QWidget* page(QTreeWidget*& tree, DataGrid*& grid, const char* treeName, const char* gridName);
    void fillTrees();

    db::ResultSet rows_;
};

// Business report ("营业报表"): per goods item the purchases, supplier returns, sales and
// customer returns of a period and today's stock, for every warehouse or one.
class Ttj_yybb_frm : public StatsWindow {
    Q_OBJECT
public:
    explicit Ttj_yybb_frm(QWidget* parent = nullptr);

    QComboBox* ck = nullptr;  // "仓库：": "全部" (quanbu) and the warehouses with stock rows
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    DataGrid* DBGridEh1 = nullptr;

    void query();
    void fillReport(reports::ReportEngine& engine) const;
    void print();
    const db::ResultSet& rows() const { return rows_; }

private:
    db::ResultSet rows_;
    std::shared_ptr<NameBook> names_;
    QDate lastFrom_, lastTo_;
    QString lastWarehouseText_;
};

}  // namespace jxc::statistics
