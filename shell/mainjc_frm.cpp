/*
 * Builds the main window: a banner of top buttons, a left column of category buttons that switch
 * between pages with hidden tabs, pages of function buttons, menus, extra shortcut keys and a
 * status bar. Every button, menu item and key ends in openItem. openItem calls openNavItem and
 * then refreshes the caption and which items are enabled, unless the program has ended. runStartup
 * sets the order at start: the company dialog when no name is stored, then the login, then the
 * status line, the journal check and the daily backup. ended_ marks the program finished, so later
 * closes skip the questions and the exit backup.
 */
#include "shell/mainjc_frm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/resourceloader.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "shell/backupwatch.h"
#include "shell/company.h"
#include "shell/company_frm.h"
#include "shell/journalcheck.h"
#include "shell/navigation.h"

#include "security/security.h"

#include "receipts/xiaopiao_set_frm.h"

namespace jxc {

namespace {

// The up image is used for the unchecked state and the down image for the checked state. A null
// image is skipped, so two null images give an empty icon.
QIcon faceOf(const QImage& up, const QImage& down) {
    QIcon icon;
    if (!up.isNull()) icon.addPixmap(QPixmap::fromImage(up), QIcon::Normal, QIcon::Off);
    if (!down.isNull()) icon.addPixmap(QPixmap::fromImage(down), QIcon::Normal, QIcon::On);
    return icon;
}

}  // namespace

// The window takes the primary screen's available area. Without a screen it keeps Qt's default
// geometry.
TMainjc_frm::TMainjc_frm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Mainjc_frm");
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBanner());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(buildLeftPanel());
    body->addWidget(buildPages(), 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    buildMenus();
    buildShortcuts();

    // Creates two plain panes for setStatusText. Pane 0 does not stretch and pane 1 takes the
    // remaining width.
    for (int i = 0; i < 2; ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        statusPanes_ << pane;
        statusBar()->addWidget(pane, i == 0 ? 0 : 1);
    }
    statusBar()->setObjectName("StatusBar1");
    // Who works, for which company, on which day: always in sight.
    statusInfo_ = new QLabel(this);
    statusInfo_->setObjectName("statusInfo");
    statusBar()->addPermanentWidget(statusInfo_);
    journalState_ = new QLabel(this);
    journalState_->setObjectName("journalState");
    statusBar()->addPermanentWidget(journalState_);
    backupState_ = new QLabel(this);
    backupState_->setObjectName("backupState");
    statusBar()->addPermanentWidget(backupState_);

    registerOwnActions();
    refreshCaption();
    refreshAvailability();
}

// The background picture is set only when the file exists. Each Top item's button gets tag 100
// plus its rank among the top buttons, so the third one gets 102.
QWidget* TMainjc_frm::buildBanner() {
    auto* banner = new QFrame(this);
    banner->setObjectName("banner");
    const QString picture = dm().programFolder() + "/data/image/top.jpg";
    if (QFileInfo(picture).isFile())
        banner->setStyleSheet(QStringLiteral("#banner { border-image: url(%1); }").arg(picture));
    banner->setMinimumHeight(64);
    auto* row = new QHBoxLayout(banner);
    row->addStretch(1);
    int tag = 100;
    for (const NavItem& item : navigationItems()) {
        if (item.place != NavPlace::Top) continue;
        auto* button = new QToolButton(banner);
        button->setObjectName(item.objectName());
        button->setText(item.caption);
        button->setProperty("tag", tag++);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, item] { openItem(item); });
        row->addWidget(button);
    }
    return banner;
}

// The category column starts with a hidden clear area and then lists one checkable, mutually
// exclusive button per category. Button i gets tag 200 + i and switches to page i. This holds
// because buildPages adds one page per category in the same order.
QWidget* TMainjc_frm::buildLeftPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName("leftPanel");
    // The chosen category stays marked whatever skin is in use.
    panel->setStyleSheet(
        "#leftPanel QToolButton:checked { background: #3a7bc8; color: white; font-weight: bold; }");
    auto* column = new QVBoxLayout(panel);
    // The small area that starts the password-protected clearing; it shows nothing.
    auto* clearArea = new QLabel(panel);
    clearArea->setObjectName("clearArea");
    clearArea->setFixedSize(24, 12);
    clearArea->setCursor(Qt::PointingHandCursor);
    clearArea->installEventFilter(this);
    column->addWidget(clearArea);

    auto* group = new QButtonGroup(panel);
    group->setExclusive(true);
    const ProgramResources* res =
        ResourceLoader::isLoaded() ? &ResourceLoader::resources() : nullptr;
    int tag = 200;
    for (const NavCategory& category : navigationCategories()) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("category%1").arg(tag - 200));
        button->setText(category.button);
        button->setCheckable(true);
        button->setProperty("tag", tag);
        button->setMinimumSize(110, 36);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (res) button->setIcon(faceOf(res->tabUp, res->tabDown));
        group->addButton(button);
        const int page = tag - 200;
        // pages_ is created in buildPages, which the constructor calls after this method. The
        // lambda only reads pages_ when the button is clicked.
        connect(button, &QToolButton::clicked, this,
                [this, page] { pages_->setCurrentIndex(page); });
        categoryButtons_ << button;
        column->addWidget(button);
        ++tag;
    }
    // Checking the first button matches the page buildPages shows first.
    if (!categoryButtons_.isEmpty()) categoryButtons_.first()->setChecked(true);
    column->addStretch(1);
    return panel;
}

// Each category page centres a grid of its Page items, four per row. The fifth button (n = 4)
// lands at row 1, column 0. The page title sits across the top row. The outer stretches in rows 0
// and 2 and columns 0 and 2 keep the panel in the middle cell.
QWidget* TMainjc_frm::buildPages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageClient");
    pages_->tabBar()->hide();
    // The hidden tabs would take the focus that Tab moves from the category buttons to the
    // function buttons, and keep it where nobody sees it.
    pages_->setFocusPolicy(Qt::NoFocus);
    pages_->tabBar()->setFocusPolicy(Qt::NoFocus);
    const auto& categories = navigationCategories();
    for (int p = 0; p < categories.size(); ++p) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QStringLiteral("page%1").arg(p));
        auto* outer = new QGridLayout(page);
        auto* panel = new QFrame(page);
        panel->setObjectName(QStringLiteral("panel%1").arg(p));
        auto* grid = new QGridLayout(panel);
        grid->setSpacing(16);
        int n = 0;
        for (const NavItem& item : navigationItems()) {
            if (item.place != NavPlace::Page || item.page != p) continue;
            auto* button = new QToolButton(panel);
            button->setObjectName(item.objectName());
            button->setText(item.caption);
            button->setProperty("tag", 100);
            button->setMinimumSize(120, 56);
            connect(button, &QToolButton::clicked, this, [this, item] { openItem(item); });
            grid->addWidget(button, n / 4, n % 4);
            ++n;
        }
        auto* title = new QLabel(categories[p].page, page);
        title->setObjectName(QStringLiteral("pageTitle%1").arg(p));
        styleAsBanner(title);
        outer->addWidget(title, 0, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
        // The panel of buttons sits in the middle of its page.
        outer->addWidget(panel, 1, 1);
        outer->setRowStretch(0, 1);
        outer->setRowStretch(2, 1);
        outer->setColumnStretch(0, 1);
        outer->setColumnStretch(2, 1);
        pages_->addTab(page, categories[p].page);
    }
    pages_->setCurrentIndex(0);
    return pages_;
}

// Creates one menu per title, and item.page picks the menu for each Menu item. The first two menus
// get fixed object names.
void TMainjc_frm::buildMenus() {
    QList<QMenu*> menus;
    for (const QString& title : menuTitles())
        menus << menuBar()->addMenu(title);
    menus[0]->setObjectName("menuFile");
    menus[1]->setObjectName("menuHelp");
    for (const NavItem& item : navigationItems()) {
        if (item.place != NavPlace::Menu) continue;
        QAction* action = menus[item.page]->addAction(item.caption);
        action->setObjectName(item.objectName());
        // The menu shows the key beside the item.
        action->setShortcut(shortcutOf(item.target));
        connect(action, &QAction::triggered, this, [this, item] { openItem(item); });
    }
    // "更改设置" belongs to the menu but is not offered.
    QAction* settings = menus[0]->addAction(QStringLiteral("更改设置"));
    settings->setObjectName("menu_settings");
    settings->setVisible(false);
}

// Adds a window-wide action for each shortcut whose target opens an item that is not a menu item.
// The object name key_<target> is how refreshAvailability finds the action again. The item is
// copied into the lambda.
void TMainjc_frm::buildShortcuts() {
    for (const NavShortcut& key : navigationShortcuts()) {
        const NavItem* item = navigationItemOpening(key.target);
        // A menu item carries its own key.
        if (!item || item->place == NavPlace::Menu) continue;
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("key_%1").arg(key.target));
        action->setShortcut(key.key);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, item = *item] { openItem(item); });
    }
    // As in the desktop's other programs, F10 opens the first menu; the arrow keys go on from
    // there.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName("key_menuBar");
    menuKey->setShortcut(Qt::Key_F10);
    addAction(menuKey);
    // Opening the first menu lets the arrow keys carry on from there.
    connect(menuKey, &QAction::triggered, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
    });
}

// Help opens help.htm through the openExternal hook when one is set, and through the desktop's URL
// handler otherwise. Lock and login share one handler: a failed system lock ends the program, and
// a success refreshes the status line. Either step runs only when the widget is this main window.
void TMainjc_frm::registerOwnActions() {
    registerShellAction(kHelpAction, [](QWidget*) {
        const QString file = dm().programFolder() + "/help.htm";
        const QUrl url = QUrl::fromLocalFile(file);
        if (openExternal)
            openExternal(url);
        else
            QDesktopServices::openUrl(url);
    });
    const auto lock = [](QWidget* w) {
        auto* main = qobject_cast<TMainjc_frm*>(w);
        if (!runSystemLock(w)) {
            if (main) main->endProgram();
        } else if (main) {
            main->refreshStatusLine();
        }
    };
    // The drawer opens by hand through the one function the sales windows use too: it checks
    // the key and logs every opening.
    registerShellAction(kOpenDrawerAction, [](QWidget*) { receipts::openDrawerByHand(); });
    registerShellAction(kLockAction, lock);
    registerShellAction(kLoginAction, lock);
}

// openNavItem can end the program, for example through the lock action. The refresh is skipped
// then because the window is hidden and quitting.
void TMainjc_frm::openItem(const NavItem& item) {
    openNavItem(item, this);
    // A window may have changed the company row (company dialog, restore) or registered more.
    if (!ended_) {
        refreshCaption();
        refreshAvailability();
    }
}

// Returns false after ending the program when the company dialog is refused or the login fails.
// The caption is refreshed right after the company dialog because the name has just been stored.
bool TMainjc_frm::runStartup() {
    if (readCompany().name.isEmpty()) {
        TCompany_frm company(this);
        if (company.exec() != QDialog::Accepted) {
            endProgram();
            return false;
        }
        refreshCaption();
    }
    if (!runLogin(this)) {
        endProgram();
        return false;
    }
    refreshAvailability();
    refreshStatusLine();
    checkJournal();
    startDailyBackup();
    if (afterLogin) afterLogin();
    return true;
}

// Shows the backup state from a fresh listing first. The daily backup starts only when a folder is
// set and the database is open. A result is recorded only when the backup actually ran. The state
// is shown from the backups it reports either way.
void TMainjc_frm::startDailyBackup() {
    refreshBackupState();
    const QString folder = autobackup::folder(dm().settings());
    if (folder.isEmpty() || !dm().db().isOpen()) return;
    jxc::startDailyBackup(dm().db().fileName(), folder, QDateTime::currentDateTime(), this,
                          [this](const DailyBackup& daily) {
                              if (daily.ran)
                                  autobackup::recordResult(dm().settings(), daily.result,
                                                           QDateTime::currentDateTime());
                              showBackupState(daily.backups);
                          });
}

// Works like the dialog's listing: the number is captured before the worker starts. Any later
// showBackupState, such as the daily backup's, makes a result that arrives afterwards mismatch,
// and that result is dropped.
void TMainjc_frm::refreshBackupState() {
    const QString folder = autobackup::folder(dm().settings());
    if (folder.isEmpty()) {
        showBackupState({});
        return;
    }
    const int listing = ++backupListing_;
    listBackupsInBackground(folder, this,
                            [this, listing](const QList<autobackup::Stored>& backups) {
                                if (listing == backupListing_) showBackupState(backups);
                            });
}

// Bumping backupListing_ here discards a listing still on its way. The label is red only when
// needsAttention reports a problem.
void TMainjc_frm::showBackupState(const QList<autobackup::Stored>& backups) {
    ++backupListing_;
    const autobackup::State state =
        autobackup::state(dm().settings(), backups, QDate::currentDate());
    backupState_->setText(state.text);
    backupState_->setStyleSheet(state.needsAttention() ? QStringLiteral("color: #c0392b;")
                                                       : QString());
}

// Nothing is checked when the database is closed. If the check could not run, the label says so
// and its tooltip carries the error. A broken chain triggers the warning box only once per window,
// guarded by journalWarned_.
void TMainjc_frm::checkJournal() {
    if (!dm().db().isOpen()) return;
    checkJournalInBackground(dm().db().fileName(), this,
                             [this](const journal::CheckResult& result, const QString& error) {
                                 if (!error.isEmpty()) {
                                     journalState_->setText(QStringLiteral("日志未能核对"));
                                     journalState_->setToolTip(error);
                                     return;
                                 }
                                 journalState_->setText(result.intact
                                                            ? QStringLiteral("日志完整")
                                                            : QStringLiteral("日志不完整"));
                                 journalState_->setToolTip(journal::checkMessage(result));
                                 if (!result.intact && !journalWarned_) {
                                     journalWarned_ = true;
                                     showWarning(journalBrokenWarning(result));
                                 }
                             });
}

void TMainjc_frm::refreshCaption() {
    setWindowTitle(mainCaption());
    refreshStatusLine();
}

// Called from several places. If reading the status line throws a database error, the old text
// stays.
void TMainjc_frm::refreshStatusLine() {
    try {
        statusInfo_->setText(statusLine(QDate::currentDate()));
    } catch (const db::DbError&) {
        // Another program holds the database; the line is brought up to date next time.
    }
}

// Menu items are found as actions and other items as tool buttons, both by object name. An
// unavailable item is greyed out and its tooltip shows kNotProvidedText. An available menu item
// shows its caption, and an available button shows its navigation tooltip.
void TMainjc_frm::refreshAvailability() {
    for (const NavItem& item : navigationItems()) {
        const bool available = isAvailable(item);
        // A function that is not there yet says so rather than just looking dead.
        const QString why = available ? QString() : kNotProvidedText;
        if (item.place == NavPlace::Menu) {
            if (auto* action = findChild<QAction*>(item.objectName())) {
                action->setEnabled(available);
                action->setToolTip(why.isEmpty() ? item.caption : why);
                action->setStatusTip(why);
            }
        } else if (auto* button = findChild<QToolButton*>(item.objectName())) {
            button->setEnabled(available);
            button->setToolTip(available ? navigationToolTip(item) : why);
        }
    }
    // A key does what its greyed buttons would: nothing until the window is there.
    for (const NavShortcut& key : navigationShortcuts()) {
        const NavItem* item = navigationItemOpening(key.target);
        if (auto* action = findChild<QAction*>(QStringLiteral("key_%1").arg(key.target));
            action && item)
            action->setEnabled(isAvailable(*item));
    }
}

// Only panes 0 and 1 exist. Any other index is ignored.
void TMainjc_frm::setStatusText(int pane, const QString& text) {
    if (pane >= 0 && pane < statusPanes_.size()) statusPanes_[pane]->setText(text);
}

// The quit is queued with a zero-delay timer, so it runs only after control returns to the event
// loop and the current handler finishes. When quitOnEnd is not set, the window is only hidden.
void TMainjc_frm::endProgram() {
    ended_ = true;
    hide();
    if (quitOnEnd) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Availability is rechecked each time the window is shown.
void TMainjc_frm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    refreshAvailability();
}

void TMainjc_frm::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, as Space does: the user who reached it
    // with Tab expects either key to open its window.
    const int key = event->key();
    // Only a bare Return, or Enter on the keypad, is handled here. Any key with modifiers, or a
    // focus that is not an enabled button, goes to the default handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

// Any mouse press on the clear area runs the hidden clear action and is consumed there, so the
// label never sees it.
bool TMainjc_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == "clearArea" && event->type() == QEvent::MouseButtonPress) {
        runShellAction(kClearHiddenAction, this);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true when the window may close. Cancel keeps it open, No closes without a backup, and
// Yes backs up into the code folder under the program folder. After a Yes, a path that cannot be
// created or a cancelled backup keeps the window open. A missing data folder or a failed copy
// still lets it close, with no message. The final return covers any value the switch does not
// name.
bool TMainjc_frm::offerBackup() {
    const Choice choice = askYesNoCancel(
        QStringLiteral(
            "是否备份后退出\r\n是：备份后退出\r\n否：直接退出\r\n取消：继续停留在主界面"),
        QStringLiteral("提示\r\n备份在安装目录下的code文件夹下"));
    if (choice == Choice::Cancel) return false;
    if (choice == Choice::No) return true;
    const QString path = dm().programFolder() + "/code";
    const QDateTime now = QDateTime::currentDateTime();
    BackupResult result;
    runWithProgress(
        this,
        {QStringLiteral("数据备份"), QStringLiteral("正在备份数据，请稍候……"), true, "backupJob"},
        [&](const JobProgress& progress) { result = backupDatabase(path, now, progress); });
    switch (result.status) {
        case BackupStatus::CannotCreatePath:
        case BackupStatus::EmptyPath:
            showInfo(QStringLiteral("不能创建备份路径！"), QStringLiteral("提示信息"));
            return false;
        case BackupStatus::Ok:
            showInfo(QStringLiteral("数据库备份成功！"), QStringLiteral("系统提示"));
            return true;
        case BackupStatus::NoDataFolder:
        case BackupStatus::CopyFailed:
            return true;
        case BackupStatus::Cancelled:
            // Stopped on the way out: the program stays open, for another try or an exit
            // without one.
            return false;
    }
    return true;
}

// A window already ended skips both the question and the automatic backup. The exit backup runs
// even when the user chose No in the question, as long as a folder is set and the database is
// open. Setting ended_ before accepting means a second close event goes straight through.
void TMainjc_frm::closeEvent(QCloseEvent* event) {
    if (ended_ || offerBackup()) {
        // The automatic backup at exit, when a folder is set; a failure is told, and recorded
        // for the next start and the owner's page.
        const QString folder = autobackup::folder(dm().settings());
        if (!ended_ && !folder.isEmpty() && dm().db().isOpen()) {
            const QDateTime now = QDateTime::currentDateTime();
            const autobackup::Result r =
                backupWithProgress(this, dm().db().fileName(), folder, now);
            autobackup::recordResult(dm().settings(), r, now);
            if (!r.ok) showWarning(QStringLiteral("自动备份失败：") + r.message);
        }
        ended_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace jxc
