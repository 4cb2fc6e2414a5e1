// Costs of saving a sale: a 20-line sale through the posting against the same statements on
// SQLite directly (prepared once, bound per sale, one transaction), and 1 000 sales of 100 lines
// in a row as the database grows to 100 000 lines. Costs of deleting a 20-line sale: the
// reversal against the same statements on SQLite directly.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <variant>
#include <vector>

#include "bench/journalshare.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/programfolder.h"
#include "documents/documentdata.h"
#include "documents/reversals.h"
#include "receipts/receipt.h"

using namespace jxc;
using namespace jxc::documents;

namespace {

// A program folder with a customer, an account and `goods` goods in stock in CK1.
struct Shop {
    QTemporaryDir dir;
    explicit Shop(int goods) {
        copyTemplate(dir.path());
        db::schema::createNewDatabase(databasePath(dir.path()));
        db::Database d;
        d.openFile(databasePath(dir.path()));
        db::Transaction tx(d);
        d.exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
        d.exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','0',0,'否')");
        d.exec(
            "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
            "values('KH1','李四',0,0,0,0)");
        for (int i = 1; i <= goods; ++i) {
            d.exec(
                "insert into sp(bianhao,mingcheng,lsjia,jifen,avgPrice,sfjkc) "
                "values(?,'商品',10,1,6,'是')",
                {code(i)});
            d.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values(?,1000000,'CK1')",
                   {code(i)});
        }
        tx.commit();
    }
    static QString code(int i) { return QString("SP%1").arg(i, 4, 10, QChar('0')); }
    QString file() const { return databasePath(dir.path()); }
};

QList<DocumentLine> saleLines(int count) {
    QList<DocumentLine> lines;
    for (int i = 1; i <= count; ++i) {
        DocumentLine l;
        l.goods = Shop::code(i);
        l.warehouse = "CK1";
        l.price = 10;
        l.quantity = 2;
        l.amount = 20;
        l.avgPrice = 6;
        l.salesWay = QString::fromUtf8("零售");
        lines << l;
    }
    return lines;
}

// A credit sale: every step of the posting runs (points, balance, partner movement, netting
// read, fund movement, lines and stock).
DocumentHeader saleHeader(const QString& number, const QList<DocumentLine>& lines) {
    DocumentHeader h;
    h.number = number;
    h.store = "FD1";
    h.date = QDate(2026, 12, 12);
    h.partner = "KH1";
    h.partnerName = QString::fromUtf8("李四");
    h.warehouse = "CK1";
    h.staff = "YWY1";
    h.account = "ZH1";
    h.accountText = QString::fromUtf8("现金0");
    h.discountText = "1";
    for (const DocumentLine& l : lines)
        h.due += l.amount;
    h.paid = h.due - 15;
    h.owed = 15;
    h.salesWay = QString::fromUtf8("零售");
    return h;
}

void BM_SaleSave20_Posting(benchmark::State& state) {
    Shop shop(20);
    Tdm m;
    m.start(shop.dir.path());
    const QList<DocumentLine> lines = saleLines(20);
    int doc = 0;
    for (auto _ : state) {
        const DocumentHeader h = saleHeader(QString("XS%1").arg(++doc), lines);
        benchmark::DoNotOptimize(postSale(m, h, lines, {}));
    }
}
BENCHMARK(BM_SaleSave20_Posting)->Unit(benchmark::kMicrosecond);

// The statements the posting of a 20-line credit sale runs, written for SQLite, prepared once and
// bound for every sale.
class RawSale {
public:
    explicit RawSale(sqlite3* db, int lineCount = 20) : db_(db) {
        QString in = "?";
        for (int i = 1; i < lineCount; ++i)
            in += ",?";
        for (const char* sql :
             {"select count(*) from yewuzhu where liushuihao=?",
              "select count(*) from ck where bianhao=?",
              "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) "
              "values(?,?,?,?,?,?,?,?)",
              "update khinfo set jifen=iif(jifen is null,0,jifen)+? where bianhao=?",
              "insert into yewuzhu(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,"
              "jbywybianhao,zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,"
              "beizhu,sfpf,djzhuangtai,sfshangchuan,jifen) "
              "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
              "update khinfo set jiesuanje=iif(jiesuanje is null,0,jiesuanje)+?,"
              "qiankuanje=iif(qiankuanje is null,0,qiankuanje)+? where bianhao=?",
              "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) "
              "values(?,?,?,?,?,?,?)",
              "select * from khinfo where bianhao=?",
              "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) "
              "values(?,?,?,?,?,?,?,?)",
              "update gscc set jine=jine+? where bianhao=?",
              "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,zhekou,shuliang,xjjine,"
              "ywybianhao,khbianhao,xsrq,xh,xhsl,avgprice,sfpf,zdyms,tcds) "
              "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
              "update kc set kcshuliang=iif(kcshuliang is null,0,kcshuliang)-? "
              "where spbianhao=? and ckbianhao=?"}) {
            prepare(sql);
        }
        prepare(("select bianhao,jifen,sfjkc from sp where bianhao in (" + in + ")").toUtf8());
        prepare("insert into tceshi(t) values('1')");
    }
    ~RawSale() {
        for (sqlite3_stmt* st : statements_)
            sqlite3_finalize(st);
    }

    // A number drawn as a window draws it: one counter row, committed on its own.
    QString drawNumber() {
        sqlite3_stmt* st = statements_[13];
        sqlite3_step(st);
        sqlite3_reset(st);
        return QStringLiteral("XS") + QString::number(sqlite3_last_insert_rowid(db_));
    }

    void save(const QString& number, const QList<DocumentLine>& lines) {
        const QByteArray no = number.toUtf8();
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        run(0, {no});
        run(1, {"CK1"});
        {
            sqlite3_stmt* st = statements_[12];
            for (int i = 0; i < lines.size(); ++i)
                bind(st, i + 1, lines[i].goods.toUtf8());
            while (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_double(st, 1));
            sqlite3_reset(st);
        }
        run(2, {"KH1", "YWY1", "2026-12-12", 40.0, "销售", no, "增加", no});
        run(3, {40.0, "KH1"});
        run(4, {"FD1", no,  "",  "2026-12-12", "KH1",  "CK1", "YWY1", 40.0,   400.0, 400.0, 385.0,
                15.0,  1.0, 0.0, "ZH1",        "处理", 0.0,   "",     "零售", 15.0,  "",    40.0});
        run(5, {385.0, 15.0, "KH1"});
        run(6, {"2026-12-12", "KH1", "YWY1", "加欠款，减应付", 15.0, no, "销售"});
        run(7, {"KH1"});
        run(8, {"ZH1", 385.0, "客户欠款销售", "YWY1", "李四", "yewuzhu", no, "2026-12-12"});
        run(9, {385.0, "ZH1"});
        for (const DocumentLine& l : lines) {
            const QByteArray goods = l.goods.toUtf8();
            run(10, {no, goods, "CK1", 10.0, 1.0, 2.0, 20.0, "YWY1", "KH1", "2026-12-12", "", 1.0,
                     6.0, "零售", "", 0.0});
            run(11, {2.0, goods, "CK1"});
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    using Value = std::variant<double, QByteArray>;
    void prepare(const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db_));
        statements_.push_back(st);
    }
    static void bind(sqlite3_stmt* st, int i, const QByteArray& text) {
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    void run(int index, std::initializer_list<Value> values) {
        sqlite3_stmt* st = statements_[index];
        int i = 0;
        for (const Value& v : values) {
            ++i;
            if (const double* d = std::get_if<double>(&v))
                sqlite3_bind_double(st, i, *d);
            else
                bind(st, i, std::get<QByteArray>(v));
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }

    sqlite3* db_;
    std::vector<sqlite3_stmt*> statements_;
};

void BM_SaleSave20_RawSqlite(benchmark::State& state) {
    Shop shop(20);
    sqlite3* raw = nullptr;
    sqlite3_open(shop.file().toUtf8().constData(), &raw);
    sqlite3_exec(raw, "pragma journal_mode=WAL; pragma synchronous=FULL", nullptr, nullptr,
                 nullptr);
    const QList<DocumentLine> lines = saleLines(20);
    {
        RawSale sale(raw);
        int doc = 0;
        for (auto _ : state)
            sale.save(QString("XS%1").arg(++doc), lines);
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_SaleSave20_RawSqlite)->Unit(benchmark::kMicrosecond);

// (f) The 20-line credit sale through the posting against its floor, the raw statements, in the
// same run: one sale of each in turn, so both see the same disk and the same load, each with
// its number drawn as a window draws it. Reports the median wall and CPU time of each and their
// ratios (target: at most 1.1).
double threadCpuUs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SaleSave20_PostingVsRaw(benchmark::State& state) {
    Shop postingShop(20), rawShop(20);
    Tdm m;
    m.start(postingShop.dir.path());
    sqlite3* raw = nullptr;
    sqlite3_open(rawShop.file().toUtf8().constData(), &raw);
    sqlite3_exec(raw, "pragma journal_mode=WAL; pragma synchronous=FULL", nullptr, nullptr,
                 nullptr);
    // A shop's settings file was written long before its sales, and a file that old is looked at
    // with one stat(): let the new one age as far.
    QThread::msleep(2100);
    const QList<DocumentLine> lines = saleLines(20);
    std::vector<double> postWall, postCpu, rawWall, rawCpu;
    {
        RawSale sale(raw);
        QElapsedTimer t;
        for (auto _ : state) {
            double cpu = threadCpuUs();
            t.start();
            const QString number = m.nextNumber("XS");
            benchmark::DoNotOptimize(postSale(m, saleHeader(number, lines), lines, {}));
            postWall.push_back(t.nsecsElapsed() / 1e3);
            postCpu.push_back(threadCpuUs() - cpu);
            cpu = threadCpuUs();
            t.start();
            sale.save(sale.drawNumber(), lines);
            rawWall.push_back(t.nsecsElapsed() / 1e3);
            rawCpu.push_back(threadCpuUs() - cpu);
        }
    }
    sqlite3_close(raw);
    state.counters["posting_us"] = median(postWall);
    state.counters["raw_us"] = median(rawWall);
    state.counters["x_raw"] = median(postWall) / median(rawWall);
    state.counters["posting_cpu_us"] = median(postCpu);
    state.counters["raw_cpu_us"] = median(rawCpu);
    state.counters["x_raw_cpu"] = median(postCpu) / median(rawCpu);
}
BENCHMARK(BM_SaleSave20_PostingVsRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What the journal adds to a 20-line sale (bench/journalshare.h).
void BM_SaleSave20_JournalShare(benchmark::State& state) {
    Shop shop(20);
    Tdm m;
    m.start(shop.dir.path());
    QThread::msleep(2100);
    const QList<DocumentLine> lines = saleLines(20);
    bench::measureJournalShare(state, m.db(), [&] {
        const QString number = m.nextNumber("XS");
        benchmark::DoNotOptimize(postSale(m, saleHeader(number, lines), lines, {}));
    });
}
BENCHMARK(BM_SaleSave20_JournalShare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Deleting a 20-line credit sale with points through the reversal. Each sale is posted outside the
// measured time.
void BM_SaleReverse20_Reversal(benchmark::State& state) {
    Shop shop(20);
    Tdm m;
    m.start(shop.dir.path());
    const QList<DocumentLine> lines = saleLines(20);
    int doc = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = QString("XS%1").arg(++doc);
        postSale(m, saleHeader(number, lines), lines, {});
        state.ResumeTiming();
        reverseDocument(DocumentKind::Sale, m, number);
    }
}
BENCHMARK(BM_SaleReverse20_Reversal)->Unit(benchmark::kMicrosecond);

// The statements the reversal of a 20-line credit sale runs, written for SQLite, prepared once
// and bound for every sale: the header and lines read, the customer's totals, the netting read,
// the account, the service check, the stock of each line and the five deletes.
class RawReversal {
public:
    explicit RawReversal(sqlite3* db) : db_(db) {
        QString in = "?";
        for (int i = 1; i < 20; ++i)
            in += ",?";
        for (const char* sql :
             {"select * from yewuzhu where liushuihao=?", "select * from yewuc where liushuihao=?",
              "update khinfo set jiesuanje=iif(jiesuanje is null,0,jiesuanje)-?,"
              "qiankuanje=iif(qiankuanje is null,0,qiankuanje)-?,"
              "jifen=iif(jifen is null,0,jifen)-? where bianhao=?",
              "select qiankuanje,yucunje from khinfo where bianhao=?",
              "update gscc set jine=jine-? where bianhao=?",
              "update kc set kcshuliang=iif(kcshuliang is null,0,kcshuliang)+? "
              "where spbianhao=? and ckbianhao=?",
              "delete from yewuzhu where liushuihao=?", "delete from yewuc where liushuihao=?",
              "delete from khhk where caozuo=?", "delete from gsccmx where gl=? and lsh=?",
              "delete from jfmx where djh=?"})
            prepare(sql);
        prepare(("select bianhao,jifen,sfjkc from sp where bianhao in (" + in + ")").toUtf8());
    }
    ~RawReversal() {
        for (sqlite3_stmt* st : statements_)
            sqlite3_finalize(st);
    }

    void reverse(const QString& number) {
        const QByteArray no = number.toUtf8();
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        run(0, {no});
        // The lines as the reversal reads them: goods, warehouse and quantity of each.
        std::vector<std::pair<QByteArray, double>> lines;
        {
            sqlite3_stmt* st = statements_[1];
            bind(st, 1, no);
            while (sqlite3_step(st) == SQLITE_ROW)
                lines.emplace_back(
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                    sqlite3_column_double(st, 4));
            sqlite3_reset(st);
        }
        run(2, {385.0, 15.0, 40.0, "KH1"});
        run(3, {"KH1"});
        run(4, {385.0, "ZH1"});
        {
            sqlite3_stmt* st = statements_[11];
            for (size_t i = 0; i < lines.size(); ++i)
                bind(st, int(i) + 1, lines[i].first);
            while (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            sqlite3_reset(st);
        }
        for (const auto& [goods, quantity] : lines)
            run(5, {quantity, goods, "CK1"});
        run(6, {no});
        run(7, {no});
        run(8, {no});
        run(9, {"yewuzhu", no});
        run(10, {no});
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    using Value = std::variant<double, QByteArray>;
    void prepare(const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db_));
        statements_.push_back(st);
    }
    static void bind(sqlite3_stmt* st, int i, const QByteArray& text) {
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    void run(int index, std::initializer_list<Value> values) {
        sqlite3_stmt* st = statements_[index];
        int i = 0;
        for (const Value& v : values) {
            ++i;
            if (const double* d = std::get_if<double>(&v))
                sqlite3_bind_double(st, i, *d);
            else
                bind(st, i, std::get<QByteArray>(v));
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }

    sqlite3* db_;
    std::vector<sqlite3_stmt*> statements_;
};

// The same sales posted through the posting (outside the measured time), deleted by the raw
// statements on a second connection to the same file.
void BM_SaleReverse20_RawSqlite(benchmark::State& state) {
    Shop shop(20);
    Tdm m;
    m.start(shop.dir.path());
    sqlite3* raw = nullptr;
    sqlite3_open(shop.file().toUtf8().constData(), &raw);
    sqlite3_exec(raw, "pragma journal_mode=WAL; pragma synchronous=FULL", nullptr, nullptr,
                 nullptr);
    const QList<DocumentLine> lines = saleLines(20);
    {
        RawReversal reversal(raw);
        int doc = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const QString number = QString("XS%1").arg(++doc);
            postSale(m, saleHeader(number, lines), lines, {});
            state.ResumeTiming();
            reversal.reverse(number);
        }
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_SaleReverse20_RawSqlite)->Unit(benchmark::kMicrosecond);

// Growth of the posting against raw SQLite as the books grow: 100-line credit sales posted one
// after the other on two shops of the same schema, one through the posting and one through the
// raw statements, taking turns so that both see the same disk and load, until each holds
// JXC_GROWTH_LINES sale lines (1 000 000 unless set). Each sale's time includes its number, drawn
// as a window draws it (the program's counter, or its raw insert). Reports the mean time per
// sale of the first and the last 200 sales of each and how much each grew; target: the posting's
// growth within 5 points of raw's. A single run scatters by some points either way: compare the
// median of three (bench/README.md).
void BM_Growth_PostingVsRaw(benchmark::State& state) {
    constexpr int kLines = 100, kWindow = 200;
    const int sales =
        std::max(2 * kWindow, qEnvironmentVariableIntValue("JXC_GROWTH_LINES") > 0
                                  ? qEnvironmentVariableIntValue("JXC_GROWTH_LINES") / kLines
                                  : 1000000 / kLines);
    for (auto _ : state) {
        Shop postingShop(kLines), rawShop(kLines);
        Tdm m;
        m.start(postingShop.dir.path());
        sqlite3* raw = nullptr;
        sqlite3_open(rawShop.file().toUtf8().constData(), &raw);
        sqlite3_exec(raw, "pragma journal_mode=WAL; pragma synchronous=FULL", nullptr, nullptr,
                     nullptr);
        const QList<DocumentLine> lines = saleLines(kLines);
        double postFirst = 0, postLast = 0, rawFirst = 0, rawLast = 0;
        {
            RawSale sale(raw, kLines);
            QElapsedTimer t;
            for (int i = 1; i <= sales; ++i) {
                t.start();
                const QString number = m.nextNumber("XS");
                postSale(m, saleHeader(number, lines), lines, {});
                const double post = t.nsecsElapsed() / 1e6;
                t.start();
                sale.save(sale.drawNumber(), lines);
                const double rawMs = t.nsecsElapsed() / 1e6;
                if (i <= kWindow) {
                    postFirst += post;
                    rawFirst += rawMs;
                } else if (i > sales - kWindow) {
                    postLast += post;
                    rawLast += rawMs;
                }
            }
        }
        sqlite3_close(raw);
        const double postGrowth = (postLast / postFirst - 1) * 100;
        const double rawGrowth = (rawLast / rawFirst - 1) * 100;
        state.counters["lines"] = m.db().scalar("select count(*) from yewuc").toDouble();
        state.counters["posting_first_ms"] = postFirst / kWindow;
        state.counters["posting_last_ms"] = postLast / kWindow;
        state.counters["raw_first_ms"] = rawFirst / kWindow;
        state.counters["raw_last_ms"] = rawLast / kWindow;
        state.counters["posting_growth_pct"] = postGrowth;
        state.counters["raw_growth_pct"] = rawGrowth;
        state.counters["gap_points"] = postGrowth - rawGrowth;
    }
}
BENCHMARK(BM_Growth_PostingVsRaw)->Iterations(1)->Unit(benchmark::kSecond);

// 1 000 sales of 100 lines each, one after the other, on one database: the time per sale over
// the first and the last 50 sales, and the size of the file at the end.
void BM_ThousandSales_Growth(benchmark::State& state) {
    constexpr int kSales = 1000, kLines = 100, kWindow = 50;
    for (auto _ : state) {
        Shop shop(kLines);
        Tdm m;
        m.start(shop.dir.path());
        const QList<DocumentLine> lines = saleLines(kLines);
        double firstMs = 0, lastMs = 0;
        QElapsedTimer timer;
        for (int i = 1; i <= kSales; ++i) {
            const DocumentHeader h = saleHeader(QString("XS%1").arg(i), lines);
            timer.start();
            postSale(m, h, lines, {});
            const double ms = timer.nsecsElapsed() / 1e6;
            if (i <= kWindow) firstMs += ms;
            if (i > kSales - kWindow) lastMs += ms;
        }
        m.db().execNative("pragma wal_checkpoint(TRUNCATE)");
        state.counters["first50_ms_per_sale"] = firstMs / kWindow;
        state.counters["last50_ms_per_sale"] = lastMs / kWindow;
        state.counters["lines"] = m.db().scalar("select count(*) from yewuc").toDouble();
        state.counters["db_MB"] = QFileInfo(shop.file()).size() / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_ThousandSales_Growth)->Iterations(1)->Unit(benchmark::kSecond);

// A receipt ready to send: a 100-line sale read back from books of 200 such sales and laid out
// as ESC/POS bytes, as the counter does right after the save (target: within 20 ms).
void BM_ReceiptReady100(benchmark::State& state) {
    Shop shop(100);
    Tdm m;
    m.start(shop.dir.path());
    const QList<DocumentLine> lines = saleLines(100);
    for (int i = 1; i <= 200; ++i)
        postSale(m, saleHeader(QString("XS%1").arg(i), lines), lines, {});
    receipts::ReceiptSettings settings;
    settings.paperMm = 80;
    for (auto _ : state) {
        const std::optional<receipts::ReceiptDoc> doc =
            receipts::readReceipt(m.db(), receipts::ReceiptKind::Sale, "XS200");
        benchmark::DoNotOptimize(
            receipts::composeReceipt(*doc, settings, QDateTime::currentDateTime(), false, true));
    }
}
BENCHMARK(BM_ReceiptReady100)->Unit(benchmark::kMillisecond);

}  // namespace
