// The automatic backups: a copy taken while another program writes is consistent and checked, a
// copy that fails its check is not kept and the failure is reported, the rotation keeps the right
// copies over a year of days, and a kept copy restores.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

#include "core/services/journal.h"
#include "core/testsupport/damage.h"
#include "core/util/inifile.h"
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "shell/tests/fixture.h"

namespace {

using namespace jxc;
namespace ab = jxc::autobackup;

const QDateTime kMoment(QDate(2026, 3, 7), QTime(9, 5, 1));

class AutoBackupOn : public ::testing::TestWithParam<test::EngineKind> {
protected:
    void SetUp() override {
        home = std::make_unique<test::ProgramFolder>(GetParam());
        if (!home->ready) JXC_SKIP_WITHOUT_SERVER();
        folder = home->path("usb/jxc");
    }
    db::Database& db() { return home->dm.db(); }
    std::unique_ptr<test::ProgramFolder> home;
    QString folder;
};

TEST_P(AutoBackupOn, ACopyTakenWhileAnotherProgramWritesIsConsistentAndChecked) {
    // Enough rows that the file's copy takes many steps.
    db().begin();
    for (int i = 0; i < 3000; ++i)
        db().exec("insert into ck(bianhao,mingcheng,dizhi,lianxiren) values(?,?,?,?)",
                  {QStringLiteral("C%1").arg(i), QStringLiteral("仓库%1").arg(i),
                   QString(50, u'地'), QString(50, u'注')});
    db().commit();
    journal::append(db(), {QString::fromUtf8(journal::kind::Settlement), {}, "A", {}, 1, {}});
    const int before = home->count("select count(*) from ck");

    std::atomic<bool> done{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        db::Database other;
        other.openAny(home->target());
        while (!done) {
            db::Transaction tx(other);
            other.exec("insert into ck(bianhao) values(?)",
                       {QStringLiteral("W%1").arg(written.load())});
            journal::append(other,
                            {QString::fromUtf8(journal::kind::Settlement), {}, "W", {}, 1, {}});
            tx.commit();
            ++written;
        }
    });
    int steps = 0;
    ab::Options o;
    o.progress = [&](int) {
        ++steps;
        std::this_thread::yield();
        return true;
    };
    const ab::Result r = ab::makeBackup(home->target(), folder, kMoment, o);
    done = true;
    writer.join();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(QFileInfo(r.file).fileName(), "txl_20260307_090501.mdb");
    EXPECT_GT(written.load(), 0) << "the other program wrote during the backup";
    // The file is copied a few pages at a time; a server's rows in one snapshot.
    if (GetParam() == test::EngineKind::File) EXPECT_GT(steps, 2);

    const ab::Check check = ab::checkFile(r.file);
    EXPECT_TRUE(check.ok) << check.text.toStdString();
    EXPECT_TRUE(check.text.contains(QStringLiteral("日志完整"))) << check.text.toStdString();
    // One moment of the books: each written row came with its journal entry, in the copy too.
    db::Database copy;
    copy.openReadOnly(r.file);
    const int rows = copy.scalar("select count(*) from ck").toInt();
    EXPECT_GE(rows, before);
    EXPECT_LE(rows, before + written.load());
    EXPECT_EQ(copy.scalar("select count(*) from czrz where djh='W'").toInt(), rows - before);
    EXPECT_TRUE(journal::verify(copy).intact);
    // Nothing but the copy and its check's record is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({"txl_20260307_090501.mdb", "txl_20260307_090501.txt"}));
    const QList<ab::Stored> listed = ab::listBackups(folder);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.first().checked);
    EXPECT_EQ(listed.first().moment, kMoment);
}

TEST_P(AutoBackupOn, ACopyThatFailsItsCheckIsNotKeptAndIsReported) {
    ab::Options o;
    o.beforeCheck = [](const QString& file) { test::damageFile(file, test::Damage::PageZeroed); };
    const ab::Result r = ab::makeBackup(home->target(), folder, kMoment, o);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("备份未通过检查，没有保留")))
        << r.message.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    IniFile& ini = home->dm.settings();
    ab::setFolder(ini, folder);
    ab::recordResult(ini, r, kMoment);
    ab::State s = ab::state(ini, kMoment.date());
    EXPECT_EQ(s.kind, ab::State::Kind::Failed);
    EXPECT_TRUE(s.needsAttention());
    EXPECT_TRUE(s.text.contains(QStringLiteral("备份失败"))) << s.text.toStdString();
    EXPECT_TRUE(s.text.contains(QStringLiteral("2026-03-07 09:05")));

    // The next good copy clears it; a day later without one, it is missing.
    const ab::Result good = ab::makeBackup(home->target(), folder, kMoment.addSecs(60));
    ASSERT_TRUE(good.ok) << good.message.toStdString();
    ab::recordResult(ini, good, kMoment.addSecs(60));
    s = ab::state(ini, kMoment.date());
    EXPECT_EQ(s.kind, ab::State::Kind::Ok) << s.text.toStdString();
    EXPECT_TRUE(ab::hasBackupOn(folder, kMoment.date()));
    EXPECT_FALSE(ab::hasBackupOn(folder, kMoment.date().addDays(1)));
    EXPECT_EQ(ab::state(ini, kMoment.date().addDays(1)).kind, ab::State::Kind::Ok);
    EXPECT_EQ(ab::state(ini, kMoment.date().addDays(2)).kind, ab::State::Kind::Missing);
}

TEST_P(AutoBackupOn, ARotatedCopyRestores) {
    db().exec("insert into ck(bianhao) values('BEFORE')");
    const ab::Result kept = ab::makeBackup(home->target(), folder, kMoment);
    ASSERT_TRUE(kept.ok) << kept.message.toStdString();
    // Older copies of the same day and month give way to it.
    for (int h = 1; h <= 3; ++h) {
        const QDateTime older(kMoment.date(), QTime(h, 0));
        ASSERT_TRUE(QFile::copy(kept.file, QDir(folder).filePath(ab::fileNameFor(older))));
    }
    EXPECT_EQ(ab::rotate(folder).size(), 3);
    ASSERT_EQ(ab::listBackups(folder).size(), 1);
    db().exec("delete * from ck");
    db().exec("insert into ck(bianhao) values('AFTER')");
    const RestoreResult r = restoreDatabase(ab::listBackups(folder).first().file, kMoment);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(home->count("select count(*) from ck where bianhao='BEFORE'"), 1);
    EXPECT_EQ(home->count("select count(*) from ck where bianhao='AFTER'"), 0);
    EXPECT_TRUE(journal::verify(db()).intact);
}

INSTANTIATE_TEST_SUITE_P(Engines, AutoBackupOn,
                         ::testing::Values(test::EngineKind::File, test::EngineKind::Server),
                         test::engineName);

// A year of days with a backup at the first start and one at exit: every day the rotation runs,
// and at the year's end the newest copy of each of the last 7 days, of the last 4 weeks and of
// each of the 12 months is left.
TEST(AutoBackupRotation, KeepsTheRightCopiesAcrossAYear) {
    test::TempFolder dir;
    const QString folder = dir.path("bak");
    QDir().mkpath(folder);
    const auto put = [&](const QDateTime& moment) {
        const QString file = QDir(folder).filePath(ab::fileNameFor(moment));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QFile note(file.left(file.size() - 4) + ".txt");
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("通过\nok\n");
    };
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        put(QDateTime(day, QTime(9, 0)));
        put(QDateTime(day, QTime(18, 30)));
        ab::rotate(folder);
    }
    QStringList kept;
    for (const ab::Stored& s : ab::listBackups(folder))
        kept << s.moment.toString("MM-dd HH:mm");
    // 2026-12-31 is a Thursday: the days of Dec 25 to 31, the Sundays that end the three weeks
    // before (Dec 27 is already a day), and the last day of each month.
    const QStringList expected{"12-31 18:30", "12-30 18:30", "12-29 18:30", "12-28 18:30",
                               "12-27 18:30", "12-26 18:30", "12-25 18:30", "12-20 18:30",
                               "12-13 18:30", "11-30 18:30", "10-31 18:30", "09-30 18:30",
                               "08-31 18:30", "07-31 18:30", "06-30 18:30", "05-31 18:30",
                               "04-30 18:30", "03-31 18:30", "02-28 18:30", "01-31 18:30"};
    EXPECT_EQ(kept, expected);
    // Each copy's check record went with it.
    EXPECT_EQ(QDir(folder).entryList({"*.txt"}, QDir::Files).size(), expected.size());
}

}  // namespace
