// The SMS window: its rules as plain functions, and the real window against the modem simulator.

#include "sms/smsform.h"
#include "sms/tests/printers.h"
#include "sms/tests/simulator.h"

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/testsupport/uirules.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

namespace jxc::sms {
namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Each case gives the ports the machine lists, the saved index and the saved name, and expects the
// offered list and the selection. Traced through the cases: a saved name is looked up in the list
// and appended when absent (the typed path becomes the third item, index 2). With no name the
// index is used if in range, else 0. An empty list with no name selects -1.
TEST(SmsPortChoice, SavedNameWinsOverIndex) {
    // why is printed when a case fails; available, index and name are the input; items and current
    // are the expected result.
    struct Case {
        const char* why;
        QStringList available;
        int index;
        QString name;
        QStringList items;
        int current;
    };
    const QStringList two{"ttyACM0", "ttyUSB0"};
    const Case cases[] = {
        {"the list was reordered: the name finds the port", two, 0, "ttyUSB0", two, 1},
        {"a typed path stays selectable", two, 1, "/dev/pts/7", two + QStringList{"/dev/pts/7"}, 2},
        {"an unplugged device is still offered", {}, 0, "ttyUSB0", {"ttyUSB0"}, 0},
        {"no name saved: the index", two, 1, "", two, 1},
        {"an index beyond the list: the first port", two, 5, "", two, 0},
        {"nothing present, nothing saved", {}, 0, "", {}, -1},
    };
    for (const Case& c : cases) {
        const PortChoice got = choosePort(c.available, c.index, c.name);
        EXPECT_EQ(got.items, c.items) << c.why;
        EXPECT_EQ(got.current, c.current) << c.why;
    }
}

// The line is service centre, sender, text and time joined by two spaces. So the sender sits
// between the first two double spaces, even when the text holds a double space of its own.
TEST(SmsReceivedLines, SenderIsBetweenTheFirstTwoDoubleSpaces) {
    const QDateTime t(QDate(2026, 3, 5), QTime(8, 9, 10));
    const QString line = receivedLine("8613800100500", "8613912345678", u8("你好  世界"), t);
    EXPECT_EQ(line, u8("8613800100500  8613912345678  你好  世界  2026-03-05 08:09:10"));
    EXPECT_EQ(senderOfLine(line), "8613912345678");
    // With no service centre the line starts with two spaces, so the first field is empty and the
    // sender is still the second one.
    EXPECT_EQ(senderOfLine(receivedLine("", "10086", "x", t)), "10086") << "no service centre";
    EXPECT_EQ(senderOfLine("one double  space only"), "");
    EXPECT_EQ(senderOfLine("no double space"), "");
}

// A number of 11 to 13 digits passes, and so does an empty or blank box; 10 digits and 14 digits
// are refused.
TEST(SmsNumberLength, ElevenToThirteenDigitsOrEmpty) {
    for (const char* ok : {"", "  ", "13912345678", "8613912345678", "861391234567"})
        EXPECT_TRUE(acceptableNumberLength(ok)) << ok;
    for (const char* bad : {"1391234567", "1", "86139123456789"})
        EXPECT_FALSE(acceptableNumberLength(bad)) << bad;
}

// A window on a temporary program folder, with scripted messages.
class SmsWindow : public ::testing::Test {
protected:
    // Members are built in the order written, so the folder and the scripted messages exist before
    // the window is created on the folder's path, and the window is destroyed before them.
    test::TempFolder dir;
    ScriptedMessageService messages;
    std::unique_ptr<TSMSForm> form{new TSMSForm(nullptr, dir.path())};
};

// Preparing with no number shows one message and opens nothing. The prepare button stays usable
// for another try.
TEST_F(SmsWindow, NoDestinationIsRefusedWhenPreparing) {
    form->show();
    form->Button1->click();
    EXPECT_EQ(messages.shown(), QStringList{u8("用于发送的手机不能为空!")});
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_FALSE(form->component()->Active());
}

// A port path that cannot be opened is named in the message. The component stays inactive and the
// button stays enabled, so another port can be chosen.
TEST_F(SmsWindow, AMissingPortIsReportedToTheUser) {
    form->show();
    form->setSingleNumber("13912345678");
    form->ComboBox1->setEditText("/dev/jxc-no-such-port");
    form->Button1->click();
    EXPECT_EQ(messages.shown(), QStringList{u8("串口：/dev/jxc-no-such-port 无法打开")});
    EXPECT_FALSE(form->component()->Active());
    EXPECT_TRUE(form->Button1->isEnabled());
}

// Before preparing, the send button only shows the first piece. 100 one-byte characters give a
// 70-character piece in Memo1, and the component never leaves Idle.
TEST_F(SmsWindow, SendingBeforePreparingOnlyShowsTheFirstPiece) {
    form->show();
    form->setSingleNumber("13912345678");
    form->Memo5->setPlainText(QString(100, u'x'));
    form->Button2->click();
    EXPECT_EQ(form->Memo1->toPlainText(), QString(70, u'x'));
    EXPECT_EQ(form->component()->step(), TSMSPDUproc::Idle);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Each refused length (7 and 14 digits) clears the box and shows the same message, so two messages
// in all. The accepted 11-digit number is kept without one.
TEST_F(SmsWindow, AWrongNumberLengthIsClearedWithAMessage) {
    form->show();
    for (const char* typed : {"1391234", "13912345678901"}) {
        form->Edit4->setText(typed);
        emit form->Edit4->editingFinished();
        EXPECT_EQ(form->Edit4->text(), "") << typed;
    }
    form->Edit4->setText("13912345678");
    emit form->Edit4->editingFinished();
    EXPECT_EQ(form->Edit4->text(), "13912345678");
    EXPECT_EQ(messages.shown(), QStringList(2, u8("请检查手机号码长度!")));
    form->Edit4->setText("");
    // Keys are sent one by one, as typing would, so the box's own filtering of characters is what
    // is tested, not setText.
    for (QChar c : QStringLiteral("12a3")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(form->Edit4, &key);
    }
    EXPECT_EQ(form->Edit4->text(), "123") << "letters are not accepted";
}

// Enter in either box must neither prepare nor send. No message at all shows that no action
// started.
TEST_F(SmsWindow, EnterInTheNumberOrPortBoxStartsNothing) {
    form->show();
    form->activateWindow();
    // An empty port box: Enter there chooses no port, so no device of the machine is opened.
    form->ComboBox1->setEditText("");
    for (QWidget* box :
         {static_cast<QWidget*>(form->Edit4), static_cast<QWidget*>(form->ComboBox1->lineEdit())}) {
        box->setFocus();
        // Both press and release are sent, because an action bound to either of them would
        // otherwise be missed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(box, &release);
        EXPECT_TRUE(messages.shown().isEmpty()) << box->objectName().toStdString();
    }
    // The general window rules are checked with a 600-pixel minimum width and Enter treated as a
    // key that carries meaning.
    EXPECT_THAT(test::uiViolations(form.get(), {.minWidth = 600, .enterHasMeaning = true}),
                ::testing::IsEmpty());
}

// The sounds the window plays are delivered in the program folder's template as PCM WAV files
// that a sound device can play: RIFF/WAVE, a PCM format chunk, and a short run of samples.
TEST(SmsSounds, DeliveredAsShortPcmWavFiles) {
    for (const char* name : {"捌.wav", "tc.wav"}) {
        // The sounds are read from the template of the program folder, not from the temporary
        // folder of the test.
        const QString path = templateFolder() + "/Sound/" + u8(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // 44 bytes is the smallest canonical WAV: the 12-byte RIFF header, a 24-byte PCM fmt chunk
        // and an 8-byte data chunk header.
        ASSERT_GE(bytes.size(), 44) << name;
        EXPECT_EQ(bytes.left(4), "RIFF") << name;
        EXPECT_EQ(bytes.mid(8, 4), "WAVE") << name;
        // WAV fields are little-endian: the byte at at is the lowest one.
        const auto u32 = [&bytes](qsizetype at) {
            return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
                   quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
        };
        const auto u16 = [&bytes](qsizetype at) {
            return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
        };
        // The RIFF size counts every byte after the first 8, i.e. after the RIFF id and the size
        // field itself.
        EXPECT_EQ(u32(4), quint32(bytes.size() - 8)) << name << ": RIFF size";
        // Walk the chunks: a PCM fmt chunk, then the samples.
        quint16 channels = 0, bits = 0;
        quint32 rate = 0, dataSize = 0;
        bool pcm = false;
        // Chunks start after the 12-byte RIFF/WAVE header, and each one has an 8-byte id and size
        // header.
        for (qsizetype at = 12; at + 8 <= bytes.size();) {
            const QByteArray id = bytes.mid(at, 4);
            const quint32 size = u32(at + 4);
            // A chunk that claims more bytes than the file holds stops the walk, before any field
            // of it is read past the end.
            ASSERT_LE(at + 8 + qsizetype(size), bytes.size()) << name << ": chunk " << id.data();
            if (id == "fmt ") {
                // In the fmt chunk, format tag 1 means PCM; the channels are 2 bytes later, the
                // sample rate 4 bytes later, and the bits per sample 14 bytes after the rate.
                pcm = u16(at + 8) == 1;
                channels = u16(at + 10);
                rate = u32(at + 12);
                bits = u16(at + 22);
            } else if (id == "data") {
                dataSize = size;
            }
            // A chunk of odd size is followed by one pad byte, so the next chunk starts at an even
            // offset.
            at += 8 + size + (size & 1);
        }
        EXPECT_TRUE(pcm) << name;
        EXPECT_GE(channels, 1) << name;
        EXPECT_GE(rate, 8000u) << name;
        EXPECT_TRUE(bits == 8 || bits == 16) << name;
        ASSERT_GT(dataSize, 0u) << name;
        // Duration is data bytes divided by bytes per second. For example, 16000 bytes at 8000 Hz,
        // mono, 16 bits gives 16000 / (8000·1·2) = 1 second.
        const double seconds = double(dataSize) / (rate * channels * (bits / 8));
        EXPECT_GT(seconds, 0.05) << name;
        EXPECT_LT(seconds, 2.0) << name << ": a short sound, it delays the sending";
    }
}

// The saved index 3 points nowhere useful, and the saved name wins: it is shown even though no
// such device is listed.
TEST_F(SmsWindow, TheSavedPortIsFoundByNameWhenShown) {
    IniFile ini(form->settingsFile());
    ini.writeInteger("COM", "PORT", 3);
    ini.writeString("COM", "NAME", "/dev/jxc-modem");
    form->show();
    EXPECT_EQ(form->ComboBox1->currentText(), "/dev/jxc-modem");
}

// Opening needs a program folder with a database and a running Tdm. The onCreated hook sees each
// window before it runs.
TEST(SmsWindowOpening, OneNumberOrAGroup) {
    test::TempFolder dir;
    ASSERT_TRUE(copyTemplate(dir.path()));
    db::schema::createNewDatabase(databasePath(dir.path()));
    Tdm m;
    m.start(dir.path());
    setDm(&m);
    QStringList seen;
    WindowOpener::instance().onCreated = [&](QDialog* d) {
        auto* w = qobject_cast<TSMSForm*>(d);
        ASSERT_NE(w, nullptr);
        seen << w->objectName() + "|" + w->windowTitle() + "|" + w->Edit4->text() + "|" +
                    w->mmo1->toPlainText();
        // The reject is queued, so it closes the window once it is running, and openSmsWindow
        // returns to the test.
        QTimer::singleShot(0, w, &QDialog::reject);
    };
    // One number goes into the number box with its spaces trimmed. A list goes into mmo1 one per
    // line, without its empty entry.
    openSmsWindow({" 13912345678 "}, nullptr);
    openSmsWindow({"13912345678", "", "13800000002"}, nullptr);
    // Both hooks are reset so that later tests open no window through them.
    WindowOpener::instance().onCreated = nullptr;
    setDm(nullptr);
    EXPECT_EQ(seen, (QStringList{u8("SMSForm|短消息收发|13912345678|"),
                                 u8("SMSForm|短消息收发||13912345678\n13800000002")}));
}

// The real window sends over a real pseudo-terminal to the modem simulator.
class SmsWindowOverModem : public SmsWindow {
protected:
    // sim.port() is the pseudo-terminal's path. When it does not look like a device, the
    // simulator's events explain why.
    void SetUp() override {
        port = sim.port();
        ASSERT_TRUE(port.startsWith("/dev/")) << sim.events().join(u'\n').toStdString();
        form->show();
        form->ComboBox1->setEditText(port);
    }
    // Prepares the window on the chosen port and waits for exactly one ready signal.
    void prepare() {
        int ready = 0;
        const auto c = QObject::connect(form->component(), &TSMSPDUproc::ready, [&] { ++ready; });
        form->Button1->click();
        const bool prepared = waitUntil([&] { return ready == 1; });
        // The connection is cut before ready goes out of scope, since the lambda holds it by
        // reference.
        QObject::disconnect(c);
        ASSERT_TRUE(prepared) << messages.shown().join(u'\n').toStdString();
    }
    // Reads the PDUs the simulator stored, one per line. No file yet means nothing was submitted.
    QStringList storedPdus() {
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // store is declared before sim, so the path exists when the simulator is built with it.
    QString store = dir.path("submitted.txt");
    Simulator sim{store};
    QString port;
};

TEST_F(SmsWindowOverModem, AGroupGetsTheWholeMessageRecipientByRecipient) {
    // The second number's spaces are trimmed, and both numbers are submitted with the 86 prefix.
    form->setGroupNumbers({"13912345678", " 13800000002 "});
    prepare();
    const QString message = u8("新品到店").repeated(8) + u8("欢迎您") + QString(35, u'A') +
                            QString(35, u'b') + u8("九折优惠！");
    // 150 bytes, traced: 32 two-byte characters (64) plus 3 more (6) fill the first piece exactly
    // at 70. The 70 letters fill the second, and the last 5 characters make 10 bytes.
    ASSERT_EQ(textBytes(message), 150);
    form->Memo5->setPlainText(message);
    form->Button2->click();
    form->Button2->click();  // a second press while the message goes out changes nothing
    ASSERT_TRUE(sim.waitFor("SUBMIT", 6)) << sim.events().join(u'\n').toStdString();

    const QStringList pdus = storedPdus();
    ASSERT_EQ(pdus.size(), 6);
    QStringList to;
    QString joined;
    QList<int> bytes;
    for (const QString& pdu : pdus) {
        const SubmittedSms piece = readSubmitPdu(pdu);
        to << piece.destination;
        joined += piece.text;
        bytes << textBytes(piece.text);
    }
    // Every piece of the first recipient goes out before any piece of the second.
    EXPECT_EQ(to, (QStringList{"8613912345678", "8613912345678", "8613912345678", "8613800000002",
                               "8613800000002", "8613800000002"}));
    EXPECT_EQ(joined, message + message);
    EXPECT_EQ(bytes, (QList<int>{70, 70, 10, 70, 70, 10}));
    ASSERT_TRUE(waitUntil([&] { return form->component()->isIdle(); }));
    // Counting again once the component is idle shows no seventh submission followed.
    EXPECT_EQ(sim.count("SUBMIT"), 6) << "nothing more after the last recipient";
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'\n').toStdString();
}

TEST_F(SmsWindowOverModem, OneNumberGetsEveryPieceEvenWhenTheBoxChangesMeanwhile) {
    form->setSingleNumber("13912345678");
    prepare();
    // 75 one-byte letters plus 40 two-byte characters give 155 bytes.
    const QString message = QString(75, u'x') + u8("好").repeated(40);  // 155 bytes
    form->Memo5->setPlainText(message);
    form->Button2->click();
    // The box changes after sending started, yet the pieces still go to the number that was there
    // when sending began.
    form->Edit4->setText("13800000002");  // a received line clicked while sending
    ASSERT_TRUE(sim.waitFor("SUBMIT", 3)) << sim.events().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return form->component()->isIdle(); }));
    EXPECT_EQ(sim.count("SUBMIT 8613912345678"), 3);
    QString joined;
    QList<int> bytes;
    for (const QString& pdu : storedPdus()) {
        joined += readSubmitPdu(pdu).text;
        bytes << textBytes(readSubmitPdu(pdu).text);
    }
    EXPECT_EQ(joined, message);
    // Traced: 70 letters; then 5 letters and 32 characters make 69, since one more would give 71;
    // then the last 8 characters make 16.
    EXPECT_EQ(bytes, (QList<int>{70, 69, 16})) << "a character never straddles two pieces";
    EXPECT_EQ(form->Memo1->toPlainText(), u8("好").repeated(8)) << "the last piece";
}

TEST_F(SmsWindowOverModem, AnEmptyLineEndsGroupSending) {
    // A sound file that cannot be played is no error either.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Sound"));
    QFile bad(dir.path(u8("Sound/捌.wav")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a wave file");
    bad.close();
    // Sending stops at the empty entry, so only the first number gets its two pieces (80 letters
    // make 70 + 10) and the third gets none.
    form->setGroupNumbers({"13912345678", "", "13800000002"});
    prepare();
    form->Memo5->setPlainText(QString(80, u'z'));
    form->Button2->click();
    ASSERT_TRUE(sim.waitFor("SUBMIT", 2)) << sim.events().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return form->component()->isIdle(); }));
    EXPECT_EQ(sim.count("SUBMIT 8613912345678"), 2);
    EXPECT_EQ(sim.count("SUBMIT 8613800000002"), 0);
}

TEST_F(SmsWindowOverModem, AListedNumberWithLettersStopsTheSendingWithAMessage) {
    form->setGroupNumbers({"139abc", "13800000002"});
    prepare();
    form->Memo5->setPlainText("hello");
    form->Button2->click();
    // The invalid number shows its message as soon as sending starts.
    EXPECT_EQ(messages.shown(), QStringList{u8("目标号码无效")});
    // Waiting for the simulator to answer a later command gives any submission time to appear
    // before the count is checked.
    sim.control("store 8613700000001 x");
    ASSERT_TRUE(sim.waitFor("STORED"));
    EXPECT_EQ(sim.count("SUBMIT"), 0);
}

TEST_F(SmsWindowOverModem, ReceivedMessagesAreListedAndAClickLoadsTheSender) {
    form->setSingleNumber("13912345678");
    prepare();
    // store puts a message in the modem's memory, to be read when btn1 is pressed; deliver sends
    // one straight to the window.
    sim.control(u8("store 8613700000001 早上好"));
    ASSERT_TRUE(sim.waitFor("STORED"));
    form->btn1->click();
    ASSERT_TRUE(waitUntil([&] { return !form->Memo4->toPlainText().isEmpty(); }));
    sim.control(u8("deliver 8613700000002 明天送货"));
    ASSERT_TRUE(waitUntil([&] { return form->Memo4->blockCount() == 2; }));
    const QStringList lines = form->Memo4->toPlainText().split(u'\n');
    // Each line starts with the simulator's service centre and then the sender.
    EXPECT_TRUE(lines[0].startsWith(u8("8613800100500  8613700000001  早上好  ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u8("8613800100500  8613700000002  明天送货  ")))
        << lines[1].toStdString();
    // Both messages are deleted from the modem once they have been listed.
    ASSERT_TRUE(sim.waitFor("DELETED", 2));

    // A click on the first line puts its sender into the number box.
    QWidget* viewport = form->Memo4->viewport();
    // The press goes to the middle of the first line's cursor rectangle on the viewport, where the
    // text edit receives mouse events.
    const QRect first = form->Memo4->cursorRect(QTextCursor(form->Memo4->document()->begin()));
    const QPointF at = first.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(form->Edit4->text(), "8613700000001");
}

// Choosing a port in the list opens it at once, without the prepare button. It also saves both the
// port's name and its index.
TEST_F(SmsWindowOverModem, AChosenPortIsOpenedAndRememberedByIndexAndName) {
    form->setSingleNumber("13912345678");
    int ready = 0;
    QObject::connect(form->component(), &TSMSPDUproc::ready, form.get(), [&] { ++ready; });
    emit form->ComboBox1->textActivated(port);
    ASSERT_TRUE(waitUntil([&] { return ready == 1; }));
    const IniFile ini(form->settingsFile());
    EXPECT_EQ(ini.readString("COM", "NAME"), port);
    EXPECT_EQ(ini.readInteger("COM", "PORT", -1), form->ComboBox1->currentIndex());
}

}  // namespace
}  // namespace jxc::sms
