// Opening the sales list over 100 000 stored sales: the query and the first screen of the list
// window's grid. Run by hand: bin/jxc_lists_bench (offscreen when there is no display).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "documents/xs_ck_frm.h"

using namespace jxc;

namespace {

constexpr int kDocuments = 100000;

// One program folder with 100 000 sales headers over 50 customers, made once.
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
        db.exec("insert into ck (bianhao, mingcheng) values ('CK1', '一号仓')");
        db.exec("insert into yewuyuan (bianhao, mingcheng) values ('YWY1', '张三')");
        for (int k = 0; k < 50; ++k)
            db.exec("insert into khinfo (bianhao, mingcheng) values (?, ?)",
                    {QString("KH%1").arg(k), QString("客户%1").arg(k)});
        const QDate today = QDate::currentDate();
        for (int i = 0; i < kDocuments; ++i)
            db.exec(
                "insert into yewuzhu (liushuihao, riqi, khbianhao, ckbianhao, jbywybianhao, "
                "zjine, zhekou, yfjine, sfjine, qkjine, zshuliang, qita, sfpf, djzhuangtai) "
                "values (?, ?, ?, 'CK1', 'YWY1', ?, 1, ?, ?, ?, ?, 0, '零售', ?)",
                {QString("XS%1").arg(i), today.addDays(-(i % 30)), QString("KH%1").arg(i % 50),
                 12.5 + i % 100, 12.5 + i % 100, 10.0 + i % 100, 2.5, double(1 + i % 9), 2.5});
        tx.commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The statement alone: what the engine costs before any window.
void BM_SalesQueryOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        db::ResultSet rs = f.m.db().open("select * from yewuzhu");
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_SalesQueryOnly)->Unit(benchmark::kMillisecond);

// The list window as the user opens it with "全部": the query of every sale, the grid's
// columns, lookups and footer, and the first screen painted.
void BM_SalesListAll(benchmark::State& state) {
    fixture();
    documents::Txs_ck_frm list;
    list.resize(1230, 650);
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.showAll();
        QApplication::processEvents();
    }
    state.counters["rows"] = list.rows().recordCount();
}
BENCHMARK(BM_SalesListAll)->Unit(benchmark::kMillisecond);

// A new window over a month of sales: creation, the range query and the first paint.
void BM_SalesListOpenRange(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        documents::Txs_ck_frm list;
        list.fromDate->setDate(QDate::currentDate().addDays(-29));
        list.query();
        list.resize(1230, 650);
        list.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.rows().recordCount());
    }
}
BENCHMARK(BM_SalesListOpenRange)->Unit(benchmark::kMillisecond);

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
