// The printer link against fake printers: a network printer, a serial printer on a
// pseudo-terminal, a device file and a plain file. What arrives is exactly the job; a printer
// out of paper gets no job; one that refuses or stalls is reported within the time-out.

#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/util/escposreader.h"
#include "receipts/escpos.h"
#include "receipts/printerlink.h"
#include "receipts/tests/fakeprinter.h"

using namespace jxc;
using namespace jxc::receipts;
using jxc::test::FakeNetworkPrinter;
using jxc::test::FakeSerialPrinter;
using jxc::test::PrinterAnswer;

namespace {

// Built anew on each call; the tests compare what arrived with fresh calls, so each call must give
// the same bytes.
QByteArray job() {
    EscPos p;
    p.initialise().text(QStringLiteral("测试 123")).cut();
    return p.bytes();
}

// Exactly three bytes are taken from kPaperStatusRequest, the bytes that open every stream the
// status-asking connections send.
const QByteArray kRequest(kPaperStatusRequest, 3);

// The struct is built directly, so readReceiptSettings's clamp never applies; 600 ms keeps the
// stalling case short.
ReceiptSettings network(int port) {
    ReceiptSettings s;
    s.connection = Connection::Network;
    s.host = "127.0.0.1";
    s.port = port;
    s.timeoutMs = 600;
    return s;
}

// Polls every 10 ms up to 500 times, about five seconds, until at least size bytes arrived, then
// returns whatever came, so a shortfall fails the comparison instead of hanging the test.
template <typename Printer>
QByteArray waitForBytes(const Printer& printer, qsizetype size) {
    // The fake printer reads on a thread of its own; on a busy machine it may be behind.
    for (int i = 0; i < 500 && printer.received().size() < size; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return printer.received();
}

TEST(PrinterLink, NetworkPrinter) {
    {
        SCOPED_TRACE("with paper: asked first, then the job");
        FakeNetworkPrinter printer(PrinterAnswer::Paper);
        EXPECT_EQ(sendToPrinter(network(printer.port()), job()), QString());
        // With paper the request comes first and the job only after the answer, so the stream is
        // the request followed by the job.
        EXPECT_EQ(waitForBytes(printer, kRequest.size() + job().size()), kRequest + job());
        // mid(3) drops the three request bytes so only the job is decoded.
        EXPECT_EQ(readEscPos(printer.received().mid(3)).lines, QStringList{"测试 123"});
    }
    {
        SCOPED_TRACE("out of paper: told so, and the job is kept back");
        FakeNetworkPrinter printer(PrinterAnswer::NoPaper);
        EXPECT_THAT(sendToPrinter(network(printer.port()), job()).toStdString(),
                    ::testing::HasSubstr("打印机缺纸"));
        // Only the request arrives: the job stays back when the printer reports no paper.
        EXPECT_EQ(waitForBytes(printer, kRequest.size()), kRequest);
    }
    {
        SCOPED_TRACE("a printer that stalls: no answer within the time-out");
        FakeNetworkPrinter printer(PrinterAnswer::Silent);
        EXPECT_THAT(sendToPrinter(network(printer.port()), job()).toStdString(),
                    ::testing::HasSubstr("打印机无响应"));
    }
    {
        SCOPED_TRACE("nobody listens");
        // The port belonged to a fake printer already destroyed when closedPort returned, so
        // nothing listens there.
        const int port = FakeNetworkPrinter::closedPort();
        EXPECT_THAT(sendToPrinter(network(port), job()).toStdString(),
                    ::testing::HasSubstr("连接被拒绝"));
    }
}

TEST(PrinterLink, SerialPrinterOnAPseudoTerminal) {
    FakeSerialPrinter printer(PrinterAnswer::Paper);
    ReceiptSettings s;
    s.connection = Connection::Serial;
    s.serialPort = printer.path();
    s.baudRate = 19200;
    s.timeoutMs = 1000;
    EXPECT_EQ(sendToPrinter(s, job()), QString());
    EXPECT_EQ(waitForBytes(printer, kRequest.size() + job().size()), kRequest + job());
}

TEST(PrinterLink, DeviceFilesAndPlainFiles) {
    {
        // The connection stays at the default Device; the printer is Silent, and the stream equals
        // the job alone, so a device is sent no status request.
        SCOPED_TRACE("a device: the pseudo-terminal's other end gets the job as it is");
        FakeSerialPrinter printer(PrinterAnswer::Silent);
        ReceiptSettings s;
        s.device = printer.path();
        EXPECT_EQ(sendToPrinter(s, job()), QString());
        EXPECT_EQ(waitForBytes(printer, job().size()), job());
    }
    QTemporaryDir dir;
    ReceiptSettings s;
    s.device = dir.filePath("printer.bin");
    EXPECT_EQ(sendToPrinter(s, job()), QString());
    // The second send appends to the file rather than replacing it.
    EXPECT_EQ(sendToPrinter(s, job()), QString());
    QFile file(s.device);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), job() + job()) << "a file printer takes job after job";
    // A missing device path gives the path followed by the error text.
    s.device = "/dev/usb/jxc-no-such-printer";
    EXPECT_EQ(sendToPrinter(s, job()), "/dev/usb/jxc-no-such-printer：设备不存在");
}

}  // namespace
