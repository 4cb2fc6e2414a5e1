// The line-entry, line-edit and remark dialogs of the trade documents.

#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/testsupport/uirules.h"
#include "documents/documents.h"
#include "documents/tb_xz_frm.h"
#include "documents/tests/dialogs/dialogs_fixture.h"
#include "masterdata/floor_frm.h"

using namespace jxc;
using namespace jxc::documents;

namespace {

using LineDialogs = test::DialogsFixture;

// An empty size selects index 0, the blank entry whose data is "0". Any other size text must
// already be in the dialog's size list, or the assertion fails and prints that size.
void chooseSize(Tb_xz_frm& d, const QString& size) {
    const int index = size.isEmpty() ? 0 : d.sizeBox->findText(size);
    ASSERT_GE(index, 0) << size.toStdString();
    d.sizeBox->setCurrentIndex(index);
}

void fill(Tb_xz_frm& d, const QString& price, const QString& discount, const QString& quantity,
          const QString& size = {}) {
    d.RzEdit1->setText(price);
    d.RzEdit3->setText(discount);
    d.RzEdit2->setText(quantity);
    chooseSize(d, size);
}

// Delivers one KeyPress straight to the widget through QApplication::sendEvent. The event is
// handled synchronously, with no key release and no change of focus.
void press(QWidget* w, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The size factor is width × height over the unit, which defaults to 10000. For example, 60x60
// gives 3600 / 10000 = 0.36, 2.5x4 gives 10 / 10000 = 0.001, and 100x200 gives 2. Text with no x,
// or with two, gives 0.
TEST_F(LineDialogs, SizeFactorAndLineAmount) {
    struct Case {
        const char* size;
        double factor;
        const char* why;
    } cases[] = {
        {"", 1, "no size counts once"},         {"60x60", 0.36, "area 3600 over the unit 10000"},
        {"100x200", 2, "larger than the unit"}, {"2.5x4", 0.001, "decimals"},
        {"60", 0, "no x: not a size"},          {"6x0x1", 0, "two x: not a size"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(sizeFactorOf(c.size), c.factor) << c.why;
    // The unit is read from the floor/guige setting on every call. With 1000, 60x60 gives 3600 /
    // 1000 = 3.6. Writing 0 afterwards both proves the fallback and leaves the settings as they
    // were for later tests.
    m.settings().writeFloat("floor", "guige", 1000);
    EXPECT_DOUBLE_EQ(sizeFactorOf("60x60"), 3.6) << "the unit comes from data/sys.ini";
    m.settings().writeFloat("floor", "guige", 0);
    EXPECT_DOUBLE_EQ(sizeFactorOf("60x60"), 0.36) << "a unit of 0 falls back to the default";

    // Without a factor, lineAmount is price × quantity × discount: 12.5 × 3 × 0.9 = 33.75. Passing
    // the factor multiplies once more: 33.75 × 0.36 = 12.15.
    EXPECT_DOUBLE_EQ(lineAmount(12.5, 3, 0.9), 33.75);
    EXPECT_DOUBLE_EQ(lineAmount(12.5, 3, 0.9, 0.36), 12.15);
    EXPECT_DOUBLE_EQ(lineAmount(1, 1, 0.33333), 0.3333) << "amounts are money: four decimals";
}

// Sales and customer returns pick the price column by the customer class (0 retail, 1–4 the
// wholesale tiers). Purchases and supplier returns take jinjia whatever the class is. Discount and
// quantity both start at 1, so the total equals the price.
TEST_F(LineDialogs, PriceFollowsKindAndCustomerClass) {
    struct Case {
        DocumentKind kind;
        int level;
        const char* price;
        const char* total;  // money: two decimals
        const char* why;
    } cases[] = {
        {DocumentKind::Sale, 0, "10.00", "10.00", "retail: lsjia"},
        {DocumentKind::Sale, 1, "9.00", "9.00", "class 1: pfjia"},
        {DocumentKind::Sale, 2, "8.00", "8.00", "class 2: pfjia2"},
        {DocumentKind::Sale, 3, "7.00", "7.00", "class 3: pfjia3"},
        {DocumentKind::Sale, 4, "6.00", "6.00", "class 4: pfjia4"},
        {DocumentKind::CustomerReturn, 2, "8.00", "8.00", "customer returns price by class too"},
        {DocumentKind::Purchase, 3, "5.00", "5.00", "purchases take jinjia"},
        {DocumentKind::SupplierReturn, 3, "5.00", "5.00", "supplier returns take jinjia"},
    };
    for (const Case& c : cases) {
        LineContext ctx = context(c.kind);
        // priceLevel is set before the dialog is built, because the constructor already fills the
        // price field; the checks run without any further action.
        ctx.priceLevel = c.level;
        Tb_xz_frm d(ctx, goods("SP1"));
        EXPECT_EQ(d.RzEdit1->text(), c.price) << c.why;
        EXPECT_EQ(d.RzEdit3->text(), "1") << c.why;
        EXPECT_EQ(d.RzEdit2->text(), "1") << c.why;
        EXPECT_EQ(d.RzEdit4->text(), c.total) << c.why;
        EXPECT_TRUE(d.RzEdit4->isReadOnly());
    }
}

// Prices are shown with at least two decimals, but further decimals are kept: 0.6 shows as "0.60"
// while 0.125 stays "0.125".
TEST_F(LineDialogs, PricesShowAsMoneyWithoutLosingDecimals) {
    struct Case {
        double price;
        const char* shown;
    } cases[] = {{0.6, "0.60"}, {12, "12.00"}, {0.125, "0.125"}, {3.1416, "3.1416"}};
    for (const Case& c : cases) {
        // Each case rewrites the stored purchase price of SP1 before a new purchase dialog reads
        // it.
        exec(QStringLiteral("update sp set jinjia=%1 where bianhao='SP1'").arg(c.price));
        LineContext ctx = context(DocumentKind::Purchase);
        Tb_xz_frm d(ctx, goods("SP1"));
        EXPECT_EQ(d.RzEdit1->text(), c.shown) << c.price;
        // What is saved is what the field shows.
        ASSERT_TRUE(d.confirm());
        // Confirming parses the shown text back into jinjia, so the stored value must equal the
        // original price exactly.
        EXPECT_DOUBLE_EQ(ctx.lines.asDouble("jinjia"), c.price);
    }
}

// Each kind gets its own object name, caption and banner. Supplier returns have no history button,
// and only purchases have the add-size button.
TEST_F(LineDialogs, KindsHaveTheirNamesCaptionsAndButtons) {
    struct Case {
        DocumentKind kind;
        const char* name;
        const char* caption;
        const char* banner;
        const char* history;  // empty: no history button
        bool addSize;
    } cases[] = {
        {DocumentKind::Sale, "xs_xz_frm", "销售选择", "-----销售选择-----", "历史价格", false},
        {DocumentKind::Purchase, "jinhuo_xz_frm", "进货选择：", "-----进货选择-----", "历史价格",
         true},
        {DocumentKind::CustomerReturn, "khth_xz_frm", "客户退货选择", "-----客户退货选择-----",
         "历史销售价", false},
        {DocumentKind::SupplierReturn, "gsth_xz_frm", "公司退货选择", "-----公司退货选择-----", "",
         false},
    };
    for (const Case& c : cases) {
        LineContext ctx = context(c.kind);
        Tb_xz_frm d(ctx, goods("SP1"));
        EXPECT_EQ(d.objectName(), c.name);
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(d.banner->text(), c.banner);
        // historyButton is null for supplier returns, so its text is compared as an empty string
        // there.
        EXPECT_EQ(d.historyButton ? d.historyButton->text() : QString(), c.history) << c.name;
        EXPECT_EQ(d.addSizeButton != nullptr, c.addSize) << c.name;
        // The size list: an empty entry with value "0", then the goods' size definitions.
        ASSERT_EQ(d.sizeBox->count(), 3);
        EXPECT_EQ(d.sizeBox->itemText(0), "");
        EXPECT_EQ(d.sizeBox->itemData(0).toString(), "0");
        EXPECT_EQ(d.sizeBox->itemText(1), "60x60");
        EXPECT_EQ(d.sizeBox->itemText(2), "100x200");
        // Enter steps through the fields: no button may take it.
        d.show();
        // The dialog has to pass the shared UI rules at a minimum width of 300, with Enter
        // declared as meaningful so that no default button may claim it.
        EXPECT_THAT(test::uiViolations(&d, {.minWidth = 300, .enterHasMeaning = true}),
                    ::testing::IsEmpty())
            << c.name;
    }
}

// In a sale, Up sets the retail price (10.00) and Down the class-1 wholesale price (9.00),
// whatever the class; the class here is 3, which would give 7.00. The total follows at once with
// quantity 2: 20.00, then 18.00.
TEST_F(LineDialogs, UpAndDownPutRetailAndWholesalePriceInSales) {
    LineContext sale = context(DocumentKind::Sale);
    sale.priceLevel = 3;
    Tb_xz_frm d(sale, goods("SP1"));
    d.RzEdit2->setText("2");
    press(d.RzEdit1, Qt::Key_Up);
    EXPECT_EQ(d.RzEdit1->text(), "10.00");
    EXPECT_EQ(d.RzEdit4->text(), "20.00");
    press(d.RzEdit1, Qt::Key_Down);
    EXPECT_EQ(d.RzEdit1->text(), "9.00");
    EXPECT_EQ(d.RzEdit4->text(), "18.00");

    LineContext purchase = context(DocumentKind::Purchase);
    Tb_xz_frm p(purchase, goods("SP1"));
    // The same key in a purchase dialog leaves the jinjia price of 5.00 as it is.
    press(p.RzEdit1, Qt::Key_Up);
    EXPECT_EQ(p.RzEdit1->text(), "5.00") << "the price keys belong to the sales dialog";
}

TEST_F(LineDialogs, MemberDiscountNeedsClassLevelAndRate) {
    // Only the 银卡 rate for class A is inserted here; the 0.85 rate at 金卡 already exists in the
    // shop's data.
    exec("insert into spdz (mc, hydj, dzbl) values ('A', '银卡', 0.9)");
    struct Case {
        const char* goods;
        const char* level;
        DocumentKind kind;
        const char* discount;
        const char* why;
    } cases[] = {
        {"SP1", "金卡", DocumentKind::Sale, "0.85", "class A at level 金卡"},
        {"SP1", "银卡", DocumentKind::Sale, "0.9", "the rate of the member's own level"},
        {"SP1", "", DocumentKind::Sale, "1", "no member"},
        {"SP1", "铜卡", DocumentKind::Sale, "1", "a level without a rate for the class"},
        {"SP2", "金卡", DocumentKind::Sale, "1", "goods without a discount class"},
        {"SP1", "金卡", DocumentKind::CustomerReturn, "1", "returns give no member discount"},
    };
    for (const Case& c : cases) {
        LineContext ctx = context(c.kind);
        ctx.memberLevel = c.level;
        Tb_xz_frm d(ctx, goods(c.goods));
        EXPECT_EQ(d.RzEdit3->text(), c.discount) << c.why;
    }
    // Retail price 10, quantity 2 and member discount 0.85 give the saved total 10 × 2 × 0.85 =
    // 17.
    LineContext ctx = context(DocumentKind::Sale);
    ctx.memberLevel = "金卡";
    Tb_xz_frm d(ctx, goods("SP1"));
    d.RzEdit2->setText("2");
    ASSERT_TRUE(d.confirm());
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("zhekou"), 0.85);
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 17);
}

// Purchases and customer returns add the quantity to the sized stock, while sales and supplier
// returns take it away. avgprice is written by every kind except purchases, commission (tcds) only
// by sales and customer returns, and the sales way only by sales.
TEST_F(LineDialogs, EachKindWritesItsColumnsAndMovesSizedStockItsWay) {
    struct Case {
        DocumentKind kind;
        const char* priceColumn;
        int sign;
        bool avgPrice, commission, salesWay;
    } cases[] = {
        {DocumentKind::Purchase, "jinjia", +1, false, false, false},
        {DocumentKind::Sale, "danjia", -1, true, true, true},
        {DocumentKind::CustomerReturn, "danjia", +1, true, true, false},
        {DocumentKind::SupplierReturn, "danjia", -1, true, false, false},
    };
    for (const Case& c : cases) {
        // Clearing the sized-stock recorder means changes() holds only this case's single change.
        sizes.clear();
        LineContext ctx = context(c.kind);
        // The sales way is set for every kind, but only sales are expected to write it into sfpf.
        ctx.salesWay = "批发";
        Tb_xz_frm d(ctx, goods("SP1"));
        // 12.5 × 0.9 × 3 × 0.36 gives the total 12.15, shown with two decimals.
        fill(d, "12.5", "0.9", "3", "60x60");
        EXPECT_EQ(d.RzEdit4->text(), "12.15") << "choosing the size recomputes the total";
        ASSERT_TRUE(d.confirm()) << int(c.kind);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        db::ResultSet& l = ctx.lines;
        ASSERT_EQ(l.recordCount(), 1);
        EXPECT_EQ(l.asString("liushuihao"), "XS100");
        EXPECT_EQ(l.asString("spbianhao"), "SP1");
        EXPECT_EQ(l.asString("ckbianhao"), "CK1");
        EXPECT_DOUBLE_EQ(l.asDouble(c.priceColumn), 12.5);
        EXPECT_DOUBLE_EQ(l.asDouble("zhekou"), 0.9);
        EXPECT_DOUBLE_EQ(l.asDouble("shuliang"), 3);
        EXPECT_DOUBLE_EQ(l.asDouble("xjjine"), 12.15);
        EXPECT_EQ(l.asString("ywybianhao"), "YWY1");
        EXPECT_EQ(l.asString("khbianhao"), "KH1");
        EXPECT_EQ(l.asString("xh"), "60x60");
        EXPECT_DOUBLE_EQ(l.asDouble("xhsl"), 0.36);
        // The avgprice of 4.5 and the tcds of 0.5 are not entered in the dialog; they come from
        // the goods' stored data.
        if (c.avgPrice) EXPECT_DOUBLE_EQ(l.asDouble("avgprice"), 4.5);
        if (c.commission) {
            EXPECT_DOUBLE_EQ(l.asDouble("tcds"), 0.5);
            EXPECT_EQ(l.asString("zdyms"), "");
        }
        if (c.salesWay) EXPECT_EQ(l.asString("sfpf"), "批发");
        // The line is added to the ResultSet's cached updates and not applied, which the database
        // check after the loop relies on.
        EXPECT_TRUE(l.hasPendingUpdates()) << "the line stays in the window's cache";
        ASSERT_EQ(sizes.changes().size(), 1);
        const SizedStock::Change change = sizes.changes().first();
        EXPECT_EQ(change.goods, "SP1");
        EXPECT_EQ(change.size, "60x60");
        EXPECT_EQ(change.warehouse, "CK1");
        // pieces carries the js count stored with the 60x60 size definition, not the area factor.
        EXPECT_DOUBLE_EQ(change.pieces, 3600) << "js of the size definition";
        EXPECT_DOUBLE_EQ(change.delta, c.sign * 3.0);
    }
    // A sale of 3 against 8 in stock must not raise the shortage question.
    EXPECT_EQ(messages.verify(), "") << "3 of 8 in stock is no question";
    // No floor row gains a warehouse here, so the sized-stock changes stay in the recorder and are
    // not written to the floor table.
    EXPECT_EQ(m.db().scalar("select count(*) from floor where ckbianhao<>''").toInt(), 0)
        << "nothing reaches the database from a dialog";
}

// With no size, xh stays empty, the factor is 1 and the total is 5 × 4 = 20; no sized-stock change
// is recorded.
TEST_F(LineDialogs, EmptySizeGivesPlainLine) {
    LineContext ctx = context(DocumentKind::Purchase);
    Tb_xz_frm d(ctx, goods("SP1"));
    fill(d, "5", "1", "4");
    ASSERT_TRUE(d.confirm());
    EXPECT_EQ(ctx.lines.asString("xh"), "");
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xhsl"), 1);
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 20);
    EXPECT_TRUE(sizes.isEmpty());
}

TEST_F(LineDialogs, ShortStockOfASaleIsAsked) {
    // 8 in stock, 4 already on another line of the sale.
    LineContext ctx = context(DocumentKind::Sale);
    struct Case {
        const char* quantity;
        const char* answer;  // empty: no question
        bool added;
        const char* why;
    } cases[] = {
        {"4", "", true, "exactly what is left is no shortage"},
        {"5", "No", false, "5 more than the 4 left: No keeps the dialog open"},
        {"5", "Yes", true, "Yes adds anyway"},
    };
    for (const Case& c : cases) {
        sizes.clear();
        // Cached lines from the previous case are dropped, so each case starts with exactly one
        // other line of 4.
        ctx.lines.cancelUpdates();
        addLine(ctx, "SP1", 4);
        // The other line stores the code in lower case, so the shortage check must match codes
        // without letter case to count its 4.
        ctx.lines.setValue("spbianhao", "sp1");  // goods codes compare without letter case
        ctx.lines.post();
        messages.clear();
        Tb_xz_frm d(ctx, goods("SP1"));
        fill(d, "10", "1", c.quantity, "60x60");
        // The scripted answer is queued before confirm, because the question is asked inside
        // confirm.
        if (*c.answer) messages.answer(c.answer);
        // The check counts other lines plus this one against 8: 4 + 4 = 8 passes, and 4 + 5 = 9
        // asks. Answering No makes confirm return false, adds nothing and leaves the dialog open.
        EXPECT_EQ(d.confirm(), c.added) << c.why;
        EXPECT_EQ(ctx.lines.recordCount(), c.added ? 2 : 1) << c.why;
        if (*c.answer) {
            EXPECT_EQ(messages.shown(), QStringList{"库存数量不足是否继续添加?"}) << c.why;
        } else {
            EXPECT_TRUE(messages.shown().isEmpty()) << c.why;
        }
        EXPECT_EQ(d.result() == QDialog::Accepted, c.added) << c.why;
        // The sized-stock delta is −quantity when the line is added and stays 0 when it is
        // refused.
        EXPECT_DOUBLE_EQ(sizes.delta("SP1", "60x60", "CK1"),
                         c.added ? -QString(c.quantity).toDouble() : 0)
            << c.why;
        EXPECT_EQ(messages.verify(), "") << c.why;
    }

    // Goods without a kc row in the warehouse are not checked.
    Tb_xz_frm noRow(ctx, goods("SP2"));
    // 100 is far above any stock, yet SP2 passes unasked because it has no kc row in CK1.
    noRow.RzEdit2->setText("100");
    messages.clear();
    EXPECT_TRUE(noRow.confirm());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Each case leaves exactly one field empty or unreadable; a lone "." does not count as a number.
// Each refusal shows that field's own message, adds no line and does not accept the dialog.
TEST_F(LineDialogs, UnreadableEntriesAreRefusedAndTheDialogStays) {
    struct Case {
        const char* price;
        const char* discount;
        const char* quantity;
        const char* message;
    } cases[] = {
        {"10", "1", "", "请输入正确的数量"},
        {"10", "1", ".", "请输入正确的数量"},
        {"10", "", "1", "请输入正确的折扣"},
        {"", "1", "1", "请输入正确的单价"},
    };
    for (const Case& c : cases) {
        LineContext ctx = context(DocumentKind::Purchase);
        Tb_xz_frm d(ctx, goods("SP1"));
        fill(d, c.price, c.discount, c.quantity);
        messages.clear();
        EXPECT_FALSE(d.confirm()) << c.message;
        EXPECT_EQ(messages.shown(), QStringList{c.message});
        EXPECT_TRUE(ctx.lines.isEmpty());
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
}

TEST_F(LineDialogs, SizeWithoutAreaIsRefused) {
    // This size row for SP2 has the text "60" and js 0; with no x, its factor would be 0.
    exec("insert into floor (spbianhao, guige, js, ckbianhao, sl) values ('SP2', '60', 0, '', 0)");
    LineContext ctx = context(DocumentKind::Purchase);
    Tb_xz_frm d(ctx, goods("SP2"));
    fill(d, "3", "1", "2", "60");
    // Confirm refuses the size that has no x. Nothing is added to the lines and the sized stock is
    // untouched.
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(messages.last(), "字符里边没有x号，不能保存");
    EXPECT_TRUE(ctx.lines.isEmpty());
    EXPECT_TRUE(sizes.isEmpty());
}

TEST_F(LineDialogs, EnterMovesToTheNextField) {
    LineContext ctx = context(DocumentKind::Purchase);
    Tb_xz_frm d(ctx, goods("SP1"));
    // Showing, activating and processing events are all needed before focusWidget reports RzEdit2,
    // especially on an offscreen platform.
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    d.RzEdit2->setFocus();
    QApplication::processEvents();
    d.RzEdit2->setText("3");
    ASSERT_EQ(QApplication::focusWidget(), d.RzEdit2);
    // Return moves on from the quantity edit to the size box, skipping the read-only total
    // RzEdit4. Leaving the quantity recomputes the total: purchase price 5.00 × 3 = 15.00.
    press(d.RzEdit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.sizeBox) << "the read-only total is skipped";
    EXPECT_TRUE(d.isVisible()) << "Enter does not close the dialog";
    EXPECT_EQ(d.RzEdit4->text(), "15.00") << "leaving the quantity recomputes the total";
    // The dialog was shown modeless here, so it is closed by hand.
    d.reject();
}

// Every numeric edit in both dialog types filters what is typed. Starting from "3", the keys a, -,
// 5, ., ., 2 give "35.2": the letter, the minus sign and the second dot are dropped.
TEST_F(LineDialogs, EntryFieldsTakeOnlyNumbers) {
    LineContext ctx = context(DocumentKind::Sale);
    Tb_xz_frm d(ctx, goods("SP1"));
    LineContext line = context(DocumentKind::Sale);
    addLine(line, "SP1", 1);
    LineEditDialog edit(line, LineField::Quantity);
    for (QLineEdit* e :
         {d.RzEdit1, d.RzEdit2, d.RzEdit3, edit.RzEdit1, edit.RzEdit2, edit.RzEdit3}) {
        e->setText("3");
        // The cursor moves to the end without selecting, so the typed text is appended instead of
        // replacing the "3".
        e->end(false);
        for (const char* typed : {"a", "-", "5", ".", ".", "2"}) {
            // The key code is 0 and only the event text is set, so the edit's filter decides from
            // the text alone.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
            QApplication::sendEvent(e, &key);
        }
        EXPECT_EQ(e->text(), "35.2")
            << e->objectName().toStdString() << " of " << e->window()->objectName().toStdString();
    }
}

TEST_F(LineDialogs, AddLineByDialogRunsTheKindsDialog) {
    LineContext ctx = context(DocumentKind::Sale);
    // The first opened dialog enters quantity 2 and presses OK; the second is cancelled. The
    // return values of addLineByDialog follow those two outcomes.
    onDialogs({[](QDialog* w) {
                   auto* d = static_cast<Tb_xz_frm*>(w);
                   d->RzEdit2->setText("2");
                   d->okButton->click();
               },
               [](QDialog* w) { w->findChild<QPushButton*>("cancelButton")->click(); }});
    EXPECT_TRUE(addLineByDialog(ctx, goods("SP1"), nullptr));
    EXPECT_FALSE(addLineByDialog(ctx, goods("SP1"), nullptr));
    EXPECT_EQ(opened, (QStringList{"xs_xz_frm", "xs_xz_frm"}));
    ASSERT_EQ(ctx.lines.recordCount(), 1);
    // Only the accepted dialog added a line: 10 × 2 = 20.
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 20);
}

TEST_F(LineDialogs, AddSizeOpensTheSizeWindowAndOffersTheNewSize) {
    LineContext ctx = context(DocumentKind::Purchase);
    Tb_xz_frm d(ctx, goods("SP1"));
    QString goodsOfWindow;
    // The step runs while the floor window is open and adds a 30x40 size. The size box must reload
    // after the window closes for the new size to appear.
    onDialogs({[&goodsOfWindow](QDialog* w) {
        goodsOfWindow = static_cast<Tfloor_frm*>(w)->goodsCode();
        addGoodsSize("SP1", "30", "40");
    }});
    d.addSizeButton->click();
    EXPECT_EQ(opened, QStringList{"floor_frm"});
    EXPECT_EQ(goodsOfWindow, "SP1");
    EXPECT_GE(d.sizeBox->findText("30x40"), 0);
}

// Sales and customer returns open lssj_frm, while purchases open lsjj_frm. Each window receives
// the goods code and the partner code as dynamic properties.
TEST_F(LineDialogs, PriceHistoryNeedsThePermission) {
    registerDocumentWindows(WindowOpener::instance());
    struct Case {
        DocumentKind kind;
        const char* window;
    } cases[] = {{DocumentKind::Sale, "lssj_frm"},
                 {DocumentKind::Purchase, "lsjj_frm"},
                 {DocumentKind::CustomerReturn, "lssj_frm"}};
    for (const Case& c : cases) {
        opened.clear();
        LineContext ctx = context(c.kind);
        Tb_xz_frm d(ctx, goods("SP1"));
        QString goodsProperty, partnerProperty;
        onDialogs({[&](QDialog* w) {
            goodsProperty = w->property("goods").toString();
            partnerProperty = w->property("partner").toString();
        }});
        d.historyButton->click();
        EXPECT_EQ(opened, QStringList{c.window});
        EXPECT_EQ(goodsProperty, "SP1");
        EXPECT_EQ(partnerProperty, "KH1");
    }

    // Only the lsjj_frm permission is disabled for user 2, yet the sale's button, whose window is
    // lssj_frm, is then refused. So the button checks the lsjj_frm permission.
    const int key = m.permissionIdOf("lsjj_frm");
    ASSERT_GE(key, 0);
    m.db().exec("insert into logpass (logid, passid, enable) values (?, ?, ?)", {2, key, false});
    opened.clear();
    LineContext ctx = context(DocumentKind::Sale);
    Tb_xz_frm d(ctx, goods("SP1"));
    // With no steps queued, any window that opened would be listed in opened and closed at once.
    onDialogs({});
    d.historyButton->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.shown(), QStringList{"您没有权限"});
}

// ---- line edit dialogs ----

TEST_F(LineDialogs, EditDialogShowsOneFieldPrefilled) {
    // Only the edit for the chosen field is visible, and it is prefilled from the current line:
    // price 10.00, quantity 3 or discount 1.
    struct Case {
        DocumentKind kind;
        LineField field;
        const char* name;
        const char* caption;
        const char* text;
    } cases[] = {
        {DocumentKind::Purchase, LineField::Price, "jinhuoxg_frm", "进货修改", "10.00"},
        {DocumentKind::Sale, LineField::Quantity, "xiaoshouxg_frm", "销售单修改", "3"},
        {DocumentKind::CustomerReturn, LineField::Discount, "khthxg_frm", "客户退货单修改", "1"},
        {DocumentKind::SupplierReturn, LineField::Price, "gsthxg_frm", "公司退货单修改", "10.00"},
    };
    for (const Case& c : cases) {
        LineContext ctx = context(c.kind);
        addLine(ctx, "SP1", 3);
        LineEditDialog d(ctx, c.field);
        d.show();
        EXPECT_EQ(d.objectName(), c.name);
        EXPECT_EQ(d.windowTitle(), c.caption);
        for (QLineEdit* e : {d.RzEdit1, d.RzEdit2, d.RzEdit3})
            EXPECT_EQ(e->isVisible(), e == d.fieldEdit()) << c.name;
        EXPECT_EQ(d.fieldEdit()->text(), c.text) << c.name;
        // Enter in the one field accepts it, as 确定 does.
        d.fieldEdit()->setText("2");
        QTest::keyClick(d.fieldEdit(), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        // Quantity and discount have fixed columns. A price goes to jinjia on purchases and to
        // danjia on every other kind.
        const char* column = c.field == LineField::Quantity     ? "shuliang"
                             : c.field == LineField::Discount   ? "zhekou"
                             : c.kind == DocumentKind::Purchase ? "jinjia"
                                                                : "danjia";
        EXPECT_DOUBLE_EQ(ctx.lines.asDouble(column), 2) << c.name;
    }
    LineContext ctx = context(DocumentKind::SupplierReturn);
    addLine(ctx, "SP1", 1);
    LineEditDialog d(ctx, LineField::Price);
    // In supplier returns, the label beside the price edit reads 进价： even though the value is
    // written to danjia.
    EXPECT_EQ(d.RzEdit1->parentWidget()->findChild<QLabel*>()->text(), "进价：");
}

// Editing the quantity moves the sized stock only by the difference: going from 3 to 5 adds
// another sign × 2, so the total becomes sign × 5.
TEST_F(LineDialogs, EditingQuantityMovesSizedStockByTheChange) {
    struct Case {
        DocumentKind kind;
        int sign;
    } cases[] = {{DocumentKind::Purchase, +1},
                 {DocumentKind::Sale, -1},
                 {DocumentKind::CustomerReturn, +1},
                 {DocumentKind::SupplierReturn, -1}};
    for (const Case& c : cases) {
        sizes.clear();
        LineContext ctx = context(c.kind);
        addLine(ctx, "SP1", 3, "60x60");
        ASSERT_DOUBLE_EQ(sizes.delta("SP1", "60x60", "CK1"), c.sign * 3.0);
        LineEditDialog d(ctx, LineField::Quantity);
        d.RzEdit2->setText("5");
        ASSERT_TRUE(d.confirm()) << int(c.kind);
        EXPECT_DOUBLE_EQ(sizes.delta("SP1", "60x60", "CK1"), c.sign * 5.0) << int(c.kind);
        EXPECT_DOUBLE_EQ(ctx.lines.asDouble("shuliang"), 5);
        EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 18) << "10 × 5 × 0.36";

        // A price change leaves the sized stock alone.
        LineEditDialog price(ctx, LineField::Price);
        price.RzEdit1->setText("20");
        ASSERT_TRUE(price.confirm());
        EXPECT_DOUBLE_EQ(sizes.delta("SP1", "60x60", "CK1"), c.sign * 5.0);
        EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 36);
    }

    LineContext ctx = context(DocumentKind::Purchase);
    addLine(ctx, "SP2", 2);
    LineEditDialog d(ctx, LineField::Discount);
    d.RzEdit3->setText("0.5");
    ASSERT_TRUE(d.confirm());
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 10) << "10 × 2 × 0.5 without a size";
    // An empty quantity is refused and the line keeps 2.
    LineEditDialog empty(ctx, LineField::Quantity);
    empty.RzEdit2->setText("");
    EXPECT_FALSE(empty.confirm());
    EXPECT_EQ(messages.last(), "请输入正确的数量");
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("shuliang"), 2);
}

// When editing, the current line's own quantity is left out of the check. With 3 on the other
// line, 8 − 3 = 5 remain, so 5 passes and 6 asks. The cases share one context, so each starts from
// the quantity the previous case left.
TEST_F(LineDialogs, EditingASaleQuantityChecksStockAgainstTheOtherLines) {
    // 8 in stock; the current line holds 2, another line of the same goods 3.
    LineContext ctx = context(DocumentKind::Sale);
    addLine(ctx, "SP1", 3);
    addLine(ctx, "SP1", 2, "60x60");
    struct Case {
        const char* quantity;
        const char* answer;
        double stays;
    } cases[] = {{"5", "", 5}, {"6", "No", 5}, {"6", "Yes", 6}};
    for (const Case& c : cases) {
        messages.clear();
        const double before = sizes.delta("SP1", "60x60", "CK1");
        if (*c.answer) messages.answer(c.answer);
        LineEditDialog d(ctx, LineField::Quantity);
        d.RzEdit2->setText(c.quantity);
        // Only a No answer makes confirm fail; no question at all and Yes both succeed.
        EXPECT_EQ(d.confirm(), QString(c.answer) != "No") << c.quantity;
        EXPECT_DOUBLE_EQ(ctx.lines.asDouble("shuliang"), c.stays);
        // The sized-stock delta always equals minus the quantity the line now holds, so a No
        // leaves it unchanged.
        EXPECT_DOUBLE_EQ(sizes.delta("SP1", "60x60", "CK1"), -c.stays);
        if (QString(c.answer) == "No") EXPECT_DOUBLE_EQ(sizes.delta("SP1", "60x60", "CK1"), before);
        EXPECT_EQ(messages.shown().size(), *c.answer ? 1 : 0) << c.quantity;
        EXPECT_EQ(messages.verify(), "");
    }
}

// An empty set of lines makes both calls return false before any window opens.
TEST_F(LineDialogs, EditAndRemarkNeedALine) {
    LineContext ctx = context(DocumentKind::Sale);
    onDialogs({});
    EXPECT_FALSE(editLineField(ctx, LineField::Price, nullptr));
    EXPECT_FALSE(editLineRemark(ctx, nullptr));
    EXPECT_TRUE(opened.isEmpty());
}

// The remark dialog is prefilled from zdyms, and OK writes the memo text back to it. Each kind has
// its own window name and caption.
TEST_F(LineDialogs, RemarkDialogWritesTheLinesDescription) {
    struct Case {
        DocumentKind kind;
        const char* name;
        const char* caption;
    } cases[] = {{DocumentKind::Sale, "xs_mxbz_frm", "添加销售备注"},
                 {DocumentKind::CustomerReturn, "khth_mxbz_frm", "客户退货商品备注"}};
    for (const Case& c : cases) {
        LineContext ctx = context(c.kind);
        addLine(ctx, "SP1", 1);
        ctx.lines.setValue("zdyms", "旧");
        ctx.lines.post();
        QString prefilled, title;
        opened.clear();
        onDialogs({[&](QDialog* w) {
            auto* d = static_cast<LineRemarkDialog*>(w);
            prefilled = d->memo->toPlainText();
            title = d->windowTitle();
            d->memo->setPlainText("边角有损");
            d->okButton->click();
        }});
        EXPECT_TRUE(editLineRemark(ctx, nullptr));
        EXPECT_EQ(opened, QStringList{c.name});
        EXPECT_EQ(prefilled, "旧");
        EXPECT_EQ(title, c.caption);
        EXPECT_EQ(ctx.lines.asString("zdyms"), "边角有损");
    }
    LineContext purchase = context(DocumentKind::Purchase);
    addLine(purchase, "SP1", 1);
    // Purchase lines get no remark dialog, and the call returns false.
    EXPECT_FALSE(editLineRemark(purchase, nullptr)) << "purchase lines carry no description";
}

}  // namespace

namespace {

// Goods with further units offer them in the line dialog: a unit chosen gives the price of one
// of it at the document's level, the quantity counts that unit, and the line is in that unit.
TEST_F(LineDialogs, AFurtherUnitIsChosenWithItsPriceAndCountedInIt) {
    // One carton is 12 base units and has its own pfjia of 100.
    GoodsUnit carton{"SP1", QStringLiteral("箱"), "", 12, {{"pfjia", 100}}};
    saveUnits(m.db(), "SP1", {carton});
    exec("update sp set danwei='片' where bianhao='SP1'");
    LineContext ctx = context(DocumentKind::Sale);
    ctx.priceLevel = 1;  // 批发价: 9.00 a piece, 100.00 a carton of its own
    Tb_xz_frm d(ctx, goods("SP1"));
    ASSERT_FALSE(d.unitBox->isHidden());
    // The list entry names the unit and its count in the base unit.
    EXPECT_EQ(d.unitBox->itemText(1), QStringLiteral("箱（12片）"));
    d.unitBox->setCurrentIndex(1);
    // Choosing the carton takes its own wholesale price of 100, not 12 × 9.
    EXPECT_EQ(d.RzEdit1->text(), "100.00");
    // A further unit disables the size choice.
    EXPECT_FALSE(d.sizeBox->isEnabled()) << "a carton takes no size";
    d.RzEdit2->setText("2");
    messages.answer("Yes");  // 24 pieces where 8 are in stock
    ASSERT_TRUE(d.confirm());
    // The line keeps the chosen unit with 2 of it; shuliang is in base units, 2 × 12 = 24, and the
    // total is 100 × 2 = 200.
    EXPECT_EQ(ctx.lines.asString("dw"), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("dwsl"), 2);
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("shuliang"), 24);
    EXPECT_DOUBLE_EQ(ctx.lines.asDouble("xjjine"), 200);

    Tb_xz_frm plain(ctx, goods("SP2"));
    // The unit box is hidden for goods that have no further units.
    EXPECT_TRUE(plain.unitBox->isHidden()) << "goods without units show no unit";
}

}  // namespace
