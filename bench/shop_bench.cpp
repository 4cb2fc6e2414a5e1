// The windows and postings of a shop over the books of years, each against its raw twin in the
// same run. The shop is a program folder made by tools/shopgen (JXC_SHOP names it):
//
//   JXC_SHOP=shops/y10 bin/jxc_shop_bench --benchmark_repetitions=3
//
// The sale benchmark posts 20-line credit sales and deletes them again (the program's and the
// raw twin's alike), so the shop keeps its books; only the document counter moves on. The other
// benchmarks only read. Times are the thread's CPU time and the wall time, medians of the runs
// of one repetition; bench/README.md lists the budgets and the figures of 0, 1 and 10 years.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/rawtwins.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/util/password.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/grid/gridmodel.h"
#include "documents/reversals.h"
#include "documents/xs_ck_frm.h"
#include "inventory/kc_frm.h"
#include "inventory/stock.h"
#include "masterdata/sp_jiben_frm.h"
#include "phone/phonedata.h"
#include "phone/phoneserver.h"
#include "phone/tests/pageclient.h"
#include "statistics/tj_fl_frm.h"
#include "statistics/tradestats.h"

using namespace jxc;
using namespace jxc::documents;

namespace {

double cpuUs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU and wall time of one measured step, in µs.
struct Stopwatch {
    double cpu0;
    QElapsedTimer wall;
    Stopwatch() : cpu0(cpuUs()) { wall.start(); }
    double cpu() const { return cpuUs() - cpu0; }
    double wallUs() const { return wall.nsecsElapsed() / 1e3; }
};

struct Samples {
    std::vector<double> cpu, wall;
    void add(const Stopwatch& t) {
        cpu.push_back(t.cpu());
        wall.push_back(t.wallUs());
    }
};

long residentKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The shop named by JXC_SHOP, opened once.
struct Shop {
    Tdm m;
    QDate lastDay;  // the day of the last sale (of the opening stock in a shop without sales)
    double saleLines = 0;
    Shop() {
        const QString folder = qEnvironmentVariable("JXC_SHOP");
        if (folder.isEmpty()) qFatal("JXC_SHOP must name a program folder made by jxc_shopgen");
        if (m.start(folder).status != StartupResult::Status::Ok)
            qFatal("cannot open the shop in %s", qPrintable(folder));
        setDm(&m);
        QVariant day = m.db().scalar("select max(riqi) from yewuzhu");
        if (day.isNull() || !day.isValid()) day = m.db().scalar("select max(riqi) from jh");
        lastDay = day.toDate();
        saleLines = m.db().scalar("select count(*) from yewuc").toDouble();
    }
    QString file() const { return m.databasePath(); }
};

Shop& shop() {
    static Shop s;
    return s;
}

void sharedCounters(benchmark::State& state) {
    state.counters["sale_lines"] = shop().saleLines;
}

// ---- a 20-line sale and its deletion ----

// A customer of the benchmark's own with nothing owed either way, so that each sale and each
// deletion runs the same statements; it is added to the shop on first use.
const QString kCustomer = QStringLiteral("KHBENCH");

struct SaleFixture {
    QList<DocumentLine> lines;
    explicit SaleFixture(Tdm& m) {
        db::Database& db = m.db();
        // A run stopped half way leaves its sales behind: they go first, so that the shop's
        // books are as they were.
        db::ResultSet left =
            db.open("select liushuihao from yewuzhu where khbianhao = ?", {kCustomer});
        for (int row = 0; row < left.recordCount(); ++row)
            reverseDocument(DocumentKind::Sale, m, left.valueAt(row, 0).toString());
        if (db.scalar("select count(*) from khinfo where bianhao = ?", {kCustomer}).toInt() == 0)
            db.exec(
                "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
                "values(?,'基准客户',0,0,0,0)",
                {kCustomer});
        // Twenty goods in stock in the main warehouse, one of each sold.
        db::ResultSet goods = db.open(
            "select top 20 kc.spbianhao, sp.lsjia, sp.avgPrice from kc inner join sp on "
            "sp.bianhao = kc.spbianhao where kc.ckbianhao = 'CK1' and kc.kcshuliang >= 20 and "
            "sp.sfjkc = '是' order by kc.spbianhao");
        for (int row = 0; row < goods.recordCount(); ++row) {
            DocumentLine l;
            l.goods = goods.valueAt(row, 0).toString();
            l.warehouse = "CK1";
            l.price = goods.valueAt(row, 1).toDouble();
            l.quantity = 1;
            l.amount = l.price;
            l.avgPrice = goods.valueAt(row, 2).toDouble();
            l.salesWay = QStringLiteral("批发");
            lines << l;
        }
        if (lines.size() != 20) qFatal("the shop has too few goods in stock");
    }
    DocumentHeader header(const QString& number, const QDate& day) const {
        DocumentHeader h;
        h.number = number;
        h.store = "FD1";
        h.date = day;
        h.partner = kCustomer;
        h.partnerName = QStringLiteral("基准客户");
        h.warehouse = "CK1";
        h.staff = "YWY01";
        h.account = "ZH2";
        h.accountText = "ZH2";
        h.discountText = "1";
        for (const DocumentLine& l : lines)
            h.due += l.amount;
        h.paid = h.due - 15;
        h.owed = 15;
        h.salesWay = QStringLiteral("批发");
        return h;
    }
};

// The number drawn as a window draws it, then the sale saved, through the program and through
// the raw statements in turn; then each deleted by its own path. The first tenth of the runs
// warms the caches and is left out of the medians.
void BM_Sale20AndReversal(benchmark::State& state) {
    Shop& s = shop();
    SaleFixture f(s.m);
    // The journal's tables, which a shop made before them gets with its first entry, are there
    // before the raw twins prepare their statements.
    journal::ensureTables(s.m.db());
    sqlite3* raw = nullptr;
    sqlite3_open_v2(s.file().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(raw, 30000);
    sqlite3_exec(raw, "pragma synchronous=FULL", nullptr, nullptr, nullptr);
    Samples number, sale, rawNumber, rawSale, reversal, rawReversal;
    {
        bench::RawSale rawSaving(raw, 20);
        bench::RawReversal rawDeleting(raw, 20);
        const QDate day = s.lastDay.isValid() ? s.lastDay : QDate(2025, 12, 31);
        int run = 0;
        const int warm = int(state.max_iterations / 10);
        for (auto _ : state) {
            const bool counted = ++run > warm;
            Stopwatch t;
            const QString no = s.m.nextNumber("XS");
            if (counted) number.add(t);
            postSale(s.m, f.header(no, day), f.lines, {});
            if (counted) sale.add(t);

            Stopwatch r;
            const QString rawNo = rawSaving.drawNumber("XS");
            if (counted) rawNumber.add(r);
            rawSaving.save(f.header(rawNo, day), f.lines);
            if (counted) rawSale.add(r);

            Stopwatch d;
            reverseDocument(DocumentKind::Sale, s.m, no);
            if (counted) reversal.add(d);
            Stopwatch rd;
            rawDeleting.reverse(rawNo);
            if (counted) rawReversal.add(rd);
        }
    }
    sqlite3_close(raw);
    sharedCounters(state);
    const auto report = [&](const char* name, const Samples& own, const Samples& twin) {
        const std::string n(name);
        state.counters[n + "_cpu_us"] = median(own.cpu);
        state.counters[n + "_raw_cpu_us"] = median(twin.cpu);
        state.counters[n + "_x_raw_cpu"] = median(own.cpu) / median(twin.cpu);
        state.counters[n + "_wall_us"] = median(own.wall);
        state.counters[n + "_raw_wall_us"] = median(twin.wall);
        state.counters[n + "_x_raw_wall"] = median(own.wall) / median(twin.wall);
    };
    report("sale", sale, rawSale);
    report("number", number, rawNumber);
    report("reversal", reversal, rawReversal);
}
BENCHMARK(BM_Sale20AndReversal)->Iterations(300)->Unit(benchmark::kMillisecond);

// ---- the sales list of one month ----

// The list window as the user opens it on the last month: creation, the range query, the
// first screen painted; the rest of the rows, read while the window is in use, is timed apart.
// The twin steps through the same rows on a connection of its own.
void BM_SalesListMonth(benchmark::State& state) {
    Shop& s = shop();
    const QDate to = s.lastDay, from = s.lastDay.addDays(-29);
    const QByteArray rawSql = s.m.db()
                                  .translate("select * from yewuzhu where riqi between " +
                                             db::dateLiteral(from) + " and " + db::dateLiteral(to))
                                  .toUtf8();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(s.file().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Samples open, fill, twin;
    int rows = 0;
    for (auto _ : state) {
        {
            Stopwatch t;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, rawSql.constData(), int(rawSql.size()), &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
            twin.add(t);
        }
        Stopwatch t;
        Txs_ck_frm list;
        list.fromDate->setDate(from);
        list.toDate->setDate(to);
        list.query();
        list.resize(1230, 650);
        list.show();
        QApplication::processEvents();
        open.add(t);
        Stopwatch f;
        list.DBGridEh1->readAll();
        QApplication::processEvents();
        fill.add(f);
        rows = list.rows().recordCount();
    }
    sqlite3_close(raw);
    sharedCounters(state);
    state.counters["documents"] = rows;
    state.counters["open_cpu_ms"] = median(open.cpu) / 1e3;
    state.counters["open_wall_ms"] = median(open.wall) / 1e3;
    state.counters["fill_cpu_ms"] = median(fill.cpu) / 1e3;
    state.counters["raw_all_rows_cpu_ms"] = median(twin.cpu) / 1e3;
    state.counters["raw_all_rows_wall_ms"] = median(twin.wall) / 1e3;
}
BENCHMARK(BM_SalesListMonth)->Iterations(7)->Unit(benchmark::kMillisecond);

// ---- the stock view ----

// The stock view as the user opens it: every goods item in every warehouse with its goods
// columns, the first screen painted; the fill up to the footer sums timed apart. The twin steps
// through the view's statement.
void BM_StockView(benchmark::State& state) {
    Shop& s = shop();
    const QByteArray rawSql = s.m.db().translate(inventory::stockListSql({})).toUtf8();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(s.file().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Samples open, fill, twin;
    double worstSlice = 0;
    int rows = 0;
    for (auto _ : state) {
        {
            Stopwatch t;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, rawSql.constData(), int(rawSql.size()), &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
            twin.add(t);
        }
        Stopwatch t;
        inventory::Tkc_frm view;
        view.resize(1230, 650);
        view.show();
        QApplication::processEvents();
        open.add(t);
        Stopwatch f;
        while (view.DBGridEh1->model()->isFilling()) {
            QElapsedTimer slice;
            slice.start();
            view.DBGridEh1->model()->readMore(15);
            QApplication::processEvents();
            worstSlice = std::max(worstSlice, slice.nsecsElapsed() / 1e6);
        }
        benchmark::DoNotOptimize(view.DBGridEh1->footerText("kcjine"));
        fill.add(f);
        rows = view.rows().recordCount();
    }
    sqlite3_close(raw);
    sharedCounters(state);
    state.counters["rows"] = rows;
    state.counters["open_cpu_ms"] = median(open.cpu) / 1e3;
    state.counters["open_wall_ms"] = median(open.wall) / 1e3;
    state.counters["fill_cpu_ms"] = median(fill.cpu) / 1e3;
    state.counters["worst_slice_ms"] = worstSlice;
    state.counters["raw_all_rows_cpu_ms"] = median(twin.cpu) / 1e3;
}
BENCHMARK(BM_StockView)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- the goods list ----

// The goods rows alone, read by the engine into a result without any window: what the rows
// take of the window's memory.
void BM_GoodsRows(benchmark::State& state) {
    Shop& s = shop();
    long grown = 0;
    Samples read;
    for (auto _ : state) {
        const long before = residentKb();
        Stopwatch t;
        db::ResultSet rs = s.m.db().open("select * from sp");
        benchmark::DoNotOptimize(rs.recordCount());
        read.add(t);
        grown = std::max(grown, residentKb() - before);
    }
    state.counters["rows_rss_MB"] = grown / 1024.0;
    state.counters["read_cpu_ms"] = median(read.cpu) / 1e3;
}
BENCHMARK(BM_GoodsRows)->Iterations(5)->Unit(benchmark::kMillisecond);

// The goods list window as the user opens it: the first screen at once, then every goods row
// read while the window is in use (timed apart, with its longest slice), and the memory the
// window holds once every row is in. The twin steps through every goods row.
void BM_GoodsList(benchmark::State& state) {
    Shop& s = shop();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(s.file().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Samples open, fill, twin;
    double worstSlice = 0;
    long grown = 0;
    int rows = 0;
    for (auto _ : state) {
        {
            Stopwatch t;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, "select * from sp", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
            twin.add(t);
        }
        const long before = residentKb();
        Stopwatch t;
        Tsp_jiben_frm list;
        list.resize(1230, 650);
        list.show();
        QApplication::processEvents();
        open.add(t);
        Stopwatch f;
        while (list.DBGridEh1->model()->isFilling()) {
            QElapsedTimer slice;
            slice.start();
            list.DBGridEh1->model()->readMore(15);
            QApplication::processEvents();
            worstSlice = std::max(worstSlice, slice.nsecsElapsed() / 1e6);
        }
        fill.add(f);
        // The first window shows what the rows take; later ones reuse the memory it gave back.
        grown = std::max(grown, residentKb() - before);
        rows = list.query().recordCount();
    }
    sqlite3_close(raw);
    sharedCounters(state);
    state.counters["goods"] = rows;
    state.counters["open_cpu_ms"] = median(open.cpu) / 1e3;
    state.counters["open_wall_ms"] = median(open.wall) / 1e3;
    state.counters["fill_cpu_ms"] = median(fill.cpu) / 1e3;
    state.counters["worst_slice_ms"] = worstSlice;
    state.counters["all_rows_rss_MB"] = grown / 1024.0;
    state.counters["raw_all_rows_cpu_ms"] = median(twin.cpu) / 1e3;
}
BENCHMARK(BM_GoodsList)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- the sales summary of the last month ----

constexpr statistics::Grouping kStatGroupings[] = {
    statistics::Grouping::Goods, statistics::Grouping::Partner, statistics::Grouping::Date};
constexpr const char* kStatNames[] = {"goods", "customer", "day"};

// The summary's statement against the group by a developer would write by hand over the same
// lines (returns subtracted), run on raw SQLite in turn; and the window's "查找" as a whole:
// the statement, the names, the grid and the chart.
void BM_SalesSummaryMonth(benchmark::State& state) {
    Shop& s = shop();
    const int which = int(state.range(0));
    const statistics::Grouping g = kStatGroupings[which];
    const QDate to = s.lastDay, from = QDate(to.year(), to.month(), 1);
    const QString sql = statistics::summarySql(statistics::tradeSide(statistics::Trade::Sales), g,
                                               from, to, true, statistics::RankValue::Amount);
    const QString key = statistics::groupKey(g);
    const QString range =
        QStringLiteral(" between %1 and %2").arg(db::dateLiteral(from), db::dateLiteral(to));
    const QString rows =
        "select " + (g == statistics::Grouping::Date ? QStringLiteral("xsrq as rq") : key) +
        ",xjjine,shuliang,avgprice*shuliang*xhsl as cb from yewuc where xsrq" + range +
        " union all select " + (g == statistics::Grouping::Date ? QStringLiteral("thrq") : key) +
        ",0-xjjine,0-shuliang,0-avgprice*shuliang*xhsl from thc where thrq" + range;
    const QByteArray rawSql =
        s.m.db()
            .translate("select " + key + ",sum(xjjine),sum(shuliang),sum(xjjine)-sum(cb) from (" +
                       rows + ") as t group by " + key + " order by sum(xjjine) desc")
            .toUtf8();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(s.file().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    statistics::Ttj_fl_frm window;
    window.fromDate->setDate(from);
    window.toDate->setDate(to);
    window.jiatuihuo->setChecked(true);
    window.fangshi->setCurrentIndex(g == statistics::Grouping::Goods     ? 2
                                    : g == statistics::Grouping::Partner ? 0
                                                                         : 4);
    window.resize(1230, 650);
    window.show();
    QApplication::processEvents();
    Samples query, twin, whole;
    int groups = 0;
    for (auto _ : state) {
        {
            Stopwatch t;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, rawSql.constData(), int(rawSql.size()), &st, nullptr) !=
                SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(raw));
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
            twin.add(t);
        }
        {
            Stopwatch t;
            db::ResultSet rs = s.m.db().open(sql);
            groups = rs.recordCount();
            query.add(t);
        }
        Stopwatch t;
        window.query();
        QApplication::processEvents();
        whole.add(t);
    }
    sqlite3_close(raw);
    sharedCounters(state);
    state.SetLabel(kStatNames[which]);
    state.counters["groups"] = groups;
    state.counters["query_cpu_ms"] = median(query.cpu) / 1e3;
    state.counters["query_wall_ms"] = median(query.wall) / 1e3;
    state.counters["raw_cpu_ms"] = median(twin.cpu) / 1e3;
    state.counters["raw_wall_ms"] = median(twin.wall) / 1e3;
    state.counters["x_raw_cpu"] = median(query.cpu) / median(twin.cpu);
    state.counters["x_raw_wall"] = median(query.wall) / median(twin.wall);
    state.counters["window_wall_ms"] = median(whole.wall) / 1e3;
}
BENCHMARK(BM_SalesSummaryMonth)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- the phone's today page: its figures ----

// The figures of the last day, read as the page reads them on a read-only connection, first on
// a connection just opened (the page's reader pool opens one per thread) and then on one that
// has read them before.
void BM_PhoneTodayFigures(benchmark::State& state) {
    Shop& s = shop();
    Samples fresh, warm;
    for (auto _ : state) {
        db::Database reader;
        Stopwatch t;
        reader.openReadOnly(s.file());
        phone::TodayFigures f = phone::readToday(reader, s.lastDay);
        benchmark::DoNotOptimize(f.month.sales);
        fresh.add(t);
        Stopwatch w;
        f = phone::readToday(reader, s.lastDay);
        benchmark::DoNotOptimize(f.month.sales);
        warm.add(w);
    }
    sharedCounters(state);
    state.counters["fresh_wall_ms"] = median(fresh.wall) / 1e3;
    state.counters["fresh_cpu_ms"] = median(fresh.cpu) / 1e3;
    state.counters["warm_wall_ms"] = median(warm.wall) / 1e3;
    state.counters["warm_cpu_ms"] = median(warm.cpu) / 1e3;
}
BENCHMARK(BM_PhoneTodayFigures)->Iterations(15)->Unit(benchmark::kMillisecond);

// The whole page over HTTPS on a phone's kept-alive connection, as the phone gets it.
void BM_PhoneTodayPage(benchmark::State& state) {
    Shop& s = shop();
    phone::PhoneServer::Options o;
    o.programFolder = s.m.programFolder();
    o.database = s.file();
    o.settings.enabled = true;
    o.settings.port = 0;
    o.settings.address = "127.0.0.1";
    const QDate day = s.lastDay;
    o.today = [day] { return day; };
    phone::PhoneServer server(o);
    QString error;
    if (!server.start(&error)) qFatal("%s", qPrintable(error));
    test::PageClient client({.port = server.port()});
    const test::HttpReply login =
        client.request("POST", "/login", {{"Content-Type", "application/x-www-form-urlencoded"}},
                       "name=admin&password=");
    if (login.status != 303) qFatal("no login");
    const std::string c = login.header("Set-Cookie");
    const test::HttpHeaders headers{{"Cookie", c.substr(0, c.find(';'))}};
    Samples page;
    for (auto _ : state) {
        Stopwatch t;
        const test::HttpReply res = client.request("GET", "/today", headers);
        if (res.status != 200) state.SkipWithError("no page");
        page.add(t);
    }
    sharedCounters(state);
    state.counters["page_wall_ms"] = median(page.wall) / 1e3;
    state.counters["page_client_cpu_ms"] = median(page.cpu) / 1e3;
}
BENCHMARK(BM_PhoneTodayPage)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPasswordHashCost(PasswordHashCost::Minimum);
    benchmark::Initialize(&argc, argv);
    const long before = residentKb();
    shop();
    fprintf(stderr, "shop %s: %.0f sale lines, last day %s (opened: +%ld kB)\n",
            qPrintable(qEnvironmentVariable("JXC_SHOP")), shop().saleLines,
            qPrintable(shop().lastDay.toString(Qt::ISODate)), residentKb() - before);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
