/*
 * Customer list window. showList opens all of khinfo in the grid, and the left tree groups
 * customers by the values of kehulx and zhengjianlx that are in use. Clicking a node reopens the
 * list with a matching where clause. The records panel follows the grid's current customer through
 * followCurrentCustomer, which every step that moves or reloads the list calls again. Adding,
 * editing and deleting go through the shared list window and then rebuild the tree, because a new
 * or changed value changes the groups.
 */
#include "masterdata/kh_jiben_frm.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "masterdata/kh_data.h"
#include "masterdata/kh_records_panel.h"
#include "masterdata/khcz_caozuo_frm.h"
#include "masterdata/partners_data.h"
#include "masterdata/zd_caozuo_frm.h"

namespace jxc {

namespace {

constexpr char kAllCustomers[] = "select * from khinfo";

// The columns the tree groups by, with the titles used when the section holds none.
const QList<std::pair<const char*, const char*>>& groupColumns() {
    static const QList<std::pair<const char*, const char*>> g{{"kehulx", "客户类型"},
                                                              {"zhengjianlx", "证件类型"}};
    return g;
}

}  // namespace

Tkh_jiben_frm::Tkh_jiben_frm(QWidget* parent) : PartnerListWindow(parent) {
    setObjectName("kh_jiben_frm");
    setWindowTitle(QStringLiteral("客户信息"));
    QList<GridColumnDef> columns;
    for (const char* f :
         {"bianhao",      "zbianhao", "mingcheng", "pinyin",    "zhulxr",   "dianhua",
          "shouji",       "youxiang", "qtlxfs",    "xingbie",   "nianling", "zhengjianlx",
          "zhengjianhao", "shuihao",  "kaihuhang", "yinyangzh", "kehuly",   "kehulx",
          "zhuying",      "xuqiu",    "qitams"})
        columns << GridColumnDef::data(f);
    // The staff name is shown through a lookup of jbywyxm in the staff list (bianhao to
    // mingcheng); the raw jbywyxm column is added after it, hidden.
    columns << GridColumnDef::lookup("ywyxm", {}, "jbywyxm", dm().staffLookup(), "bianhao",
                                     "mingcheng");
    for (const char* f : {"dizhi", "jdrq", "yucunje", "qiankuanje", "jifen", "zhuangtai",
                          "fongxuleixing", "qq", "jiesuanje"})
        columns << GridColumnDef::data(f);
    GridColumnDef staffCode = GridColumnDef::data("jbywyxm");
    staffCode.visible = false;
    columns << staffCode;
    showList(kAllCustomers, columns, kCustomerSection);
    // Sum footers for the money and points columns.
    for (const char* f : {"jifen", "yucunje", "qiankuanje", "jiesuanje"})
        DBGridEh1->setFooter(f, FooterKind::Sum);
    DBGridEh1->setReadOnly(true);
    setCodeColumnHidden(true);
    addExportButton();

    QMenu* menu = DBGridEh1->popupMenu();
    settlementsAction = menu->addAction(QStringLiteral("往来打款"));
    settlementDetailsAction = menu->addAction(QStringLiteral("打款明细"));
    menu->addSeparator();
    addSmsControls(false);
    menu->addSeparator();
    pointsAction = menu->addAction(QStringLiteral("查看积分"));
    // Each menu action opens its window by name for the current customer's code and does nothing
    // when the list is empty.
    const auto forCurrent = [this](const char* window) {
        if (ADOQuery.isEmpty()) return;
        openForPartner(QString::fromUtf8(window), this, ADOQuery.asString("bianhao"));
    };
    connect(settlementsAction, &QAction::triggered, this, [=] { forCurrent("khwldk_frm"); });
    connect(settlementDetailsAction, &QAction::triggered, this, [=] { forCurrent("khhkmx_frm"); });
    connect(pointsAction, &QAction::triggered, this, [=] { forCurrent("jf_ck_frm"); });

    recordsPanel = new CustomerRecordsPanel(this);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The records panel goes directly above the status bar in the base window's layout.
    layout->insertWidget(layout->indexOf(RzStatusBar1), recordsPanel);
    connect(DBGridEh1, &DataGrid::currentRowChanged, this, [this] { followCurrentCustomer(); });
    connect(RzTreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showNode(item); });
    // The tree and the panel are filled once here; after that, only the handlers below refresh
    // them.
    rebuildTree();
    followCurrentCustomer();
}

void Tkh_jiben_frm::followCurrentCustomer() {
    recordsPanel->setCustomer(
        ADOQuery.isOpen() && !ADOQuery.isEmpty() ? ADOQuery.asString("bianhao") : QString());
}

void Tkh_jiben_frm::rebuildTree() {
    RzTreeView1->clear();
    for (const auto& [column, fallback] : groupColumns()) {
        auto* group = new QTreeWidgetItem(
            RzTreeView1, {storedTitle(kCustomerSection, column, QString::fromUtf8(fallback))});
        // The group node stores its column name so showNode can build the filter from a clicked
        // child.
        group->setData(0, Qt::UserRole, QString::fromUtf8(column));
        for (const QString& value : distinctValues(column, "khinfo"))
            new QTreeWidgetItem(group, {value});
        group->setExpanded(true);
    }
}

void Tkh_jiben_frm::showNode(QTreeWidgetItem* node) {
    if (!node) return;
    // Any grid filter is dropped before the reopen, so all rows of the new query show.
    ADOQuery.setFiltered(false);
    if (!node->parent()) {
        reopenList(kAllCustomers);
    } else {
        // For example, a child with text "一类批发客户" under the zhengjianlx group reopens the list
        // with where zhengjianlx equal to that quoted text. A top-level node shows all customers.
        const QString column = node->parent()->data(0, Qt::UserRole).toString();
        reopenList(QStringLiteral("select* from khinfo where %1 = %2")
                       .arg(column, db::quoted(node->text(0))));
    }
    followCurrentCustomer();
}

void Tkh_jiben_frm::addRecord() {
    // Calls TTB_jiben_frm's version directly, then rebuilds the tree because the new customer may
    // bring a new group value.
    TTB_jiben_frm::addRecord();
    rebuildTree();
    followCurrentCustomer();
}

void Tkh_jiben_frm::editRecord() {
    // Only the tree is rebuilt here; the records panel is not pointed at the customer again.
    TTB_jiben_frm::editRecord();
    rebuildTree();
}

void Tkh_jiben_frm::deleteRecord() {
    // A row with an empty code is treated like no selection.
    if (!ADOQuery.isOpen() || ADOQuery.isEmpty() || ADOQuery.asString("bianhao").isEmpty()) {
        showWarning(QString::fromUtf8(kNoRecordSelected));
        return;
    }
    try {
        // The reference check runs before the question, so a customer named by other lines is
        // refused without asking.
        const QString refusal = customerDeleteRefusal(ADOQuery.asString("bianhao"));
        if (!refusal.isEmpty()) {
            showWarning(refusal);
        } else if (askYesNo(QString::fromUtf8(kDeleteQuestion),
                            QString::fromUtf8(kDeleteCaption))) {
            ADOQuery.remove();
            dm().refreshLookups();
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    rebuildTree();
    followCurrentCustomer();
}

std::unique_ptr<QDialog> Tkh_jiben_frm::createRecordDialog(int mode) {
    // The dialog edits the window's own ADOQuery in the given mode.
    return std::make_unique<Tkhcz_caozuo_frm>(ADOQuery, mode, this);
}

std::unique_ptr<QDialog> Tkh_jiben_frm::createTitleDialog() {
    return std::make_unique<Tkhzd_caozuo_frm>(DBGridEh1, this);
}

}  // namespace jxc
