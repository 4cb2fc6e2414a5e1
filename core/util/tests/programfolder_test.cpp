#include "core/util/programfolder.h"

#include "core/testsupport/tempfolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace jxc {
namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    void set(const char* name, const QString& value) {
        remember(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }

private:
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

    EnvironmentGuard env;
    test::TempFolder temp;
};

TEST_F(ProgramFolderTest, CommandLineThenEnvironmentThenUserDataFolder) {
    env.set("JXC_HOME", temp.path("fromenv"));
    EXPECT_EQ(resolveProgramFolder(temp.path("option/")), temp.path("option"));
    EXPECT_EQ(resolveProgramFolder({}), temp.path("fromenv"));
    env.set("JXC_HOME", {});
    // The test program's own folder holds no data/sys.ini.
    EXPECT_EQ(resolveProgramFolder({}), temp.path("xdg/jxc"));
    // A relative XDG_DATA_HOME is not valid and gives the default under the home folder.
    env.set("HOME", temp.path("home"));
    env.set("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(resolveProgramFolder({}), temp.path("home/.local/share/jxc"));
    env.set("XDG_DATA_HOME", {});
    EXPECT_EQ(resolveProgramFolder({}), temp.path("home/.local/share/jxc"));
}

TEST_F(ProgramFolderTest, FirstRunFillsTheUserDataFolderFromTheTemplate) {
    const QString folder = resolveProgramFolder({});
    ASSERT_EQ(folder, temp.path("xdg/jxc"));
    EXPECT_FALSE(settingsFileMissing(folder));
    EXPECT_EQ(fileBytes(settingsPath(folder)), "[db]\nbianhao=FD01\n");
    EXPECT_TRUE(QFileInfo::exists(folder + "/report/提货单.fr3"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/resourcelibs"));
    // Copies of read-only template files can be changed by the user.
    EXPECT_TRUE(QFileInfo(folder + "/data/image/top.jpg").isWritable());

    // Later runs leave the user's files alone.
    QFile::remove(folder + "/report/提货单.fr3");
    temp.write("xdg/jxc/data/sys.ini", "[db]\nbianhao=MINE\n");
    EXPECT_EQ(resolveProgramFolder({}), folder);
    EXPECT_EQ(fileBytes(settingsPath(folder)), "[db]\nbianhao=MINE\n");
    EXPECT_FALSE(QFileInfo::exists(folder + "/report/提货单.fr3"));
}

TEST_F(ProgramFolderTest, CopyKeepsFilesAlreadyThereAndNeedsATemplate) {
    const QString target = temp.path("target");
    temp.write("target/txl.mdb", "the user's database");
    ASSERT_TRUE(copyTemplate(target));
    EXPECT_EQ(fileBytes(databasePath(target)), "the user's database");
    EXPECT_FALSE(settingsFileMissing(target));

    env.set("JXC_TEMPLATE", temp.path("empty-template"));
    QDir().mkpath(temp.path("empty-template"));
    EXPECT_FALSE(copyTemplate(temp.path("other")));
    EXPECT_TRUE(settingsFileMissing(temp.path("other")));
}

TEST_F(ProgramFolderTest, TemplateFolderFallsBackToTheSourceResources) {
    EXPECT_EQ(templateFolder(), temp.path("template"));
    env.set("JXC_TEMPLATE", {});
    EXPECT_EQ(templateFolder(), QDir::cleanPath(QStringLiteral(JXC_RESOURCES_DIR)));
}

TEST(ProgramFolderPaths, FilesOfTheProgramFolder) {
    EXPECT_EQ(settingsPath("/p"), "/p/data/sys.ini");
    EXPECT_EQ(databasePath("/p"), "/p/txl.mdb");
    EXPECT_EQ(gridLayoutPath("/p"), "/p/code/sys.ini");
    EXPECT_EQ(QString::fromUtf8(kMissingIniMessage),
              QStringLiteral("缺少本系统的Ini文件，项目不能启动"));
}

}  // namespace
}  // namespace jxc
