// Program entry: jxc [--home DIR] [--script FILE]
//
// Creates the data module first (program folder, database, settings, skin), then loads the
// resource files with the product title. The windows are built on top of this start-up.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/programfolder.h"
#include "core/util/resourceloader.h"

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// A program folder that the program made itself from the template gets a fresh database; a
// folder named by the user never does, so a misplaced database is reported, not replaced.
bool isOwnFolder(const QString& home) {
    return home.isEmpty() && qEnvironmentVariableIsEmpty("JXC_HOME") &&
           !QFile::exists(QCoreApplication::applicationDirPath() + "/data/sys.ini");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("jxc");
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"home", "程序文件夹", "DIR"});
    parser.addOption({"script", "自动操作脚本", "FILE"});
    parser.process(app);

    const QString home = parser.value("home");
    const QString folder = jxc::resolveProgramFolder(home);
    if (isOwnFolder(home) && !QFile::exists(jxc::databasePath(folder))) {
        try {
            jxc::db::schema::createNewDatabase(jxc::databasePath(folder));
        } catch (const jxc::db::DbError& e) {
            say(e.message());
            return 1;
        }
    }

    jxc::Tdm dm;
    jxc::setDm(&dm);
    const jxc::StartupResult started = dm.start(folder);
    switch (started.status) {
        case jxc::StartupResult::Status::SettingsMissing:
            say(started.message);
            return 0;
        case jxc::StartupResult::Status::DatabaseFailed:
            say(started.message);
            return 1;
        case jxc::StartupResult::Status::Ok:
            break;
    }

    QString title;
    try {
        jxc::ResourceLoader::load(folder);
        title = jxc::ResourceLoader::productTitle();
    } catch (const std::exception& e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    std::printf("%s\n", dm.caption(title).toLocal8Bit().constData());
    std::printf("%s\n", QDir::toNativeSeparators(folder).toLocal8Bit().constData());
    return 0;
}
