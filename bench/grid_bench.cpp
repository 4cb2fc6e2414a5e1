// Opening and scrolling a grid of 100 000 goods rows, with the memory it takes.
// Run by hand: bin/jxc_grid_bench (offscreen when there is no display).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "core/widgets/grid/datagrid.h"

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

// The result set alone: what the engine costs before any grid.
void BM_OpenResultSet(benchmark::State& state) {
    Fixture& f = fixture();
    long grown = 0;
    for (auto _ : state) {
        const long before = residentKb();
        db::ResultSet rs = f.m.db().open("select * from sp");
        benchmark::DoNotOptimize(rs.recordCount());
        // The first run shows what the rows take; later runs reuse the freed memory.
        grown = std::max(grown, residentKb() - before);
    }
    state.counters["resultset_rss_kB"] = double(grown);
}
BENCHMARK(BM_OpenResultSet)->Unit(benchmark::kMillisecond);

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

// What the user waits for when a list window opens: query and grid together.
void BM_QueryAndGridOpen(benchmark::State& state) {
    Fixture& f = fixture();
    const long before = residentKb();
    long after = before;
    for (auto _ : state) {
        db::ResultSet rs = f.m.db().open("select * from sp");
        DataGrid grid;
        openGrid(grid, rs);
        after = residentKb();
    }
    state.counters["rss_kB"] = double(residentKb());
    state.counters["open_rss_kB"] = double(after - before);
}
BENCHMARK(BM_QueryAndGridOpen)->Unit(benchmark::kMillisecond);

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
                "shown %ld kB (+%ld)\n",
                start, filled, rs.recordCount(), opened, opened - filled, shown, shown - opened);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
