// The real driver over a real pseudo-terminal against the modem simulator.

#include "sms/smspduproc.h"
#include "sms/tests/printers.h"
#include "sms/tests/simulator.h"

#include "core/testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

namespace jxc::sms {
namespace {

// Builds a QString from UTF-8 bytes, so the Chinese literals below compare equal to the text the
// driver decodes.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// One OnReceiveSMS signal as the test keeps it, appended in the order the signals arrive.
struct Message {
    QString phone, text;
};

TEST(ModemOverPseudoTerminal, SendsAndReceivesWholeMessages) {
    test::TempFolder dir;
    const QString store = dir.path(QStringLiteral("submitted.txt"));
    Simulator sim(store);
    const QString port = sim.port();
    // The simulator's first event must be a PORT line naming a device under /dev; otherwise all of
    // its events are printed.
    ASSERT_TRUE(port.startsWith(QLatin1String("/dev/"))) << sim.events().join(u'\n').toStdString();

    TSMSPDUproc sms;
    int ready = 0, sent = 0;
    QStringList reports;
    QList<Message> received;
    QObject::connect(&sms, &TSMSPDUproc::ready, [&] { ++ready; });
    QObject::connect(&sms, &TSMSPDUproc::messageSent, [&] { ++sent; });
    QObject::connect(&sms, &TSMSPDUproc::OnSndMonitor,
                     [&](const QString& t) { reports.append(t); });
    QObject::connect(
        &sms, &TSMSPDUproc::OnReceiveSMS,
        [&](const QString&, const QString& phone, const QString& text, const QDateTime&) {
            received.append({phone, text});
        });
    sms.setCommName(port);
    sms.setBaudRate(9600);
    // With deletion after reading switched on, each message read is deleted, and the DELETED
    // checks further down depend on this.
    sms.setDelAfterRev(true);
    sms.setActive(true);
    ASSERT_TRUE(sms.Active());
    ASSERT_TRUE(waitUntil([&] { return ready == 1; })) << reports.join(u'\n').toStdString();

    // A message of 150 bytes goes out as three pieces, each after the modem's OK; the
    // announcement of the first piece is refused once and repeated.
    const QString message = u8("新品到店").repeated(8) + u8("欢迎您") + QString(35, u'A') +
                            QString(35, u'b') + u8("九折优惠！");
    // 40 double-byte characters give 80 bytes and 70 letters give 70, so 150 in all. Cut at 70
    // bytes, this becomes 35 Chinese characters, then the letters, then the last 5 Chinese
    // characters.
    ASSERT_EQ(textBytes(message), 150);
    QString remaining = message;
    // Because this is connected after the counter, each confirmed piece sends the next; once
    // remaining is empty after the third, nothing more is sent.
    QObject::connect(&sms, &TSMSPDUproc::messageSent, [&] {
        if (!remaining.isEmpty()) sms.sendMessage(u8("13912345678"), takePiece(remaining));
    });
    sim.control(QStringLiteral("fail AT+CMGS"));
    // Waiting until the simulator reports it is armed keeps the first AT+CMGS from arriving before
    // the refusal is in place.
    ASSERT_TRUE(sim.waitFor(QStringLiteral("ARMED AT+CMGS")));
    sms.sendMessage(u8("13912345678"), takePiece(remaining));
    ASSERT_TRUE(waitUntil([&] { return sent == 3; })) << reports.join(u'\n').toStdString();

    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The store holds one PDU per line, and the split drops the empty part after the last newline.
    const QStringList pdus = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(pdus.size(), 3);
    QString joined;
    QList<int> bytes;
    for (const QString& pdu : pdus) {
        const SubmittedSms piece = readSubmitPdu(pdu);
        EXPECT_EQ(piece.destination, u8("8613912345678"));
        joined += piece.text;
        bytes.append(textBytes(piece.text));
    }
    EXPECT_EQ(joined, message);
    EXPECT_EQ(bytes, (QList<int>{70, 70, 10}));
    // Three pieces plus the repeated first announcement give four at+cmgs= lines, while the
    // simulator reports only three SUBMIT events.
    EXPECT_EQ(reports.filter(QStringLiteral("at+cmgs=")).size(), 4) << "one refusal, one repeat";
    EXPECT_EQ(sim.count(QStringLiteral("SUBMIT 8613912345678")), 3);

    // A message coming in is announced, read and deleted.
    sim.control(u8("deliver 8613800138000 明天上午十点送货"));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }))
        << reports.join(u'\n').toStdString();
    EXPECT_EQ(received[0].phone, u8("8613800138000"));
    EXPECT_EQ(received[0].text, u8("明天上午十点送货"));
    ASSERT_TRUE(sim.waitFor(QStringLiteral("DELETED 1")));

    // Messages stored before connecting are listed, read and deleted.
    sim.control(u8("store 8613700000001 第一条"));
    sim.control(u8("store 8613700000002 第二条"));
    // count looks at every event since the simulator started, so this threshold is a running
    // total, not a count of new events.
    ASSERT_TRUE(sim.waitFor(QStringLiteral("STORED"), 3));
    sms.readStoredMessages();
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }))
        << reports.join(u'\n').toStdString();
    EXPECT_EQ(received[1].text, u8("第一条"));
    EXPECT_EQ(received[2].text, u8("第二条"));
    // Waiting for Idle lets the last deletion finish; one DELETED event comes from the delivered
    // message and two from the stored ones.
    ASSERT_TRUE(waitUntil([&] { return sms.step() == TSMSPDUproc::Idle; }));
    EXPECT_EQ(sim.count(QStringLiteral("DELETED")), 3);
    EXPECT_EQ(sim.count(QStringLiteral("BADPDU")), 0);

    sms.setActive(false);
}

// There is no waiting here, so the error signal and the failed activation must both happen inside
// setActive itself.
TEST(ModemOverPseudoTerminal, AMissingPortIsReported) {
    TSMSPDUproc sms;
    QStringList errors;
    QObject::connect(&sms, &TSMSPDUproc::OnPortError, [&](const QString& t) { errors.append(t); });
    sms.setCommName(QStringLiteral("/dev/jxc-no-such-port"));
    sms.setActive(true);
    EXPECT_EQ(errors, QStringList{u8("串口：/dev/jxc-no-such-port 无法打开")});
    EXPECT_FALSE(sms.Active());
}

}  // namespace
}  // namespace jxc::sms
