/*
 * Exercises the TSMSPDUproc modem driver without hardware. A ScriptedLink plays the modem: it
 * records every command written and feeds back chosen reply bytes. A ManualClock ticks only when
 * asked, so 51 ticks stand for a time-out. The DriverTest fixture hands both to the component,
 * keeps raw pointers to them, and collects every signal into lists that the tests compare with
 * exact commands and reports. Most tests call prepare() to get an Idle, prepared modem, then drive
 * one conversation: preparation, sending, reading announced or stored messages, time-outs, or port
 * handling.
 */
#include "sms/smspduproc.h"

#include "sms/tests/printers.h"

#include <gtest/gtest.h>

namespace jxc::sms {
namespace {

// Driver texts and test literals, Chinese reports included, are UTF-8 source text, so each literal
// goes through this before a comparison.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A serial line whose far end is the test: it records what is written and replies on demand.
class ScriptedLink : public SerialLink {
public:
    // Records the port name on every attempt, failed ones too, so PortSettingsReopenAnActivePort
    // can count openings; with portExists false it fails as a missing device would.
    bool open(const SerialSettings& settings, QString* error) override {
        opened.append(settings.portName);
        if (!portExists) {
            if (error) *error = QStringLiteral("No such file or directory");
            return false;
        }
        isOpen_ = true;
        return true;
    }
    void close() override { isOpen_ = false; }
    bool isOpen() const override { return isOpen_; }
    void write(const QByteArray& bytes) override {
        if (isOpen_) written.append(QString::fromLatin1(bytes));
    }
    // The test's side of the line: the bytes reach the component within this call, which is what
    // lets each test check the written commands right after a reply.
    void reply(const QByteArray& bytes) { deliver(bytes); }

    bool portExists = true;
    QStringList opened;
    QStringList written;

private:
    bool isOpen_ = false;
};

// A clock that ticks only when the test says so.
class ManualClock : public ModemClock {
public:
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    // Only records the wait, so activation costs no time; ActivationPreparesThePduModeModem checks
    // the recorded 1000 and 100.
    void pause(int milliseconds) override { pauses.append(milliseconds); }
    // One tick per second asked for, but the loop ends as soon as the clock stops, for example
    // after a report, so surplus seconds are never ticked.
    void advance(int seconds) {
        for (int i = 0; i < seconds && running; ++i)
            tick();
    }

    bool running = false;
    QList<int> pauses;
};

const QByteArray kOk = "\r\nOK\r\n";
const QByteArray kError = "\r\nERROR\r\n";
// A message as a modem stores it: from 8613912345678, "你好", 2026-12-12 15:30:45.
const QString kStoredPdu =
    QStringLiteral("0891683108200005F0240D91683119325476F8000862212151035423044F60597D");
// The exact PDU written for the message used throughout (你好 to 13912345678), ending in Ctrl-Z,
// character 26; its announced at+cmgs length is 019.
const QString kHelloPdu = QStringLiteral("0011000D91683119325476F8000800044F60597D") + QChar(26);

struct Received {
    QString smsc, phone, info;
    QDateTime time;
};

class DriverTest : public ::testing::Test {
protected:
    // The raw pointers are taken before ownership moves into the component, which keeps link and
    // clock alive as long as the fixture; the port name is set while inactive, so nothing opens
    // yet.
    DriverTest() {
        auto link = std::make_unique<ScriptedLink>();
        auto clock = std::make_unique<ManualClock>();
        link_ = link.get();
        clock_ = clock.get();
        sms_ = std::make_unique<TSMSPDUproc>(std::move(link), std::move(clock));
        sms_->setCommName(QStringLiteral("ttyUSB0"));
        QObject::connect(sms_.get(), &TSMSPDUproc::OnSndMonitor,
                         [this](const QString& t) { sent_.append(t); });
        QObject::connect(sms_.get(), &TSMSPDUproc::OnRevMonitor,
                         [this](const QString& t) { heard_.append(t); });
        QObject::connect(
            sms_.get(), &TSMSPDUproc::OnReceiveSMS,
            [this](const QString& c, const QString& p, const QString& i, const QDateTime& t) {
                received_.append({c, p, i, t});
            });
        QObject::connect(sms_.get(), &TSMSPDUproc::OnPortError,
                         [this](const QString& t) { portErrors_.append(t); });
        QObject::connect(sms_.get(), &TSMSPDUproc::ready, [this] { ++ready_; });
        QObject::connect(sms_.get(), &TSMSPDUproc::messageSent, [this] { ++messagesSent_; });
    }

    // Activates and answers the preparation with OK three times.
    void prepare() {
        sms_->setActive(true);
        link_->reply(kOk);
        link_->reply(kOk);
        link_->reply(kOk);
        ASSERT_EQ(sms_->step(), TSMSPDUproc::Idle);
        // The three OKs answered ate, at+cmgf=0 and at+cnmi in turn; clearing written and sent_
        // leaves each test only its own traffic.
        link_->written.clear();
        sent_.clear();
    }

    ScriptedLink* link_;
    ManualClock* clock_;
    std::unique_ptr<TSMSPDUproc> sms_;
    QStringList sent_, heard_, portErrors_;
    QList<Received> received_;
    int ready_ = 0;
    int messagesSent_ = 0;
};

TEST_F(DriverTest, ActivationPreparesThePduModeModem) {
    sms_->setActive(true);
    EXPECT_EQ(clock_->pauses, (QList<int>{1000, 100}));
    EXPECT_TRUE(sms_->Active());
    // Echo of the command and the reply in one block, as a modem with echo on answers.
    link_->reply("ate\r\r\nOK\r\n");
    link_->reply(kOk);
    EXPECT_EQ(ready_, 0);
    link_->reply(kOk);
    EXPECT_EQ(link_->written, (QStringList{"ate\r", "at+cmgf=0\r", "at+cnmi=2,1,0,0,0\r"}));
    EXPECT_EQ(sent_, link_->written);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
    EXPECT_EQ(ready_, 1);
    // A prepared, idle modem stops the clock, so an idle driver never times out.
    EXPECT_FALSE(clock_->running);
    EXPECT_EQ(heard_.size(), 3);
    EXPECT_TRUE(heard_[0].contains(QLatin1String("OK")));
}

// okBefore is also the position of the failing command in the preparation order.
struct FailingStep {
    int okBefore;  // replies answered OK before the failing command
    const char* command;
    const char* report;
};

const FailingStep kPreparationSteps[] = {
    {0, "ate\r", "ATE发送错误"},
    {1, "at+cmgf=0\r", "AT+CMGF发送错误"},
    {2, "at+cnmi=2,1,0,0,0\r", "AT+CNMI发送错误"},
};

TEST_F(DriverTest, PreparationRetriesOnceAfterError) {
    for (const FailingStep& s : kPreparationSteps) {
        sms_->setActive(true);
        for (int i = 0; i < s.okBefore; ++i)
            link_->reply(kOk);
        link_->written.clear();
        // One ERROR with tries at 1 makes retryOrReport write the same command once more.
        link_->reply(kError);
        EXPECT_EQ(link_->written, QStringList{QLatin1String(s.command)}) << s.command;
        link_->reply(kOk);
        for (int i = s.okBefore + 1; i < 3; ++i)
            link_->reply(kOk);
        EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle) << "ERROR once then OK: " << s.command;
    }
    EXPECT_EQ(ready_, 3);
}

TEST_F(DriverTest, PreparationReportsTheSecondError) {
    for (const FailingStep& s : kPreparationSteps) {
        sms_->setActive(true);
        for (int i = 0; i < s.okBefore; ++i)
            link_->reply(kOk);
        const int step = sms_->step();
        link_->written.clear();
        sent_.clear();
        link_->reply(kError);
        // Any final result other than OK is an error, so +CME ERROR is the second refusal; with
        // tries at 2 the step's errorText is reported and the clock stops.
        link_->reply("\r\n+CME ERROR: 100\r\n");
        EXPECT_EQ(link_->written, QStringList{QLatin1String(s.command)}) << "written twice only";
        EXPECT_EQ(sent_.last(), u8(s.report));
        EXPECT_EQ(sms_->step(), step) << "the step stays after a report";
        EXPECT_EQ(sms_->tries(), 0);
        EXPECT_FALSE(clock_->running);
    }
    EXPECT_EQ(ready_, 0);
}

TEST_F(DriverTest, SendsAPieceAfterThePrompt) {
    prepare();
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    EXPECT_EQ(sms_->CMGSLen(), QLatin1String("019"));
    EXPECT_EQ(link_->written, QStringList{"at+cmgs=019\r"});
    EXPECT_EQ(sms_->step(), TSMSPDUproc::CmgsSent);
    // The prompt has no line end, and OK arrives in two chunks.
    link_->reply("\r\n> ");
    EXPECT_EQ(link_->written.last(), kHelloPdu);
    // "+CMGS: 12" is no result and "O" waits in the partial buffer, so nothing is decided until
    // "K\r\n" completes OK.
    link_->reply("\r\n+CMGS: 12\r\n\r\nO");
    EXPECT_EQ(messagesSent_, 0);
    link_->reply("K\r\n");
    EXPECT_EQ(messagesSent_, 1);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
    EXPECT_FALSE(clock_->running);
}

TEST_F(DriverTest, SendErrorsRetryThenReport) {
    prepare();
    // The announcement refused once: announced again.
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    // A refused announcement is just repeated; restarting from the announcement happens only when
    // the PDU itself was refused.
    link_->reply(kError);
    link_->reply("\r\n> ");
    link_->reply(kOk);
    EXPECT_EQ(link_->written, (QStringList{"at+cmgs=019\r", "at+cmgs=019\r", kHelloPdu}));
    EXPECT_EQ(messagesSent_, 1);

    // A prompt that comes with a line end is a prompt too.
    link_->written.clear();
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    link_->reply("\r\n> \r\n");
    link_->reply(kOk);
    EXPECT_EQ(link_->written, (QStringList{"at+cmgs=019\r", kHelloPdu}));
    EXPECT_EQ(messagesSent_, 2);

    // Refused twice: reported.
    link_->written.clear();
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    link_->reply(kError);
    // Tries reach 2 and step 4's text is reported; failed_ then makes isIdle true, so the next
    // sendMessage starts at once.
    link_->reply(kError);
    EXPECT_EQ(sent_.last(), u8("AT+CMGS_1发送错误"));

    // The PDU refused once: the modem is in command mode again, so the send starts over.
    link_->written.clear();
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    link_->reply("\r\n> ");
    // First refusal of the PDU: sendRestarted_ is false, so at+cmgs is written again and a new
    // prompt awaited.
    link_->reply("\r\n+CMS ERROR: 500\r\n");
    link_->reply("\r\n> ");
    link_->reply(kOk);
    EXPECT_EQ(link_->written,
              (QStringList{"at+cmgs=019\r", kHelloPdu, "at+cmgs=019\r", kHelloPdu}));
    EXPECT_EQ(messagesSent_, 3);

    // The PDU refused twice: reported.
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    link_->reply("\r\n> ");
    link_->reply(kError);
    link_->reply("\r\n> ");
    // Second refusal: sendRestarted_ is already set, so step 5's text is reported and
    // messagesSent_ stays 3.
    link_->reply(kError);
    EXPECT_EQ(sent_.last(), u8("AT+CMGS_2发送错误"));
    EXPECT_EQ(messagesSent_, 3);
}

TEST_F(DriverTest, AnEmptyOrLetteredNumberIsRefusedBeforeAnythingIsWritten) {
    prepare();
    for (const char* number : {"", "  ", "1391234567a"}) {
        try {
            sms_->sendMessage(u8(number), u8("你好"));
            ADD_FAILURE() << "sent to " << number;
        } catch (const SmsError& e) {
            EXPECT_EQ(e.text(), kInvalidDestination);
        }
    }
    EXPECT_TRUE(link_->written.isEmpty());
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
}

TEST_F(DriverTest, AnnouncementDuringASendIsReadWhenIdle) {
    prepare();
    sms_->setDelAfterRev(true);
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    // Announcements split over chunks and in the middle of the reply.
    link_->reply("\r\n+CM");
    link_->reply("TI: \"SM\",3\r\n");
    EXPECT_EQ(link_->written.size(), 1) << "nothing read while sending";
    link_->reply("\r\n> ");
    // "+CMTI ... 4" is taken out as it arrives, so the reply dispatched on OK is "+CMGS: 12" and
    // OK; becoming Idle starts the oldest announcement, index 3.
    link_->reply("\r\n+CMGS: 12\r\n\r\n+CMTI: \"SM\",4\r\nOK\r\n");
    EXPECT_EQ(messagesSent_, 1);
    EXPECT_EQ(link_->written.last(), QLatin1String("at+cmgr=3\r"));
    EXPECT_EQ(sms_->messageIndex(), 3);

    // The reply to the read arrives cut inside the PDU.
    const QByteArray reply = "\r\n+CMGR: 0,,24\r\n" + kStoredPdu.toLatin1() + "\r\n\r\nOK\r\n";
    // 30 bytes end inside the PDU line, which stays in the partial buffer until the rest arrives.
    link_->reply(reply.left(30));
    EXPECT_TRUE(received_.isEmpty());
    link_->reply(reply.mid(30));
    ASSERT_EQ(received_.size(), 1);
    EXPECT_EQ(received_[0].smsc, u8("8613800200500"));
    EXPECT_EQ(received_[0].phone, u8("8613912345678"));
    EXPECT_EQ(received_[0].info, u8("你好"));
    EXPECT_EQ(received_[0].time, QDateTime(QDate(2026, 12, 12), QTime(15, 30, 45)));
    EXPECT_EQ(link_->written.last(), QLatin1String("at+cmgd=3\r"));
    // The deletion's OK leaves the step Idle, which starts the read of index 4.
    link_->reply(kOk);
    // The second announcement is not lost.
    EXPECT_EQ(link_->written.last(), QLatin1String("at+cmgr=4\r"));
    link_->reply("\r\n+CMGR: 0,,24\r\n" + kStoredPdu.toLatin1() + "\r\n\r\nOK\r\n");
    link_->reply(kOk);
    EXPECT_EQ(link_->written.mid(2),
              (QStringList{"at+cmgr=3\r", "at+cmgd=3\r", "at+cmgr=4\r", "at+cmgd=4\r"}));
    EXPECT_EQ(received_.size(), 2);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
    EXPECT_EQ(sms_->messageIndex(), 0);
}

TEST_F(DriverTest, AnnouncedMessageWithoutDeletionStaysInTheModem) {
    prepare();
    link_->reply("\r\n+CMTI: \"SM\",7\r\n");
    EXPECT_EQ(link_->written, QStringList{"at+cmgr=7\r"});
    // An unreadable PDU is skipped without harm.
    link_->reply("\r\n+CMGR: 0,,24\r\n0891ZZ\r\n\r\nOK\r\n");
    EXPECT_TRUE(received_.isEmpty());
    EXPECT_EQ(link_->written.size(), 1);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
    EXPECT_EQ(sms_->messageIndex(), 0);

    // A failing read is retried once, then reported.
    link_->reply("\r\n+CMTI: \"SM\",8\r\n");
    link_->reply(kError);
    link_->reply(kError);
    EXPECT_EQ(link_->written.mid(1), (QStringList{"at+cmgr=8\r", "at+cmgr=8\r"}));
    EXPECT_EQ(sent_.last(), u8("AT+CMGR发送错误"));
}

TEST_F(DriverTest, StoredMessagesAreAllReadThenDeleted) {
    prepare();
    sms_->setDelAfterRev(true);
    sms_->readStoredMessages();
    EXPECT_EQ(link_->written, QStringList{"at+cmgl=4\r"});
    // Each +CMGL head gives the index before its first comma (1, 2, 5) and the line after it is
    // decoded; "0011" fails and is skipped, yet index 2 is still deleted, in list order.
    link_->reply("\r\n+CMGL: 1,1,,24\r\n" + kStoredPdu.toLatin1() +
                 "\r\n+CMGL: 2,1,,3\r\n0011\r\n+CMGL: 5,0,,24\r\n" + kStoredPdu.toLatin1() +
                 "\r\n\r\nOK\r\n");
    EXPECT_EQ(received_.size(), 2) << "the unreadable second message is skipped";
    link_->reply(kOk);
    link_->reply(kError);  // a deletion refused once is repeated
    link_->reply(kOk);
    link_->reply(kOk);
    EXPECT_EQ(link_->written, (QStringList{"at+cmgl=4\r", "at+cmgd=1\r", "at+cmgd=2\r",
                                           "at+cmgd=2\r", "at+cmgd=5\r"}));
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
    EXPECT_EQ(sms_->messageIndex(), 0);
}

TEST_F(DriverTest, ListingWithoutDeletionOrMessagesEndsIdle) {
    prepare();
    sms_->readStoredMessages();
    link_->reply("\r\n+CMGL: 1,1,,24\r\n" + kStoredPdu.toLatin1() + "\r\n\r\nOK\r\n");
    EXPECT_EQ(received_.size(), 1);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle);
    sms_->readStoredMessages();
    // An empty memory answers just OK: no indexes, so the step returns to Idle.
    link_->reply(kOk);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::Idle) << "an empty memory does not leave the list open";
    sms_->readStoredMessages();
    link_->reply(kError);
    link_->reply(kError);
    EXPECT_EQ(link_->written,
              (QStringList{"at+cmgl=4\r", "at+cmgl=4\r", "at+cmgl=4\r", "at+cmgl=4\r"}));
    EXPECT_EQ(sent_.last(), u8("AT+CGML发送错误"));
}

TEST_F(DriverTest, PiecesChainedOnOkGoOutInOrder) {
    prepare();
    // As the SMS window does: the next piece is sent from the monitor when "OK" comes back,
    // which is before the driver has finished with that reply.
    QStringList pieces{u8("第一段"), u8("第二段"), u8("第三段")};
    // OnRevMonitor fires before the driver acts on the reply, so this sendMessage runs while the
    // step is still PduSent; the piece is queued in sends_ and startNext sends it once the step is
    // Idle.
    QObject::connect(sms_.get(), &TSMSPDUproc::OnRevMonitor, [&](const QString& text) {
        if (text.contains(QLatin1String("OK"), Qt::CaseInsensitive) && !pieces.isEmpty())
            sms_->sendMessage(u8("13912345678"), pieces.takeFirst());
    });
    sms_->sendMessage(u8("13912345678"), u8("开头"));
    for (int i = 0; i < 4; ++i) {
        link_->reply("\r\n> ");
        link_->reply("\r\n+CMGS: 1\r\n\r\nOK\r\n");
    }
    ASSERT_EQ(link_->written.size(), 8);
    QStringList texts;
    for (int i = 0; i < 8; i += 2) {
        EXPECT_TRUE(link_->written[i].startsWith(QLatin1String("at+cmgs="))) << i;
        // chopped(1) drops the Ctrl-Z before the PDU is decoded back to its text.
        texts.append(readSubmitPdu(link_->written[i + 1].chopped(1)).text);
    }
    EXPECT_EQ(texts, (QStringList{u8("开头"), u8("第一段"), u8("第二段"), u8("第三段")}));
    EXPECT_EQ(messagesSent_, 4);
}

TEST_F(DriverTest, ASendWaitsForAReadInProgress) {
    prepare();
    link_->reply("\r\n+CMTI: \"SM\",2\r\n");
    // The read of index 2 is outstanding, so this send is queued until the read's OK.
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    EXPECT_EQ(link_->written, QStringList{"at+cmgr=2\r"});
    link_->reply("\r\n+CMGR: 0,,24\r\n" + kStoredPdu.toLatin1() + "\r\n\r\nOK\r\n");
    EXPECT_EQ(received_.size(), 1);
    EXPECT_EQ(link_->written, (QStringList{"at+cmgr=2\r", "at+cmgs=019\r"}));

    // A message handed over while one waits for its prompt does not replace the one in flight.
    sms_->sendMessage(u8("13800138000"), u8("第二条消息"));
    link_->reply("\r\n> ");
    EXPECT_EQ(link_->written.last(), kHelloPdu);
    link_->reply(kOk);
    link_->reply("\r\n> ");
    const SubmittedSms second = readSubmitPdu(link_->written.last().chopped(1));
    EXPECT_EQ(second.destination, u8("8613800138000"));
    EXPECT_EQ(second.text, u8("第二条消息"));
    // The second announcement carries the second message's own length, written with three
    // zero-padded digits.
    EXPECT_EQ(link_->written[3],
              QStringLiteral("at+cmgs=%1\r").arg(second.octetsAfterSmsc, 3, 10, QChar(u'0')));
}

TEST_F(DriverTest, AModemThatNeverAnswersIsReportedAfterTwoTimeOuts) {
    sms_->setActive(true);
    EXPECT_TRUE(clock_->running);
    clock_->advance(30);
    // Talk without a result code is no answer, even where it contains the letters.
    link_->reply("\r\nBROKEN\r\n>>\r\nmore garbage");
    clock_->advance(20);
    EXPECT_EQ(link_->written.size(), 1) << "50 silent seconds are still patience";
    // Tick 51: tries is 1, so the command is written again and the clock restarted.
    clock_->advance(1);
    EXPECT_EQ(link_->written, (QStringList{"ate\r", "ate\r"}));
    EXPECT_EQ(sent_.last(), u8("通讯超时"));
    EXPECT_TRUE(clock_->running) << "the repeated command is watched too";
    // The second time-out finds tries at 2: ATE's error is reported before "通讯超时", and the stopped
    // clock ends advance early.
    clock_->advance(51);
    EXPECT_EQ(sent_.mid(2), (QStringList{u8("通讯超时"), u8("ATE发送错误"), u8("通讯超时")}));
    EXPECT_FALSE(clock_->running);
    EXPECT_EQ(sms_->step(), TSMSPDUproc::AteSent);
    EXPECT_EQ(link_->written.size(), 2);

    // A late answer after the report still completes the preparation.
    link_->reply(kOk);
    link_->reply(kOk);
    link_->reply(kOk);
    EXPECT_EQ(ready_, 1);
}

TEST_F(DriverTest, TimeOutWhileWaitingForTheSendResultStartsTheSendOver) {
    prepare();
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    link_->reply("\r\n> ");
    // ESC cancels a PDU the modem may still be reading; the announcement follows in the same
    // write.
    clock_->advance(51);
    EXPECT_EQ(link_->written.last(), QString(QChar(27)) + QStringLiteral("at+cmgs=019\r"));
    link_->reply("\r\n> ");
    clock_->advance(51);
    EXPECT_EQ(sent_.mid(sent_.size() - 2), (QStringList{u8("AT+CMGS_2发送错误"), u8("通讯超时")}));
    EXPECT_FALSE(clock_->running);
}

TEST_F(DriverTest, TimeOutReportsNameTheStep) {
    struct Case {
        std::function<void()> start;
        const char* report;
    };
    const Case cases[] = {
        {[&] { sms_->sendMessage(u8("13912345678"), u8("你好")); }, "AT+CMGS_1发送错误"},
        {[&] { link_->reply("\r\n+CMTI: \"SM\",1\r\n"); }, "AT+CMGR发送错误"},
        {[&] { sms_->readStoredMessages(); }, "AT+CGML发送错误"},
    };
    for (const Case& c : cases) {
        prepare();
        c.start();
        // 51 ticks repeat the command, 51 more report it; each case leaves two equal writes.
        clock_->advance(102);
        ASSERT_EQ(link_->written.size(), 2);
        EXPECT_EQ(link_->written[0], link_->written[1]);
        EXPECT_EQ(sent_.mid(sent_.size() - 2), (QStringList{u8(c.report), u8("通讯超时")}));
    }
}

TEST_F(DriverTest, APortThatCannotBeOpenedIsReportedAndNothingIsWritten) {
    link_->portExists = false;
    sms_->setCommName(QStringLiteral("COM3"));
    sms_->setActive(true);
    EXPECT_EQ(portErrors_, QStringList{u8("串口：COM3 无法打开")});
    EXPECT_FALSE(sms_->Active());
    EXPECT_TRUE(link_->written.isEmpty());
    EXPECT_FALSE(clock_->running);
    // While inactive, sendMessage only stores the number and text and builds the PDU.
    sms_->sendMessage(u8("13912345678"), u8("你好"));
    EXPECT_TRUE(link_->written.isEmpty());
    EXPECT_EQ(sms_->PUDStr(), kHelloPdu.chopped(1)) << "the PDU is still built";
}

TEST_F(DriverTest, PortSettingsReopenAnActivePort) {
    sms_->setCommName(QStringLiteral("ttyUSB1"));
    EXPECT_TRUE(link_->opened.isEmpty()) << "an inactive port is not opened";
    prepare();
    sms_->setCommName(QStringLiteral("ttyUSB2"));
    // The expected third opening shows that 9600 differs from the stored rate; setStopBits only
    // stores its value and reopens nothing.
    sms_->setBaudRate(9600);
    sms_->setStopBits(2);
    EXPECT_EQ(link_->opened, (QStringList{"ttyUSB1", "ttyUSB2", "ttyUSB2"}));
    EXPECT_TRUE(link_->written.isEmpty());
    sms_->setActive(false);
    EXPECT_FALSE(link_->isOpen());
    EXPECT_FALSE(sms_->Active());
}

}  // namespace
}  // namespace jxc::sms
