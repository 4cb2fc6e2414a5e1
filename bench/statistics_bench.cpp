// The sales summary over 1 000 000 sale lines (and 50 000 return lines) against a hand-written
// group by over the same rows on raw SQLite, side by side. Run by hand:
// bin/jxc_statistics_bench. The budget: each summary within 1.2× its raw counterpart.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "statistics/tradestats.h"

using namespace jxc;
using namespace jxc::statistics;

namespace {

// There are 1 000 000 sale rows and 50 000 return rows, and each row's date is kFirst plus i % 30
// days, so every row falls within kFirst..kLast and the whole table is summarised.
constexpr int kLines = 1000000;
constexpr int kReturns = 50000;
const QDate kFirst(2026, 1, 1);
const QDate kLast = kFirst.addDays(29);

// One program folder with the lines, made once.
struct Fixture {
    test::TempFolder dir;
    Tdm m;
    Fixture() {
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
        m.start(dir.path());
        setDm(&m);
        db::Database& db = m.db();
        // One transaction wraps all 1 050 000 inserts of both tables; it is committed only after
        // both loops.
        db::Transaction tx(db);
        // The same loop fills both tables; only the table name, the date column and the row count
        // differ.
        for (const char* table : {"yewuc", "thc"}) {
            const bool sales = QLatin1String(table) == QLatin1String("yewuc");
            const int rows = sales ? kLines : kReturns;
            const QString sql =
                QStringLiteral(
                    "insert into %1 (liushuihao, spbianhao, ckbianhao, danjia, shuliang, "
                    "zhekou, xjjine, avgprice, ywybianhao, khbianhao, %2, xh, xhsl, tcds) "
                    "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, '', ?, 0.5)")
                    .arg(QLatin1String(table), QLatin1String(sales ? "xsrq" : "thrq"));
            // Worked example: i = 10 gives price 11, quantity 4 and factor 2.5, so xjjine is 110,
            // xhsl is 2.5 and the sale number is XS2, since every four lines share a number.
            for (int i = 0; i < rows; ++i) {
                const double price = 1 + i % 97, quantity = 1 + i % 7;
                const double factor = i % 10 == 0 ? 2.5 : 1;
                db.exec(sql, {QString("XS%1").arg(i / 4), QString("SP%1").arg(i % 500),
                              QString("CK%1").arg(i % 5), price, quantity,
                              price * quantity * factor, price * 0.7, QString("YWY%1").arg(i % 12),
                              QString("KH%1").arg(i % 300), kFirst.addDays(i % 30), factor});
            }
        }
        tx.commit();
        // analyze refreshes the planner's statistics after the bulk load, so both benchmarks query
        // filled, analysed tables.
        db.exec("analyze");
    }
};

// The function-local static builds the fixture once, on the first call, which comes before any
// timed loop. All twenty benchmark runs share it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Steps through a raw SQLite statement and reads every value, as a client would.
void runRaw(sqlite3* handle, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), sqlite3_errmsg(handle));
    // Reading every column as text makes the raw loop pay the value conversion a client would pay.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    sqlite3_finalize(st);
}

// The position in this array is the value of state.range(0), so it must match the 0..4 loop in
// groupings.
const Grouping kGroupings[] = {Grouping::Partner, Grouping::Warehouse, Grouping::Goods,
                               Grouping::Staff, Grouping::Date};

void BM_Summary(benchmark::State& state) {
    Fixture& f = fixture();
    const Grouping g = kGroupings[state.range(0)];
    const bool returns = state.range(1) != 0;
    // The statement is built once, outside the loop, so only opening and counting the result is
    // timed.
    const QString sql =
        summarySql(tradeSide(Trade::Sales), g, kFirst, kLast, returns, RankValue::Amount);
    for (auto _ : state) {
        db::ResultSet rs = f.m.db().open(sql);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// What a developer would write by hand: one group by over the period's lines, the returns
// joined in negated.
void BM_RawGroupBy(benchmark::State& state) {
    Fixture& f = fixture();
    const Grouping g = kGroupings[state.range(0)];
    const bool returns = state.range(1) != 0;
    const QString key = groupKey(g);
    // Under Date the two tables' date columns differ; the union takes its column name rq from the
    // first select.
    const QString salesKey = g == Grouping::Date ? "xsrq as rq" : key;
    const QString returnKey = g == Grouping::Date ? "thrq" : key;
    QString rows = "select " + salesKey +
                   ",xjjine,shuliang,avgprice*shuliang*xhsl as cb from yewuc where xsrq between #" +
                   kFirst.toString(Qt::ISODate) + "# and #" + kLast.toString(Qt::ISODate) + "#";
    // Returns are added negated, so the group sums subtract them; cb is cost, avgprice × quantity
    // × xhsl.
    if (returns)
        rows += " union all select " + returnKey +
                ",0-xjjine,0-shuliang,0-avgprice*shuliang*xhsl from thc where thrq between #" +
                kFirst.toString(Qt::ISODate) + "# and #" + kLast.toString(Qt::ISODate) + "#";
    // The dialect renders the date literals once; the statement then runs as SQLite text.
    const QByteArray raw =
        f.m.db()
            .translate("select " + key + ",sum(xjjine),sum(shuliang),sum(xjjine)-sum(cb) from (" +
                       rows + ") as t group by " + key + " order by sum(xjjine) desc")
            .toUtf8();
    // Only prepare, step and finalize are timed; the dialect translation ran once above.
    for (auto _ : state)
        runRaw(f.m.db().handle(), raw);
}

// This gives ten argument pairs, one for each of the five groupings with returns off (0) and on
// (1).
void groupings(benchmark::internal::Benchmark* b) {
    for (int g = 0; g < 5; ++g)
        for (int r = 0; r < 2; ++r)
            b->Args({g, r});
}

BENCHMARK(BM_Summary)->Apply(groupings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGroupBy)->Apply(groupings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The Qt application object exists before any benchmark runs and lasts until main returns.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
