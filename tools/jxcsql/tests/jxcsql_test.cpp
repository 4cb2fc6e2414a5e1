// The SQL console as an administrator uses it: a new database, queries, errors.

#include <gtest/gtest.h>

#include "core/testsupport/process.h"
#include "core/testsupport/tempfolder.h"

namespace {

using jxc::test::ProcessOutcome;
using jxc::test::runProgram;

// Runs the built console at JXCSQL_PATH with the given arguments, passing input on standard input,
// and returns its exit code and both outputs.
ProcessOutcome jxcsql(const QStringList& args, const QByteArray& input = {}) {
    return runProgram(JXCSQL_PATH, args, input);
}

TEST(Jxcsql, NewDatabaseListsThePermissionItems) {
    jxc::test::TempFolder dir;
    const QString db = dir.path("demo.mdb");
    ASSERT_EQ(jxcsql({"--new", db}).exitCode, 0);
    const ProcessOutcome r = jxcsql({db, "select * from pass"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The pass table must hold more than 40 rows besides the header line.
    ASSERT_GT(lines.size(), 40);
    EXPECT_EQ(lines[0], "id\tpid\tname\tcompass\tbeizhu");
    EXPECT_TRUE(r.out.contains("\txs_xs_frm\t"));
    // A second --new never overwrites a database.
    EXPECT_EQ(jxcsql({"--new", db}).exitCode, 1);
}

// The blank line between the two statements is skipped.
TEST(Jxcsql, PrintsTypedFieldsAndReadsStandardInput) {
    jxc::test::TempFolder dir;
    const QString db = dir.path("demo.mdb");
    ASSERT_EQ(jxcsql({"--new", db}).exitCode, 0);
    const ProcessOutcome r =
        jxcsql({db},
               "insert into yewuzhu (liushuihao, riqi, zjine, beizhu) values ('XS1', #2026-1-5#, "
               "12.5, null)\n\nselect liushuihao, riqi, zjine, beizhu from yewuzhu\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The date prints as yyyy-MM-dd, zjine with four decimals as a Currency column, and the null
    // beizhu as an empty last cell.
    EXPECT_EQ(r.out, "liushuihao\triqi\tzjine\tbeizhu\nXS1\t2026-01-05\t12.5000\t\n");
}

TEST(Jxcsql, ErrorsGoToStandardErrorWithExitCodeOne) {
    jxc::test::TempFolder dir;
    const QString db = dir.path("demo.mdb");
    ASSERT_EQ(jxcsql({"--new", db}).exitCode, 0);
    ProcessOutcome r = jxcsql({db, "selec * from sp"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("syntax error")) << r.err.toStdString();
    // A database file that does not exist fails to open: exit code 1 and a message on standard
    // error.
    r = jxcsql({dir.path("missing.mdb"), "select 1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

}  // namespace
