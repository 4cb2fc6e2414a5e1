// Costs of the engine against SQLite used directly: number drawing, a purchase-like save,
// the translation of one statement, and a grouped statistics query over a million lines.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/db/translator.h"
#include "core/services/dm.h"
#include "core/util/programfolder.h"

using namespace jxc;
using db::quoted;

namespace {

// A program folder with the delivered settings and a fresh database, made once.
struct Folder {
    // The directory is removed when this object is destroyed; since it lives in a function-local
    // static, it stays until the program exits, so every benchmark here works on the one database
    // file.
    QTemporaryDir dir;
    Folder() {
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
    }
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup is never
// timed. Rows committed by one benchmark stay in the file for those run after it.
Folder& folder() {
    static Folder f;
    return f;
}

// Each iteration draws a number for the "XS" prefix from a Tdm started over the shared folder;
// DoNotOptimize keeps the result from being discarded.
void BM_NextNumber(benchmark::State& state) {
    Tdm m;
    m.start(folder().dir.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(m.nextNumber("XS"));
}
BENCHMARK(BM_NextNumber);

// The statements of one purchase receipt of ten lines, in the order the save runs them.
// Selects are marked with a leading '?' so that both runners know to read their rows.
QStringList purchaseStatements(int doc) {
    // The receipt number comes from the caller's counter, e.g. doc 7 gives "JH7", so each
    // iteration's rows carry a number of their own.
    const QString no = QString("JH%1").arg(doc);
    QStringList s;
    s << "insert into jh (fdbianhao, liushuihao, riqi, khbianhao, ckbianhao, jbywybianhao, "
         "zshuliang, zjine, yfjine, sfjine, qkjine, zhekou, qita, gscc, chae, zdyouhui, beizhu) "
         "values ('FD1', " +
             quoted(no) +
             ", #2026-12-12#, 'GHS1', 'CK1', 'YWY1', 100, 1234.5, "
             "1234.5, 1000, 234.5, 1, 0, 'KH1', '处理', 0, '')";
    s << "update gy set yucunje=yucunje+234.5, jiesuanje=jiesuanje+1000 where bianhao='GHS1'";
    s << "insert into gyhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu, zhanghao) values "
         "(#2026-12-12#, 'GHS1', 'YWY1', '加应付，减欠款', 234.5, " +
             quoted(no) + ", '进货', 'KH1')";
    s << "update gscc set jine=jine-1000 where bianhao='KH1'";
    s << "insert into gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq, khbianhao) values "
         "('KH1', -1000, '进货', 'YWY1', '供货商', 'jh', " +
             quoted(no) + ", #2026-12-12#, 'GHS1')";
    // Five statements per line, so ten lines give fifty; with the five header statements a receipt
    // has 55, of which 20 are '?' selects.
    for (int i = 1; i <= 10; ++i) {
        const QString sp = quoted(QString("SP%1").arg(i));
        s << "?select sum(kcshuliang) from kc where  spbianhao = " + sp;
        s << " UPDATE sp SET    AvgPrice = ((AvgPrice * 100.000000) +  (12.345000 * 10.000000)) / "
             "(100.000000 + 10.000000)  where bianhao = " +
                 sp + " ";
        s << "insert into jhc (liushuihao, spbianhao, ckbianhao, jinjia, shuliang, zhekou, xjjine, "
             "ywybianhao, khbianhao, jhrq, xh, xhsl) values (" +
                 quoted(no) + ", " + sp +
                 ", 'CK1', 12.345, 10, 1, 123.45, 'YWY1', 'GHS1', #2026-12-12#, '', 1)";
        s << "?select * from kc where spbianhao=" + sp + " and ckbianhao='CK1'";
        s << "update kc set kcshuliang=kcshuliang+10 where spbianhao=" + sp +
                 " and ckbianhao='CK1'";
    }
    return s;
}

// Empties kc and sp, then inserts SP1 to SP10 with a stock of 100 in CK1, so the updates in the
// receipt statements hit existing rows. The kc insert gives no column list and relies on the
// table's column order. Each benchmark that calls this resets the stock again.
void seedGoods(db::Database& d) {
    d.exec("delete from kc");
    d.exec("delete from sp");
    for (int i = 1; i <= 10; ++i) {
        d.exec(QString("insert into sp (bianhao, mingcheng, avgPrice) values ('SP%1', '商品', 10)")
                   .arg(i));
        d.exec(QString("insert into kc values ('SP%1', 100, 'CK1')").arg(i));
    }
}

// Times the receipt through the engine: statement texts are built while timing is paused, and each
// iteration is one committed transaction, as one save.
void BM_PurchaseSave_Engine(benchmark::State& state) {
    Tdm m;
    m.start(folder().dir.path());
    seedGoods(m.db());
    int doc = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList statements = purchaseStatements(++doc);
        state.ResumeTiming();
        db::Transaction tx(m.db());
        for (const QString& sql : statements) {
            // The '?' is stripped and the select is run through open, whose recordCount makes the
            // rows be read.
            if (sql.startsWith('?'))
                benchmark::DoNotOptimize(m.db().open(sql.mid(1)).recordCount());
            else
                m.db().exec(sql);
        }
        tx.commit();
    }
}
BENCHMARK(BM_PurchaseSave_Engine);

// The counter starts at 100000, so these receipts (JH100001 onward) differ in number from those
// the engine run committed to the same file.
void BM_PurchaseSave_RawSqlite(benchmark::State& state) {
    // The same statements, translated beforehand, run on a plain SQLite connection.
    db::Database d;
    // This engine connection only seeds the goods and translates the texts; the timed work runs on
    // the separate raw connection opened below.
    d.openFile(databasePath(folder().dir.path()));
    seedGoods(d);
    sqlite3* raw = nullptr;
    sqlite3_open(databasePath(folder().dir.path()).toUtf8().constData(), &raw);
    // A plain sqlite3_open starts with SQLite's defaults, so the raw connection sets the WAL
    // journal and full sync itself.
    sqlite3_exec(raw, "pragma journal_mode=WAL; pragma synchronous=FULL", nullptr, nullptr,
                 nullptr);
    int doc = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QByteArray> translated;
        for (const QString& sql : purchaseStatements(++doc))
            translated << d.translate(sql.startsWith('?') ? sql.mid(1) : sql).toUtf8();
        state.ResumeTiming();
        // BEGIN IMMEDIATE takes the write lock at the start of the transaction instead of at its
        // first write.
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const QByteArray& sql : translated) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &st, nullptr);
            // For a statement that returns no rows the first step gives SQLITE_DONE, so only the
            // selects enter the column loop, where every column is read as text.
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_PurchaseSave_RawSqlite);

void BM_TranslateStatement(benchmark::State& state) {
    db::Database d;
    d.openFile(databasePath(folder().dir.path()));
    int n = 0;
    for (auto _ : state) {
        // A new text every time, as statements carry their values, so the cache never helps.
        benchmark::DoNotOptimize(
            d.translate(QString("select top 1 * from yewuc where spbianhao='SP%1' and xsrq between "
                                "#2026-1-1# and #2026-1-31# order by xsrq desc")
                            .arg(++n)));
    }
}
BENCHMARK(BM_TranslateStatement);

// The SQLite form of the statement translated above, written by hand: "top 1" becomes "limit 1"
// and the #…# dates become quoted ISO dates. It is only prepared and finalized, never stepped.
void BM_PrepareStatementRaw(benchmark::State& state) {
    // The cost of SQLite preparing the same statement, the unit against which translation is
    // measured.
    db::Database d;
    d.openFile(databasePath(folder().dir.path()));
    int n = 0;
    for (auto _ : state) {
        const QByteArray sql = QString(
                                   "select * from yewuc where spbianhao='SP%1' and xsrq between "
                                   "'2026-01-01' and '2026-01-31' order by xsrq desc limit 1")
                                   .arg(++n)
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d.handle(), sql.constData(), int(sql.size()), &st, nullptr);
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_PrepareStatementRaw);

// One statement through the engine against the same statement on SQLite directly, inside an
// open transaction so that only the statement is timed.
const char* kStockUpdate =
    "update kc set kcshuliang=kcshuliang+%1 where spbianhao='SP%2' and ckbianhao='CK1'";

// One transaction is opened before the loop and rolled back after it, so no iteration's update is
// ever committed. The values cycle: for n = 12 the text adds 12 % 7 = 5 to SP(12 % 10 + 1) = SP3.
void BM_Statement_Engine(benchmark::State& state) {
    db::Database d;
    d.openFile(databasePath(folder().dir.path()));
    seedGoods(d);
    d.begin();
    int n = 0;
    for (auto _ : state) {
        ++n;
        d.exec(QString::fromLatin1(kStockUpdate).arg(n % 7).arg(n % 10 + 1));
    }
    d.rollback();
}
BENCHMARK(BM_Statement_Engine);

// The same text is formatted inside the loop, as in the engine run, and executed directly on the
// engine's own handle, with BEGIN and ROLLBACK issued through sqlite3_exec.
void BM_Statement_RawSqlite(benchmark::State& state) {
    db::Database d;
    d.openFile(databasePath(folder().dir.path()));
    seedGoods(d);
    sqlite3* raw = d.handle();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    int n = 0;
    for (auto _ : state) {
        ++n;
        const QByteArray sql =
            QString::fromLatin1(kStockUpdate).arg(n % 7).arg(n % 10 + 1).toUtf8();
        sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
}
BENCHMARK(BM_Statement_RawSqlite);

// A million sales lines over 2000 goods, made once.
QString millionLines() {
    // The lambda runs once and its result is kept in the static path; the static QTemporaryDir
    // inside it keeps the directory until the program exits, so repeated calls return the same
    // existing file.
    static QString path = [] {
        static QTemporaryDir dir;
        const QString file = dir.filePath("big.mdb");
        db::schema::createNewDatabase(file);
        db::Database d;
        d.openFile(file);
        // Native SQL that bypasses translation, with a recursive CTE counting 1 to 1000000. For i
        // = 25 the line is 'XS2', 'SP25', 'CK1', price 31.25, quantity 5, amount 156.25, avgprice
        // 27.5 and date '2026-02-15'; substr(…, -2) keeps two digits, so month 12 gives '012' →
        // '12'. i % 2000 yields the 2000 goods SP0 to SP1999.
        d.execNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 1000000) "
            "INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, danjia, shuliang, zhekou, "
            "xjjine, "
            "avgprice, xsrq) SELECT 'XS' || (i / 10), 'SP' || (i % 2000), 'CK' || (i % 3), "
            "round((i % 97) * 1.25, 4), i % 7 + 1, 1, round((i % 97) * 1.25 * (i % 7 + 1), 4), "
            "round((i % 89) * 1.1, 4), '2026-' || substr('0' || (i % 12 + 1), -2) || '-15' FROM n");
        return file;
    }();
    return path;
}

// Every generated date falls in 2026, so the range keeps all million lines, and grouping yields
// 2000 rows.
const char* kGroupBy =
    "select spbianhao, sum(shuliang) as sl, sum(xjjine) as je, sum(avgprice*shuliang) as cb "
    "from yewuc where xsrq between #2026-01-01# and #2026-12-31# group by spbianhao";

void BM_GroupByMillion_Engine(benchmark::State& state) {
    db::Database d;
    d.openFile(millionLines());
    for (auto _ : state)
        benchmark::DoNotOptimize(d.open(kGroupBy).recordCount());
}
BENCHMARK(BM_GroupByMillion_Engine)->Unit(benchmark::kMillisecond);

void BM_GroupByMillion_RawSqlite(benchmark::State& state) {
    db::Database d;
    d.openFile(millionLines());
    // Translated once through the engine, which is then closed so the raw connection alone holds
    // the file. Preparing stays inside the loop, so both runs pay it on every iteration.
    const QByteArray sql = d.translate(kGroupBy).toUtf8();
    d.close();
    sqlite3* raw = nullptr;
    sqlite3_open(millionLines().toUtf8().constData(), &raw);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_GroupByMillion_RawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

// Qt classes are used by the benchmarks, so the QCoreApplication exists before any of them run;
// RunSpecifiedBenchmarks runs those selected by the command-line filter.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
