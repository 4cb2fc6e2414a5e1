// The settlement, ledger, repayment and income or expense windows, driven offscreen: the
// wiring from their fields to the booking functions, the messages, and what stays in the fields.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "core/testsupport/uirules.h"
#include "core/util/amountwords.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "finance/djhk_frm.h"
#include "finance/finance.h"
#include "finance/ghshkmx_frm.h"
#include "finance/ghswldk_frm.h"
#include "finance/gsqtzc_frm.h"
#include "finance/gsqtzclb_frm.h"
#include "finance/movements.h"
#include "finance/tests/fixture.h"
#include "masterdata/pickers.h"
#include "reports/reportengine.h"

using namespace jxc;

namespace {

// Formats a QString for gtest's failure output as quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Sends key presses straight to one edit, so its validator and key handling run as for real
// typing, which setText would bypass. The key code is the uppercase character, and the event text
// is the character itself.
void type(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    for (const QChar c : keys) {
        const QString text(c);
        QKeyEvent press(QEvent::KeyPress, text.toUpper()[0].unicode(), Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
    }
}

// Characters as the keyboard (or a scanner) types them, each to whatever has focus.
void typeKeys(const QString& keys) {
    // Reads the focus again for each character, so once a key moves the focus, the following
    // characters go to the new widget.
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QString text(c);
        QKeyEvent press(QEvent::KeyPress, text.toUpper()[0].unicode(), Qt::NoModifier, text);
        QApplication::sendEvent(focus, &press);
    }
}

// One key to whatever has focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // keyClick sends both the press and the release of the key.
    QTest::keyClick(focus, key, modifiers);
}

class FinanceWindows : public test::FinanceFixture {
protected:
    // Base data: ZH1 is the default account with 1000 and ZH2 is empty. YWY1 is a staff member.
    // KH1 owes 100, KH2 has pinyin 'ls' and zero balances, and GHS1 has yucunje 100.
    // registerFinanceWindows makes the windows creatable by name.
    void SetUp() override {
        FinanceFixture::SetUp();
        if (HasFatalFailure()) return;
        addAccount("ZH1", "现金", "0", 1000, "是");
        addAccount("ZH2", "工商银行", "6222", 0);
        addStaff("YWY1", "王五");
        db().exec(
            "insert into khinfo(bianhao,mingcheng,qiankuanje,yucunje,jifen) "
            "values('KH1','张三',100,0,0)");
        db().exec(
            "insert into khinfo(bianhao,mingcheng,pinyin,qiankuanje,yucunje,jifen) "
            "values('KH2','李四','ls',0,0,0)");
        db().exec(
            "insert into gy(bianhao,mingcheng,qiankuanje,yucunje) "
            "values('GHS1','供货商甲',0,100)");
        registerFinanceWindows();
    }
    void TearDown() override {
        // Clears the document-view opener that a test may set, so a callback capturing that test's
        // locals is not kept after the test.
        finance::setDocumentViewOpener({});
        FinanceFixture::TearDown();
    }
    double value(const QString& sql) { return db().scalar(sql).toDouble(); }
    // Reads a grid column, found by its field name, as the texts the model shows, formatting
    // included.
    static QStringList column(DataGrid* grid, const QString& field) {
        QStringList out;
        const int c = grid->columnOf(field);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->text(r, c);
        return out;
    }
    // The titles of the visible columns, in the order they are shown.
    static QStringList titles(DataGrid* grid) {
        QStringList out;
        for (const QString& f : grid->visibleFieldsInOrder())
            out << grid->columnTitle(f);
        return out;
    }
    // Stands in for message boxes. shown() lists every message displayed, and answer() queues the
    // replies, which the questions take in order.
    ScriptedMessageService messages;
};

TEST_F(FinanceWindows, EveryWindowIsRegisteredUnderItsName) {
    for (const char* name : {"khwldk_frm", "ghswldk_frm", "khhkmx_frm", "ghshkmx_frm", "djhk_frm",
                             "gsqtsr_frm", "gsqtzc_frm", "gsqtsrlb_frm", "gsqtzclb_frm"}) {
        // Each name must create a window whose objectName is that same name.
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
    }
}

TEST_F(FinanceWindows, TheSettlementWindowsShowTheirPartnersAndTexts) {
    struct Case {
        std::function<PartnerSettlementWindow*()> make;
        const char* title;
        const char* banner;
        const char* nameTitle;
        QStringList names;
    };
    const Case cases[] = {
        {[] { return new Tkhwldk_frm; },
         "客户往来打款",
         "-----客户往来打款-----",
         "客户姓名",
         {"张三", "李四"}},
        {[] { return new Tghswldk_frm; },
         "供货商往来打款",
         "-----供货商往来打款-----",
         "供应商姓名",
         {"供货商甲"}},
    };
    // Both settlement windows come from the same base, so one set of checks covers the customer
    // and the supplier window.
    for (const Case& c : cases) {
        std::unique_ptr<PartnerSettlementWindow> w(c.make());
        SCOPED_TRACE(c.title);
        w->show();
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ(w->banner->text(), c.banner);
        EXPECT_EQ(titles(w->DBGridEh1), (QStringList{c.nameTitle, "应付金额", "应收欠款"}));
        EXPECT_EQ(column(w->DBGridEh1, "mingcheng"), c.names);
        EXPECT_EQ(w->tabs->tabText(w->tabs->currentIndex()), "    打款    ");
        EXPECT_EQ(w->gscc->text(), "现金0");  // the default account
        // handedCode gives the code behind the shown account text, here the one marked as default.
        EXPECT_EQ(handedCode(w->gscc), "ZH1");
        EXPECT_TRUE(w->reduceDebt->isChecked());
        EXPECT_EQ(w->DateTimePicker1->date(), QDate::currentDate());
        // The layout rules: a minimum width of 420, and Enter has a meaning in these windows.
        EXPECT_THAT(test::uiViolations(w.get(), {.minWidth = 420, .enterHasMeaning = true}),
                    ::testing::IsEmpty());
    }
    // Opened from a partner list, the window shows that partner.
    Tkhwldk_frm w;
    // The lowercase code still selects KH2, so the code is matched without regard to case.
    w.setProperty("khbianhao", "kh2");
    w.show();
    EXPECT_EQ(w.currentCode(), "KH2");
    EXPECT_EQ(w.currentName->text(), "李四");
    // The search narrows the partners; "全部" shows them all again.
    w.RzEdit1->setText("张三");
    w.findButton->click();
    EXPECT_EQ(column(w.DBGridEh1, "mingcheng"), QStringList{"张三"});
    // After the search the only row is the one owing 100, shown with two decimals.
    EXPECT_EQ(w.RzDBEdit3->text(), "100.00");
    w.allButton->click();
    EXPECT_EQ(column(w.DBGridEh1, "mingcheng"), (QStringList{"张三", "李四"}));
}

TEST_F(FinanceWindows, APaymentIsBookedOnceAndTheWindowKeepsItsOtherFields) {
    Tkhwldk_frm w;
    w.show();
    // locate selects KH1 in the list and makes it the current partner.
    ASSERT_TRUE(w.locate("KH1"));
    handOver(w.ywy, "王五", "YWY1");
    type(w.RzEdit5, "3a-0");  // letters and the minus sign never get in
    // Only the digits 3 and 0 remain.
    EXPECT_EQ(w.RzEdit5->text(), "30");
    w.RzEdit6->setText("现金还款");
    // A payment dated far from today is asked about first; No books nothing.
    w.DateTimePicker1->setDate(QDate(6900, 3, 14));
    messages.answer("No");
    w.RzBitBtn2->click();
    // Only the date question was shown: "No" stops the booking before the confirmation is asked.
    EXPECT_EQ(messages.shown(), QStringList{"单据日期为 6900-03-14，确定吗？"});
    EXPECT_EQ(count("select count(*) from khhk"), 0);
    w.DateTimePicker1->setDate(QDate::currentDate());
    messages.clear();
    messages.answer("Yes");  // the partner and the amount
    messages.answer("No");   // no receipt
    w.RzBitBtn2->click();
    EXPECT_EQ(messages.shown(),
              (QStringList{"确认 张三 打款 30.00 元？", "是否打印单据", "打款成功"}));
    // KH1 owed 100 and paid 30, leaving 70; the payment goes into ZH1, giving 1000 + 30 = 1030.
    EXPECT_DOUBLE_EQ(value("select qiankuanje from khinfo where bianhao='KH1'"), 70);
    EXPECT_DOUBLE_EQ(value("select yucunje from khinfo where bianhao='KH1'"), 0);
    EXPECT_DOUBLE_EQ(balance("ZH1"), 1030);
    EXPECT_EQ(count("select count(*) from khhk where leixing='减欠款' and zhanghao='ZH1'"), 1);
    EXPECT_EQ(w.qiankuanje->text(), "70.00");  // the balances are read again
    EXPECT_EQ(w.RzDBEdit3->text(), "70.00");
    EXPECT_EQ(w.currentCode(), "KH1");
    EXPECT_EQ(w.RzEdit6->text(), "现金还款");
    EXPECT_EQ(w.ywy->text(), "王五");
    EXPECT_EQ(w.gscc->text(), "现金0");

    // Pressing again (a double click) books nothing: the amount was emptied.
    messages.clear();
    w.RzBitBtn2->click();
    EXPECT_EQ(messages.shown(), QStringList{"请填写本次打款金额"});
    EXPECT_EQ(count("select count(*) from khhk"), 1);

    // The company pays the customer: the other direction.
    w.reducePayable->setChecked(true);
    w.RzEdit5->setText("100");
    messages.clear();
    messages.answer("Yes");
    messages.answer("No");
    w.RzBitBtn2->click();
    EXPECT_DOUBLE_EQ(value("select qiankuanje from khinfo where bianhao='KH1'"), 170);
    EXPECT_DOUBLE_EQ(balance("ZH1"), 930);
    EXPECT_EQ(messages.verify(), "");

    // The receipt shows the payment just booked, never an earlier one under its name.
    reports::ReportEngine engine;
    // The receipt must show the latest booking, the 100.00 reduction, and not the earlier 30.00
    // payment made to the same partner.
    w.fillReceipt(engine);
    const QString text = engine.prepare().toText();
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("客户：张三"));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("帐号：现金0"));
    EXPECT_THAT(text.toStdString(), ::testing::Not(::testing::HasSubstr("30.00")));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("减应付 | 100.00"));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(amountInWords(100).toStdString()));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("经办人：王五"));
}

// The counter: the partner is found by typing its name, Tab walks through the list to the
// amount and on to "确认打款", and the money goes to the partner the search named, after one
// question that names it.
TEST_F(FinanceWindows, TheKeyboardBooksThePartnerTheSearchNamed) {
    // KH3 and GHS2 give each list more than one partner, so the one named is not simply the only
    // choice.
    db().exec(
        "insert into khinfo(bianhao,mingcheng,qiankuanje,yucunje,jifen) "
        "values('KH3','赵六',0,0,0)");
    db().exec(
        "insert into gy(bianhao,mingcheng,pinyin,qiankuanje,yucunje) "
        "values('GHS2','供货商乙','ghsy',0,0)");
    // The operator's staff code, which the window shows as the handler.
    m.userStaffCode = "YWY1";
    struct Case {
        std::function<PartnerSettlementWindow*()> make;
        const char* name;   // not the first partner of the list
        const char* typed;  // its name or its pinyin initials
        const char* code;
        const char* partners;
        const char* ledger;
    };
    const Case cases[] = {
        {[] { return new Tkhwldk_frm; }, "李四", "ls", "KH2", "khinfo", "khhk"},
        {[] { return new Tghswldk_frm; }, "供货商乙", "供货商乙", "GHS2", "gy", "gyhk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString partners = QString::fromUtf8(c.partners);
        // The sum of both balances over every other partner; it must not change while the named
        // partner is booked.
        const QString others = "select sum(yucunje)+sum(qiankuanje) from " + partners +
                               " where bianhao<>'" + c.code + "'";
        const double othersBefore = value(others);
        std::unique_ptr<PartnerSettlementWindow> w(c.make());
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_EQ(QApplication::focusWidget(), w->RzEdit1) << "a payment starts with its partner";
        EXPECT_EQ(w->ywy->text(), "王五") << "the operator's staff member handles it";

        // The name or its initials, then Tab (no Enter) on through the list to the amount.
        typeKeys(QString::fromUtf8(c.typed));
        bool passedTheList = false;
        // At most eight Tabs. After each one the searched partner must still be current, and the
        // loop notes whether focus passed through the grid view.
        for (int i = 0; i < 8 && QApplication::focusWidget() != w->RzEdit5; ++i) {
            press(Qt::Key_Tab);
            passedTheList |= QApplication::focusWidget() == w->DBGridEh1->view();
            EXPECT_EQ(w->currentCode(), c.code) << "after Tab " << i + 1;
        }
        ASSERT_EQ(QApplication::focusWidget(), w->RzEdit5);
        EXPECT_TRUE(passedTheList);
        EXPECT_EQ(w->currentName->text(), QString::fromUtf8(c.name));
        // Typed as 567.5 and shown as 567.50 once focus leaves the field.
        typeKeys("567.5");
        press(Qt::Key_Tab);
        EXPECT_EQ(w->RzEdit5->text(), "567.50");
        EXPECT_TRUE(w->RzEdit5->alignment() & Qt::AlignRight);
        for (int i = 0; i < 8 && QApplication::focusWidget() != w->RzBitBtn2; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->RzBitBtn2);

        // "No" to the question books nothing; "Yes" books the named partner.
        const QString question =
            QStringLiteral("确认 %1 打款 567.50 元？").arg(QString::fromUtf8(c.name));
        // Space clicks the focused button. "No" books nothing and keeps the amount for the second
        // try.
        messages.answer("No");
        press(Qt::Key_Space);
        EXPECT_EQ(count("select count(*) from " + QString::fromUtf8(c.ledger)), 0);
        EXPECT_DOUBLE_EQ(balance("ZH1"), 1000);
        EXPECT_EQ(w->RzEdit5->text(), "567.50");
        messages.answer("Yes");
        messages.answer("No");  // no receipt
        press(Qt::Key_Space);
        // The question appears once for each press, followed by the receipt question and the
        // success message.
        EXPECT_EQ(messages.shown(), (QStringList{question, question, "是否打印单据", "打款成功"}));
        EXPECT_EQ(messages.verify(), "");
        const QString ledger = "select khbianhao, ywy, jine from " + QString::fromUtf8(c.ledger);
        db::ResultSet row = db().open(ledger);
        ASSERT_EQ(row.recordCount(), 1);
        row.first();
        EXPECT_EQ(row.asString("khbianhao"), c.code);
        EXPECT_EQ(row.asString("ywy"), "YWY1");
        EXPECT_DOUBLE_EQ(row.asDouble("jine"), 567.5);
        EXPECT_DOUBLE_EQ(
            value("select yucunje from " + partners + " where bianhao='" + c.code + "'"), 567.5);
        EXPECT_DOUBLE_EQ(value(others), othersBefore) << "nobody else's balance moved";
        EXPECT_DOUBLE_EQ(balance("ZH1"), 1567.5);
        // After a booking the focus is back on the search field.
        EXPECT_EQ(QApplication::focusWidget(), w->RzEdit1) << "the next payment starts there";
        // Puts ZH1 back to 1000, so the next case's balance checks start from the same value.
        db().exec("update gscc set jine=1000 where bianhao='ZH1'");
    }
}

// In the list the arrows and Enter choose; reaching it or leaving it by Tab chooses nobody,
// and a search that finds nobody leaves nobody chosen.
TEST_F(FinanceWindows, ArrowsAndEnterChooseInTheListAndFocusAloneNeverDoes) {
    Tkhwldk_frm w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(QApplication::focusWidget(), w.RzEdit1);
    press(Qt::Key_Return);  // an empty search: every partner, the first one chosen
    EXPECT_EQ(w.currentCode(), "KH1");
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.DBGridEh1->view());
    EXPECT_EQ(w.currentCode(), "KH1");
    press(Qt::Key_Down);
    EXPECT_EQ(w.currentCode(), "KH2");
    EXPECT_EQ(w.currentName->text(), "李四");
    EXPECT_EQ(w.RzDBEdit3->text(), "0.00");
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.RzEdit5) << "Enter takes the partner to the amount";
    EXPECT_EQ(w.currentCode(), "KH2");
    // Back through the date (a key for each of its parts) and the list to the search: the list
    // keeps its partner.
    for (int i = 0; i < 6 && QApplication::focusWidget() != w.RzEdit1; ++i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(w.currentCode(), "KH2") << "after Shift+Tab " << i + 1;
    }
    ASSERT_EQ(QApplication::focusWidget(), w.RzEdit1);

    // A name that matches no partner leaves nobody chosen and empties the name field.
    typeKeys("没有这个人");
    press(Qt::Key_Return);
    EXPECT_EQ(w.currentCode(), "");
    EXPECT_EQ(w.currentName->text(), "");
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.DBGridEh1->view());
    EXPECT_EQ(w.currentCode(), "") << "focus in the list chooses nobody";
    for (int i = 0; i < 10 && QApplication::focusWidget() != w.RzBitBtn2; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.RzBitBtn2);
    // The button refuses before any question when nobody is chosen, and nothing is written.
    press(Qt::Key_Space);
    EXPECT_EQ(messages.shown(), QStringList{"请先选择客户"});
    EXPECT_EQ(count("select count(*) from khhk"), 0);
}

TEST_F(FinanceWindows, RefusedAndFailedPaymentsSaySoAndBookNothing) {
    Tghswldk_frm w;
    w.show();
    w.RzEdit5->setText("40");
    // Empties the preset default account, so the second press reaches the account refusal.
    clearHandOver(w.gscc);
    w.RzBitBtn2->click();  // no handler
    handOver(w.ywy, "王五", "YWY1");
    w.RzBitBtn2->click();  // no account
    handOver(w.gscc, "工商银行6222", "ZH2");
    db().exec("delete from gy");  // another program deletes the supplier
    messages.answer("Yes");
    w.RzBitBtn2->click();
    // Refusals come first, the handler and then the account, before the confirmation. The failure
    // message then carries the supplier code that the booking could not find. Nothing reaches
    // gyhk, gsccmx or ZH2.
    EXPECT_EQ(messages.shown(),
              (QStringList{"请填写经办人", "请填写往来帐户卡号", "确认 供货商甲 打款 40.00 元？",
                           "打款失败：没有这个供货商：GHS1"}));
    EXPECT_EQ(count("select count(*) from gyhk"), 0);
    EXPECT_EQ(count("select count(*) from gsccmx"), 0);
    EXPECT_DOUBLE_EQ(balance("ZH2"), 0);
    EXPECT_EQ(w.RzEdit5->text(), "40");  // what the user entered stays

    // With no supplier left to choose the window says so instead of doing nothing.
    Tghswldk_frm empty;
    messages.clear();
    empty.RzBitBtn2->click();
    EXPECT_EQ(messages.shown(), QStringList{"请先选择供货商"});
}

TEST_F(FinanceWindows, NettingAndTheLedgerOfTheCurrentPartner) {
    // GHS1 now has 30 owed and 100 held; netting leaves 70 held and 0 owed.
    db().exec("update gy set qiankuanje = 30 where bianhao='GHS1'");
    Tghswldk_frm w;
    w.show();
    w.tabs->setCurrentIndex(1);
    EXPECT_EQ(w.tabs->tabText(1), "查看应收应付");
    EXPECT_EQ(w.yucunje->text(), "100.00");
    w.nettingButton->click();
    EXPECT_EQ(w.yucunje->text(), "70.00");
    EXPECT_EQ(w.qiankuanje->text(), "0.00");

    QString opened;
    // The hook records which window opened for which partner. The zero-delay timer rejects the
    // dialog once the event loop runs again, closing it.
    WindowOpener::instance().onCreated = [&](QDialog* d) {
        QTimer::singleShot(0, d, [d, &opened] {
            opened = d->objectName() + ":" + d->property("khbianhao").toString();
            d->reject();
        });
    };
    w.openLedger();
    EXPECT_EQ(opened, "ghshkmx_frm:GHS1");
}

TEST_F(FinanceWindows, TheLedgerListsThePartnerAndOpensTheDocumentOfARow) {
    // Two rows for KH1, on 1 and 5 March, and one for KH2 that the KH1 ledger must not list.
    db().exec(
        "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) values"
        "(#2026-3-1#,'KH1','YWY1','加欠款，减应付',100,'XS7','销售')");
    db().exec(
        "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu,zhanghao) values"
        "(#2026-3-5#,'KH1','YWY1','减欠款',30,'','还款','ZH1')");
    db().exec(
        "insert into khhk(riqi,khbianhao,ywy,leixing,jine) values"
        "(#2026-3-5#,'KH2','YWY1','减欠款',9)");
    QStringList views;
    // Records each request to show a document instead of opening a window.
    finance::setDocumentViewOpener([&](QWidget*, const QString& table, const QString& number) {
        views << table + ":" + number;
    });
    Tkhhkmx_frm w;
    w.setProperty("khbianhao", "KH1");
    w.show();
    EXPECT_EQ(w.windowTitle(), "客户往来明细");
    EXPECT_EQ(w.banner->text(), "-----还款明细-----");
    EXPECT_EQ(titles(w.DBGridEh1),
              (QStringList{"客户名字", "日期", "金额", "类型", "业务员", "备注"}));
    EXPECT_EQ(column(w.DBGridEh1, "jine"), (QStringList{"30.00", "100.00"}));  // newest first
    EXPECT_EQ(column(w.DBGridEh1, "partnerName"), (QStringList{"张三", "张三"}));
    EXPECT_EQ(column(w.DBGridEh1, "staffName"), (QStringList{"王五", "王五"}));
    w.openDocument(0);  // a settlement: no document
    // Row 1 is the older row, which names XS7 in yewuzhu; row 0 has an empty number and adds
    // nothing to the views.
    w.openDocument(1);
    EXPECT_EQ(views, QStringList{"yewuzhu:XS7"});
    // From 2 March onward only the 5 March row remains.
    w.fromDate->setDate(QDate(2026, 3, 2));
    w.toDate->setDate(QDate(2026, 3, 31));
    w.findButton->click();
    EXPECT_EQ(column(w.DBGridEh1, "jine"), QStringList{"30.00"});

    Tghshkmx_frm suppliers;
    EXPECT_EQ(suppliers.windowTitle(), "供货商还款明细");
    // GHS1 has no rows in gyhk, so its ledger is empty.
    suppliers.showPartner("GHS1");
    EXPECT_EQ(suppliers.DBGridEh1->model()->rowCount(), 0);
}

TEST_F(FinanceWindows, TheRepaymentWindowPresetsItsFieldsAndBooksAgainstTheSale) {
    // The sale XS1 of KH1 with djzhuangtai 100, which the window shows as the amount outstanding.
    db().exec(
        "insert into yewuzhu(liushuihao,khbianhao,djzhuangtai,sfshangchuan) "
        "values('XS1','KH1',100,'')");
    m.userStaffCode = "YWY1";
    Tdjhk_frm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "客户还款");
    EXPECT_EQ(w.banner->text(), "-----按单据还款-----");
    EXPECT_TRUE(w.setDocument("XS1"));
    EXPECT_EQ(w.RzDBEdit3->text(), "100.00");
    EXPECT_EQ(w.ywy->text(), "王五");
    EXPECT_EQ(w.gscc->text(), "现金0");
    EXPECT_THAT(test::uiViolations(&w, {.minWidth = 420, .enterHasMeaning = true}),
                ::testing::IsEmpty());
    // Pressed before any amount is typed, which gives the first refusal.
    w.RzBitBtn2->click();
    type(w.RzEdit5, "30");
    // One question names whose money and how much; No books nothing.
    const QString question =
        "确认 " + db().scalar("select mingcheng from khinfo where bianhao='KH1'").toString() +
        " 打款 30.00 元？";
    messages.answer("No");
    w.RzBitBtn2->click();
    // "No" leaves the sale at 100 and writes no khhk row.
    EXPECT_DOUBLE_EQ(value("select djzhuangtai from yewuzhu"), 100);
    EXPECT_EQ(count("select count(*) from khhk"), 0);
    messages.answer("Yes");
    w.RzBitBtn2->click();
    EXPECT_EQ(messages.shown(),
              (QStringList{"请填写本次打款金额", question, question, "打款成功"}));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // 100 - 30 = 70 left on the sale, and sfshangchuan records today's date with the amount
    // repaid.
    EXPECT_DOUBLE_EQ(value("select djzhuangtai from yewuzhu"), 70);
    EXPECT_EQ(db().scalar("select sfshangchuan from yewuzhu").toString(),
              QDate::currentDate().toString("yyyy-MM-dd") + "还款30");
    EXPECT_DOUBLE_EQ(value("select yucunje from khinfo where bianhao='KH1'"), 30);

    Tdjhk_frm gone;
    // XS9 does not exist, so setDocument returns false. The question then names the document
    // number instead of a partner, the booking fails, and khhk keeps only its earlier row.
    EXPECT_FALSE(gone.setDocument("XS9"));
    handOver(gone.ywy, "王五", "YWY1");
    gone.RzEdit5->setText("5");
    messages.clear();
    messages.answer("Yes");
    gone.RzBitBtn2->click();
    EXPECT_EQ(messages.shown(),
              (QStringList{"确认 XS9 打款 5.00 元？", "打款失败：单据已被删除：XS9"}));
    EXPECT_EQ(count("select count(*) from khhk"), 1);
}

TEST_F(FinanceWindows, TheEntryWindowsSaveClearTheAmountAndOfferTheItemNextTime) {
    struct Case {
        std::function<OtherEntryWindow*()> make;
        const char* title;
        const char* itemField;
        double accountAfter;
    };
    const Case cases[] = {
        {[] { return new Tgsqtsr_frm; }, "公司其它收入", "srxm", 1250.5},
        {[] { return new Tgsqtzc_frm; }, "公司支出", "zcxm", 1000},
    };
    db().exec("insert into company(userunitname) values('好邻居便利店')");
    // The company name is read when the database is opened, so it is reopened after the insert.
    m.openDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<OtherEntryWindow> w(c.make());
        w->show();
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ(w->item->objectName(), c.itemField);
        EXPECT_EQ(w->rzedtCompany->text(), "好邻居便利店");
        EXPECT_EQ(w->gscc->text(), "现金0");
        EXPECT_THAT(test::uiViolations(w.get(), {.minWidth = 420, .enterHasMeaning = true}),
                    ::testing::IsEmpty());
        w->RzBitBtn1->click();  // no handler
        handOver(w->ywybh, "王五", "YWY1");
        w->RzBitBtn1->click();  // no amount
        w->item->setEditText("房租");
        type(w->RzEdit2, "250.5");
        // Emitted directly so the amount in words is filled in: 250.5 in words.
        w->RzEdit2->editingFinished();
        EXPECT_EQ(w->RzEdit3->text(), amountInWords(250.5));
        w->RzMemo1->setPlainText("三月");
        w->DateTimePicker1->setDate(QDate(2026, 3, 16));
        messages.answer("No");
        EXPECT_TRUE(w->save());
        EXPECT_EQ(messages.shown(), (QStringList{"业务员数据必须添加", "请输入正确的金额",
                                                 "是否打印单据", "添加成功"}));
        messages.clear();
        // After saving, the amount, its words and the note are emptied, while the item, handler,
        // account and date stay for the next entry.
        EXPECT_EQ(w->RzEdit2->text(), "");
        EXPECT_EQ(w->RzEdit3->text(), "");
        EXPECT_EQ(w->RzMemo1->toPlainText(), "");
        EXPECT_EQ(w->item->currentText(), "房租");
        EXPECT_EQ(w->ywybh->text(), "王五");
        EXPECT_EQ(w->gscc->text(), "现金0");
        EXPECT_EQ(w->DateTimePicker1->date(), QDate(2026, 3, 16));
        // The receipt shows the record just saved, and only that one.
        reports::ReportEngine engine;
        w->fillReceipt(engine);
        EXPECT_THAT(engine.prepare().toText().toStdString(),
                    ::testing::HasSubstr("2026-03-16 | 房租 | 好邻居便利店 | 250.50 | 现金0"));
        // A second save of 99, so the receipt below must show only the newer record.
        type(w->RzEdit2, "99");
        messages.answer("No");
        ASSERT_TRUE(w->save());
        messages.clear();
        reports::ReportEngine second;
        w->fillReceipt(second);
        const std::string secondText = second.prepare().toText().toStdString();
        EXPECT_THAT(secondText, ::testing::HasSubstr("99.00"));
        EXPECT_THAT(secondText, ::testing::Not(::testing::HasSubstr("250.50")));
        std::unique_ptr<OtherEntryWindow> next(c.make());
        // A fresh window offers the saved item as its first choice.
        EXPECT_EQ(next->item->findText("房租"), 0);
    }
    // The income added 250.5, the expense took it out again.
    EXPECT_DOUBLE_EQ(balance("ZH1"), 1000);
}

TEST_F(FinanceWindows, TheListsShowThePeriodAndDeleteARecordWithItsMovement) {
    const QDate today = QDate::currentDate();
    // Two expenses: 80 from ZH2 today and 20.5 from ZH1 yesterday. The list opens on today alone.
    finance::addOtherRecord(
        db(), {finance::OtherSide::Expense, "房租", "本店", 80, "三月", "YWY1", "ZH2", today});
    finance::addOtherRecord(db(), {finance::OtherSide::Expense, "运费", "本店", 20.5, "", "YWY1",
                                   "ZH1", today.addDays(-1)});
    Tgsqtzclb_frm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "公司其他支出列表");
    EXPECT_EQ(titles(w.DBGridEh1), (QStringList{"支出项目", "金额", "经办人", "公司支出帐户",
                                                "公司支出卡号", "备注", "公司名称", "日期"}));
    EXPECT_EQ(column(w.DBGridEh1, "zcxm"), QStringList{"房租"});  // today only
    EXPECT_EQ(column(w.DBGridEh1, "zhlx"), QStringList{"工商银行"});
    EXPECT_EQ(w.DBGridEh1->footerText("zcxm"), "合计：");
    w.fromDate->setDate(today.addDays(-1));
    w.queryButton->click();
    // Widened to yesterday, the footer sums 80 + 20.5.
    EXPECT_EQ(w.DBGridEh1->footerText("jine"), "100.50");

    reports::ReportEngine list;
    w.fillList(list);
    const std::string text = list.prepare().toText().toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr("其他支出列表"));
    EXPECT_THAT(text, ::testing::HasSubstr("从： " +
                                           today.addDays(-1).toString("yyyy-MM-dd").toStdString()));
    // "查看" prints the current record alone.
    w.DBGridEh1->setCurrentRow(1);
    reports::ReportEngine receipt;
    w.fillReceipt(receipt);
    const std::string receiptText = receipt.prepare().toText().toStdString();
    EXPECT_THAT(receiptText, ::testing::HasSubstr("运费"));
    EXPECT_THAT(receiptText, ::testing::Not(::testing::HasSubstr("房租")));

    w.DBGridEh1->setCurrentRow(0);
    // "No" keeps both rows and returns false.
    messages.answer("No");
    EXPECT_FALSE(w.deleteCurrent());
    EXPECT_EQ(count("select count(*) from gsqtzc"), 2);
    messages.answer("Yes");
    EXPECT_TRUE(w.deleteCurrent());
    EXPECT_EQ(messages.shown(), (QStringList{"确认要删除？", "确认要删除？"}));
    EXPECT_EQ(count("select count(*) from gsqtzc"), 1);
    EXPECT_EQ(count("select count(*) from gsccmx"), 1);
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    // Deleting the 80 expense returns it to ZH2, so the two accounts together hold 1000 - 20.5.
    EXPECT_DOUBLE_EQ(balance("ZH1") + balance("ZH2"), 1000 - 20.5);

    Tgsqtsrlb_frm income;
    EXPECT_EQ(income.windowTitle(), "公司收入列表");
    EXPECT_EQ(income.DBGridEh1->model()->rowCount(), 0);
    EXPECT_EQ(income.DBGridEh1->footerText("jine"), "0.00");
    EXPECT_FALSE(income.deleteCurrent());  // an empty list asks nothing
    EXPECT_EQ(messages.verify(), "");
}

}  // namespace
