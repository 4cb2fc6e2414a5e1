/*
 * Document list window for one document kind or for one header table. build lays out the partner,
 * warehouse and date filters, the number search and a read-only grid. load opens a query into
 * rows_, can append deleted documents recovered from the czrz journal, and hands the set with
 * columns() to the grid. The last query is kept in lastSql_ so the deleted toggle, reread and a
 * delete can run it again. allDates_ records whether the all-dates list is shown, for the journal
 * scan and the report variables. Viewing, deleting and reprinting act on the current row's
 * liushuihao, and ownColumns and addFilterButton extend the columns and the filter row.
 */
#include "documents/tb_ck_frm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/widgets/banner.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/scanrouter.h"
#include "core/widgets/windowopener.h"
#include "documents/czrz_frm.h"
#include "documents/receiptkinds.h"
#include "documents/reversals.h"
#include "masterdata/pickers.h"
#include "receipts/receiptprinter.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

// Loads at once for the range the date edits start with, with an empty partner and warehouse
// filter.
TB_ck_frm::TB_ck_frm(DocumentKind kind, QWidget* parent, QList<GridColumnDef> ownColumns)
    : QDialog(parent),
      kind_(kind),
      table_(QString::fromUtf8(kindInfo(kind).headerTable)),
      ownColumns_(std::move(ownColumns)) {
    build(listInfo(kind));
    load(listQuery(table_, {fromDate->date(), toDate->date(), {}, {}}));
}

// This form leaves kind_ empty and loads nothing, so the list stays empty until the caller loads.
// Without a kind there is no deleted toggle or reprint action, and deleting throws.
TB_ck_frm::TB_ck_frm(const ListInfo& info, const QString& table, QWidget* parent)
    : QDialog(parent), table_(table) {
    build(info);
}

void TB_ck_frm::build(const ListInfo& info) {
    // info is kept by address, so the ListInfo passed in must outlive the window.
    info_ = &info;
    setObjectName(QString::fromUtf8(info.listWindow));
    setWindowTitle(QString::fromUtf8(info.listCaption));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    bannerLabel = new QLabel(QString::fromUtf8(info.listBanner), this);
    bannerLabel->setObjectName("bannerLabel");
    bannerLabel->setAlignment(Qt::AlignCenter);
    styleAsBanner(bannerLabel);
    layout->addWidget(bannerLabel);

    auto* filters = filters_ = new QHBoxLayout;
    ghshangLabel = new QLabel(QString::fromUtf8(info.partnerLabel), this);
    ghshang = new QLineEdit(this);
    ghshang->setObjectName("ghshang");
    // The partner field takes no typing and gets focus only on a click; its code is read with
    // handedCode and emptied with clearHandOver.
    ghshang->setReadOnly(true);
    ghshang->setMinimumWidth(160);
    ghshang->setFocusPolicy(Qt::ClickFocus);
    findPartnerButton = new QToolButton(this);
    findPartnerButton->setObjectName("findPartnerButton");
    findPartnerButton->setText(QStringLiteral("..."));
    findPartnerButton->setToolTip(QStringLiteral("查找"));
    clearPartnerButton = new QToolButton(this);
    clearPartnerButton->setObjectName("clearPartnerButton");
    clearPartnerButton->setText(QStringLiteral("×"));
    clearPartnerButton->setToolTip(QStringLiteral("清除"));
    ck = new QComboBox(this);
    ck->setObjectName("ck");
    ck->setMinimumWidth(120);
    for (const ListEntry& e : dm().fillWarehouseList())
        ck->addItem(e.text, e.value);
    // The first warehouse entry is selected; addDeletedRows treats the value "all" as no warehouse
    // filter.
    ck->setCurrentIndex(0);
    const auto dateEdit = [this](const char* name) { return makeDateEdit(name, this); };
    fromDate = dateEdit("fromDate");
    toDate = dateEdit("toDate");
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName("queryButton");
    allButton = new QPushButton(QStringLiteral("全部"), this);
    allButton->setObjectName("allButton");
    printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName("printButton");
    filters->addWidget(ghshangLabel);
    filters->addWidget(ghshang);
    filters->addWidget(findPartnerButton);
    filters->addWidget(clearPartnerButton);
    filters->addSpacing(12);
    ckLabel = new QLabel(QStringLiteral("仓库："), this);
    filters->addWidget(ckLabel);
    filters->addWidget(ck);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("从："), this));
    filters->addWidget(fromDate);
    filters->addWidget(new QLabel(QStringLiteral("到："), this));
    filters->addWidget(toDate);
    filters->addSpacing(12);
    // Not auto-default, so Enter in the number search does not also press a button of the dialog.
    for (QPushButton* b : {queryButton, allButton, printButton}) {
        b->setAutoDefault(false);
        filters->addWidget(b);
    }
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("单号："), this));
    numberSearch = new QLineEdit(this);
    numberSearch->setObjectName("numberSearch");
    numberSearch->setPlaceholderText(QStringLiteral("输入或扫描单号"));
    numberSearch->setToolTip(QStringLiteral("输入单号或扫描小票上的条码后按回车"));
    numberSearch->setClearButtonEnabled(true);
    numberSearch->setMinimumWidth(130);
    filters->addWidget(numberSearch);
    connect(numberSearch, &QLineEdit::returnPressed, this, &TB_ck_frm::findNumber);
    // Only a list with a kind gets the deleted toggle. Toggling reruns the last query, and does
    // nothing before any query has loaded.
    if (kind_) {
        showDeleted = new QCheckBox(QStringLiteral("显示已删除"), this);
        showDeleted->setObjectName("showDeleted");
        showDeleted->setToolTip(QStringLiteral("同时列出这些天里被删除的单据（灰色，不计入合计）"));
        filters->addSpacing(12);
        filters->addWidget(showDeleted);
        connect(showDeleted, &QCheckBox::toggled, this, [this] {
            if (!lastSql_.isEmpty()) load(lastSql_);
        });
    }
    // A receipt's barcode scanned anywhere in the list finds its document.
    ScanRouter::instance().setScanField(numberSearch);
    filters->addStretch();
    layout->addLayout(filters);

    DBGridEh1 = new DataGrid(this);
    connect(DBGridEh1, &DataGrid::filled, this, &TB_ck_frm::showCount);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("partnerName");
    // The viewport's resize events reach eventFilter, which refits the name column.
    DBGridEh1->view()->viewport()->installEventFilter(this);
    // The grid fits its widths on showing, on activation and on new rows; the name gives way
    // after each of them.
    connect(DBGridEh1->view()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { QTimer::singleShot(0, this, &TB_ck_frm::fitNameToRoom); });
    // The grid's menu keeps only its "保存布局" action, and the view, delete and any reprint action go
    // in front of it. If that action is absent, save stays null and Qt appends the new actions at
    // the end.
    QMenu* menu = DBGridEh1->popupMenu();
    QAction* save = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("保存布局"))
            save = a;
        else
            menu->removeAction(a);
    }
    viewAction = new QAction(QStringLiteral("查看"), menu);
    viewAction->setObjectName("viewAction");
    deleteAction = new QAction(QStringLiteral("删除"), menu);
    deleteAction->setObjectName("deleteAction");
    menu->insertActions(save, {viewAction, deleteAction});
    if (kind_)
        if (const auto receipt = receiptKindOf(*kind_)) {
            reprintAction = new QAction(QStringLiteral("补打小票"), menu);
            reprintAction->setObjectName("reprintAction");
            menu->insertAction(save, reprintAction);
            connect(reprintAction, &QAction::triggered, this, [this, receipt] {
                receipts::ReceiptPrinter::instance().reprint(*receipt, currentNumber());
            });
        }
    menu->setToolTipsVisible(true);
    layout->addWidget(DBGridEh1, 1);

    // The grid offers no text of its own for an empty list.
    emptyLabel = new QLabel(QStringLiteral("没有记录"), DBGridEh1->view()->viewport());
    emptyLabel->setObjectName("emptyLabel");
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyLabel->setStyleSheet(QStringLiteral("color: gray;"));
    // The layout keeps the label centred over the viewport as it resizes, and the label lets mouse
    // events through to the grid.
    auto* emptyLayout = new QVBoxLayout(DBGridEh1->view()->viewport());
    emptyLayout->addWidget(emptyLabel);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName("statusBar");
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    connect(queryButton, &QPushButton::clicked, this, &TB_ck_frm::query);
    connect(allButton, &QPushButton::clicked, this, &TB_ck_frm::showAll);
    connect(printButton, &QPushButton::clicked, this, &TB_ck_frm::print);
    connect(findPartnerButton, &QToolButton::clicked, this, &TB_ck_frm::openPartnerList);
    connect(clearPartnerButton, &QToolButton::clicked, this, [this] { clearHandOver(ghshang); });
    connect(viewAction, &QAction::triggered, this, &TB_ck_frm::viewCurrent);
    connect(deleteAction, &QAction::triggered, this, &TB_ck_frm::deleteCurrent);
    // The Delete key goes through the same visible and enabled check as the menu action, so hiding
    // or disabling deleteAction also blocks the key.
    DBGridEh1->setDeleteKey([this] {
        if (deleteAction->isVisible() && deleteAction->isEnabled()) deleteCurrent();
    });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { viewCurrent(); });

    DBGridEh1->setLayoutName(objectName());
    try {
        // A stored layout under this window's name turns fitNameToRoom off; a database error while
        // reading it counts as no stored layout.
        savedLayout_ = dm().restoreGridLayout(objectName()).has_value();
    } catch (const db::DbError&) {
        savedLayout_ = false;
    }
}

TB_ck_frm::~TB_ck_frm() = default;

GridColumnDef TB_ck_frm::numberColumn() {
    GridColumnDef number = GridColumnDef::data("liushuihao", QStringLiteral("流水号"));
    number.footer = FooterKind::Text;
    number.footerText = QStringLiteral("合计：");
    return number;
}

GridColumnDef TB_ck_frm::summedColumn(const char* field, const QString& title) {
    GridColumnDef c = GridColumnDef::data(QString::fromUtf8(field), title);
    c.footer = FooterKind::Sum;
    return c;
}

QList<GridColumnDef> TB_ck_frm::columns() const {
    const ListInfo& info = *info_;
    // info_->customers chooses customer or supplier names for the partner lookup.
    db::ResultSet& partners = info.customers ? dm().customerLookup() : dm().supplierLookup();
    QList<GridColumnDef> cols;
    cols << numberColumn();
    cols << GridColumnDef::data("riqi", QStringLiteral("日期"));
    cols << GridColumnDef::lookup("partnerName", QString::fromUtf8(info.partnerTitle), "khbianhao",
                                  partners, "bianhao", "mingcheng");
    cols << GridColumnDef::lookup("warehouseName", QStringLiteral("仓库名称"), "ckbianhao",
                                  dm().warehouseLookup(), "bianhao", "mingcheng");
    cols << GridColumnDef::lookup("staffName", QStringLiteral("经办业务员"), "jbywybianhao",
                                  dm().staffLookup(), "bianhao", "mingcheng");
    cols << summedColumn("zjine", QStringLiteral("总金额"));
    cols << GridColumnDef::data("zhekou", QStringLiteral("折扣"));
    cols << summedColumn("yfjine", QString::fromUtf8(info.dueTitle));
    cols << summedColumn("sfjine", QString::fromUtf8(info.paidTitle));
    cols << summedColumn("qkjine", QStringLiteral("单据原始欠款"));
    cols << summedColumn("zshuliang", QStringLiteral("数量"));
    cols << GridColumnDef::data("zddanjuhao", QStringLiteral("自定义编号"));
    cols << summedColumn("qita", QStringLiteral("其它费用"));
    // The derived window's own columns come after all the fixed ones.
    cols << ownColumns_;
    return cols;
}

// On a failed query, rows_, lastSql_ and the deleted list stay as they were. Deleted rows are
// appended before the row filter is set and before the grid gets the set, so they pass the same
// filter.
void TB_ck_frm::load(const QString& sql) {
    try {
        // Large lists show their first page at once and fill the rest while in use.
        rows_ = dm().db().openFirstRows(sql, kListFirstRows);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取单据失败：") + e.message());
        return;
    }
    lastSql_ = sql;
    deleted_.clear();
    if (showDeleted && showDeleted->isChecked()) {
        try {
            addDeletedRows();
        } catch (const db::DbError& e) {
            showWarning(QStringLiteral("读取已删除的单据失败：") + e.message());
        }
    }
    // A non-empty rowFilter limits which rows of the set are shown.
    if (const QString filter = rowFilter(); !filter.isEmpty()) {
        rows_.setFilter(filter);
        rows_.setFiltered(true);
    }
    DBGridEh1->setResultSet(rows_, columns());
    // Deleted rows are left out of the footer sums and drawn grey; when there are none, no
    // predicate is installed.
    DBGridEh1->model()->setFooterLeavesOut(deleted_.isEmpty()
                                               ? std::function<bool(int)>()
                                               : [this](int row) { return isDeletedRow(row); });
    DBGridEh1->setCellColors([this](int row, int) -> std::optional<CellColors> {
        if (deleted_.isEmpty() || !isDeletedRow(row)) return std::nullopt;
        return CellColors{QColor(), QColor(Qt::gray)};
    });
    DBGridEh1->setFooterVisible(true);
    emptyLabel->setVisible(rows_.isEmpty());
    showCount();
    // Fitting waits for the event loop, so the grid has sized its columns first.
    QTimer::singleShot(0, this, &TB_ck_frm::fitNameToRoom);
}

// Returns at once when czrz does not exist. Deletion entries of this kind logged on or after the
// start date are read in xh order. Each snapshot header is then checked against the date range and
// the partner and warehouse filters. A number already added is skipped, so the first entry for a
// number wins.
void TB_ck_frm::addDeletedRows() {
    if (!dm().db().tableExists(QStringLiteral("czrz"))) return;
    const QString kindName = QString::fromUtf8(kindInfo(*kind_).name);
    // A document of these days was deleted on one of them or later.
    const QDate from = allDates_ ? QDate(1900, 1, 1) : fromDate->date();
    const QDate to = allDates_ ? QDate(9999, 12, 31) : toDate->date();
    db::ResultSet entries = dm().db().open(
        QStringLiteral("select djh,sj,czy,gzz,nr from czrz where lx=? and dj=? and sj>=? "
                       "order by xh"),
        {QString::fromUtf8(journal::kind::Deletion), kindName, QVariant(from.startOfDay())});
    const QString partner = allDates_ ? QString() : handedCode(ghshang);
    const QString warehouse = allDates_ ? QString() : ck->currentData().toString();
    rows_.setBatchUpdates(true);
    for (int r = 0; r < entries.recordCount(); ++r) {
        const journal::Snapshot s = journal::readSnapshot(entries.valueAt(r, 4).toString());
        // An entry whose snapshot has no header row is skipped.
        if (s.header.isEmpty()) continue;
        const QVariantMap& h = s.header.first();
        const QDate day = h.value("riqi").toDate();
        if (day < from || day > to) continue;
        if (!partner.isEmpty() && h.value("khbianhao").toString() != partner) continue;
        if (!warehouse.isEmpty() && warehouse != QLatin1String("all") &&
            h.value("ckbianhao").toString() != warehouse)
            continue;
        const QString number = h.value("liushuihao").toString();
        if (deleted_.contains(number)) continue;
        rows_.append();
        // Only snapshot fields that name a column of rows_ are copied; any other field is dropped.
        for (auto it = h.constBegin(); it != h.constEnd(); ++it)
            if (rows_.columnIndex(it.key()) >= 0) rows_.setValue(it.key(), it.value());
        rows_.post();
        const QString note =
            QStringLiteral("此单据已于 %1 由 %2 在 %3 删除")
                .arg(entries.valueAt(r, 1).toDateTime().toString(
                         QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     entries.valueAt(r, 2).toString(), entries.valueAt(r, 3).toString());
        // Kept per number: the raw snapshot text, for viewing the deleted document, and a note of
        // when, by whom and where it was deleted.
        deleted_.insert(number, {entries.valueAt(r, 4).toString(), note});
    }
}

bool TB_ck_frm::isDeletedRow(int shownRow) const {
    // The shown row is mapped to its source row first, since the grid's order and filter can
    // differ from rows_.
    const int row = DBGridEh1->model()->sourceRow(shownRow);
    if (row < 0 || row >= rows_.recordCount()) return false;
    return deleted_.contains(rows_.valueAt(row, rows_.columnIndex("liushuihao")).toString());
}

void TB_ck_frm::showCount() {
    // While only the first page is read, a reading message stands in for the count; the filled
    // signal calls this again later.
    if (rows_.isComplete())
        statusBar->showMessage(QStringLiteral("共 %1 张单据").arg(rows_.recordCount()));
    else
        statusBar->showMessage(QStringLiteral("正在读取单据…"));
}

QString TB_ck_frm::currentNumber() const {
    // Empty when the list is empty or no row is current; every action on the current row takes
    // empty to mean nothing is chosen.
    if (rows_.isEmpty()) return {};
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= rows_.recordCount()) return {};
    return rows_.valueAt(row, rows_.columnIndex("liushuihao")).toString();
}

// A refused date range leaves the list as it was.
void TB_ck_frm::query() {
    if (const QString refusal = dateRangeMessage(fromDate->date(), toDate->date());
        !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    allDates_ = false;
    load(filterQuery());
}

QString TB_ck_frm::filterQuery() const {
    return listQuery(table_, {fromDate->date(), toDate->date(), handedCode(ghshang),
                              ck->currentData().toString()});
}

QString TB_ck_frm::allQuery() const {
    return allRowsQuery(table_);
}

void TB_ck_frm::showAll() {
    allDates_ = true;
    load(allQuery());
}

// The text is selected so the next scan replaces it. The number is counted first, so a missing one
// only warns and keeps the current list instead of showing an empty one. The list then holds just
// that document, and allDates_ keeps its value.
void TB_ck_frm::findNumber() {
    const QString number = numberSearch->text().trimmed();
    numberSearch->selectAll();
    if (number.isEmpty()) return;
    int found = 0;
    try {
        found =
            dm().db()
                .scalar(QStringLiteral("select count(*) from %1 where liushuihao=?").arg(table_),
                        {number})
                .toInt();
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    if (found == 0) {
        showWarning(QStringLiteral("没有找到单号为 %1 的单据").arg(number));
        return;
    }
    load(allRowsQuery(table_) + QStringLiteral(" where liushuihao=") + db::quoted(number));
    DBGridEh1->setCurrentRow(0);
}

// Reruns whatever query load last succeeded with, including a number search.
void TB_ck_frm::reread() {
    load(lastSql_);
}

// The button goes just before print, after the query and all buttons, and is not auto-default for
// the same reason as theirs.
void TB_ck_frm::addFilterButton(QPushButton* button) {
    button->setAutoDefault(false);
    filters_->insertWidget(filters_->indexOf(printButton), button);
}

// Partner, warehouse and staff names are keyed by lower-cased code, so the lookup ignores case,
// and a code with no record prints an empty name.
void TB_ck_frm::fillReport(reports::ReportEngine& engine) const {
    engine.load(reports::reportPath(dm().programFolder(), QString::fromUtf8(info_->listTemplate)));
    // The template reads the partner, warehouse and staff names beside their codes.
    const bool customers = info_->customers;
    QHash<QString, QString> names[3];
    const char* tables[3] = {customers ? "khinfo" : "gy", "ck", "yewuyuan"};
    for (int t = 0; t < 3; ++t) {
        db::ResultSet rs = dm().db().open(QStringLiteral("select bianhao,mingcheng from ") +
                                          QLatin1String(tables[t]));
        for (rs.first(); !rs.eof(); rs.next())
            names[t].insert(rs.asString("bianhao").toLower(), rs.asString("mingcheng"));
    }
    // A list still filling is read to its end first, under the busy cursor.
    DBGridEh1->readAll();
    db::ResultSet rs = rows_;
    // Each row of the set gets khmc, ckmc and ywymc after its own columns, and the columns of
    // currency type are passed as money.
    QStringList columns = rs.columnNames();
    QStringList money;
    for (int c = 0; c < rs.columnCount(); ++c)
        if (rs.column(c).type == db::JetType::Currency) money << rs.column(c).name;
    columns << "khmc"
            << "ckmc"
            << "ywymc";
    const int codes[3] = {rs.columnIndex("khbianhao"), rs.columnIndex("ckbianhao"),
                          rs.columnIndex("jbywybianhao")};
    QList<QVariantList> data;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.valueAt(r, c);
        for (int t = 0; t < 3; ++t)
            row << names[t].value(rs.valueAt(r, codes[t]).toString().toLower());
        data << row;
    }
    engine.setDataset(QStringLiteral("frxDBDataset1"),
                      reports::ReportDataset(columns, data, money));
    // The date range goes to the list variables together with allDates_.
    engine.setVariables(
        reports::listVariables(dm(), {fromDate->date(), toDate->date(), allDates_}));
}

void TB_ck_frm::print() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.show(this);
}

void TB_ck_frm::viewCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // A deleted row no longer exists in the table, so it opens from its journal snapshot with its
    // deletion note.
    if (const auto it = deleted_.constFind(number); it != deleted_.constEnd()) {
        showDeletedDocument(this, it->first, it->second);
        return;
    }
    openView(number);
}

void TB_ck_frm::openView(const QString& number) {
    openDocumentView(this, table_, number);
}

void TB_ck_frm::deleteDocument(const QString& number) {
    // A list of another table deletes by its own rules; it never falls back on a trade reversal.
    if (!kind_) throw db::DbError(QStringLiteral("此列表不能删除单据"));
    reverseDocument(*kind_, dm(), number);
}

// Allows every delete; a false result would stop deleteCurrent before the question is asked.
bool TB_ck_frm::mayDelete(const QString&) {
    return true;
}

void TB_ck_frm::nothingToDelete() {
    showWarning(QStringLiteral("请先选择要删除的单据"));
}

// The checks run in order: a current number, not a deleted row, mayDelete, then the yes/no
// question. After an attempt the list rereads even when the delete failed, so it shows the table
// as it now is.
void TB_ck_frm::deleteCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) {
        nothingToDelete();
        return;
    }
    if (deleted_.contains(number)) {
        showWarning(QStringLiteral("单据已被删除：") + number);
        return;
    }
    if (!mayDelete(number)) return;
    if (!askYesNo(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框"))) return;
    try {
        deleteDocument(number);
    } catch (const db::DbError& e) {
        showWarning(QString::fromUtf8(kDeleteFailed) + QStringLiteral("：") + e.message());
    }
    reread();
}

void TB_ck_frm::openPartnerList() {
    WindowOpener::instance().run(
        info_->customers ? QStringLiteral("kh_jiben_frm") : QStringLiteral("ghs_jiben_frm"), this);
}

void TB_ck_frm::showEvent(QShowEvent* event) {
    // placeAsList runs only on the first show, so showing the window again leaves its place and
    // size alone.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

bool TB_ck_frm::eventFilter(QObject* watched, QEvent* event) {
    // After the grid has fitted and stretched its columns to the new size.
    if (event->type() == QEvent::Resize && watched == DBGridEh1->view()->viewport())
        QTimer::singleShot(0, this, &TB_ck_frm::fitNameToRoom);
    // The event is passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

// Narrows the partner name column so the row fits the viewport, but never below six copies of a
// fixed character plus 16 pixels; the final step only shrinks the column. Example: viewport 900,
// other columns 700 and least 112 give a target of 200, so a 260-wide name becomes 200; with the
// others at 850 the target is 112.
void TB_ck_frm::fitNameToRoom() {
    if (savedLayout_) return;
    QTableView* view = DBGridEh1->view();
    QHeaderView* header = view->horizontalHeader();
    const int column = DBGridEh1->columnOf("partnerName");
    if (column < 0 || header->isSectionHidden(column)) return;
    int others = 0;
    for (int i = 0; i < header->count(); ++i)
        if (i != column && !header->isSectionHidden(i)) others += header->sectionSize(i);
    const int least = view->fontMetrics().horizontalAdvance(QString(6, QChar(0x540D))) + 16;
    // Before the name is cut, the columns that only a long title holds wide give way.
    const int wanted = DBGridEh1->contentWidth(column);
    // When the name lacks room for its content and wrapLongTitles returns true, the other widths
    // are summed again. The name then grows to its content width or to the room left, whichever is
    // smaller.
    if (view->viewport()->width() - others < wanted && DBGridEh1->wrapLongTitles()) {
        others = 0;
        for (int i = 0; i < header->count(); ++i)
            if (i != column && !header->isSectionHidden(i)) others += header->sectionSize(i);
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, std::min(wanted, view->viewport()->width() - others));
    }
    const int target = std::max(least, view->viewport()->width() - others);
    if (target < header->sectionSize(column)) header->resizeSection(column, target);
}

}  // namespace jxc::documents
