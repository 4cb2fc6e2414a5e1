// What a hostile or sleepy client costs the phone page's server: the process's peak memory and
// the page's answer while it happens. Each case runs in a fresh process of its own (this program
// started again with --case), against a shop with 200 000 sale lines, over HTTPS on the
// loopback address:
//
//   chunked-1/50/200  a POST /login of 1, 50 or 200 MB in chunks (no length given beforehand)
//   headers-100k      a GET /login with 100 000 header lines (3 MB)
//   silent-N          N TCP connections opened from another address and left silent, then
//                     GET /today
//   today             GET /today alone, for comparison
//
// Peak: VmHWM after the case less VmRSS before it (the peak is reset first); kept: VmRSS after
// less before. Time: from the first byte sent to the answer (or the close). Run by hand:
// build-bench/bin/jxc_phone_limits [case...]

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/password.h"
#include "core/util/programfolder.h"
#include "phone/phoneserver.h"
#include "phone/tests/pageclient.h"

using namespace jxc;
using test::PageClient;
using Clock = std::chrono::steady_clock;

namespace {

const QDate kToday(2026, 12, 20);
constexpr int kLines = 200000;

long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field) + 1));
    return -1;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void makeShop(const QString& folder) {
    copyTemplate(folder);
    db::schema::createNewDatabase(databasePath(folder));
    Tdm m;
    m.start(folder);
    db::Database& db = m.db();
    db::Transaction tx(db);
    db.exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','',0,'是')");
    const QString sql = QStringLiteral(
        "insert into yewuc (liushuihao, spbianhao, ckbianhao, danjia, shuliang, zhekou, xjjine, "
        "avgprice, ywybianhao, khbianhao, xsrq, xh, xhsl, tcds) "
        "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, '', 1, 0.5)");
    for (int i = 0; i < kLines; ++i) {
        const double price = 1 + i % 97, quantity = 1 + i % 7;
        const int document = i / 4;
        const QDate day = kToday.addDays(-(document % 365));
        db.exec(sql, {QString("XS%1").arg(document), QString("SP%1").arg(i % 500),
                      QString("CK%1").arg(i % 5), price, quantity, price * quantity, price * 0.7,
                      QString("YWY%1").arg(i % 12), QString("KH%1").arg(i % 300), day});
        if (i % 4 == 0)
            db.exec(
                "insert into gsccmx(kahao,jine,mx,khmc,gl,lsh,rq) "
                "values('ZH1',?,'客户销售','客户','yewuzhu',?,?)",
                {price * 4, QString("XS%1").arg(document), day});
    }
    tx.commit();
    db.exec("analyze");
}

struct Outcome {
    std::string answer;  // the status, or "closed"
    double ms = 0;
};

std::string answerOf(const test::HttpReply& r) {
    return r ? std::to_string(r.status) : std::string("closed");
}

// A chunked POST of that many megabytes, 64 KB a chunk.
Outcome chunked(PageClient::Options o, int megabytes) {
    PageClient c(o);
    const auto start = Clock::now();
    if (!c.connect()) return {"no connection"};
    const std::string piece = "10000\r\n" + std::string(65536, 'a') + "\r\n";
    c.send(
        "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n");
    int left = megabytes * 16;
    bool ended = false;
    c.stream([&]() -> std::string_view {
        if (left-- > 0) return piece;
        if (!ended) {
            ended = true;
            return "0\r\n\r\n";
        }
        return {};
    });
    const test::HttpReply r = c.readReply();
    return {answerOf(r), std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

// 100 000 header lines of about 30 bytes, sent in pieces of about 64 KB.
Outcome headers(PageClient::Options o) {
    PageClient c(o);
    const auto start = Clock::now();
    if (!c.connect()) return {"no connection"};
    c.send("GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    int line = 0;
    std::string piece;
    c.stream([&]() -> std::string_view {
        piece.clear();
        if (line > 100000) return {};
        while (line < 100000 && piece.size() < 65536)
            piece += "X-Field-" + std::to_string(line++) + ": aaaaaaaaaaaaaaaa\r\n";
        if (line == 100000) {
            piece += "\r\n";
            ++line;
        }
        return piece;
    });
    const test::HttpReply r = c.readReply();
    return {answerOf(r), std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

Outcome today(PageClient::Options o, const std::string& cookie, int silent) {
    std::vector<std::unique_ptr<PageClient>> sleepers;
    // From another device on the network (another loopback address).
    PageClient::Options plainTcp = o;
    plainTcp.tls = false;
    plainTcp.source = "127.0.0.2";
    for (int i = 0; i < silent; ++i) {
        sleepers.push_back(std::make_unique<PageClient>(plainTcp));
        sleepers.back()->connect();
    }
    o.timeoutMs = 60000;
    PageClient c(o);
    const auto start = Clock::now();
    const test::HttpReply r = c.request("GET", "/today", {{"Cookie", cookie}});
    return {answerOf(r), std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

int runCase(const QString& folder, const std::string& name) {
    setPasswordHashCost(PasswordHashCost::Minimum);
    phone::PhoneServer::Options so;
    so.programFolder = folder;
    so.database = databasePath(folder);
    so.settings.enabled = true;
    so.settings.port = 0;
    so.settings.address = "127.0.0.1";
    so.today = [] { return kToday; };
    phone::PhoneServer server(so);
    QString error;
    if (!server.start(&error)) {
        std::cerr << error.toStdString() << "\n";
        return 1;
    }
    PageClient::Options o;
    o.port = server.port();
    o.timeoutMs = 60000;
    std::string cookie;
    {
        PageClient c(o);
        const test::HttpReply r =
            c.request("POST", "/login", {{"Content-Type", "application/x-www-form-urlencoded"}},
                      "name=admin&password=");
        cookie = r.header("Set-Cookie").substr(0, r.header("Set-Cookie").find(';'));
        if (r.status != 303 || cookie.empty()) {
            std::cerr << "no login\n";
            return 1;
        }
        // The page once, so that what it keeps for good is there before the case.
        c.request("GET", "/today", {{"Cookie", cookie}});
    }
    const long before = statusKb("VmRSS:");
    resetPeak();
    Outcome out;
    if (name.rfind("chunked-", 0) == 0)
        out = chunked(o, std::stoi(name.substr(8)));
    else if (name == "headers-100k")
        out = headers(o);
    else if (name.rfind("silent-", 0) == 0)
        out = today(o, cookie, std::stoi(name.substr(7)));
    else
        out = today(o, cookie, 0);
    const long peak = statusKb("VmHWM:"), after = statusKb("VmRSS:");
    std::printf("%-14s %-8s %10.1f %10.1f %10.1f\n", name.c_str(), out.answer.c_str(), out.ms,
                (peak - before) / 1024.0, (after - before) / 1024.0);
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--case") return runCase(argv[2], argv[3]);
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i)
        cases.emplace_back(argv[i]);
    if (cases.empty())
        cases = {"today",        "chunked-1", "chunked-50", "chunked-200",
                 "headers-100k", "silent-10", "silent-50",  "silent-200"};
    test::TempFolder dir;
    setPasswordHashCost(PasswordHashCost::Minimum);
    makeShop(dir.path());
    std::printf("%-14s %-8s %10s %10s %10s\n", "case", "answer", "time ms", "peak MB", "kept MB");
    std::fflush(stdout);
    for (const std::string& name : cases) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--case", dir.path(), QString::fromStdString(name)});
        p.waitForFinished(-1);
    }
    return 0;
}
