#include "core/util/resourceloader.h"

#include "core/testsupport/tempfolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace jxc {
namespace {

const QString kBuiltFiles = QStringLiteral(JXC_RESOURCE_BIN_DIR);

// Makes a folder the working folder for one test.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& folder) : previous_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

QString loadError(const auto& load) {
    try {
        load();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

TEST(ResourceLoader, LoadsThePicturesAndTextsOfTheBuiltFiles) {
    ResourceLoader::loadFrom({kBuiltFiles});
    ASSERT_TRUE(ResourceLoader::isLoaded());
    const ProgramResources& r = ResourceLoader::resources();
    for (const QImage* image :
         {&r.splash, &r.login, &r.tabUp, &r.tabDown, &r.buttonUp, &r.buttonDown})
        EXPECT_FALSE(image->isNull());
    EXPECT_GT(r.splash.width(), r.tabUp.width());
    EXPECT_EQ(ResourceLoader::productTitle(), QStringLiteral("商贸进销存管理系统 V1.0"));
    EXPECT_EQ(nameValue(r.goodsFieldDefs, "mingcheng"), QStringLiteral("商品名称"));
    // The version texts of ResIntf.dll take the place of the product information.
    EXPECT_EQ(nameValue(r.productInfo, "version"), "1.0");
    EXPECT_TRUE(nameValue(r.productInfo, "oemname").isNull());
}

TEST(ResourceLoader, MissingFilesAreNamedResuorceFirst) {
    test::TempFolder temp;
    EXPECT_EQ(loadError([&] { ResourceLoader::loadFrom({temp.path()}); }),
              QStringLiteral("程序依赖的文件: \"Resuorce.dll\" 没有找到"));
    // Existence of both files is checked before either is loaded.
    temp.write("Resuorce.dll", "not a resource file");
    EXPECT_EQ(loadError([&] { ResourceLoader::loadFrom({temp.path()}); }),
              QStringLiteral("程序依赖的文件: \"ResIntf.dll\" 没有找到"));
}

// The working folder is searched first, so a damaged file there is reported even though the
// program folder holds good ones. A failed load keeps what an earlier load brought.
TEST(ResourceLoader, DamagedFileInTheWorkingFolder) {
    ResourceLoader::loadFrom({kBuiltFiles});
    test::TempFolder temp;
    temp.write("Resuorce.dll", QByteArray(4096, '\x5a'));
    {
        WorkingFolder cwd(temp.path());
        EXPECT_EQ(loadError([] { ResourceLoader::load(kBuiltFiles); }),
                  QStringLiteral("不能加载文件: \"Resuorce.dll\", 可能文件已经损坏"));
    }
    EXPECT_EQ(ResourceLoader::productTitle(), QStringLiteral("商贸进销存管理系统 V1.0"));
    EXPECT_FALSE(ResourceLoader::resources().splash.isNull());

    QFile::remove(temp.path("Resuorce.dll"));
    QFile::copy(kBuiltFiles + "/Resuorce.dll", temp.path("Resuorce.dll"));
    temp.write("ResIntf.dll", "");
    EXPECT_EQ(loadError([&] { ResourceLoader::loadFrom({temp.path()}); }),
              QStringLiteral("不能加载文件: \"ResIntf.dll\", 可能文件已经损坏"));
}

// Also shows that a load releases its files: the pictures of the earlier load are no longer
// reachable when the next one looks for them.
TEST(ResourceLoader, ResourceMissingInsideIsNamed) {
    ResourceLoader::loadFrom({kBuiltFiles});
    test::TempFolder temp;
    // A valid resource file with the wrong content: the version file under both names.
    QFile::copy(kBuiltFiles + "/ResIntf.dll", temp.path("Resuorce.dll"));
    QFile::copy(kBuiltFiles + "/ResIntf.dll", temp.path("ResIntf.dll"));
    EXPECT_EQ(loadError([&] { ResourceLoader::loadFrom({temp.path()}); }),
              QStringLiteral("文件 \"Resuorce.dll\" 中没有找到资源 \"SPLASHBMP\""));
}

TEST(NameValue, FirstMatchingNameIgnoringCase) {
    const QStringList lines = {"a=1", "SoftVerNew=标题=V1", "a=2", "novalue", "=x", "b="};
    EXPECT_EQ(nameValue(lines, "softvernew"), QStringLiteral("标题=V1"));
    EXPECT_EQ(nameValue(lines, "A"), "1");
    EXPECT_EQ(nameValue(lines, "b"), "");
    EXPECT_TRUE(nameValue(lines, "novalue").isNull());
    EXPECT_TRUE(nameValue(lines, "").isNull());
}

}  // namespace
}  // namespace jxc
