/*
 * Lists stock as one row per goods item and warehouse, filtered by warehouse, by the category or
 * attribute tree and by a search over goods fields. Every change to filter_ ends in reload, which
 * re-reads the rows, refreshes the column indexes the computed columns read through member
 * pointers, puts the cursor back on the same goods and warehouse and keeps the user's column
 * layout. columns builds the grid from captions kept in the settings and leaves the stock value
 * out when the permission read at construction denies it. From the list the user prints, designs
 * or exports, opens special-model details, or counts the current row's stock; an accepted count
 * reloads the list.
 */
#include "inventory/kc_frm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/services/units.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "inventory/kcpandian_frm.h"
#include "masterdata/attributetree.h"
#include "masterdata/category.h"
#include "masterdata/goodsunits.h"
#include "masterdata/gridsave.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::inventory {

namespace {

// Serves as object name, grid layout name and the key under which the layout is restored.
constexpr char kWindowName[] = "kc_frm";
// The goods columns the list shows: the sp column, the list's field and its caption default.
struct GoodsColumn {
    const char* column;
    const char* field;
    const char* fallback;
};
constexpr GoodsColumn kGoodsColumns[] = {{"tiaoxingma", "sptiaoxingma", "条形码"},
                                         {"mingcheng", "spmingcheng", "商品名称"},
                                         {"guige", "spguige", "规格"},
                                         {"xinghao", "spxinghao", "型号"},
                                         {"avgPrice", "spavgprice", "移动平均价"},
                                         {"yanse", "spyanse", "颜色"},
                                         {"danwei", "spdanwei", "单位"}};

// Every button in the window is made here, so none of them is an auto-default button.
QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the search text.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

Tkc_frm::Tkc_frm(QWidget* parent) : QDialog(parent) {
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("库存查看"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    banner = new QLabel(QStringLiteral("查看库存"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + QStringLiteral("/data/image/top.jpg"));
    layout->addWidget(banner);

    auto* bar1 = new QHBoxLayout;
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName("RzComboBox1");
    RzComboBox1->setMinimumWidth(140);
    // Index 0 stands for every warehouse: query sets no warehouse filter while it is selected, and
    // showAll selects it.
    RzComboBox1->addItem(QStringLiteral("全部"), QStringLiteral("quanbu"));
    ck = button(this, "ck", "查看");
    qb = button(this, "qb", "全部");
    RzBitBtn3 = button(this, "RzBitBtn3", "盘点明细");
    RzBitBtn4 = button(this, "RzBitBtn4", "打印");
    RzBitBtn7 = button(this, "RzBitBtn7", "打印设计");
    RzBitBtn8 = button(this, "RzBitBtn8", "导出xls");
    auto* warehouseLabel = new QLabel(QStringLiteral("仓库："), this);
    warehouseLabel->setBuddy(RzComboBox1);
    bar1->addWidget(warehouseLabel);
    bar1->addWidget(RzComboBox1);
    for (QPushButton* b : {ck, qb})
        bar1->addWidget(b);
    bar1->addSpacing(16);
    for (QPushButton* b : {RzBitBtn3, RzBitBtn4, RzBitBtn7, RzBitBtn8})
        bar1->addWidget(b);
    bar1->addStretch();
    layout->addLayout(bar1);

    auto* bar2 = new QHBoxLayout;
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName("RzComboBox2");
    for (const SearchField& f : searchFields())
        RzComboBox2->addItem(f.caption, f.column);
    // The index saved by makeSearchFieldDefault; a saved index outside the present list of search
    // fields falls back to the first one.
    const int defaultField = dm().settings().readInteger("kcczxz", "xz", 0);
    RzComboBox2->setCurrentIndex(
        defaultField >= 0 && defaultField < RzComboBox2->count() ? defaultField : 0);
    // A flat red button that looks like a label; its click stores the chosen search field as the
    // default.
    RzLabel4 = button(this, "RzLabel4", "显示为默认：");
    RzLabel4->setFlat(true);
    RzLabel4->setStyleSheet(QStringLiteral("color: red;"));
    RzLabel4->setCursor(Qt::PointingHandCursor);
    RzLabel4->setToolTip(QStringLiteral("下次打开此界面时默认按所选字段查找"));
    RzEdit3 = new QLineEdit(this);
    RzEdit3->setObjectName("RzEdit3");
    RzEdit3->setMinimumWidth(180);
    RzBitBtn6 = button(this, "RzBitBtn6", "检索");
    RzBitBtn5 = button(this, "RzBitBtn5", "取消");
    RzButton1 = button(this, "RzButton1", "去除零库存商品");
    bar2->addWidget(new QLabel(QStringLiteral("查找："), this));
    bar2->addWidget(RzComboBox2);
    bar2->addWidget(RzLabel4);
    bar2->addWidget(RzEdit3, 1);
    bar2->addWidget(RzBitBtn6);
    bar2->addWidget(RzBitBtn5);
    bar2->addSpacing(16);
    bar2->addWidget(RzButton1);
    bar2->addStretch();
    layout->addLayout(bar2);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* treePane = new QWidget(splitter);
    auto* treeLayout = new QVBoxLayout(treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeHint = new QLabel(QStringLiteral("这只是显示过滤功能"), treePane);
    treeHint->setObjectName("treeHint");
    treeHint->setStyleSheet(QStringLiteral("color: gray;"));
    tree = new QTreeWidget(treePane);
    tree->setObjectName("tree");
    tree->setHeaderHidden(true);
    treeLayout->addWidget(treeHint);
    treeLayout->addWidget(tree, 1);
    auto* gridPane = new QWidget(splitter);
    auto* gridLayout = new QVBoxLayout(gridPane);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new DataGrid(gridPane);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    // A scan finds the goods' rows, to count or to look at.
    DBGridEh1->takeScansIn(QStringLiteral("sptiaoxingma"),
                           unitBarcodeRedirect(QStringLiteral("spbianhao")));
    gridLayout->addWidget(DBGridEh1, 1);
    splitter->addWidget(treePane);
    splitter->addWidget(gridPane);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 1000});
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    detailButton = button(this, "detailButton", "详细");
    exitButton = button(this, "exitButton", "退出");
    bottom->addStretch();
    bottom->addWidget(detailButton);
    bottom->addWidget(exitButton);
    layout->addLayout(bottom);

    QMenu* menu = DBGridEh1->popupMenu();
    countAction = new QAction(QStringLiteral("库存盘点"), menu);
    countAction->setObjectName("countAction");
    // countAction goes before the first existing action; on an empty menu value(0) is null and it
    // is simply appended.
    menu->insertAction(menu->actions().value(0), countAction);
    // After the insertion the old first action is at index 1, so the separator lands between
    // countAction and the grid's own entries.
    menu->insertSeparator(menu->actions().value(1));
    showFilterAction = menu->addAction(QStringLiteral("显示过滤"));
    showFilterAction->setObjectName("showFilterAction");
    cancelFilterAction = menu->addAction(QStringLiteral("取消过滤"));
    cancelFilterAction->setObjectName("cancelFilterAction");

    connect(ck, &QPushButton::clicked, this, &Tkc_frm::query);
    connect(qb, &QPushButton::clicked, this, &Tkc_frm::showAll);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tkc_frm::showCountRecords);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tkc_frm::print);
    connect(RzBitBtn7, &QPushButton::clicked, this, &Tkc_frm::design);
    connect(RzBitBtn8, &QPushButton::clicked, this, &Tkc_frm::exportList);
    connect(RzLabel4, &QPushButton::clicked, this, &Tkc_frm::makeSearchFieldDefault);
    connect(RzEdit3, &QLineEdit::returnPressed, this, &Tkc_frm::search);
    connect(RzBitBtn6, &QPushButton::clicked, this, &Tkc_frm::search);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tkc_frm::cancelSearch);
    connect(RzButton1, &QPushButton::clicked, this, &Tkc_frm::purgeZero);
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeClicked(n); });
    connect(detailButton, &QPushButton::clicked, this, &Tkc_frm::showDetail);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(countAction, &QAction::triggered, this, &Tkc_frm::countCurrent);
    connect(showFilterAction, &QAction::triggered, this, &Tkc_frm::showFilterRow);
    connect(cancelFilterAction, &QAction::triggered, this, &Tkc_frm::cancelFilterRow);

    // A database failure here only warns: the window still opens with whatever warehouses and tree
    // nodes were read before the error.
    try {
        // Names and average costs as they are now; the permission is read once, as the window
        // opens.
        showValues_ = stockValueVisible();
        db::ResultSet ckRows = dm().db().open(QStringLiteral("select bianhao,mingcheng from ck"));
        for (ckRows.first(); !ckRows.eof(); ckRows.next()) {
            const QString code = ckRows.asString("bianhao");
            // Each name is also stored under the lower-cased code, so a stock row whose warehouse
            // code differs only in case still finds it: a row with "A01" misses an exact "a01" but
            // hits the lower-case key.
            warehouseNames_.insert(code, ckRows.asString("mingcheng"));
            warehouseNames_.insert(code.toLower(), ckRows.asString("mingcheng"));
        }
        for (const WarehouseEntry& w : stockWarehouses(dm().db()))
            RzComboBox1->addItem(w.name, w.code);
        categoryTree_ = useCategoryTree();
        if (categoryTree_) {
            loadCategoryTree(tree, categories_);
            tree->expandAll();
        } else {
            loadAttributeTree(tree);
        }
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取库存失败：") + e.message());
    }
    // The hint shows only with the attribute tree, whose clicks filter the display rather than
    // query by category.
    treeHint->setVisible(!categoryTree_);

    DBGridEh1->setLayoutName(objectName());
    // The first reload finds a grid without columns, so it applies no layout; restoreLayout below
    // brings back the saved one once the columns exist.
    reload();
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setFooterColor(QColor(244, 255, 202));
    DBGridEh1->restoreLayout(objectName());
    // The average cost stays hidden on every opening whatever the saved layout says; it is only in
    // the list at all with the permission.
    DBGridEh1->setColumnVisible("spavgprice", false);
}

Tkc_frm::~Tkc_frm() = default;

// Captions come from the settings sections ck, sp and kc, with the built-in texts when a key is
// missing. The computed columns capture pointers to this window's members, not their values, so
// they read the column indexes, names and units that the latest reload set.
QList<GridColumnDef> Tkc_frm::columns() {
    IniFile& ini = dm().settings();
    const auto title = [&ini](const char* section, const char* key, const char* fallback) {
        return ini.readString(section, key, QString::fromUtf8(fallback));
    };
    QList<GridColumnDef> cols;
    const QHash<QString, QString>* names = &warehouseNames_;
    const int* warehouseCode = &warehouseColumn_;
    GridColumnDef warehouse = GridColumnDef::computed(
        QStringLiteral("ckmingcheng"), title("ck", "mingcheng", "仓库名称"),
        [names, warehouseCode](const GridSource& s, int row) -> QVariant {
            // The name is looked up by the exact code first, then by its lower-case form; a code
            // no warehouse has is shown as it stands.
            const QString code = s.value(row, *warehouseCode).toString();
            if (const auto it = names->constFind(code); it != names->constEnd()) return *it;
            return names->value(code.toLower(), code);
        });
    warehouse.footer = FooterKind::Text;
    warehouse.footerText = QStringLiteral("合计：");
    cols << warehouse;
    // Each goods column appears in kGoodsColumns order, and the stock quantity, summed in the
    // footer, follows the model column.
    for (const GoodsColumn& c : kGoodsColumns) {
        const QString field = QString::fromLatin1(c.field);
        if (field == QLatin1String("spavgprice") && !showValues_) continue;
        GridColumnDef def = GridColumnDef::data(field, title("sp", c.column, c.fallback));
        if (field == QLatin1String("spavgprice")) def.decimals = 2;
        if (field == QLatin1String("spmingcheng")) def.footer = FooterKind::Count;
        cols << def;
        if (field == QLatin1String("spxinghao")) {
            GridColumnDef qty = GridColumnDef::data(QStringLiteral("kcshuliang"),
                                                    title("kc", "kcshuliang", "库存数量"));
            qty.footer = FooterKind::Sum;
            cols << qty;
        }
    }
    // Without the permission the value is not in the list at all, so that no "显示全部列",
    // export or print can show it.
    if (showValues_) {
        const int* quantity = &quantityColumn_;
        const int* price = &priceColumn_;
        // Stock value is quantity times average cost, rounded to four decimals: 3 × 1.23456 =
        // 3.70368 becomes 3.7037.
        GridColumnDef value = GridColumnDef::computed(
            QStringLiteral("kcjine"), QStringLiteral("库存金额"),
            [quantity, price](const GridSource& s, int row) -> QVariant {
                const double qty = s.value(row, *quantity).toDouble();
                // Kept to the four decimals of money, as a currency field holds it.
                return std::round(qty * s.value(row, *price).toDouble() * 10000.0) / 10000.0;
            },
            2);
        value.footer = FooterKind::Sum;
        cols << value;
    }
    // A shop that keeps further units (read with the rows) sees the stock in each goods item's
    // largest one.
    if (!packs_.isEmpty()) {
        // The stock in the goods' largest unit beside it: "2箱12瓶".
        const auto* packs = &packs_;
        const int* goodsCode = &goodsColumn_;
        const int* baseUnit = &baseUnitColumn_;
        const int* quantity = &quantityColumn_;
        GridColumnDef packed = GridColumnDef::computed(
            QStringLiteral("zhbz"), QStringLiteral("折合包装"),
            [packs, goodsCode, baseUnit, quantity](const GridSource& s, int row) -> QVariant {
                // packs_ is read when a cell is evaluated, not when the column is built, so it is
                // checked again here.
                if (packs->isEmpty()) return {};
                // packs_ is looked up by the lower-cased goods code; goods without an entry show
                // an empty cell.
                const auto it = packs->constFind(s.value(row, *goodsCode).toString().toLower());
                if (it == packs->constEnd()) return {};
                return packedQuantityText(s.value(row, *quantity).toDouble(), it->first, it->second,
                                          s.value(row, *baseUnit).toString());
            });
        packed.readOnly = true;
        cols << packed;
    }
    return cols;
}

// The goods and warehouse of the current row are taken before the rows are replaced, so the cursor
// can return to the same stock entry afterwards. On a database error the old rows and grid stay as
// they were.
void Tkc_frm::reload() {
    // Many goods in many warehouses take a moment to read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString goods = currentGoods();
    const QString warehouse = currentWarehouse();
    try {
        // Many goods in many warehouses: the first screen shows at once, the rest is read
        // while the list is in use.
        rows_ = dm().db().openFirstRows(stockListSql(filter_), kListFirstRows);
        // These indexes are what the computed columns read through their pointers, so they must be
        // refreshed before setResultSet gives the grid the new rows.
        warehouseColumn_ = rows_.columnIndex(QStringLiteral("ckbianhao"));
        quantityColumn_ = rows_.columnIndex(QStringLiteral("kcshuliang"));
        priceColumn_ = rows_.columnIndex(QStringLiteral("spavgprice"));
        goodsColumn_ = rows_.columnIndex(QStringLiteral("spbianhao"));
        baseUnitColumn_ = rows_.columnIndex(QStringLiteral("spdanwei"));
        packs_ = largestUnits(dm().db());
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取库存失败：") + e.message());
        return;
    }
    // The first row with the same goods and warehouse, compared without case, becomes current;
    // when the filter dropped that entry the cursor stays where the new rows put it.
    if (!goods.isEmpty()) {
        const int g = rows_.columnIndex(QStringLiteral("spbianhao"));
        const int w = rows_.columnIndex(QStringLiteral("ckbianhao"));
        for (int r = 0; r < rows_.recordCount(); ++r) {
            if (rows_.valueAt(r, g).toString().compare(goods, Qt::CaseInsensitive) == 0 &&
                rows_.valueAt(r, w).toString().compare(warehouse, Qt::CaseInsensitive) == 0) {
                rows_.setPosition(r);
                break;
            }
        }
    }
    // The user's column layout is taken before setResultSet rebuilds the columns and is put back
    // afterwards, so a reload keeps it.
    const GridLayout layout = DBGridEh1->columnLayout();
    const bool hadColumns = DBGridEh1->model()->columnCount() > 0;
    DBGridEh1->setResultSet(rows_, columns());
    if (hadColumns) DBGridEh1->applyLayout(layout);
}

QString Tkc_frm::currentGoods() const {
    // The grid keeps the cursor on a row it shows; with none shown there is no current row.
    if (!rows_.isOpen() || rows_.isEmpty() || rows_.eof() || DBGridEh1->model()->rowCount() == 0)
        return {};
    return rows_.asString(QStringLiteral("spbianhao"));
}

// Same guards as currentGoods: empty when no row is shown or the cursor is past the end.
QString Tkc_frm::currentWarehouse() const {
    if (!rows_.isOpen() || rows_.isEmpty() || rows_.eof() || DBGridEh1->model()->rowCount() == 0)
        return {};
    return rows_.asString(QStringLiteral("ckbianhao"));
}

// A category node below the root limits the list to the keys under it; no node or the root means
// every category. The search condition in goodsCondition is kept.
void Tkc_frm::query() {
    filter_.categoryKeys.clear();
    if (categoryTree_) {
        QTreeWidgetItem* node = tree->currentItem();
        if (node && !isCategoryRoot(node)) filter_.categoryKeys = categoryKeysBelow(node);
    }
    filter_.warehouse =
        RzComboBox1->currentIndex() > 0 ? RzComboBox1->currentData().toString() : QString();
    reload();
}

// Clears every filter, the search and attribute conditions included, and selects "全部"; the search
// text stays in RzEdit3.
void Tkc_frm::showAll() {
    filter_ = {};
    RzComboBox1->setCurrentIndex(0);
    reload();
}

// With the category tree a click selects the node and runs query, so the chosen warehouse applies
// too. With the attribute tree only value nodes filter, and their condition replaces any search
// condition, since both live in goodsCondition.
void Tkc_frm::treeClicked(QTreeWidgetItem* node) {
    if (!node) return;
    if (categoryTree_) {
        tree->setCurrentItem(node);
        query();
        return;
    }
    if (!isAttributeValueNode(node)) return;
    filter_.goodsCondition = attributeGoodsCondition(node, QStringLiteral("spbianhao"));
    reload();
}

void Tkc_frm::search() {
    const QString column = RzComboBox2->currentData().toString();
    const QString text = RzEdit3->text();
    try {
        // A text that matches no goods shows every row the query loaded.
        filter_.goodsCondition =
            anyGoodsMatch(dm().db(), column, text) ? searchCondition(column, text) : QString();
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("检索失败：") + e.message());
        return;
    }
    reload();
}

// Since attribute nodes also write goodsCondition, this drops an attribute filter as well.
void Tkc_frm::cancelSearch() {
    filter_.goodsCondition.clear();
    reload();
}

// The list is reloaded even when the purge failed, so it shows what the database now holds.
void Tkc_frm::purgeZero() {
    try {
        purgeZeroStock(dm().db());
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("去除零库存商品失败：") + e.message());
    }
    reload();
}

// The constructor reads this index on the next opening.
void Tkc_frm::makeSearchFieldDefault() {
    dm().settings().writeInteger("kcczxz", "xz", RzComboBox2->currentIndex());
    showInfo(QStringLiteral("设置成功，下次打开此界面，默认选择按") + RzComboBox2->currentText() +
             QStringLiteral("查找"));
}

void Tkc_frm::showFilterRow() {
    DBGridEh1->setFilterRowVisible(true);
}

void Tkc_frm::cancelFilterRow() {
    DBGridEh1->setFilterRowVisible(false);
}

// The report's dataset has the columns of fields, in that order, one row per row the grid shows,
// in the grid's order. The codes at positions 0 and 7 come from rows_, since the grid shows no
// goods code column and shows the warehouse only by name; the rest are the grid's displayed
// values, and a field the grid lacks, such as kcjine without the permission, gives a null value.
void Tkc_frm::fillReport(reports::ReportEngine& engine) const {
    engine.load(reports::reportPath(dm().programFolder(), QStringLiteral("库存.fr3")));
    static const QStringList fields{"spbianhao",   "sptiaoxingma", "spmingcheng", "spguige",
                                    "spxinghao",   "spyanse",      "spdanwei",    "ckbianhao",
                                    "ckmingcheng", "kcshuliang",   "kcjine"};
    // The rows the grid shows, every one of them: also those of a list still filling.
    DBGridEh1->readAll();
    const GridModel* model = DBGridEh1->model();
    QList<int> columns;
    for (const QString& f : fields)
        columns << model->columnOf(f);
    const int code = rows_.columnIndex(QStringLiteral("spbianhao"));
    const int wh = rows_.columnIndex(QStringLiteral("ckbianhao"));
    QList<QVariantList> data;
    // Without open rows the dataset is empty.
    const int n = rows_.isOpen() ? model->rowCount() : 0;
    data.reserve(n);
    for (int r = 0; r < n; ++r) {
        // The grid row is mapped back to its row in rows_, which can differ once the grid is
        // sorted or filtered.
        const int source = model->sourceRow(r);
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i) {
            if (i == 0)
                row << rows_.valueAt(source, code);
            else if (i == 7)
                row << rows_.valueAt(source, wh);
            else
                row << (columns[i] >= 0 ? model->value(r, columns[i]) : QVariant());
        }
        data << row;
    }
    engine.setDataset(QStringLiteral("frxDBDataset1"),
                      reports::ReportDataset(fields, data, {QStringLiteral("kcjine")}));
    const QString company = dm().companyName();
    // Only the variable "公司名称" is answered; every other name is left to the report.
    engine.setVariables([company](const QString& name) -> std::optional<QString> {
        if (name == QStringLiteral("公司名称")) return company;
        return std::nullopt;
    });
}

void Tkc_frm::print() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.show(this);
}

void Tkc_frm::design() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.design(this);
}

void Tkc_frm::exportList() {
    if (!rows_.isOpen()) return;
    saveGridWithDialog(DBGridEh1, this);
}

// Checked before opening so that no detail window opens for goods without special models; the
// detail window checks again itself.
void Tkc_frm::showDetail() {
    const QString goods = currentGoods();
    if (goods.isEmpty()) return;
    try {
        if (!hasSpecialModels(dm().db(), goods)) {
            showInfo(QStringLiteral("这种商品无特别编号"));
            return;
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    WindowOpener::instance().run(QStringLiteral("kc_detail_frm"), this,
                                 [goods](QDialog* w) { w->setProperty("goodsCode", goods); });
}

// The count is for the current row: its goods and warehouse, their names as the grid displays
// them, and the booked quantity from rows_. The list is reloaded only when the count window is
// accepted.
void Tkc_frm::countCurrent() {
    const QString goods = currentGoods();
    if (goods.isEmpty()) return;
    const int row = DBGridEh1->currentRow();
    const GridModel* model = DBGridEh1->model();
    const auto shown = [&](const char* field) {
        const int c = model->columnOf(QString::fromLatin1(field));
        return c < 0 ? QString() : model->text(row, c);
    };
    CountTarget target;
    target.goods = goods;
    target.warehouse = currentWarehouse();
    target.goodsName = shown("spmingcheng");
    target.warehouseName = shown("ckmingcheng");
    target.book = rows_.asDouble(QStringLiteral("kcshuliang"));
    const int result =
        WindowOpener::instance().run(QStringLiteral("kcpandian_frm"), this, [target](QDialog* w) {
            // A window of another type under this name is opened without a target.
            if (auto* count = qobject_cast<Tkcpandian_frm*>(w)) count->setTarget(target);
        });
    if (result == QDialog::Accepted) reload();
}

void Tkc_frm::showCountRecords() {
    WindowOpener::instance().run(QStringLiteral("kcpd_frm"), this);
}

// Placed only on the first show, before the base class shows the window, so a later show keeps the
// user's position.
void Tkc_frm::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

}  // namespace jxc::inventory
