// Program entry: jxc [--home DIR] [--script FILE]
//
// Creates the data module first (program folder, database, settings, skin), loads the
// resource files, registers the windows of every subsystem, then shows the main window,
// which runs the company and login dialogs. With --script the automation driver runs the
// script against the same windows instead of the user.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/util/programfolder.h"
#include "core/util/programlog.h"
#include "core/util/resourceloader.h"
#include "core/widgets/application.h"
#include "core/widgets/automation.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/scanrouter.h"
#include "core/widgets/windowopener.h"
#include "crm/crm.h"
#include "documents/documents.h"
#include "documents/parkedsales.h"
#include "finance/finance.h"
#include "inventory/inventory.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "phone/phone.h"
#include "receipts/xiaopiao_set_frm.h"
#include "reports/reports.h"
#include "security/security.h"
#include "shell/fbackup.h"
#include "shell/mainjc_frm.h"
#include "shell/navigation.h"
#include "shell/shell.h"
#include "sms/smsform.h"
#include "statistics/statistics.h"

namespace {

// A message that stops the start-up goes to standard error as well, for scripts and logs; a
// message box appears only where someone can see it (not on the offscreen platform).
void report(const QString& text, bool scripted) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (scripted || QGuiApplication::platformName() != "offscreen") jxc::showWarning(text);
}

// A program folder that the program made itself from the template gets a fresh database; a
// folder named by the user never does, so a misplaced database is reported, not replaced.
bool isOwnFolder(const QString& home) {
    return home.isEmpty() && qEnvironmentVariableIsEmpty("JXC_HOME") &&
           !QFile::exists(QCoreApplication::applicationDirPath() + "/data/sys.ini");
}

void applySkin(jxc::Tdm& dm, QApplication& app) {
    const QString skin = dm.skinFile();
    if (skin.isEmpty()) return;
    QFile file(skin);
    // A skin that cannot be read leaves the default look, as a missing one does.
    if (file.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

}  // namespace

int main(int argc, char** argv) {
    jxc::Application app(argc, argv);
    QCoreApplication::setApplicationName("jxc");
    // The installed desktop entry (packaging/), so that a Wayland desktop gives the windows its
    // name and icon.
    QGuiApplication::setDesktopFileName("io.github.jxc.jxc");
    QGuiApplication::setApplicationDisplayName(QString());
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"home", "程序文件夹", "DIR"});
    parser.addOption({"script", "自动操作脚本", "FILE"});
    parser.process(app);

    const QString script = parser.value("script");
    const bool scripted = !script.isEmpty();
    // The driver takes every message from the first one on.
    std::unique_ptr<jxc::AutomationDriver> driver;
    if (scripted) driver = std::make_unique<jxc::AutomationDriver>();

    const QString home = parser.value("home");
    QString folderError;
    const QString folder = jxc::resolveProgramFolder(home, &folderError);
    // A per-user program folder that could not be made from the template: nothing to start on.
    if (!folderError.isEmpty()) {
        report(folderError, scripted);
        return 1;
    }
    if (isOwnFolder(home) && !QFile::exists(jxc::databasePath(folder))) {
        try {
            jxc::db::schema::createNewDatabase(jxc::databasePath(folder));
        } catch (const jxc::db::DbError& e) {
            report(e.message(), scripted);
            return 1;
        }
    }

    // What the database server says outside a statement goes to the program's log.
    jxc::setProgramLog(jxc::programLogPath(folder));
    jxc::db::Database::setLogHook(jxc::writeProgramLog);
    jxc::Tdm dm;
    jxc::setDm(&dm);
    jxc::StartupResult started = dm.start(folder);
    // A damaged database can be replaced by a backup before anything else reads it; someone
    // must be there to choose the backup.
    if (started.status == jxc::StartupResult::Status::DatabaseDamaged && !scripted &&
        QGuiApplication::platformName() != "offscreen") {
        std::fprintf(stderr, "%s\n", started.message.toLocal8Bit().constData());
        // The question has told the user why; declining it ends the program.
        if (!jxc::offerRestoreOfDamagedDatabase(started.message)) return 1;
        started = dm.start(folder);
    }
    switch (started.status) {
        case jxc::StartupResult::Status::SettingsMissing:
            report(started.message, scripted);
            // A script that never ran has not passed.
            return scripted ? 1 : 0;
        case jxc::StartupResult::Status::DatabaseFailed:
        case jxc::StartupResult::Status::DatabaseDamaged:
            report(started.message, scripted);
            return 1;
        case jxc::StartupResult::Status::Ok:
            break;
    }
    applySkin(dm, app);
    jxc::ScanRouter::instance().setTiming(jxc::scanTimingFrom(dm.settings()));

    try {
        jxc::ResourceLoader::load(folder);
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()), scripted);
        return 1;
    }

    jxc::registerSecurityWindows();
    jxc::registerShellWindows();
    jxc::receipts::registerReceiptWindows();
    jxc::registerGoodsWindows();
    jxc::registerPartnerWindows();
    jxc::registerFinanceWindows();
    jxc::registerCrmWindows();
    jxc::inventory::registerInventoryWindows();
    jxc::documents::registerDocumentWindows(jxc::WindowOpener::instance());
    jxc::reports::registerReportWindows(jxc::WindowOpener::instance());
    jxc::statistics::registerStatisticsWindows();
    jxc::phone::registerPhoneWindows();

    // The page for the owner's phone, when this program folder switches it on: served from
    // here on, before anyone logs in at this computer (the page has its own login), until the
    // program ends.
    if (const QString error = jxc::phone::PhoneService::instance().apply(dm); !error.isEmpty())
        std::fprintf(stderr, "%s\n", ("手机查看没有启动：" + error).toLocal8Bit().constData());
    struct StopPhone {
        ~StopPhone() { jxc::phone::PhoneService::instance().stop(); }
    } stopPhone;

    // A sale parked on an earlier day at this workstation is not forgotten.
    jxc::TMainjc_frm::afterLogin = [&dm] {
        try {
            jxc::documents::ParkedSales store(dm.db());
            const QString notice =
                jxc::documents::earlierParkedSalesNotice(store, QDate::currentDate());
            if (!notice.isEmpty()) jxc::showInfo(notice);
        } catch (const jxc::db::DbError&) {
            // The notice is a reminder only; the sales window reports a database that fails.
        }
    };
    jxc::TMainjc_frm mainWindow;
    // The SMS window lives as long as the main window and stays hidden until it is shown.
    jxc::sms::createSmsForm(&mainWindow);
    if (scripted) {
        jxc::TMainjc_frm::quitOnEnd = false;
        jxc::TMainjc_frm::openExternal = [&driver](const QUrl& url) {
            driver->messageService().info(url.toLocalFile());
            return true;
        };
        driver->setMainWindow(&mainWindow);
        // A script opens a window with the check of the main window's button for it.
        driver->setOpenRule(
            [](const QString& window) -> std::optional<jxc::AutomationDriver::OpenRule> {
                for (const jxc::NavItem& item : jxc::navigationItems())
                    if (!item.isAction && item.target == window)
                        return jxc::AutomationDriver::OpenRule{item.key, item.refusal};
                return std::nullopt;
            });
        driver->setStartup([&mainWindow] {
            mainWindow.show();
            return mainWindow.runStartup();
        });
        const int code = driver->runFile(script);
        if (code != 0) std::fprintf(stderr, "%s\n", driver->errorText().toLocal8Bit().constData());
        return code;
    }
    // Maximised: the whole work area, frame included, and no more.
    mainWindow.showMaximized();
    if (!mainWindow.runStartup()) return 0;
    return app.exec();
}
