// The reminder and points windows, driven offscreen over a real database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/keyboard.h"
#include "core/testsupport/programfoldertest.h"
#include "core/testsupport/uirules.h"
#include "core/util/programfolder.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "crm/crm.h"
#include "crm/hytixing_frm.h"
#include "crm/jf_ck_frm.h"
#include "crm/points.h"
#include "crm/reminders.h"
#include "masterdata/kh_jiben_frm.h"
#include "masterdata/pickers.h"

using namespace jxc;

namespace {

// Builds a QString from UTF-8 bytes for the Chinese literals.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class CrmWindows : public jxc::test::ProgramFolderTest {
protected:
    // Seeds customer KH1 with card C001 and 10 points, plus staff member YWY1. Every test here
    // looks these up by code, card or name.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        db().exec(
            "insert into khinfo(bianhao,zbianhao,mingcheng,jifen) values "
            "('KH1','C001',?,10)",
            {u8("张三")});
        db().exec("insert into yewuyuan(bianhao,mingcheng) values ('YWY1',?)", {u8("李四")});
    }
    // Any text that verify() returns is reported as a failure. This check runs before the base
    // teardown removes the folder.
    void TearDown() override {
        EXPECT_EQ(messages.verify(), "");
        ProgramFolderTest::TearDown();
    }

    // Takes the answers queued with answer() for the questions the windows ask, and records in
    // shown() each message text the windows display.
    ScriptedMessageService messages;
};

// Each registered name has to create a dialog whose objectName is that same name. The unique_ptr
// deletes each dialog again.
TEST_F(CrmWindows, TheWindowsAreRegistered) {
    registerCrmWindows();
    for (const char* name : {"hytixing_frm", "other_hytixing_frm", "jf_ck_frm", "jf_xs_frm"}) {
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
    }
}

// The 4th of March is a Wednesday, so the weekly reminder on Monday ("1") is not due and the
// window opens with the one-off only. The all button lists both. The first delete is answered No
// and both rows stay. Row 1 is then deleted; the one-off's title 生日 is what remains, so row 1 was
// the weekly reminder. Each delete asks the same question first.
TEST_F(CrmWindows, TodaysRemindersShowWhenOpenedAndOneIsDeleted) {
    const QDate day(2026, 3, 4);
    crm::addReminder(
        db(), {u8("张三"), "C001", u8("生日"), u8("送花"), day, crm::OneOff, crm::oneOffWhen(day)});
    crm::addReminder(db(), {"", "", u8("周会"), u8("开会"), day, crm::Weekly, "1"});
    Thytixing_frm w;
    w.setToday(day);
    w.show();
    ASSERT_EQ(w.list().recordCount(), 1);
    EXPECT_EQ(w.grid->columnTitle("hycard"), u8("会员卡号"));
    EXPECT_EQ(w.grid->columnTitle("hymc"), u8("姓名")) << "the delivered settings name it";
    EXPECT_FALSE(w.grid->isColumnVisible("qtriqi"));
    EXPECT_EQ(w.contentMemo->toPlainText(), u8("送花"));

    w.allButton->click();
    ASSERT_EQ(w.list().recordCount(), 2);
    messages.answer("No");
    w.deleteButton->click();
    EXPECT_EQ(db().scalar("select count(*) from ohterhytixing").toInt(), 2);
    w.grid->setCurrentRow(1);
    messages.answer("Yes");
    w.deleteButton->click();
    EXPECT_EQ(w.list().recordCount(), 1);
    EXPECT_EQ(db().scalar("select content from ohterhytixing").toString(), u8("生日"));
    EXPECT_EQ(messages.shown(), QStringList(2, u8("确实要删除所选中的数据么?")));
}

// The grid's layout is stored under hytixing_frmother, not under the window's own name. The save
// action is found inside the popup menu by its object name.
TEST_F(CrmWindows, TheReminderGridKeepsItsLayoutApart) {
    Thytixing_frm w;
    w.setToday(QDate(2026, 3, 4));
    w.show();
    auto* save = w.grid->popupMenu()->findChild<QAction*>("saveLayoutAction");
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(messages.shown(), QStringList{u8("列状态保存成功!")});
    EXPECT_TRUE(m.restoreGridLayout("hytixing_frmother").has_value());
    EXPECT_FALSE(m.restoreGridLayout("hytixing_frm").has_value());
}

// With no reminders in the database, delete shows nothing, and TearDown's verify sees no unused
// answer.
TEST_F(CrmWindows, DeletingFromAnEmptyListAsksNothing) {
    Thytixing_frm w;
    w.setToday(QDate(2026, 3, 4));
    w.show();
    w.deleteButton->click();
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The unknown card C009 gives the not-found message. " C001 " is trimmed before the lookup and
// fills in the member's name and card. OK without a title is refused and leaves the result at 0.
TEST_F(CrmWindows, AddingAReminderChecksTheTitleAndStoresTheWeekdays) {
    Tother_hytixing_frm d;
    d.cardEdit->setText("C009");
    d.searchButton->click();
    d.cardEdit->setText(" C001 ");
    d.searchButton->click();
    EXPECT_EQ(d.memberNameEdit->text(), u8("张三"));
    EXPECT_EQ(d.memberCardEdit->text(), "C001");
    d.okButton->click();
    EXPECT_EQ(d.result(), 0);
    d.titleEdit->setText(u8("回访"));
    // The combo index is the kind's enum value itself, so the combo's items have to stay in the
    // enum's order.
    d.kindCombo->setCurrentIndex(crm::Weekly);
    EXPECT_EQ(d.kindPanel->title(), u8("每周提醒"));
    // Boxes 0 and 2 are Monday and Wednesday, so qtriqi is stored as "13" and fs as 1 for a weekly
    // reminder.
    d.weekdays[0]->setChecked(true);
    d.weekdays[2]->setChecked(true);
    d.okButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(messages.shown(), (QStringList{u8("没有查找到会员卡编号，请确认会员卡是否正确"),
                                             u8("提醒标题为必填项")}));
    const db::ResultSet rs = db().open("select * from ohterhytixing");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.asString("qtriqi"), "13");
    EXPECT_EQ(rs.asInt("fs"), 1);
    EXPECT_EQ(rs.asString("hymc"), u8("张三"));
}

// The kind is left at its default, the one-off, stored as fs 0. The chosen date is written twice:
// as yyyy-MM-dd text in qtriqi and as a date in riqi.
TEST_F(CrmWindows, AOneOffReminderStoresItsDateTwice) {
    Tother_hytixing_frm d;
    d.titleEdit->setText("x");
    d.datePicker->setDate(QDate(2026, 5, 1));
    d.okButton->click();
    const db::ResultSet rs = db().open("select * from ohterhytixing");
    EXPECT_EQ(rs.asString("qtriqi"), "2026-05-01");
    EXPECT_EQ(rs.asDate("riqi"), QDate(2026, 5, 1));
    EXPECT_EQ(rs.asInt("fs"), 0);
}

// Two refusals come before the save succeeds: first no customer, then no staff. The unknown card
// leaves the customer unset and its text stays in the field. A found card hands over the code KH1,
// shows the balance and clears the field. Deducting 30 from 10 gives -20.
TEST_F(CrmWindows, AMovementByHandNeedsCustomerAndStaff) {
    Tjf_xs_frm d;
    EXPECT_EQ(d.findChild<QLabel*>("banner")->text(), u8("-----积分单据-----"));
    EXPECT_EQ(d.ywybh->text(), "") << "the logged-in user has no staff member";
    d.okButton->click();
    d.cardEdit->setText("C009");
    emit d.cardEdit->returnPressed();
    EXPECT_EQ(handedCode(d.ghshang), "");
    EXPECT_EQ(d.cardEdit->text(), "C009") << "kept, selected, for another try";
    d.cardEdit->setText("C001");
    emit d.cardEdit->returnPressed();
    EXPECT_EQ(d.ghshang->text(), u8("张三"));
    EXPECT_EQ(handedCode(d.ghshang), "KH1");
    EXPECT_EQ(d.cardEdit->text(), "");
    EXPECT_EQ(d.remainingLabel->text(), u8("剩余积分：10"));
    d.okButton->click();
    d.setStaff("YWY1");
    EXPECT_EQ(d.ywybh->text(), u8("李四"));
    d.pointsEdit->setText("30");
    d.decreaseRadio->setChecked(true);
    d.reasonEdit->setText(u8("兑换"));
    d.okButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(messages.shown(),
              (QStringList{u8("请选择客户"), u8("请选择经办人"), u8("添加成功")}));
    EXPECT_DOUBLE_EQ(crm::customerPoints(db(), "KH1"), -20);
    EXPECT_EQ(db().scalar("select zj from jfmx").toString(), u8("减少"));
}

// userStaffCode is set before the window is built, so the constructor proposes that staff member.
// pickedInto is called through the meta-object system by its name, so renaming it or making it
// non-invokable breaks this call.
TEST_F(CrmWindows, APickedCustomerShowsItsPointsAndTheUsersStaffIsProposed) {
    m.userStaffCode = "YWY1";
    Tjf_xs_frm d;
    EXPECT_EQ(d.ywybh->text(), u8("李四"));
    EXPECT_EQ(handedCode(d.ywybh), "YWY1");
    handOver(d.ghshang, u8("张三"), "KH1");
    // handOver first puts the name and code into the field, as a picker would, and pickedInto then
    // reads that code to show the customer's points.
    QMetaObject::invokeMethod(&d, "pickedInto", Q_ARG(QString, "ghshang"), Q_ARG(QString, "KH1"));
    EXPECT_EQ(d.remainingLabel->text(), u8("剩余积分：10"));
    d.show();
    QApplication::processEvents();
    // Enter finds the customer by card: no button takes it.
    EXPECT_THAT(test::uiViolations(&d, {.minWidth = 420, .enterHasMeaning = true}),
                ::testing::IsEmpty());
}

// The movements are 5 for KH1 and 7 for KH2, so the jf footer totals 12 over the unfiltered list.
TEST_F(CrmWindows, TheListShowsOneCustomerOrAll) {
    db().exec("insert into khinfo(bianhao,mingcheng,jifen) values ('KH2','b',0)");
    crm::postPointsMovement(db(), {"KH1", "YWY1", QDate(2026, 3, 4), 5, u8("销售"), "XS1", "XS1"});
    crm::postPointsMovement(db(), {"KH2", "YWY1", QDate(2026, 3, 4), 7, u8("销售"), "XS2", "XS2"});
    Tjf_ck_frm all;
    EXPECT_EQ(all.customerLabel->text(), u8("全部"));
    EXPECT_EQ(all.list().recordCount(), 2);
    EXPECT_EQ(all.DBGridEh1->footerText("jf"), "12");
    all.show();
    QApplication::setActiveWindow(&all);
    all.showFilterAction->trigger();
    EXPECT_TRUE(all.DBGridEh1->filterRowVisible());
    // The focus is in the first cell, the customer's name; the points come next.
    test::typeText("B");
    EXPECT_EQ(all.DBGridEh1->model()->rowCount(), 1);
    EXPECT_EQ(all.customerForRecord(), "KH2") << "the row shown is the one worked on";
    test::pressKey(Qt::Key_Tab);
    // Points greater than 7 match neither 5 nor 7, so no row is left and there is no current
    // customer.
    test::typeText(">7");
    EXPECT_EQ(all.DBGridEh1->model()->rowCount(), 0);
    EXPECT_EQ(all.customerForRecord(), "") << "no row shown, no customer";
    test::pressKey(Qt::Key_Escape);
    // Escape clears only the points filter. The name filter still shows KH2's row, and the footer
    // sums only the shown rows, giving 7.
    EXPECT_EQ(all.DBGridEh1->footerText("jf"), "7");
    all.showFilterAction->trigger();
    EXPECT_EQ(all.DBGridEh1->model()->rowCount(), 2) << "hiding the row lifts its filter";
    // The khbianhao property is set before show. The label then reads the name and the current
    // balance, 10 + 5 = 15. In the grid, column 0 holds the customer's name and column 5 the staff
    // name.
    Tjf_ck_frm one;
    one.setProperty("khbianhao", "KH1");  // as the customers window opens it
    one.show();
    EXPECT_EQ(one.customerLabel->text(), u8("客户：张三 积分是15"));
    ASSERT_EQ(one.list().recordCount(), 1);
    EXPECT_EQ(one.DBGridEh1->model()->text(0, 0), u8("张三"));
    EXPECT_EQ(one.DBGridEh1->model()->text(0, 5), u8("李四"));

    // "增减积分" adds through the movement window and the list follows.
    WindowOpener::instance().onCreated = [](QDialog* d) {
        auto* w = qobject_cast<Tjf_xs_frm*>(d);
        ASSERT_NE(w, nullptr);
        w->setStaff("YWY1");
        w->pointsEdit->setText("3");
        QTimer::singleShot(0, w->okButton, &QPushButton::click);
    };
    one.addPointsButton->click();
    // The hook is cleared so that windows created later in the test are not filled in and
    // accepted.
    WindowOpener::instance().onCreated = nullptr;
    EXPECT_EQ(one.customerLabel->text(), u8("客户：张三 积分是18"));
    EXPECT_EQ(one.list().recordCount(), 2);
    EXPECT_EQ(messages.shown(), QStringList{u8("添加成功")});
}

// The long name shows whole only if the columns use all the width of a 1229-pixel-wide window.
TEST_F(CrmWindows, ThePointsListShowsLongNamesWholeAndTheEntryItsBanner) {
    db().exec(u8("update khinfo set mingcheng='杭州西湖区锦绣家园装修工程队' where bianhao='KH1'"));
    crm::postPointsMovement(db(), {"KH1", "YWY1", QDate(2026, 3, 4), 5, u8("销售"), "XS1", "XS1"});
    Tjf_ck_frm list;
    list.show();
    list.resize(1229, 650);
    QApplication::processEvents();
    // The name takes the room the other columns leave instead of being cut beside empty room.
    QHeaderView* header = list.DBGridEh1->view()->horizontalHeader();
    // The header's total length equals the viewport's width, so the columns fill the view with no
    // empty space left over.
    EXPECT_EQ(header->length(), list.DBGridEh1->view()->viewport()->width());
    // An empty tooltip on the name cell is taken as the name showing whole.
    EXPECT_TRUE(list.DBGridEh1->cellToolTip(0, list.DBGridEh1->columnOf("khmc")).isEmpty());

    Tjf_xs_frm entry;
    entry.show();
    auto* banner = entry.findChild<QLabel*>(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    // The banner's font must be at least 1.4 times the dialog's font in pixel size.
    EXPECT_GE(QFontInfo(banner->font()).pixelSize(), QFontInfo(entry.font()).pixelSize() * 1.4);
}

// KH0 has no points movement, so the list of all holds only KH1's row.
TEST_F(CrmWindows, CustomerInfoEditsTheListedCustomerInTheOpenCustomersWindow) {
    db().exec("insert into khinfo(bianhao,mingcheng,jifen) values ('KH0',?,0)", {u8("阿甲")});
    crm::postPointsMovement(db(), {"KH1", "YWY1", QDate(2026, 3, 4), 5, u8("销售"), "XS1", "XS1"});
    {
        // While no customers window is open, the customer button is grey and its tooltip gives the
        // reason. Clicking it has no effect, and the window is destroyed when the scope closes.
        Tjf_ck_frm alone;
        alone.show();
        EXPECT_FALSE(alone.customerButton->isEnabled()) << "no customers window to edit in";
        EXPECT_FALSE(alone.customerButton->toolTip().isEmpty()) << "the grey button says why";
        alone.customerButton->click();
    }

    Tkh_jiben_frm customers;
    customers.show();
    QStringList shown;
    // Records each opened dialog's name together with the text of its mingcheng field, then
    // rejects the dialog from inside its modal loop.
    WindowOpener::instance().onCreated = [&shown](QDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("mingcheng"));
        shown << d->objectName() + ":" + (name ? name->text() : QString());
        QTimer::singleShot(0, d, &QDialog::reject);
    };
    // One customer's list, and the list of all with a row of that customer chosen.
    Tjf_ck_frm one;
    one.setProperty("khbianhao", "KH1");
    one.show();
    ASSERT_TRUE(one.customerButton->isEnabled());
    // Enter searches: no button takes it.
    QApplication::processEvents();  // the layout follows the texts set
    EXPECT_THAT(test::uiViolations(&one, {.enterHasMeaning = true}), ::testing::IsEmpty());
    one.customerButton->click();
    Tjf_ck_frm all;
    all.show();
    ASSERT_EQ(all.list().recordCount(), 1);
    all.list().first();
    all.customerButton->click();
    WindowOpener::instance().onCreated = nullptr;
    // Both the one-customer window and the list of all open the same customer's edit dialog. The
    // open customers window is moved to that customer, KH1.
    EXPECT_EQ(shown, QStringList(2, u8("khcz_caozuo_frm:张三")));
    EXPECT_EQ(customers.query().asString("bianhao"), "KH1");
}

}  // namespace
