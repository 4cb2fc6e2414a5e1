#pragma once

#include <QMainWindow>
#include <QUrl>
#include <functional>

#include "shell/autobackup.h"

class QLabel;
class QTabWidget;
class QToolButton;

namespace jxc {

struct NavItem;

// The main window: category buttons, pages of function buttons, top links and menus from the
// navigation table; the start-up dialogs; the backup offered on closing.
// The tooltip of a navigation button or menu item whose function the program does not offer yet.
inline const QString kNotProvidedText = QStringLiteral("此功能尚未提供");

class TMainjc_frm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainjc_frm(QWidget* parent = nullptr);

    // The start-up dialogs: the company name when there is none, then the login. False when
    // the user ended the program in one of them.
    bool runStartup();

    // Caption: the product title followed by the company name.
    void refreshCaption();
    // The status line: user, company and date.
    void refreshStatusLine();
    // Enables every button and menu item whose window or action is registered.
    void refreshAvailability();
    // A pane of the status bar (1: the second pane, used while data is cleared).
    void setStatusText(int pane, const QString& text);
    // Checks the journal's chain in the background; a broken chain is shown once, in a message
    // and on the status bar.
    void checkJournal();
    // What the status bar says of the journal ("日志完整", "日志不完整").
    QLabel* journalState() const { return journalState_; }
    // The automatic backup of the day, on a worker thread, when the backup window names a folder
    // and the folder holds no backup of today yet; then what the status bar says of the backups.
    void startDailyBackup();
    // The status bar's word on the backups: red when the last one failed or none is recent. The
    // folder is listed on a worker thread; the word follows when it has been read.
    void refreshBackupState();
    QLabel* backupState() const { return backupState_; }

    // Ends the program without the closing question (a cancelled login or system lock).
    void endProgram();
    bool hasEnded() const { return ended_; }

    // How the program ends: by default the event loop is told to quit. The automation driver
    // keeps running its script instead.
    static inline bool quitOnEnd = true;
    // Opens a file with the desktop's default handler ("使用说明").
    static inline std::function<bool(const QUrl&)> openExternal;
    // Run once after a successful login at start-up: the subsystems' notices for the user (a
    // sale parked on an earlier day).
    static inline std::function<void()> afterLogin;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildBanner();
    QWidget* buildLeftPanel();
    QWidget* buildPages();
    void buildMenus();
    // The function keys of the most used windows and F10 for the menu bar.
    void buildShortcuts();
    void openItem(const NavItem& item);
    void registerOwnActions();
    bool offerBackup();
    void showBackupState(const QList<autobackup::Stored>& backups);

    QTabWidget* pages_ = nullptr;
    QList<QToolButton*> categoryButtons_;
    QList<QLabel*> statusPanes_;
    QLabel* statusInfo_ = nullptr;
    QLabel* journalState_ = nullptr;
    QLabel* backupState_ = nullptr;
    int backupListing_ = 0;  // the latest listing of the backup folder; older ones are dropped
    bool journalWarned_ = false;
    bool ended_ = false;
};

}  // namespace jxc
