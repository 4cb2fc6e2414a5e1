// Moving a shop's data between databases: every row and every money amount arrives, a target
// that holds data is refused and left as it was.

#include <gtest/gtest.h>

#include "core/db/copy.h"
#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/db/tests/engines.h"
#include "core/testsupport/tempfolder.h"

using namespace jxc::db;
using jxc::test::EngineKind;
using jxc::test::TempFolder;

namespace {

class Copy : public ::testing::TestWithParam<EngineKind> {};

TEST_P(Copy, GoesThereAndBackWithEveryRowAndRefusesATargetWithData) {
    TempFolder dir;
    const QString source = dir.path("source.mdb");
    schema::createNewDatabase(source);
    Database from;
    from.openFile(source);
    from.exec(
        "insert into yewuzhu (liushuihao, riqi, zjine, beizhu) values ('XS1', #2026-1-5#, "
        "12.3456, 'O''Brien')");
    from.exec("insert into yewuzhu (liushuihao, riqi, zjine) values ('XS2', #2026-1-6#, 0.0001)");

    jxc::test::ScratchDatabase scratch;
    Database middle;
    if (!scratch.open(GetParam(), dir, middle, "middle.mdb")) JXC_SKIP_WITHOUT_SERVER();
    const QList<TableCopy> copied = copyDatabase(from, middle);
    EXPECT_EQ(copied.size(), from.tables().size());
    EXPECT_EQ(middle.scalar("select sum(zjine) from yewuzhu").toDouble(), 12.3457);
    EXPECT_EQ(middle.scalar("select beizhu from yewuzhu where liushuihao='xs1'").toString(),
              "O'Brien");
    // The counters number on after the rows that came with their own numbers.
    const qint64 top = middle.scalar("select max(id) from log").toLongLong();
    middle.exec("insert into log(name) values('new')");
    EXPECT_EQ(middle.lastInsertId(), top + 1);

    // A target with data is refused and keeps what it had.
    EXPECT_THROW(copyDatabase(from, middle), DbError);
    EXPECT_EQ(middle.scalar("select count(*) from yewuzhu").toInt(), 2);

    Database back;
    back.openFile(dir.path("back.mdb"), true);
    copyDatabase(middle, back);
    EXPECT_EQ(back.scalar("select count(*) from pass").toInt(),
              from.scalar("select count(*) from pass").toInt());
    EXPECT_EQ(back.scalar("select riqi from yewuzhu where liushuihao='XS2'").toDate(),
              QDate(2026, 1, 6));
    EXPECT_EQ(back.scalar("select count(*) from log").toInt(),
              from.scalar("select count(*) from log").toInt() + 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Copy, ::testing::Values(EngineKind::File, EngineKind::Server),
                         jxc::test::engineName);

}  // namespace
