// The customer-return and supplier-return windows' wiring on the document frame: captions,
// counterpart by list, barcode rules, checks, a save that lands and the reset after it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/widgets/grid/datagrid.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
using jxc::documents::CounterpartKind;
#include "documents/gsth_xs_frm.h"
#include "documents/khth_xs_frm.h"
#include "documents/tenderdialog.h"
#include "documents/tests/windows/sales_fixture.h"
#include "documents/xs_xs_frm.h"
#include "masterdata/partners.h"
#include "masterdata/pickers.h"
#include "reports/printshow_frm.h"

namespace jxc::test {
namespace {

using documents::Tgsth_xs_frm;
using documents::Tkhth_xs_frm;

// Makes YWY1 the user's staff code and stores 2 as each return window's print option under
// printshow, using the same keys EachWindowOpensItsOwnPrintOption sees the dialogs report.
class ReturnsWindowTest : public SalesShopFixture {
protected:
    void SetUp() override {
        SalesShopFixture::SetUp();
        m.userStaffCode = "YWY1";
        m.settings().writeString("printshow", "khth_xs_pas", "2");
        m.settings().writeString("printshow", "gsth_xs_pas", "2");
    }
    // onCreated lives on the shared WindowOpener instance, so it is cleared before the base
    // tear-down. Left set, it would fire for windows opened by later tests.
    void TearDown() override {
        WindowOpener::instance().onCreated = nullptr;
        SalesShopFixture::TearDown();
    }

    // Windows are owned by a unique_ptr so each is destroyed when the test ends.
    template <class Window>
    std::unique_ptr<Window> openWindow() {
        auto w = std::make_unique<Window>();
        w->show();
        return w;
    }
    // Emits returnPressed directly after setText, taking the same path as Enter in the barcode
    // field without sending any key events.
    static void scan(documents::TB_xs_frm& w, const QString& barcode) {
        w.tiaoxingma->setText(barcode);
        emit w.tiaoxingma->returnPressed();
    }
    // handOver fills the visible field, and pickedInto then passes the code to the window under
    // the ghshang name.
    static void choosePartner(documents::TB_xs_frm& w, const QString& name, const QString& code) {
        handOver(w.ghshang, name, code);
        w.pickedInto("ghshang", code);
    }
    // Reads one column of every line as text, in line order, using a column index looked up once.
    static QStringList column(documents::TB_xs_frm& w, const QString& name) {
        QStringList values;
        db::ResultSet& lines = w.lines();
        const int c = lines.columnIndex(name);
        for (int r = 0; r < lines.recordCount(); ++r)
            values << lines.valueAt(r, c).toString();
        return values;
    }
    // Compares each action's text exactly, so any extra characters in the caption make it false.
    static bool menuHas(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return true;
        return false;
    }
    // Opens the real lists through the window opener and records which one each click opened.
    void watchOpenedWindows() {
        registerPartnerWindows();
        WindowOpener::instance().onCreated = [this](QDialog* d) {
            opened << d->objectName();
            // The hook runs as the dialog is created, before it is shown, so reject is queued. It
            // closes the dialog once the event loop runs, and the click that opened it returns.
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        };
    }
    // Sends a press alone, synchronously, matching fields that react to a press.
    static void press(QWidget* widget) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    CaptionRecorder messages;
    QStringList opened;
};

TEST_F(ReturnsWindowTest, CustomerReturnOpensWithItsCaptionsAndColumns) {
    auto w = openWindow<Tkhth_xs_frm>();
    EXPECT_EQ(w->objectName(), "khth_xs_frm");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("客户退货单"));
    EXPECT_EQ(w->bannerLabel->text(), QStringLiteral("-----客户退货单-----"));
    EXPECT_EQ(w->ghshangLabel->text(), QStringLiteral("客户："));
    EXPECT_EQ(w->yfjineLabel->text(), QStringLiteral("应付金额："));
    EXPECT_EQ(w->sfjineLabel->text(), QStringLiteral("实付金额："));
    EXPECT_EQ(w->owedCaption->text(), QStringLiteral("欠款："));
    EXPECT_EQ(w->RzCheckBox1->text(), QStringLiteral("欠款为优惠"));
    EXPECT_TRUE(w->printOptionsLink->isVisibleTo(w.get()));
    // A return has no prompt link, though the print options link stays.
    EXPECT_FALSE(w->promptOptionsLink->isVisibleTo(w.get())) << "a return has no prompt";
    ASSERT_NE(w->counterpartPicker(), nullptr) << "the customer is typed as in the sales window";
    EXPECT_EQ(w->counterpartPicker()->kind(), CounterpartKind::Customer);
    EXPECT_TRUE(w->ghshang->text().isEmpty());
    EXPECT_TRUE(w->bianhao->text().startsWith("KHTH"));
    // Only the customer return shows the points-taken-back and description columns and the
    // edit-remark menu entry. The supplier return below has neither.
    EXPECT_EQ(w->DBGridEh1->columnTitle("xjjf"), QStringLiteral("减去的积分"));
    EXPECT_EQ(w->DBGridEh1->columnTitle("zdyms"), QStringLiteral("描述"));
    EXPECT_TRUE(menuHas(w->gridMenu, QStringLiteral("修改备注")));
}

TEST_F(ReturnsWindowTest, SupplierReturnOpensWithItsCaptionsAndColumns) {
    auto w = openWindow<Tgsth_xs_frm>();
    EXPECT_EQ(w->objectName(), "gsth_xs_frm");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("退货单"));
    EXPECT_EQ(w->bannerLabel->text(), QStringLiteral("-----公司退货单-----"));
    EXPECT_EQ(w->ghshangLabel->text(), QStringLiteral("供货商："));
    EXPECT_EQ(w->yfjineLabel->text(), QStringLiteral("应收金额："));
    EXPECT_EQ(w->sfjineLabel->text(), QStringLiteral("实收金额："));
    EXPECT_EQ(w->owedCaption->text(), QStringLiteral("欠款："));
    EXPECT_FALSE(w->promptOptionsLink->isVisibleTo(w.get()));
    ASSERT_NE(w->counterpartPicker(), nullptr) << "the supplier is typed as in the purchase window";
    EXPECT_EQ(w->counterpartPicker()->kind(), CounterpartKind::Supplier);
    EXPECT_TRUE(w->ghshang->text().isEmpty()) << "no default supplier";
    EXPECT_TRUE(w->bianhao->text().startsWith("GSTH"));
    // A negative column position means the grid has no such column.
    EXPECT_LT(w->DBGridEh1->columnOf("xjjf"), 0);
    EXPECT_LT(w->DBGridEh1->columnOf("zdyms"), 0);
    EXPECT_FALSE(menuHas(w->gridMenu, QStringLiteral("修改备注")));
}

// The field drops its own picker as it is typed into; the button opens the whole list.
TEST_F(ReturnsWindowTest, TheCounterpartIsTypedOrComesFromItsList) {
    // With the hook set, each button click records the list it opened and rejects it at once.
    watchOpenedWindows();
    auto customer = openWindow<Tkhth_xs_frm>();
    customer->ghshangButton->click();
    auto supplier = openWindow<Tgsth_xs_frm>();
    supplier->ghshangButton->click();
    EXPECT_EQ(opened, (QStringList{"kh_jiben_frm", "ghs_jiben_frm"}));
}

TEST_F(ReturnsWindowTest, PointsTakenBackAreHiddenUnlessPointsComeFromTheGoods) {
    // With khjf set to bj, the points-taken-back column is hidden.
    m.settings().writeString("xtbl", "khjf", "bj");
    auto w = openWindow<Tkhth_xs_frm>();
    EXPECT_FALSE(w->DBGridEh1->isColumnVisible("xjjf"));
}

TEST_F(ReturnsWindowTest, BarcodeRulesOfEachReturn) {
    auto customer = openWindow<Tkhth_xs_frm>();
    choosePartner(*customer, QStringLiteral("王五"), "KH2");
    scan(*customer, "333");  // goods never stocked in CK1: a customer may still bring it back
    scan(*customer, "444");  // a service is not refused on this path
    // The second 333 adds to the SP3 line, making quantity 2, rather than a new line.
    scan(*customer, "333");
    EXPECT_EQ(column(*customer, "spbianhao"), (QStringList{"SP3", "FW1"}));
    EXPECT_EQ(column(*customer, "shuliang"), (QStringList{"2", "1"}));
    EXPECT_EQ(column(*customer, "danjia").first().toDouble(), 1.5) << "price of class 1: pfjia";
    EXPECT_EQ(column(*customer, "avgprice").first().toDouble(), 1);
    EXPECT_EQ(column(*customer, "tcds").first().toDouble(), 0);
    // Worked: the SP3 line gives 2 × 1.5 = 3 of the 43.00, and the service line the remaining 40.
    EXPECT_EQ(customer->yfjine->text(), "43.00");

    auto supplier = openWindow<Tgsth_xs_frm>();
    scan(*supplier, "333");
    // The supplier return refuses goods that are not in stock in its warehouse, with that message,
    // and adds no line.
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("仓库一号仓里暂无此商品")});
    scan(*supplier, "111");
    EXPECT_EQ(column(*supplier, "spbianhao"), QStringList{"SP1"});
    EXPECT_EQ(column(*supplier, "danjia").first().toDouble(), 8) << "purchase price jinjia";
    EXPECT_EQ(column(*supplier, "avgprice").first().toDouble(), 8);
    EXPECT_EQ(messages.verify(), "");
}

// Both windows run through the same base pointer. Save is clicked five times, with one more field
// filled after each click, so five messages come in check order and only the partner message
// differs between the two windows.
TEST_F(ReturnsWindowTest, ChecksStopEachSaveInTheirOrder) {
    auto customer = openWindow<Tkhth_xs_frm>();
    auto supplier = openWindow<Tgsth_xs_frm>();
    for (documents::TB_xs_frm* w : {static_cast<documents::TB_xs_frm*>(customer.get()),
                                    static_cast<documents::TB_xs_frm*>(supplier.get())}) {
        messages.clear();
        const bool isCustomer = w == customer.get();
        clearHandOver(w->ck);
        clearHandOver(w->ywy);
        clearHandOver(w->gscc);
        w->RzBitBtn1->click();
        w->setWarehouse(QStringLiteral("一号仓"), "CK1");
        w->RzBitBtn1->click();
        choosePartner(*w, isCustomer ? QStringLiteral("李四") : QStringLiteral("五金厂"),
                      isCustomer ? "KH1" : "GHS1");
        w->RzBitBtn1->click();
        handOver(w->ywy, QStringLiteral("张三"), "YWY1");
        w->RzBitBtn1->click();
        handOver(w->gscc, QStringLiteral("现金001"), "ZH1");
        w->RzBitBtn1->click();
        EXPECT_EQ(messages.shown(),
                  (QStringList{QStringLiteral("请选择仓库名称"),
                               isCustomer ? QStringLiteral("请选择客户的名称")
                                          : QStringLiteral("请选择供货商名称"),
                               QStringLiteral("请选择业务员名称"), QStringLiteral("请选择支出账号"),
                               QStringLiteral("账单号不能为空")}))
            << w->objectName().toStdString();
    }
    // No th or gsth row is written by any refused save.
    EXPECT_EQ(count("select count(*) from th") + count("select count(*) from gsth"), 0);
}

TEST_F(ReturnsWindowTest, ACustomerReturnLandsAndTheNextStartsToday) {
    auto w = openWindow<Tkhth_xs_frm>();
    choosePartner(*w, QStringLiteral("李四"), "KH1");
    scan(*w, "111");
    scan(*w, "111");
    w->sfjine->setText("20");
    w->recomputeOwed();
    // A date other than today is set so the reset can be seen to bring it back to today.
    w->DateTimePicker1->setDate(QDate(2026, 1, 5));
    const QString saved = w->bianhao->text();
    // Worked: two scans of 111 make one thc line of 2, raising stock to 12. The 20 paid leaves ZH1
    // at 1000 − 20 = 980, which the status line reports.
    w->RzBitBtn1->click();
    ASSERT_EQ(messages.shown(), QStringList{QStringLiteral("添加成功")});

    EXPECT_EQ(text("select khbianhao from th where liushuihao=" + db::quoted(saved)), "KH1");
    EXPECT_EQ(count("select count(*) from thc where liushuihao=" + db::quoted(saved)), 1);
    EXPECT_EQ(number("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"), 12);
    EXPECT_EQ(number("select jifen from khinfo where bianhao='KH1'"), -4);
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH1'"), 980);
    EXPECT_EQ(w->statusPane->text(), QStringLiteral("账号现金001减去了20.00"));

    EXPECT_EQ(w->lines().recordCount(), 0);
    EXPECT_NE(w->bianhao->text(), saved);
    EXPECT_EQ(w->DateTimePicker1->date(), QDate::currentDate());
    // The customer survives the reset, while the discount goes back to 1.
    EXPECT_EQ(w->ghshang->text(), QStringLiteral("李四"));
    EXPECT_EQ(w->zk->text(), "1");
}

// A refund split by keys: 分账户退款… is a Tab stop after 欠款为优惠; the dialog takes WeChat's
// part, the cash account the rest; each goes out of its own account, and the next return starts
// without parts.
TEST_F(ReturnsWindowTest, ACustomerReturnIsRefundedThroughSeveralAccounts) {
    // ZH2 with 100 is the only account besides the document's cash account, so the dialog has
    // exactly one field.
    db().exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','微信','',100,'否')");
    auto w = openWindow<Tkhth_xs_frm>();
    choosePartner(*w, QStringLiteral("李四"), "KH1");
    scan(*w, "111");
    scan(*w, "111");
    w->sfjine->setText("20");
    w->recomputeOwed();
    // The window is made active so the Tab key clicks move real focus: qita, then RzCheckBox1,
    // then the tenders button.
    QApplication::setActiveWindow(w.get());
    w->qita->setFocus();
    QTest::keyClick(w->qita, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->RzCheckBox1);
    QTest::keyClick(w->RzCheckBox1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->tendersButton);
    // singleShot 0 runs the steps once the dialog's own loop is running. Typing 25, more than the
    // 20 refund, keeps the dialog open. Typing 7 leaves 13.00 for cash. The final reject runs only
    // if the dialog is still open, so the test cannot hang.
    WindowOpener::instance().onCreated = [](QDialog* d) {
        QTimer::singleShot(0, d, [d] {
            auto* dialog = qobject_cast<documents::TenderDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            QApplication::setActiveWindow(dialog);
            ASSERT_EQ(dialog->fields.size(), 1) << "微信 besides the document's cash account";
            ASSERT_EQ(QApplication::focusWidget(), dialog->fields[0]);
            QTest::keyClicks(dialog->fields[0], "25");
            QTest::keyClick(dialog->fields[0], Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible()) << "more than the refund is refused";
            dialog->fields[0]->selectAll();
            QTest::keyClicks(dialog->fields[0], "7");
            EXPECT_EQ(dialog->firstTender->text(), "13.00");
            QTest::keyClick(dialog->fields[0], Qt::Key_Return);
            if (dialog->isVisible()) dialog->reject();
        });
    };
    // Space presses the focused tenders button and opens the dialog. The hook is cleared right
    // after so later windows open normally.
    QTest::keyClick(w->tendersButton, Qt::Key_Space);
    WindowOpener::instance().onCreated = nullptr;
    EXPECT_EQ(w->tendersLabel->text(), QStringLiteral("微信 7.00"));
    messages.clear();
    w->RzBitBtn1->click();
    ASSERT_EQ(messages.shown(), QStringList{QStringLiteral("添加成功")});
    // Worked: ZH1 pays 1000 − 13 = 987 and ZH2 pays 100 − 7 = 93, with one zfmx row for each part.
    // After the save the parts label is empty.
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH1'"), 987);
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH2'"), 93);
    EXPECT_EQ(count("select count(*) from zfmx where gl='th'"), 2);
    EXPECT_EQ(w->tendersLabel->text(), QString());
}

TEST_F(ReturnsWindowTest, ASupplierReturnLandsAndTheNextStartsToday) {
    auto w = openWindow<Tgsth_xs_frm>();
    choosePartner(*w, QStringLiteral("五金厂"), "GHS1");
    // 222 and 111 give two lines. Stock of SP1 and SP2 each falls by one, and the 12 received
    // raises ZH1 to 1000 + 12 = 1012.
    scan(*w, "222");
    scan(*w, "111");
    w->sfjine->setText("12");
    w->recomputeOwed();
    w->DateTimePicker1->setDate(QDate(2026, 1, 5));
    const QString saved = w->bianhao->text();
    w->RzBitBtn1->click();
    ASSERT_EQ(messages.shown(), QStringList{QStringLiteral("添加成功")});

    EXPECT_EQ(text("select khbianhao from gsth where liushuihao=" + db::quoted(saved)), "GHS1");
    EXPECT_EQ(count("select count(*) from gsthc where liushuihao=" + db::quoted(saved)), 2);
    EXPECT_EQ(number("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"), 9);
    EXPECT_EQ(number("select kcshuliang from kc where spbianhao='SP2' and ckbianhao='CK1'"), 19);
    EXPECT_EQ(number("select jine from gscc where bianhao='ZH1'"), 1012);
    EXPECT_EQ(w->statusPane->text(), QStringLiteral("账号现金001加上了12.00"));
    EXPECT_EQ(w->lines().recordCount(), 0);
    EXPECT_EQ(w->DateTimePicker1->date(), QDate::currentDate());
}

TEST_F(ReturnsWindowTest, EachWindowOpensItsOwnPrintOption) {
    struct Seen {
        QString key, title;
    };
    QList<Seen> seen;
    // Records the key and title of each print options dialog, then queues its reject so the link
    // click returns. The three windows are clicked in order: sale, customer return, supplier
    // return.
    WindowOpener::instance().onCreated = [&seen](QDialog* d) {
        if (auto* options = qobject_cast<Tprintshow_frm*>(d))
            seen << Seen{options->key(), options->title()};
        QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
    };
    auto sale = openWindow<documents::Txs_xs_frm>();
    sale->printOptionsLink->click();
    auto customer = openWindow<Tkhth_xs_frm>();
    customer->printOptionsLink->click();
    auto supplier = openWindow<Tgsth_xs_frm>();
    supplier->printOptionsLink->click();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].key, "xs_xs_pas");
    EXPECT_EQ(seen[0].title, QStringLiteral("销售单打印选项"));
    EXPECT_EQ(seen[1].key, "khth_xs_pas");
    EXPECT_EQ(seen[1].title, QStringLiteral("客户退货打印选项"));
    EXPECT_EQ(seen[2].key, "gsth_xs_pas");
    EXPECT_EQ(seen[2].title, QStringLiteral("公司退货打印选项"));
}

}  // namespace
}  // namespace jxc::test
