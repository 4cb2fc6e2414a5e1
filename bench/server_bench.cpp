// The cost of a sale on a PostgreSQL server: a 20-line credit sale through the posting (every
// statement through the dialect layer and the server engine) against the same statements sent
// raw with libpq (prepared once, bound per sale, one transaction with the writers' lock), and
// the same sale through the posting on the embedded file, one of each in turn so that all three
// see the same load. Reports the median time of each and the ratio posting / raw on the server.
//
// Needs a server as the tests do: JXC_TEST_SERVER, a libpq connection string of a user that may
// create databases (scripts/test-postgres makes a throwaway one); without it the benchmark says
// so and does nothing.
//
//   JXC_TEST_SERVER="host=/tmp/... user=jxc dbname=postgres" build/bin/jxc_server_bench

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "bench/journalshare.h"
#include "bench/rawtwins.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "documents/documentdata.h"

using namespace jxc;
using namespace jxc::documents;

namespace {

constexpr int kLines = 20;

QString server() {
    return qEnvironmentVariable("JXC_TEST_SERVER");
}

QString code(int i) {
    return QString("SP%1").arg(i, 4, 10, QChar('0'));
}

// The shop's rows: a warehouse, an account, a customer and the goods, all in stock.
void seed(db::Database& d) {
    db::Transaction tx(d);
    d.exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
    d.exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','0',0,'否')");
    d.exec(
        "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
        "values('KH1','李四',0,0,0,0)");
    for (int i = 1; i <= kLines; ++i) {
        d.exec(
            "insert into sp(bianhao,mingcheng,lsjia,jifen,avgPrice,sfjkc) "
            "values(?,'商品',10,1,6,'是')",
            {code(i)});
        d.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values(?,1000000,'CK1')", {code(i)});
    }
    tx.commit();
}

// A program folder whose shop lives in a new database of the server (or, without one, in the
// embedded file); the server database is dropped at the end.
struct Shop {
    QTemporaryDir dir;
    db::Database admin;
    QString name;      // the server database, empty for the file
    QString conninfo;  // how to reach it

    explicit Shop(bool onServer) {
        copyTemplate(dir.path());
        db::Database d;
        if (onServer) {
            static int counter = 0;
            name = QStringLiteral("jxc_bench_%1_%2").arg(getpid()).arg(++counter);
            admin.openServer(server());
            admin.execNative("DROP DATABASE IF EXISTS " + name);
            admin.execNative("CREATE DATABASE " + name);
            conninfo = server() + " dbname=" + name;
            d.openServer(conninfo);
            db::schema::createNewDatabase(d);
            IniFile(settingsPath(dir.path())).writeString("database", "server", conninfo);
        } else {
            db::schema::createNewDatabase(databasePath(dir.path()));
            d.openFile(databasePath(dir.path()));
        }
        seed(d);
    }
    ~Shop() {
        if (!name.isEmpty()) admin.execNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
};

QList<DocumentLine> saleLines() {
    QList<DocumentLine> lines;
    for (int i = 1; i <= kLines; ++i) {
        DocumentLine l;
        l.goods = code(i);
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

// The statements the posting of a 20-line credit sale runs, written for PostgreSQL by hand,
// prepared once and bound as text for every sale, in one transaction that first takes the
// writers' lock as every writer of the database does; its journal entry too, as the program
// writes it (the head read and locked, the entry written, the head moved on with the commit).
class RawSale {
public:
    explicit RawSale(const QString& conninfo) : c_(PQconnectdb(conninfo.toUtf8().constData())) {
        if (PQstatus(c_) != CONNECTION_OK) qFatal("%s", PQerrorMessage(c_));
        QByteArray in = "$1";
        for (int i = 2; i <= kLines; ++i)
            in += ",$" + QByteArray::number(i);
        const QByteArray statements[] = {
            "select count(*) from yewuzhu where liushuihao=$1",
            "select count(*) from ck where bianhao=$1",
            "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) "
            "values($1,$2,$3,$4,$5,$6,$7,$8)",
            "update khinfo set jifen=coalesce(jifen,0)+$1 where bianhao=$2",
            "insert into yewuzhu(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,"
            "jbywybianhao,zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,"
            "beizhu,sfpf,djzhuangtai,sfshangchuan,jifen) "
            "values($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16,$17,$18,$19,$20,$21,"
            "$22)",
            "update khinfo set jiesuanje=coalesce(jiesuanje,0)+$1,"
            "qiankuanje=coalesce(qiankuanje,0)+$2 where bianhao=$3",
            "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) "
            "values($1,$2,$3,$4,$5,$6,$7)",
            "select * from khinfo where bianhao=$1",
            "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) "
            "values($1,$2,$3,$4,$5,$6,$7,$8)",
            "update gscc set jine=jine+$1 where bianhao=$2",
            "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,zhekou,shuliang,xjjine,"
            "ywybianhao,khbianhao,xsrq,xh,xhsl,avgprice,sfpf,zdyms,tcds) "
            "values($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16)",
            "update kc set kcshuliang=coalesce(kcshuliang,0)-$1 "
            "where spbianhao=$2 and ckbianhao=$3",
            "select bianhao,jifen,sfjkc from sp where bianhao in (" + in + ")",
            "select xh,hash from czrztou where id=1 for update",
            "insert into czrz(xh,sj,lx,dj,djh,dw,je,czy,gzz,nr,qhash,hash) "
            "values($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12)",
        };
        int n = 0;
        for (const QByteArray& sql : statements) {
            PGresult* r = PQprepare(c_, QByteArray("s" + QByteArray::number(n++)).constData(),
                                    sql.constData(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                qFatal("%s: %s", sql.constData(), PQerrorMessage(c_));
            PQclear(r);
        }
    }
    ~RawSale() { PQfinish(c_); }

    void save(const QString& number, const QList<DocumentLine>& lines) {
        const QByteArray no = number.toUtf8();
        // The writers' lock of the server engine, taken in the same round trip as the begin.
        simple("BEGIN; SELECT pg_advisory_xact_lock(29968715730088553)");
        run(0, {no});
        run(1, {"CK1"});
        {
            std::vector<QByteArray> goods;
            for (const DocumentLine& l : lines)
                goods.push_back(l.goods.toUtf8());
            run(12, goods);
        }
        run(2, {"KH1", "YWY1", "2026-12-12", "40", "销售", no, "增加", no});
        run(3, {"40", "KH1"});
        run(4, {"FD1", no,  "",  "2026-12-12", "KH1",  "CK1", "YWY1", "40",   "400", "400", "385",
                "15",  "1", "0", "ZH1",        "处理", "0",   "",     "零售", "15",  "",    "40"});
        run(5, {"385", "15", "KH1"});
        run(6, {"2026-12-12", "KH1", "YWY1", "加欠款，减应付", "15", no, "销售"});
        run(7, {"KH1"});
        run(8, {"ZH1", "385", "客户欠款销售", "YWY1", "李四", "yewuzhu", no, "2026-12-12"});
        run(9, {"385", "ZH1"});
        for (const DocumentLine& l : lines) {
            const QByteArray goods = l.goods.toUtf8();
            run(10, {no, goods, "CK1", "10", "1", "2", "20", "YWY1", "KH1", "2026-12-12", "", "1",
                     "6", "零售", "", "0"});
            run(11, {"2", goods, "CK1"});
        }
        qint64 place = 1;
        QByteArray previous;
        {
            PGresult* r = PQexecPrepared(c_, "s13", 0, nullptr, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) qFatal("head: %s", PQerrorMessage(c_));
            if (PQntuples(r) == 1) {
                place = QByteArray(PQgetvalue(r, 0, 0)).toLongLong() + 1;
                previous = PQgetvalue(r, 0, 1);
            }
            PQclear(r);
        }
        const bench::JournalEntry e(place, "保存单据", "销售单", no, "李四", 400, "20 行",
                                    previous);
        run(14, {QByteArray::number(place), e.time, "保存单据", "销售单", no, "李四", "400", e.user,
                 e.station, "20 行", previous, e.hash});
        simple(QByteArray("update czrztou set xh=" + QByteArray::number(place) + ",hash='" +
                          e.hash + "' where id=1; COMMIT")
                   .constData());
    }

private:
    void simple(const char* sql) {
        PGresult* r = PQexec(c_, sql);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            qFatal("%s: %s", sql, PQerrorMessage(c_));
        PQclear(r);
    }
    void run(int index, const std::vector<QByteArray>& values) {
        std::vector<const char*> params;
        for (const QByteArray& v : values)
            params.push_back(v.constData());
        PGresult* r = PQexecPrepared(c_, QByteArray("s" + QByteArray::number(index)).constData(),
                                     int(params.size()), params.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            qFatal("statement %d: %s", index, PQerrorMessage(c_));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                benchmark::DoNotOptimize(PQgetvalue(r, row, col));
        PQclear(r);
    }

    PGconn* c_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ServerSaleSave20_PostingVsRaw(benchmark::State& state) {
    if (server().isEmpty()) {
        state.SkipWithError(
            "no PostgreSQL server given (set JXC_TEST_SERVER to a libpq connection string)");
        for (auto _ : state) {
        }
        return;
    }
    Shop postingShop(true), rawShop(true), fileShop(false);
    Tdm onServer, onFile;
    onServer.start(postingShop.dir.path());
    onFile.start(fileShop.dir.path());
    RawSale raw(rawShop.conninfo);
    const QList<DocumentLine> lines = saleLines();
    std::vector<double> postWall, rawWall, fileWall;
    int doc = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        const QString number = QString("XS%1").arg(++doc);
        const DocumentHeader h = saleHeader(number, lines);
        t.start();
        benchmark::DoNotOptimize(postSale(onServer, h, lines, {}));
        postWall.push_back(t.nsecsElapsed() / 1e3);
        t.start();
        raw.save(number, lines);
        rawWall.push_back(t.nsecsElapsed() / 1e3);
        t.start();
        benchmark::DoNotOptimize(postSale(onFile, h, lines, {}));
        fileWall.push_back(t.nsecsElapsed() / 1e3);
    }
    state.counters["server_posting_us"] = median(postWall);
    state.counters["server_raw_us"] = median(rawWall);
    state.counters["x_raw"] = median(postWall) / median(rawWall);
    state.counters["file_posting_us"] = median(fileWall);
}
BENCHMARK(BM_ServerSaleSave20_PostingVsRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What the journal adds to a 20-line sale (bench/journalshare.h).
void BM_ServerSaleSave20_JournalShare(benchmark::State& state) {
    if (server().isEmpty()) {
        state.SkipWithError(
            "no PostgreSQL server given (set JXC_TEST_SERVER to a libpq connection string)");
        for (auto _ : state) {
        }
        return;
    }
    Shop shop(true);
    Tdm m;
    m.start(shop.dir.path());
    const QList<DocumentLine> lines = saleLines();
    int doc = 0;
    bench::measureJournalShare(state, m.db(), [&] {
        const QString number = QString("XS%1").arg(++doc);
        benchmark::DoNotOptimize(postSale(m, saleHeader(number, lines), lines, {}));
    });
}
BENCHMARK(BM_ServerSaleSave20_JournalShare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
