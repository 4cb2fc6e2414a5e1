// Several workstations on one shop's data: programs of their own (separate processes, each with
// its own connection) sell from the same stock at the same time, on the embedded file and on a
// database server. Nothing is lost: every number is unique, and stock, balances, the account
// and the points add up to exactly what the sales say.

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "core/db/tests/engines.h"
#include "core/services/journal.h"
#include "core/util/inifile.h"
#include "documents/orders.h"
#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::EngineKind;

namespace {

constexpr int kPrograms = 4;

class Workstations : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::Database shop;
        if (GetParam() == EngineKind::File) {
            db::schema::createNewDatabase(databasePath(dir.path()));
            shop.openFile(databasePath(dir.path()));
        } else {
            if (!scratch.open(GetParam(), dir, shop)) JXC_SKIP_WITHOUT_SERVER();
            db::schema::createNewDatabase(shop);
            IniFile(settingsPath(dir.path())).writeString("database", "server", scratch.target());
        }
        test::seedShop(shop);
        shop.close();
        // Points per goods item: SP1 earns 2, SP3 0.5.
        IniFile(settingsPath(dir.path())).writeString("xtbl", "khjf", "sp");
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
        setDm(&m);
    }
    void TearDown() override { setDm(nullptr); }

    // Sales per program: the server is the engine meant for several workstations; on the file
    // (a commit is a flush to disk) fewer show the same.
    int salesEach() const { return GetParam() == EngineKind::Server ? 250 : 40; }
    double number(const QString& sql) { return m.db().scalar(sql).toDouble(); }
    int count(const QString& sql) { return m.db().scalar(sql).toInt(); }

    // One program: starts on the folder as jxc does and saves its sales one after another,
    // writing the numbers it saved, or the error that stopped it, to a file of its own, and what
    // the engine logged to another.
    [[noreturn]] void sell(int program, int sales) {
        QFile out(dir.path(QStringLiteral("program%1.txt").arg(program)));
        const QString logFile = dir.path(QStringLiteral("program%1.log").arg(program));
        db::Database::setLogHook([logFile](const QString& text) {
            QFile f(logFile);
            if (f.open(QIODevice::Append)) f.write(text.simplified().toUtf8() + "\n");
        });
        int code = 0;
        try {
            Tdm own;
            if (own.start(dir.path()).status != StartupResult::Status::Ok) _exit(2);
            out.open(QIODevice::WriteOnly);
            for (int i = 0; i < sales; ++i) {
                DocumentHeader h = test::headerFor(own, DocumentKind::Sale);
                DocumentLine a, b;
                a.goods = "SP1";
                b.goods = "SP3";
                for (DocumentLine* l : {&a, &b}) {
                    l->warehouse = "CK1";
                    l->price = 10;
                    l->quantity = 1;
                    l->amount = 10;
                }
                h.due = h.paid = 20;
                postSale(own, h, {a, b}, {});
                out.write(h.number.toUtf8() + "\n");
            }
        } catch (const db::DbError& e) {
            out.write("error: " + e.message().simplified().toUtf8() + " in " +
                      e.statement().simplified().toUtf8() + "\n");
            code = 1;
        }
        out.close();
        // No destructors of the parent's objects run here: its connection is the parent's.
        _exit(code);
    }

    // Programs selling at once, each in a process of its own; returns when all have ended.
    // The connection of this one is not carried into them. While they run, meanwhile() runs.
    void sellAtOnce(int programs, int sales, const std::function<void()>& meanwhile = {}) {
        m.db().close();
        std::vector<pid_t> children;
        for (int p = 0; p < programs; ++p) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) sell(p, sales);
            children.push_back(child);
        }
        std::thread side;
        if (meanwhile) side = std::thread(meanwhile);
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        sold = true;
        if (side.joinable()) side.join();
        m.openDatabase();
    }

    // The numbers the programs saved, each checked to be all of that program's sales.
    QStringList numbersSold(int programs, int sales) {
        QStringList numbers;
        for (int p = 0; p < programs; ++p) {
            QFile in(dir.path(QStringLiteral("program%1.txt").arg(p)));
            EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << "program " << p;
            const QStringList lines =
                QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
            for (const QString& l : lines)
                EXPECT_FALSE(l.startsWith("error")) << "program " << p << ": " << l.toStdString();
            EXPECT_EQ(lines.size(), sales) << "program " << p;
            numbers << lines;
        }
        return numbers;
    }

    // What the programs' engines logged.
    QString engineLogs(int programs) {
        QString log;
        for (int p = 0; p < programs; ++p) {
            QFile f(dir.path(QStringLiteral("program%1.log").arg(p)));
            if (f.open(QIODevice::ReadOnly)) log += QString::fromUtf8(f.readAll());
        }
        return log;
    }

    // Every sale the programs saved is in the books exactly once: its number, its header and
    // two lines, its stock, money and points.
    void expectEverySaleOnce(int programs, int sales) {
        QStringList numbers = numbersSold(programs, sales);
        const int kSales = programs * sales;
        EXPECT_EQ(numbers.size(), kSales);
        numbers.removeDuplicates();
        EXPECT_EQ(numbers.size(), kSales) << "numbers never repeat";
        EXPECT_EQ(count("select count(*) from yewuzhu"), kSales);
        EXPECT_EQ(count("select count(distinct liushuihao) from yewuzhu"), kSales);
        EXPECT_EQ(count("select count(*) from yewuc"), 2 * kSales);
        EXPECT_EQ(count("select count(*) from gsccmx"), kSales);
        // Stock: SP1 had 10 in CK1, SP3 had no row there and gets one, once.
        EXPECT_DOUBLE_EQ(
            number("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"),
            10 - kSales);
        EXPECT_EQ(count("select count(*) from kc where spbianhao='SP3'"), 1);
        EXPECT_DOUBLE_EQ(number("select kcshuliang from kc where spbianhao='SP3'"), -kSales);
        EXPECT_DOUBLE_EQ(number("select sum(kcshuliang) from kc where spbianhao='SP1'"),
                         15 - kSales);
        // Money: the account and the customer's balance carry every sale exactly once.
        EXPECT_DOUBLE_EQ(number("select jine from gscc where bianhao='ZH1'"), 1000 + kSales * 20);
        EXPECT_DOUBLE_EQ(number("select jiesuanje from khinfo where bianhao='KH1'"), kSales * 20);
        EXPECT_DOUBLE_EQ(number("select sum(zjine) from yewuzhu"), kSales * 20);
        // Points: 2.5 a sale, in the customer's total and in one movement row per sale.
        EXPECT_DOUBLE_EQ(number("select jifen from khinfo where bianhao='KH1'"), kSales * 2.5);
        EXPECT_EQ(count("select count(*) from jfmx"), kSales);
        EXPECT_DOUBLE_EQ(number("select sum(jf) from jfmx"), kSales * 2.5);
        // The journal: one entry per sale, in one unbroken chain whichever program wrote it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from czrz where lx='%1'")
                            .arg(QString::fromUtf8(journal::kind::Posting))),
                  kSales);
        const journal::CheckResult chain = journal::verify(m.db());
        EXPECT_TRUE(chain.intact) << journal::checkMessage(chain).toStdString();
        EXPECT_EQ(chain.entries, kSales);
    }

    std::atomic<bool> sold = false;
    test::TempFolder dir;
    test::ScratchDatabase scratch;
    Tdm m;
};

TEST_P(Workstations, FourProgramsSellFromTheSameStockAtOnceAndNothingIsLost) {
    sellAtOnce(kPrograms, salesEach());
    expectEverySaleOnce(kPrograms, salesEach());
}

// Two programs convert the same reservation into a sale at the same moment: one sale is saved,
// the other program is told the reservation was dealt with, and nothing of its sale remains.
TEST_P(Workstations, TwoProgramsConvertingOneReservationMakeOneSale) {
    OrderHeader order;
    order.number = m.nextNumber("KHYD");
    order.date = order.pickupDate = QDate(2026, 3, 5);
    order.partner = "KH1";
    order.discountText = "1";
    saveOrder(m, OrderKind::Reservation, order, {{"SP1", 10, 1, 2, 20, 0}}, false);
    m.db().close();
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QFile out(dir.path(QStringLiteral("program%1.txt").arg(p)));
            out.open(QIODevice::WriteOnly);
            try {
                Tdm own;
                if (own.start(dir.path()).status != StartupResult::Status::Ok) _exit(2);
                DocumentHeader h = test::headerFor(own, DocumentKind::Sale);
                DocumentLine l;
                l.goods = "SP1";
                l.warehouse = "CK1";
                l.price = 10;
                l.quantity = 2;
                l.amount = 20;
                h.due = h.paid = 20;
                postConverted(own, {OrderKind::Reservation, order.number, false},
                              [&] { return postSale(own, h, {l}, {}); });
                out.write("saved");
            } catch (const db::DbError& e) {
                out.write(e.message().toUtf8());
            }
            out.close();
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    QStringList outcomes;
    for (int p = 0; p < 2; ++p) {
        QFile in(dir.path(QStringLiteral("program%1.txt").arg(p)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        outcomes << QString::fromUtf8(in.readAll());
    }
    outcomes.sort();
    EXPECT_EQ(outcomes, QStringList({"saved", QString::fromUtf8(kAlreadyConverted)}));
    m.openDatabase();
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
    EXPECT_EQ(count("select count(*) from yewuc"), 1);
    EXPECT_DOUBLE_EQ(number("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"),
                     8);
    EXPECT_DOUBLE_EQ(number("select jine from gscc where bianhao='ZH1'"), 1020);
    EXPECT_TRUE(isOrderDone(m, OrderKind::Reservation, order.number));
}

INSTANTIATE_TEST_SUITE_P(Engines, Workstations,
                         ::testing::Values(EngineKind::File, EngineKind::Server),
                         jxc::test::engineName);

// The connection to the server is cut while a sale is half saved (its stock row is held by
// another program, and the server ends the sale's session meanwhile): the server undoes what the
// sale had written, and the sale runs again, whole, on a new connection and lands once.
class LostConnection : public Workstations {};

TEST_P(LostConnection, MidSaveRunsAgainWholeAndLandsOnce) {
    m.db().setBusyTimeout(30000);
    db::Database holder, killer;
    holder.openServer(scratch.target());
    killer.openServer(scratch.target());
    holder.execNative("BEGIN; SELECT 1 FROM kc WHERE spbianhao = 'SP1' FOR UPDATE");

    std::atomic<bool> saveEnded = false;
    std::atomic<int> cuts = 0;
    std::thread cut([&] {
        // Whatever session of this database waits for the held row is the sale's: it is ended
        // once, then the row is let go.
        for (int i = 0; i < 1000 && !saveEnded && cuts == 0; ++i) {
            cuts += killer
                        .scalar(
                            "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                            "WHERE datname = current_database() AND wait_event_type = 'Lock'")
                        .toInt();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        holder.execNative("ROLLBACK");
    });
    DocumentHeader h = test::headerFor(m, DocumentKind::Sale);
    DocumentLine l;
    l.goods = "SP1";
    l.warehouse = "CK1";
    l.price = 10;
    l.quantity = 1;
    l.amount = 10;
    h.due = h.paid = 10;
    QString error;
    try {
        postSale(m, h, {l}, {});
    } catch (const db::DbError& e) {
        error = e.message();
    }
    saveEnded = true;
    cut.join();
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
    EXPECT_EQ(count("select count(*) from yewuzhu where liushuihao=" + db::quoted(h.number)), 1);
    EXPECT_EQ(count("select count(*) from yewuc"), 1);
    EXPECT_EQ(count("select count(*) from gsccmx"), 1);
    EXPECT_DOUBLE_EQ(number("select jine from gscc where bianhao='ZH1'"), 1010);
    EXPECT_DOUBLE_EQ(number("select jiesuanje from khinfo where bianhao='KH1'"), 10);
    EXPECT_DOUBLE_EQ(number("select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"),
                     9);
}

// Three programs save 150 sales each while their sessions are ended at random moments (some
// hundred cuts, as an administrator or a restarting server would): no save fails, and the books
// hold every sale exactly once.
TEST_P(LostConnection, CutsAtRandomLoseNoSaleAndPostNoneTwice) {
    constexpr int kSellers = 3, kEach = 150;
    int cuts = 0;
    sellAtOnce(kSellers, kEach, [&] {
        db::Database killer;
        killer.openServer(scratch.target());
        std::mt19937 random(36);
        while (!sold) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
            // One session of the sellers, whichever the server lists first after a random skip.
            cuts += killer
                        .scalar(QStringLiteral(
                                    "SELECT count(pg_terminate_backend(pid)) FROM (SELECT pid "
                                    "FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() ORDER BY pid OFFSET %1 LIMIT 1) s")
                                    .arg(random() % kSellers))
                        .toInt();
        }
    });
    EXPECT_GE(cuts, 20);
    std::printf("%d sessions ended; %lld commits cut off and found committed\n", cuts,
                qlonglong(engineLogs(kSellers).count(QStringLiteral("已提交"))));
    expectEverySaleOnce(kSellers, kEach);
}

INSTANTIATE_TEST_SUITE_P(Engines, LostConnection, ::testing::Values(EngineKind::Server),
                         jxc::test::engineName);

// Twenty workstations save 500 sales each at once on the server: the writers take turns, and
// every sale lands once.
class ManyWorkstations : public Workstations {};

TEST_P(ManyWorkstations, TwentyProgramsSell500SalesEachAtOnce) {
    sellAtOnce(20, 500);
    expectEverySaleOnce(20, 500);
}

INSTANTIATE_TEST_SUITE_P(Engines, ManyWorkstations, ::testing::Values(EngineKind::Server),
                         jxc::test::engineName);

}  // namespace
