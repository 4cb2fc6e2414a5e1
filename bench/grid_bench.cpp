// Opening, filtering, sorting and scrolling a grid of 100 000 goods rows, with the memory it
// takes, each against its floor measured in the same run: the rows read by raw sqlite3_step.
// Run by hand: bin/jxc_grid_bench (offscreen when there is no display).

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/grid/gridmodel.h"

using namespace jxc;

namespace {

constexpr int kRows = 100000;

// Resident memory of the process in kB.
long residentKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// One program folder with 100 000 goods, made once for all benchmarks.
struct Fixture {
    test::TempFolder dir;
    Tdm m;
    Fixture() {
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
        m.start(dir.path());
        setDm(&m);
        db::Transaction tx(m.db());
        for (int i = 0; i < kRows; ++i)
            m.db().exec(
                "insert into sp (bianhao, mingcheng, pinyin, danwei, jinjia, lsjia, "
                "leixing, xianxian) values (?, ?, ?, ?, ?, ?, ?, ?)",
                {QString("SP%1").arg(i), QString("商品名称%1").arg(i), QString("SPMC%1").arg(i),
                 QStringLiteral("个"), 1.25 + i % 100, 2.5 + i % 50, QStringLiteral("五金"),
                 double(i % 7)});
        tx.commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Wall and CPU time of the main thread; with other programs busy on the machine the CPU time
// is the steadier figure, so ratios are taken on it.
struct Stopwatch {
    QElapsedTimer wall;
    double cpuStart = 0;
    static double cpuNow() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
    Stopwatch() { start(); }
    void start() {
        cpuStart = cpuNow();
        wall.start();
    }
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return cpuNow() - cpuStart; }
};

// (a) The floor: every goods row read by raw sqlite3_step with typed column reads into nothing,
// on a connection of its own to the same file.
double readRawOnce(sqlite3* h) {
    Stopwatch t;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM sp", -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    qint64 sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    sink += sqlite3_column_text(st, i)[0] + sqlite3_column_bytes(st, i);
                    break;
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return t.cpuMs();
}

// The floor in CPU ms: the best of five raw reads, measured once per run.
double rawFloorMs() {
    static const double ms = [] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(databasePath(fixture().dir.path()).toUtf8().constData(), &h,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        double best = 1e9;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, readRawOnce(h));
        sqlite3_close(h);
        return best;
    }();
    return ms;
}

void BM_ReadRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* h = nullptr;
    sqlite3_open_v2(databasePath(f.dir.path()).toUtf8().constData(), &h,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : state)
        readRawOnce(h);
    sqlite3_close(h);
    state.counters["floor_ms"] = rawFloorMs();
}
BENCHMARK(BM_ReadRawSqlite)->Unit(benchmark::kMillisecond);

void openGrid(DataGrid& grid, const db::ResultSet& rs) {
    grid.setResultSet(rs);
    grid.setFooterVisible(true);
    grid.setFooter("bianhao", FooterKind::Text, "合计：");
    grid.setFooter("mingcheng", FooterKind::Count);
    grid.setFooter("jinjia", FooterKind::Sum);
    grid.restoreLayout("sp_jiben_frm");  // no saved layout: fitted widths
    grid.resize(1200, 700);
    grid.show();
    QApplication::processEvents();
}

// The result set alone: what the engine costs before any grid. Each run is paired with a raw read
// just before it, so that both see the same machine: the floor moves by a quarter from one
// minute to the next on a shared machine.
void BM_OpenResultSet(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* h = nullptr;
    sqlite3_open_v2(databasePath(f.dir.path()).toUtf8().constData(), &h,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    long grown = 0;
    double best = 1e9, bestRaw = 1e9;
    for (auto _ : state) {
        bestRaw = std::min(bestRaw, readRawOnce(h));
        const long before = residentKb();
        Stopwatch t;
        db::ResultSet rs = f.m.db().open("select * from sp");
        benchmark::DoNotOptimize(rs.recordCount());
        best = std::min(best, t.cpuMs());
        // The first run shows what the rows take; later runs reuse the freed memory.
        grown = std::max(grown, residentKb() - before);
    }
    sqlite3_close(h);
    state.counters["resultset_rss_kB"] = double(grown);
    // (b) against (a): target at most 1.5.
    state.counters["best_cpu_ms"] = best;
    state.counters["floor_ms"] = bestRaw;
    state.counters["x_raw"] = best / bestRaw;
}
BENCHMARK(BM_OpenResultSet)->Unit(benchmark::kMillisecond)->Iterations(8);

// A grid over an open result set of 100 000 rows: model, fitted widths, footer, first paint.
void BM_GridOpen(benchmark::State& state) {
    Fixture& f = fixture();
    db::ResultSet rs = f.m.db().open("select * from sp");
    const long before = residentKb();
    long after = before;
    for (auto _ : state) {
        DataGrid grid;
        openGrid(grid, rs);
        after = residentKb();
    }
    state.counters["rows"] = rs.recordCount();
    state.counters["grid_rss_kB"] = double(after - before);
}
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMillisecond);

// What the user waits for when a list window opens: query and grid together, as the list
// windows open them (the first page read, the rest filled while the window is in use). The fill
// is timed apart: its longest single slice is what the user could feel as a stall.
void BM_QueryAndGridOpen(benchmark::State& state) {
    Fixture& f = fixture();
    const long before = residentKb();
    long after = before;
    double best = 1e9, bestWall = 1e9, bestFill = 1e9, worstSlice = 0;
    for (auto _ : state) {
        Stopwatch t;
        db::ResultSet rs = f.m.db().openFirstRows("select * from sp", kListFirstRows);
        DataGrid grid;
        openGrid(grid, rs);
        best = std::min(best, t.cpuMs());
        bestWall = std::min(bestWall, t.wallMs());
        Stopwatch fill;
        while (grid.model()->isFilling()) {
            Stopwatch slice;
            grid.model()->readMore(15);
            QApplication::processEvents();
            worstSlice = std::max(worstSlice, slice.wallMs());
        }
        bestFill = std::min(bestFill, fill.cpuMs());
        benchmark::DoNotOptimize(grid.footerText("jinjia"));
        after = residentKb();
    }
    // (c): target under 100 ms.
    state.counters["best_cpu_ms"] = best;
    state.counters["best_wall_ms"] = bestWall;
    state.counters["fill_cpu_ms"] = bestFill;
    state.counters["worst_slice_ms"] = worstSlice;
    state.counters["rss_kB"] = double(residentKb());
    state.counters["open_rss_kB"] = double(after - before);
}
BENCHMARK(BM_QueryAndGridOpen)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same with every row read before the grid shows: what a list without the first-page read
// would cost.
void BM_QueryAndGridOpenAllRows(benchmark::State& state) {
    Fixture& f = fixture();
    double best = 1e9;
    for (auto _ : state) {
        Stopwatch t;
        db::ResultSet rs = f.m.db().open("select * from sp");
        DataGrid grid;
        openGrid(grid, rs);
        best = std::min(best, t.cpuMs());
    }
    state.counters["best_cpu_ms"] = best;
    state.counters["x_raw"] = best / rawFloorMs();
}
BENCHMARK(BM_QueryAndGridOpenAllRows)->Unit(benchmark::kMillisecond)->Iterations(8);

// (d) A keyword typed into the goods list: the rows matching in code, name or pinyin, shown.
// Each run starts from a freshly read list, as after opening the window. Target under 50 ms.
void BM_KeywordFilter(benchmark::State& state) {
    Fixture& f = fixture();
    double worst = 0, worstWall = 0;
    db::ResultSet rs;
    std::optional<DataGrid> grid;
    for (auto _ : state) {
        state.PauseTiming();
        grid.reset();  // the last run's list goes outside the measured time
        rs = f.m.db().open("select * from sp");
        grid.emplace();
        openGrid(*grid, rs);
        state.ResumeTiming();
        Stopwatch t;
        rs.setKeywordFilter({"bianhao", "mingcheng", "pinyin"}, "mc9999");
        QApplication::processEvents();
        grid->view()->viewport()->repaint();
        worst = std::max(worst, t.cpuMs());
        worstWall = std::max(worstWall, t.wallMs());
        benchmark::DoNotOptimize(rs.recordCount());
        state.counters["matched"] = rs.recordCount();
    }
    state.counters["worst_cpu_ms"] = worst;
    state.counters["worst_wall_ms"] = worstWall;
    state.counters["x_raw"] = worst / rawFloorMs();
}
BENCHMARK(BM_KeywordFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

// (e) A click on the name column's header: 100 000 rows ordered by name and shown, from a
// freshly read list. Target under 50 ms.
void BM_SortByName(benchmark::State& state) {
    Fixture& f = fixture();
    double worst = 0, worstWall = 0;
    db::ResultSet rs;
    std::optional<DataGrid> grid;
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        grid.reset();  // the last run's list goes outside the measured time
        rs = f.m.db().open("select * from sp");
        grid.emplace();
        openGrid(*grid, rs);
        state.ResumeTiming();
        Stopwatch t;
        grid->sortByColumn("mingcheng", ascending);
        QApplication::processEvents();
        grid->view()->viewport()->repaint();
        worst = std::max(worst, t.cpuMs());
        worstWall = std::max(worstWall, t.wallMs());
        ascending = !ascending;
    }
    state.counters["worst_cpu_ms"] = worst;
    state.counters["worst_wall_ms"] = worstWall;
    state.counters["x_raw"] = worst / rawFloorMs();
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->Iterations(6);

// Paging through the whole list: 50 jumps from top to bottom, each painted.
void BM_GridScroll(benchmark::State& state) {
    Fixture& f = fixture();
    db::ResultSet rs = f.m.db().open("select * from sp");
    DataGrid grid;
    openGrid(grid, rs);
    QScrollBar* bar = grid.view()->verticalScrollBar();
    for (auto _ : state) {
        for (int step = 0; step <= 50; ++step) {
            bar->setValue(bar->maximum() * step / 50);
            grid.view()->viewport()->repaint();
        }
    }
    state.counters["per_page_ms"] = benchmark::Counter(
        51, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridScroll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const long start = residentKb();
    fixture();
    const long filled = residentKb();
    {
        // One list window's worth, measured once outside the timing loops.
        db::ResultSet rs = fixture().m.db().open("select * from sp");
        const long opened = residentKb();
        DataGrid grid;
        openGrid(grid, rs);
        const long shown = residentKb();
        fprintf(stderr,
                "rss: start %ld kB, database filled %ld kB, %d rows read %ld kB (+%ld), grid "
                "shown %ld kB (+%ld); list over the empty baseline +%ld kB (target < 61440)\n",
                start, filled, rs.recordCount(), opened, opened - filled, shown, shown - opened,
                shown - filled);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
