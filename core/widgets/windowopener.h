#pragma once
// Every working window is opened here: permission check, creation by name, modal run, and
// destruction when it closes.

#include <QHash>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

// The text shown when a permission key has no item in the permission tree.
QString missingPermissionMessage(const QString& key);

// The check in front of every guarded window and operation: true when the current user holds
// the permission of that key. Otherwise it shows why (refusalText, "没有权限" when empty, or
// missingPermissionMessage when the key has no item, which also refuses) and returns false.
bool checkPermission(const QString& key, const QString& refusalText = {});

// Makes a new window; the opener owns and deletes it.
using WindowFactory = std::function<QDialog*(QWidget* parent)>;

class WindowOpener {
public:
    static WindowOpener& instance();

    // Registers a window under its name, which is also its permission key. Each subsystem
    // registers its windows from one function that the program entry calls.
    void registerWindow(const QString& name, WindowFactory factory);
    bool isRegistered(const QString& name) const;
    // The factory of a window, empty when none is registered; registering an empty factory
    // takes the window away again (tests put back what they replaced).
    WindowFactory factory(const QString& name) const { return factories_.value(name); }
    QStringList registeredNames() const;

    // Opens a window for the current user: refused with refusalText ("没有权限" when empty)
    // unless the user holds the permission of that name (or of permissionKey when given);
    // prepare, when given, sets the new window's fields before it is shown (the opener's
    // context). Returns the window's result, or -1 when refused or not registered.
    int open(const QString& name, QWidget* parent = nullptr, const QString& refusalText = {},
             const std::function<void(QDialog*)>& prepare = {}, const QString& permissionKey = {});

    // Opens a window that needs no permission (items of the main window without a key): create,
    // prepare, run modally, destroy. Returns the window's result, or -1 when not registered.
    int run(const QString& name, QWidget* parent = nullptr,
            const std::function<void(QDialog*)>& prepare = {});

    // Creates a registered window without checking or running it (tests and scripts).
    QDialog* create(const QString& name, QWidget* parent = nullptr) const;

    // Called with every window the opener creates, before it runs (the automation driver and
    // tests use it to drive nested windows).
    std::function<void(QDialog*)> onCreated;

private:
    QHash<QString, WindowFactory> factories_;
    QStringList order_;
};

// Sizes a list or inquiry window to 90 % of the screen work area's width and 85 % of its
// height, centred in it.
void placeAsList(QWidget* window);

}  // namespace jxc
