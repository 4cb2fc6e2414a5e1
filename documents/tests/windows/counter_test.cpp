// The counter as it is used: a barcode scanner and a keyboard send their keys to whatever has
// the focus. Every key here goes to the focus widget, never into a control found by its name, so
// a test passes only where the operator's keys would land.

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include <QDateEdit>
#include <QFile>
#include <QMessageBox>
#include "core/services/units.h"
#include "core/testsupport/pgcluster.h"
#include "core/util/escposreader.h"
#include "core/util/money.h"
#include "core/util/scalecode.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/keystrokes.h"
#include "core/widgets/windowopener.h"
#include "documents/diaoboz_frm.h"
#include "documents/gsth_xs_frm.h"
#include "documents/jinhuo_xs_frm.h"
#include "documents/khth_xs_frm.h"
#include "documents/order_frm.h"
#include "documents/orderdialogs.h"
#include "documents/sales_data.h"
#include "documents/tb_xz_frm.h"
#include "documents/tests/windows/sales_fixture.h"
#include "documents/xs_ck_frm.h"
#include "documents/xs_xs_frm.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "receipts/receiptprinter.h"
#include "receipts/tests/fakeprinter.h"

namespace jxc::test {
namespace {

using namespace documents;

// Keys as a keyboard or a barcode scanner sends them: each to the widget that has the focus now,
// shortcuts first; "\n" is Enter. The program runs its event loop between two keys.
QWidget* keyboardFocus() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}
void typeKeys(const QString& text) {
    for (QChar c : text) {
        QWidget* target = keyboardFocus();
        ASSERT_NE(target, nullptr) << "no window takes keys";
        if (c == '\n')
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, c.toLatin1());
        QApplication::processEvents();
    }
}
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = keyboardFocus();
    ASSERT_NE(target, nullptr) << "no window takes keys";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
}
QString focused() {
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty() && !w->isWindow())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

double lineQuantity(db::ResultSet& lines, const QString& goods) {
    const int row = unsizedLineOf(lines, goods);
    return row < 0 ? 0 : lines.valueAt(row, lines.columnIndex("shuliang")).toDouble();
}

class CounterTest : public SalesShopFixture {
protected:
    void SetUp() override {
        SalesShopFixture::SetUp();
        if (HasFatalFailure()) return;
        m.userStaffCode = "YWY1";
        m.settings().writeString("printshow", "xs_xs_pas", "2");
        m.settings().writeString("printshow", "jinhuo_xs_pas", "2");
        m.settings().writeString("printshow", "diaoboz_pas", "2");
        db().exec(
            "insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,"
            "ygtc,sfjkc) values('SP6','挂钩','666',5,7.395,7,0,5,0,'是')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP6',50,'CK1')");
        // A window the program opens modally (a chooser, a prompt) runs the next step; one
        // beyond the steps is closed at once.
        WindowOpener::instance().onCreated = [this](QDialog* d) {
            opened << d->objectName();
            auto step = steps.isEmpty() ? std::function<void(QDialog*)>() : steps.takeFirst();
            QTimer::singleShot(0, d, [d, step] {
                QApplication::setActiveWindow(d);
                if (step) step(d);
                if (d->isVisible()) d->reject();
            });
        };
    }
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        SalesShopFixture::TearDown();
    }

    template <typename Window>
    std::unique_ptr<Window> show() {
        auto w = std::make_unique<Window>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }

    ScriptedMessageService messages;
    QList<std::function<void(QDialog*)>> steps;
    QStringList opened;
};

db::ResultSet& linesOf(QDialog* w) {
    if (auto* transfer = qobject_cast<Tdiaoboz_frm*>(w)) return transfer->lines();
    return static_cast<TB_xs_frm*>(w)->lines();
}

// Every window with a barcode field, ready for scans from the default warehouse.
struct ScanWindow {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

TEST_F(CounterTest, EveryScanStaysInTheBarcodeFieldAndTheQuantityIsForTheNextScanOnly) {
    const ScanWindow windows[] = {
        {"jinhuo_xs_frm", [] { return std::make_unique<Tjinhuo_xs_frm>(); }},
        {"xs_xs_frm", [] { return std::make_unique<Txs_xs_frm>(); }},
        {"khth_xs_frm", [] { return std::make_unique<Tkhth_xs_frm>(); }},
        {"gsth_xs_frm", [] { return std::make_unique<Tgsth_xs_frm>(); }},
        {"diaoboz_frm",
         [] {
             auto t = std::make_unique<Tdiaoboz_frm>();
             handOver(t->ck0, "一号仓", "CK1");
             t->pickedInto("ck0", "CK1");
             return t;
         }},
    };
    for (const ScanWindow& each : windows) {
        SCOPED_TRACE(each.name);
        std::unique_ptr<QDialog> w = each.make();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        db::ResultSet& lines = linesOf(w.get());
        auto* quantity = w->findChild<QLineEdit*>("barcodeQuantity");
        ASSERT_EQ(focused(), "tiaoxingma") << "the window starts in the barcode field";

        // Five scans with repeats, fast, one after another.
        typeKeys("111\n222\n111\n111\n222\n");
        EXPECT_EQ(lines.recordCount(), 2);
        EXPECT_EQ(lineQuantity(lines, "SP1"), 3);
        EXPECT_EQ(lineQuantity(lines, "SP2"), 2);
        EXPECT_EQ(focused(), "tiaoxingma");

        // Four of the next goods: the quantity has a key of its own, Enter goes back.
        press(Qt::Key_F4);
        EXPECT_EQ(focused(), "barcodeQuantity");
        typeKeys("4\n");
        EXPECT_EQ(focused(), "tiaoxingma");
        typeKeys("222\n");
        EXPECT_EQ(lineQuantity(lines, "SP2"), 6);
        EXPECT_EQ(quantity->text(), "1") << "for the next scan only";
        typeKeys("111\n");
        EXPECT_EQ(lineQuantity(lines, "SP1"), 4);

        // A code scanned into the quantity box is not taken for a quantity unasked.
        messages.answer("No");
        press(Qt::Key_F4);
        typeKeys("6900002\n");
        EXPECT_EQ(messages.last(), "数量为 6900002，确定吗？");
        EXPECT_EQ(quantity->text(), "1");
        EXPECT_EQ(focused(), "tiaoxingma");
        typeKeys("111\n");
        EXPECT_EQ(lineQuantity(lines, "SP1"), 5);
        EXPECT_EQ(lines.recordCount(), 2);
        EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();

        // A code that finds nothing stays selected: the next scan replaces it.
        typeKeys("999999\n");
        EXPECT_EQ(focused(), "tiaoxingma");
        typeKeys("111\n");
        EXPECT_EQ(lineQuantity(lines, "SP1"), 6);

        if (auto* frame = dynamic_cast<TB_xs_frm*>(w.get())) frame->closeDocument();
        if (auto* transfer = qobject_cast<Tdiaoboz_frm*>(w.get())) transfer->closeTransfer();
        messages.clear();
    }
}

TEST_F(CounterTest, AQuantityAboveTheUsualIsUsedOnlyOnceConfirmed) {
    auto w = show<Tjinhuo_xs_frm>();
    messages.answer("Yes");
    press(Qt::Key_F4);
    typeKeys("12000\n");
    typeKeys("111\n");
    EXPECT_EQ(messages.shown(), QStringList{"数量为 12000，确定吗？"});
    EXPECT_EQ(lineQuantity(w->lines(), "SP1"), 12000);
    EXPECT_EQ(w->barcodeQuantity->text(), "1");
    w->closeDocument();
}

TEST_F(CounterTest, TheChooserAddsTheNextQuantityAndTheNextScanLandsAgain) {
    auto w = show<Txs_xs_frm>();
    steps << [](QDialog* chooser) {
        // The second goods, chosen by the keyboard: Down in the list, Enter.
        chooser->findChild<DataGrid*>("DBGridEh1")->view()->setFocus();
        press(Qt::Key_Down);
        typeKeys("\n");
    };
    press(Qt::Key_F4);
    typeKeys("2\n555\n");
    EXPECT_EQ(opened, QStringList{"txmxz_frm"});
    EXPECT_EQ(lineQuantity(w->lines(), "SP5"), 2);
    EXPECT_EQ(w->barcodeQuantity->text(), "1");
    EXPECT_EQ(focused(), "tiaoxingma");
    typeKeys("111\n");
    EXPECT_EQ(lineQuantity(w->lines(), "SP1"), 1);
    w->closeDocument();
}

TEST_F(CounterTest, ACreditSaleByKeysThenTheNextCustomersFirstScan) {
    m.settings().writeString("xs_ts_pas", "ts", "1");
    auto w = show<Txs_xs_frm>();
    // The customer: Tab from the barcode field, a few letters of the pinyin, Enter.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "ghshang");
    typeKeys("ls\n");
    EXPECT_EQ(w->counterpartCode(), "KH1");
    EXPECT_EQ(focused(), "tiaoxingma") << "the goods come next";
    // 3 × 7.395 = 22.185: shown and saved to the fen's half, never rounded.
    typeKeys("666\n666\n666\n");
    EXPECT_EQ(w->yfjine->text(), "22.185");
    QString promptFocus;
    steps << [&promptFocus](QDialog* prompt) {
        promptFocus = focused();
        typeKeys("20\n");
    };
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(opened, QStringList{"xs_ts_frm"});
    EXPECT_EQ(promptFocus, "sfjine") << "the prompt starts in the amount paid";
    ASSERT_EQ(count("select count(*) from yewuzhu"), 1) << messages.shown().join('|').toStdString();
    EXPECT_DOUBLE_EQ(number("select yfjine from yewuzhu"), 22.185);
    EXPECT_DOUBLE_EQ(number("select sfjine from yewuzhu"), 20);
    EXPECT_DOUBLE_EQ(number("select qkjine from yewuzhu"), 2.185);
    EXPECT_DOUBLE_EQ(number("select zdyouhui from yewuzhu"), 0);
    EXPECT_DOUBLE_EQ(number("select qiankuanje from khinfo where bianhao='KH1'"), 2.185);
    EXPECT_DOUBLE_EQ(number("select jine from gscc where bianhao='ZH1'"), 1020);

    // The next customer's first scan lands in the fresh document.
    EXPECT_EQ(focused(), "tiaoxingma");
    typeKeys("222\n");
    EXPECT_EQ(w->lines().recordCount(), 1);
    EXPECT_EQ(lineQuantity(w->lines(), "SP2"), 1);
    w->closeDocument();
}

TEST_F(CounterTest, ReturnWindowsGoToTheBarcodeOnceTheCounterpartIsChosen) {
    auto w = show<Tkhth_xs_frm>();
    handOver(w->ghshang, "李四", "KH1");
    w->pickedInto("ghshang", "KH1");
    EXPECT_EQ(focused(), "tiaoxingma");
}

TEST_F(CounterTest, TheTransferSavesTheNumberItShowsWithTheUsersStaff) {
    auto w = show<Tdiaoboz_frm>();
    handOver(w->ck0, "一号仓", "CK1");
    w->pickedInto("ck0", "CK1");
    handOver(w->ck1, "二号仓", "CK2");
    w->pickedInto("ck1", "CK2");
    EXPECT_EQ(w->ywy->text(), "张三");
    const QString shown = w->bianhao->text();
    ASSERT_TRUE(shown.startsWith("DB"));
    typeKeys("111\n111\n");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(text("select liushuihao from diaoboz"), shown);
    EXPECT_EQ(text("select jbywybianhao from diaoboz"), "YWY1");
    EXPECT_DOUBLE_EQ(number("select shuliang from diaoboc"), 2);
    EXPECT_NE(w->bianhao->text(), shown) << "a fresh number for the next transfer";
    EXPECT_EQ(w->ywy->text(), "张三");
    EXPECT_EQ(focused(), "tiaoxingma");
}

TEST_F(CounterTest, EscAsksBeforeEnteredLinesAreThrownAwayInOrdersToo) {
    auto w = show<Tkh_yuding_frm>();
    db::ResultSet& lines = w->lines();
    lines.append();
    lines.setValue("spbianhao", "SP1");
    lines.setValue("shuliang", 1);
    lines.post();
    messages.answer("No");
    press(Qt::Key_Escape);
    EXPECT_EQ(messages.last(), "单据尚未保存，确定要关闭吗？");
    EXPECT_TRUE(w->isVisible());
    w->RzBitBtn2->click();
    EXPECT_FALSE(w->isVisible()) << "取消 closes without asking";
}

TEST_F(CounterTest, OpeningAStoredReservationUsesUpNoNumber) {
    auto first = show<Tkh_yuding_frm>();
    const QString number = first->bianhao->text();
    handOver(first->ghshang, "李四", "KH1");
    first->pickedInto("ghshang", "KH1");
    ASSERT_TRUE(first->save());
    first->RzBitBtn2->click();
    const int counter = db().scalar("select max(id) from tceshi").toInt();
    Tkh_yuding_frm stored;
    ASSERT_TRUE(stored.openStored(number));
    stored.show();
    EXPECT_EQ(stored.bianhao->text(), number);
    EXPECT_EQ(db().scalar("select max(id) from tceshi").toInt(), counter);
}

TEST_F(CounterTest, ThePickersSecondSaveLayoutSavesItsLineGridUnderTheWindowsName) {
    const struct {
        const char* layout;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<void(QDialog*)> addGoods;
        std::function<QAction*(QDialog*)> action;
    } windows[] = {
        {"jinhuo_xs_frm_sp", [] { return std::make_unique<Tjinhuo_xs_frm>(); },
         [](QDialog* w) { static_cast<TB_xs_frm*>(w)->addGoods(); },
         [](QDialog* w) { return static_cast<TB_xs_frm*>(w)->pickerLayoutAction; }},
        {"diaoboz_xs_frm_sp",
         [] {
             auto t = std::make_unique<Tdiaoboz_frm>();
             handOver(t->ck0, "一号仓", "CK1");
             t->pickedInto("ck0", "CK1");
             return t;
         },
         [](QDialog* w) { static_cast<Tdiaoboz_frm*>(w)->addGoods(); },
         [](QDialog* w) { return static_cast<Tdiaoboz_frm*>(w)->pickerLayoutAction; }},
        {"kh_yuding_frm_sp", [] { return std::make_unique<Tkh_yuding_frm>(); },
         [](QDialog* w) { static_cast<TOrder_frm*>(w)->addGoods(); },
         [](QDialog* w) { return static_cast<TOrder_frm*>(w)->pickerLayoutAction; }},
    };
    for (const auto& each : windows) {
        SCOPED_TRACE(each.layout);
        std::unique_ptr<QDialog> w = each.make();
        w->show();
        QAction* action = each.action(w.get());
        bool shownInPicker = false;
        steps << [&](QDialog*) {
            shownInPicker = action->isVisible();
            action->trigger();
        };
        each.addGoods(w.get());
        EXPECT_TRUE(shownInPicker);
        EXPECT_FALSE(action->isVisible()) << "only while the picker is open";
        EXPECT_TRUE(m.restoreGridLayout(QString::fromUtf8(each.layout)).has_value());
        messages.clear();
    }
}

// A goods item made inside the picker (its own "新增") shows with its name, 规格 (size) and
// model in the order's grid as soon as it becomes a line.
TEST_F(CounterTest, GoodsMadeInThePickerShowInTheOrderGrid) {
    auto w = show<Tkh_yuding_frm>();
    handOver(w->ghshang, "李四", "KH1");
    w->pickedInto("ghshang", "KH1");
    const auto shown = [&w](const char* field) {
        GridModel* model = w->DBGridEh1->model();
        return model->data(model->index(0, w->DBGridEh1->columnOf(field))).toString();
    };
    QStringList whilePicking;
    steps << [&](QDialog* d) {
        auto* picker = qobject_cast<Tsp_jiben_frm1*>(d);
        ASSERT_NE(picker, nullptr);
        db().exec(
            "insert into sp(bianhao,mingcheng,guige,xinghao,jinjia,lsjia,pfjia,avgPrice,"
            "sfjkc) values('SP9','新挂钩','大号','X-9',2,3,3,2,'是')");
        db::ResultSet goods = db().open("select * from sp where bianhao='SP9'");
        goods.first();
        picker->onPick(goods);
        whilePicking << shown("spmingcheng") << shown("spguige") << shown("spxinghao");
    };
    steps << [](QDialog* d) {
        auto* line = qobject_cast<TOrderLine_xz_frm*>(d);
        ASSERT_NE(line, nullptr);
        line->RzEdit2->setText("2");
        EXPECT_TRUE(line->confirm());
    };
    w->addGoods();
    EXPECT_EQ(whilePicking, QStringList({"新挂钩", "大号", "X-9"}));
    EXPECT_EQ(shown("spmingcheng"), "新挂钩");
}

// A cash sale at the counter prints its receipt with the drawer's pulse once it is saved; a
// printer that stalls holds nothing up: the sale is in the books, the next scan lands at once,
// and the failure is a note that leaves the keyboard where it was.
TEST_F(CounterTest, TheReceiptFollowsTheSaveAndAStalledPrinterHoldsNothingUp) {
    using receipts::ReceiptPrinter;
    m.settings().writeString("xs_ts_pas", "ts", "1");
    const QString printerFile = dir.path("printer.bin");
    receipts::ReceiptSettings s;
    s.enabled = true;
    s.device = printerFile;
    s.drawerOnCash = true;
    receipts::writeReceiptSettings(m.settings(), s);
    auto w = show<Txs_xs_frm>();
    const auto sellOne = [&](const char* scan) {
        press(Qt::Key_Tab);
        typeKeys("ls\n");
        typeKeys(scan);
        // Paid as due, in cash.
        steps << [&w](QDialog*) { typeKeys(w->yfjine->text() + "\n"); };
        press(Qt::Key_S, Qt::ControlModifier);
    };
    sellOne("666\n");
    ASSERT_EQ(count("select count(*) from yewuzhu"), 1) << messages.shown().join('|').toStdString();
    const QString first = text("select liushuihao from yewuzhu");
    ASSERT_TRUE(ReceiptPrinter::instance().waitForIdle(5000));

    QFile file(printerFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PrintedJob job = readEscPos(file.readAll());
    file.close();
    EXPECT_EQ(job.count("drawer 0"), 1);
    EXPECT_THAT(job.lines, ::testing::Contains(QStringLiteral("单号：") + first));
    EXPECT_THAT(job.commands, ::testing::Contains("barcode 128 " + first));

    // The printer stalls: no answer for its time-out.
    test::FakeNetworkPrinter stalled(test::PrinterAnswer::Silent);
    s.connection = receipts::Connection::Network;
    s.host = "127.0.0.1";
    s.port = stalled.port();
    s.timeoutMs = 1500;
    receipts::writeReceiptSettings(m.settings(), s);
    sellOne("222\n");
    EXPECT_EQ(count("select count(*) from yewuzhu"), 2) << "saved before anything was sent";
    EXPECT_EQ(ReceiptPrinter::instance().pending(), 1) << "still waiting for the printer";
    EXPECT_EQ(focused(), "tiaoxingma");
    typeKeys("111\n");
    EXPECT_EQ(lineQuantity(w->lines(), "SP1"), 1) << "the next customer's scan landed meanwhile";
    ASSERT_TRUE(ReceiptPrinter::instance().waitForIdle(5000));
    ASSERT_EQ(ReceiptPrinter::instance().failureNotes().size(), 1);
    EXPECT_THAT(ReceiptPrinter::instance().failureNotes().first()->text().toStdString(),
                ::testing::HasSubstr("打印机无响应"));
    EXPECT_EQ(focused(), "tiaoxingma");
    ReceiptPrinter::instance().failureNotes().first()->close();
    w->closeDocument();

    // "补打小票" in the sales list prints the stored sale again, saying so.
    s.connection = receipts::Connection::Device;
    receipts::writeReceiptSettings(m.settings(), s);
    QFile::remove(printerFile);
    Txs_ck_frm list;
    list.show();
    list.showAll();
    ASSERT_NE(list.reprintAction, nullptr);
    list.DBGridEh1->setCurrentRow(0);
    const QString shown = list.currentNumber();
    list.reprintAction->trigger();
    ASSERT_TRUE(ReceiptPrinter::instance().waitForIdle(5000));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PrintedJob again = readEscPos(file.readAll());
    EXPECT_THAT(again.lines, ::testing::Contains(QStringLiteral("单号：") + shown));
    EXPECT_EQ(again.count("drawer 0"), 0);

    // The receipt's barcode scanned into "单号：" finds its sale, whatever the dates shown.
    list.fromDate->setDate(QDate(2000, 1, 1));
    list.toDate->setDate(QDate(2000, 1, 2));
    list.query();
    ASSERT_EQ(list.rows().recordCount(), 0);
    list.activateWindow();
    list.numberSearch->setFocus();
    typeKeys(first + "\n");
    ASSERT_EQ(list.rows().recordCount(), 1);
    EXPECT_EQ(list.currentNumber(), first);
    typeKeys("XS404\n");
    EXPECT_EQ(messages.last(), QStringLiteral("没有找到单号为 XS404 的单据"));
    EXPECT_EQ(list.currentNumber(), first) << "the list stays as it was";
}

TEST_F(CounterTest, TabLeavesTheLineGrid) {
    auto w = show<Txs_xs_frm>();
    typeKeys("111\n");
    w->DBGridEh1->view()->setFocus();
    const int row = w->DBGridEh1->view()->currentIndex().row();
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->DBGridEh1->view());
    EXPECT_EQ(w->DBGridEh1->view()->currentIndex().row(), row);
    w->closeDocument();
}

// Keys at the speed they come from the device: a scanner's code and Enter a few milliseconds
// apart, a person's keys well over a tenth of a second apart.
void scanAtSpeed(const QString& code) {
    ASSERT_TRUE(keystrokes::type(code + '\n', keystrokes::kScannerGap));
    QApplication::processEvents();
}
void typeAtSpeed(const QString& text) {
    ASSERT_TRUE(keystrokes::type(text));
    keystrokes::settle();
}
void keyAtSpeed(int key, const QString& text = {}) {
    ASSERT_TRUE(keystrokes::send(key, Qt::NoModifier, text));
    keystrokes::settle();
}

class KeyboardDayTest : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        db().exec(
            "insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,"
            "ygtc,sfjkc) values('SP9','垫片','6900003',1,2,2,0,1,0,'是')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP9',500,'CK1')");
        // The lists a field opens, as plain windows of their names.
        for (const char* name : {"ck_jiben_frm", "kh_jiben_frm"})
            if (!WindowOpener::instance().isRegistered(name))
                WindowOpener::instance().registerWindow(name, [name](QWidget* parent) {
                    auto* d = new QDialog(parent);
                    d->setObjectName(name);
                    return d;
                });
    }
};

// The date, a price, a button, the grid: a scan lands in the barcode field from each, and the
// date is not re-dated (6900-03-14) by it.
TEST_F(KeyboardDayTest, AScanLandsInTheBarcodeFieldWhereverTheFocusIs) {
    auto w = show<Txs_xs_frm>();
    const QDate today = w->DateTimePicker1->date();
    QWidget* places[] = {w->DateTimePicker1, w->sfjine, w->addGoodsButton, w->DBGridEh1->view()};
    double expected = 0;
    for (QWidget* place : places) {
        SCOPED_TRACE(place->objectName().toStdString());
        place->setFocus();
        scanAtSpeed("6900003");
        EXPECT_EQ(lineQuantity(w->lines(), "SP9"), ++expected);
        EXPECT_EQ(w->DateTimePicker1->date(), today);
        EXPECT_EQ(w->sfjine->text(), "");
        EXPECT_EQ(focused(), "tiaoxingma");
    }
    EXPECT_TRUE(opened.isEmpty()) << "the button was never pressed";
    // A person's typing still lands where it is typed.
    w->sfjine->setFocus();
    typeAtSpeed("1234");
    EXPECT_EQ(w->sfjine->text(), "1234");
    EXPECT_EQ(w->lines().recordCount(), 1);
    w->closeDocument();
}

// "添加成功" is up when the next customer's first scan comes: the scan closes it and lands in the
// fresh document, as does a scan over "暂无此商品".
TEST_F(KeyboardDayTest, AScanClosesTheBoxesInItsWayAndLandsInTheNextDocument) {
    auto w = show<Txs_xs_frm>();
    handOver(w->ghshang, "李四", "KH1");
    w->pickedInto("ghshang", "KH1");
    scanAtSpeed("6900003");
    w->sfjine->setText(w->yfjine->text());
    MessageService::setCurrent(nullptr);  // the program's own message boxes
    int scansWhileBoxUp = 0;
    // The scan comes once a box is up, as a clerk's next scan would.
    const auto scanWhenABoxIsUp = [&](const QString& code) {
        auto* poll = new QTimer(w.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [&scansWhileBoxUp, poll, code] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
            poll->stop();
            poll->deleteLater();
            ++scansWhileBoxUp;
            scanAtSpeed(code);
        });
        poll->start();
    };
    scanWhenABoxIsUp("6900003");
    keystrokes::send(Qt::Key_S, Qt::ControlModifier, {});
    for (int i = 0; i < 100 && w->lines().recordCount() == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(scansWhileBoxUp, 1);
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
    EXPECT_EQ(lineQuantity(w->lines(), "SP9"), 1) << "the next document has the scan";
    // A code that finds nothing: its box is closed by the next scan, which lands.
    scanWhenABoxIsUp("6900003");
    scanAtSpeed("12345678");
    for (int i = 0; i < 100 && lineQuantity(w->lines(), "SP9") < 2; ++i)
        QTest::qWait(10);
    EXPECT_EQ(scansWhileBoxUp, 2);
    EXPECT_EQ(lineQuantity(w->lines(), "SP9"), 2);
    EXPECT_EQ(w->tiaoxingma->text(), "");
    MessageService::setCurrent(&messages);
    w->closeDocument();
}

// After the goods picker, a line dialog or a list, the focus is back in the barcode field.
TEST_F(KeyboardDayTest, AfterAnyDialogTheFocusIsBackInTheBarcodeField) {
    auto w = show<Txs_xs_frm>();
    w->addGoodsButton->setFocus();
    keyAtSpeed(Qt::Key_Space, " ");
    QApplication::processEvents();
    EXPECT_EQ(opened, QStringList{"sp_jiben_frm1"});
    EXPECT_EQ(focused(), "tiaoxingma");
    scanAtSpeed("6900003");
    EXPECT_EQ(lineQuantity(w->lines(), "SP9"), 1);
    w->closeDocument();
}

// The Delete key on a line does what 删除 does; Enter on a focused 确定 presses it; Tab leaves a
// date at once; the warehouse opens its list by a key.
TEST_F(KeyboardDayTest, DeleteEnterAndTabDoWhatTheyShould) {
    auto w = show<Txs_xs_frm>();
    scanAtSpeed("6900003");
    scanAtSpeed("6660");  // unknown: stays selected, and the next scan replaces it
    EXPECT_TRUE(w->tiaoxingma->hasSelectedText());
    scanAtSpeed("6900003");
    EXPECT_EQ(lineQuantity(w->lines(), "SP9"), 2);
    w->DBGridEh1->view()->setFocus();
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->model()->index(0, 1));
    // The menu key and Shift+F10 open the line's menu (修改数量 and the rest); Esc closes it.
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        ASSERT_TRUE(keystrokes::send(mods ? Qt::Key_F10 : Qt::Key_Menu, mods, {}));
        EXPECT_EQ(QApplication::activePopupWidget(),
                  static_cast<QWidget*>(w->DBGridEh1->popupMenu()));
        keyAtSpeed(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(nullptr));
        EXPECT_EQ(QApplication::focusWidget(), w->DBGridEh1->view());
    }
    keyAtSpeed(Qt::Key_Delete);
    EXPECT_EQ(w->lines().recordCount(), 0);

    w->DateTimePicker1->setFocus();
    keyAtSpeed(Qt::Key_Tab, "\t");
    EXPECT_EQ(focused(), "addGoodsButton") << "one Tab leaves the date";

    w->ck->setFocus();
    keyAtSpeed(Qt::Key_Return, "\r");
    EXPECT_EQ(opened.value(0), "ck_jiben_frm");

    messages.clear();
    w->RzBitBtn1->setFocus();
    keyAtSpeed(Qt::Key_Return, "\r");
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("请选择客户的名称")})
        << "确定 was pressed";
    w->closeDocument();
}

// The transfer by keys: Tab reaches both warehouses and their buttons; Enter opens the list.
TEST_F(KeyboardDayTest, TheTransfersWarehousesAreReachedByTab) {
    auto w = show<Tdiaoboz_frm>();
    EXPECT_EQ(focused(), "tiaoxingma");
    QStringList walked;
    for (int i = 0; i < 4; ++i) {
        keyAtSpeed(Qt::Key_Tab, "\t");
        walked << focused();
    }
    EXPECT_EQ(walked, (QStringList{"ck0", "ck0Button", "ck1", "ck1Button"}));
    w->ck0->setFocus();
    keyAtSpeed(Qt::Key_Return, "\r");
    EXPECT_EQ(opened, QStringList{"ck_jiben_frm"});
}

// The labels of the shop's scale, scanned at scanner speed: a price label adds a line of its
// own worth the printed price to the fen, with the quantity that price buys; a weight label adds
// the weight; a wrong check digit or an unknown goods number is refused naming the code.
TEST_F(KeyboardDayTest, ScaleLabelsAddWeighedLinesAtThePrintedPrice) {
    db().exec(
        "insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,"
        "sfjkc) values('12','猪肉','',18,25.8,25.8,0,18,0,'是')");
    db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('12',100,'CK1')");
    const auto ean = [](const QString& body) { return body + eanCheckDigit(body); };
    ScaleLayout layout;
    layout.flags = QStringList{"21"};
    writeScaleLayout(m.settings(), layout);
    auto w = show<Txs_xs_frm>();
    const QString label = ean("210001201234");  // goods 12 at 12.34 元
    scanAtSpeed(label);
    scanAtSpeed(label);
    scanAtSpeed("6900003");
    messages.clear();
    scanAtSpeed("2100012012340");  // the check digit should be 5
    scanAtSpeed(ean("210009900500"));
    EXPECT_EQ(
        messages.shown(),
        (QStringList{
            QStringLiteral("条码 2100012012340 的校验位不对，请重新扫描"),
            QStringLiteral("秤码 %1 的商品编号 99 在商品表里没有").arg(ean("210009900500"))}));
    layout.flags = QStringList{"28"};
    layout.value = ScaleLayout::Value::Weight;
    writeScaleLayout(m.settings(), layout);
    scanAtSpeed(ean("280001201250"));  // goods 12, 1.250 kg

    db::ResultSet& lines = w->lines();
    QStringList shown;
    for (int r = 0; r < lines.recordCount(); ++r) {
        lines.setPosition(r);
        shown << QStringLiteral("%1 %2 %3")
                     .arg(lines.asString("spbianhao"), quantityText(lines.asDouble("shuliang")),
                          moneyText(lines.asDouble("xjjine")));
    }
    EXPECT_EQ(shown,
              (QStringList{"12 0.478 12.34", "12 0.478 12.34", "SP9 1 2.00", "12 1.25 32.25"}))
        << "each label a line of its own, the scanned goods a line it grows";
    EXPECT_EQ(w->yfjine->text(), "58.93");
    w->closeDocument();
}

// A goods item's further units at scanner speed: a carton's code adds a line in cartons at the
// carton's own price, a box's code one at ten base prices, the base code a line of its own; each
// code grows its own line. The quantity of a carton line is changed in cartons; the line's amount
// is always the carton's price times the cartons; the stock moves in base units.
TEST_F(KeyboardDayTest, AUnitsBarcodeAddsALineInThatUnitAtItsPrice) {
    db().exec("update sp set danwei='个' where bianhao='SP9'");
    saveUnits(db(), "SP9",
              {GoodsUnit{"SP9", QStringLiteral("盒"), "6900010", 10, {}},
               GoodsUnit{"SP9", QStringLiteral("箱"), "6900024", 24, {{"lsjia", 25}}}});
    m.settings().writeString("xs_ts_pas", "ts", "2");
    auto w = show<Txs_xs_frm>();
    for (const char* code : {"6900024", "6900010", "6900024", "6900003"})
        scanAtSpeed(code);
    db::ResultSet& lines = w->lines();
    const auto shown = [&lines] {
        QStringList out;
        for (int r = 0; r < lines.recordCount(); ++r) {
            lines.setPosition(r);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(lines.asString("dw"), quantityText(lines.asDouble("dwsl")),
                            quantityText(lines.asDouble("shuliang")),
                            moneyText(lines.asDouble("xjjine")));
        }
        return out;
    };
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("箱 2 48 50.00"),
                                    QStringLiteral("盒 1 10 20.00"), QStringLiteral(" 0 1 2.00")}));
    EXPECT_EQ(w->yfjine->text(), "72.00");
    const QAbstractItemModel* grid = w->DBGridEh1->view()->model();
    EXPECT_EQ(grid->index(0, w->DBGridEh1->columnOf("dwxs")).data().toString(),
              QStringLiteral("2箱×24"));
    EXPECT_EQ(focused(), "tiaoxingma");

    // 修改数量 of the carton line asks for cartons.
    lines.setPosition(0);
    steps << [](QDialog* d) {
        auto* edit = qobject_cast<LineEditDialog*>(d);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->RzEdit2->text(), "2");
        edit->RzEdit2->setText("3");
        edit->confirm();
    };
    w->editCurrentLine(LineField::Quantity);
    EXPECT_EQ(shown().value(0), QStringLiteral("箱 3 72 75.00"));
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(focused(), "tiaoxingma") << "the next scan's place";

    handOver(w->ghshang, "李四", "KH1");
    w->pickedInto("ghshang", "KH1");
    messages.clear();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.shown().value(0), QStringLiteral("添加成功"));
    EXPECT_DOUBLE_EQ(db().scalar("select kcshuliang from kc where spbianhao='SP9'").toDouble(),
                     500 - 72 - 10 - 1);
    EXPECT_DOUBLE_EQ(db().scalar("select xjjine from yewuc where dw='箱'").toDouble(), 75);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(xjjine) from yewuc").toDouble(), 97);
    w->closeDocument();
}

// Windows that keep no price take a unit's code as the base units it holds: the transfer.
TEST_F(KeyboardDayTest, ATransferTakesAUnitsCodeAsItsBaseUnits) {
    saveUnits(db(), "SP9", {GoodsUnit{"SP9", QStringLiteral("箱"), "6900024", 24, {}}});
    auto w = show<Tdiaoboz_frm>();
    handOver(w->ck0, "一号仓", "CK1");
    w->pickedInto("ck0", "CK1");
    scanAtSpeed("6900024");
    scanAtSpeed("6900003");
    EXPECT_EQ(lineQuantity(w->lines(), "SP9"), 25);
    EXPECT_EQ(messages.verify(), "");
}

// A quantity of ten thousand is shown whole in its column, never as "100…".
TEST_F(KeyboardDayTest, AQuantityOfTenThousandIsShownWhole) {
    auto w = show<Tjinhuo_xs_frm>();
    scanAtSpeed("6900003");
    ASSERT_TRUE(keystrokes::send(Qt::Key_F4, Qt::NoModifier, {}));
    EXPECT_EQ(focused(), "barcodeQuantity");
    typeAtSpeed("10000");
    messages.answer("Yes");  // "数量为 10000，确定吗？"
    keyAtSpeed(Qt::Key_Return, "\r");
    scanAtSpeed("6900003");
    ASSERT_EQ(lineQuantity(w->lines(), "SP9"), 10001);
    const int column = w->DBGridEh1->columnOf("shuliang");
    EXPECT_EQ(w->DBGridEh1->cellToolTip(0, column), "") << "not cut";
    EXPECT_EQ(messages.verify(), "");
    w->closeDocument();
}

// The counter on a database server of the test's own, restarted and stopped under an open sales
// window: the first scan after a restart lands; a save while the server is down says so in
// Chinese and keeps the lines and the number; the next 确定 once the server is back saves the sale
// once, and the window neither closes itself nor holds the saved sale.
class ServerAwayAtTheCounter : public CounterTest {
protected:
    static void SetUpTestSuite() {
        if (!ScratchDatabase::server().isEmpty()) cluster = new PgCluster;
    }
    static void TearDownTestSuite() {
        delete cluster;
        cluster = nullptr;
    }
    void SetUp() override {
        if (!cluster) JXC_SKIP_WITHOUT_SERVER();
        ASSERT_TRUE(cluster->ok()) << cluster->why().toStdString();
        // The program folder's database goes to this server.
        const QByteArray server = qgetenv("JXC_TEST_SERVER"), engine = qgetenv("JXC_TEST_ENGINE");
        qputenv("JXC_TEST_SERVER", cluster->conninfo().toUtf8());
        qputenv("JXC_TEST_ENGINE", "server");
        CounterTest::SetUp();
        qputenv("JXC_TEST_SERVER", server);
        qputenv("JXC_TEST_ENGINE", engine);
    }
    static PgCluster* cluster;
};

PgCluster* ServerAwayAtTheCounter::cluster = nullptr;

TEST_F(ServerAwayAtTheCounter, ASaleSurvivesARestartAndAServerDownAndIsSavedOnce) {
    m.settings().writeString("xs_ts_pas", "ts", "1");
    auto w = show<Txs_xs_frm>();
    press(Qt::Key_Tab);
    typeKeys("ls\n");
    typeKeys("111\n");
    ASSERT_EQ(w->lines().recordCount(), 1);

    // Restarted: the first scan afterwards lands.
    ASSERT_TRUE(cluster->stop());
    ASSERT_TRUE(cluster->start());
    typeKeys("222\n");
    EXPECT_EQ(w->lines().recordCount(), 2) << messages.shown().join('|').toStdString();
    EXPECT_EQ(focused(), "tiaoxingma");

    // Down: the save says so, the window keeps its lines and number.
    const QString number = w->bianhao->text();
    ASSERT_TRUE(number.startsWith("XS"));
    ASSERT_TRUE(cluster->stop());
    steps << [&w](QDialog*) { typeKeys(w->yfjine->text() + "\n"); };
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages.shown().size(), 1) << messages.shown().join('|').toStdString();
    EXPECT_TRUE(messages.shown()[0].startsWith(
        QStringLiteral("无法连接数据库服务器，单据未保存，请稍后再按确定\n无法连接数据库服务器：")))
        << messages.shown()[0].toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lines().recordCount(), 2);
    EXPECT_EQ(w->bianhao->text(), number);

    // Back: the next 确定 saves it, once, and the window starts the next sale.
    ASSERT_TRUE(cluster->start());
    // The prompt of the save that failed may not have come up at all.
    steps.clear();
    steps << [&w](QDialog*) { typeKeys(w->yfjine->text() + "\n"); };
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.shown().last(), QStringLiteral("添加成功"));
    EXPECT_EQ(count("select count(*) from yewuzhu where liushuihao=" + db::quoted(number)), 1);
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
    EXPECT_EQ(count("select count(*) from yewuc"), 2);
    EXPECT_EQ(w->lines().recordCount(), 0);
    EXPECT_NE(w->bianhao->text(), number);
    EXPECT_FALSE(w->bianhao->text().isEmpty());
    EXPECT_TRUE(w->isVisible());
    // Nothing left to ask about when the window closes.
    w->closeDocument();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace jxc::test
