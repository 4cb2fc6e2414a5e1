/*
 * Builds a window that totals the trade rows of a period by one of five groupings, shows them in a
 * read-only grid and charts the ten largest groups beside it. The constructor builds every widget
 * and then runs query, which runs summarySql with the chosen grouping, the returns option and the
 * current rank value. query keeps the rows together with the grouping and dates that produced
 * them, rebuilds the grid columns and redraws the chart through refreshRanking. chooseValue only
 * changes the ranked value and redraws. Print, design and export all work from that stored state,
 * not from the widgets' current values.
 */
#include "statistics/tj_fl_frm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "reports/reportengine.h"
#include "statistics/rankchart.h"
#include "statistics/statcolumns.h"

namespace jxc::statistics {

namespace {

// The order matches the items of the fangshi combo box and the digits of the design menu ids, and
// templateFor numbers templates by position in this array; for example Goods is index 2, which
// gives "销售统计qry2".
constexpr Grouping kGroupings[] = {Grouping::Partner, Grouping::Warehouse, Grouping::Goods,
                                   Grouping::Staff, Grouping::Date};

}  // namespace

TradeSummaryForm::TradeSummaryForm(Trade trade, QWidget* parent)
    : StatsWindow(parent), side_(tradeSide(trade)) {
    // Must be set before the grid is made, because the grid's layout name is taken from
    // objectName() further down.
    setObjectName(QString::fromLatin1(side_.summaryWindow));
    setWindowTitle(QString::fromUtf8(side_.summaryCaption));
    const bool sales = trade == Trade::Sales;

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("summaryTab");
    auto* body = new QWidget(tabs);
    auto* bodyLayout = new QVBoxLayout(body);
    // Only a non-sales trade gets the banner above the options.
    if (!sales) bodyLayout->addWidget(banner(QString::fromUtf8(side_.summaryBanner)));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("汇总方式："), body));
    fangshi = new QComboBox(body);
    fangshi->setObjectName("fangshi");
    fangshi->addItems({QString::fromUtf8(side_.partnerGrouping), QStringLiteral("按仓库"),
                       QStringLiteral("按商品"), QStringLiteral("按业务员"),
                       QStringLiteral("按日期")});
    top->addWidget(fangshi);

    auto* options = new QGroupBox(QStringLiteral("汇总选项"), body);
    auto* optionsLayout = new QHBoxLayout(options);
    jiatuihuo = new QCheckBox(QString::fromUtf8(side_.returnsOption), options);
    jiatuihuo->setObjectName("jiatuihuo");
    jiatuihuo->setChecked(true);
    optionsLayout->addWidget(jiatuihuo);
    top->addWidget(options);

    auto* period = new QGroupBox(QStringLiteral("汇总时间："), body);
    auto* periodLayout = new QHBoxLayout(period);
    // The default period runs from one month ago to today.
    fromDate = dateEdit("fromDate", QDate::currentDate().addMonths(-1));
    toDate = dateEdit("toDate", QDate::currentDate());
    periodLayout->addWidget(new QLabel(QStringLiteral("从："), period));
    periodLayout->addWidget(fromDate);
    periodLayout->addWidget(new QLabel(QStringLiteral("到："), period));
    periodLayout->addWidget(toDate);
    top->addWidget(period);

    top->addStretch();
    bodyLayout->addLayout(top);

    // The buttons share their row with the chart choice, so that the window fits a small
    // screen.
    auto* actions = new QHBoxLayout;
    QPushButton* find = button(QStringLiteral("查找"), "findButton");
    actions->addWidget(find);
    connect(find, &QPushButton::clicked, this, &TradeSummaryForm::query);
    // The side decides whether the print button and the design menu exist at all.
    if (side_.summaryPrints) {
        QPushButton* printButton = button(QStringLiteral("打印"), "printButton");
        actions->addWidget(printButton);
        connect(printButton, &QPushButton::clicked, this, &TradeSummaryForm::print);
        const QList<std::pair<QString, QString>> items{
            {QStringLiteral("按客户（设计）"), "design0"},
            {QStringLiteral("按仓库（设计）"), "design1"},
            {QStringLiteral("按商品（设计）"), "design2"},
            {QStringLiteral("按业务员（设计）"), "design3"},
            {QStringLiteral("按日期（设计）"), "design4"}};
        actions->addWidget(menuButton(QStringLiteral("打印设计"), "designButton", items,
                                      [this](const QString& item) {
                                          // Each item id ends in a single digit from 0 to 4, and
                                          // right(1).toInt() turns it into an index into
                                          // kGroupings; for example "design3" gives Staff and so
                                          // the template "销售统计qry3".
                                          design(templateFor(kGroupings[item.right(1).toInt()]));
                                      }));
    }
    QPushButton* exportButton = button(QStringLiteral("导出xls"), "exportButton");
    actions->addWidget(exportButton);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportGrid(DBGridEh1); });

    auto* choice = new QGroupBox(QStringLiteral("图表选择"), body);
    choice->setObjectName("chartChoice");
    auto* choiceLayout = new QHBoxLayout(choice);
    auto* group = new QButtonGroup(this);
    const auto radio = [&](const QString& text, const char* name, RankValue value) {
        auto* r = new QRadioButton(text, choice);
        r->setObjectName(name);
        group->addButton(r);
        choiceLayout->addWidget(r);
        // A click changes value_ and redraws the chart at once, and value_ is also passed to
        // summarySql on the next query.
        connect(r, &QRadioButton::clicked, this, [this, value] { chooseValue(value); });
        return r;
    };
    byAmount = radio(QStringLiteral("金额"), "byAmount", RankValue::Amount);
    byQuantity = radio(QStringLiteral("数量"), "byQuantity", RankValue::Quantity);
    // Only sales gets a profit choice; for purchases byProfit stays nullptr.
    if (sales) byProfit = radio(QStringLiteral("毛利"), "byProfit", RankValue::Profit);
    // Matches the default of value_, which is Amount.
    byAmount->setChecked(true);
    QPushButton* chartExport = button(QStringLiteral("导出图表"), "chartExportButton");
    choiceLayout->addSpacing(16);
    choiceLayout->addWidget(chartExport);
    choiceLayout->addStretch();
    connect(chartExport, &QPushButton::clicked, this, &TradeSummaryForm::exportChart);
    actions->addSpacing(12);
    actions->addWidget(choice);
    actions->addStretch();
    bodyLayout->addLayout(actions);

    auto* split = new QSplitter(Qt::Horizontal, body);
    auto* gridSide = new QWidget(split);
    auto* gridLayout = new QVBoxLayout(gridSide);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new DataGrid(gridSide);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setLayoutName(objectName());
    DBGridEh1->setStretchField("keyName");
    gridLayout->addWidget(DBGridEh1, 1);
    chart = new RankChart(split);
    chart->setObjectName("chart");
    split->addWidget(gridSide);
    split->addWidget(chart);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    bodyLayout->addWidget(split, 1);

    auto* showFilter = new QAction(QStringLiteral("显示过滤"), DBGridEh1->popupMenu());
    showFilter->setObjectName("showFilterAction");
    showFilter->setCheckable(true);
    DBGridEh1->popupMenu()->addAction(showFilter);
    // Toggling the popup menu action shows or hides the grid's filter row.
    connect(showFilter, &QAction::toggled, DBGridEh1, &DataGrid::setFilterRowVisible);
    // After filtering, the status count shows the rows the model still holds, not the total number
    // of query rows.
    connect(DBGridEh1, &DataGrid::filterChanged, this,
            [this] { showCount(DBGridEh1->model()->rowCount()); });

    tabs->addTab(body, QString::fromUtf8(sales ? "销售汇总" : side_.summaryBanner));
    layout_->addWidget(tabs, 1);
    layout_->addWidget(statusBar);
    // Runs last, once every widget exists, so the window opens with the default period already
    // loaded.
    query();
}

Grouping TradeSummaryForm::grouping() const {
    // Clamping keeps the index inside the array: -1 from an empty combo box maps to Partner, and
    // any index above 4 maps to Date.
    return kGroupings[std::clamp(fangshi->currentIndex(), 0, 4)];
}

QString TradeSummaryForm::keyTitle(Grouping grouping) const {
    switch (grouping) {
        case Grouping::Partner:
            return QString::fromUtf8(side_.partnerKeyTitle);
        case Grouping::Warehouse:
            return QStringLiteral("仓库");
        case Grouping::Goods:
            return QStringLiteral("商品名称");
        case Grouping::Staff:
            return QStringLiteral("业务员");
        case Grouping::Date:
            break;
    }
    // Date breaks out of the switch and ends here, which is also the result for any value outside
    // the listed cases.
    return QStringLiteral("日期");
}

QString TradeSummaryForm::rankTitle(Grouping grouping) const {
    switch (grouping) {
        case Grouping::Partner:
            return QString::fromUtf8(side_.partnerRankTitle);
        case Grouping::Warehouse:
            return QStringLiteral("仓库前10名排行");
        case Grouping::Goods:
            return QStringLiteral("商品名称前10名排行");
        case Grouping::Staff:
            return QStringLiteral("业务员前10名排行");
        case Grouping::Date:
            break;
    }
    return QStringLiteral("日期前10名排行");
}

void TradeSummaryForm::query() {
    const QDate from = fromDate->date(), to = toDate->date();
    // When the period is rejected, the previous rows, grouping and dates are all kept.
    if (!checkPeriod(from, to)) return;
    const Grouping g = grouping();
    std::optional<db::ResultSet> rs =
        runQuery(summarySql(side_, g, from, to, jiatuihuo->isChecked(), value_));
    // A failed query likewise leaves every stored value untouched.
    if (!rs) return;
    rows_ = *rs;
    // The grouping and dates of this query are kept, so the chart labels and the print match rows_
    // even after the combo box or the dates change.
    lastGrouping_ = g;
    lastFrom_ = from;
    lastTo_ = to;
    // The name book is read again on every query, so newly added names show up.
    names_ = NameBook::read(dm());
    const Trade trade = side_.trade;
    // The lambda holds its own shared_ptr, so the computed column keeps the book alive even after
    // names_ is replaced.
    const std::shared_ptr<const NameBook> names = names_;
    GridColumnDef key = GridColumnDef::computed(
        "keyName", keyTitle(g), [names, trade, g](const GridSource& source, int row) {
            // Column 0 of each result row is the group key, and it is turned into a display name
            // for this trade and grouping.
            return QVariant(names->groupName(trade, g, source.value(row, 0)));
        });
    QList<GridColumnDef> columns{totalLabelColumn(key),
                                 summed(QStringLiteral("数量"), QStringLiteral("数量"), false),
                                 summed(QStringLiteral("金额"), QStringLiteral("金额"), true)};
    // The profit column is added only when the side has profit.
    if (side_.hasProfit) columns << summed(QStringLiteral("毛利"), QStringLiteral("毛利"), true);
    showRows(DBGridEh1, rows_, columns);
    showCount(DBGridEh1->model()->rowCount());
    // Called last, so the chart uses the rows, grouping and names that were just stored.
    refreshRanking();
}

void TradeSummaryForm::chooseValue(RankValue value) {
    value_ = value;
    refreshRanking();
}

void TradeSummaryForm::refreshRanking() {
    // The grid's filter row narrows the groups the grid shows; the ranking is of the query's.
    QList<std::pair<QString, double>> bars;
    // Before the first successful query names_ is null, so the chart receives no bars.
    if (names_) {
        for (const RankedGroup& g : topTen(rows_, value_))
            bars.append({names_->groupName(side_.trade, lastGrouping_, g.key), g.value});
    }
    // Quantity bars are formatted with quantityText; amount and profit bars with moneyText.
    const RankChart::ValueText text = value_ == RankValue::Quantity
                                          ? RankChart::ValueText(&quantityText)
                                          : RankChart::ValueText(&moneyText);
    chart->setBars(rankTitle(lastGrouping_), rankColumn(value_), bars, text);
}

QString TradeSummaryForm::templateFor(Grouping grouping) {
    // The grouping's position in kGroupings becomes the template number.
    const int index = int(std::find(std::begin(kGroupings), std::end(kGroupings), grouping) -
                          std::begin(kGroupings));
    return QStringLiteral("销售统计qry%1").arg(index);
}

void TradeSummaryForm::fillReport(reports::ReportEngine& engine) const {
    loadTemplate(engine, templateFor(lastGrouping_));
    const int index = int(std::find(std::begin(kGroupings), std::end(kGroupings), lastGrouping_) -
                          std::begin(kGroupings));
    // If no query has run yet, a fresh name book is read so there is always one to dereference.
    const std::shared_ptr<NameBook> names = names_ ? names_ : NameBook::read(dm());
    // The report is of every group, as the chart is: the filter row narrows what is looked at.
    setNamedDataset(engine, QStringLiteral("frxDBDataset%1").arg(index), rows_, *names, side_.trade,
                    {QStringLiteral("金额"), QStringLiteral("毛利")});
    // The report variables come from the dates of the last query.
    engine.setVariables(statsVariables(fromText(lastFrom_), toText(lastTo_)));
}

void TradeSummaryForm::print() {
    // The preview calls fillReport to fill the engine.
    preview([this](reports::ReportEngine& engine) { fillReport(engine); });
}

QString TradeSummaryForm::exportChartTo(const QString& path) {
    const QString error = chart->exportPng(path);
    // An empty string means success; otherwise the user is warned and the error is returned so the
    // caller can tell it failed.
    if (!error.isEmpty()) showWarning(QStringLiteral("导出失败：") + error);
    return error;
}

void TradeSummaryForm::exportChart() {
    const QString filter = filefilters::png();
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出图表"), chart->title(), filter);
    // The current directory is reset to the program folder before the cancel check, so this also
    // happens when the dialog is cancelled.
    QDir::setCurrent(dm().programFolder());
    if (path.isEmpty()) return;
    path = filefilters::withFilterSuffix(path, filter);
    // The status message appears only when the export succeeded.
    if (exportChartTo(path).isEmpty()) statusBar->showMessage(QStringLiteral("已导出：") + path);
}

}  // namespace jxc::statistics
