/*
 * Builds the daily and monthly report window for one trade side. Both pages share one grid. The
 * daily page holds a single date and the other page a from and to date, and each page has its own
 * find, print, grouped print, export and set-default controls. query reads the dates of the
 * current page, runs reportSql and keeps the rows, the names and the period text used by printing.
 * The starting page is read from and written to the settings under "tj_frm" with the side's key.
 * Prints load the side's template, optionally with a grouping suffix.
 */
#include "statistics/tj_frm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "reports/reportengine.h"
#include "statistics/statcolumns.h"

namespace jxc::statistics {

namespace {

// The variants of the grouped prints: the part of the template's name and of the item names.
struct Variant {
    const char* name;      // 仓库, 客户, 日期, 业务员
    const char* itemName;  // Warehouse, Partner, Date, Staff
};
// The name becomes the grouping suffix of the template and part of the menu label. The item name
// becomes part of the menu ids, such as "printWarehouse" or "designPartner".
constexpr Variant kVariants[] = {
    {"仓库", "Warehouse"}, {"客户", "Partner"}, {"日期", "Date"}, {"业务员", "Staff"}};

}  // namespace

TradeReportForm::TradeReportForm(Trade trade, QWidget* parent)
    : StatsWindow(parent), side_(tradeSide(trade)) {
    // Set before the grid is made, because the grid's layout name copies it.
    setObjectName(QString::fromLatin1(side_.reportWindow));
    setWindowTitle(QString::fromUtf8(side_.reportCaption));

    auto* outer = new QTabWidget(this);
    outer->setObjectName("outerTabs");
    auto* body = new QWidget(outer);
    auto* bodyLayout = new QVBoxLayout(body);
    pages = new QTabWidget(body);
    pages->setObjectName("pages");
    // page() is called twice: the daily page creates riqi, the monthly page creates fromDate and
    // toDate.
    pages->addTab(page(true), QStringLiteral("日报表"));
    pages->addTab(page(false), QStringLiteral("月报表"));
    // A Maximum vertical policy keeps the pages only as tall as their row, so the grid below gets
    // the rest of the space.
    pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    bodyLayout->addWidget(pages);

    DBGridEh1 = new DataGrid(body);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setLayoutName(objectName());
    DBGridEh1->setStretchField("spmc");
    bodyLayout->addWidget(DBGridEh1, 1);
    outer->addTab(body, QString::fromUtf8(side_.reportTab));
    layout_->addWidget(outer, 1);
    layout_->addWidget(statusBar);

    const int first =
        dm().settings().readInteger("tj_frm", QString::fromLatin1(side_.pageIndexKey), 0);
    // Any stored value other than 1, such as 0, a negative number or 2, opens the daily page.
    pages->setCurrentIndex(first == 1 ? 1 : 0);
    // Connected only after the index is set, so opening the window runs query once, on the next
    // line, rather than twice.
    connect(pages, &QTabWidget::currentChanged, this, [this] { query(); });
    query();
}

QWidget* TradeReportForm::page(bool daily) {
    auto* w = new QWidget(this);
    auto* row = new QHBoxLayout(w);
    const QString prefix = daily ? QStringLiteral("day") : QStringLiteral("period");
    // Both pages build the same buttons, so the prefix keeps their object names apart, for example
    // "dayFind" and "periodFind".
    const auto name = [&prefix](const char* what) { return (prefix + what).toLatin1(); };
    if (daily) {
        riqi = dateEdit("riqi", QDate::currentDate());
        row->addWidget(riqi);
    } else {
        fromDate = dateEdit("fromDate", QDate::currentDate().addMonths(-1));
        toDate = dateEdit("toDate", QDate::currentDate());
        row->addWidget(new QLabel(QStringLiteral("从："), w));
        row->addWidget(fromDate);
        row->addWidget(new QLabel(QStringLiteral("到："), w));
        row->addWidget(toDate);
    }
    QPushButton* find = button(QStringLiteral("查找"), name("Find").constData());
    QPushButton* printButton = button(QStringLiteral("打印"), name("Print").constData());
    QList<std::pair<QString, QString>> items;
    const bool sales = side_.trade == Trade::Sales;
    for (const Variant& v : kVariants) {
        // The customer variant takes its label from the side; every other variant is "按" plus its
        // name, for example "按日期".
        const QString label = QString::fromUtf8(v.name) == QStringLiteral("客户")
                                  ? QString::fromUtf8(side_.partnerPrint)
                                  : QStringLiteral("按") + QString::fromUtf8(v.name);
        // The purchase report's warehouse print is the one item without the suffix.
        const bool bare = !sales && QString::fromUtf8(v.name) == QStringLiteral("仓库");
        // For example, the date variant gives the label "按日期（打印）" with the id "printDate".
        items.append({label + (bare ? QString() : QStringLiteral("（打印）")),
                      QStringLiteral("print") + v.itemName});
    }
    // A second loop, so the menu lists all four print items before the four design items.
    for (const Variant& v : kVariants) {
        const QString label = QString::fromUtf8(v.name) == QStringLiteral("客户")
                                  ? QString::fromUtf8(side_.partnerPrint)
                                  : QStringLiteral("按") + QString::fromUtf8(v.name);
        items.append({label + QStringLiteral("（设计）"), QStringLiteral("design") + v.itemName});
    }
    QToolButton* grouped = menuButton(QStringLiteral("统计打印"), name("GroupedPrint").constData(),
                                      items, [this](const QString& item) {
                                          // The chosen id is compared with both forms for each
                                          // variant; for example "printStaff" prints with the
                                          // grouping "业务员".
                                          for (const Variant& v : kVariants) {
                                              const QString grouping = QString::fromUtf8(v.name);
                                              if (item == QStringLiteral("print") + v.itemName)
                                                  this->print(grouping);
                                              if (item == QStringLiteral("design") + v.itemName)
                                                  design(templateFor(side_, grouping));
                                          }
                                      });
    QPushButton* exportButton = button(QStringLiteral("导出xls"), name("Export").constData());
    QPushButton* setDefault = button(QStringLiteral("设置成默认"), name("SetDefault").constData());
    // Flat with a pointing cursor, so it looks like a link.
    setDefault->setFlat(true);
    setDefault->setCursor(Qt::PointingHandCursor);
    for (QWidget* b : std::initializer_list<QWidget*>{find, printButton, grouped, exportButton})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(setDefault);
    connect(find, &QPushButton::clicked, this, &TradeReportForm::query);
    // Calling print() with no grouping uses the base template, which is templateFor's empty case.
    connect(printButton, &QPushButton::clicked, this, [this] { this->print(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportGrid(DBGridEh1); });
    connect(setDefault, &QPushButton::clicked, this, &TradeReportForm::setDefaultPage);
    return w;
}

void TradeReportForm::query() {
    // Page 0 is the daily page, because it was added first.
    const bool daily = pages->currentIndex() == 0;
    // On the daily page both ends of the period are the single date in riqi.
    const QDate from = daily ? riqi->date() : fromDate->date();
    const QDate to = daily ? riqi->date() : toDate->date();
    // When the period is rejected, the previous rows and period text are kept.
    if (!checkPeriod(from, to)) return;
    std::optional<db::ResultSet> rs = runQuery(reportSql(side_, from, to));
    if (!rs) return;
    rows_ = *rs;
    names_ = NameBook::read(dm());
    // On the daily page start_ is the plain date and end_ is empty; on the monthly page both come
    // from fromText and toText. Printing uses these values.
    start_ = daily ? from.toString(QStringLiteral("yyyy-MM-dd")) : fromText(from);
    end_ = daily ? QString() : toText(to);
    showRows(DBGridEh1, rows_, reportColumns(side_, names_));
    showCount(rows_.recordCount());
}

void TradeReportForm::setDefaultPage() {
    // Stores the current page index, which the constructor reads the next time the window opens.
    dm().settings().writeInteger("tj_frm", QString::fromLatin1(side_.pageIndexKey),
                                 pages->currentIndex());
    showInfo(QStringLiteral("修改成功"));
}

QString TradeReportForm::templateFor(const TradeSide& side, const QString& grouping) {
    const QString base = QString::fromUtf8(side.reportTemplate);
    // An empty grouping gives the base template name; otherwise the grouping is appended in
    // parentheses, so "日期" gives base + "(日期)".
    return grouping.isEmpty() ? base : base + "(" + grouping + ")";
}

void TradeReportForm::fillReport(reports::ReportEngine& engine, const QString& grouping) const {
    loadTemplate(engine, templateFor(side_, grouping));
    // If no query has run yet, a fresh name book is read instead.
    const std::shared_ptr<NameBook> names = names_ ? names_ : NameBook::read(dm());
    // Every grouping uses the same dataset name; the column list starts with the side's price
    // column.
    setNamedDataset(engine, QStringLiteral("frxDBDataset1"), rows_, *names, side_.trade,
                    {QString::fromLatin1(side_.priceColumn), "xjjine", "mltj", "avgprice"});
    // The variables come from the last query, not from the date fields as they are now.
    engine.setVariables(statsVariables(start_, end_));
}

void TradeReportForm::print(const QString& grouping) {
    preview([this, grouping](reports::ReportEngine& engine) { fillReport(engine, grouping); });
}

}  // namespace jxc::statistics
