// Backup copies and their restore, on real database files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "core/testsupport/damage.h"
#include "shell/backup.h"
#include "shell/tests/fixture.h"

namespace {

using namespace jxc;

const QDateTime kMoment(QDate(2026, 3, 7), QTime(9, 5, 1));

int rowsIn(const QString& file, const QString& sql) {
    db::Database copy;
    copy.openFile(file);
    return copy.scalar(sql).toInt();
}

TEST(BackupPath, TypedPathsBecomeOneFolder) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"  /srv/bak  ", "/srv/bak"},      // blanks around the path are dropped
        {"/srv/bak/", "/srv/bak"},         // one trailing separator goes
        {"C:\\bak\\day\\", "C:/bak/day"},  // backslashes are separators
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizedBackupPath(c.typed), c.expected) << c.typed;
    EXPECT_EQ(backupTimestamp(kMoment), "2026_03_07 09_05_01");
}

TEST(Backup, CreatesTheFoldersFromTheTopDownAndCopiesTheDatabase) {
    test::ProgramFolder home;
    home.dm.db().exec("insert into ck(bianhao,mingcheng) values('CK1','一号库')");
    QList<int> stages;
    const QString path = home.path("a/b/c");
    const BackupResult r = backupDatabase(path + "\\", kMoment, [&](int p) {
        stages << p;
        return true;
    });
    ASSERT_EQ(r.status, BackupStatus::Ok) << r.error.toStdString();
    EXPECT_EQ(r.file, path + "/2026_03_07 09_05_01/qavrun.dat");
    // The stages, and the copy's own steps between 70 and 100.
    ASSERT_GE(stages.size(), 5);
    EXPECT_EQ(stages.mid(0, 3), (QList<int>{40, 50, 70}));
    EXPECT_EQ(stages.last(), 100);
    EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end()));
    EXPECT_GT(stages[3], 70);
    EXPECT_EQ(rowsIn(r.file, "select count(*) from ck where bianhao='CK1'"), 1);
    EXPECT_TRUE(isProgramDatabase(r.file));
    // The connection stays open and usable.
    EXPECT_NO_THROW(home.dm.db().exec("insert into ck(bianhao) values('CK2')"));
}

TEST(Backup, SecondBackupInTheSameSecondReplacesTheFirst) {
    test::ProgramFolder home;
    const QString path = home.path("bak");
    ASSERT_EQ(backupDatabase(path, kMoment).status, BackupStatus::Ok);
    home.dm.db().exec("insert into ck(bianhao) values('CK9')");
    const BackupResult second = backupDatabase(path + "/", kMoment);
    ASSERT_EQ(second.status, BackupStatus::Ok);
    EXPECT_EQ(QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(rowsIn(second.file, "select count(*) from ck where bianhao='CK9'"), 1);
}

TEST(Backup, RefusalsLeaveNothingBehind) {
    test::ProgramFolder home;
    home.dir.write("afile", "x");
    EXPECT_EQ(backupDatabase("   ", kMoment).status, BackupStatus::EmptyPath);
    EXPECT_EQ(backupDatabase(home.path("afile/below"), kMoment).status,
              BackupStatus::CannotCreatePath);
    QDir(home.path("data")).removeRecursively();
    EXPECT_EQ(backupDatabase(home.path("bak"), kMoment).status, BackupStatus::NoDataFolder);
    EXPECT_FALSE(QFileInfo::exists(home.path("bak/2026_03_07 09_05_01")));
}

// Stopped at a stage or in the middle of the copy, a backup leaves neither a part of a file nor
// the dated folder it made; a copy of that second already there stays as it was.
TEST(Backup, StoppedLeavesNoPartOfACopy) {
    test::ProgramFolder home;
    // Enough pages that the copy takes several steps.
    home.dm.db().begin();
    for (int i = 0; i < 4000; ++i)
        home.dm.db().exec("insert into ck(bianhao, mingcheng) values(?, ?)",
                          {QString("C%1").arg(i), QString(100, QChar(0x4e00 + i % 500))});
    home.dm.db().commit();
    const QString path = home.path("bak");
    const QString folder = path + "/2026_03_07 09_05_01";
    struct Case {
        const char* name;
        std::function<bool(int)> stopAt;
    };
    const Case cases[] = {
        {"at the stage of the folders", [](int p) { return p != 50; }},
        {"before the copy", [](int p) { return p != 70; }},
        {"in the middle of the copy", [](int p) { return p <= 70 || p >= 99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> heard;
        const BackupResult r = backupDatabase(path, kMoment, [&](int p) {
            heard << p;
            return c.stopAt(p);
        });
        EXPECT_EQ(r.status, BackupStatus::Cancelled) << ::testing::PrintToString(heard.toVector());
        EXPECT_LT(heard.last(), 99);
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
    const BackupResult first = backupDatabase(path, kMoment);
    ASSERT_EQ(first.status, BackupStatus::Ok);
    home.dm.db().exec("insert into ck(bianhao) values('LATER')");
    EXPECT_EQ(backupDatabase(path, kMoment, [](int p) { return p <= 70 || p >= 99; }).status,
              BackupStatus::Cancelled);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"qavrun.dat"});
    EXPECT_EQ(rowsIn(first.file, "select count(*) from ck where bianhao like 'C%'"), 4000);
    EXPECT_EQ(rowsIn(first.file, "select count(*) from ck where bianhao='LATER'"), 0);
}

// Backup and restore on both engines: the embedded file, and a server database that sys.ini
// points at (whose backups are files of the embedded engine all the same).
class OnEngine : public ::testing::TestWithParam<test::EngineKind> {
protected:
    void SetUp() override {
        home = std::make_unique<test::ProgramFolder>(GetParam());
        if (!home->ready) JXC_SKIP_WITHOUT_SERVER();
    }
    std::unique_ptr<test::ProgramFolder> home;
};

class BackupOn : public OnEngine {};
class RestoreOn : public OnEngine {};

// Another program holds a write transaction open while the backup runs: the copy holds every
// committed row and none of the uncommitted ones, and it opens as a database.
TEST_P(BackupOn, IsConsistentWhileAnotherProgramWrites) {
    db::Database other;
    other.openAny(home->target());
    for (int i = 0; i < 50; ++i)
        other.exec(QStringLiteral("insert into ck(bianhao) values('C%1')").arg(i));
    other.exec("insert into yewuzhu(liushuihao, zjine) values('XS1', 12.3456)");
    other.begin();
    other.exec("insert into ck(bianhao) values('UNCOMMITTED')");
    const BackupResult r = backupDatabase(home->path("bak"), kMoment);
    other.rollback();
    ASSERT_EQ(r.status, BackupStatus::Ok) << r.error.toStdString();
    EXPECT_TRUE(isProgramDatabase(r.file));
    EXPECT_EQ(rowsIn(r.file, "select count(*) from ck where bianhao like 'C%'"), 50);
    EXPECT_EQ(rowsIn(r.file, "select count(*) from ck where bianhao='UNCOMMITTED'"), 0);
    {
        db::Database copy;
        copy.openFile(r.file);
        EXPECT_EQ(copy.scalar("select zjine from yewuzhu where liushuihao='XS1'").toDouble(),
                  12.3456);
        EXPECT_EQ(copy.scalar("select count(*) from pass").toInt(),
                  home->count("select count(*) from pass"));
    }
    // Put back, the copy opens and holds the committed rows.
    other.exec("insert into ck(bianhao) values('LATER')");
    other.close();
    ASSERT_TRUE(restoreDatabase(r.file, kMoment).ok);
    EXPECT_EQ(home->count("select count(*) from ck where bianhao like 'C%'"), 50);
    EXPECT_EQ(home->count("select count(*) from ck where bianhao='LATER'"), 0);
    // New rows number on after the restored ones.
    const int top = home->count("select max(id) from log");
    home->dm.db().exec("insert into log(name) values('after')");
    EXPECT_EQ(home->dm.db().lastInsertId(), top + 1);
}

TEST_P(RestoreOn, PutsTheBackupBackAndKeepsTheDatabaseItReplaced) {
    home->dm.db().exec("insert into ck(bianhao) values('BEFORE')");
    const BackupResult b = backupDatabase(home->path("bak"), kMoment);
    ASSERT_EQ(b.status, BackupStatus::Ok);
    home->dm.db().exec("delete * from ck");
    home->dm.db().exec("insert into ck(bianhao) values('AFTER')");

    const RestoreResult r = restoreDatabase(b.file, kMoment.addSecs(60));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(home->count("select count(*) from ck where bianhao='BEFORE'"), 1);
    EXPECT_EQ(home->count("select count(*) from ck where bianhao='AFTER'"), 0);
    EXPECT_EQ(rowsIn(r.keptCopy, "select count(*) from ck where bianhao='AFTER'"), 1);
    EXPECT_EQ(QFileInfo(r.keptCopy).path(), QFileInfo(home->dm.databasePath()).path());
    // The data module works on the restored data: its company query is open again.
    EXPECT_TRUE(home->dm.company().isOpen());
}

TEST_P(RestoreOn, WorksWhileAnotherProgramHasTheDatabaseOpen) {
    const BackupResult b = backupDatabase(home->path("bak"), kMoment);
    ASSERT_EQ(b.status, BackupStatus::Ok);
    db::Database other;
    other.openAny(home->target());
    other.exec("insert into ck(bianhao) values('OTHER')");
    ASSERT_TRUE(restoreDatabase(b.file, kMoment).ok);
    EXPECT_EQ(home->count("select count(*) from ck where bianhao='OTHER'"), 0);
    // The other program sees the restored database too.
    EXPECT_EQ(other.scalar("select count(*) from ck where bianhao='OTHER'").toInt(), 0);
}

TEST_P(RestoreOn, RefusesFilesThatAreNotADatabaseOfThisProgram) {
    home->dm.db().exec("insert into ck(bianhao) values('KEEP')");
    const QString text = home->dir.write("notes.dat", "this is not a database at all");
    const QString foreign = home->path("foreign.dat");
    {
        db::Database other;
        other.openFile(foreign, true);
        other.exec("create table t(a int)");
    }
    for (const QString& file : {text, foreign, home->path("missing.dat"), QString()}) {
        const RestoreResult r = restoreDatabase(file, kMoment);
        EXPECT_FALSE(r.ok) << file.toStdString();
        EXPECT_TRUE(r.keptCopy.isEmpty());
        EXPECT_EQ(home->count("select count(*) from ck where bianhao='KEEP'"), 1);
    }
    EXPECT_TRUE(QDir(home->path()).entryList({"txl.mdb.*.bak"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupOn,
                         ::testing::Values(test::EngineKind::File, test::EngineKind::Server),
                         test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, RestoreOn,
                         ::testing::Values(test::EngineKind::File, test::EngineKind::Server),
                         test::engineName);

// A backup whose rows the server refuses half-way (a date that does not exist, which the
// embedded file keeps as text) restores nothing: the server keeps every row it had, and the
// program goes on working on it.
TEST(RestoreOnServer, ThatFailsHalfWayLeavesTheServerAsItWas) {
    test::ProgramFolder home(test::EngineKind::Server);
    if (!home.ready) JXC_SKIP_WITHOUT_SERVER();
    home.dm.db().exec("insert into ck(bianhao) values('KEEP')");
    home.dm.db().exec("insert into yewuzhu(liushuihao, zjine) values('XS1', 5)");
    const BackupResult b = backupDatabase(home.path("bak"), kMoment);
    ASSERT_EQ(b.status, BackupStatus::Ok);
    {
        db::Database file;
        file.openFile(b.file);
        file.exec("delete * from ck");
        file.exec("insert into ck(bianhao) values('NEW')");
        file.execNative("UPDATE yewuzhu SET riqi = '2026-02-30'");
    }
    const RestoreResult r = restoreDatabase(b.file, kMoment.addSecs(1));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(home.count("select count(*) from ck where bianhao='KEEP'"), 1);
    EXPECT_EQ(home.count("select count(*) from ck where bianhao='NEW'"), 0);
    EXPECT_EQ(home.count("select count(*) from yewuzhu"), 1);
    EXPECT_NO_THROW(home.dm.db().exec("insert into ck(bianhao) values('NEXT')"));
}

// A damaged database file cannot be read, so it is kept as it is and replaced without being
// read; the start-up finds it damaged and starts on the restored file.
TEST(Restore, PutsABackupOverADamagedDatabase) {
    for (const test::DamageCase& c : test::kDamageCases) {
        SCOPED_TRACE(c.name);
        test::ProgramFolder home;
        home.dm.db().exec("insert into ck(bianhao) values('BACKED')");
        const BackupResult b = backupDatabase(home.path("bak"), kMoment);
        ASSERT_EQ(b.status, BackupStatus::Ok);
        db::Database& db = home.dm.db();
        db.begin();
        for (int i = 0; i < 400; ++i)
            db.exec("insert into ck(bianhao, mingcheng) values(?, ?)",
                    {QString("LATER%1").arg(i), QString(60, QChar(0x4e00 + i))});
        db.commit();
        db.close();
        const QString file = home.dm.databasePath();
        ASSERT_FALSE(QFileInfo::exists(file + "-wal"));
        test::damageFile(file, c.damage);
        const QByteArray damaged = test::fileBytes(file);

        const StartupResult started = home.dm.start(home.path());
        // A zeroed page of the rows themselves is found when they are read, not at the start.
        if (c.damage != test::Damage::PageZeroed) {
            EXPECT_EQ(started.status, StartupResult::Status::DatabaseDamaged);
            EXPECT_TRUE(started.message.startsWith(db::kDamagedText))
                << started.message.toStdString();
            EXPECT_FALSE(db.isOpen());
        }
        const RestoreResult r = restoreDatabase(b.file, kMoment.addSecs(60));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // A file found damaged is kept byte for byte; one that opened is kept through the
        // engine's backup, which copies its pages as they are.
        if (started.status != StartupResult::Status::Ok)
            EXPECT_EQ(test::fileBytes(r.keptCopy), damaged);
        else
            EXPECT_EQ(test::fileBytes(r.keptCopy).size(), damaged.size());
        EXPECT_EQ(home.dm.start(home.path()).status, StartupResult::Status::Ok);
        EXPECT_EQ(home.count("select count(*) from ck where bianhao='BACKED'"), 1);
        EXPECT_EQ(home.count("select count(*) from ck where bianhao like 'LATER%'"), 0);
        EXPECT_EQ(db.scalar("pragma integrity_check").toString(), "ok");
    }
}

}  // namespace
