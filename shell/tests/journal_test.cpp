// The journal in the shell's hands: a clearing starts a new chain that names the old one's end, a
// restore goes on from the backup's chain, and the check at start-up runs on a connection of its
// own and reports a chain broken by another tool.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "core/services/journal.h"
#include "shell/backup.h"
#include "shell/clearing.h"
#include "shell/journalcheck.h"
#include "shell/tests/fixture.h"

namespace {

using namespace jxc;

// Each test runs once per engine kind listed in the instantiation at the end of the file, and
// SetUp gives it a ProgramFolder with its own new database.
class JournalOn : public ::testing::TestWithParam<test::EngineKind> {
protected:
    void SetUp() override {
        home = std::make_unique<test::ProgramFolder>(GetParam());
        // When the server engine is asked for but none is configured, ProgramFolder leaves ready
        // false and the test is skipped instead of running on a half-built folder.
        if (!home->ready) JXC_SKIP_WITHOUT_SERVER();
    }
    db::Database& db() { return home->dm.db(); }
    // The text goes into the entry's number field, which later checks read back as entry.number,
    // so entries can be told apart by it.
    void note(const QString& what) {
        journal::append(db(), {QString::fromUtf8(journal::kind::Settlement), {}, what, {}, 1, {}});
    }
    // The window runs from yesterday to tomorrow, so every entry written during the test falls
    // inside it even if the run crosses midnight.
    QList<journal::StoredEntry> entries() {
        return journal::entriesOf(db(), QDate::currentDate().addDays(-1),
                                  QDate::currentDate().addDays(1));
    }
    std::unique_ptr<test::ProgramFolder> home;
};

TEST_P(JournalOn, EachClearingStartsANewChainThatNamesTheOldOnesEnd) {
    struct Case {
        const char* what;
        std::function<void(db::Database&)> clear;
    };
    // The cases run in turn on one database, so the chain that one clearing starts is the old
    // chain for the next case.
    const Case cases[] = {
        {"清除所有数据", [](db::Database& d) { clearAllData(d); }},
        {"清除业务数据，保留基本数据", [](db::Database& d) { clearBusinessData(d, {}); }},
        {"清除业务数据，账户余额清零", [](db::Database& d) { clearBusinessDataAndAccounts(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two entries go in before each clearing so that the old chain has a last entry whose hash
        // and sequence can be compared.
        note("A");
        note("B");
        const QList<journal::StoredEntry> before = entries();
        // The hash is captured before the clearing removes those entries; the new chain's first
        // entry must point back to it through previousHash and mention it in its detail.
        const QString lastHash = before.last().hash;
        c.clear(db());
        const QList<journal::StoredEntry> after = entries();
        // Only the clearing's own entry is left, and it restarts the sequence at 1.
        ASSERT_EQ(after.size(), 1);
        const journal::StoredEntry& first = after.first();
        EXPECT_EQ(first.entry.kind, QString::fromUtf8(journal::kind::Clearing));
        EXPECT_EQ(first.sequence, 1);
        EXPECT_EQ(first.previousHash, lastHash);
        // The detail opens with the case's text, which shows which clearing wrote it.
        EXPECT_TRUE(first.entry.detail.startsWith(QString::fromUtf8(c.what)));
        EXPECT_TRUE(first.entry.detail.contains(lastHash));
        EXPECT_TRUE(first.entry.detail.contains(QString::number(before.last().sequence)));
        EXPECT_TRUE(journal::verify(db()).intact);
        // One more entry checks that appending goes on from the new chain: verify then counts two
        // entries, the clearing entry and C.
        note("C");
        const journal::CheckResult r = journal::verify(db());
        EXPECT_TRUE(r.intact) << journal::checkMessage(r).toStdString();
        EXPECT_EQ(r.entries, 2);
    }
}

TEST_P(JournalOn, ARestoreGoesOnFromTheBackupsChain) {
    note("A");
    // The backup and the restore get fixed times a minute apart instead of the clock's.
    const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 1));
    const BackupResult b = backupDatabase(home->path("bak"), moment);
    ASSERT_EQ(b.status, BackupStatus::Ok) << b.error.toStdString();
    // B is written after the backup, so the restore drops it: A comes back from the backup,
    // followed by one Restore entry that names the backup file.
    note("B, lost with the restore");
    ASSERT_TRUE(restoreDatabase(b.file, moment.addSecs(60)).ok);
    const QList<journal::StoredEntry> after = entries();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].entry.number, "A");
    EXPECT_EQ(after[1].entry.kind, QString::fromUtf8(journal::kind::Restore));
    EXPECT_TRUE(after[1].entry.detail.contains(QFileInfo(b.file).fileName()));
    EXPECT_TRUE(journal::verify(db()).intact);
}

TEST_P(JournalOn, TheStartupCheckRunsApartAndFindsAnEditedEntry) {
    for (const char* n : {"A", "B", "C"})
        note(n);
    // The check runs on home->target(), the way another program would reach the data, and a local
    // event loop spins until the callback delivers the result; context is the receiver that scopes
    // the callback.
    const auto check = [&] {
        journal::CheckResult result;
        QString error;
        QObject context;
        QEventLoop loop;
        checkJournalInBackground(home->target(), &context,
                                 [&](const journal::CheckResult& r, const QString& e) {
                                     result = r;
                                     error = e;
                                     loop.quit();
                                 });
        loop.exec();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return result;
    };
    EXPECT_TRUE(check().intact);
    // The id of the second entry, B, is kept to compare with the brokenId the check reports.
    const qint64 second = entries()[1].id;
    {
        // The edit goes through a separate connection that closes at the end of the block,
        // changing that czrz row directly instead of through journal::append.
        db::Database other;
        other.openAny(home->target());
        other.exec(QStringLiteral("update czrz set djh='X' where id=%1").arg(second));
    }
    const journal::CheckResult r = check();
    EXPECT_FALSE(r.intact);
    EXPECT_EQ(r.brokenId, second);
    // The warning shown to the user must name the broken id.
    EXPECT_TRUE(journalBrokenWarning(r).contains(QString::number(second)));
}

// Two workstations on the same books take turns, one of them also rolling back an entry at
// either level: each appends after the other's last entry, never after one it remembers.
TEST_P(JournalOn, TurnsOfTwoConnectionsAndRolledBackEntriesKeepOneChain) {
    // other is a second connection to the same target, and appends alternate between it and the
    // fixture's connection.
    db::Database other;
    other.openAny(home->target());
    const auto entry = [](const char* what) {
        return journal::Entry{QString::fromUtf8(journal::kind::Settlement), {}, what, {}, 1, {}};
    };
    note("A");
    note("B");
    journal::append(other, entry("C"));
    note("D");
    // The entry inside a rolled-back transaction must leave no gap, so E must chain straight onto
    // D.
    db().begin();
    journal::append(db(), entry("lost with its transaction"));
    db().rollback();
    note("E");
    db().begin();
    journal::append(db(), entry("F"));
    // The nested begin is the savepoint level: its rollback drops only the entry written inside
    // it, and F and G survive the outer commit.
    db().begin();
    journal::append(db(), entry("lost with its savepoint"));
    db().rollback();
    journal::append(db(), entry("G"));
    db().commit();
    journal::append(other, entry("H"));
    db().exec(QStringLiteral("update czrztou set xh=xh where id=1"));
    note("I");
    QStringList order;
    for (const journal::StoredEntry& e : entries())
        order << e.entry.number;
    // Only committed entries appear, in the order they were appended, whichever connection wrote
    // them.
    EXPECT_EQ(order.join(','), "A,B,C,D,E,F,G,H,I");
    const journal::CheckResult r = journal::verify(db());
    EXPECT_TRUE(r.intact) << journal::checkMessage(r).toStdString();
}

// A deleted document's record reads back as it was, whatever its text holds.
TEST_P(JournalOn, ADocumentsRecordReadsBackWhateverItsTextHolds) {
    // The note holds quotes, a backslash, a newline, a carriage return, a tab and a control
    // character, all of which the snapshot text has to carry through.
    const QString note = QString::fromUtf8("引号\"反斜\\换行\n回车\r制表\t控制\x01/结束");
    // khbianhao is inserted as null, so the snapshot has to keep that key with a null value
    // instead of dropping it.
    db().exec(
        "insert into yewuzhu(liushuihao, riqi, zjine, beizhu, khbianhao) values ('T1', ?, ?, ?, "
        "null)",
        {QDate(2026, 12, 14), 12.3456, note});
    // documentSnapshot records the yewuzhu row whose liushuihao is T1 together with its yewuc
    // lines, and readSnapshot parses that back, so the assertions check the round trip.
    const journal::Snapshot s = journal::readSnapshot(
        journal::documentSnapshot(db(), "yewuzhu", "yewuc", QString("T1"), "liushuihao"));
    EXPECT_EQ(s.headerTable, "yewuzhu");
    EXPECT_EQ(s.lineTable, "yewuc");
    ASSERT_EQ(s.header.size(), 1);
    // No yewuc rows were inserted, so lines is empty.
    EXPECT_TRUE(s.lines.isEmpty());
    const QVariantMap h = s.header.first();
    EXPECT_EQ(h.value("beizhu").toString(), note);
    EXPECT_EQ(h.value("riqi").toDate(), QDate(2026, 12, 14));
    // The amount has four decimals, which checks that the number comes back without rounding.
    EXPECT_DOUBLE_EQ(h.value("zjine").toDouble(), 12.3456);
    EXPECT_TRUE(h.contains("khbianhao"));
    EXPECT_TRUE(h.value("khbianhao").isNull());
}

// engineName names each instance after its engine, so a test's name shows which engine it ran on.
INSTANTIATE_TEST_SUITE_P(Engines, JournalOn,
                         ::testing::Values(test::EngineKind::File, test::EngineKind::Server),
                         test::engineName);

}  // namespace
