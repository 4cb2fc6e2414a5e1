#pragma once
// A shop with two days of documents (the statistics' own fixture) served by a real page server
// over HTTPS on the loopback address, with a clock the tests move on, and a client that checks
// the server's certificate.

#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <chrono>

#include "core/util/password.h"
#include "phone/phoneserver.h"
#include "phone/tests/pageclient.h"
#include "security/users.h"
#include "statistics/tests/stats_fixture.h"

namespace jxc::test {

class PhoneFixture : public StatsFixture {
protected:
    void SetUp() override {
        setPasswordHashCost(PasswordHashCost::Minimum);
        StatsFixture::SetUp();
        if (HasFatalFailure()) return;
        db().exec("insert into company(userunitname) values('五金店')");
        restart();
    }
    // The server anew, with the limits given.
    void restart(const phone::ConnectionLimits& limits = {}) {
        if (server) server->stop();
        phone::PhoneServer::Options o;
        o.programFolder = dir.path();
        o.database = db().fileName();
        o.settings.enabled = true;
        o.settings.port = 0;
        o.settings.address = "127.0.0.1";
        o.clock = [this] { return phone::Clock::time_point{} + offset.load(); };
        o.today = [] { return kDay2; };
        o.limits = limits;
        server = std::make_unique<phone::PhoneServer>(o);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    void TearDown() override {
        if (server) server->stop();
        StatsFixture::TearDown();
    }

    // A user with the password who is refused the keys (every other key granted).
    int addUser(const QString& name, const QString& password, const QStringList& refused = {}) {
        EXPECT_EQ(security::addUser(db(), {name, password, {}, {}}),
                  security::UserSaveResult::Saved);
        const int id = db().scalar("select id from log where name=" + db::quoted(name)).toInt();
        for (const QString& key : refused)
            db().exec(QStringLiteral("insert into logpass(logid,passid,enable) select %1,id,0 "
                                     "from pass where compass=%2")
                          .arg(id)
                          .arg(db::quoted(key)));
        return id;
    }

    // A client that checks the server's certificate, on a connection of its own.
    PageClient::Options clientOptions() const {
        PageClient::Options o;
        o.port = server->port();
        o.caFile = (dir.path() + "/data/phone/cert.pem").toStdString();
        return o;
    }
    std::unique_ptr<PageClient> client() { return std::make_unique<PageClient>(clientOptions()); }

    // Logs in and returns the session cookie ("jxc_session=..."), empty when refused.
    std::string login(const QString& name, const QString& password, int* status = nullptr,
                      std::string* body = nullptr) {
        const std::string form = "name=" + QUrl::toPercentEncoding(name).toStdString() +
                                 "&password=" + QUrl::toPercentEncoding(password).toStdString();
        const HttpReply res = post("/login", form);
        if (!res) return {};
        if (status) *status = res.status;
        if (body) *body = res.body;
        const std::string cookie = res.header("Set-Cookie");
        const auto end = cookie.find(';');
        if (res.status != 303 || cookie.rfind("jxc_session=", 0) != 0) return {};
        return cookie.substr(0, end);
    }

    HttpReply get(const std::string& path, const std::string& cookie = {}) {
        HttpHeaders h;
        if (!cookie.empty()) h.emplace_back("Cookie", cookie);
        return client()->request("GET", path, h);
    }

    HttpReply post(const std::string& path, const std::string& form, HttpHeaders headers = {}) {
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        return client()->request("POST", path, headers, form);
    }

    // The text of the element that carries the attribute ("data-row=\"net\"", "id=\"message\""),
    // up to that element's own end tag and no further: the rest of the page (its footer shows
    // the time of day) never takes part in a comparison. Empty when there is no such element.
    static QString row(const std::string& body, const QString& marker) {
        const QString page = QString::fromStdString(body);
        int at = page.indexOf(marker);
        if (at < 0) return {};
        const int open = page.lastIndexOf('<', at);
        const QString tag =
            page.mid(open + 1, at - open - 1).section(QLatin1Char(' '), 0, 0).trimmed();
        at = page.indexOf('>', at) + 1;
        const int end = page.indexOf("</" + tag + ">", at);
        if (open < 0 || tag.isEmpty() || end < 0) return {};
        QString r = page.mid(at, end - at);
        r.replace(QRegularExpression("<[^>]*>"), " ");
        return r.simplified();
    }

    void advance(std::chrono::seconds by) { offset = offset.load() + by; }

    std::unique_ptr<phone::PhoneServer> server;
    std::atomic<std::chrono::seconds> offset{std::chrono::hours(1000)};
};

}  // namespace jxc::test
