// The "today" page of the phone over a shop with 1 000 000 sale lines (and 50 000 return lines,
// a year of business): the figures as the page reads them, and the whole page fetched over
// HTTPS with a session, as a phone gets it. Run by hand: bin/jxc_phone_bench. The budget: the
// page answers within 100 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/password.h"
#include "core/util/programfolder.h"
#include "phone/phonedata.h"
#include "phone/phoneserver.h"
#include "phone/tests/pageclient.h"

using namespace jxc;

namespace {

constexpr int kLines = 1000000;
constexpr int kReturns = 50000;
constexpr int kLinesPerSale = 4;
constexpr int kDays = 365;
// The server's today function below returns this fixed date, so the figures do not depend on the
// clock.
const QDate kToday(2026, 12, 20);

struct Fixture {
    test::TempFolder dir;
    Tdm m;
    std::unique_ptr<phone::PhoneServer> server;
    std::string cookie;

    Fixture() {
        // The lowest hash cost keeps the login made below cheap.
        setPasswordHashCost(PasswordHashCost::Minimum);
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
        m.start(dir.path());
        setDm(&m);
        db::Database& db = m.db();
        db::Transaction tx(db);
        db.exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','',0,'是')");
        db.exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','银行卡','1',0,'否')");
        // The lines of a year, the latest day today; a sale of four lines, and its movement.
        for (const char* table : {"yewuc", "thc"}) {
            // Runs twice: sales lines in yewuc with date column xsrq, then return lines in thc
            // with thrq.
            const bool sales = QLatin1String(table) == QLatin1String("yewuc");
            const int rows = sales ? kLines : kReturns;
            const QString sql =
                QStringLiteral(
                    "insert into %1 (liushuihao, spbianhao, ckbianhao, danjia, shuliang, "
                    "zhekou, xjjine, avgprice, ywybianhao, khbianhao, %2, xh, xhsl, tcds) "
                    "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, '', 1, 0.5)")
                    .arg(QLatin1String(table), QLatin1String(sales ? "xsrq" : "thrq"));
            for (int i = 0; i < rows; ++i) {
                const double price = 1 + i % 97, quantity = 1 + i % 7;
                const int document = i / kLinesPerSale;
                const QDate day = kToday.addDays(-(document % kDays));
                db.exec(sql, {QString("%1%2").arg(sales ? "XS" : "KHTH").arg(document),
                              QString("SP%1").arg(i % 500), QString("CK%1").arg(i % 5), price,
                              quantity, price * quantity, price * 0.7, QString("YWY%1").arg(i % 12),
                              QString("KH%1").arg(i % 300), day});
                if (i % kLinesPerSale == 0)
                    db.exec(
                        "insert into gsccmx(kahao,jine,mx,khmc,gl,lsh,rq) "
                        "values(?,?,'客户销售','客户','yewuzhu',?,?)",
                        {document % 3 ? "ZH1" : "ZH2", sales ? price * 4 : -price,
                         QString("XS%1").arg(document), day});
            }
        }
        tx.commit();
        // Run after the commit so the planner has statistics for the loaded tables.
        db.exec("analyze");

        phone::PhoneServer::Options o;
        o.programFolder = dir.path();
        o.database = db.fileName();
        o.settings.enabled = true;
        // Port 0 lets the system choose a free port, read back through server->port().
        o.settings.port = 0;
        o.settings.address = "127.0.0.1";
        o.today = [] { return kToday; };
        server = std::make_unique<phone::PhoneServer>(o);
        QString error;
        if (!server->start(&error)) qFatal("%s", qPrintable(error));
        // Logs in as admin with an empty password; success is the 303 redirect, and only the
        // cookie's name=value part before the first ';' is kept.
        test::PageClient client({.port = server->port()});
        const test::HttpReply res = client.request(
            "POST", "/login", {{"Content-Type", "application/x-www-form-urlencoded"}},
            "name=admin&password=");
        if (res.status != 303) qFatal("no login");
        const std::string c = res.header("Set-Cookie");
        cookie = c.substr(0, c.find(';'));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The figures of the page, read as the page reads them.
void BM_TodayFigures(benchmark::State& state) {
    Fixture& f = fixture();
    // A read-only connection of its own to the same file, apart from the engine's connection.
    db::Database reader;
    reader.openReadOnly(f.m.db().fileName());
    for (auto _ : state) {
        phone::TodayFigures t = phone::readToday(reader, kToday);
        benchmark::DoNotOptimize(t.month.sales);
    }
}

// The whole page over HTTPS, on a phone's kept-alive connection.
void BM_TodayPage(benchmark::State& state) {
    Fixture& f = fixture();
    test::PageClient client({.port = f.server->port()});
    const test::HttpHeaders headers{{"Cookie", f.cookie}};
    for (auto _ : state) {
        const test::HttpReply res = client.request("GET", "/today", headers);
        if (res.status != 200) state.SkipWithError("no page");
        benchmark::DoNotOptimize(res.body.size());
    }
}

BENCHMARK(BM_TodayFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
