// The stock view over 100 000 goods in 5 warehouses (500 000 stock rows): the query alone and
// the window as the user opens it. Run by hand: bin/jxc_stock_bench (offscreen without display).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <ctime>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "core/widgets/grid/datagrid.h"
#include "inventory/kc_frm.h"

using namespace jxc;

namespace {

constexpr int kGoods = 100000;
constexpr int kWarehouses = 5;

// One program folder with the goods, the warehouses and a stock row of every pair, made once.
struct Fixture {
    test::TempFolder dir;
    Tdm m;
    Fixture() {
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
        m.start(dir.path());
        setDm(&m);
        db::Database& db = m.db();
        db::Transaction tx(db);
        db.exec("delete from ck");
        for (int w = 0; w < kWarehouses; ++w)
            db.exec("insert into ck (bianhao, mingcheng) values (?, ?)",
                    {QString("CK%1").arg(w), QString("仓库%1").arg(w)});
        for (int i = 0; i < kGoods; ++i) {
            const QString code = QString("SP%1").arg(i);
            db.exec(
                "insert into sp (bianhao, mingcheng, tiaoxingma, guige, xinghao, yanse, danwei, "
                "avgPrice, spfl, sfjkc, sfkb) values (?, ?, ?, '500ml', 'X-1', '红', '瓶', ?, "
                "'S1', '是', '否')",
                {code, QString("商品%1号").arg(i), QString("690%1").arg(i), 1.5 + i % 20});
            for (int w = 0; w < kWarehouses; ++w)
                db.exec("insert into kc (spbianhao, ckbianhao, kcshuliang) values (?, ?, ?)",
                        {code, QString("CK%1").arg(w), double(i % 50)});
        }
        tx.commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The statement alone: what the engine costs before any window.
void BM_StockQueryOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        db::ResultSet rs = f.m.db().open("select * from kc");
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_StockQueryOnly)->Unit(benchmark::kMillisecond);

double cpuNowMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The window as the user opens it: the rows with their goods columns, the columns and the first
// screen painted (target under 200 ms). The rest of the rows is read while the window is in use;
// that fill and its longest slice, what the user could feel as a stall, are timed apart, up to
// the footer sums.
void BM_StockViewOpen(benchmark::State& state) {
    fixture();
    double best = 1e9, bestWall = 1e9, bestFill = 1e9, worstSlice = 0;
    for (auto _ : state) {
        const double cpu = cpuNowMs();
        QElapsedTimer wall;
        wall.start();
        inventory::Tkc_frm view;
        view.resize(1230, 650);
        view.show();
        QApplication::processEvents();
        best = std::min(best, cpuNowMs() - cpu);
        bestWall = std::min(bestWall, wall.nsecsElapsed() / 1e6);
        const double fill = cpuNowMs();
        while (view.DBGridEh1->model()->isFilling()) {
            QElapsedTimer slice;
            slice.start();
            view.DBGridEh1->model()->readMore(15);
            QApplication::processEvents();
            worstSlice = std::max(worstSlice, slice.nsecsElapsed() / 1e6);
        }
        benchmark::DoNotOptimize(view.DBGridEh1->footerText("kcjine"));
        bestFill = std::min(bestFill, cpuNowMs() - fill);
        benchmark::DoNotOptimize(view.rows().recordCount());
    }
    state.counters["best_cpu_ms"] = best;
    state.counters["best_wall_ms"] = bestWall;
    state.counters["fill_cpu_ms"] = bestFill;
    state.counters["worst_slice_ms"] = worstSlice;
}
BENCHMARK(BM_StockViewOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
