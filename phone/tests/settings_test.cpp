// The settings of the phone page and their window: off until switched on, the address and its
// QR code while it runs, and a port that another program holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTcpServer>

#include "core/testsupport/programfoldertest.h"
#include "core/testsupport/uirules.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "phone/phone.h"
#include "phone/phoneserver.h"
#include "phone/phonesettings.h"
#include "phone/qrcode.h"
#include "phone/shouji_set_frm.h"

namespace jxc::test {
namespace {

using phone::PhoneSettings;

// On an empty ini file readPhoneSettings gives the feature off, port 8088 and localPort 0. The
// braced assignment fills enabled, port, address and localPort in that order, as the read-back
// checks show.
TEST(PhoneSettings, OffUntilSwitchedOnAndReadBackAsWritten) {
    TempFolder dir;
    IniFile ini(dir.path("sys.ini"));
    PhoneSettings s = phone::readPhoneSettings(ini);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.port, 8088);
    EXPECT_EQ(s.localPort, 0);
    s = {true, 9443, "192.168.1.5", 9080};
    phone::writePhoneSettings(ini, s);
    const PhoneSettings back = phone::readPhoneSettings(ini);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.port, 9443);
    EXPECT_EQ(back.address, "192.168.1.5");
    EXPECT_EQ(back.localPort, 9080);
    // Ports no program can listen on read as the defaults.
    for (const char* bad : {"0", "-1", "70000", "abc"}) {
        // Each bad value goes into both keys at once. Zero, a negative number, a number above the
        // largest TCP port (65535) and text that is not a number must all read back as the
        // defaults.
        ini.writeString("phone", "port", bad);
        ini.writeString("phone", "localport", bad);
        EXPECT_EQ(phone::readPhoneSettings(ini).port, 8088) << bad;
        EXPECT_EQ(phone::readPhoneSettings(ini).localPort, 0) << bad;
    }
}

// The image is asked for at 240 pixels. It may come back smaller, but not below 120, because only
// whole modules are drawn.
TEST(PhoneQrCode, IsASquareOfWholeModulesWithAQuietZone) {
    const QImage qr = phone::qrCode("https://192.168.1.10:8088/", 240);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    EXPECT_LE(qr.width(), 240);
    EXPECT_GE(qr.width(), 120);
    // White all round (the quiet zone), black modules inside.
    EXPECT_EQ(qr.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(qr.pixel(qr.width() - 1, qr.height() - 1), qRgb(255, 255, 255));
    int black = 0;
    for (int y = 0; y < qr.height(); ++y)
        for (int x = 0; x < qr.width(); ++x)
            black += qr.pixel(x, y) == qRgb(0, 0, 0);
    // Requiring more than a fifth of the pixels to be black rules out an image that is only the
    // white border.
    EXPECT_GT(black, qr.width() * qr.height() / 5);
}

class PhoneWindow : public ProgramFolderTest {
protected:
    // The PhoneService is reached through instance(), so one test's running server would outlive
    // the test unless it is stopped here, before the program folder is taken down.
    void TearDown() override {
        phone::PhoneService::instance().stop();
        ProgramFolderTest::TearDown();
    }
    // Listening on port 0 lets the system choose a free port. The probe closes when it goes out of
    // scope on return, so the window can bind the same number.
    static int freePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    // The tests read what the window reported through last() and shown().
    ScriptedMessageService messages;
};

TEST_F(PhoneWindow, SwitchedOnItRunsAndShowsWhereToGo) {
    phone::Tshouji_set_frm w;
    EXPECT_FALSE(w.enabled->isChecked());
    EXPECT_EQ(w.port->value(), 8088);
    EXPECT_EQ(w.state->text(), QStringLiteral("未运行"));
    EXPECT_TRUE(w.qr->pixmap().isNull());

    const int port = freePort();
    w.enabled->setChecked(true);
    w.port->setValue(port);
    // When apply fails, the last message shown is printed as the reason.
    ASSERT_TRUE(w.apply()) << messages.last().toStdString();
    EXPECT_TRUE(phone::PhoneService::instance().isRunning());
    EXPECT_EQ(w.state->text(), QStringLiteral("正在运行"));
    // The fingerprint is expected as 32 groups joined by 31 colons.
    EXPECT_EQ(w.fingerprint->text().count(':'), 31);
    // Where a phone goes: this computer's addresses on the network, the first as a QR code.
    const QStringList addresses = phone::reachableAddresses(phone::readPhoneSettings(m.settings()));
    // The test machine may have no network, so either outcome is accepted, but each must show the
    // matching text.
    if (addresses.isEmpty()) {
        EXPECT_EQ(w.address->text(), QStringLiteral("本机没有连上网络"));
    } else {
        EXPECT_TRUE(w.address->text().startsWith(phone::pageAddress(addresses.first(), port)));
        EXPECT_FALSE(w.qr->pixmap().isNull());
    }
    // Kept in the program folder's settings, for the next start.
    const PhoneSettings saved = phone::readPhoneSettings(IniFile(settingsPath(dir.path())));
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.port, port);
    w.show();
    // The window is shown first, and then uiViolations must find nothing with a minimum width of
    // 420.
    EXPECT_THAT(uiViolations(&w, {.minWidth = 420}), ::testing::IsEmpty());

    w.enabled->setChecked(false);
    ASSERT_TRUE(w.apply());
    EXPECT_FALSE(phone::PhoneService::instance().isRunning());
    EXPECT_EQ(w.state->text(), QStringLiteral("未运行"));
    // The whole test, switching on and off, must show no message at all.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join('|').toStdString();
}

// Another QTcpServer holds a port on every address, and the window is set to that same port. Apply
// must then fail, and the message must start with the port number.
TEST_F(PhoneWindow, APortThatAnotherProgramHoldsIsReported) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    phone::Tshouji_set_frm w;
    w.enabled->setChecked(true);
    w.port->setValue(other.serverPort());
    EXPECT_FALSE(w.apply());
    EXPECT_TRUE(messages.last().startsWith(
        QStringLiteral("手机查看没有启动：端口 %1 不能使用").arg(other.serverPort())))
        << messages.last().toStdString();
    // The state shows the not-running text followed by an opening bracket, which holds the reason.
    EXPECT_TRUE(w.state->text().startsWith(QStringLiteral("未运行（")));
    EXPECT_FALSE(phone::PhoneService::instance().isRunning());
    // The choice is kept: the next start tries again.
    EXPECT_TRUE(phone::readPhoneSettings(m.settings()).enabled);
}

}  // namespace
}  // namespace jxc::test
