#pragma once
// The actual sales report (tj_frm) and the actual purchase report (tj_jh_frm).

#include <memory>

#include "core/db/resultset.h"
#include "statistics/statwindow.h"

class QTabWidget;

namespace jxc::statistics {

// Every line and return line of one day ("日报表") or of a period ("月报表"), returns negated,
// with the footer sums, printing, the grouped prints and export. The page shown first is the
// one set as default.
class TradeReportForm : public StatsWindow {
    Q_OBJECT
public:
    TradeReportForm(Trade trade, QWidget* parent = nullptr);

    const TradeSide& side() const { return side_; }

    QTabWidget* pages = nullptr;  // "日报表", "月报表"
    QDateEdit* riqi = nullptr;    // the day of the daily page
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    DataGrid* DBGridEh1 = nullptr;

    // "查找" of the page shown: the rows of its day or period.
    void query();
    // "设置成默认": the page shown becomes the one shown first.
    void setDefaultPage();
    // The report of the last query: the plain list, or grouped by one of "仓库", "客户",
    // "日期", "业务员".
    void fillReport(reports::ReportEngine& engine, const QString& grouping = {}) const;
    static QString templateFor(const TradeSide& side, const QString& grouping);
    void print(const QString& grouping = {});

    const db::ResultSet& rows() const { return rows_; }
    QString startText() const { return start_; }
    QString endText() const { return end_; }

private:
    QWidget* page(bool daily);

    const TradeSide& side_;
    db::ResultSet rows_;
    std::shared_ptr<NameBook> names_;
    QString start_, end_;
};

class Ttj_frm : public TradeReportForm {
    Q_OBJECT
public:
    explicit Ttj_frm(QWidget* parent = nullptr) : TradeReportForm(Trade::Sales, parent) {}
};

class Ttj_jh_frm : public TradeReportForm {
    Q_OBJECT
public:
    explicit Ttj_jh_frm(QWidget* parent = nullptr) : TradeReportForm(Trade::Purchases, parent) {}
};

}  // namespace jxc::statistics
