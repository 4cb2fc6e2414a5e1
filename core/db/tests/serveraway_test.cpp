// A database server that goes away under the program: a session ended by an administrator, a
// server restarted or stopped for a while. A statement outside a transaction is run again on a
// new connection, a transaction broken half way is undone and run again whole, a commit cut off
// is never run twice, a server that stays away is named in Chinese, and what the server says on
// the way goes to the program's log, not to standard error.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "core/db/database.h"
#include "core/db/tests/engines.h"
#include "core/testsupport/pgcluster.h"

using namespace jxc::db;
using jxc::test::EngineKind;

namespace {

// What the engine gave the program's log.
struct Log {
    std::mutex mutex;
    QStringList lines;
    QString all() {
        std::lock_guard lock(mutex);
        return lines.join('\n');
    }
};

Log& log() {
    static Log l;
    return l;
}

// Standard error, caught in a file while a test runs.
class StderrCatcher {
public:
    StderrCatcher() : file_(dir_.path("stderr.txt")) {
        fflush(stderr);
        saved_ = dup(2);
        FILE* f = fopen(file_.toLocal8Bit().constData(), "w");
        dup2(fileno(f), 2);
        fclose(f);
    }
    ~StderrCatcher() { release(); }
    QString text() {
        release();
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    void release() {
        if (saved_ < 0) return;
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    jxc::test::TempFolder dir_;
    QString file_;
    int saved_ = -1;
};

class ServerAway : public ::testing::Test {
protected:
    void SetUp() override {
        if (!scratch.open(EngineKind::Server, dir, db)) JXC_SKIP_WITHOUT_SERVER();
        admin.openServer(jxc::test::ScratchDatabase::server());
        db.exec("create table t(n Long, s varchar(20))");
        {
            std::lock_guard lock(log().mutex);
            log().lines.clear();
        }
        Database::setLogHook([](const QString& text) {
            std::lock_guard lock(log().mutex);
            log().lines << text;
        });
    }
    void TearDown() override { Database::setLogHook({}); }

    // Ends every session of the test's database, as an administrator would, and waits until
    // they are gone.
    void cut() {
        const QString others =
            QStringLiteral("from pg_stat_activity where datname = '%1' and pid <> pg_backend_pid()")
                .arg(databaseName());
        admin.execNative("select pg_terminate_backend(pid) " + others);
        for (int i = 0; i < 200 && admin.scalar("select count(*) " + others).toInt() > 0; ++i)
            QThread::msleep(10);
    }
    QString databaseName() { return scratch.target().section("dbname=", -1).trimmed(); }
    int count(const QString& where) {
        return db.scalar("select count(*) from t where " + where).toInt();
    }

    // The commit of a transaction that inserted n into t sleeps for a while first (a check
    // deferred to the commit).
    void slowCommitOf(int n, double seconds) {
        db.execNative(
            QStringLiteral("create function slow_commit() returns trigger language plpgsql as "
                           "$$ begin perform pg_sleep(%1); return null; end $$; "
                           "create constraint trigger slow after insert on t deferrable initially "
                           "deferred for each row when (new.n = %2) execute function slow_commit()")
                .arg(seconds)
                .arg(n));
    }

    // Runs act(admin connection, "from pg_stat_activity ..." of the sleeping session) once, on a
    // thread of its own, as soon as a session of the test's database sleeps in its commit.
    std::thread whenCommitSleeps(std::function<void(Database&, const QString&)> act) {
        return std::thread([this, act] {
            Database k;
            k.openServer(jxc::test::ScratchDatabase::server());
            const QString sleeping =
                QStringLiteral(
                    "from pg_stat_activity where datname = '%1' and wait_event = 'PgSleep'")
                    .arg(databaseName());
            for (int i = 0; i < 500 && !committed; ++i) {
                if (k.scalar("select count(*) " + sleeping).toInt() > 0) return act(k, sleeping);
                QThread::msleep(10);
            }
        });
    }

    // Inserts n into t in a transaction of its own, run again when lost; returns the runs.
    int insertRepeatedWhenLost(Database& on, int n) {
        int runs = 0;
        repeatWhenLost(on, [&] {
            ++runs;
            Transaction tx(on);
            on.exec("insert into t values(?,'x')", {n});
            tx.commit();
        });
        committed = true;
        return runs;
    }

    std::atomic<bool> committed = false;

    jxc::test::TempFolder dir;
    jxc::test::ScratchDatabase scratch;
    Database db, admin;
};

TEST_F(ServerAway, ASessionEndedBetweenStatementsIsNotNoticed) {
    StderrCatcher err;
    db.exec("insert into t values(1,'a')");
    struct Case {
        const char* what;
        std::function<void()> step;
        int rows;  // in t afterwards
    };
    const Case cases[] = {
        {"a read", [] {}, 1},
        {"a write of its own", [&] { db.exec("insert into t values(2,'b')"); }, 2},
        {"a transaction",
         [&] {
             Transaction tx(db);
             db.exec("insert into t values(3,'c')");
             db.exec("update t set s='C' where n=3");
             tx.commit();
         },
         3},
        {"an edited result",
         [&] {
             ResultSet rs = db.open("select * from t where n=1");
             cut();
             rs.edit();
             rs.setValue("s", "A");
             rs.post();
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cut();
        c.step();
        EXPECT_EQ(db.scalar("select count(*) from t").toInt(), c.rows);
    }
    EXPECT_EQ(db.scalar("select s from t where n=1").toString(), "A");
    EXPECT_EQ(db.scalar("select s from t where n=3").toString(), "C");
    EXPECT_EQ(db.transactionDepth(), 0);
    // The server's words outside a statement (a warning here; the reason it ends a session) and
    // every loss of the connection are the program's to keep, not the terminal's.
    db.execNative("do $$ begin raise warning 'jxc test notice'; end $$");
    EXPECT_TRUE(log().all().contains("jxc test notice")) << log().all().toStdString();
    EXPECT_TRUE(log().all().contains(kConnectionLostText));
    EXPECT_TRUE(log().all().contains(QStringLiteral("已重新连接数据库服务器")));
    EXPECT_EQ(err.text(), "");
}

TEST_F(ServerAway, ATransactionBrokenHalfWayIsUndoneAndRunsAgainWhole) {
    db.begin();
    db.exec("insert into t values(10,'x')");
    cut();
    try {
        db.exec("insert into t values(11,'x')");
        ADD_FAILURE() << "a statement of a broken transaction succeeded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isRepeatable());
        EXPECT_TRUE(e.message().startsWith(kConnectionLostText)) << e.message().toStdString();
    }
    // Nothing more runs in it, at any level, until it is rolled back; then all is as before.
    EXPECT_THROW(db.begin(), DbError);
    EXPECT_THROW(db.scalar("select count(*) from t"), DbError);
    EXPECT_EQ(db.transactionDepth(), 1);
    db.rollback();
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(count("n in (10,11)"), 0);

    // Cut at every step of a transaction with a nested level: each time it runs again, whole.
    for (int cutAt = 1; cutAt <= 4; ++cutAt) {
        SCOPED_TRACE(cutAt);
        const int n = 100 * cutAt;
        int runs = 0;
        repeatWhenLost(db, [&] {
            ++runs;
            int step = 0;
            const auto next = [&] {
                if (runs == 1 && ++step == cutAt) cut();
            };
            Transaction tx(db);
            db.exec("insert into t values(?, 'outer')", {n});
            next();
            {
                Transaction inner(db);
                db.exec("insert into t values(?, 'inner')", {n + 1});
                next();
                inner.commit();
            }
            next();
            db.exec("update t set s = 'done' where n = ?", {n});
            next();
            tx.commit();
        });
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(count(QStringLiteral("n = %1 and s = 'done'").arg(n)), 1);
        EXPECT_EQ(count(QStringLiteral("n = %1").arg(n + 1)), 1);
    }
    // Inside an outer transaction the outer level is the one to run again.
    db.begin();
    cut();
    try {
        repeatWhenLost(db, [&] { db.exec("insert into t values(7,'x')"); });
        ADD_FAILURE() << "the inner level ran again inside a broken transaction";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isRepeatable());
    }
    db.rollback();
    EXPECT_EQ(count("n = 7"), 0);
}

// The connection breaks while the server is committing (a deferred check sleeps at commit): the
// server undid the transaction, the engine finds that out on a new connection, and the
// transaction runs again once.
TEST_F(ServerAway, ACommitCutOffIsLookedUpAndNeverRunTwice) {
    slowCommitOf(99, 1);
    std::thread killer = whenCommitSleeps([](Database& k, const QString& sleeping) {
        k.execNative("select pg_terminate_backend(pid) " + sleeping);
    });
    const int runs = insertRepeatedWhenLost(db, 99);
    killer.join();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(count("n = 99"), 1);
}

// The sockets this process holds open.
QSet<int> openSockets() {
    QSet<int> fds;
    for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System)) {
        struct stat st {};
        const int fd = name.toInt();
        if (fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) fds.insert(fd);
    }
    return fds;
}

// The answer to a commit is lost although the commit landed: the client's end of the connection
// is shut while the server is still committing (a deferred check sleeps at commit). On a new
// connection the engine finds the transaction committed, and the caller goes on as if nothing
// happened: the work is not run again.
TEST_F(ServerAway, ACommitThatLandedWithoutAnAnswerIsFoundCommitted) {
    slowCommitOf(98, 0.5);
    const QSet<int> before = openSockets();
    Database victim;
    victim.openServer(scratch.target());
    const QSet<int> own = openSockets() - before;
    ASSERT_EQ(own.size(), 1);
    const int fd = *own.begin();
    // The server commits on; its answer finds nobody.
    std::thread cutter =
        whenCommitSleeps([fd](Database&, const QString&) { ::shutdown(fd, SHUT_RDWR); });
    const int runs = insertRepeatedWhenLost(victim, 98);
    cutter.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(count("n = 98"), 1);
    EXPECT_TRUE(log().all().contains(QStringLiteral("已提交"))) << log().all().toStdString();
    // The connection goes on working.
    victim.exec("insert into t values(97,'y')");
    EXPECT_EQ(count("n = 97"), 1);
}

// A server of the test's own, stopped and started under an open connection.
TEST(ServerRestart, ARestartIsNotNoticedAndAServerDownIsNamedInChinese) {
    if (jxc::test::ScratchDatabase::server().isEmpty()) JXC_SKIP_WITHOUT_SERVER();
    jxc::test::PgCluster pg;
    ASSERT_TRUE(pg.ok()) << pg.why().toStdString();
    Database db;
    db.openServer(pg.conninfo());
    db.exec("create table t(n Long)");
    db.exec("insert into t values(1)");

    // Restarted at once: the next statement of an open connection works.
    ASSERT_TRUE(pg.stop());
    ASSERT_TRUE(pg.start());
    EXPECT_EQ(db.scalar("select count(*) from t").toInt(), 1);

    // Stopped: every kind of step fails, saying so in Chinese, and nothing is left half done.
    ASSERT_TRUE(pg.stop());
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a read", [&] { db.scalar("select count(*) from t"); }},
        {"a write", [&] { db.exec("insert into t values(2)"); }},
        {"a transaction run again when lost",
         [&] {
             repeatWhenLost(db, [&] {
                 Transaction tx(db);
                 db.exec("insert into t values(2)");
                 tx.commit();
             });
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        try {
            step();
            ADD_FAILURE() << "no error with the server down";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isConnectionLost());
            EXPECT_FALSE(e.mayHaveCommitted());
            EXPECT_TRUE(e.message().startsWith(kServerDownText)) << e.message().toStdString();
        }
        EXPECT_EQ(db.transactionDepth(), 0);
    }

    // Back: the next write lands once.
    ASSERT_TRUE(pg.start());
    db.exec("insert into t values(2)");
    EXPECT_EQ(db.scalar("select count(*) from t").toInt(), 2);
}

}  // namespace
