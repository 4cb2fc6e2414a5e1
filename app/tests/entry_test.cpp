// The program entry and its automation driver as a user meets them: real processes on real
// program folders.

#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/services/storedpasswords.h"
#include "core/testsupport/damage.h"
#include "core/testsupport/process.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QFileInfo>

namespace {

using jxc::test::ProcessOutcome;
using jxc::test::runProgram;

ProcessOutcome jxc(const QStringList& args) {
    return runProgram(JXC_PATH, args);
}

// A delivered program folder with a new database.
struct Home {
    jxc::test::TempFolder dir;
    Home() {
        jxc::copyTemplate(dir.path());
        jxc::db::schema::createNewDatabase(jxc::databasePath(dir.path()));
    }
    ProcessOutcome run(const QByteArray& script) {
        return jxc({"--home", dir.path(), "--script", dir.write("script.js", script)});
    }
};

const QByteArray kStartUp = R"JS(
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
)JS";

TEST(ProgramEntry, MissingSettingsFileEndsWithItsMessage) {
    jxc::test::TempFolder dir;
    jxc::db::schema::createNewDatabase(jxc::databasePath(dir.path()));
    const ProcessOutcome r = jxc({"--home", dir.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("缺少本系统的Ini文件，项目不能启动")) << r.err.toStdString();
}

TEST(ProgramEntry, DamagedDatabaseEndsWithTheDamagedFileMessage) {
    for (const jxc::test::DamageCase& c : jxc::test::kDamageCases) {
        SCOPED_TRACE(c.name);
        // A zeroed page of the rows themselves is found when they are read, not at the start.
        if (c.damage == jxc::test::Damage::PageZeroed) continue;
        Home home;
        jxc::test::damageFile(jxc::databasePath(home.dir.path()), c.damage);
        const ProcessOutcome r = jxc({"--home", home.dir.path()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(jxc::db::kDamagedText)) << r.err.toStdString();
    }
}

TEST(ProgramEntry, ScriptThatNeverRanFailsWithTheReason) {
    // Without its settings file the program stops before the script runs; a script that would
    // have failed must not pass for that.
    jxc::test::TempFolder dir;
    jxc::db::schema::createNewDatabase(jxc::databasePath(dir.path()));
    const ProcessOutcome r =
        jxc({"--home", dir.path(), "--script", dir.write("script.js", "assert(false, 'ran');")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("缺少本系统的Ini文件，项目不能启动")) << r.err.toStdString();
}

// The window that could not draw its number says why and stays open without one: the save draws
// it once the database answers again.
TEST(ProgramEntry, SalesWindowUnderAnotherProgramsLockSaysSoAndStaysOpen) {
    Home home;
    const QString path = jxc::databasePath(home.dir.path());
    jxc::IniFile(jxc::settingsPath(home.dir.path())).writeString("database", "busytimeout", "200");
    jxc::db::Database other;
    other.openFile(path);
    // What the first start would write is in place, so that only the sales window needs the
    // database that the other program holds.
    other.exec("insert into company(userunitname) values ('测试商行')");
    jxc::hashPlainPasswords(other);
    other.begin();
    other.exec("insert into tceshi(t) values ('held')");

    const ProcessOutcome r = home.run(R"JS(
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
open("xs_xs_frm");
var shown = messages().join("|");
assert(shown.indexOf("数据库正被其他程序使用，请稍后再试\ndatabase is locked") >= 0, shown);
assert(exists("xs_xs_frm"), "the window stays");
assert(find("bianhao").text == "", "no number until the save draws one");
close();
assert(!exists("xs_xs_frm"), "closed without a question: nothing was entered");
assert(sql("select count(*) as n from log")[0].n == 1, "the program goes on");
log("went on");
)JS");
    other.rollback();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "went on");
}

// Runs the program without --home and $JXC_HOME, so that it makes its own folder under
// xdgDataHome (the fourth place it looks), and puts the environment back afterwards.
ProcessOutcome runOnUserDataFolder(const QString& xdgDataHome, const QByteArray& script,
                                   const jxc::test::TempFolder& dir) {
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME"), oldHome = qgetenv("JXC_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const bool hadHome = qEnvironmentVariableIsSet("JXC_HOME");
    qputenv("XDG_DATA_HOME", xdgDataHome.toUtf8());
    qunsetenv("JXC_HOME");
    const ProcessOutcome r = jxc({"--script", dir.write("script.js", script)});
    hadXdg ? qputenv("XDG_DATA_HOME", oldXdg) : qunsetenv("XDG_DATA_HOME");
    if (hadHome) qputenv("JXC_HOME", oldHome);
    return r;
}

TEST(ProgramEntry, FirstStartMakesTheUserDataFolderWithADatabase) {
    jxc::test::TempFolder dir;
    const ProcessOutcome r = runOnUserDataFolder(dir.path("xdg"), kStartUp + "log(folder());", dir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), dir.path("xdg/jxc"));
    EXPECT_FALSE(jxc::settingsFileMissing(dir.path("xdg/jxc")));
    EXPECT_TRUE(QFileInfo::exists(jxc::databasePath(dir.path("xdg/jxc"))));
}

TEST(ProgramEntry, UserDataFolderThatCannotBeMadeEndsWithTheFolderNamed) {
    jxc::test::TempFolder dir;
    dir.write("afile", "not a folder");
    const ProcessOutcome r = runOnUserDataFolder(dir.path("afile/share"), kStartUp, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(jxc::kPathNotFolderMessage)
                                   .arg(dir.path("afile/share/jxc"), dir.path("afile"))))
        << r.err.toStdString();
}

TEST(ProgramEntry, DatabaseThatCannotOpenIsReported) {
    jxc::test::TempFolder dir;
    ASSERT_TRUE(jxc::copyTemplate(dir.path()));
    const ProcessOutcome r = jxc({"--home", dir.path()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("txl.mdb")) << r.err.toStdString();
}

TEST(ProgramEntry, StartsTheMainWindowWithTheCaption) {
    Home home;
    const ProcessOutcome r = home.run(kStartUp + "log(caption());");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "商贸进销存管理系统 V1.0测试商行");
}

TEST(ProgramEntry, SkinThatIsNotThereLeavesTheDefaultLook) {
    Home home;
    jxc::IniFile(jxc::settingsPath(home.dir.path())).writeString("skindata", "skin", "gone.qss");
    const ProcessOutcome r = home.run(kStartUp + "assert(messages().length == 0, messages());");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// Every way a script can fail ends the program with 1 and says why.
TEST(AutomationDriver, FailuresExitWithTheirReason) {
    struct Case {
        const char* why;
        QByteArray script;
        const char* reason;
    };
    const Case cases[] = {
        {"a failed assert", kStartUp + "assert(1 == 2, '断言没有成立');", "断言没有成立"},
        {"an uncaught error", kStartUp + "throw new Error('出错了');", "出错了"},
        {"a window nobody prepared for", "start();", "Company_frm"},
        {"a control that is not there", kStartUp + "find('noSuchControl');", "noSuchControl"},
        {"an error inside a window's handler",
         "onDialog('Company_frm', function (w) { w.find('nothing').click(); }); start();",
         "nothing"},
        {"an answer left unused", kStartUp + "answer('Yes');", "Yes"},
        {"a window prepared for that never came",
         kStartUp + "onDialog('Fbackup', function (w) {});", "Fbackup"},
        {"a question nobody answered", kStartUp + "close();", "是否备份后退出"},
        {"a statement that writes", kStartUp + "sql('delete * from log');", "sql()"},
        // "分配权限" stays disabled until a user other than the built-in one is chosen.
        {"a disabled button", kStartUp + "open('logpass_frm'); find('assignButton').click();",
         "assignButton"},
    };
    for (const Case& c : cases) {
        Home home;
        const ProcessOutcome r = home.run(c.script);
        EXPECT_EQ(r.exitCode, 1) << c.why;
        EXPECT_TRUE(r.err.contains(c.reason)) << c.why << ": " << r.err.toStdString();
    }
}

TEST(AutomationDriver, QueriesAreReadOnly) {
    Home home;
    const ProcessOutcome r = home.run(kStartUp + "sql('delete * from log');");
    EXPECT_EQ(r.exitCode, 1);
    jxc::db::Database db;
    db.openFile(jxc::databasePath(home.dir.path()));
    EXPECT_EQ(db.scalar("select count(*) from log").toInt(), 1);
}

}  // namespace
