/*
 * Builds the trade detail window: a type combo, a date range, print and export buttons, and three
 * tab pages that each pair a tree with a read-only grid. The constructor fills the trees and runs
 * a first query. query() passes the chosen type, the period and the condition of the current
 * page's tree node to detailSql, keeps the rows and the period, and shows the same rows in all
 * three grids. Plain and grouped printing load a template named after the side and the grouping,
 * then feed it the kept rows, names and period. Printing therefore reflects the last successful
 * query, not the widgets as they stand.
 */
#include "statistics/tj_mx_frm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "masterdata/attributetree.h"
#include "masterdata/category.h"
#include "reports/reportengine.h"
#include "statistics/statcolumns.h"

namespace jxc::statistics {

namespace {

// Item data role that holds a partner's or handler's code; currentFilter reads it back to build
// the narrowing condition.
constexpr int kCodeRole = Qt::UserRole + 20;

QTreeWidgetItem* rootNode(QTreeWidget* tree, const QString& text) {
    auto* root = new QTreeWidgetItem(tree, QStringList{text});
    return root;
}

// One node per row of the table under a root "全部".
void fillPeople(QTreeWidget* tree, const QString& table) {
    // Clearing first lets the tree be refilled without duplicating nodes.
    tree->clear();
    QTreeWidgetItem* root = rootNode(tree, QStringLiteral("全部"));
    // Column 0 is the code, kept in kCodeRole, and column 1 is the shown name; the root carries no
    // code, and currentFilter treats a parentless node as no filter.
    db::ResultSet rs = dm().db().open("select bianhao,mingcheng from " + table);
    for (int r = 0; r < rs.recordCount(); ++r) {
        auto* node = new QTreeWidgetItem(root, QStringList{rs.valueAt(r, 1).toString()});
        node->setData(0, kCodeRole, rs.valueAt(r, 0).toString());
    }
    tree->expandAll();
}

}  // namespace

TradeDetailForm::TradeDetailForm(Trade trade, QWidget* parent)
    : StatsWindow(parent), side_(tradeSide(trade)) {
    setObjectName(QString::fromLatin1(side_.detailWindow));
    setWindowTitle(QString::fromUtf8(side_.detailCaption));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择类型："), this));
    xzlx = new QComboBox(this);
    xzlx->setObjectName("xzlx");
    xzlx->addItems({QString::fromUtf8(side_.linesType), QStringLiteral("退货"),
                    QString::fromUtf8(side_.bothType)});
    top->addWidget(xzlx);
    auto* dates = new QGroupBox(QStringLiteral("日期"), this);
    auto* datesLayout = new QHBoxLayout(dates);
    fromDate = dateEdit("fromDate", QDate::currentDate());
    toDate = dateEdit("toDate", QDate::currentDate());
    datesLayout->addWidget(new QLabel(QStringLiteral("从："), dates));
    datesLayout->addWidget(fromDate);
    datesLayout->addWidget(new QLabel(QStringLiteral("到："), dates));
    datesLayout->addWidget(toDate);
    top->addWidget(dates);
    QPushButton* find = button(QStringLiteral("查询"), "queryButton");
    QPushButton* printButton = button(QStringLiteral("打印"), "printButton");
    QList<std::pair<QString, QString>> items;
    const QList<std::pair<QString, QString>> variants{
        {QStringLiteral("按仓库"), QStringLiteral("仓库")},
        {QString::fromUtf8(side_.partnerPrint), QStringLiteral("客户")},
        {QStringLiteral("按日期"), QStringLiteral("日期")},
        {QStringLiteral("按业务员"), QStringLiteral("业务员")}};
    // Item ids end in the variant's index ("print0".."print3", then "design0".."design3"). The
    // handler reads the last character back as that index, which holds only while there are fewer
    // than ten variants.
    for (int i = 0; i < variants.size(); ++i)
        items.append(
            {variants[i].first + QStringLiteral("（打印）"), QStringLiteral("print%1").arg(i)});
    for (int i = 0; i < variants.size(); ++i)
        items.append(
            {variants[i].first + QStringLiteral("（设计）"), QStringLiteral("design%1").arg(i)});
    // Example: picking "design2" gives index 2, so grouping "日期", and opens the designer on the
    // detail template with "(日期)" appended.
    QToolButton* grouped = menuButton(QStringLiteral("统计打印"), "groupedPrintButton", items,
                                      [this, variants](const QString& item) {
                                          const QString grouping =
                                              variants[item.right(1).toInt()].second;
                                          if (item.startsWith(QLatin1String("print")))
                                              print(grouping);
                                          else
                                              design(templateFor(side_, grouping));
                                      });
    QPushButton* exportButton = button(QStringLiteral("导出xls"), "exportButton");
    for (QWidget* w : std::initializer_list<QWidget*>{find, printButton, grouped, exportButton})
        top->addWidget(w);
    top->addStretch();
    layout_->addLayout(top);

    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    pages->addTab(page(goodsTree, goodsGrid, "goodsTree", "goodsGrid"), QStringLiteral("按商品"));
    pages->addTab(page(partnerTree, partnerGrid, "partnerTree", "partnerGrid"),
                  QString::fromUtf8(side_.partnerTab));
    pages->addTab(page(handlerTree, handlerGrid, "handlerTree", "handlerGrid"),
                  QStringLiteral("按经办人"));
    // The handler page is shown first, so the first query is narrowed by the handler tree.
    pages->setCurrentIndex(2);
    layout_->addWidget(pages, 1);
    layout_->addWidget(statusBar);

    connect(find, &QPushButton::clicked, this, &TradeDetailForm::query);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    // Export takes the goods page's grid whatever page is shown; its rows are the same as the
    // other grids'.
    connect(exportButton, &QPushButton::clicked, this, [this] { exportGrid(goodsGrid); });
    // fillTrees must run before query, since currentFilter reads the trees and byCategory_.
    fillTrees();
    query();
}

// The tree and grid are passed as references to pointers so the caller's members get assigned. The
// layout name is prefixed by objectName, set at the top of the constructor before any page is
// built, so sales and purchase grids keep separate layouts.
QWidget* TradeDetailForm::page(QTreeWidget*& tree, DataGrid*& grid, const char* treeName,
                               const char* gridName) {
    auto* split = new QSplitter(Qt::Horizontal, this);
    tree = new QTreeWidget(split);
    tree->setObjectName(treeName);
    tree->setHeaderHidden(true);
    tree->setMinimumWidth(150);
    grid = new DataGrid(split);
    grid->setObjectName(gridName);
    grid->setReadOnly(true);
    grid->setLayoutName(objectName() + QString::fromLatin1(gridName));
    grid->setStretchField("spmc");
    split->addWidget(tree);
    split->addWidget(grid);
    split->setStretchFactor(1, 1);
    split->setSizes({160, 1000});
    // A copy of the pointer is captured, because the reference parameter does not outlive this
    // call.
    QTreeWidget* t = tree;
    connect(t, &QTreeWidget::itemDoubleClicked, this, [this, t](QTreeWidgetItem* item) {
        // A double click on the attribute tree's group node has nothing to narrow by.
        if (t == goodsTree && !byCategory_ && !isAttributeValueNode(item) && item->parent()) return;
        // The root and the other trees always re-query; the condition comes from whichever node is
        // now current.
        query();
    });
    return split;
}

void TradeDetailForm::fillTrees() {
    // The goods mode is fixed here and is read afterwards by currentFilter and by the double-click
    // handler.
    byCategory_ = useCategoryTree();
    if (byCategory_) {
        loadCategoryTree(goodsTree, categories_);
    } else {
        loadAttributeTree(goodsTree, true);
    }
    fillPeople(partnerTree, QString::fromLatin1(side_.partnerTable));
    fillPeople(handlerTree, QStringLiteral("yewuyuan"));
}

DetailType TradeDetailForm::type() const {
    // Indexes follow the order of the combo items added in the constructor; any other index reads
    // as plain lines.
    switch (xzlx->currentIndex()) {
        case 1:
            return DetailType::Returns;
        case 2:
            return DetailType::Both;
        default:
            return DetailType::Lines;
    }
}

DataGrid* TradeDetailForm::currentGrid() const {
    // Indexes follow the addTab order; any other index, including -1, gives the handler grid.
    switch (pages->currentIndex()) {
        case 0:
            return goodsGrid;
        case 1:
            return partnerGrid;
        default:
            return handlerGrid;
    }
}

// Every condition begins with a space because detailSql's where() appends it directly after "and".
// Example: partner node with code K01 gives " khbianhao=" followed by the quoted K01. A goods node
// whose key list or attribute condition comes back empty gives no filter, so the whole period is
// shown.
QString TradeDetailForm::currentFilter() const {
    switch (pages->currentIndex()) {
        case 0: {
            const QTreeWidgetItem* node = goodsTree->currentItem();
            if (!node) return {};
            if (byCategory_) {
                const QString keys = categoryKeysBelow(node);
                return keys.isEmpty() ? QString() : categoryFilter(keys);
            }
            const QString condition = attributeGoodsCondition(node, QStringLiteral("spbianhao"));
            return condition.isEmpty() ? QString() : " " + condition;
        }
        case 1: {
            const QTreeWidgetItem* node = partnerTree->currentItem();
            if (!node || !node->parent()) return {};
            return partnerFilter(node->data(0, kCodeRole).toString());
        }
        default: {
            const QTreeWidgetItem* node = handlerTree->currentItem();
            if (!node || !node->parent()) return {};
            return handlerFilter(node->data(0, kCodeRole).toString());
        }
    }
}

void TradeDetailForm::query() {
    const QDate from = fromDate->date(), to = toDate->date();
    // A rejected period or a failed statement returns early and leaves the previous rows, names
    // and period untouched.
    if (!checkPeriod(from, to)) return;
    std::optional<db::ResultSet> rs = runQuery(detailSql(side_, type(), from, to, currentFilter()));
    if (!rs) return;
    rows_ = *rs;
    // The period is kept only on success, so a later print labels the rows with the dates they
    // were read for.
    lastFrom_ = from;
    lastTo_ = to;
    // Names are reread on each query so the grids and prints show the current names.
    names_ = NameBook::read(dm());
    for (DataGrid* grid : {goodsGrid, partnerGrid, handlerGrid}) {
        // The same rows go to every grid; only the handler grid gets the column set chosen by the
        // last argument.
        showRows(grid, rows_, detailColumns(side_, names_, grid == handlerGrid));
    }
    showCount(rows_.recordCount());
}

// Example: base "复件统计天月销售" with grouping "客户" gives "复件统计天月销售(客户)"; an empty grouping gives the
// base alone.
QString TradeDetailForm::templateFor(const TradeSide& side, const QString& grouping) {
    const QString base = QString::fromUtf8(side.detailTemplate);
    return grouping.isEmpty() ? base : base + "(" + grouping + ")";
}

void TradeDetailForm::fillReport(reports::ReportEngine& engine, const QString& grouping) const {
    loadTemplate(engine, templateFor(side_, grouping));
    // Before any successful query names_ is empty, so names are read here; rows_ is then empty
    // too.
    const std::shared_ptr<NameBook> names = names_ ? names_ : NameBook::read(dm());
    setNamedDataset(engine, QStringLiteral("frxDBDataset1"), rows_, *names, side_.trade,
                    {QString::fromLatin1(side_.priceColumn), "xjjine", "mltj", "avgprice", "tcje"});
    engine.setVariables(statsVariables(fromText(lastFrom_), toText(lastTo_)));
}

void TradeDetailForm::print(const QString& grouping) {
    // The grouping is captured by value, because the preview calls back after print has returned.
    preview([this, grouping](reports::ReportEngine& engine) { fillReport(engine, grouping); });
}

}  // namespace jxc::statistics
