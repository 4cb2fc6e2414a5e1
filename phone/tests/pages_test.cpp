// The pages over real HTTPS: the figures against the statistics windows' own statements, the
// permissions of each page, sessions, the lock-out, and requests that must change and show
// nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "core/services/journal.h"
#include "core/services/units.h"
#include "phone/phonedata.h"
#include "phone/tests/phone_fixture.h"
#include "statistics/businessreports.h"
#include "statistics/tradestats.h"

namespace jxc::test {
namespace {

using namespace std::chrono_literals;

class Pages : public PhoneFixture {};

TEST_F(Pages, TodayIsTheDayTheStatisticsWindowsShow) {
    using namespace statistics;
    const TradeSide& sales = tradeSide(Trade::Sales);
    const phone::TodayFigures t = phone::readToday(db(), kDay2);
    struct Case {
        const char* why;
        const phone::SalesFigures& figures;
        QDate from, to;
        double sales, returns, profit;
        int saleDocuments, returnDocuments;
    } cases[] = {
        {"today: a sale of 6.00 at a cost of 2.00, a return of 10.00 at 3.20", t.today, kDay2,
         kDay2, 6, 10, 0.4, 1, 1},
        {"yesterday: one sale of three lines", t.yesterday, kDay1, kDay1, 400, 0, 268, 1, 0},
        {"the month so far", t.month, QDate(2026, 3, 1), kDay2, 406, 10, 268.4, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(c.figures.sales, c.sales, 1e-9);
        EXPECT_NEAR(c.figures.returns, c.returns, 1e-9);
        EXPECT_NEAR(c.figures.profit, c.profit, 1e-9);
        EXPECT_EQ(c.figures.saleDocuments, c.saleDocuments);
        EXPECT_EQ(c.figures.returnDocuments, c.returnDocuments);
        // The actual sales report of those days sums to the same net amount and profit, and
        // the detail window's sales and returns to the two amounts.
        EXPECT_NEAR(total(reportSql(sales, c.from, c.to), "xjjine"), c.figures.net(), 1e-9);
        EXPECT_NEAR(total(reportSql(sales, c.from, c.to), "mltj"), c.figures.profit, 1e-9);
        EXPECT_NEAR(total(detailSql(sales, DetailType::Lines, c.from, c.to), "xjjine"),
                    c.figures.sales, 1e-9);
        EXPECT_NEAR(-total(detailSql(sales, DetailType::Returns, c.from, c.to), "xjjine"),
                    c.figures.returns, 1e-9);
    }
    // The account: what the financial statistics add up for it.
    ASSERT_EQ(t.accounts.size(), 1);
    const phone::AccountFigures& a = t.accounts.first();
    EXPECT_EQ(a.account, "ZH1");
    EXPECT_EQ(a.name, u8("现金0"));
    EXPECT_NEAR(a.in, 12, 1e-9);
    EXPECT_NEAR(a.out, 20, 1e-9);
    EXPECT_NEAR(a.net, total(accountMovementsSql(kDay2, kDay2, "ZH1"), "jine"), 1e-9);
    EXPECT_NEAR(a.yesterday, total(accountMovementsSql(kDay1, kDay1, "ZH1"), "jine"), 1e-9);
    EXPECT_NEAR(a.month, total(accountMovementsSql(QDate(2026, 3, 1), kDay2, "ZH1"), "jine"), 1e-9);
    EXPECT_NEAR(a.month, 322, 1e-9);
}

TEST_F(Pages, EveryPageOverHttpsForTheOwner) {
    const std::string cookie = login("admin", "");
    ASSERT_FALSE(cookie.empty());
    auto today = get("/today", cookie);
    ASSERT_TRUE(today);
    EXPECT_EQ(today.status, 200);
    EXPECT_EQ(row(today.body, "data-row=\"net\""), u8("净销售额 -4.00 400.00 396.00"));
    EXPECT_EQ(row(today.body, "data-row=\"profit\""), u8("毛利 0.40 268.00 268.40"));
    EXPECT_EQ(row(today.body, "data-row=\"returns\""), u8("退货额 10.00 0.00 10.00"));
    EXPECT_EQ(row(today.body, "data-account=\"ZH1\""),
              u8("现金0 收入 12.00 · 支出 20.00 -8.00 330.00 322.00"));
    EXPECT_NE(today.body.find(u8("五金店").toStdString()), std::string::npos);
    // HEAD: the head of the same page, without its body.
    const HttpReply head = client()->request("HEAD", "/today", {{"Cookie", cookie}});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), std::to_string(today.body.size()));
    EXPECT_TRUE(head.body.empty());

    struct Case {
        const char* path;
        std::vector<const char*> shows;
    } cases[] = {
        {"/goods?q=ls", {"螺丝", "一号仓", "二号仓", "零售价", "进价", "移动平均价"}},
        {"/goods?q=SP2", {"螺母", "合计：</th><td class=\"total\">39"}},
        {"/goods?q=6900024", {"螺丝", "1箱=24", "条码 6900024", "零售价/箱"}},
        {"/alarm", {"没有超出上下限的商品"}},
        {"/partners", {"客户", "供货商"}},
        {"/documents", {"销售单", "客户退货单", "进货单", "退货单", "螺丝", "王五商店"}},
    };
    db().exec("update sp set pinyin='ls' where bianhao='SP1'");
    saveUnits(db(), "SP1", {GoodsUnit{"SP1", u8("箱"), "6900024", 24, {}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto res = get(c.path, cookie);
        ASSERT_TRUE(res);
        EXPECT_EQ(res.status, 200);
        for (const char* text : c.shows)
            EXPECT_NE(res.body.find(text), std::string::npos) << text;
        EXPECT_EQ(res.header("Cache-Control"), "no-store");
        EXPECT_NE(res.header("Content-Security-Policy").find("default-src 'none'"),
                  std::string::npos);
    }
}

// A page refused is no link of the menu and answers 403; a grant taken away applies at the
// next request. Which figure shows to whom: access_test.cpp.
TEST_F(Pages, EachPageNeedsTheKeyOfItsWindow) {
    // Nor the journal's key, whose count the day's page shows too.
    addUser(u8("店员"), "pw", {"tj_fl_frm", "warning_frm", "czrz_frm"});
    const std::string cookie = login(u8("店员"), "pw");
    ASSERT_FALSE(cookie.empty());
    auto today = get("/today", cookie);
    ASSERT_TRUE(today);
    EXPECT_EQ(today.status, 200);
    EXPECT_EQ(today.body.find(u8("毛利").toStdString()), std::string::npos);
    EXPECT_EQ(today.body.find("268"), std::string::npos);
    EXPECT_NE(today.body.find("data-account=\"ZH1\""), std::string::npos);

    auto alarm = get("/alarm", cookie);
    EXPECT_EQ(alarm.status, 403);
    EXPECT_NE(alarm.body.find(u8("您没有权限").toStdString()), std::string::npos);
    EXPECT_EQ(alarm.body.find("href=\"/alarm\""), std::string::npos) << "not in the menu";
    EXPECT_NE(alarm.body.find("href=\"/goods\""), std::string::npos);

    db().exec(
        "insert into logpass(logid,passid,enable) select l.id,p.id,0 from log l, pass p "
        "where l.name='店员' and p.compass='tj_cwtj_frm'");
    EXPECT_EQ(get("/today", cookie).status, 403);
}

TEST_F(Pages, SessionsEndAfterHalfAnHourIdleAndOnLogout) {
    const std::string cookie = login("admin", "");
    ASSERT_FALSE(cookie.empty());
    const auto page = [&] { return get("/today", cookie).status; };
    advance(29min);
    EXPECT_EQ(page(), 200) << "a use keeps the session alive";
    advance(29min);
    EXPECT_EQ(page(), 200);
    advance(30min);
    auto expired = get("/today", cookie);
    EXPECT_EQ(expired.status, 303);
    EXPECT_EQ(expired.header("Location"), "/login?expired=1");
    EXPECT_EQ(page(), 303) << "an ended session stays ended";

    const std::string again = login("admin", "");
    auto out = post("/logout", "", {{"Cookie", again}});
    ASSERT_TRUE(out);
    EXPECT_EQ(out.status, 303);
    EXPECT_NE(out.header("Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(get("/today", again).status, 303);
}

TEST_F(Pages, FiveWrongPasswordsLockTheUserForAQuarterOfAnHour) {
    addUser(u8("老板"), "right");
    int status = 0;
    std::string body;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(login(u8("老板"), "wrong", &status, &body).empty());
        EXPECT_EQ(status, 401) << i;
    }
    EXPECT_TRUE(login(u8("老板"), "wrong", &status, &body).empty());
    EXPECT_EQ(status, 429);
    EXPECT_NE(body.find(u8("15 分钟").toStdString()), std::string::npos);
    // Locked: not even the right password opens it, in any letter case of the name.
    EXPECT_TRUE(login(u8("老板"), "right", &status).empty());
    EXPECT_EQ(status, 429);
    // Other users are not locked.
    EXPECT_FALSE(login("admin", "").empty());
    advance(14min);
    EXPECT_TRUE(login(u8("老板"), "right", &status).empty());
    advance(1min);
    EXPECT_FALSE(login(u8("老板"), "right").empty());
    // Unknown names and wrong passwords read the same.
    std::string unknown;
    login(u8("没有这个人"), "x", &status, &unknown);
    EXPECT_EQ(status, 401);
    login(u8("老板"), "wrong", &status, &body);
    EXPECT_EQ(row(unknown, "id=\"message\""), u8("用户名或密码不对。"));
    EXPECT_EQ(row(unknown, "id=\"message\""), row(body, "id=\"message\""));
}

// Requests from someone without a session, or with anything but a proper one, read nothing,
// and no request of any kind changes the books.
TEST_F(Pages, HostileRequestsReadAndChangeNothing) {
    const QStringList before = dump();
    const std::string cookie = login("admin", "");
    struct Case {
        const char* why;
        std::string path;
        std::string cookie;
        int status;
        bool finds = false;  // a proper session that finds goods
    } cases[] = {
        {"no session", "/today", "", 303},
        {"a forged cookie", "/today", "jxc_session=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
         303},
        {"another cookie's name", "/partners", "session=" + cookie.substr(12), 303},
        {"a path outside the pages", "/../txl.mdb", cookie, 404},
        {"an encoded one", "/%2e%2e/txl.mdb", cookie, 404},
        {"the settings", "/data/sys.ini", cookie, 404},
        {"the certificate's key", "/data/phone/key.pem", cookie, 404},
        {"SQL in the search", "/goods?q=%27%20or%201%3D1%20--", cookie, 200},
        {"SQL that would write", "/goods?q=%27%3B%20delete%20from%20sp%3B%20--", cookie, 200},
        {"a wildcard finds no more than its own character", "/goods?q=%25", cookie, 200},
        {"a proper search", "/goods?q=SP1", cookie, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto res = get(c.path, c.cookie);
        ASSERT_TRUE(res);
        EXPECT_EQ(res.status, c.status);
        EXPECT_EQ(res.body.find("syntax"), std::string::npos) << "no engine text";
        EXPECT_EQ(res.body.find(u8("螺丝").toStdString()) != std::string::npos, c.finds);
        for (const char* secret : {"268", "李四", "五金厂"})
            EXPECT_EQ(res.body.find(secret), std::string::npos) << secret;
    }
    // Writes by method are refused before any page is read.
    for (const char* method : {"PUT", "DELETE", "PATCH"}) {
        const HttpReply res = client()->request(method, "/today", {{"Cookie", cookie}});
        ASSERT_TRUE(res) << method;
        EXPECT_EQ(res.status, 405) << method;
        EXPECT_EQ(res.header("Allow"), "GET, HEAD, POST") << method;
    }
    // A login form from another site.
    auto res = post("/login", "name=admin&password=", {{"Origin", "https://evil.example"}});
    EXPECT_EQ(res.status, 403);
    // An oversized form.
    res = post("/login", std::string(64 * 1024, 'a'));
    ASSERT_TRUE(res);
    EXPECT_EQ(res.status, 413);
    EXPECT_EQ(dump(), before);
}

// Bytes that are no proper request get a clean answer of their own, never a page. The
// server's own refusals speak Chinese and carry the headers of every page; a request line or
// framing the library cannot read at all is refused by the library itself (its own short page,
// or the connection closed).
TEST_F(Pages, MalformedRequestsAreRefused) {
    const std::string close = "Connection: close\r\n";
    const struct {
        const char* why;
        std::string raw;
        int status;                  // 0: the connection is closed without an answer
        const char* text = nullptr;  // the server's own page, in Chinese
    } cases[] = {
        {"no request line", "GARBAGE\r\n\r\n", 0},
        {"no HTTP version", "GET /today HTTQ/9\r\n\r\n", 400},
        {"a target over 8 KB", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
         414, "地址太长"},
        {"a header over 8 KB",
         "GET /today HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(20000, 'b') + "\r\n\r\n", 431,
         "请求头太大"},
        {"more than 100 headers",
         [] {
             std::string r = "GET /today HTTP/1.1\r\nHost: x\r\n";
             for (int i = 0; i < 101; ++i)
                 r += "X-" + std::to_string(i) + ": y\r\n";
             return r + "\r\n";
         }(),
         431, "请求头太大"},
        {"a body announced over 16 KB",
         "POST /login HTTP/1.1\r\nHost: x\r\n" + close +
             "Content-Length: 40000\r\n\r\nname=" + std::string(39995, 'c'),
         413, "请求太大"},
        {"a method that writes", "PUT /today HTTP/1.1\r\nHost: x\r\n" + close + "\r\n", 405,
         "只能查看"},
        {"a method nobody knows", "BREW /today HTTP/1.1\r\nHost: x\r\n" + close + "\r\n", 405,
         "只能查看"},
        {"a length that is no number",
         "POST /login HTTP/1.1\r\nHost: x\r\n" + close + "Content-Length: x\r\n\r\n", 400},
        {"broken chunks",
         "GET /today HTTP/1.1\r\nHost: x\r\n" + close + "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PageClient raw(clientOptions());
        ASSERT_TRUE(raw.connect());
        raw.send(c.raw);
        const HttpReply reply = raw.readReply();
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body.find("268"), std::string::npos);
        if (!c.text) continue;
        EXPECT_NE(reply.body.find(u8(c.text).toStdString()), std::string::npos);
        EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(reply.header("Content-Security-Policy").find("default-src 'none'"),
                  std::string::npos);
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
    }
    // A fault in answering (a page that throws what no page should) is the server's own 500.
    server->site().onRequest = [](const phone::Request&) { throw 42; };
    const HttpReply failed = get("/login");
    server->site().onRequest = {};
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.header("X-Content-Type-Options"), "nosniff");
    EXPECT_NE(failed.body.find(u8("不能处理这个请求").toStdString()), std::string::npos);
    // The server still answers.
    EXPECT_EQ(get("/login").status, 200);
}

// Many phones at once: every one is answered, each with its own figures.
TEST_F(Pages, ManyRequestsAtOnce) {
    const std::string cookie = login("admin", "");
    std::atomic<int> good{0};
    std::vector<std::thread> phones;
    for (int i = 0; i < 16; ++i)
        phones.emplace_back([&] {
            for (int j = 0; j < 5; ++j) {
                auto res = get("/today", cookie);
                if (res && res.status == 200 &&
                    row(res.body, "data-row=\"net\"") == u8("净销售额 -4.00 400.00 396.00"))
                    ++good;
            }
        });
    for (std::thread& t : phones)
        t.join();
    EXPECT_EQ(good.load(), 80);
}

// The pages are read on threads of the server's own: while a request is held half way, the
// window thread goes on with its events.
TEST_F(Pages, RequestsAreAnsweredOffTheWindowThread) {
    std::atomic<bool> release{false};
    std::atomic<bool> held{false};
    QThread* answeredOn = nullptr;
    server->site().onRequest = [&](const phone::Request& r) {
        if (r.path != QLatin1String("/today")) return;
        answeredOn = QThread::currentThread();
        held = true;
        while (!release)
            std::this_thread::yield();
    };
    const std::string cookie = login("admin", "");
    std::thread phone([&] { get("/today", cookie); });
    while (!held)
        std::this_thread::yield();
    bool windowThreadRan = false;
    QMetaObject::invokeMethod(
        qApp, [&] { windowThreadRan = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(windowThreadRan);
    EXPECT_NE(answeredOn, qApp->thread());
    release = true;
    phone.join();
    server->site().onRequest = {};
}

TEST_F(Pages, CertificateIsMadeOnceWithAKeyForItsOwnerOnly) {
    const QString key = dir.path() + "/data/phone/key.pem";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QString first = server->fingerprint();
    EXPECT_EQ(first.count(':'), 31);
    server->stop();
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    EXPECT_EQ(server->fingerprint(), first) << "kept between starts";
    // A certificate without its key is made anew.
    server->stop();
    QFile::remove(key);
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    EXPECT_NE(server->fingerprint(), first);
    EXPECT_FALSE(login("admin", "").empty());
}

// The day's unusual entries of the journal, with who, where and when, for the users with the
// journal's key; the day's page shows how many there are.
TEST_F(Pages, UnusualShowsTheDaysDeletionsDrawerOpeningsSalesBelowCostAndFailedLogins) {
    namespace k = journal::kind;
    journal::setWorkstation(u8("前台"));
    journal::setUser(u8("收银员甲"));
    struct Entry {
        QDate day;
        const char* kind;
        const char* number;
        const char* detail;
        bool shown;
    };
    const Entry entries[] = {
        {kDay2, k::Posting, "XS90", "", false},
        {kDay2, k::Deletion, "XS90", "{\"headerTable\":\"yewuzhu\"}", true},
        {kDay2, k::Drawer, "", "手动 已打开", true},
        {kDay2, k::Drawer, "XS91", "XS91 已打开", false},
        {kDay2, k::BelowCost, "XS92", "SP1 售价 7.00 成本 8.00 数量 2", true},
        {kDay2, k::LoginFailed, "", "密码错误", true},
        {kDay1, k::Deletion, "XS80", "{}", false},
    };
    int hour = 8;
    for (const Entry& e : entries) {
        const QDateTime when(e.day, QTime(hour++, 0));
        journal::setClock([when] { return when; });
        journal::append(db(),
                        {u8(e.kind), u8("销售单"), e.number, u8("王五商店"), 25, u8(e.detail)});
    }
    journal::setClock({});
    journal::setUser({});
    journal::setWorkstation({});

    const std::string owner = login("admin", "");
    ASSERT_FALSE(owner.empty());
    const HttpReply today = get("/today", owner);
    ASSERT_EQ(today.status, 200);
    EXPECT_EQ(row(today.body, "id=\"unusual-count\""), "4");
    const HttpReply page = get("/unusual", owner);
    ASSERT_EQ(page.status, 200);
    const QString body = QString::fromStdString(page.body);
    EXPECT_EQ(body.count("class=\"item unusual\""), 4);
    for (const Entry& e : entries)
        if (e.shown) EXPECT_TRUE(body.contains(u8(e.kind))) << e.kind;
    EXPECT_TRUE(body.contains(u8("收银员甲")));
    EXPECT_TRUE(body.contains(u8("前台")));
    EXPECT_TRUE(body.contains(u8("销售单 XS90")));
    EXPECT_TRUE(body.contains("09:00:00")) << "the deletion's time";
    EXPECT_FALSE(body.contains("XS80")) << "another day";
    EXPECT_FALSE(body.contains("XS91")) << "a drawer opened for a sale";
    EXPECT_FALSE(body.contains("headerTable")) << "a deleted document's rows stay in the window";

    addUser(u8("店员"), "pw", {"czrz_frm"});
    const std::string clerk = login(u8("店员"), "pw");
    EXPECT_EQ(get("/unusual", clerk).status, 403);
    const HttpReply clerksDay = get("/today", clerk);
    EXPECT_EQ(clerksDay.status, 200);
    EXPECT_EQ(row(clerksDay.body, "id=\"unusual-count\""), "");
    EXPECT_EQ(clerksDay.body.find("href=\"/unusual\""), std::string::npos);
}

}  // namespace
}  // namespace jxc::test
