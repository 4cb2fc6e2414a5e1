// The program entry's start-up as a user meets it.

#include <gtest/gtest.h>

#include "core/db/schema.h"
#include "core/testsupport/process.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"

namespace {

using jxc::test::ProcessOutcome;
using jxc::test::runProgram;

ProcessOutcome jxc(const QStringList& args) {
    return runProgram(JXC_PATH, args);
}

TEST(ProgramEntry, MissingSettingsFileEndsWithItsMessage) {
    jxc::test::TempFolder dir;
    jxc::db::schema::createNewDatabase(jxc::databasePath(dir.path()));
    const ProcessOutcome r = jxc({"--home", dir.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("缺少本系统的Ini文件，项目不能启动")) << r.err.toStdString();
}

TEST(ProgramEntry, DatabaseThatCannotOpenIsReported) {
    jxc::test::TempFolder dir;
    ASSERT_TRUE(jxc::copyTemplate(dir.path()));
    const ProcessOutcome r = jxc({"--home", dir.path()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("txl.mdb")) << r.err.toStdString();
}

TEST(ProgramEntry, StartsOnADeliveredFolder) {
    jxc::test::TempFolder dir;
    ASSERT_TRUE(jxc::copyTemplate(dir.path()));
    jxc::db::schema::createNewDatabase(jxc::databasePath(dir.path()));
    const ProcessOutcome r = jxc({"--home", dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("商贸进销存管理系统")) << r.out.toStdString();
}

}  // namespace
