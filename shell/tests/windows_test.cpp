// The shell's windows wired to the database and to the message service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "core/db/database.h"
#include "core/testsupport/damage.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "shell/company.h"
#include "shell/company_frm.h"
#include "shell/fbackup.h"
#include "shell/mainjc_frm.h"
#include "shell/navigation.h"
#include "shell/qtgn_frm.h"
#include "shell/shell.h"
#include "shell/tests/fixture.h"

namespace {

using namespace jxc;

// A window that a later subsystem would register; it records that it ran and closes.
struct Probe {
    // The list is shared by every test in the process; tests clear it before use.
    static inline QStringList ran;
    static void registerAs(const QString& name) {
        // The factory builds a dialog named after the window. The queued call runs only once an
        // event loop turns, that is, when the opener runs the dialog. It then records the name and
        // accepts, so the opener sees QDialog::Accepted.
        WindowOpener::instance().registerWindow(name, [name](QWidget* parent) {
            auto* d = new QDialog(parent);
            d->setObjectName(name);
            QMetaObject::invokeMethod(
                d,
                [d, name] {
                    ran << name;
                    d->accept();
                },
                Qt::QueuedConnection);
            return d;
        });
    }
};

// Items are looked up by object name. On a miss, a failure is recorded and the first item is
// returned, so the caller still gets a reference; this needs navigationItems to be non-empty.
const NavItem& item(const QString& objectName) {
    for (const NavItem& i : navigationItems())
        if (i.objectName() == objectName) return i;
    ADD_FAILURE() << "no item " << objectName.toStdString();
    return navigationItems().first();
}

// Makes the given user current and stores a logpass row with enable 0 for that key's permission
// id. Only that key is refused, and only for that user.
void refuse(test::ProgramFolder& home, int user, const QString& key) {
    home.dm.userId = user;
    home.dm.db().exec(QStringLiteral("insert into logpass(logid,passid,enable) values(%1,%2,0)")
                          .arg(user)
                          .arg(home.dm.permissionIdOf(key)));
}

TEST(Navigation, EveryKeyOfTheTableExistsInANewDatabase) {
    test::ProgramFolder home;
    QStringList objectNames;
    for (const NavItem& i : navigationItems()) {
        objectNames << i.objectName();
        // Each key must resolve to a permission id of zero or more in a new database. Window items
        // must refuse with one of the two texts; action items are not checked here.
        if (!i.key.isEmpty()) EXPECT_GE(home.dm.permissionIdOf(i.key), 0) << i.key.toStdString();
        if (!i.key.isEmpty() && !i.isAction)
            EXPECT_TRUE(i.refusal == "没有权限" || i.refusal == "您没有权限");
    }
    objectNames.removeDuplicates();
    EXPECT_EQ(objectNames.size(), navigationItems().size()) << "control names must be unique";
}

TEST(Navigation, ItemsWithTheirOwnKeysAndTexts) {
    struct Case {
        const char* control;
        const char* key;
        const char* refusal;
    };
    // Each case gives a control name, the key it must check and its refusal text. An empty key and
    // text mean the item opens without a check.
    const Case cases[] = {
        {"page4_gsccmx_frm", "tj_cwtj_frm", "没有权限"},  // 财务查询 shares the key of 财务统计
        {"top_kh_jiben_frm", "kh_jiben_frm", "您没有权限"},
        {"page3_tj_jh_frm", "tj_jh_frm", "您没有权限"},
        {"menu_Fbackup", "FBackup", "没有权限"},
        {"menu_czrz_frm", "czrz_frm", "没有权限"},  // the journal, with its own key
        {"page0_qtgn_frm", "", ""},                 // 其它功能 opens without a check
        {"top_hytixing_frm", "", ""},
        {"menu_clearAllData", "MainForm_frm_N7", "您没有权限"},
    };
    for (const Case& c : cases) {
        const NavItem& i = item(c.control);
        EXPECT_EQ(i.key, c.key) << c.control;
        EXPECT_EQ(i.refusal, c.refusal) << c.control;
    }
}

TEST(Navigation, RefusalShowsTheItemsTextAndOpensNothing) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    // gsccmx_frm and tj_cwtj_frm share the key tj_cwtj_frm, so one refusal row for user 7 blocks
    // both items. The -1 return means refused with nothing opened.
    Probe::registerAs("tj_cwtj_frm");
    Probe::registerAs("gsccmx_frm");
    Probe::ran.clear();
    refuse(home, 7, "tj_cwtj_frm");
    EXPECT_EQ(openNavItem(item("page4_gsccmx_frm"), nullptr), -1);
    EXPECT_EQ(openNavItem(item("page3_tj_cwtj_frm"), nullptr), -1);
    EXPECT_EQ(messages.shown(), (QStringList{"没有权限", "没有权限"}));
    EXPECT_TRUE(Probe::ran.isEmpty());
    // Another user without rows may open both.
    home.dm.userId = 8;
    EXPECT_EQ(openNavItem(item("page4_gsccmx_frm"), nullptr), QDialog::Accepted);
    EXPECT_EQ(Probe::ran, QStringList{"gsccmx_frm"});
}

// Every item with a key, window or action, refuses a user without that key with its own text and
// opens or runs nothing, whichever way it is reached (buttons, menu items and function keys all
// come through openNavItem). Only the clearing asks its question before it checks.
TEST(Navigation, EveryKeyedItemRefusesAUserWithoutItsKey) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    QStringList ran;
    // Every target answers with a probe; what was registered before comes back at the end.
    QHash<QString, ShellAction> actionsBefore;
    QHash<QString, WindowFactory> windowsBefore;
    for (const NavItem& i : navigationItems()) {
        if (i.isAction) {
            actionsBefore.insert(i.target, shellAction(i.target));
            registerShellAction(i.target, [&ran, name = i.target](QWidget*) { ran << name; });
        } else {
            windowsBefore.insert(i.target, WindowOpener::instance().factory(i.target));
            Probe::registerAs(i.target);
        }
    }
    Probe::ran.clear();
    // A warehouse exists, so the goods list's warehouse check passes and the permission is the
    // only reason for a refusal.
    home.dm.db().exec("insert into ck(bianhao,mingcheng) values('CK1','一号库')");
    // Each keyed item gets a fresh user from 101 upward, so one refusal row never affects another
    // item.
    int user = 100;
    QStringList askingFirst;
    for (const NavItem& i : navigationItems()) {
        if (i.key.isEmpty()) continue;
        // Items that check for themselves ask their question first, so they are collected rather
        // than opened. Exactly the two clearing actions must be among them, in this order.
        if (i.checksItself) {
            askingFirst << i.target;
            continue;
        }
        SCOPED_TRACE(i.objectName().toStdString());
        refuse(home, ++user, i.key);
        messages.clear();
        EXPECT_EQ(openNavItem(i, nullptr), -1);
        EXPECT_EQ(messages.shown(), QStringList{i.refusal});
        EXPECT_TRUE(Probe::ran.isEmpty()) << Probe::ran.join(',').toStdString();
        EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();
    }
    EXPECT_EQ(askingFirst, (QStringList{kClearAllAction, kClearKeepBasicAction}));
    // The drawer is one of them, and runs for a user who holds its key.
    home.dm.userId = ++user;
    EXPECT_EQ(openNavItem(item("menu_openCashDrawer"), nullptr), 0);
    EXPECT_EQ(ran, QStringList{kOpenDrawerAction});
    for (auto it = actionsBefore.cbegin(); it != actionsBefore.cend(); ++it)
        registerShellAction(it.key(), it.value());
    for (auto it = windowsBefore.cbegin(); it != windowsBefore.cend(); ++it)
        WindowOpener::instance().registerWindow(it.key(), it.value());
}

TEST(Navigation, GoodsListNeedsAWarehouseAfterThePermission) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    Probe::registerAs("sp_jiben_frm");
    Probe::ran.clear();
    // The first open is by the fixture's current user with no warehouse, which gives the warehouse
    // message. Refusing user 9 with still no warehouse gives only the permission message, so the
    // permission is checked before the warehouse.
    home.dm.db().exec("delete * from ck");
    EXPECT_EQ(openNavItem(item("page0_sp_jiben_frm"), nullptr), -1);
    refuse(home, 9, "sp_jiben_frm");
    EXPECT_EQ(openNavItem(item("page0_sp_jiben_frm"), nullptr), -1);
    EXPECT_EQ(messages.shown(), (QStringList{"请先输入仓库信息，再输入产品信息", "没有权限"}));
    home.dm.userId = 10;
    home.dm.db().exec("insert into ck(bianhao,mingcheng) values('CK1','一号库')");
    // With user 10 and one warehouse, both checks pass and the probe dialog accepts.
    EXPECT_EQ(openNavItem(item("page0_sp_jiben_frm"), nullptr), QDialog::Accepted);
    EXPECT_EQ(Probe::ran, QStringList{"sp_jiben_frm"});
}

TEST(MainWindow, ButtonsOfUnbuiltWindowsAreGreyedUntilRegistered) {
    test::ProgramFolder home;
    // tj_mx_frm has no registration at first, so its button is disabled and its tooltip says why.
    // After a probe is registered, refreshAvailability enables it and clears the tooltip. The
    // probe stays registered for later tests in the process.
    registerShellWindows();
    TMainjc_frm w;
    EXPECT_EQ(w.objectName(), "Mainjc_frm");
    auto* sales = w.findChild<QToolButton*>("page3_tj_mx_frm");
    ASSERT_NE(sales, nullptr);
    EXPECT_FALSE(sales->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>("menu_Fbackup")->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>("menu_help")->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>("menu_settings")->isVisible());
    EXPECT_EQ(sales->toolTip(), "此功能尚未提供") << "a greyed button says why";
    Probe::registerAs("tj_mx_frm");
    w.refreshAvailability();
    EXPECT_TRUE(sales->isEnabled());
    EXPECT_EQ(sales->toolTip(), "");
    // Three buttons open the stock view, one on each of three pages.
    int stock = 0;
    for (QToolButton* b : w.findChildren<QToolButton*>())
        stock += b->text() == "库存";
    EXPECT_EQ(stock, 3);
    EXPECT_TRUE(w.findChild<QTabWidget*>("PageClient")->tabBar()->isHidden());
}

TEST(MainWindow, CaptionIsTheProductTitleFollowedByTheCompany) {
    test::ProgramFolder home;
    TMainjc_frm w;
    EXPECT_EQ(w.windowTitle(), productTitleText());
    // A company name of two spaces makes the expected caption the product title followed by those
    // two spaces.
    saveCompany({"  ", "", "", ""});
    w.refreshCaption();
    EXPECT_EQ(w.windowTitle(), productTitleText() + "  ");
}

TEST(MainWindow, StatusBarShowsUserCompanyAndDate) {
    test::ProgramFolder home;
    saveCompany({"测试商行", "", "", ""});
    // Before anyone logs in, the user part is left out. With userId 2 the line names admin, the
    // user a new database holds under that id.
    EXPECT_EQ(statusLine(QDate(2026, 1, 5)), "单位：测试商行　日期：2026-01-05")
        << "nobody has logged in yet";
    home.dm.userId = 2;
    EXPECT_EQ(statusLine(QDate(2026, 1, 5)), "用户：admin　单位：测试商行　日期：2026-01-05");
    TMainjc_frm w;
    auto* info = w.findChild<QLabel*>("statusInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), statusLine(QDate::currentDate()));
}

TEST(MainWindow, ClosingAsksAndBacksUpIntoCode) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    TMainjc_frm w;
    w.show();
    // Cancel keeps the window open. Yes closes it and leaves exactly one time-stamped folder under
    // code holding qavrun.dat, followed by the success message.
    messages.answer("Cancel");
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    messages.answer("Yes");
    EXPECT_TRUE(w.close());
    const QStringList stamps = QDir(home.path("code")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(home.path("code/" + stamps[0] + "/qavrun.dat")));
    EXPECT_EQ(messages.last(), "数据库备份成功！");
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

// The status bar's word on the automatic backups follows the folder, read in the background.
TEST(MainWindow, TheStatusBarSaysWhatTheBackupFolderHolds) {
    test::ProgramFolder home;
    TMainjc_frm w;
    QLabel* state = w.backupState();
    // With no folder set, the text is immediate. Once a folder is set the label is filled from a
    // background read, so QTRY_COMPARE polls until it changes. It is styled while there is no
    // backup, and the style is cleared once a backup exists.
    w.refreshBackupState();
    EXPECT_EQ(state->text(), "未设置自动备份");
    autobackup::setFolder(home.dm.settings(), home.path("usb"));
    w.refreshBackupState();
    QTRY_COMPARE(state->text(), QString("还没有自动备份"));
    EXPECT_FALSE(state->styleSheet().isEmpty()) << "shown in red";
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(autobackup::makeBackup(home.target(), home.path("usb"), now).ok);
    w.refreshBackupState();
    QTRY_COMPARE(state->text(), "已备份 " + now.toString("yyyy-MM-dd HH:mm"));
    EXPECT_TRUE(state->styleSheet().isEmpty());
}

TEST(MainWindow, CloseWithoutADataFolderCopiesNothing) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    // With the data folder gone, closing still asks its question but creates no stamped folder
    // under code and shows no further message.
    QDir(home.path("data")).removeRecursively();
    TMainjc_frm w;
    w.show();
    messages.answer("Yes");
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(QDir(home.path("code")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(messages.shown().size(), 1);  // the question only
}

TEST(CompanyDialog, NameIsRequiredAndStoredAsTyped) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    TCompany_frm d;
    EXPECT_EQ(d.windowTitle(), "输入本软件单位的使用名称");
    // An empty name is refused with a message and stores nothing. A second dialog loads the stored
    // row, and saving it updates that row in place, so the count stays 1.
    d.findChild<QPushButton*>("btnOk")->click();
    EXPECT_EQ(messages.shown(), QStringList{"公司信息为必填项"});
    EXPECT_EQ(home.count("select count(*) from company"), 0);
    d.findChild<QLineEdit*>("edtName")->setText("测试商行");
    d.findChild<QLineEdit*>("edtTel")->setText("0571-1234");
    d.findChild<QPushButton*>("btnOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(home.dm.companyName(), "测试商行");
    // Opening again shows the stored row; a second save edits it.
    TCompany_frm again;
    EXPECT_EQ(again.findChild<QLineEdit*>("edtTel")->text(), "0571-1234");
    again.findChild<QLineEdit*>("edtName")->setText("新名称");
    again.findChild<QPushButton*>("btnOk")->click();
    EXPECT_EQ(home.count("select count(*) from company"), 1);
    EXPECT_EQ(home.dm.companyName(), "新名称");
}

TEST(ShellWindows, EveryWindowKeepsTheLayoutRules) {
    test::ProgramFolder home;
    registerShellWindows();
    {
        TCompany_frm d;
        d.show();
        EXPECT_THAT(test::uiViolations(&d, {.minWidth = 420}), ::testing::IsEmpty());
    }
    {
        TFbackup d;
        d.show();
        EXPECT_THAT(test::uiViolations(&d, {.minWidth = 420}), ::testing::IsEmpty());
    }
    {
        // A record dialog's width, not a strip over the page buttons behind it.
        Tqtgn_frm d;
        d.show();
        EXPECT_THAT(test::uiViolations(&d, {.minWidth = 420}), ::testing::IsEmpty());
        const QWidget* button = d.findChild<QToolButton*>("btnFloorSet");
        EXPECT_TRUE(d.rect().contains(button->geometry())) << "the button is cut";
        EXPECT_GE(button->width(), button->sizeHint().width());
    }
    {
        // Maximised on a 1366×768 screen, less its title bar.
        TMainjc_frm w;
        // The size stands for a 1366×768 screen less a title bar of 28 pixels.
        w.resize(1366, 740);
        w.show();
        EXPECT_THAT(test::uiViolations(&w), ::testing::IsEmpty());
    }
}

TEST(ShellWindows, OtherFunctionsOpensCentredOnTheMainWindow) {
    test::ProgramFolder home;
    TMainjc_frm w;
    // Inside the screen, which keeps a dialog on it.
    w.setGeometry(w.screen()->availableGeometry().adjusted(40, 30, -20, -20));
    w.show();
    Tqtgn_frm d(&w);
    d.show();
    const QPoint offset = d.frameGeometry().center() - w.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST(CompanyDialog, CancelStoresNothing) {
    test::ProgramFolder home;
    saveCompany({"原名", "", "", ""});
    TCompany_frm d;
    d.findChild<QLineEdit*>("edtName")->setText("改了");
    d.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(home.dm.companyName(), "原名");
}

TEST(BackupWindow, OpensOnRestoreAndReportsEveryOutcome) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    TFbackup w;
    // The window opens on page 1 with the path databak/. An empty path is refused, sys.ini fails
    // as a restore file and a real path succeeds at 100, giving exactly three messages in that
    // order.
    EXPECT_EQ(w.findChild<QTabWidget*>("PageControl1")->currentIndex(), 1);
    auto* path = w.findChild<QLineEdit*>("RzEdit1");
    EXPECT_EQ(path->text(), home.path("databak/"));
    path->setText("");
    w.backup();
    w.findChild<QLineEdit*>("RzEdit2")->setText(home.path("data/sys.ini"));
    w.restore();
    path->setText(home.path("databak"));
    w.backup();
    EXPECT_EQ(w.findChild<QProgressBar*>("backupProgress")->value(), 100);
    EXPECT_EQ(messages.shown(),
              (QStringList{"请指定备份路径！", "数据恢复失败！", "数据库备份成功！"}));
}

// 备份 and 恢复 pressed on the keyboard: each runs on a worker thread while the windows go on
// painting, and says how it went once it ended. Another program's open transaction holds the
// restore's copy back until the progress window has shown, which the window thread can only see
// while the copy waits on the worker.
TEST(BackupWindow, TheKeysBackUpAndRestoreWhileTheWindowsGoOn) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    home.dm.db().exec("insert into ck(bianhao) values('BACKED')");
    TFbackup w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
    auto* backupButton = w.findChild<QPushButton*>("btnBackup");
    backupButton->setFocus();
    // Space on the focused button runs the backup. It has finished by the time keyClick returns,
    // leaving one stamped folder holding only qavrun.dat.
    QTest::keyClick(backupButton, Qt::Key_Space);
    EXPECT_EQ(messages.shown(), QStringList{"数据库备份成功！"});
    EXPECT_EQ(w.findChild<QProgressBar*>("backupProgress")->value(), 100);
    const QStringList stamps =
        QDir(home.path("databak")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(stamps.size(), 1);
    const QString file = home.path("databak/" + stamps[0] + "/qavrun.dat");
    EXPECT_EQ(QDir(home.path("databak/" + stamps[0])).entryList(QDir::Files),
              QStringList{"qavrun.dat"});

    // Changes made after the backup let the restore be seen: BACKED must come back and LATER must
    // go.
    home.dm.db().exec("delete * from ck");
    home.dm.db().exec("insert into ck(bianhao) values('LATER')");
    w.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    auto* restoreFile = w.findChild<QLineEdit*>("RzEdit2");
    restoreFile->setFocus();
    QTest::keyClicks(restoreFile, file);
    // The other program's open transaction holds the restore's copy back. Every 10 ms the timer
    // looks for the visible progress dialog and rolls that transaction back the first time it sees
    // it. If the copy ran on the window thread, the timer could not fire while it waited.
    db::Database other;
    other.openAny(home.target());
    other.begin();
    bool shown = false;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        auto* progress = w.findChild<QProgressDialog*>("restoreJob");
        if (shown || !progress || !progress->isVisible()) return;
        shown = true;
        EXPECT_EQ(progress->labelText(), "正在恢复数据，请稍候……");
        other.rollback();
    });
    tick.start(10);
    auto* restoreButton = w.findChild<QPushButton*>("btnRestore");
    restoreButton->setFocus();
    QTest::keyClick(restoreButton, Qt::Key_Space);
    tick.stop();
    EXPECT_TRUE(shown) << "the progress window showed while the copy waited";
    EXPECT_EQ(messages.last(), "数据恢复成功！");
    EXPECT_EQ(w.findChild<QProgressBar*>("restoreProgress")->value(), 100);
    EXPECT_EQ(home.count("select count(*) from ck where bianhao='BACKED'"), 1);
    EXPECT_EQ(home.count("select count(*) from ck where bianhao='LATER'"), 0);
    EXPECT_EQ(messages.verify(), "");
}

// The automatic backups' page: the folder is kept in the settings, a backup made now is listed
// with its check, and the selected one is put back after a question.
TEST(BackupWindow, TheAutomaticPageKeepsTheFolderListsTheBackupsAndRestoresOne) {
    test::ProgramFolder home;
    ScriptedMessageService messages;
    TFbackup w;
    auto* pages = w.findChild<QTabWidget*>("PageControl1");
    pages->setCurrentIndex(2);
    w.show();
    EXPECT_THAT(test::uiViolations(&w, {.minWidth = 420}), ::testing::IsEmpty());
    auto* list = w.findChild<QTableWidget*>("autoBackups");
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(w.findChild<QLabel*>("autoState")->text(), "未设置自动备份");
    // Without a saved folder, the backup is refused. After the folder is saved it is kept in the
    // settings, and one backup appears as a row whose second column starts with the check's
    // result.
    w.backupNow();
    EXPECT_EQ(messages.last(), "请先指定并保存自动备份文件夹！");

    w.findChild<QLineEdit*>("autoFolder")->setText(home.path("usb"));
    w.saveAutoFolder();
    EXPECT_EQ(autobackup::folder(home.dm.settings()), home.path("usb"));
    home.dm.db().exec("insert into ck(bianhao) values('BEFORE')");
    w.backupNow();
    EXPECT_TRUE(messages.last().startsWith("数据库备份成功！")) << messages.last().toStdString();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_TRUE(list->item(0, 1)->text().startsWith("通过：完整性 ok"));
    EXPECT_TRUE(w.findChild<QLabel*>("autoState")->text().startsWith("已备份"));

    home.dm.db().exec("delete * from ck");
    list->selectRow(0);
    // The Yes answer is used by the question asked before the selected backup is restored. BEFORE,
    // deleted just above, must be back afterwards.
    messages.answer("Yes");
    w.restoreSelected();
    EXPECT_EQ(messages.last(), "数据恢复成功！");
    EXPECT_EQ(home.count("select count(*) from ck where bianhao='BEFORE'"), 1);
    EXPECT_EQ(messages.verify(), "");

    // Opened again, the window lists the folder in the background and fills the page when done.
    TFbackup again;
    auto* listed = again.findChild<QTableWidget*>("autoBackups");
    // A new window lists the folder in the background, so the test polls until the row appears and
    // then compares its check text with the first window's.
    QTRY_COMPARE(listed->rowCount(), 1);
    EXPECT_EQ(listed->item(0, 1)->text(), list->item(0, 1)->text());
    EXPECT_TRUE(again.findChild<QLabel*>("autoState")->text().startsWith("已备份"));
}

// The "..." buttons name in Chinese what they take; a backup folder typed without an extension
// gets the one of the type chosen.
TEST(BackupWindow, BrowsingNamesTheTypesAndCompletesATypedName) {
    test::ProgramFolder home;
    // Non-native dialogs make the open file dialog a QFileDialog widget, so activeModalWidget can
    // reach it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TFbackup w;
    struct Case {
        const char* button;
        const char* field;
        QString typed;
        QString filter;
        QStringList offered;
        QString result;
    };
    QDir().mkpath(home.path("code"));
    const QString dat = home.path("code/qavrun.dat");
    // An empty qavrun.dat is created, so the restore case selects a file that exists and keeps its
    // name unchanged.
    QFile(dat).open(QIODevice::WriteOnly);
    const Case cases[] = {
        {"btnBrowseBackup",
         "RzEdit1",
         home.path("每周"),
         "数据库备份 (*.bak)",
         {"数据库备份 (*.bak)"},
         home.path("每周.bak")},
        {"btnBrowseRestore",
         "RzEdit2",
         dat,
         "备份数据 (*.dat)",
         {"备份数据 (*.dat)", "所有文件 (*)"},
         dat},
    };
    for (const Case& c : cases) {
        QStringList offered;
        // A zero-time single shot fires inside the file dialog's own event loop after the click
        // opens it. It records the offered filters, picks the filter and the typed name, then
        // accepts. The backup case's name has no extension and must come back ending in .bak.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->nameFilters();
            dialog->selectNameFilter(c.filter);
            dialog->selectFile(c.typed);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        w.findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(offered.join('|').toStdString(), c.offered.join('|').toStdString());
        EXPECT_EQ(w.findChild<QLineEdit*>(c.field)->text().toStdString(), c.result.toStdString());
    }
}

// At start-up a damaged database is met with a question; yes opens the backup window on its
// restore page, and a backup put back there leaves the database open.
TEST(BackupWindow, DamagedDatabaseAtStartUpIsRestoredThroughTheWindow) {
    test::ProgramFolder home;
    home.dm.db().exec("insert into ck(bianhao) values('BACKED')");
    // The backup is taken before the file is damaged, so it holds BACKED. The ForeignHeader damage
    // makes the next start report DatabaseDamaged.
    const QString backup = backupDatabase(home.path("bak"), QDateTime::currentDateTime()).file;
    home.dm.db().close();
    test::damageFile(home.dm.databasePath(), test::Damage::ForeignHeader);
    const StartupResult started = home.dm.start(home.path());
    ASSERT_EQ(started.status, StartupResult::Status::DatabaseDamaged);

    ScriptedMessageService messages;
    // No returns false after asking the start message followed by the question. Yes opens the
    // backup window modally on its restore page; the single shot restores from the backup there
    // and accepts, after which a fresh start succeeds with BACKED present.
    messages.answer("No");
    EXPECT_FALSE(offerRestoreOfDamagedDatabase(started.message));
    EXPECT_EQ(messages.last(), started.message + "\n\n是否现在从备份恢复数据库？");

    messages.answer("Yes");
    QTimer::singleShot(0, [backup] {
        auto* w = qobject_cast<TFbackup*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->findChild<QTabWidget*>("PageControl1")->currentIndex(), 1);
        w->findChild<QLineEdit*>("RzEdit2")->setText(backup);
        w->findChild<QPushButton*>("btnRestore")->click();
        w->accept();
    });
    EXPECT_TRUE(offerRestoreOfDamagedDatabase(started.message));
    EXPECT_EQ(messages.last(), "数据恢复成功！");
    EXPECT_EQ(home.dm.start(home.path()).status, StartupResult::Status::Ok);
    EXPECT_EQ(home.count("select count(*) from ck where bianhao='BACKED'"), 1);
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

TEST(OtherFunctions, ButtonWaitsForTheUnitWindow) {
    test::ProgramFolder home;
    Tqtgn_frm w;
    EXPECT_EQ(w.windowTitle(), "其它功能");
    auto* button = w.findChild<QToolButton*>("btnFloorSet");
    // The button is enabled exactly when floor_set_frm is registered. A disabled button carries
    // the "not provided" tooltip, and no button has an icon.
    EXPECT_EQ(button->isEnabled(), WindowOpener::instance().isRegistered("floor_set_frm"));
    // A greyed button says why; the button reads like the main window's function buttons.
    if (!button->isEnabled()) EXPECT_EQ(button->toolTip(), kNotProvidedText);
    EXPECT_TRUE(button->icon().isNull());
}

}  // namespace

namespace {

TEST(ListPlacement, NinetyByEightyFivePerCentOfTheWorkAreaCentred) {
    QDialog list;
    jxc::placeAsList(&list);
    const QRect area = list.screen()->availableGeometry();
    // Integer arithmetic truncates, so a 1366-wide area gives 1229. The centres may differ by a
    // pixel because of that rounding.
    EXPECT_EQ(list.width(), area.width() * 90 / 100);
    EXPECT_EQ(list.height(), area.height() * 85 / 100);
    EXPECT_LE(std::abs(list.geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(list.geometry().center().y() - area.center().y()), 1);
}

}  // namespace
