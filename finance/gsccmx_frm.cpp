/*
 * Movement list of the fund accounts over gsccmx. It has account and staff filters, a date range
 * and a read-only grid. find and showAll reload movements_ from movementQuery. The date range is a
 * filter on the loaded movements_, remembered in dateFilterOn_, that load applies again after each
 * reload. A double click opens the document named by the row's gl (table) and lsh (number) through
 * documentViewOpener.
 */
#include "finance/gsccmx_frm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "finance/movements.h"
#include "masterdata/pickers.h"

namespace jxc {

namespace {

QString titleOr(const QString& section, const QString& key, const QString& fallback) {
    // A title stored in the settings wins; a missing or empty one gives the fallback.
    const QString stored = dm().settings().readString(section, key);
    return stored.isEmpty() ? fallback : stored;
}

QList<GridColumnDef> movementColumns() {
    // Type and card number are both looked up from the movement's kahao through the account
    // lookup's bianhao. The staff name comes from ywybianhao through the staff lookup. The columns
    // are rebuilt on every load, so changed titles show on the next load.
    db::ResultSet& accounts = dm().accountLookup();
    db::ResultSet& staff = dm().staffLookup();
    return {
        GridColumnDef::lookup("accountType", titleOr("gscc", "leixing", QStringLiteral("账号类型")),
                              "kahao", accounts, "bianhao", "leixing"),
        GridColumnDef::lookup("cardNumber", titleOr("gscc", "kahao", QStringLiteral("卡号")),
                              "kahao", accounts, "bianhao", "kahao"),
        GridColumnDef::data("jine", QStringLiteral("金额")),
        GridColumnDef::data("mx", QStringLiteral("明细")),
        GridColumnDef::data("khmc", QStringLiteral("姓名")),
        GridColumnDef::lookup("staffName", QStringLiteral("业务员姓名"), "ywybianhao", staff,
                              "bianhao", "mingcheng"),
        GridColumnDef::data("rq", QStringLiteral("日期")),
    };
}

}  // namespace

Tgsccmx_frm::Tgsccmx_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("gsccmx_frm");
    setWindowTitle(QStringLiteral("公司财产明细"));
    // Adds minimise and maximise buttons to the dialog frame.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    banner = new QLabel(this);
    banner->setObjectName("banner");
    banner->setMinimumHeight(60);
    stretchPictureBehind(banner, dm().programFolder() + "/data/image/top.jpg");
    layout->addWidget(banner);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("公司账号："), this));
    accountChoice = new QComboBox(this);
    accountChoice->setObjectName("accountChoice");
    // Each item carries the account's value as data; find passes currentData, not the shown text.
    for (const ListEntry& e : dm().fillAccountList())
        accountChoice->addItem(e.text, e.value);
    // The first entry of the account list is preselected.
    accountChoice->setCurrentIndex(0);
    filters->addWidget(accountChoice);
    filters->addWidget(new QLabel(QStringLiteral("业务员："), this));
    ywy = new QLineEdit(this);
    ywy->setObjectName("ywy");
    // Filled only by the staff picker and emptied by the clear button.
    ywy->setReadOnly(true);
    filters->addWidget(ywy);
    staffFindButton = new QToolButton(this);
    staffFindButton->setObjectName("staffFindButton");
    staffFindButton->setText(QStringLiteral("..."));
    staffFindButton->setToolTip(QStringLiteral("查找"));
    staffClearButton = new QToolButton(this);
    staffClearButton->setObjectName("staffClearButton");
    staffClearButton->setText(QStringLiteral("×"));
    staffClearButton->setToolTip(QStringLiteral("清除"));
    findButton = new QPushButton(QStringLiteral("查找"), this);
    findButton->setObjectName("findButton");
    allButton = new QPushButton(QStringLiteral("全部"), this);
    allButton->setObjectName("allButton");
    filters->addWidget(staffFindButton);
    filters->addWidget(staffClearButton);
    filters->addWidget(findButton);
    filters->addWidget(allButton);
    filters->addStretch();
    layout->addLayout(filters);

    auto* dates = new QHBoxLayout;
    const auto dateEdit = [this](const char* name) { return makeDateEdit(name, this); };
    fromDate = dateEdit("fromDate");
    toDate = dateEdit("toDate");
    filterButton = new QPushButton(QStringLiteral("过滤"), this);
    filterButton->setObjectName("filterButton");
    dates->addWidget(new QLabel(QStringLiteral("从："), this));
    dates->addWidget(fromDate);
    dates->addWidget(new QLabel(QStringLiteral("到："), this));
    dates->addWidget(toDate);
    dates->addWidget(filterButton);
    dates->addStretch();
    layout->addLayout(dates);
    // Without auto-default, Enter in a field does not click one of these buttons.
    for (QPushButton* b : {findButton, allButton, filterButton})
        b->setAutoDefault(false);

    movementGrid = new DataGrid(this);
    // The partner's name takes the room the other columns leave.
    movementGrid->setStretchField("khmc");
    movementGrid->setObjectName("movementGrid");
    movementGrid->setReadOnly(true);
    // The list offers only "保存布局" of the grid's own items.
    QMenu* menu = movementGrid->popupMenu();
    for (QAction* a : menu->actions())
        if (a->text() != QStringLiteral("保存布局")) menu->removeAction(a);
    layout->addWidget(movementGrid, 1);

    connect(findButton, &QPushButton::clicked, this, &Tgsccmx_frm::find);
    connect(allButton, &QPushButton::clicked, this, &Tgsccmx_frm::showAll);
    connect(filterButton, &QPushButton::clicked, this, &Tgsccmx_frm::toggleDateFilter);
    connect(staffClearButton, &QToolButton::clicked, this, [this] { clearHandOver(ywy); });
    // The staff picker hands the chosen staff member to this window's field ywy.
    connect(staffFindButton, &QToolButton::clicked, this,
            [this] { WindowOpener::instance().run("ywy_jiben_frm1", this); });
    connect(movementGrid->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openDocument(index.row()); });

    // The window opens on every movement, with no account, staff or date filter.
    load(QStringLiteral("select * from gsccmx"));
    // The saved grid layout is keyed by the window's object name.
    movementGrid->setLayoutName(objectName());
}

QString Tgsccmx_frm::staffCode() const {
    // The code handed with the staff text, not the shown name; find passes it to movementQuery.
    return handedCode(ywy);
}

void Tgsccmx_frm::load(const QString& sql) {
    try {
        movements_ = dm().db().open(sql);
    } catch (const db::DbError& e) {
        // A failing query leaves the previous movements and the grid as they were.
        showWarning(e.message());
        return;
    }
    // The grid and its footers are set again each time, since the result set has been replaced.
    movementGrid->setResultSet(movements_, movementColumns());
    movementGrid->setFooterVisible(true);
    movementGrid->setFooterColor(QColor(0xF4, 0xFF, 0xCA));
    movementGrid->setFooter("accountType", FooterKind::Text, QStringLiteral("合计："));
    movementGrid->setFooter("jine", FooterKind::Sum);
    // Reapplied because the fresh result set comes without the date filter.
    if (dateFilterOn_) applyDateFilter();
}

void Tgsccmx_frm::find() {
    load(finance::movementQuery(accountChoice->currentData().toString(), staffCode()));
}

void Tgsccmx_frm::showAll() {
    // Empty account and staff codes ask movementQuery for every movement.
    load(finance::movementQuery({}, {}));
}

void Tgsccmx_frm::applyDateFilter() {
    // The dates are read at this moment; later changes to them take effect only on the next toggle
    // or reload.
    movements_.setFilter(finance::movementDateFilter(fromDate->date(), toDate->date()));
    movements_.setFiltered(true);
}

void Tgsccmx_frm::toggleDateFilter() {
    // The button text shows the next action: "不过滤" while the filter is on, "过滤" while it is off.
    dateFilterOn_ = !dateFilterOn_;
    if (dateFilterOn_) {
        applyDateFilter();
    } else {
        movements_.setFilter({});
        movements_.setFiltered(false);
    }
    filterButton->setText(dateFilterOn_ ? QStringLiteral("不过滤") : QStringLiteral("过滤"));
}

void Tgsccmx_frm::openDocument(int row) {
    // A row outside the loaded movements is ignored.
    if (row < 0 || row >= movements_.recordCount()) return;
    const QString table = movements_.valueAt(row, movements_.columnIndex("gl")).toString();
    const QString number = movements_.valueAt(row, movements_.columnIndex("lsh")).toString();
    // A movement without a source table opens nothing.
    if (table.isEmpty()) return;
    // When no document opener has been registered, nothing opens.
    if (const auto& open = finance::documentViewOpener()) open(this, table, number);
}

void Tgsccmx_frm::showEvent(QShowEvent* event) {
    // Placed only on the first show; later shows keep wherever the operator moved the window.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

}  // namespace jxc
