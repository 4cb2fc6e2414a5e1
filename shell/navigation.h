#pragma once
// The main window's navigation: every category, button and menu item, the window or action
// it opens, its permission key and its refusal text, kept as data in one place.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace jxc {

enum class NavPlace { Page, Top, Menu };

// One button or menu item of the main window.
struct NavItem {
    NavPlace place;
    int page;               // Page: the page of PageClient it sits on; Menu: 0 "文件", 1 "帮助"
    QString caption;        // the text shown
    QString target;         // window registered with WindowOpener, or an action (see isAction)
    QString key;            // permission key; empty when the item opens without a check
    QString refusal;        // shown when the check refuses
    bool isAction = false;  // target names a shell action rather than a window
    bool needsWarehouse = false;  // the goods list opens only once a warehouse exists
    // The action asks its own question first and checks the key after it (the clearing); every
    // other item's key is checked before its window or action, however it is reached.
    bool checksItself = false;

    // The objectName of the control: unique, so scripts can tell the three "库存" apart.
    QString objectName() const;
};

// A category button on the left and the page of function buttons it selects.
struct NavCategory {
    QString button;  // "基本信息"
    QString page;    // "基础数据"
};

const QList<NavCategory>& navigationCategories();
const QList<NavItem>& navigationItems();
// The titles of the menu bar's menus, with their Alt letters ("文件(&F)").
const QStringList& menuTitles();

// A function key of the main window and the window it opens. The key opens the window as its
// buttons do, through the item navigationItemOpening() gives.
struct NavShortcut {
    QKeySequence key;
    QString target;
};
// The function keys of the main window: F1 the help, as in every program, then the most used
// windows. None takes a key Qt gives a meaning there; F10 stays the menu bar's.
const QList<NavShortcut>& navigationShortcuts();
// The key that opens the target, empty when it has none.
QKeySequence shortcutOf(const QString& target);
// The first item of the table that opens the target; nullptr when none does.
const NavItem* navigationItemOpening(const QString& target);
// What a button or menu item says about itself when it can be used: its caption followed by its
// key ("销售单 (F2)"), or nothing when it has no key.
QString navigationToolTip(const NavItem& item);

// Actions without a window of their own (system lock, login, help, data clearing). The main
// window registers the ones it performs; registerShellWindows() registers the clearing. An item
// whose action or window is not registered stays disabled.
using ShellAction = std::function<void(QWidget* mainWindow)>;
// Registering an empty action takes it away again (tests put back what they replaced).
void registerShellAction(const QString& name, ShellAction action);
bool isShellActionRegistered(const QString& name);
ShellAction shellAction(const QString& name);
// Runs the action; false when none is registered under that name.
bool runShellAction(const QString& name, QWidget* mainWindow);

// Names of the actions of the navigation table.
inline constexpr char kLockAction[] = "systemLock";
inline constexpr char kLoginAction[] = "login";
inline constexpr char kHelpAction[] = "help";
inline constexpr char kOpenDrawerAction[] = "openCashDrawer";
inline constexpr char kClearAllAction[] = "clearAllData";
inline constexpr char kClearKeepBasicAction[] = "clearKeepBasicData";
inline constexpr char kClearHiddenAction[] = "clearWithPassword";

// Whether the item can be used now: its window or action is registered.
bool isAvailable(const NavItem& item);

// Opens the item for the current user as every button and menu item does: the permission
// check with the item's refusal text, then the window, run modally and destroyed. Returns the
// window's result, or -1 when refused or unavailable.
int openNavItem(const NavItem& item, QWidget* mainWindow);

}  // namespace jxc
