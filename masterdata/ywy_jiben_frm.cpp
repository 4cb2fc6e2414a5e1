/*
 * Shows the yewuyuan staff table in a grid beside a tree that groups staff by business scope
 * (yiewufw). Clicking the top node reloads every staff member, and clicking a scope node reloads
 * only that scope's staff. Add and edit run the base class's record dialog and then rebuild the
 * tree, so scopes that were added or removed show up. Delete first asks staffDeleteRefusal whether
 * the record may go, then removes it and refreshes the shared lookups. Tywy_jiben_frm1 reuses the
 * same list as a picker, with the pay columns dropped and three toolbar buttons hidden.
 */
#include "masterdata/ywy_jiben_frm.h"

#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "masterdata/partners_data.h"
#include "masterdata/ywycz_caozuo_frm.h"
#include "masterdata/zd_caozuo_frm.h"

namespace jxc {

namespace {
// Unfiltered query, used on opening and whenever the top tree node is chosen.
constexpr char kAllStaff[] = "select * from yewuyuan";
}

Tywy_jiben_frm::Tywy_jiben_frm(QWidget* parent) : PartnerListWindow(parent) {
    setObjectName("ywy_jiben_frm");
    setWindowTitle(QStringLiteral("业务员信息"));
    QList<GridColumnDef> columns;
    for (const char* f : {"bianhao", "zbianhao", "mingcheng", "pinyin", "xingbie", "ruzhiriqi",
                          "sfzaigang", "jbgongzi", "ljjiangjin", "yiewufw", "yiewupq", "QQ",
                          "EMAIL", "shouji", "dianhua", "yuanji", "xianzhu"})
        columns << GridColumnDef::data(f);
    // "ywy" is the same section key that storedTitle below and the staff title dialog use.
    showList(kAllStaff, columns, "ywy");
    setCodeColumnHidden(true);
    addSmsControls(true);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showNode(item); });
    rebuildTree();
}

void Tywy_jiben_frm::rebuildTree() {
    RzTreeView1->clear();
    // The group node's caption is the stored title for yiewufw, falling back to 业务范围.
    auto* group = new QTreeWidgetItem(RzTreeView1,
                                      {storedTitle("ywy", "yiewufw", QStringLiteral("业务范围"))});
    // One child per distinct scope found in yewuyuan, so a scope disappears once no staff row uses
    // it.
    for (const QString& scope : distinctValues("yiewufw", "yewuyuan"))
        new QTreeWidgetItem(group, {scope});
    group->setExpanded(true);
    // Selecting the group only highlights it; itemClicked is not raised, so the list is not
    // reloaded here.
    RzTreeView1->setCurrentItem(group);
}

void Tywy_jiben_frm::showNode(QTreeWidgetItem* node) {
    // The filter is cleared before anything else, even when no node is given.
    ADOQuery.setFiltered(false);
    if (!node) return;
    // A node with no parent is the group node, which stands for all staff.
    if (!node->parent()) {
        reopenList(kAllStaff);
        return;
    }
    // The scope text is passed through db::quoted before it goes into the SQL text.
    reopenList(QStringLiteral("select * from yewuyuan where %1 = %2")
                   .arg("yiewufw", db::quoted(node->text(0))));
}

void Tywy_jiben_frm::addRecord() {
    TTB_jiben_frm::addRecord();
    rebuildTree();
}

void Tywy_jiben_frm::editRecord() {
    // Editing needs an open, non-empty list whose current row has a bianhao; otherwise only a
    // warning is shown.
    if (!ADOQuery.isOpen() || ADOQuery.isEmpty() || ADOQuery.asString("bianhao").isEmpty()) {
        showWarning(QString::fromUtf8(kNoRecordSelected));
        return;
    }
    TTB_jiben_frm::editRecord();
    rebuildTree();
}

void Tywy_jiben_frm::deleteRecord() {
    if (!ADOQuery.isOpen() || ADOQuery.isEmpty()) return;
    try {
        // A non-empty refusal stops the delete before the user is asked.
        const QString refusal = staffDeleteRefusal(ADOQuery.asString("bianhao"));
        if (!refusal.isEmpty()) {
            showWarning(refusal);
            return;
        }
        if (askYesNo(QString::fromUtf8(kDeleteQuestion), QString::fromUtf8(kDeleteCaption))) {
            ADOQuery.remove();
            // Lookups are refreshed only when a row was actually removed.
            dm().refreshLookups();
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    // The tree is rebuilt on every path past the open check, including refusal, "no" and error.
    rebuildTree();
}

std::unique_ptr<QDialog> Tywy_jiben_frm::createRecordDialog(int mode) {
    return std::make_unique<Tywycz_caozuo_frm>(ADOQuery, mode, this);
}

std::unique_ptr<QDialog> Tywy_jiben_frm::createTitleDialog() {
    return std::make_unique<Tywyzd_caozuo_frm>(DBGridEh1, this);
}

Tywy_jiben_frm1::Tywy_jiben_frm1(QWidget* parent) : Tywy_jiben_frm(parent) {
    setObjectName("ywy_jiben_frm1");
    // Whoever picks a staff member for a document has no business seeing pay.
    QList<GridColumnDef> withoutPay;
    // Keeps every column except jbgongzi and ljjiangjin, then shows the list again with the
    // reduced set.
    for (const GridColumnDef& c : columns_)
        if (c.field != QLatin1String("jbgongzi") && c.field != QLatin1String("ljjiangjin"))
            withoutPay << c;
    showList(kAllStaff, withoutPay, "ywy");
    setCodeColumnHidden(true);
    // Hides the three toolbar buttons on the picker.
    for (QToolButton* b : {RzToolButton1, RzToolButton2, RzToolButton3})
        setToolButtonVisible(b, false);
}

}  // namespace jxc
