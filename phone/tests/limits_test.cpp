// What a client can cost the server, over real sockets: huge bodies and heads are cut off
// without the process growing, silent connections hold no thread, one address holds no more
// than its share, and a slow page holds up no other connection.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "phone/tests/phone_fixture.h"

namespace jxc::test {
namespace {

using namespace std::chrono_literals;

long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// How far the process's resident memory rises above where it was when this was made.
class PeakMemory {
public:
    PeakMemory() {
        // Resets the kernel's peak (VmHWM) to the current size.
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = statusKb("VmRSS:");
        reset_ = statusKb("VmHWM:") - start_ < 1024;
    }
    bool reset() const { return reset_; }
    double growthMb() const { return double(statusKb("VmHWM:") - start_) / 1024; }

private:
    long start_ = 0;
    bool reset_ = false;
};

class Limits : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        if (HasFatalFailure()) return;
        // What the server sets up once (its threads, the pages' templates) is there before any
        // memory is measured.
        ASSERT_EQ(get("/login").status, 200);
    }
    static constexpr double kBoundMb = 16;
};

TEST_F(Limits, HugeBodiesAreCutOffWithoutGrowingTheProcess) {
    const struct {
        const char* why;
        bool chunked;
        long megabytes;
    } cases[] = {
        {"1 MB in chunks", true, 1},
        {"50 MB in chunks", true, 50},
        {"200 MB in chunks", true, 200},
        {"200 MB announced by its length", false, 200},
    };
    const std::string piece = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PeakMemory peak;
        ASSERT_TRUE(peak.reset()) << "the kernel's peak of this process cannot be reset";
        PageClient client(clientOptions());
        ASSERT_TRUE(client.connect());
        client.send(
            "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n" +
            (c.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                       : "Content-Length: " + std::to_string(c.megabytes << 20) + "\r\n") +
            "\r\n");
        long pieces = c.megabytes * 16;
        const std::string raw(0x10000, 'a');
        client.stream([&]() -> std::string_view {
            if (pieces-- > 0) return c.chunked ? piece : raw;
            if (pieces == -1 && c.chunked) return "0\r\n\r\n";
            return {};
        });
        const HttpReply reply = client.readReply();
        if (reply)
            EXPECT_EQ(reply.status, 413);
        else
            EXPECT_TRUE(client.closedByServer()) << "neither refused nor closed";
        EXPECT_LT(peak.growthMb(), kBoundMb);
    }
    EXPECT_EQ(get("/login").status, 200) << "the server still answers";
}

TEST_F(Limits, AHundredThousandHeadersAreRefusedWithoutGrowingTheProcess) {
    PeakMemory peak;
    ASSERT_TRUE(peak.reset()) << "the kernel's peak of this process cannot be reset";
    PageClient client(clientOptions());
    ASSERT_TRUE(client.connect());
    client.send("GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    int line = 0;
    std::string piece;
    client.stream([&]() -> std::string_view {
        piece.clear();
        while (line < 100000 && piece.size() < 0x10000)
            piece += "X-Field-" + std::to_string(line++) + ": aaaaaaaaaaaaaaaa\r\n";
        if (line == 100000) {
            piece += "\r\n";
            ++line;
        }
        return piece;
    });
    const HttpReply reply = client.readReply();
    EXPECT_TRUE(reply.status == 431 || reply.status == 400) << reply.status;
    EXPECT_LT(peak.growthMb(), kBoundMb);
    EXPECT_EQ(get("/login").status, 200) << "the server still answers";
}

// Phones that fell asleep in the middle of a request, and sockets someone opened and left:
// none of them keeps the owner from the day's figures.
TEST_F(Limits, FiftySilentConnectionsLeaveThePageAnswering) {
    const std::string cookie = login("admin", "");
    ASSERT_FALSE(cookie.empty());
    std::vector<std::unique_ptr<PageClient>> silent;
    for (int i = 0; i < 50; ++i) {
        PageClient::Options o = clientOptions();
        // Half never start TLS; the other half shake hands and stop half way through a head.
        o.tls = i % 2 == 1;
        silent.push_back(std::make_unique<PageClient>(o));
        ASSERT_TRUE(silent.back()->connect()) << i;
        if (o.tls) silent.back()->send("GET /today HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    const HttpReply today = get("/today", cookie);
    EXPECT_EQ(today.status, 200);
    EXPECT_EQ(row(today.body, "data-row=\"net\""), u8("净销售额 -4.00 400.00 396.00"));
}

TEST_F(Limits, OneAddressHoldsNoMoreThanItsShareAndSilenceIsLetGo) {
    phone::ConnectionLimits limits;
    limits.perAddress = 4;
    limits.idleSeconds = 1;
    restart(limits);
    // Another device on the network (another loopback address) opens more than its share.
    PageClient::Options other = clientOptions();
    other.source = "127.0.0.2";
    other.tls = false;
    std::vector<std::unique_ptr<PageClient>> silent;
    for (int i = 0; i < 5; ++i) {
        silent.push_back(std::make_unique<PageClient>(other));
        ASSERT_TRUE(silent.back()->connect()) << i;
    }
    EXPECT_TRUE(silent.back()->closedByServer()) << "the fifth is closed at once";
    EXPECT_EQ(get("/login").status, 200) << "this computer is still served";
    // The four left silent are let go after the idle time.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(silent[i]->closedByServer()) << i;
}

// A page that takes long to read (a big file, a busy server) keeps only its own thread: while
// every thread that answers is busy, new phones are still taken in and read, and answered as
// soon as a thread is free.
TEST_F(Limits, SlowPagesHoldUpNoOtherConnection) {
    const std::string cookie = login("admin", "");
    std::atomic<int> held{0};
    std::atomic<bool> release{false};
    server->site().onRequest = [&](const phone::Request& r) {
        if (r.path != QLatin1String("/today")) return;
        ++held;
        while (!release)
            std::this_thread::sleep_for(1ms);
    };
    const int threads = phone::PhoneServer::Options{}.threads;
    std::vector<std::thread> slow;
    for (int i = 0; i < threads; ++i)
        slow.emplace_back([&] { EXPECT_EQ(get("/today", cookie).status, 200); });
    while (held < threads)
        std::this_thread::sleep_for(1ms);
    PageClient late(clientOptions());
    ASSERT_TRUE(late.connect()) << "taken in while every thread is busy";
    ASSERT_TRUE(late.send("GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    release = true;
    for (std::thread& t : slow)
        t.join();
    EXPECT_EQ(late.readReply().status, 200);
    server->site().onRequest = {};
}

// A stop while a page is being read waits for it (a connection waiting for its answer cannot
// be closed before it is given back) and then closes everything; the server starts again.
TEST_F(Limits, StopWaitsForThePageBeingReadAndEndsEveryConnection) {
    const std::string cookie = login("admin", "");
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    server->site().onRequest = [&](const phone::Request& r) {
        if (r.path != QLatin1String("/today")) return;
        held = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
    };
    PageClient silent(clientOptions());
    ASSERT_TRUE(silent.connect());
    std::thread phone([&] { get("/today", cookie); });
    while (!held)
        std::this_thread::sleep_for(1ms);
    std::thread stopper([&] { server->stop(); });
    release = true;
    stopper.join();
    phone.join();
    server->site().onRequest = {};
    EXPECT_FALSE(server->isRunning());
    EXPECT_TRUE(silent.closedByServer());
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    EXPECT_EQ(get("/login").status, 200);
}

}  // namespace
}  // namespace jxc::test
