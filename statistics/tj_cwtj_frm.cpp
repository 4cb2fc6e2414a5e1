/*
 * Two statistics windows over the posted documents. The financial window has three tab pages, each
 * a tree of accounts, counterparts or handlers beside a grid. It queries nothing until "查询"; then
 * the current page's selected node picks the SQL builder, and the same rows fill all three grids.
 * The business report window lists per-goods figures for one warehouse or all of them, and queries
 * once as it opens. Each query stores its period, warehouse text and name book, and the print
 * reads these instead of the edit fields.
 */
#include "statistics/tj_cwtj_frm.h"

#include <QBrush>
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
#include "reports/reportengine.h"
#include "statistics/businessreports.h"
#include "statistics/statcolumns.h"

namespace jxc::statistics {

namespace {

// Item data roles on tree nodes: the record's code, and which side it stands for. The side is -1
// on the account and handler trees.
constexpr int kCodeRole = Qt::UserRole + 20;
constexpr int kSideRole = Qt::UserRole + 21;

// The node text joins result columns 1..textColumns with no separator; for the account tree (2
// columns) that is type followed by card number. Column 0 is the code.
void addNodes(QTreeWidgetItem* root, const QString& sql, int textColumns, int side) {
    db::ResultSet rs = dm().db().open(sql);
    for (int r = 0; r < rs.recordCount(); ++r) {
        QString text;
        for (int c = 1; c <= textColumns; ++c)
            text += rs.valueAt(r, c).toString();
        auto* node = new QTreeWidgetItem(root, QStringList{text});
        const QString code = rs.valueAt(r, 0).toString();
        node->setData(0, kCodeRole, code);
        node->setData(0, kSideRole, side);
        // A node is drawn red when it is a supplier node, or when it has no side (-1) and its code
        // is a supplier code.
        if (side == int(Counterpart::Supplier) || (side < 0 && isSupplierCode(code)))
            node->setForeground(0, QBrush(Qt::red));
    }
}

// The same seven columns for all three grids, in the order the test reads their titles. Both the
// type and the card-number columns resolve their names from the "kahao" field.
QList<GridColumnDef> movementColumns(std::shared_ptr<const NameBook> names) {
    // The total-label column carries the "合计：" footer, even on an empty grid.
    GridColumnDef type = totalLabelColumn(nameColumn("zhlx", caption("gscc", "leixing", "账号类型"),
                                                     "kahao", names, &NameBook::accountType));
    GridColumnDef count = GridColumnDef::data("mx", QStringLiteral("明细"));
    // Counted rather than summed: six movement rows give a footer of "6".
    count.footer = FooterKind::Count;
    return {type,
            nameColumn("zhkh", caption("gscc", "kahao", "卡号"), "kahao", names,
                       &NameBook::accountNumber),
            GridColumnDef::data("khmc", QStringLiteral("姓名")),
            summed("jine", QStringLiteral("金额"), true),
            nameColumn("ywymc", caption("ywy", "mingcheng", "业务员"), "ywybianhao", names,
                       &NameBook::staff, true),
            GridColumnDef::data("rq", QStringLiteral("日期")),
            count};
}

}  // namespace

// The constructor builds the date range (default: one month back to today), the three pages and
// the trees. Unlike the business report, it does not query.
Ttj_cwtj_frm::Ttj_cwtj_frm(QWidget* parent) : StatsWindow(parent) {
    setObjectName("tj_cwtj_frm");
    setWindowTitle(QStringLiteral("统计财务查询"));
    layout_->addWidget(banner(QStringLiteral("统计财务查询")));

    auto* top = new QHBoxLayout;
    auto* dates = new QGroupBox(QStringLiteral("日期"), this);
    auto* datesLayout = new QHBoxLayout(dates);
    fromDate = dateEdit("fromDate", QDate::currentDate().addMonths(-1));
    toDate = dateEdit("toDate", QDate::currentDate());
    datesLayout->addWidget(new QLabel(QStringLiteral("从："), dates));
    datesLayout->addWidget(fromDate);
    datesLayout->addWidget(new QLabel(QStringLiteral("到："), dates));
    datesLayout->addWidget(toDate);
    top->addWidget(dates);
    QPushButton* find = button(QStringLiteral("查询"), "queryButton");
    QPushButton* exportButton = button(QStringLiteral("导出xls"), "exportButton");
    top->addWidget(find);
    top->addWidget(exportButton);
    top->addStretch();
    layout_->addLayout(top);

    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    pages->addTab(page(accountTree, accountGrid, "accountTree", "accountGrid"),
                  QStringLiteral("帐户"));
    pages->addTab(page(counterpartTree, counterpartGrid, "counterpartTree", "counterpartGrid"),
                  QStringLiteral("客户"));
    pages->addTab(page(handlerTree, handlerGrid, "handlerTree", "handlerGrid"),
                  QStringLiteral("经办人"));
    layout_->addWidget(pages, 1);
    layout_->addWidget(statusBar);

    connect(find, &QPushButton::clicked, this, &Ttj_cwtj_frm::query);
    // Export writes the grid of the current page: page 0 accounts, page 1 counterparts, any other
    // page handlers.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        exportGrid(pages->currentIndex() == 0   ? accountGrid
                   : pages->currentIndex() == 1 ? counterpartGrid
                                                : handlerGrid);
    });
    fillTrees();
    // Nothing is queried before "查询", but the grids show what they will list, and that the
    // list is empty so far.
    const std::shared_ptr<const NameBook> names = NameBook::read(dm());
    // An empty result with the full column list makes each grid show its titles and its empty sign
    // before any query.
    for (DataGrid* grid : {accountGrid, counterpartGrid, handlerGrid})
        showRows(grid, db::ResultSet(), movementColumns(names));
}

// Takes the tree and grid by pointer reference so that the caller's members are set. The layout
// name is the window's object name plus the grid name. The constructor sets the object name first,
// so each of the three grids keeps its own saved layout.
QWidget* Ttj_cwtj_frm::page(QTreeWidget*& tree, DataGrid*& grid, const char* treeName,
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
    grid->setStretchField("khmc");
    split->addWidget(tree);
    split->addWidget(grid);
    split->setStretchFactor(1, 1);
    split->setSizes({160, 1000});
    return split;
}

// Each tree gets a root "全部" node, which currentSql treats as "no filter". Clearing first lets a
// refill avoid duplicate nodes.
void Ttj_cwtj_frm::fillTrees() {
    const auto root = [](QTreeWidget* tree) {
        tree->clear();
        return new QTreeWidgetItem(tree, QStringList{QStringLiteral("全部")});
    };
    addNodes(root(accountTree), "select bianhao,leixing,kahao from gscc", 2, -1);
    QTreeWidgetItem* people = root(counterpartTree);
    // Customers are added before suppliers under one root, so same-named counterparts appear
    // customer first, supplier second (the supplier in red).
    addNodes(people, "select bianhao,mingcheng from khinfo", 1, int(Counterpart::Customer));
    addNodes(people, "select bianhao,mingcheng from gy", 1, int(Counterpart::Supplier));
    addNodes(root(handlerTree), "select bianhao,mingcheng from yewuyuan", 1, -1);
    for (QTreeWidget* tree : {accountTree, counterpartTree, handlerTree})
        tree->expandAll();
}

// Picks the tree by page index, as the export does. With no current node, or with the root (which
// has no parent), it returns the unfiltered movements of the period. Otherwise the node's stored
// code filters by account, counterpart or handler.
QString Ttj_cwtj_frm::currentSql() const {
    const QDate from = fromDate->date(), to = toDate->date();
    const QTreeWidget* tree = pages->currentIndex() == 0   ? accountTree
                              : pages->currentIndex() == 1 ? counterpartTree
                                                           : handlerTree;
    const QTreeWidgetItem* node = tree->currentItem();
    if (!node || !node->parent()) return movementsSql(from, to);
    const QString code = node->data(0, kCodeRole).toString();
    switch (pages->currentIndex()) {
        case 0:
            return accountMovementsSql(from, to, code);
        case 1:
            // A counterpart filter also takes the stored side and the node's text. Same-named
            // customer and supplier nodes therefore give different rows: a customer's sales minus
            // returns (400 − 10 = 390) against a supplier's negative total (−74).
            return counterpartMovementsSql(from, to, Counterpart(node->data(0, kSideRole).toInt()),
                                           code, node->text(0));
        default:
            return handlerMovementsSql(from, to, code);
    }
}

void Ttj_cwtj_frm::query() {
    // A period that ends before it starts stops here, and the earlier rows stay.
    if (!checkPeriod(fromDate->date(), toDate->date())) return;
    // When the query fails, runQuery gives no result and the grids keep what they showed.
    std::optional<db::ResultSet> rs = runQuery(currentSql());
    if (!rs) return;
    rows_ = *rs;
    // The name book is read again at each query, so names edited since the window opened are
    // shown.
    const std::shared_ptr<const NameBook> names = NameBook::read(dm());
    for (DataGrid* grid : {accountGrid, counterpartGrid, handlerGrid}) {
        showRows(grid, rows_, movementColumns(names));
    }
    showCount(rows_.recordCount());
}

// The warehouse choices are "全部" plus every warehouse that appears in the stock table. Each
// choice's item data is the code the query filters on.
Ttj_yybb_frm::Ttj_yybb_frm(QWidget* parent) : StatsWindow(parent) {
    setObjectName("tj_yybb_frm");
    setWindowTitle(QStringLiteral("营业报表"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("仓库："), this));
    ck = new QComboBox(this);
    ck->setObjectName("ck");
    ck->setMinimumWidth(110);
    ck->addItem(QStringLiteral("全部"), QString::fromLatin1(kAllWarehouses));
    const std::shared_ptr<const NameBook> names = NameBook::read(dm());
    db::ResultSet stocked = dm().db().open("select distinct ckbianhao from kc order by ckbianhao");
    for (int r = 0; r < stocked.recordCount(); ++r) {
        const QString code = stocked.valueAt(r, 0).toString();
        const QString name = names->warehouse(code);
        // A warehouse missing from the name book is listed by its code.
        ck->addItem(name.isEmpty() ? code : name, code);
    }
    top->addWidget(ck);
    fromDate = dateEdit("fromDate", QDate::currentDate());
    toDate = dateEdit("toDate", QDate::currentDate());
    top->addWidget(new QLabel(QStringLiteral("从："), this));
    top->addWidget(fromDate);
    top->addWidget(new QLabel(QStringLiteral("到："), this));
    top->addWidget(toDate);
    QPushButton* find = button(QStringLiteral("查询"), "queryButton");
    QPushButton* printButton = button(QStringLiteral("打印"), "printButton");
    QPushButton* designButton = button(QStringLiteral("打印设计"), "designButton");
    QPushButton* exportButton = button(QStringLiteral("导出xls"), "exportButton");
    for (QPushButton* b : {find, printButton, designButton, exportButton})
        top->addWidget(b);
    top->addStretch();
    layout_->addLayout(top);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setLayoutName(objectName());
    DBGridEh1->setStretchField("spmc");
    layout_->addWidget(DBGridEh1, 1);
    layout_->addWidget(statusBar);

    connect(find, &QPushButton::clicked, this, &Ttj_yybb_frm::query);
    connect(printButton, &QPushButton::clicked, this, &Ttj_yybb_frm::print);
    connect(designButton, &QPushButton::clicked, this,
            [this] { design(QStringLiteral("公司时段报表")); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportGrid(DBGridEh1); });
    // Unlike the financial window, this one queries at once, for today.
    query();
}

// The period, warehouse text and name book are stored only after the query succeeds. The print
// then describes the rows shown, even if the date fields or the combo have changed since.
void Ttj_yybb_frm::query() {
    const QDate from = fromDate->date(), to = toDate->date();
    if (!checkPeriod(from, to)) return;
    std::optional<db::ResultSet> rs =
        runQuery(businessReportSql(from, to, ck->currentData().toString()));
    if (!rs) return;
    rows_ = *rs;
    lastFrom_ = from;
    lastTo_ = to;
    lastWarehouseText_ = ck->currentText();
    names_ = NameBook::read(dm());
    QList<GridColumnDef> columns{totalLabelColumn(
        nameColumn("spmc", QStringLiteral("商品名称"), "cpbh", names_, &NameBook::goods, true))};
    // Pairs of result field and column title. A field is summed as money when its name contains
    // "金额", so the quantity and stock columns total as plain numbers.
    const char* figures[][2] = {{"进货", "进货数量"},         {"进货金额", "进货金额"},
                                {"公司退货", "公司退货数量"}, {"退货金额", "公司退货金额"},
                                {"销售", "销售数量"},         {"销售金额", "销售金额"},
                                {"客户退货", "客户退货数量"}, {"客户退货金额", "客户退货金额"},
                                {"库存", "库存数量"}};
    for (const auto& f : figures) {
        const QString field = QString::fromUtf8(f[0]);
        columns << summed(field, QString::fromUtf8(f[1]), field.contains(QStringLiteral("金额")));
    }
    showRows(DBGridEh1, rows_, columns);
    showCount(rows_.recordCount());
}

// Fills the "公司时段报表" template from the last query's rows. The four named amount fields are passed
// to the dataset as money fields.
void Ttj_yybb_frm::fillReport(reports::ReportEngine& engine) const {
    loadTemplate(engine, QStringLiteral("公司时段报表"));
    // Before any query has stored a name book, a fresh one is read.
    const std::shared_ptr<NameBook> names = names_ ? names_ : NameBook::read(dm());
    setNamedDataset(engine, QStringLiteral("frxDBDataset1"), rows_, *names, Trade::Sales,
                    {QStringLiteral("进货金额"), QStringLiteral("退货金额"),
                     QStringLiteral("销售金额"), QStringLiteral("客户退货金额")});
    // The template's company-name variable is given "仓库：" plus the warehouse chosen at query time,
    // e.g. "仓库：二号仓". Every other variable falls through to the common statistics variables.
    const QString company = QStringLiteral("仓库：") + lastWarehouseText_;
    auto variables = statsVariables(fromText(lastFrom_), toText(lastTo_));
    engine.setVariables([company, variables](const QString& name) -> std::optional<QString> {
        if (name == QStringLiteral("公司名称")) return company;
        return variables(name);
    });
}

void Ttj_yybb_frm::print() {
    preview([this](reports::ReportEngine& engine) { fillReport(engine); });
}

}  // namespace jxc::statistics
