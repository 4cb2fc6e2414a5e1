/*
 * Checks how the program folder is chosen and filled. resolveProgramFolder takes a folder given on
 * the command line first, then JXC_HOME, then a jxc folder under the user data folder, which it
 * fills from the template named by JXC_TEMPLATE. copyTemplate keeps files already present, makes
 * empty template folders, leaves out resourcelibs, and when it fails it removes what it made and
 * reports a message naming the path at fault. Each test points JXC_TEMPLATE and XDG_DATA_HOME into
 * its own temporary folder through EnvironmentGuard, which restores the earlier values when the
 * test ends.
 */
#include "core/util/programfolder.h"

#include "core/testsupport/tempfolder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace jxc {
namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    // A saved null value means the variable was unset before the test, so it is unset again.
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    // A null QString unsets the variable instead of setting it to an empty value.
    void set(const char* name, const QString& value) {
        remember(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }

private:
    // Only the first call for a name saves a value, so several set calls in one test still restore
    // the value from before the test.
    void remember(const char* name) {
        if (saved_.count(name)) return;
        saved_[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
    }
    std::map<QByteArray, QByteArray> saved_;
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProgramFolderTest : public ::testing::Test {
protected:
    // JXC_HOME is cleared so that only this test's settings decide. The template holds settings, a
    // report, a resourcelibs folder and a read-only image.
    void SetUp() override {
        env.set("JXC_HOME", {});
        env.set("JXC_TEMPLATE", temp.path("template"));
        env.set("XDG_DATA_HOME", temp.path("xdg"));
        temp.write("template/data/sys.ini", "[db]\nbianhao=FD01\n");
        temp.write("template/report/提货单.fr3", "template");
        temp.write("template/resourcelibs/Resuorce.qrc", "<RCC/>");
        const QString readOnly = temp.write("template/data/image/top.jpg", "jpg");
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }

    // Declared before temp, so temp is destroyed first and the variables are restored last.
    EnvironmentGuard env;
    test::TempFolder temp;
};

TEST_F(ProgramFolderTest, CommandLineThenEnvironmentThenUserDataFolder) {
    env.set("JXC_HOME", temp.path("fromenv"));
    // The trailing slash of the command-line folder is removed.
    EXPECT_EQ(resolveProgramFolder(temp.path("option/")), temp.path("option"));
    EXPECT_EQ(resolveProgramFolder({}), temp.path("fromenv"));
    env.set("JXC_HOME", {});
    // The test program's own folder holds no data/sys.ini.
    EXPECT_EQ(resolveProgramFolder({}), temp.path("xdg/jxc"));
    // A relative XDG_DATA_HOME is not valid and gives the default under the home folder.
    env.set("HOME", temp.path("home"));
    env.set("XDG_DATA_HOME", "relative/path");
    // A relative XDG_DATA_HOME is ignored and HOME/.local/share is used; an unset one gives the
    // same result.
    EXPECT_EQ(resolveProgramFolder({}), temp.path("home/.local/share/jxc"));
    env.set("XDG_DATA_HOME", {});
    EXPECT_EQ(resolveProgramFolder({}), temp.path("home/.local/share/jxc"));
}

TEST_F(ProgramFolderTest, FirstRunFillsTheUserDataFolderFromTheTemplate) {
    const QString folder = resolveProgramFolder({});
    ASSERT_EQ(folder, temp.path("xdg/jxc"));
    EXPECT_FALSE(settingsFileMissing(folder));
    // The settings file is copied byte for byte.
    EXPECT_EQ(fileBytes(settingsPath(folder)), "[db]\nbianhao=FD01\n");
    EXPECT_TRUE(QFileInfo::exists(folder + "/report/提货单.fr3"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/resourcelibs"));
    // Copies of read-only template files can be changed by the user.
    EXPECT_TRUE(QFileInfo(folder + "/data/image/top.jpg").isWritable());

    // Later runs leave the user's files alone.
    QFile::remove(folder + "/report/提货单.fr3");
    temp.write("xdg/jxc/data/sys.ini", "[db]\nbianhao=MINE\n");
    // A later resolve copies nothing: the removed report stays removed and the user's settings
    // stay.
    EXPECT_EQ(resolveProgramFolder({}), folder);
    EXPECT_EQ(fileBytes(settingsPath(folder)), "[db]\nbianhao=MINE\n");
    EXPECT_FALSE(QFileInfo::exists(folder + "/report/提货单.fr3"));
}

TEST_F(ProgramFolderTest, CopyKeepsFilesAlreadyThereAndNeedsATemplate) {
    const QString target = temp.path("target");
    temp.write("target/txl.mdb", "the user's database");
    // The user's database already in the target is kept, and the rest of the template is still
    // copied.
    ASSERT_TRUE(copyTemplate(target));
    EXPECT_EQ(fileBytes(databasePath(target)), "the user's database");
    EXPECT_FALSE(settingsFileMissing(target));

    env.set("JXC_TEMPLATE", temp.path("empty-template"));
    QDir().mkpath(temp.path("empty-template"));
    // A template without settings makes the copy fail and leaves no settings file.
    EXPECT_FALSE(copyTemplate(temp.path("other")));
    EXPECT_TRUE(settingsFileMissing(temp.path("other")));
}

// Every file and folder under root, relative to it, sorted.
QStringList contents(const QString& root) {
    // Hidden and system entries are included so that dotfiles and links also count when contents
    // are compared before and after.
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST_F(ProgramFolderTest, EmptyFoldersOfTheTemplateAreMadeWithoutTheirPlaceholders) {
    // The placeholder file only keeps the template folder from being empty.
    temp.write("template/code/.gitkeep", "");
    const QString folder = resolveProgramFolder({});
    EXPECT_TRUE(QFileInfo(folder + "/code").isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/code/.gitkeep"));
}

// A user data folder that cannot be made: the message names the folder that is wrong, and
// nothing of a program folder is left behind.
TEST_F(ProgramFolderTest, UserDataFolderThatCannotBeMadeIsNamedAndNothingIsLeft) {
    struct Case {
        const char* why;
        QString xdg;           // XDG_DATA_HOME
        QString templateDir;   // JXC_TEMPLATE
        QString expected;      // the whole message
        QString mustNotExist;  // what must not be there afterwards
    };
    temp.write("afile", "not a folder");
    QDir().mkpath(temp.path("no-template"));
    // A link to a path that does not exist.
    QFile::link(temp.path("gone"), temp.path("dangling"));
    // Fills one or two placeholders of a message, depending on whether b is given.
    const auto message = [](const char* text, const QString& a, const QString& b = {}) {
        return b.isNull() ? QString::fromUtf8(text).arg(a) : QString::fromUtf8(text).arg(a, b);
    };
    std::vector<Case> cases = {
        {"the template is missing", temp.path("xdg"), temp.path("no-template"),
         message(kTemplateMissingMessage, temp.path("no-template")), temp.path("xdg")},
        {"XDG_DATA_HOME is a file",
         temp.path("afile"),
         temp.path("template"),
         message(kPathNotFolderMessage, temp.path("afile/jxc"), temp.path("afile")),
         {}},
        {"XDG_DATA_HOME under a file",
         temp.path("afile/share"),
         temp.path("template"),
         message(kPathNotFolderMessage, temp.path("afile/share/jxc"), temp.path("afile")),
         {}},
        {"XDG_DATA_HOME a link to nowhere", temp.path("dangling"), temp.path("template"),
         message(kPathNotFolderMessage, temp.path("dangling/jxc"), temp.path("dangling")),
         temp.path("gone")},
    };
    // Permissions do not hold for the superuser.
    if (geteuid() != 0) {
        QDir().mkpath(temp.path("readonly"));
        QFile::setPermissions(temp.path("readonly"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The message names readonly, the nearest existing folder, which cannot be written.
        cases.push_back({"a read-only home", temp.path("readonly/.local/share"),
                         temp.path("template"),
                         message(kFolderNotWritableMessage, temp.path("readonly/.local/share/jxc"),
                                 temp.path("readonly")),
                         temp.path("readonly/.local")});
    }
    for (const Case& c : cases) {
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("JXC_TEMPLATE", c.templateDir);
        // The stale text shows that the error is always overwritten, and on success it is cleared.
        QString error = "stale";
        const QString folder = resolveProgramFolder({}, &error);
        // Even on failure the folder is returned, and it has no settings file.
        EXPECT_EQ(folder, c.xdg + "/jxc") << c.why;
        EXPECT_EQ(error, c.expected) << c.why;
        EXPECT_TRUE(settingsFileMissing(folder)) << c.why;
        if (!c.mustNotExist.isEmpty()) EXPECT_FALSE(QFileInfo::exists(c.mustNotExist)) << c.why;
    }
    // afile still holds its 12 bytes, so no case wrote into it.
    EXPECT_EQ(QFileInfo(temp.path("afile")).size(), 12);
    QFile::setPermissions(temp.path("readonly"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A folder that can be made reports no message.
    env.set("XDG_DATA_HOME", temp.path("xdg"));
    QString error = "stale";
    resolveProgramFolder({}, &error);
    EXPECT_EQ(error, QString());
}

TEST_F(ProgramFolderTest, CopyThatFailsHalfWayTakesBackWhatItMade) {
    // The user's folder already holds a database, and a file where the template has a folder.
    temp.write("target/txl.mdb", "the user's database");
    // A file named report stands where the template has a folder, so the copy fails partway.
    temp.write("target/report", "in the way");
    temp.write("template/code/sys.ini", "[grid]");
    const QStringList before = contents(temp.path("target"));
    QString error;
    EXPECT_FALSE(copyTemplate(temp.path("target"), &error));
    EXPECT_EQ(error, QString::fromUtf8(kPathNotFolderMessage)
                         .arg(temp.path("target"), temp.path("target/report")));
    // Everything the failed copy made has been removed, and the target lists exactly what it held
    // before.
    EXPECT_EQ(contents(temp.path("target")), before);
    EXPECT_EQ(fileBytes(databasePath(temp.path("target"))), "the user's database");

    // Once the way is clear the copy completes.
    QFile::remove(temp.path("target/report"));
    // With the blocking file gone, the copy succeeds and the error is cleared.
    EXPECT_TRUE(copyTemplate(temp.path("target"), &error));
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(QFileInfo::exists(temp.path("target/report/提货单.fr3")));
    EXPECT_TRUE(QFileInfo::exists(temp.path("target/code/sys.ini")));
}

TEST_F(ProgramFolderTest, TemplateFolderFallsBackToTheSourceResources) {
    EXPECT_EQ(templateFolder(), temp.path("template"));
    env.set("JXC_TEMPLATE", {});
    // Without JXC_TEMPLATE the template is the cleaned JXC_RESOURCES_DIR path that is fixed when
    // the program is built.
    EXPECT_EQ(templateFolder(), QDir::cleanPath(QStringLiteral(JXC_RESOURCES_DIR)));
}

TEST(ProgramFolderPaths, FilesOfTheProgramFolder) {
    EXPECT_EQ(settingsPath("/p"), "/p/data/sys.ini");
    EXPECT_EQ(databasePath("/p"), "/p/txl.mdb");
    EXPECT_EQ(gridLayoutPath("/p"), "/p/code/sys.ini");
    // The message is pinned to its exact UTF-8 text.
    EXPECT_EQ(QString::fromUtf8(kMissingIniMessage),
              QStringLiteral("缺少本系统的Ini文件，项目不能启动"));
}

}  // namespace
}  // namespace jxc
