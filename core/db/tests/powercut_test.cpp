// Commits that returned survive a power cut: the engine's settings (write-ahead log, full sync)
// against a disk that loses, tears and reorders every write that was not synced.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <random>

#include "core/db/database.h"
#include "core/testsupport/powercutvfs.h"
#include "core/testsupport/tempfolder.h"

using namespace jxc::db;
using jxc::test::PowerCutVfs;
using jxc::test::TempFolder;

namespace {

constexpr int kCommits = 12;

struct Outcome {
    int returned = 0;  // commits that returned before the power went
    int held = 0;      // rows the database holds after the restart
    QString integrity;
    bool inOrder = true;  // the rows held are exactly 1..held
    int syncs = 0;        // syncs asked for while the power was armed
};

class PowerCut : public ::testing::Test {
protected:
    void SetUp() override {
        seed = dir.path("seed.mdb");
        Database db;
        db.openFile(seed, true);
        db.exec("create table yewuzhu(id integer, liushuihao varchar(50), beizhu text)");
    }

    // Runs kCommits one-row transactions (each row big enough to span pages now and then) with
    // the power armed, then restarts on what the disk holds.
    Outcome run(const std::function<void(PowerCutVfs&)>& arm, const QString& setup = {}) {
        const QString path = dir.path("txl.mdb");
        for (const char* side : {"", "-wal", "-shm"})
            QFile::remove(path + side);
        QFile::copy(seed, path);
        Outcome o;
        {
            Database db;
            db.openFile(path);
            if (!setup.isEmpty()) db.execNative(setup);
            arm(vfs);
            try {
                for (int i = 1; i <= kCommits; ++i) {
                    db.begin();
                    db.exec("insert into yewuzhu values(?, ?, ?)",
                            {i, QString("XS%1").arg(i), QString(700 * (i % 4), QChar(u'货'))});
                    db.commit();
                    ++o.returned;
                }
            } catch (const DbError&) {
            }
            o.syncs = vfs.syncs();
        }
        vfs.restorePower();
        Database db;
        db.openFile(path);
        o.integrity = db.scalar("pragma integrity_check").toString();
        o.held = db.scalar("select count(*) from yewuzhu").toInt();
        ResultSet rs = db.open("select id from yewuzhu order by id");
        int expected = 1;
        for (rs.first(); !rs.eof(); rs.next())
            o.inOrder = o.inOrder && rs.value("id").toInt() == expected++;
        return o;
    }

    // The syncs the whole run asks for with the power on.
    int syncPoints(const QString& setup = {}) {
        return run([](PowerCutVfs& p) { p.cutAtSync(0, PowerCutVfs::Loss::All); }, setup).syncs;
    }

    TempFolder dir;
    QString seed;
    PowerCutVfs vfs;
};

// Every sync point, every way of losing the unsynced writes, with and without checkpoints
// into the database file in between.
TEST_F(PowerCut, EveryReturnedCommitSurvivesAtEverySyncPoint) {
    struct Variant {
        const char* name;
        const char* setup;
    };
    const Variant variants[] = {
        {"commits in the log", ""},
        {"frequent checkpoints", "pragma wal_autocheckpoint=2"},
    };
    const PowerCutVfs::Loss losses[] = {PowerCutVfs::Loss::All, PowerCutVfs::Loss::TornLast,
                                        PowerCutVfs::Loss::Random};
    for (const Variant& v : variants) {
        const int points = syncPoints(v.setup);
        ASSERT_GE(points, kCommits) << v.name;
        for (int sync = 1; sync <= points + 1; ++sync) {
            for (const PowerCutVfs::Loss loss : losses) {
                SCOPED_TRACE(::testing::Message()
                             << v.name << ", sync " << sync << ", loss " << int(loss));
                const Outcome o = run(
                    [&](PowerCutVfs& p) { p.cutAtSync(sync, loss, std::uint32_t(sync)); }, v.setup);
                EXPECT_EQ(o.integrity, "ok");
                EXPECT_TRUE(o.inOrder);
                // The commit under way may or may not have reached the disk; none before it
                // may be missing.
                EXPECT_GE(o.held, o.returned);
                EXPECT_LE(o.held, std::min(o.returned + 1, kCommits));
            }
        }
    }
}

TEST_F(PowerCut, EveryReturnedCommitSurvivesACutAtRandomWrites) {
    std::mt19937 rng(20260105);
    for (int round = 0; round < 60; ++round) {
        const int write = std::uniform_int_distribution<int>(1, 80)(rng);
        SCOPED_TRACE(::testing::Message() << "write " << write);
        const Outcome o =
            run([&](PowerCutVfs& p) { p.cutAtWrite(write, PowerCutVfs::Loss::Random, rng()); },
                round % 2 ? "pragma wal_autocheckpoint=2" : "");
        EXPECT_EQ(o.integrity, "ok");
        EXPECT_TRUE(o.inOrder);
        EXPECT_GE(o.held, o.returned);
        EXPECT_LE(o.held, std::min(o.returned + 1, kCommits));
    }
}

// The simulation finds what it is there to find: without a sync at each commit, commits that
// returned are lost. (The first sync writes the new log's header, the second comes with the
// first checkpoint.)
TEST_F(PowerCut, CommitsWithoutSyncAreLost) {
    const Outcome o = run([](PowerCutVfs& p) { p.cutAtSync(2, PowerCutVfs::Loss::All); },
                          "pragma synchronous=NORMAL; pragma wal_autocheckpoint=4");
    EXPECT_EQ(o.integrity, "ok");
    EXPECT_GT(o.returned, 0);
    EXPECT_LT(o.held, o.returned);
}

}  // namespace
