// The printer service in the program: a receipt after a save, the drawer and its log, a failure
// note with "重试", reprints and the settings dialog, against fake printers.

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "core/testsupport/uirules.h"
#include "core/util/escposreader.h"
#include "core/util/inifile.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "documents/tests/posting/fixture.h"
#include "receipts/drawer.h"
#include "receipts/receiptprinter.h"
#include "receipts/tests/fakeprinter.h"
#include "receipts/xiaopiao_set_frm.h"

using namespace jxc;
using namespace jxc::receipts;
using jxc::test::FakeNetworkPrinter;
using jxc::test::PrinterAnswer;
using jxc::test::u8;

namespace {

// Fixture for the printer tests. Each test gets a scripted message service, an operator id and a
// file in the test folder that serves as the printer device. The shared ReceiptPrinter instance is
// drained before teardown.
class PrinterService : public test::PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // Returns at once when the base setup failed fatally, so nothing below runs against a
        // half-built database.
        if (HasFatalFailure()) return;
        // Routes warnings and questions to the scripted service, which lets tests read them back
        // through messages.last() and messages.shown().
        MessageService::setCurrent(&messages);
        // Takes the lowest id in table log as the operator. The first test expects that user's
        // name in the czy column of the drawer log.
        m.userId = db().scalar("select min(id) from log").toInt();
        // A device-file printer writes its raw bytes here, and printed() parses them back.
        printerFile = dir.path("printer.bin");
    }
    void TearDown() override {
        // Waits up to 5 s for queued jobs before closing the notes, so a job still running cannot
        // leave a note behind. The printer is a singleton shared by every test.
        ReceiptPrinter::instance().waitForIdle(5000);
        for (QMessageBox* note : ReceiptPrinter::instance().failureNotes())
            note->close();
        // Cleared before the base teardown so no later code shows messages through a service that
        // is about to be destroyed.
        MessageService::setCurrent(nullptr);
        PostingFixture::TearDown();
    }
    // Writes to the same settings that ReceiptPrinter reads when a job starts, so a change takes
    // effect for the next job.
    void use(ReceiptSettings s) { writeReceiptSettings(m.settings(), s); }
    ReceiptSettings fileSettings() {
        ReceiptSettings s;
        s.enabled = true;
        s.device = printerFile;
        // Set so that a paid sale also sends a drawer pulse. The short 600 ms timeout keeps the
        // failing network case quick.
        s.drawerOnCash = true;
        s.timeoutMs = 600;
        return s;
    }
    // Posts a sale with one line and the given payment, then returns its document number. The
    // tests treat paid 20 as a cash sale and paid 0 as a sale on credit.
    QString cashSale(double paid) {
        documents::DocumentHeader h = header(documents::DocumentKind::Sale);
        const QList<documents::DocumentLine> lines{line("SP1", 2, 10)};
        pay(h, lines, paid);
        documents::postSale(m, h, lines, {});
        return h.number;
    }
    PrintedJob printed() {
        QFile f(printerFile);
        // A missing file gives an empty job, so counts read 0 and the line list is empty.
        return f.open(QIODevice::ReadOnly) ? readEscPos(f.readAll()) : PrintedJob{};
    }
    QStringList drawerLog() {
        QStringList rows;
        db::ResultSet rs = db().open("select czy,yy,jg from qxjl order by id");
        for (rs.first(); !rs.eof(); rs.next())
            rows << rs.asString("czy") + "|" + rs.asString("yy") + "|" + rs.asString("jg");
        return rows;
    }

    ScriptedMessageService messages;
    QString printerFile;
};

TEST_F(PrinterService, ACashSalePrintsItsReceiptAndOpensTheLoggedDrawer) {
    ReceiptPrinter& printer = ReceiptPrinter::instance();
    use(fileSettings());
    const QString admin = db().scalar("select name from log where id=?", {m.userId}).toString();
    const QString paidInCash = cashSale(20);
    // Printing is asynchronous, so every check waits for waitForIdle first.
    printer.afterSave(ReceiptKind::Sale, paidInCash);
    ASSERT_TRUE(printer.waitForIdle(5000));
    PrintedJob job = printed();
    EXPECT_EQ(job.count("drawer 0"), 1);
    EXPECT_THAT(job.lines, ::testing::Contains(u8("单号：") + paidInCash));
    // After a save the reason column holds the document number.
    EXPECT_EQ(drawerLog(), QStringList{admin + "|" + paidInCash + "|" + u8("已打开")});

    // On credit nothing is paid: the receipt prints, the drawer stays shut.
    QFile::remove(printerFile);
    printer.afterSave(ReceiptKind::Sale, cashSale(0));
    ASSERT_TRUE(printer.waitForIdle(5000));
    EXPECT_EQ(printed().count("drawer 0"), 0);
    EXPECT_EQ(printed().count("cut"), 1);

    // "开钱箱" by hand is logged as such; a reprint never opens the drawer.
    QFile::remove(printerFile);
    // The manual pulse and the reprint share one file. The single drawer count shows that the
    // reprint added no pulse of its own.
    printer.openDrawer(u8(kManualOpening));
    printer.reprint(ReceiptKind::Sale, paidInCash);
    ASSERT_TRUE(printer.waitForIdle(5000));
    job = printed();
    EXPECT_EQ(job.count("drawer 0"), 1);
    EXPECT_THAT(job.lines, ::testing::Contains(::testing::Truly(
                               [](const QString& l) { return l.startsWith(u8("补打：")); })));
    EXPECT_EQ(drawerLog().last(), admin + "|" + u8("手动|已打开"));
    EXPECT_TRUE(printer.failureNotes().isEmpty());

    // Switched off: nothing is printed after a save.
    ReceiptSettings off = fileSettings();
    off.enabled = false;
    use(off);
    QFile::remove(printerFile);
    printer.afterSave(ReceiptKind::Sale, cashSale(20));
    ASSERT_TRUE(printer.waitForIdle(5000));
    EXPECT_FALSE(QFile::exists(printerFile));
}

TEST_F(PrinterService, AFailureIsANoteWithRetryAndTheSaleStaysSaved) {
    ReceiptPrinter& printer = ReceiptPrinter::instance();
    // A local port with nothing listening, so the connection is refused and the note carries that
    // reason.
    const int port = FakeNetworkPrinter::closedPort();
    ReceiptSettings s = fileSettings();
    s.connection = Connection::Network;
    s.host = "127.0.0.1";
    s.port = port;
    use(s);
    const QString number = cashSale(20);
    printer.afterSave(ReceiptKind::Sale, number);
    ASSERT_TRUE(printer.waitForIdle(5000));
    // The print failure must not roll back the sale, which is still one row in yewuzhu.
    EXPECT_EQ(count("select count(*) from yewuzhu where liushuihao='" + number + "'"), 1);
    ASSERT_EQ(printer.failureNotes().size(), 1);
    QMessageBox* note = printer.failureNotes().first();
    EXPECT_THAT(note->text().toStdString(), ::testing::StartsWith("小票打印失败："));
    EXPECT_THAT(note->text().toStdString(), ::testing::HasSubstr("连接被拒绝"));
    EXPECT_TRUE(note->testAttribute(Qt::WA_ShowWithoutActivating)) << "the keyboard stays put";
    EXPECT_TRUE(messages.shown().isEmpty()) << "no question stops the counter";
    // The drawer's pulse went nowhere: the log says why.
    EXPECT_THAT(drawerLog().last().toStdString(), ::testing::HasSubstr("连接被拒绝"));

    // The printer is back: "重试" sends the same receipt.
    FakeNetworkPrinter back(PrinterAnswer::Paper, port);
    note->findChild<QPushButton*>("retryButton")->click();
    ASSERT_TRUE(printer.waitForIdle(5000));
    // The fake printer reads on a thread of its own; on a busy machine it may be behind.
    for (int i = 0; i < 500 && !back.received().contains("\x1dV"); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const PrintedJob job = readEscPos(back.received().mid(3));
    EXPECT_THAT(job.lines, ::testing::Contains(u8("单号：") + number));
    EXPECT_TRUE(printer.failureNotes().isEmpty());

    // A number with no document gives a message instead of a print job.
    printer.reprint(ReceiptKind::Sale, "XS404");
    EXPECT_EQ(messages.last(), u8("单据已不存在：XS404"));
}

// A test page that fails while the settings dialog is open: its note can be closed by a click
// then (a modal dialog blocks every other window), and it stands beside the dialog, not over it.
TEST_F(PrinterService, AFailedTestPagesNoteIsClosedWhileTheSettingsAreOpen) {
    Txiaopiao_set_frm w;
    bool closedByClick = false;
    // A zero-delay timer runs once exec() has started its loop. The clicks therefore happen while
    // the dialog is really modal.
    QTimer::singleShot(0, [&] {
        w.connection->setCurrentIndex(int(Connection::Network));
        w.host->setText("127.0.0.1");
        w.port->setValue(FakeNetworkPrinter::closedPort());
        w.testButton->click();
        ASSERT_TRUE(ReceiptPrinter::instance().waitForIdle(5000));
        ASSERT_EQ(ReceiptPrinter::instance().failureNotes().size(), 1);
        QMessageBox* note = ReceiptPrinter::instance().failureNotes().first();
        // The note must not cover the centre of the dialog.
        EXPECT_FALSE(note->frameGeometry().contains(w.frameGeometry().center()));
        QTest::mouseClick(note->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QApplication::processEvents();
        closedByClick = ReceiptPrinter::instance().failureNotes().isEmpty();
        // Ends exec(), so the test returns to its final check.
        w.reject();
    });
    w.exec();
    EXPECT_TRUE(closedByClick);
}

TEST_F(PrinterService, TheSettingsDialogKeepsItsValuesAndPrintsATestPage) {
    Txiaopiao_set_frm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), u8("小票打印机设置"));
    EXPECT_FALSE(w.enabled->isChecked());
    w.enabled->setChecked(true);
    w.connection->setCurrentIndex(int(Connection::Device));
    w.device->setText(printerFile);
    w.paper->setCurrentIndex(1);
    w.copies->setValue(2);
    w.drawer->setChecked(true);
    w.footer->setText(u8("多谢光临"));
    // The test page prints from the dialog's current, unsaved values.
    w.testButton->click();
    ASSERT_TRUE(ReceiptPrinter::instance().waitForIdle(5000));
    const PrintedJob page = printed();
    EXPECT_THAT(page.lines, ::testing::Contains(u8("打印测试页")));
    EXPECT_THAT(page.lines, ::testing::Contains(u8("纸宽：80 毫米，每行 48 列")));
    EXPECT_THAT(page.lines, ::testing::Contains(u8("多谢光临")));
    EXPECT_FALSE(readReceiptSettings(m.settings()).enabled) << "nothing is kept before 确定";
    ASSERT_TRUE(w.confirm());
    const ReceiptSettings kept = readReceiptSettings(m.settings());
    EXPECT_TRUE(kept.enabled);
    EXPECT_EQ(kept.device, printerFile);
    EXPECT_EQ(kept.paperMm, 80);
    EXPECT_EQ(kept.copies, 2);
    EXPECT_TRUE(kept.drawerOnCash);
    EXPECT_EQ(kept.footer, u8("多谢光临"));
    // A new dialog loads from the settings file, which shows that confirm() wrote the values.
    Txiaopiao_set_frm again;
    EXPECT_EQ(again.values().device, printerFile);
    EXPECT_EQ(again.paper->currentIndex(), 1);
}

TEST_F(PrinterService, TheDrawerLogListsEveryOpeningAndKeepsTheLayoutRules) {
    use(fileSettings());
    Tqxjl_frm list;
    list.show();
    EXPECT_EQ(list.windowTitle(), u8("钱箱记录"));
    // Opening the log before table qxjl exists must give an empty grid and no error.
    EXPECT_EQ(list.DBGridEh1->model()->rowCount(), 0) << "no table yet, no rows, no error";
    ReceiptPrinter::instance().openDrawer(u8(kManualOpening));
    ASSERT_TRUE(ReceiptPrinter::instance().waitForIdle(5000));
    // The list reads itself again once the pulse went out.
    ASSERT_EQ(list.DBGridEh1->model()->rowCount(), 1);
    EXPECT_EQ(list.DBGridEh1->model()->text(0, list.DBGridEh1->columnOf("yy")), u8("手动"));
    EXPECT_EQ(list.DBGridEh1->columnTitle("jg"), u8("结果"));
    // Checks the layout rules at the given minimum widths.
    EXPECT_THAT(test::uiViolations(&list, {.minWidth = 600}), ::testing::IsEmpty());
    Txiaopiao_set_frm settings;
    settings.show();
    EXPECT_THAT(test::uiViolations(&settings, {.minWidth = 420}), ::testing::IsEmpty());
}

}  // namespace
