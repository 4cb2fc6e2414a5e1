// The reservation and supplier order windows: the entry window saves what its line dialogs
// entered, and the lists turn a record into a sale or a purchase receipt that marks it only
// once saved, leaving the parked sales lines alone.

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

#include <QApplication>

#include "core/testsupport/keyboard.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/grid/datagrid.h"
#include "documents/documents.h"
#include "documents/order_ck_frm.h"
#include "documents/order_frm.h"
#include "documents/orderdialogs.h"
#include "documents/orders.h"
#include "documents/parkedsales.h"
#include "documents/sales_data.h"
#include "documents/tb_xs_frm.h"
#include "documents/tests/lists/lists_fixture.h"
#include "masterdata/partners.h"
#include "masterdata/pickers.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Fixture for the order windows: on top of the lists fixture it registers the windows that lists
// open and writes the print settings those windows read.
class OrderWindows : public test::ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        // A fatal failure in the base set-up ends here, so nothing is registered against a
        // database that was never prepared.
        if (HasFatalFailure()) return;
        // Registration lets a list open a sale or purchase window through the opener, which the
        // conversion tests depend on.
        registerDocumentWindows(WindowOpener::instance());
        registerPartnerWindows();
        // The same value "2" is written under the printshow section for both order windows, the
        // sale window and the purchase window, and under ts for the sale and purchase keys.
        for (const char* key : {"kh_yuding_pas", "gs_yuding_pas", "xs_xs_pas", "jinhuo_xs_pas"})
            m.settings().writeString("printshow", key, "2");
        m.settings().writeString("xs_ts_pas", "ts", "2");
        m.settings().writeString("jinhuo_ts_pas", "ts", "2");
    }
    void TearDown() override { ListsFixture::TearDown(); }

    // Saves an order directly through saveOrder, with no window involved, and returns its number.
    // Both dates are today, the deposit is 5, and the partner is KH1 for a reservation or GHS1 for
    // a supplier order, matching the partners the list tests expect.
    QString storeOrder(OrderKind kind, QList<OrderLine> lines) {
        OrderHeader h;
        // The number comes from the kind's own prefix, so reservations and supplier orders never
        // share a sequence.
        h.number = m.nextNumber(QString::fromLatin1(orderInfo(kind).prefix));
        h.date = QDate::currentDate();
        h.pickupDate = h.date;
        h.partner = kind == OrderKind::Reservation ? "KH1" : "GHS1";
        h.discountText = "1";
        h.deposit = 5;
        saveOrder(m, kind, h, lines, false);
        return h.number;
    }
    // The step that chooses a warehouse in the warehouse list, as a double click there does.
    static std::function<void(QDialog*)> chooseWarehouse(const char* name, const char* code) {
        // The lambda copies the two pointers. Every caller passes string literals, which outlive
        // the queued dialog step.
        return [name, code](QDialog*) {
            deliverPick(firstOpenTarget(warehousePickTargets()), u8(name), code);
        };
    }
    double stockOf(const char* goods, const char* warehouse) { return stock(goods, warehouse); }
};

TEST_F(OrderWindows, TheEntryWindowSavesTheLinesItsDialogsEntered) {
    // A new reservation window is expected to number itself with the KHYD prefix before anything
    // is entered.
    Tkh_yuding_frm w;
    w.show();
    EXPECT_TRUE(w.bianhao->text().startsWith("KHYD"));
    // Saving with no customer is refused and shows the choose-a-customer message, so the check on
    // the partner runs before any line is looked at.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(messages.last(), u8("请选择客户的名称"));
    // handOver fills the visible name and pickedInto records the code, together doing what a
    // choice in the picker does.
    handOver(w.ghshang, u8("李四"), "KH1");
    w.pickedInto("ghshang", "KH1");

    db::ResultSet goods = db().open("select * from sp where bianhao='SP1'");
    goods.first();
    // The add-line dialog works directly on the window's line set, using SP1's goods row, the
    // record number, the customer and the window's price level.
    TOrderLine_xz_frm add(OrderKind::Reservation, w.lines(), goods, w.bianhao->text(), "KH1",
                          w.priceLevel());
    EXPECT_EQ(add.RzEdit1->text(), "10.00");  // lsjia for a retail customer, shown as money
    add.RzEdit2->setText("3");
    // With 3 and 0.5 entered, the line comes to 10 × 3 × 0.5 = 15, which is the total checked
    // after recomputing.
    add.RzEdit3->setText("0.5");
    ASSERT_TRUE(add.confirm());
    w.recomputeTotal();
    EXPECT_EQ(w.yfjine->text(), "15.00");

    // The edit dialog changes the current row, so the cursor is first placed on the only line.
    w.lines().first();
    TOrderLine_xg_frm edit(OrderKind::Reservation, w.lines());
    edit.RzEdit2->setText("4");
    edit.RzEdit3->setText("1");
    edit.RzEdit4->setText("x");  // letters never reach a line
    EXPECT_FALSE(edit.confirm());
    edit.RzEdit4->setText("1");
    ASSERT_TRUE(edit.confirm());
    // The line is now 10 × 4 × 1 = 40, and the header discount of 0.5 halves that to the 20
    // checked next. The line keeps its own amount of 40, as the khydc check confirms.
    w.zk->setText("0.5");
    w.recomputeTotal();
    EXPECT_EQ(w.yfjine->text(), "20.00");
    w.sfjine->setText("8");

    const QString doc = w.bianhao->text();
    // On failure, every message shown is printed so the cause can be seen.
    ASSERT_TRUE(w.save()) << messages.shown().join("|").toStdString();
    EXPECT_EQ(messages.last(), u8("已经保存成功"));
    EXPECT_EQ(text("select khbianhao from khyd where liushuihao=" + db::quoted(doc)), "KH1");
    EXPECT_DOUBLE_EQ(number("select yfjine from khyd"), 20);
    EXPECT_DOUBLE_EQ(number("select sfjine from khyd"), 8);
    EXPECT_DOUBLE_EQ(number("select xjjine from khydc"), 40);
    // The fourth line field, set to 1 in the edit dialog, is stored as sdsl.
    EXPECT_DOUBLE_EQ(number("select sdsl from khydc"), 1);
    // A new record's window is cleared for the next one.
    EXPECT_NE(w.bianhao->text(), doc);
    EXPECT_TRUE(w.ghshang->text().isEmpty());
    EXPECT_EQ(w.lines().recordCount(), 0);

    // Opened again, it shows the delivered column and saves in place.
    Tkh_yuding_frm again;
    ASSERT_TRUE(again.openStored(doc));
    EXPECT_EQ(again.lines().recordCount(), 1);
    // A stored record shows the print button but hides the print-options link.
    EXPECT_TRUE(again.printButton->isVisibleTo(&again));
    EXPECT_FALSE(again.printOptionsLink->isVisibleTo(&again));
    // Saving the reopened record must replace its header and line, so both tables still hold
    // exactly one row.
    ASSERT_TRUE(again.save());
    EXPECT_EQ(count("select count(*) from khyd"), 1);
    EXPECT_EQ(count("select count(*) from khydc"), 1);
}

// The partner is typed into its field as in the sales window (its initials narrow the list that
// drops under it, Enter chooses), and the goods come next.
TEST_F(OrderWindows, ThePartnerIsTypedAndTheGoodsComeNext) {
    // Gives both partners initials and adds a second customer, so the typed initials have to pick
    // one entry out of a longer list.
    db().exec("update khinfo set pinyin='ls' where bianhao='KH1'");
    db().exec("update gy set pinyin='wjc' where bianhao='GHS1'");
    db().exec(
        "insert into khinfo(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,jifen) "
        "values('KH0','王五','ww',0,0,0,0)");
    struct Case {
        std::function<TOrder_frm*()> make;
        const char* typed;
        const char* name;
        const char* code;
    };
    // One case for each order window, each naming the initials to type, the name expected back and
    // the code stored.
    const Case cases[] = {
        {[] { return new Tkh_yuding_frm; }, "ls", "李四", "KH1"},
        {[] { return new Tgs_yuding_frm; }, "wjc", "五金厂", "GHS1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<TOrder_frm> w(c.make());
        w->show();
        // The window is made active so focusWidget reports focus inside it; the first check
        // requires a new record to start on the partner field.
        QApplication::setActiveWindow(w.get());
        ASSERT_EQ(QApplication::focusWidget(), w->ghshang)
            << "a new record starts with its partner";
        test::typeText(u8(c.typed));
        test::pressKey(Qt::Key_Return);
        EXPECT_EQ(w->ghshang->text(), u8(c.name));
        EXPECT_EQ(w->partnerCode(), c.code);
        EXPECT_EQ(QApplication::focusWidget(), w->addGoodsButton) << "the goods come next";
        // A half-typed name is never saved: the record keeps the partner chosen.
        w->ghshang->setFocus();
        test::typeText("zz");
        const QString number = w->bianhao->text();
        ASSERT_TRUE(w->save());
        // The header table comes from orderInfo, so one query checks both kinds.
        EXPECT_EQ(
            text(QStringLiteral("select khbianhao from %1 where liushuihao=%2")
                     .arg(QLatin1String(orderInfo(w->kind()).headerTable), db::quoted(number))),
            c.code);
    }
}

// A stored record opened to look at closes without a question while unchanged; a changed
// remark or line asks as a new record's lines do.
TEST_F(OrderWindows, AStoredRecordLookedAtClosesWithoutAsking) {
    // One stored reservation; each case opens it, makes one change (none, the remark, or the line
    // quantity) and then closes it.
    const QString doc = storeOrder(OrderKind::Reservation, {{"SP1", 6, 1, 2, 12, 0}});
    const std::function<void(TOrder_frm&)> changes[] = {
        [](TOrder_frm&) {},
        [](TOrder_frm& w) { w.bz->setText(u8("改了")); },
        [](TOrder_frm& w) {
            w.lines().first();
            w.lines().setValue("shuliang", 3);
            w.lines().post();
        },
    };
    int asked = 0;
    for (const auto& change : changes) {
        Tkh_yuding_frm w;
        ASSERT_TRUE(w.openStored(doc));
        w.show();
        change(w);
        // Earlier messages are cleared and any question is answered No, so a window that asks
        // stays open.
        messages.clear();
        messages.answer("No");
        w.reject();
        // A window counts as having asked only when the unsaved-close question is the single
        // message shown.
        const bool wasAsked = messages.shown() == QStringList{u8("单据尚未保存，确定要关闭吗？")};
        // The window stays visible exactly when it asked, because answering No cancels the close.
        EXPECT_EQ(w.isVisible(), wasAsked) << asked;
        asked += wasAsked;
    }
    EXPECT_EQ(asked, 2) << "the unchanged record closed at once, each changed one asked";
}

TEST_F(OrderWindows, AReservationBecomesASaleOnlyWhenTheSaleIsSaved) {
    const QString doc = storeOrder(OrderKind::Reservation, {{"SP1", 6, 1, 2, 12, 0}});
    // A sale parked earlier stays parked through the conversion, saved or not.
    ParkedSales parked(m.db());
    parked.park({{{"spbianhao", "SP2"}, {"shuliang", 1.0}}}, {}, {});
    Tkhyd_ck_frm list;
    list.show();
    list.showAll();
    ASSERT_EQ(list.rows().recordCount(), 1);

    // Cancelled: the reservation stays open and stock is untouched.
    onDialogs({chooseWarehouse("二号仓", "CK2"), [this](QDialog* d) {
                   auto* sale = qobject_cast<TB_xs_frm*>(d);
                   ASSERT_NE(sale, nullptr);
                   EXPECT_EQ(sale->lines().recordCount(), 1);
                   EXPECT_EQ(sale->counterpartCode(), "KH1");
                   EXPECT_EQ(sale->warehouseCode(), "CK2");
                   EXPECT_EQ(sale->prefillNote->text(), u8("预付款：5.00"));
                   EXPECT_EQ(sale->yfjine->text(), "12.00");
                   // Closing without saving makes convertCurrent return false and leaves the
                   // reservation open.
                   sale->closeDocument();
               }});
    EXPECT_FALSE(list.convertCurrent());
    EXPECT_FALSE(isOrderDone(m, OrderKind::Reservation, doc));
    // CK2 holds 5 of SP1 before the sale. The saved sale takes the line's quantity of 2, leaving
    // the 3 checked below.
    EXPECT_DOUBLE_EQ(stockOf("SP1", "CK2"), 5);
    EXPECT_EQ(parked.list().size(), 1);

    // Saved: the reservation is delivered and the stock went down.
    onDialogs({chooseWarehouse("二号仓", "CK2"), [this](QDialog* d) {
                   auto* sale = qobject_cast<TB_xs_frm*>(d);
                   // Paying the full amount due lets the save go through.
                   sale->sfjine->setText(sale->yfjine->text());
                   EXPECT_TRUE(sale->save()) << messages.shown().join("|").toStdString();
               }});
    EXPECT_TRUE(list.convertCurrent());
    EXPECT_TRUE(isOrderDone(m, OrderKind::Reservation, doc));
    EXPECT_DOUBLE_EQ(stockOf("SP1", "CK2"), 3);
    // The sale line's sfpf column records the reservation as its source.
    EXPECT_EQ(text("select sfpf from yewuc"), u8("客户预定"));
    EXPECT_EQ(parked.list().size(), 1);

    // A delivered reservation is refused before any window opens.
    opened.clear();
    EXPECT_FALSE(list.convertCurrent());
    EXPECT_EQ(messages.last(), u8(kReservationDelivered));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OrderWindows, AReservationConvertedElsewhereMeanwhileIsNotSoldTwice) {
    const QString doc = storeOrder(OrderKind::Reservation, {{"SP1", 6, 1, 2, 12, 0}});
    Tkhyd_ck_frm list;
    list.show();
    list.showAll();
    onDialogs({chooseWarehouse("二号仓", "CK2"), [this, &doc](QDialog* d) {
                   auto* sale = qobject_cast<TB_xs_frm*>(d);
                   ASSERT_NE(sale, nullptr);
                   sale->sfjine->setText(sale->yfjine->text());
                   // Another workstation converts the same reservation while this sale is open.
                   markOrderDone(m, OrderKind::Reservation, doc);
                   EXPECT_FALSE(sale->save());
                   EXPECT_EQ(messages.last(), u8(kAlreadyConverted));
                   sale->closeDocument();
               }});
    EXPECT_FALSE(list.convertCurrent());
    // No sale header is written and stock stays at 5, so the refused save leaves nothing behind.
    EXPECT_EQ(count("select count(*) from yewuzhu"), 0);
    EXPECT_DOUBLE_EQ(stockOf("SP1", "CK2"), 5);
}

TEST_F(OrderWindows, ViewOfARecordDeletedMeanwhileOpensNothing) {
    const QString doc = storeOrder(OrderKind::Reservation, {{"SP1", 6, 1, 2, 12, 0}});
    Tkhyd_ck_frm list;
    list.show();
    list.showAll();
    ASSERT_EQ(list.rows().recordCount(), 1);
    // Another workstation deletes it after the list was read.
    deleteOrder(m, OrderKind::Reservation, doc);
    opened.clear();
    // Viewing a row that no longer exists reports the missing number instead of opening a blank
    // record.
    list.viewAction->trigger();
    EXPECT_EQ(messages.last(), u8("单据已不存在：") + doc);
    EXPECT_TRUE(opened.isEmpty()) << "no empty record to save by mistake";
    EXPECT_EQ(list.rows().recordCount(), 0) << "the list is read again";
    EXPECT_EQ(count("select count(*) from khyd"), 0);
}

TEST_F(OrderWindows, AnOrderIsReceivedAtItsPriceAndASecondReceiptIsAsked) {
    // The order's price 6, not the goods' purchase price 8.
    const QString doc = storeOrder(OrderKind::SupplierOrder, {{"SP1", 6, 1, 3, 18, 0}});
    Tgsyd_ck_frm list;
    list.show();
    list.showAll();
    // The purchase also opens as a TB_xs_frm, after the warehouse is chosen.
    onDialogs({chooseWarehouse("一号仓", "CK1"), [this](QDialog* d) {
                   auto* purchase = qobject_cast<TB_xs_frm*>(d);
                   ASSERT_NE(purchase, nullptr);
                   EXPECT_EQ(purchase->counterpartCode(), "GHS1");
                   purchase->closeDocument();
               }});
    EXPECT_FALSE(list.convertCurrent());
    EXPECT_FALSE(isOrderDone(m, OrderKind::SupplierOrder, doc));

    onDialogs({chooseWarehouse("一号仓", "CK1"), [this](QDialog* d) {
                   auto* purchase = qobject_cast<TB_xs_frm*>(d);
                   purchase->sfjine->setText(purchase->yfjine->text());
                   EXPECT_TRUE(purchase->save()) << messages.shown().join("|").toStdString();
               }});
    EXPECT_TRUE(list.convertCurrent());
    EXPECT_TRUE(isOrderDone(m, OrderKind::SupplierOrder, doc));
    // The purchase line keeps the order's price of 6, where the goods' purchase price is 8.
    EXPECT_DOUBLE_EQ(number("select jinjia from jhc"), 6);
    // CK1 goes from 10 to 13, receiving the line's quantity of 3 (3 × 6 = 18).
    EXPECT_DOUBLE_EQ(stockOf("SP1", "CK1"), 13);

    // Asked first; No opens nothing.
    opened.clear();
    messages.answer("No");
    EXPECT_FALSE(list.convertCurrent());
    EXPECT_TRUE(messages.shown().contains(u8(kOrderArrivedQuestion)));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(count("select count(*) from jh"), 1);
}

TEST_F(OrderWindows, TheListFiltersMarksAndDeletes) {
    // The two orders differ only in the last line value, 0 against 3. With the filter on, the list
    // keeps only the first one.
    const QString open = storeOrder(OrderKind::SupplierOrder, {{"SP1", 6, 1, 3, 18, 0}});
    const QString done = storeOrder(OrderKind::SupplierOrder, {{"SP1", 6, 1, 3, 18, 3}});
    Tgsyd_ck_frm list;
    list.show();
    list.query();
    EXPECT_EQ(list.rows().recordCount(), 2);
    EXPECT_DOUBLE_EQ(list.rows().valueAt(0, list.rows().columnIndex("qkjine")).toDouble(), -5);
    list.filterButton->click();
    EXPECT_EQ(list.filterButton->text(), u8("取消过滤"));
    EXPECT_EQ(list.rows().recordCount(), 1);
    EXPECT_EQ(list.currentNumber(), open);
    // Marking the open order removes it from the filtered list, leaving it empty for the check
    // that follows.
    list.markCurrent();
    EXPECT_EQ(list.rows().recordCount(), 0);
    // An empty list deletes nothing and says nothing.
    const qsizetype shownBefore = messages.shown().size();
    list.deleteCurrent();
    EXPECT_EQ(messages.shown().size(), shownBefore);
    EXPECT_EQ(count("select count(*) from gsydjh"), 2);
    list.filterButton->click();
    EXPECT_EQ(list.filterButton->text(), u8("过滤已到"));
    EXPECT_EQ(list.rows().recordCount(), 2);

    // Deleting asks first. No keeps both orders; Yes removes one header along with its line.
    messages.answer("No");
    list.deleteCurrent();
    EXPECT_EQ(count("select count(*) from gsydjh"), 2);
    messages.answer("Yes");
    list.deleteCurrent();
    EXPECT_EQ(count("select count(*) from gsydjh"), 1);
    EXPECT_EQ(count("select count(*) from gsydc"), 1);
    // The second order only has to exist, as a row in the list.
    Q_UNUSED(done);
    EXPECT_EQ(messages.verify(), QString());
}

TEST_F(OrderWindows, TheWindowsKeepTheLayoutRules) {
    const QString reservation = storeOrder(OrderKind::Reservation, {{"SP1", 6, 1, 2, 12, 1}});
    // Covers each kind of window: both new entry windows, a stored one, both lists, and the add
    // and edit line dialogs for each order kind.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<Tkh_yuding_frm>());
    windows.push_back(std::make_unique<Tgs_yuding_frm>());
    auto stored = std::make_unique<Tkh_yuding_frm>();
    stored->openStored(reservation);
    windows.push_back(std::move(stored));
    windows.push_back(std::make_unique<Tkhyd_ck_frm>());
    windows.push_back(std::make_unique<Tgsyd_ck_frm>());
    db::ResultSet goods = db().open("select * from sp where bianhao='SP1'");
    goods.first();
    // The line dialogs need result sets positioned on a row, so both are moved to their first
    // record.
    db::ResultSet lines =
        db().open("select * from khydc where liushuihao=" + db::quoted(reservation));
    lines.first();
    for (OrderKind kind : {OrderKind::Reservation, OrderKind::SupplierOrder}) {
        windows.push_back(
            std::make_unique<TOrderLine_xz_frm>(kind, lines, goods, reservation, "KH1", 0));
        windows.push_back(std::make_unique<TOrderLine_xg_frm>(kind, lines));
    }
    for (auto& w : windows) {
        w->show();
        // Pending events are processed so the layout has settled before it is measured.
        QApplication::processEvents();
        const bool dialog =
            qobject_cast<TOrderLine_xz_frm*>(w.get()) || qobject_cast<TOrderLine_xg_frm*>(w.get());
        // The line dialogs are held to a minimum width of 300 and Enter having no meaning; every
        // other window to 900 and Enter having a meaning.
        EXPECT_THAT(test::uiViolations(
                        w.get(), {.minWidth = dialog ? 300 : 900, .enterHasMeaning = !dialog}),
                    ::testing::IsEmpty())
            << w->objectName().toStdString();
        w->hide();
    }
}

}  // namespace
