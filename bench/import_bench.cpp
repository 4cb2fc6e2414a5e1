// Importing goods from a spreadsheet: reading a 10 000-row workbook of each format, and the
// import of its rows into the goods table in one transaction. Run by hand: bin/jxc_import_bench

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/sheet/tests/testworkbooks.h"
#include "core/sheet/workbook.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "masterdata/goodsimport.h"

using namespace jxc;

namespace {

// Ten thousand data rows follow the header row, so each generated sheet holds 10 001 rows.
constexpr int kRows = 10000;

// Builds one sheet with six header titles and then kRows rows. Each barcode is distinct
// (6901234500000 + i), and prices cycle every 50 rows: row 51 gets 3.5 and 5.0.
QList<sheet::test::TestSheet> book() {
    sheet::test::Rows rows{{"名称", "条码", "进价", "零售价", "单位", "产地"}};
    for (int i = 0; i < kRows; ++i)
        rows.append({QStringLiteral("测试商品%1号青岛啤酒").arg(i),
                     QString::number(6901234500000LL + i), 2.5 + i % 50, 4.0 + i % 50, "瓶",
                     "山东青岛"});
    return {{"商品", rows}};
}

void BM_ReadXlsx(benchmark::State& state) {
    // The workbook bytes are built once, outside the loop, so only the parsing is timed.
    const QByteArray bytes = sheet::test::xlsxOf(book());
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet::openXlsx(bytes)->sheet(0).cellCount());
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);

void BM_ReadXls(benchmark::State& state) {
    test::TempFolder dir;
    // Unlike the xlsx case, the xls workbook is opened from a file in a temporary folder.
    const QString path = dir.write("book.xls", sheet::test::xlsOf(book()));
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet::openXls(path)->sheet(0).cellCount());
}
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond);

// The import alone, into a fresh database each time.
void BM_Import10000Rows(benchmark::State& state) {
    const sheet::Sheet sheet = sheet::openXlsx(sheet::test::xlsxOf(book()))->sheet(0);
    const QStringList chosen{"商品名称", "条形码", "进价", "零售价", "单位", "产地"};
    for (auto _ : state) {
        // Setup is untimed. Each run gets a fresh folder, database and Tdm, so every import starts
        // on an empty goods table.
        state.PauseTiming();
        auto dir = std::make_unique<test::TempFolder>();
        copyTemplate(dir->path());
        db::schema::createNewDatabase(databasePath(dir->path()));
        auto m = std::make_unique<Tdm>();
        m->start(dir->path());
        setDm(m.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(importGoods(sheet, chosen, {"S1", "酒水"}).rows.size());
        // Teardown is untimed too. The global is cleared before its Tdm is destroyed, and the Tdm
        // goes before the folder holding its database.
        state.PauseTiming();
        setDm(nullptr);
        m.reset();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import10000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // A core application suffices here because no window is shown.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
