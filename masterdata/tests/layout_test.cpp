// How the record dialogs, lists and pickers of the master data look to a user: wide enough for
// real names, nothing cut, dates as yyyy-MM-dd, required fields marked, the keyboard path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/messageservice.h"
#include "masterdata/ckcz_caozuo_frm.h"
#include "masterdata/gys_jiben_frm.h"
#include "masterdata/kh_jiben_frm.h"
#include "masterdata/khcz_caozuo_frm.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/spcz_caozuo_frm.h"
#include "masterdata/ywy_jiben_frm.h"
#include "masterdata/ywycz_caozuo_frm.h"

using namespace jxc;
using jxc::test::uiViolations;
using ::testing::IsEmpty;

namespace {

// Long texts that each field showing a name or address must fit whole.
const QString kLongName = QStringLiteral("北京市海淀区中关村科技发展有限公司");
const QString kLongAddress = QStringLiteral("北京市海淀区中关村大街二十七号中关村大厦十九层");

// Puts one row into each of the five tables the dialogs edit, using the long name and address
// where the table has them.
class RecordDialogs : public jxc::test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        auto& db = m.db();
        db.exec(
            "insert into khinfo (bianhao, mingcheng, dizhi, zhengjianlx, kehulx) values "
            "('KH1', ?, ?, '零售价', '华北')",
            {kLongName, kLongAddress});
        db.exec("insert into gy (bianhao, mingcheng, dianhua) values ('G1', ?, '010-62581234')",
                {kLongName});
        db.exec(
            "insert into yewuyuan (bianhao, mingcheng, yiewufw, ruzhiriqi) values "
            "('Y1', '欧阳明华', '销售', ?)",
            {QDate(2022, 3, 15)});
        db.exec("insert into ck (bianhao, mingcheng, dizhi) values ('C1', '一号仓库', ?)",
                {kLongAddress});
        db.exec(
            "insert into sp (bianhao, mingcheng, leixing, spfl, sfjkc, sfkb) values "
            "('SP1', '十字沉头自攻螺丝（不锈钢）M4×20', '五金', '', '是', '否')");
    }
    // Opens all of the table's rows and moves to the first, which an EditMode dialog shows.
    db::ResultSet first(const char* table) {
        db::ResultSet rs = m.db().open(QStringLiteral("select * from %1").arg(table));
        rs.first();
        return rs;
    }

    ScriptedMessageService messages;
};

// required lists the columns whose fields must be marked required. make builds the dialog from a
// result set and a mode.
struct DialogCase {
    const char* name;
    const char* table;
    QStringList required;
    std::function<std::unique_ptr<TTb_caozuo_frm>(db::ResultSet, int)> make;
};

const QList<DialogCase>& dialogCases() {
    static const QList<DialogCase> cases{
        {"khcz_caozuo_frm",
         "khinfo",
         {"mingcheng", "zhengjianlx", "kehulx"},
         [](db::ResultSet rs, int mode) {
             return std::make_unique<Tkhcz_caozuo_frm>(std::move(rs), mode);
         }},
        {"ghs_caozuo_frm",
         "gy",
         {"mingcheng"},
         [](db::ResultSet rs, int mode) {
             return std::make_unique<Tghs_caozuo_frm>(std::move(rs), mode);
         }},
        {"ywycz_caozuo_frm",
         "yewuyuan",
         {"mingcheng", "yiewufw"},
         [](db::ResultSet rs, int mode) {
             return std::make_unique<Tywycz_caozuo_frm>(std::move(rs), mode);
         }},
        {"ckcz_caozuo_frm",
         "ck",
         {"mingcheng"},
         [](db::ResultSet rs, int mode) {
             return std::make_unique<Tckcz_caozuo_frm>(std::move(rs), mode);
         }},
        {"spcz_caozuo_frm",
         "sp",
         {"mingcheng", "leixing", "sfkb"},
         [](db::ResultSet rs, int mode) {
             return std::make_unique<Tspcz_caozuo_frm>(std::move(rs), mode, false);
         }},
    };
    return cases;
}

}  // namespace

TEST_F(RecordDialogs, AreWideEnoughAndCutNothing) {
    for (const DialogCase& c : dialogCases()) {
        for (int mode : {TTb_caozuo_frm::AddMode, TTb_caozuo_frm::EditMode}) {
            SCOPED_TRACE(std::string(c.name) + (mode ? " edit" : " add"));
            std::unique_ptr<TTb_caozuo_frm> dlg = c.make(first(c.table), mode);
            dlg->show();
            // uiViolations checks the shown dialog against rules with a minimum width of 420. An
            // empty result means no rule is broken.
            EXPECT_THAT(uiViolations(dlg.get(), {.minWidth = 420}), IsEmpty());
            // A long name or address is shown whole in its field.
            for (const char* column : {"mingcheng", "dizhi"}) {
                QLineEdit* e = dlg->field(column);
                // Fields that are absent, hidden from the dialog or empty are skipped, since their
                // width proves nothing.
                if (!e || !e->isVisibleTo(dlg.get()) || e->text().isEmpty()) continue;
                // The field must be at least 8 pixels wider than the advance of its text.
                EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 8) << column;
            }
            for (const QString& column : c.required)
                EXPECT_TRUE(dlg->isMarkedRequired(column)) << column.toStdString();
        }
    }
}

TEST_F(RecordDialogs, ReadOnlyFieldsTakeNoTabStopAndDatesShowYearMonthDay) {
    Tywycz_caozuo_frm dlg(first("yewuyuan"), TTb_caozuo_frm::EditMode);
    dlg.show();
    EXPECT_TRUE(dlg.field("pinyin")->isReadOnly());
    // The read-only pinyin field is left out of the Tab order.
    EXPECT_FALSE(dlg.field("pinyin")->focusPolicy() & Qt::TabFocus);
    auto* joined = dlg.findChild<QDateEdit*>("ruzhiriqi");
    // The date edit shows the stored date as yyyy-MM-dd.
    EXPECT_EQ(joined->text(), "2022-03-15");
}

TEST_F(RecordDialogs, EnterWalksTheFieldsToOkWhereItAccepts) {
    db::ResultSet list = first("ck");
    Tckcz_caozuo_frm dlg(list, TTb_caozuo_frm::AddMode);
    dlg.show();
    // Without an active window, focusWidget would not report the dialog's widgets.
    QApplication::setActiveWindow(&dlg);
    // Sends Return to whichever widget has focus. A failed ASSERT leaves only the lambda, not the
    // test.
    const auto enter = [] {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    dlg.field("mingcheng")->setFocus();
    dlg.field("mingcheng")->setText("二号仓库");
    // Name, pinyin skipped (read-only), contact, phone, address, default flag, then "确定".
    for (int i = 0; i < 5 && QApplication::focusWidget() != dlg.RzBitBtn1; ++i)
        enter();
    // The loop above stops as soon as the button has focus, so the button itself never gets Return
    // from it.
    EXPECT_EQ(QApplication::focusWidget(), dlg.RzBitBtn1);
    // Reaching the button does not accept the dialog yet.
    EXPECT_TRUE(dlg.isVisible());
    // Return on the button accepts and stores the new ck row.
    enter();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m.db().scalar("select count(*) from ck where mingcheng='二号仓库'").toInt(), 1);
}

TEST_F(RecordDialogs, CtrlEnterAcceptsFromAnyFieldAndEscCancels) {
    Tckcz_caozuo_frm dlg(first("ck"), TTb_caozuo_frm::AddMode);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.field("mingcheng")->setFocus();
    dlg.field("mingcheng")->setText("三号仓库");
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Return on the name field accepts without walking the remaining fields.
    QApplication::sendEvent(dlg.field("mingcheng"), &ctrlEnter);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    Tckcz_caozuo_frm other(first("ck"), TTb_caozuo_frm::AddMode);
    other.show();
    other.field("mingcheng")->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc rejects the dialog and hides it.
    QApplication::sendEvent(other.field("mingcheng"), &esc);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_FALSE(other.isVisible());
}

namespace {

// Enter pressed in a widget, as the keyboard delivers it.
void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The rules of a list window on the screen the tests run on (small on the test platform).
jxc::test::UiRules listRules(const QWidget& w) {
    // The minimum width is 1000 or 90% of the available screen width, whichever is smaller. On a
    // 1024-wide screen that is 1024 × 9 / 10 = 921.
    const QSize screen = w.screen()->availableGeometry().size();
    return {.minWidth = std::min(1000, screen.width() * 9 / 10),
            .enterHasMeaning = true,
            .screen = screen};
}

}  // namespace

TEST_F(RecordDialogs, TheStaffPickerShowsNoPay) {
    Tywy_jiben_frm list;
    // The full staff list keeps the pay column.
    EXPECT_TRUE(list.DBGridEh1->fields().contains("jbgongzi"));
    Tywy_jiben_frm1 picker;
    // Every column is shown first, so only the picker's own rule can hide the pay columns.
    picker.DBGridEh1->showAllColumns();
    for (const char* pay : {"jbgongzi", "ljjiangjin"})
        EXPECT_FALSE(picker.DBGridEh1->isColumnVisible(pay)) << pay;
    EXPECT_TRUE(picker.DBGridEh1->isColumnVisible("mingcheng"));
}

TEST_F(RecordDialogs, TheCustomerListOffersSelectionOnlyToAWindowThatWaitsForACustomer) {
    {
        // With no window waiting for a customer, the pick button stays hidden.
        Tkh_jiben_frm list;
        list.show();
        EXPECT_FALSE(list.pickButton->isVisible());
        EXPECT_THAT(uiViolations(&list, listRules(list)), IsEmpty());
    }
    // A shown dialog named xs_xs_frm with a line edit named ghshang makes the next customer list
    // act as a picker.
    QDialog sale;
    sale.setObjectName("xs_xs_frm");
    auto* customer = new QLineEdit(&sale);
    customer->setObjectName("ghshang");
    sale.show();

    Tkh_jiben_frm picker;
    picker.show();
    picker.restoreLayout();
    ASSERT_TRUE(picker.pickButton->isVisible());
    EXPECT_EQ(picker.pickButton->text(), "选择");
    EXPECT_EQ(picker.pickHint->text(), "双击或回车选择");
    EXPECT_THAT(uiViolations(&picker, listRules(picker)), IsEmpty());
    picker.DBGridEh1->setCurrentRow(0);
    // Enter on the grid fills the waiting field with the name, hands over the code KH1 and closes
    // the picker.
    pressEnter(picker.DBGridEh1->view());
    EXPECT_EQ(customer->text(), kLongName);
    EXPECT_EQ(handedCode(customer), "KH1");
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(RecordDialogs, TheGoodsPickerPicksByEnterAndBySelect) {
    Tsp_jiben_frm1 picker;
    picker.setCaller(Tsp_jiben_frm1::Caller::CustomerReservation);
    QStringList picked;
    picker.onPick = [&picked](const db::ResultSet& goods) { picked << goods.asString("bianhao"); };
    picker.show();
    // The list's own buttons stay hidden once the picker is on screen.
    for (QToolButton* b : {picker.RzToolButton1, picker.RzToolButton2, picker.RzToolButton3,
                           picker.RzToolButton4, picker.RzToolButton5})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    // The hint tells the user how to pick.
    EXPECT_EQ(picker.pickHint->text(), "双击或回车选择");
    EXPECT_THAT(uiViolations(&picker, listRules(picker)), IsEmpty());
    picker.DBGridEh1->setCurrentRow(0);
    pressEnter(picker.DBGridEh1->view());
    // Enter and the pick button each call onPick once with the current row, so SP1 comes twice,
    // and the picker stays open.
    picker.pickButton->click();
    EXPECT_EQ(picked, (QStringList{"SP1", "SP1"}));
    EXPECT_TRUE(picker.isVisible());  // lines are added until "确定"
}
