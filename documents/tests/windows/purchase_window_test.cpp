// The purchase receipt window: captions and defaults, its checks, the barcode refusals, the
// saving prompt, a save through the window and a failed save.

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/services/dm.h"
#include "core/testsupport/uirules.h"
#include "core/util/inifile.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
#include "documents/documents.h"
#include "documents/jinhuo_xs_frm.h"
#include "documents/pricehistory.h"
#include "documents/prompt.h"
#include "documents/tests/windows/frame_fixture.h"
#include "finance/finance.h"
#include "finance/gscc_jiben_frm.h"
#include "masterdata/partners.h"
#include "masterdata/partners_list.h"
#include "masterdata/pickers.h"
#include "reports/printoptions.h"
#include "reports/printshow_frm.h"
#include "reports/reportengine.h"

namespace jxc::documents {
namespace {

// Each test starts from FrameFixture's set-up and then stores 2 as the purchase print option so
// that a save does not print. PrintsAfterSavingByItsOption overwrites that value with 0 to bring
// the print question back.
class PurchaseWindow : public test::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // Saved documents are not printed unless a test asks for it.
        m.settings().writeInteger(reports::kPrintShowSection, kPurchasePrintKey, 2);
    }
    // Reads the stock quantity of one goods code in one warehouse (CK1 unless given) from kc. Both
    // codes are spliced into the SQL text as they are, so callers pass plain codes without quotes.
    double stock(const QString& goods, const QString& warehouse = "CK1") {
        return scalar("select kcshuliang from kc where spbianhao='" + goods + "' and ckbianhao='" +
                      warehouse + "'")
            .toDouble();
    }
};

// Pure check without a window. Each row fills one more of warehouse, supplier, staff and account,
// so the expected message is the one for the first empty field. With all four filled, zero lines
// still fail with the bill message, and one line gives an empty string, meaning the document
// passes.
TEST(PurchaseChecks, FirstFailedCheckInOrder) {
    struct Case {
        const char *warehouse, *supplier, *staff, *account;
        int lines;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "", "", 0, "请选择仓库名称"},         {"仓", "", "", "", 0, "请选择供货商名称"},
        {"仓", "供", "", "", 0, "请选择业务员名称"},   {"仓", "供", "员", "", 0, "请选择支出账号"},
        {"仓", "供", "员", "账", 0, "账单号不能为空"}, {"仓", "供", "员", "账", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(purchaseCheckMessage(c.warehouse, c.supplier, c.staff, c.account, c.lines),
                  QString::fromUtf8(c.message));
}

// Looks up each goods row by code and asks purchaseGoodsRefusal about it. SP1 is accepted with an
// empty string, while SP5 and SP6 get the service and bundle refusals, so the fixture's data must
// keep those two goods of those types.
TEST_F(PurchaseWindow, GoodsRefusals) {
    struct Case {
        const char* code;
        const char* refusal;
    };
    for (const Case& c : {Case{"SP1", ""}, Case{"SP5", "服务类型的商品不能入库"},
                          Case{"SP6", "不能选择是捆绑商品的类型"}}) {
        db::ResultSet goods =
            m.db().open(QString("select * from sp where bianhao='%1'").arg(c.code));
        // first() puts the cursor on the looked-up row, which is the row the refusal is judged
        // from.
        goods.first();
        EXPECT_EQ(purchaseGoodsRefusal(goods), QString::fromUtf8(c.refusal)) << c.code;
    }
}

// promptOption(Purchase) reads 1 here before anything is stored. PromptOptionsAreStored finds that
// same option checked when the prompt's options open.
TEST_F(PurchaseWindow, CaptionsAndDefaults) {
    Tjinhuo_xs_frm w;
    w.show();
    EXPECT_EQ(w.objectName(), "jinhuo_xs_frm");
    EXPECT_EQ(w.windowTitle(), "进货单");
    EXPECT_EQ(w.bannerLabel->text(), "-----进货单-----");
    EXPECT_EQ(w.ghshang->text(), "甲供货商");
    EXPECT_EQ(w.counterpartCode(), "GY1");
    EXPECT_EQ(w.counterpartPicker()->objectName(), "Frame11");
    EXPECT_EQ(w.RzCheckBox1->text(), "欠款为优惠");
    EXPECT_TRUE(w.printOptionsLink->isVisibleTo(&w));
    EXPECT_TRUE(w.promptOptionsLink->isVisibleTo(&w));
    EXPECT_EQ(promptOption(PromptKind::Purchase), 1);

    // Bundle and service goods are refused by barcode, nothing is added.
    scan(w.tiaoxingma, "888");
    // 888 brings the service refusal and 999 the bundle one, in that order, and neither adds a
    // line.
    scan(w.tiaoxingma, "999");
    EXPECT_EQ(messages.shown(),
              (QStringList{"服务类型的商品不能入库", "不能选择是捆绑商品的类型"}));
    EXPECT_EQ(w.lines().recordCount(), 0);
}

// Empties the four header fields, then fills them back in check order, so each save attempt must
// fail with the message of the next empty field.
TEST_F(PurchaseWindow, ChecksStopTheSaveWithTheirMessages) {
    Tjinhuo_xs_frm w;
    w.show();
    const QString number = w.bianhao->text();
    clearHandOver(w.ck);
    clearHandOver(w.ghshang);
    clearHandOver(w.ywy);
    clearHandOver(w.gscc);
    // Recorded messages are cleared before each attempt so last() is the message of that attempt
    // alone, and save() must return false every time.
    const auto attempt = [&] {
        messages.clear();
        EXPECT_FALSE(w.save());
        return messages.last();
    };
    EXPECT_EQ(attempt(), "请选择仓库名称");
    handOver(w.ck, "主仓库", "CK1");
    EXPECT_EQ(attempt(), "请选择供货商名称");
    handOver(w.ghshang, "甲供货商", "GY1");
    EXPECT_EQ(attempt(), "请选择业务员名称");
    handOver(w.ywy, "张三", "YWY1");
    EXPECT_EQ(attempt(), "请选择支出账号");
    handOver(w.gscc, "现金001", "ZH1");
    EXPECT_EQ(attempt(), "账单号不能为空");
    // A refused save keeps the document number and writes no jh row. The last attempt fails only
    // because there are no lines.
    EXPECT_EQ(w.bianhao->text(), number);
    EXPECT_EQ(scalar("select count(*) from jh").toInt(), 0);
}

// Two scans of 690001 and one of 690002 give two jhc lines, so a repeated barcode adds to its
// line's quantity. The stored total 6 and the stock of 2 and 1 follow from that.
TEST_F(PurchaseWindow, SaveLandsAndResets) {
    Tjinhuo_xs_frm w;
    w.show();
    const QString number = w.bianhao->text();
    scan(w.tiaoxingma, "690001");
    scan(w.tiaoxingma, "690001");
    scan(w.tiaoxingma, "690002");
    w.sfjine->setText(w.yfjine->text());  // paid in full: no prompt with the default option
    // setText raises no edit event, so the owed amount is recomputed by hand before saving.
    w.recomputeOwed();
    w.bz->setText("首批");
    w.qita->setText("3");
    // On failure the joined messages are printed, so a refused save shows why.
    ASSERT_TRUE(w.save()) << messages.shown().join("|").toStdString();
    EXPECT_EQ(messages.shown(), QStringList{"添加成功"});
    // With due equal to paid under the default prompt option, no prompt window opens.
    EXPECT_TRUE(opened.isEmpty());

    EXPECT_EQ(scalar("select count(*) from jh where liushuihao='" + number + "'").toInt(), 1);
    EXPECT_EQ(scalar("select khbianhao from jh").toString(), "GY1");
    EXPECT_EQ(scalar("select beizhu from jh").toString(), "首批");
    EXPECT_DOUBLE_EQ(scalar("select zjine from jh").toDouble(), 6);
    EXPECT_EQ(scalar("select count(*) from jhc where liushuihao='" + number + "'").toInt(), 2);
    EXPECT_EQ(stock("SP1"), 2);
    EXPECT_EQ(stock("SP2"), 1);
    // Worked: ZH1 starts at 1000 and loses 9, which equals the goods total 6 plus the 3 typed into
    // qita.
    EXPECT_DOUBLE_EQ(scalar("select jine from gscc where bianhao='ZH1'").toDouble(), 1000 - 9);
    EXPECT_EQ(scalar("select count(*) from gsccmx where lsh='" + number + "'").toInt(), 1);
    EXPECT_FALSE(w.statusPane->text().isEmpty());

    // Ready for the next document: a new number, the sets empty, the amounts cleared.
    EXPECT_NE(w.bianhao->text(), number);
    EXPECT_EQ(w.lines().recordCount(), 0);
    EXPECT_EQ(w.zk->text(), "1");
    EXPECT_EQ(w.qita->text(), "0.00");
    EXPECT_TRUE(w.yfjine->text().isEmpty());
    EXPECT_TRUE(w.sfjine->text().isEmpty());
    EXPECT_TRUE(w.bz->text().isEmpty());
    EXPECT_EQ(w.RzLabel14->text(), "0.00");
    // The supplier and warehouse survive the reset, so the next document keeps the same header.
    EXPECT_EQ(w.counterpartCode(), "GY1");
    EXPECT_EQ(w.warehouseCode(), "CK1");
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

// The two goods make 3.50 due against 2 paid, leaving 1.50 owed. Because due and paid differ, the
// default option opens the prompt on save.
TEST_F(PurchaseWindow, PromptCopiesBackOrStopsTheSave) {
    Tjinhuo_xs_frm w;
    w.show();
    scan(w.tiaoxingma, "690001");
    scan(w.tiaoxingma, "690002");
    w.sfjine->setText("2");
    w.recomputeOwed();

    // "取消" stops the save.
    onDialogs({[](QDialog* d) {
        auto* prompt = qobject_cast<Tjinhuo_ts_frm*>(d);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->windowTitle(), "进货提示");
        EXPECT_EQ(prompt->zjine->text(), "3.50");
        EXPECT_EQ(prompt->yfjine->text(), "3.50");
        EXPECT_EQ(prompt->sfjine->text(), "2.00");
        EXPECT_EQ(prompt->qkjine->text(), "1.50");
        // RzBitBtn2 cancels the prompt, so save returns false, no jh row is written and both lines
        // stay.
        prompt->RzBitBtn2->click();
    }});
    EXPECT_FALSE(w.save());
    EXPECT_EQ(scalar("select count(*) from jh").toInt(), 0);
    EXPECT_EQ(w.lines().recordCount(), 2);

    // "确定" after changing the discount: due follows, the window takes the values.
    onDialogs({[](QDialog* d) {
        auto* prompt = qobject_cast<Tjinhuo_ts_frm*>(d);
        prompt->zk->setText("0.8");
        // The prompt does not recompute on setText alone. Worked: 3.50 × 0.8 = 2.80 due, and 2.80
        // − 2.00 = 0.80 owed.
        prompt->recomputeDue();
        EXPECT_EQ(prompt->yfjine->text(), "2.80");
        EXPECT_EQ(prompt->qkjine->text(), "0.80");
        // Ticking the check box turns the owed 0.80 into 0.00. The save then stores qkjine 0 with
        // chae set to the discount word.
        prompt->RzCheckBox1->click();
        EXPECT_EQ(prompt->qkjine->text(), "0.00");
        prompt->RzBitBtn1->click();
    }});
    ASSERT_TRUE(w.save());
    EXPECT_DOUBLE_EQ(scalar("select yfjine from jh").toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(scalar("select zhekou from jh").toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(scalar("select qkjine from jh").toDouble(), 0);
    EXPECT_EQ(scalar("select chae from jh").toString(), "优惠");
    // The prompt is recorded once per save attempt: the cancelled one and the accepted one.
    EXPECT_EQ(opened, (QStringList{"jinhuo_ts_frm", "jinhuo_ts_frm"}));
}

TEST_F(PurchaseWindow, ClosingWithLinesAsksAndNoKeepsThem) {
    // key sends Escape to the given child, so the test proves Escape works from whichever field
    // has focus.
    const auto escape = [](QWidget* w) { key(w, Qt::Key_Escape); };
    {
        // Nothing entered: Esc closes at once.
        Tjinhuo_xs_frm w;
        w.show();
        escape(w.bz);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(messages.shown().isEmpty());
    }
    Tjinhuo_xs_frm w;
    w.show();
    scan(w.tiaoxingma, "690001");
    // Esc from any field, and the window's close button, ask; No keeps the document.
    messages.answer("No");
    escape(w.bz);
    messages.answer("No");
    escape(w.tiaoxingma);
    messages.answer("No");
    w.close();
    // There are three asks, one per close attempt. Each is answered No, so the window stays open
    // with its one line.
    EXPECT_EQ(messages.shown(), QStringList(3, "单据尚未保存，确定要关闭吗？"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lines().recordCount(), 1);
    // With Yes queued, Escape from zk closes the window.
    messages.answer("Yes");
    escape(w.zk);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();

    // "取消" closes without asking, as it always has.
    Tjinhuo_xs_frm again;
    again.show();
    scan(again.tiaoxingma, "690001");
    // Messages are cleared so the check proves the cancel button itself showed nothing.
    messages.clear();
    again.RzBitBtn2->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A save started before the discount or paid field was left (a shortcut, Enter on a button)
// stores the amounts the fields show.
TEST_F(PurchaseWindow, SaveTakesTheAmountsTheFieldsShowWithoutLeavingThem) {
    // Each case gives the text put in zk and sfjine, and the due and owed amounts jh must store.
    // Worked: 3.50 × 0.8 = 2.80 due with 2 paid leaves 0.80 owed, and discount 1 with 3 paid
    // leaves 0.50 owed.
    struct Case {
        const char* why;
        const char* discount;
        const char* paid;
        double due, owed;
    };
    const Case cases[] = {
        {"discount typed, paid in full", "0.8", "2.8", 2.8, 0},
        {"discount typed, paid in part", "0.8", "2", 2.8, 0.8},
        {"paid typed only", "1", "3", 3.5, 0.5},
        {"discount emptied counts as 1", "", "3.5", 3.5, 0},
    };
    // Option 2 is the value neverButton stores in PromptOptionsAreStored, so no prompt opens even
    // in the cases where due and paid differ.
    m.settings().writeInteger("jinhuo_ts_pas", "ts", 2);
    Tjinhuo_xs_frm w;
    w.show();
    // One window saves all four cases. Each save resets it, so the lines are scanned again and the
    // new document number is read before each save.
    for (const Case& c : cases) {
        scan(w.tiaoxingma, "690001");
        scan(w.tiaoxingma, "690002");
        // Guards that the reset emptied the lines, so the total starts again at 3.50.
        ASSERT_EQ(w.yfjine->text(), "3.50") << c.why;
        // setText: no edit or leave event reaches the window.
        w.zk->setText(c.discount);
        w.sfjine->setText(c.paid);
        const QString number = w.bianhao->text();
        ASSERT_TRUE(w.save()) << c.why;
        const QString where = " from jh where liushuihao='" + number + "'";
        EXPECT_DOUBLE_EQ(scalar("select yfjine" + where).toDouble(), c.due) << c.why;
        EXPECT_DOUBLE_EQ(scalar("select qkjine" + where).toDouble(), c.owed) << c.why;
    }
}

TEST_F(PurchaseWindow, PromptSpeaksOfPayingAndGivesBackWhatItShows) {
    Tjinhuo_xs_frm w;
    w.show();
    scan(w.tiaoxingma, "690001");
    scan(w.tiaoxingma, "690002");
    w.sfjine->setText("2");
    onDialogs({[](QDialog* d) {
        auto* prompt = qobject_cast<Tjinhuo_ts_frm*>(d);
        ASSERT_NE(prompt, nullptr);
        auto* form = prompt->findChild<QFormLayout*>();
        ASSERT_NE(form, nullptr);
        // Finds a field's caption through the form layout. It returns an empty string when the
        // field has no label, so a missing caption fails the comparison instead of crashing.
        const auto captionOf = [form](QWidget* field) {
            auto* label = qobject_cast<QLabel*>(form->labelForField(field));
            return label ? label->text() : QString();
        };
        EXPECT_EQ(captionOf(prompt->yfjine), "应付金额：");
        EXPECT_EQ(captionOf(prompt->sfjine), "实付金额：");
        // The discount is typed and "确定" reached without leaving it.
        prompt->zk->setText("0.8");
        // Confirming straight after setText must still store what the prompt shows: 2.80 due and
        // 0.80 owed.
        prompt->RzBitBtn1->click();
    }});
    ASSERT_TRUE(w.save());
    EXPECT_DOUBLE_EQ(scalar("select yfjine from jh").toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(scalar("select qkjine from jh").toDouble(), 0.8);

    // The same prompt class built for Sales uses receiving captions instead of paying ones, and
    // must pass the layout rules at a minimum width of 300.
    Tjinhuo_ts_frm sales(PromptKind::Sales);
    sales.show();
    EXPECT_THAT(test::uiViolations(&sales, {.minWidth = 300}), ::testing::IsEmpty());
    auto* form = sales.findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(sales.yfjine))->text(), "应收金额：");
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(sales.sfjine))->text(), "实收金额：");
}

TEST_F(PurchaseWindow, PromptOptionsAreStored) {
    Tjinhuo_xs_frm w;
    w.show();
    onDialogs({[](QDialog* d) {
        auto* prompt = qobject_cast<Tjinhuo_ts_frm*>(d);
        EXPECT_TRUE(prompt->differButton->isChecked());
        // The options open with differButton checked. Picking neverButton stores 2 under
        // jinhuo_ts_pas/ts.
        prompt->neverButton->click();
        prompt->optionsOkButton->click();
    }});
    w.promptOptionsLink->click();
    EXPECT_EQ(m.settings().readInteger("jinhuo_ts_pas", "ts", -1), 2);

    // With "不提示" a document whose due and paid differ saves without the prompt.
    scan(w.tiaoxingma, "690001");
    // opened is cleared so the options dialog opened by the link is not counted.
    opened.clear();
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PurchaseWindow, FailedSaveKeepsTheDocumentAndASecondSavePostsOnce) {
    Tjinhuo_xs_frm w;
    w.show();
    const QString number = w.bianhao->text();
    scan(w.tiaoxingma, "690001");
    w.sfjine->setText(w.yfjine->text());
    w.recomputeOwed();
    // The supplier is deleted by another program between picking and saving.
    exec("delete from gy where bianhao='GY1'");
    // The save fails once the supplier row is gone. Its one message begins with the failure
    // heading and a newline, and jh, jhc, kc, gsccmx and ZH1's balance stay untouched, so nothing
    // of the document is written.
    EXPECT_FALSE(w.save());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("保存失败\n")) << messages.last().toStdString();
    EXPECT_EQ(scalar("select count(*) from jh").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from jhc").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from kc").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from gsccmx").toInt(), 0);
    EXPECT_DOUBLE_EQ(scalar("select jine from gscc where bianhao='ZH1'").toDouble(), 1000);
    // The number and the line are kept, so the same document can be saved again.
    EXPECT_EQ(w.bianhao->text(), number);
    EXPECT_EQ(w.lines().recordCount(), 1);

    // Another supplier chosen: the second attempt posts the whole document once.
    handOver(w.ghshang, "乙供货商", "GY2");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(scalar("select count(*) from jh where liushuihao='" + number + "'").toInt(), 1);
    EXPECT_EQ(scalar("select khbianhao from jh").toString(), "GY2");
    EXPECT_EQ(scalar("select count(*) from jhc").toInt(), 1);
    // One jhc line, stock 1 and one gsccmx row show that the second save posted the document
    // exactly once.
    EXPECT_EQ(stock("SP1"), 1);
    EXPECT_EQ(scalar("select count(*) from gsccmx").toInt(), 1);
}

// One 690001 line gives 2.50 due (consistent with the 3.50 and 6 totals above) against 5 paid.
// Option 2 keeps the prompt away. The template is filled from the stored document by its number.
TEST_F(PurchaseWindow, PrintedReportShowsTheStoredDocument) {
    Tjinhuo_xs_frm w;
    w.show();
    const QString number = w.bianhao->text();
    scan(w.tiaoxingma, "690001");
    w.sfjine->setText("5");
    w.recomputeOwed();
    setPromptOption(PromptKind::Purchase, 2);
    ASSERT_TRUE(w.save());
    reports::ReportEngine engine;
    ASSERT_TRUE(engine.load(dir.path() + "/report/进货单.fr3"));
    fillPurchaseReport(engine, number);
    const QString text = engine.prepare().toText();
    for (const char* shown : {"甲供货商", "主仓库", "张三", "螺丝", "进货单"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(number));
    EXPECT_TRUE(text.contains("贰元伍角")) << text.toStdString();  // due
    EXPECT_TRUE(text.contains("伍元零角")) << text.toStdString();  // paid
    // The report is filled again after userId changes, so the maker line follows the current user
    // at fill time.
    m.userId = 2;
    fillPurchaseReport(engine, number);
    EXPECT_TRUE(engine.prepare().toText().contains("制单：admin"));
}

TEST_F(PurchaseWindow, PrintsAfterSavingByItsOption) {
    m.settings().writeInteger(reports::kPrintShowSection, kPurchasePrintKey, 0);
    Tjinhuo_xs_frm w;
    w.show();
    scan(w.tiaoxingma, "690001");
    w.sfjine->setText(w.yfjine->text());
    w.recomputeOwed();
    // Option 0 brings the print question after the success message, and the queued No answers it.
    messages.answer("No");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(messages.shown(), (QStringList{"添加成功", reports::kAskPrintQuestion}));
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

TEST_F(PurchaseWindow, RegisteredAndOpenedByName) {
    registerDocumentWindows(WindowOpener::instance());
    for (const char* name : {"jinhuo_xs_frm", "lsjj_frm", "lssj_frm"})
        EXPECT_TRUE(WindowOpener::instance().isRegistered(name)) << name;
    exec(
        "insert into jhc (liushuihao, spbianhao, jinjia, khbianhao) values ('JH1', 'SP1', 2.4, "
        "'GY1')");
    exec(
        "insert into jhc (liushuihao, spbianhao, jinjia, khbianhao) values ('JH2', 'SP1', 2.6, "
        "'GY2')");
    // Two price rows for SP1 exist, one per supplier. The history opened for GY1 must show one
    // row, and its all button both.
    int rowsForSupplier = -1, rowsForAll = -1;
    onDialogs({[&](QDialog* d) {
        auto* history = qobject_cast<Tlsjj_frm*>(d);
        ASSERT_NE(history, nullptr);
        rowsForSupplier = history->prices().recordCount();
        history->allButton->click();
        rowsForAll = history->prices().recordCount();
    }});
    // The callback given to run sets the goods and partner properties on the history dialog it
    // creates.
    WindowOpener::instance().run("lsjj_frm", nullptr, [](QDialog* d) {
        d->setProperty("goods", "SP1");
        d->setProperty("partner", "GY1");
    });
    EXPECT_EQ(rowsForSupplier, 1);
    EXPECT_EQ(rowsForAll, 2);
}

}  // namespace
}  // namespace jxc::documents

namespace jxc::documents {
namespace {

// Chooses the row of that code in a master list and picks it.
template <typename List>
std::function<void(QDialog*)> pickRow(const QString& code) {
    return [code](QDialog* d) {
        auto* list = qobject_cast<List*>(d);
        ASSERT_NE(list, nullptr) << d->objectName().toStdString();
        db::ResultSet& rows = list->query();
        // The loop stops with the cursor on the matching row, and pick() acts on that row.
        // Reaching eof means the code is not in the list, and the test fails before picking.
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.asString("bianhao") == code) break;
        ASSERT_FALSE(rows.eof()) << code.toStdString();
        EXPECT_TRUE(list->pick());
    };
}

// Sends only a mouse press, delivered at once through sendEvent, since the header fields here open
// their lists on a press.
void click(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Each header field opens its list and one row is picked. The field then shows the name while the
// window keeps the code. Warehouse, staff and account open on a press, the supplier by its button.
TEST_F(PurchaseWindow, HeaderListsHandTheirChoiceBack) {
    registerPartnerWindows();
    registerFinanceWindows();
    exec("insert into yewuyuan (bianhao, mingcheng) values ('YWY2', '李四')");
    exec(
        "insert into gscc (bianhao, leixing, kahao, sfmr, jine) values ('ZH2', '银行', '622', "
        "'否', 0)");
    Tjinhuo_xs_frm w;
    w.show();
    scan(w.tiaoxingma, "690001");

    onDialogs({pickRow<PartnerListWindow>("CK3")});
    click(w.ck);
    EXPECT_EQ(w.ck->text(), "外仓");
    EXPECT_EQ(w.warehouseCode(), "CK3");
    EXPECT_EQ(w.lines().recordCount(), 0);  // another warehouse empties the lines

    onDialogs({pickRow<PartnerListWindow>("GY2")});
    w.ghshangButton->click();
    EXPECT_EQ(w.ghshang->text(), "乙供货商");
    EXPECT_EQ(w.counterpartCode(), "GY2");
    // A pick from the full list closes the typed counterpart picker.
    EXPECT_FALSE(w.counterpartPicker()->isVisible());

    onDialogs({pickRow<PartnerListWindow>("YWY2")});
    click(w.ywy);
    EXPECT_EQ(w.staffCode(), "YWY2");

    onDialogs({pickRow<Tgscc_jiben_frm>("ZH2")});
    click(w.gscc);
    // The account field shows its type and card number joined with no separator.
    EXPECT_EQ(w.gscc->text(), "银行622");
    EXPECT_EQ(w.accountCode(), "ZH2");
    // The four lists are recorded in click order under their object names.
    EXPECT_EQ(opened,
              (QStringList{"ck_jiben_frm", "ghs_jiben_frm", "ywy_jiben_frm1", "gscc_jiben_frm"}));
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

TEST_F(PurchaseWindow, PrintOptionsLinkOpensTheOptionOfThePurchase) {
    Tjinhuo_xs_frm w;
    w.show();
    QString title;
    onDialogs({[&](QDialog* d) {
        auto* options = qobject_cast<Tprintshow_frm*>(d);
        ASSERT_NE(options, nullptr);
        title = options->title();
        EXPECT_EQ(options->key(), kPurchasePrintKey);
        // select(1) with confirm stores 1 under the purchase key in the print section.
        options->select(1);
        options->confirm();
    }});
    w.printOptionsLink->click();
    EXPECT_EQ(title, "进货单打印选项");
    EXPECT_EQ(m.settings().readInteger(reports::kPrintShowSection, kPurchasePrintKey, -1), 1);
}

}  // namespace
}  // namespace jxc::documents
