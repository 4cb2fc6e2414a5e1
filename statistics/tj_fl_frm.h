#pragma once
// The sales summary (tj_fl_frm) and the purchase summary (tj_jhfl_frm).

#include <memory>

#include "core/db/resultset.h"
#include "statistics/statwindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

namespace jxc::statistics {

class RankChart;

// Totals of a period grouped one of five ways, with or without the returns, and the bar chart
// of the ten largest groups by amount, quantity or (sales) profit.
class TradeSummaryForm : public StatsWindow {
    Q_OBJECT
public:
    TradeSummaryForm(Trade trade, QWidget* parent = nullptr);

    const TradeSide& side() const { return side_; }

    QComboBox* fangshi =
        nullptr;  // "汇总方式：": 按客户 (按供货商), 按仓库, 按商品, 按业务员, 按日期
    QCheckBox* jiatuihuo = nullptr;  // "加退货" / "减退货"
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QRadioButton* byAmount = nullptr;  // "图表选择": "金额", "数量", "毛利"
    QRadioButton* byQuantity = nullptr;
    QRadioButton* byProfit = nullptr;  // sales only
    DataGrid* DBGridEh1 = nullptr;
    RankChart* chart = nullptr;

    // "查找": the groups of the period in the chosen order, then the ranking.
    void query();
    // A "图表选择" click: the order of the next "查找" and the ranking now.
    void chooseValue(RankValue value);
    // The chart of the ten largest groups of the last "查找", of all of them whatever the grid's
    // filter row shows.
    void refreshRanking();
    // "打印": the preview of the last "查找"'s grouping (sales only), the groups the grid shows.
    void print();
    void fillReport(reports::ReportEngine& engine) const;
    static QString templateFor(Grouping grouping);

    Grouping grouping() const;
    Grouping lastGrouping() const { return lastGrouping_; }
    RankValue rankValue() const { return value_; }
    const db::ResultSet& rows() const { return rows_; }
    // The chart's title for a grouping.
    QString rankTitle(Grouping grouping) const;
    QString exportChartTo(const QString& path);

private:
    void exportChart();
    QString keyTitle(Grouping grouping) const;

    const TradeSide& side_;
    db::ResultSet rows_;
    std::shared_ptr<NameBook> names_;
    Grouping lastGrouping_ = Grouping::Partner;
    RankValue value_ = RankValue::Amount;
    QDate lastFrom_, lastTo_;
};

class Ttj_fl_frm : public TradeSummaryForm {
    Q_OBJECT
public:
    explicit Ttj_fl_frm(QWidget* parent = nullptr) : TradeSummaryForm(Trade::Sales, parent) {}
};

class Ttj_jhfl_frm : public TradeSummaryForm {
    Q_OBJECT
public:
    explicit Ttj_jhfl_frm(QWidget* parent = nullptr) : TradeSummaryForm(Trade::Purchases, parent) {}
};

}  // namespace jxc::statistics
