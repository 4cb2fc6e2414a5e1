/*
 * Keeps a registry of modal working windows by name and opens them. registerWindow stores a
 * factory in factories_ and appends new names to order_, which keeps registration order for
 * registeredNames. open checks the current user's permission through checkPermission and then
 * calls run. run calls create, lets prepare fill the new window, passes it to onCreated, runs it
 * with exec and deletes it when exec returns. placeAsList separately sizes a window to the screen
 * work area.
 */
#include "core/widgets/windowopener.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"

namespace jxc {

QString missingPermissionMessage(const QString& key) {
    return QStringLiteral("权限项目不存在：") + key;
}

bool checkPermission(const QString& key, const QString& refusalText) {
    const int id = dm().permissionIdOf(key);
    // A negative id means the key has no item in the permission tree.
    if (id < 0) {
        // A guarded place whose key has no item is a fault of the installation; it stays
        // closed rather than opening unchecked.
        showWarning(missingPermissionMessage(key));
        return false;
    }
    if (dm().hasPermission(dm().userId, id)) return true;
    // An empty refusal text falls back to the generic "没有权限".
    showWarning(refusalText.isEmpty() ? QStringLiteral("没有权限") : refusalText);
    return false;
}

WindowOpener& WindowOpener::instance() {
    static WindowOpener opener;
    return opener;
}

void WindowOpener::registerWindow(const QString& name, WindowFactory factory) {
    if (!factory) {
        factories_.remove(name);
        order_.removeAll(name);
        return;
    }
    // Registering a name again replaces its factory but keeps its first position in order_.
    if (!factories_.contains(name)) order_ << name;
    factories_.insert(name, std::move(factory));
}

bool WindowOpener::isRegistered(const QString& name) const {
    return factories_.contains(name);
}

QStringList WindowOpener::registeredNames() const {
    return order_;
}

QDialog* WindowOpener::create(const QString& name, QWidget* parent) const {
    const auto it = factories_.constFind(name);
    if (it == factories_.constEnd()) return nullptr;
    QDialog* window = it.value()(parent);
    // A window the factory left unnamed takes its registered name.
    if (window && window->objectName().isEmpty()) window->setObjectName(name);
    return window;
}

int WindowOpener::open(const QString& name, QWidget* parent, const QString& refusalText,
                       const std::function<void(QDialog*)>& prepare, const QString& permissionKey) {
    if (!isRegistered(name)) return -1;
    // The permission is looked up by the window's name unless a separate permissionKey is given.
    if (!checkPermission(permissionKey.isEmpty() ? name : permissionKey, refusalText)) return -1;
    return run(name, parent, prepare);
}

int WindowOpener::run(const QString& name, QWidget* parent,
                      const std::function<void(QDialog*)>& prepare) {
    // A window that cannot read what it shows (another program holds the database, a damaged
    // file) is not opened; the user is told why and the program goes on.
    std::unique_ptr<QDialog> window;
    // Only DbError thrown by the factory or by prepare is caught. A window that fails there is
    // deleted by the unique_ptr and -1 is returned.
    try {
        window.reset(create(name, parent));
        if (!window) return -1;
        if (prepare) prepare(window.get());
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return -1;
    }
    if (onCreated) onCreated(window.get());
    // exec runs outside the try. The unique_ptr deletes the window when run returns, even though
    // it also has a parent.
    return window->exec();
}

void placeAsList(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The result uses integer arithmetic. A 1366×728 work area gives 1229×618, placed 68 px and 55
    // px in from the area's left and top edges.
    const QSize size(area.width() * 90 / 100, area.height() * 85 / 100);
    window->resize(size);
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

}  // namespace jxc
