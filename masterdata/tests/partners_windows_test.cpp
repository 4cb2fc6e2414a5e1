// The supplier, staff, warehouse and customer windows driven offscreen: their wiring to the
// database functions, the pickers' hand-over and the customer's records panel.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "masterdata/ck_jiben_frm.h"
#include "masterdata/ckcz_caozuo_frm.h"
#include "masterdata/gys_jiben_frm.h"
#include "masterdata/kh_jiben_frm.h"
#include "masterdata/kh_records_panel.h"
#include "masterdata/khcz_caozuo_frm.h"
#include "masterdata/partners.h"
#include "masterdata/pickers.h"
#include "masterdata/ywy_jiben_frm.h"
#include "masterdata/ywycz_caozuo_frm.h"
#include "sms/smsform.h"

using namespace jxc;
using jxc::test::TempFolder;

namespace {

// Fixture for the window tests. It clears the same partner tables as the data tests, and adds
// helpers to drive dialogs that open modally and to double-click list rows.
class PartnerWindows : public jxc::test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Nothing else runs if the program folder could not be set up.
        if (HasFatalFailure()) return;
        for (const char* t : {"ck", "gy", "yewuyuan", "khinfo"})
            m.db().exec(QStringLiteral("delete * from %1").arg(t));
    }
    void TearDown() override {
        // Clears the creation hook so a callback holding this test's locals cannot fire in a later
        // test.
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }
    // The next dialog opened from a window runs this and is then closed.
    void onNextDialog(std::function<void(QDialog*)> fn) {
        // The hook stays installed until it is replaced or cleared. Every dialog the opener
        // creates meanwhile runs fn, not only the first one.
        WindowOpener::instance().onCreated = [fn](QDialog* d) {
            // A zero timer fires once the dialog's own modal loop is running, i.e. after exec has
            // shown it. Using d as the context drops the call if the dialog is destroyed first.
            QTimer::singleShot(0, d, [d, fn] {
                fn(d);
                // Closing any dialog fn left open lets the modal exec return, so the test goes on
                // instead of waiting forever.
                if (d->isVisible()) d->reject();
            });
        };
    }
    QVariant cell(const QString& sql) { return m.db().scalar(sql); }
    // Makes the row current, then emits the view's double-click for its first cell. This is the
    // path a user's double-click takes to a pick.
    static void doubleClickRow(PartnerListWindow& w, int row) {
        w.DBGridEh1->setCurrentRow(row);
        emit w.DBGridEh1->view()->doubleClicked(w.DBGridEh1->model()->index(row, 0));
    }
};

// A stand-in for a window of another subsystem that opens a picker from its fields.
struct TargetWindow {
    // Builds a shown dialog with the given object name and one named line edit per field, so
    // pickers that look for open windows by name find it.
    explicit TargetWindow(const char* name, QStringList fields) {
        window.setObjectName(name);
        for (const QString& f : fields) {
            auto* e = new QLineEdit(&window);
            e->setObjectName(f);
        }
        window.show();
    }
    // Returns null when the window has no field of that name.
    QLineEdit* field(const char* name) { return window.findChild<QLineEdit*>(name); }
    QDialog window;
};

// Takes visible actions only and writes each separator as "-", so the expected menus read as they
// are shown.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Every list window, the staff picker included, is created by name from the registry and carries
// that name.
TEST_F(PartnerWindows, EveryListIsRegisteredUnderItsName) {
    registerPartnerWindows();
    for (const char* name :
         {"ghs_jiben_frm", "ywy_jiben_frm", "ywy_jiben_frm1", "ck_jiben_frm", "kh_jiben_frm"}) {
        // Owned here, so each created window is freed at the end of its turn.
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
    }
    // Opened as the main window opens them: permission, modal run, activation, close.
    m.userId = 2;
    for (const char* name : {"ghs_jiben_frm", "ywy_jiben_frm", "ck_jiben_frm", "kh_jiben_frm"}) {
        QString shown;
        onNextDialog([&shown](QDialog* d) {
            // Activating the dialog and processing events copies what the main window does when it
            // shows one. The title is read as proof the dialog was really up.
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            shown = d->windowTitle();
        });
        // The hook rejects the dialog, so open returns Rejected once the modal run ends.
        EXPECT_EQ(WindowOpener::instance().open(name), QDialog::Rejected) << name;
        EXPECT_FALSE(shown.isEmpty()) << name;
    }
}

// The supplier list hides its code columns, resolves the staff name, totals its footers, and
// offers the settlement and SMS items in its popup menu.
TEST_F(PartnerWindows, SupplierListShowsItsColumnsFootersAndMenu) {
    m.db().exec("insert into yewuyuan (bianhao, mingcheng) values ('YWY1', '小王')");
    m.db().exec(
        "insert into gy (bianhao, mingcheng, jbywyxm, yucunje, qiankuanje, shouji) values "
        "('GHS1', '甲', 'YWY1', 2, 5, '13800000001')");
    m.db().exec(
        "insert into gy (bianhao, mingcheng, yucunje, qiankuanje, shouji) values "
        "('GHS2', '乙', 3, 1, '13900000002')");
    Tghs_jiben_frm w;
    w.show();
    DataGrid* g = w.DBGridEh1;
    EXPECT_EQ(w.windowTitle(), "供货商信息");
    EXPECT_FALSE(g->isColumnVisible("bianhao"));
    EXPECT_FALSE(g->isColumnVisible("jbywyxm"));
    // jbywyxm holds YWY1, and the shown column carries the matching staff name.
    EXPECT_EQ(g->model()->text(0, g->columnOf("ywyxm")), "小王");
    // The name column's footer counts rows.
    EXPECT_EQ(g->footerText("mingcheng"), "2");
    // Sums: 2 + 3 = 5 for yucunje and 5 + 1 = 6 for qiankuanje. Only the start is checked, since
    // the decimals follow money formatting.
    EXPECT_TRUE(g->footerText("yucunje").startsWith("5"));
    EXPECT_TRUE(g->footerText("qiankuanje").startsWith("6"));
    EXPECT_FALSE(w.RzPageControl1->isVisible());
    EXPECT_EQ(menuTexts(g->popupMenu()),
              (QStringList{"隐藏选中列", "显示全部列", "保存布局", "修改显示列", "-", "往来打款",
                           "-", "单独发短信", "群发短信"}));
    EXPECT_EQ(w.exportButton->text(), "导出");
    // The SMS buttons open the SMS window with the current number, or with the whole list.
    QStringList single, group;
    // Catches each SMS form the buttons open, reads its number box and message box, and closes it
    // so the click returns.
    WindowOpener::instance().onCreated = [&](QDialog* sms) {
        if (auto* f = qobject_cast<sms::TSMSForm*>(sms)) {
            single << f->Edit4->text();
            group << f->mmo1->toPlainText();
        }
        QTimer::singleShot(0, sms, &QDialog::reject);
    };
    // The first row is current, so the single SMS takes its number.
    w.smsOneButton->click();
    w.smsAllButton->click();
    WindowOpener::instance().onCreated = nullptr;
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single[0], "13800000001");
    // The second form came from the group button and lists every number in the list, one per line.
    EXPECT_EQ(group[1].split('\n', Qt::SkipEmptyParts),
              (QStringList{"13800000001", "13900000002"}));
    // The code column comes back hidden after every layout restore.
    g->setColumnVisible("bianhao", true);
    w.restoreLayout();
    EXPECT_FALSE(g->isColumnVisible("bianhao"));
}

// Adding through the dialog refuses an empty name, fills the pinyin when the name field is left,
// and adds the row to the open list. Editing then disables the balance boxes and keeps the
// balances.
TEST_F(PartnerWindows, SupplierDialogAddsThroughTheListAndKeepsBalancesOnEdit) {
    Tghs_jiben_frm w;
    // Records the messages the windows show instead of putting up boxes.
    ScriptedMessageService messages;
    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<Tghs_caozuo_frm*>(d);
        EXPECT_EQ(dlg->objectName(), "ghs_caozuo_frm");
        EXPECT_EQ(dlg->RzPanel1->text(), "供货商信息");
        EXPECT_EQ(dlg->choice("sfmr")->currentText(), "否");
        dlg->RzBitBtn1->click();  // empty name: refused, stays open
        EXPECT_TRUE(dlg->isVisible());
        dlg->field("mingcheng")->setText("东方贸易");
        // Leaving the name field fills the pinyin from its initials: 东方贸易 gives dfmy.
        emit dlg->field("mingcheng")->editingFinished();
        EXPECT_EQ(dlg->field("pinyin")->text(), "dfmy");
        dlg->field("qiankuanje")->setText("50");
        dlg->RzBitBtn1->click();
    });
    // The first toolbar button adds; the hook above drives the dialog it opens.
    w.RzToolButton1->click();
    // Only the refusal was shown; the second click saved without a message.
    EXPECT_EQ(messages.shown(), QStringList{"姓名为必填项"});
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    EXPECT_EQ(cell("select pinyin from gy").toString(), "dfmy");
    EXPECT_EQ(cell("select qiankuanje from gy").toDouble(), 50);

    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<Tghs_caozuo_frm*>(d);
        // Opening balances cannot be edited once the supplier exists, which matches the save
        // keeping them.
        EXPECT_FALSE(dlg->field("qiankuanje")->isEnabled());
        EXPECT_FALSE(dlg->field("yucunje")->isEnabled());
        EXPECT_EQ(dlg->field("mingcheng")->text(), "东方贸易");
        dlg->field("dianhua")->setText("555");
        dlg->RzBitBtn1->click();
    });
    // The third toolbar button edits the current row.
    w.RzToolButton3->click();
    EXPECT_EQ(cell("select dianhua from gy").toString(), "555");
    // The pinyin stays as saved, since the name did not change.
    EXPECT_EQ(cell("select pinyin from gy").toString(), "dfmy");
}

// The money box filters typed text. Of 1, 2, a, ., ., 5 and -, the letter, the second point and
// the minus are dropped, leaving 12.5.
TEST_F(PartnerWindows, MoneyBoxesTakeOnlyDigitsAndOnePoint) {
    Tghs_caozuo_frm dlg(m.db().open("select * from gy"), TTb_caozuo_frm::AddMode);
    dlg.show();
    QLineEdit* money = dlg.field("yucunje");
    money->setFocus();
    for (const char* keys : {"1", "2", "a", ".", ".", "5", "-"}) {
        // The key code is 0 with text attached, so the filter has only the text to go by.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(keys));
        QApplication::sendEvent(money, &press);
    }
    EXPECT_EQ(money->text(), "12.5");
    money->setCursorPosition(0);
    // Delete carries a control character as its text; with the cursor at the start, it removes the
    // 1.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(money, &del);
    EXPECT_EQ(money->text(), "2.5");  // editing keys pass
}

// The opening balances of a customer or supplier show as every window shows money.
TEST_F(PartnerWindows, BalancesShowAsMoney) {
    m.db().exec(
        "insert into gy (bianhao, mingcheng, qiankuanje, yucunje) values "
        "('GHS1', '东方贸易', 22.185, 100)");
    m.db().exec(
        "insert into khinfo (bianhao, mingcheng, qiankuanje, yucunje) values "
        "('KH1', '甲商店', 0.5, 1234.5678)");
    db::ResultSet suppliers = m.db().open("select * from gy");
    db::ResultSet customers = m.db().open("select * from khinfo");
    // Edit-mode dialogs show the stored balances. Whole cents get two decimals (100 shows 100.00,
    // 0.5 shows 0.50), while longer fractions such as 22.185 and 1234.5678 are shown in full.
    Tghs_caozuo_frm supplier(suppliers, TTb_caozuo_frm::EditMode);
    Tkhcz_caozuo_frm customer(customers, TTb_caozuo_frm::EditMode);
    const struct {
        PartnerRecordDialog* dialog;
        const char* field;
        const char* shown;
    } cases[] = {
        {&supplier, "qiankuanje", "22.185"},
        {&supplier, "yucunje", "100.00"},
        {&customer, "qiankuanje", "0.50"},
        {&customer, "yucunje", "1234.5678"},
    };
    for (const auto& c : cases) {
        QLineEdit* field = c.dialog->field(c.field);
        EXPECT_EQ(field->text().toStdString(), c.shown) << c.field;
        // Money is right-aligned in every case.
        EXPECT_TRUE(field->alignment() & Qt::AlignRight) << c.field;
    }
    // A new one's typed balance shows the same way once the field is left.
    Tghs_caozuo_frm added(suppliers, TTb_caozuo_frm::AddMode);
    added.field("yucunje")->setText("50");
    // The formatting runs when the field is left, turning 50 into 50.00.
    emit added.field("yucunje")->editingFinished();
    EXPECT_EQ(added.field("yucunje")->text().toStdString(), "50.00");
}

// Each list's delete button checks the partner's related lines first. A blocked partner gets only
// its refusal, with no confirmation asked and nothing deleted.
TEST_F(PartnerWindows, DeletionMessagesOfTheLists) {
    m.db().exec("insert into gy (bianhao, mingcheng) values ('G1', '甲')");
    m.db().exec("insert into jhc (khbianhao) values ('G1')");
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('Y1', '乙', '东')");
    m.db().exec("insert into yewuc (ywybianhao) values ('Y1')");
    m.db().exec("insert into ck (bianhao, mingcheng) values ('C1', '丙')");
    m.db().exec("insert into kc (ckbianhao, kcshuliang) values ('C1', 0)");
    m.db().exec("insert into khinfo (bianhao, mingcheng) values ('K1', '丁')");
    m.db().exec("insert into thc (khbianhao) values ('K1')");
    ScriptedMessageService messages;
    Tghs_jiben_frm suppliers;
    // The second toolbar button deletes the current row.
    suppliers.RzToolButton2->click();
    Tywy_jiben_frm staff;
    staff.RzToolButton2->click();
    Tck_jiben_frm warehouses;
    warehouses.RzToolButton2->click();
    Tkh_jiben_frm customers;
    customers.RzToolButton2->click();
    // One refusal per window, in click order.
    EXPECT_EQ(messages.shown(),
              (QStringList{"此供应商有相关连接，不能删除", "此职员有相关连接，不能删除",
                           "此商品有相关连接，不能删除", "此客户有相关连接，不能删除"}));
    for (const char* t : {"gy", "yewuyuan", "ck", "khinfo"})
        EXPECT_EQ(cell(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 1) << t;

    // Without the blocking line, the customer can be deleted after the confirmation.
    m.db().exec("delete * from thc");
    messages.clear();
    // The next confirmation is answered Yes.
    messages.answer("Yes");
    customers.RzToolButton2->click();
    EXPECT_EQ(cell("select count(*) from khinfo").toInt(), 0);
    customers.RzToolButton2->click();  // nothing left to delete
    // The confirmation came first, then the empty-list message from the second click.
    EXPECT_EQ(messages.shown(), (QStringList{"确实要删除所选中的数据么?", "您没有选中记录"}));
    // The message service's own check must report nothing; its text is printed if it does.
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

// The staff tree has one group node captioned by the scope setting, with one child per distinct
// scope. Clicking a child filters the list to that scope; clicking the group shows all rows.
TEST_F(PartnerWindows, StaffTreeGroupsByScopeAndFiltersTheList) {
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('Y1', '甲', '华东')");
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('Y2', '乙', '华南')");
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('Y3', '丙', '华东')");
    Tywy_jiben_frm w;
    QTreeWidget* tree = w.RzTreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* group = tree->topLevelItem(0);
    EXPECT_EQ(group->text(0), m.settings().readString("ywy", "yiewufw", "业务范围"));
    ASSERT_EQ(group->childCount(), 2);  // one node per scope however many share it
    EXPECT_EQ(tree->currentItem(), group);
    // Child order is not assumed, so the east node is found by its text.
    QTreeWidgetItem* east = group->child(0)->text(0) == "华东" ? group->child(0) : group->child(1);
    emit tree->itemClicked(east, 0);
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 2);
    emit tree->itemClicked(group, 0);
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 3);

    ScriptedMessageService messages;
    m.db().exec("delete * from yewuyuan");
    // With the table empty and the list reopened there is no current row, so edit only shows the
    // empty-selection message.
    w.reopenList("select * from yewuyuan");
    w.RzToolButton3->click();
    EXPECT_EQ(messages.shown(), QStringList{"您没有选中记录"});
}

// A staff add opens with male, in post and today's date, and refuses a missing scope. It then
// saves the pinyin initials (钱七 gives qq) and rebuilds the tree with the new scope.
TEST_F(PartnerWindows, StaffDialogSavesAndRebuildsTheTree) {
    Tywy_jiben_frm w;
    ScriptedMessageService messages;
    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<Tywycz_caozuo_frm*>(d);
        EXPECT_EQ(dlg->choice("xingbie")->currentText(), "男");
        EXPECT_EQ(dlg->choice("sfzaigang")->currentText(), "是");
        EXPECT_EQ(dlg->findChild<QDateEdit*>("ruzhiriqi")->date(), QDate::currentDate());
        dlg->field("mingcheng")->setText("钱七");
        dlg->RzBitBtn1->click();  // no scope yet
        dlg->choice("yiewufw")->setCurrentText("西北");
        dlg->RzBitBtn1->click();
    });
    w.RzToolButton1->click();
    ASSERT_EQ(messages.shown().size(), 1);
    // The caption part depends on the scope setting, so only the common ending is checked.
    EXPECT_TRUE(messages.shown()[0].endsWith("为必填项"));
    EXPECT_EQ(cell("select yiewufw from yewuyuan").toString(), "西北");
    EXPECT_EQ(cell("select pinyin from yewuyuan").toString(), "qq");
    // The table started empty, so after the rebuild the only child is the new scope.
    ASSERT_EQ(w.RzTreeView1->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(w.RzTreeView1->topLevelItem(0)->child(0)->text(0), "西北");
}

// The staff picker hides add, delete and edit. A pick fills the first matching open window in the
// picker's own order, then closes the picker as accepted.
TEST_F(PartnerWindows, StaffPickerHasNoToolbarButtonsAndFillsTheFirstOpenWindow) {
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('YWY5', '孙八', 'x')");
    Tywy_jiben_frm1 picker;
    EXPECT_EQ(picker.objectName(), "ywy_jiben_frm1");
    // isVisibleTo checks against the picker itself, so this holds before it is shown.
    EXPECT_FALSE(picker.RzToolButton1->isVisibleTo(&picker));
    EXPECT_FALSE(picker.RzToolButton2->isVisibleTo(&picker));
    EXPECT_FALSE(picker.RzToolButton3->isVisibleTo(&picker));

    // Nothing open that wants staff: nothing happens.
    EXPECT_FALSE(picker.pick());
    // The login user window takes it into ywy; the sales window, earlier in the order, wins.
    TargetWindow user("logpass_add_frm", {"ywy"});
    TargetWindow sale("xs_xs_frm", {"ywy", "ck", "ghshang"});
    picker.show();
    // Double-clicking the one row is the pick.
    doubleClickRow(picker, 0);
    EXPECT_EQ(sale.field("ywy")->text(), "孙八");
    // The code travels with the field, apart from the shown name; handedCode reads it back.
    EXPECT_EQ(handedCode(sale.field("ywy")), "YWY5");
    // Only the first window in the order is filled, even though both windows have a ywy field.
    EXPECT_EQ(user.field("ywy")->text(), "");
    EXPECT_FALSE(picker.isVisible());  // the picker closed
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

// Each picker has its own order of target windows: the receipt comes before the list for
// suppliers, and bundles come before the receipt for warehouses.
TEST_F(PartnerWindows, SupplierAndWarehousePickersFollowTheirOrder) {
    m.db().exec("insert into gy (bianhao, mingcheng) values ('GHS7', '供应甲')");
    m.db().exec("insert into ck (bianhao, mingcheng) values ('CK7', '仓库甲')");
    TargetWindow list("gsth_ck_frm", {"ghshang"});
    TargetWindow receipt("jinhuo_xs_frm", {"ghshang", "ck"});
    TargetWindow bundle("kbsp_frm", {"ck"});
    Tghs_jiben_frm suppliers;
    suppliers.show();
    doubleClickRow(suppliers, 0);
    EXPECT_EQ(receipt.field("ghshang")->text(), "供应甲");
    EXPECT_EQ(handedCode(receipt.field("ghshang")), "GHS7");
    // The list window is later in the supplier order, so it stays empty.
    EXPECT_EQ(list.field("ghshang")->text(), "");
    Tck_jiben_frm warehouses;
    warehouses.show();
    doubleClickRow(warehouses, 0);
    EXPECT_EQ(handedCode(bundle.field("ck")), "CK7");  // bundles come before the receipt
    // The bundle window took the warehouse, so the receipt's field stays empty.
    EXPECT_EQ(receipt.field("ck")->text(), "");
}

// In a transfer window the warehouse picker fills ck0 by default. With transferField set to ck1,
// it fills the target instead and refuses the warehouse already in ck0.
TEST_F(PartnerWindows, TransferTargetCannotBeTheSourceWarehouse) {
    m.db().exec("insert into ck (bianhao, mingcheng) values ('CK1', '东库')");
    m.db().exec("insert into ck (bianhao, mingcheng) values ('CK2', '西库')");
    TargetWindow transfer("diaoboz_frm", {"ck0", "ck1", "ywy"});
    ScriptedMessageService messages;
    {
        // Scoped so this picker is destroyed before the second one opens.
        Tck_jiben_frm source;
        source.show();
        doubleClickRow(source, 0);
        EXPECT_EQ(handedCode(transfer.field("ck0")), "CK1");
        EXPECT_EQ(transfer.field("ck1")->text(), "");
    }
    Tck_jiben_frm target;
    // Points the pick at the transfer's target field instead of its source.
    target.setProperty("transferField", "ck1");
    target.show();
    doubleClickRow(target, 0);
    // Row 0 is CK1, which is already the source: it is refused with the message, the picker stays
    // open and the field stays empty.
    EXPECT_EQ(messages.shown(), QStringList{"调出仓库 和调入仓库不能是同一个仓库"});
    EXPECT_TRUE(target.isVisible());
    EXPECT_EQ(transfer.field("ck1")->text(), "");
    // Row 1, CK2, is accepted: name and code are filled and the picker closes.
    doubleClickRow(target, 1);
    EXPECT_EQ(transfer.field("ck1")->text(), "西库");
    EXPECT_EQ(handedCode(transfer.field("ck1")), "CK2");
    EXPECT_FALSE(target.isVisible());
}

// A sales window stand-in that reads the customer's pricing when told of the pick.
class SalesStandIn : public QDialog {
    Q_OBJECT
public:
    // Named like the sales window and given its customer field, so the customer picker targets it.
    SalesStandIn() {
        setObjectName("xs_xs_frm");
        customer = new QLineEdit(this);
        customer->setObjectName("ghshang");
    }
    // Can be invoked by name through the meta-object system, which Q_OBJECT and the moc include at
    // the end provide. It records which field was filled and loads the pricing for the code it was
    // given.
    Q_INVOKABLE void pickedInto(const QString& field, const QString& code) {
        pickedField = field;
        pricing = customerPricing(code);
    }
    QLineEdit* customer;
    QString pickedField;
    CustomerPricing pricing;
};

// Picking a customer fills the sales window's field with name and code, and the window loads the
// pricing. The fourth wholesale class gives 4, and 6000 points lie above 4999, the gold level.
TEST_F(PartnerWindows, CustomerPickHandsNameCodeAndPricingToTheSalesWindow) {
    m.db().exec(
        "insert into khinfo (bianhao, mingcheng, zhengjianlx, zbianhao, jifen) values "
        "('KH3', '会员乙', '四类批发客户', 'VIP9', 6000)");
    SalesStandIn sale;
    sale.show();
    Tkh_jiben_frm picker;
    picker.show();
    doubleClickRow(picker, 0);
    EXPECT_EQ(sale.customer->text(), "会员乙");
    EXPECT_EQ(handedCode(sale.customer), "KH3");
    EXPECT_EQ(sale.pickedField, "ghshang");
    EXPECT_EQ(sale.pricing.priceClass, 4);
    EXPECT_EQ(sale.pricing.level, "金卡会员");
    EXPECT_EQ(sale.pricing.cardNumber, "VIP9");
    EXPECT_FALSE(picker.isVisible());
}

// The customer list has two tree groups, regions and certificate types, and each child filters the
// list. Its add dialog offers five types and the regions already in use.
TEST_F(PartnerWindows, CustomerListTreeMenuAndDialog) {
    m.db().exec(
        "insert into khinfo (bianhao, mingcheng, kehulx, zhengjianlx) values "
        "('K1', '甲', '北京', '零售客户')");
    m.db().exec(
        "insert into khinfo (bianhao, mingcheng, kehulx, zhengjianlx) values "
        "('K2', '乙', '上海', '零售客户')");
    Tkh_jiben_frm w;
    w.show();
    EXPECT_FALSE(w.DBGridEh1->isColumnVisible("bianhao"));
    EXPECT_EQ(menuTexts(w.DBGridEh1->popupMenu()),
              (QStringList{"隐藏选中列", "显示全部列", "保存布局", "修改显示列", "-", "往来打款",
                           "打款明细", "-", "单独发短信", "群发短信", "-", "查看积分"}));
    QTreeWidget* tree = w.RzTreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // These are the regions of the two rows, in their listed order.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);  // 北京, 上海
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);  // 零售客户
    QTreeWidgetItem* shanghai = tree->topLevelItem(0)->child(1);
    // Clicking 上海 leaves only K2.
    emit tree->itemClicked(shanghai, 0);
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    // The type group's own node shows every row again.
    emit tree->itemClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 2);

    ScriptedMessageService messages;
    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<Tkhcz_caozuo_frm*>(d);
        EXPECT_EQ(dlg->choice("zhengjianlx")->count(), 5);
        EXPECT_EQ(dlg->choice("kehulx")->count(), 2);  // regions already used
        dlg->field("mingcheng")->setText("丙");
        dlg->choice("zhengjianlx")->setCurrentText("一类批发客户");
        dlg->RzBitBtn1->click();  // no region
        // A new region typed in is accepted.
        dlg->choice("kehulx")->setCurrentText("广州");
        dlg->field("yucunje")->setText("30");
        dlg->RzBitBtn1->click();
    });
    w.RzToolButton1->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].endsWith("为必填项"));
    EXPECT_EQ(cell("select yucunje from khinfo where mingcheng='丙'").toDouble(), 30);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);  // rebuilt with 广州
}

// The records panel opens and closes from its hot spot and shows the current customer's records of
// the chosen kind. For reminders it lists only open ones, and can mark one done, show all and
// delete.
TEST_F(PartnerWindows, RecordsPanelFollowsTheCurrentCustomer) {
    m.db().exec("insert into khinfo (bianhao, mingcheng) values ('K1', '甲')");
    m.db().exec("insert into khinfo (bianhao, mingcheng) values ('K2', '乙')");
    m.db().exec(
        "insert into yewulianxi (khbianhao, zhuti, beizhu) values ('K1', '首次', '备注一')");
    m.db().exec("insert into yewulianxi (khbianhao, zhuti) values ('K2', '再访')");
    m.db().exec(
        "insert into shiwutixing (khbianhao, shiwuzhuti, yiban, txshijian) values "
        "('K1', '回电', '未办', #2026-1-1 09:30:00#)");
    m.db().exec(
        "insert into shiwutixing (khbianhao, shiwuzhuti, yiban) values "
        "('K1', '送货', '已办')");
    Tkh_jiben_frm w;
    w.show();
    CustomerRecordsPanel* panel = w.recordsPanel;
    // The panel is closed when the list opens.
    EXPECT_FALSE(panel->isOpen());
    panel->hotSpot->click();
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->kindCaption->text(), "业务联系");
    // Row 0 is K1, whose one contact record shows with its memo below.
    w.DBGridEh1->setCurrentRow(0);
    EXPECT_EQ(panel->grid->model()->rowCount(), 1);
    EXPECT_EQ(panel->grid->columnTitle("zhuti"), "主题");
    EXPECT_EQ(panel->memo->toPlainText(), "备注一");
    w.DBGridEh1->setCurrentRow(1);
    // Moving the list row moves the panel to K2.
    EXPECT_EQ(panel->customer(), "K2");
    EXPECT_EQ(panel->grid->model()->text(0, panel->grid->columnOf("zhuti")), "再访");

    // Reminders show only open ones, with their time; marking one done hides it.
    w.DBGridEh1->setCurrentRow(0);
    // Kind 6 lists reminders; only the one still 未办 shows.
    panel->selectKind(6);
    EXPECT_EQ(panel->grid->model()->rowCount(), 1);
    // The time column shows only the time part of the stored date and time.
    EXPECT_EQ(panel->grid->model()->text(0, panel->grid->columnOf("txshijian")), "09:30:00");
    EXPECT_TRUE(panel->markDoneAction->isVisible());
    panel->markDone();
    // Marking done sets the current reminder to 已办, so now both reminders are done.
    EXPECT_EQ(cell("select count(*) from shiwutixing where yiban='已办'").toInt(), 2);
    // Showing all brings back the done reminders too.
    panel->showAllAction->trigger();
    EXPECT_EQ(panel->grid->model()->rowCount(), 2);

    ScriptedMessageService messages;
    messages.answer("Yes");
    // Answering Yes to the confirmation deletes the current reminder, leaving one row.
    panel->deleteButton->click();
    EXPECT_EQ(messages.shown(), QStringList{"确定要删除选中记录么？"});
    EXPECT_EQ(cell("select count(*) from shiwutixing").toInt(), 1);
    // The column layout is written to code/sys1.ini under the program folder.
    panel->saveLayout();
    EXPECT_EQ(messages.last(), "列状态保存成功!");
    EXPECT_TRUE(QFile::exists(dir.path("code/sys1.ini")));

    // Closing the panel also closes its records result set.
    panel->hotSpot->click();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->records().isOpen());
}

// The panel's new and edit buttons open the entry window of the chosen kind, here the contacts
// window. They pass a mode, the customer's code and, when editing, the record's id.
TEST_F(PartnerWindows, RecordsPanelOpensTheEntryWindowOfTheKind) {
    m.db().exec("insert into khinfo (bianhao, mingcheng) values ('K1', '甲')");
    m.db().exec("insert into lianxiren (khbianhao, xingming) values ('K1', '联系人甲')");
    QList<QVariantList> opened;
    WindowOpener::instance().registerWindow("lxr_frm", [&opened](QWidget* parent) {
        auto* d = new QDialog(parent);
        QTimer::singleShot(0, d, [d, &opened] {
            opened << QVariantList{d->property("mode"), d->property("khbianhao"),
                                   d->property("recordId")};
            d->accept();
        });
        return d;
    });
    Tkh_jiben_frm w;
    CustomerRecordsPanel* panel = w.recordsPanel;
    panel->setOpen(true);
    // Kind 1 is contacts.
    panel->selectKind(1);
    EXPECT_EQ(panel->kindCaption->text(), "联 系 人");
    panel->newButton->click();
    panel->editButton->click();
    ASSERT_EQ(opened.size(), 2);
    // New gives mode 0 with K1 as the customer; edit gives mode 1 with the current contact's id.
    EXPECT_EQ(opened[0][0].toInt(), 0);
    EXPECT_EQ(opened[0][1].toString(), "K1");
    EXPECT_EQ(opened[1][0].toInt(), 1);
    EXPECT_EQ(opened[1][2].toInt(), cell("select id from lianxiren").toInt());
    // A kind whose entry window does not exist yet opens nothing.
    panel->selectKind(0);
    panel->newButton->click();
    EXPECT_EQ(opened.size(), 2);
}

// The settlement, settlement-details and points menu items open their windows with the current
// partner's code in the khbianhao property.
TEST_F(PartnerWindows, PartnerMenuItemsOpenTheirWindowsWithTheCode) {
    m.db().exec("insert into gy (bianhao, mingcheng) values ('GHS3', '甲')");
    m.db().exec("insert into khinfo (bianhao, mingcheng) values ('KH4', '乙')");
    QStringList opened;
    for (const char* name : {"ghswldk_frm", "khwldk_frm", "khhkmx_frm", "jf_ck_frm"})
        WindowOpener::instance().registerWindow(name, [&opened, name](QWidget* parent) {
            auto* d = new QDialog(parent);
            QTimer::singleShot(0, d, [d, &opened, name] {
                opened << QString(name) + ":" + d->property("khbianhao").toString();
                d->accept();
            });
            return d;
        });
    Tghs_jiben_frm suppliers;
    suppliers.settlementsAction->trigger();
    Tkh_jiben_frm customers;
    customers.settlementsAction->trigger();
    customers.settlementDetailsAction->trigger();
    customers.pointsAction->trigger();
    EXPECT_EQ(opened, (QStringList{"ghswldk_frm:GHS3", "khwldk_frm:KH4", "khhkmx_frm:KH4",
                                   "jf_ck_frm:KH4"}));
}

// Deleting a staff member rebuilds the tree whether the answer is No or Yes, so a scope added
// after the window was built shows up either way.
TEST_F(PartnerWindows, StaffDeletionRebuildsTheTreeWhateverTheAnswer) {
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('Y1', '甲', '华东')");
    Tywy_jiben_frm w;
    // Added after the window built its tree, which so far holds only 华东.
    m.db().exec("insert into yewuyuan (bianhao, mingcheng, yiewufw) values ('Y2', '乙', '华南')");
    ScriptedMessageService messages;
    messages.answer("No");
    w.RzToolButton2->click();
    // Both scopes show after the No answer, which proves the rebuild ran.
    EXPECT_EQ(w.RzTreeView1->topLevelItem(0)->childCount(), 2);
    messages.answer("Yes");
    w.RzToolButton2->click();
    // Y1 was the current row, and it is the one removed.
    EXPECT_EQ(m.db().scalar("select bianhao from yewuyuan").toString(), "Y2");
    EXPECT_EQ(w.RzTreeView1->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

// Text boxes take their maximum length from the column size: 50 for the name, 240 for the address
// and 50 for the region box's editor.
TEST_F(PartnerWindows, TextBoxesStopAtTheColumnSize) {
    Tkhcz_caozuo_frm dlg(m.db().open("select * from khinfo"), TTb_caozuo_frm::AddMode);
    EXPECT_EQ(dlg.field("mingcheng")->maxLength(), 50);
    EXPECT_EQ(dlg.field("dizhi")->maxLength(), 240);
    EXPECT_EQ(dlg.choice("kehulx")->lineEdit()->maxLength(), 50);
}

}  // namespace

#include "partners_windows_test.moc"
