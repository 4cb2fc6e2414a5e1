#include "core/widgets/keystrokes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "core/widgets/scanrouter.h"

// Exported by Qt's GUI library: offers a key to the shortcuts (menus' mnemonics, QShortcut)
// before the widget sees it, as the window system's key events are offered.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace jxc::keystrokes {

namespace {

// The time stamp of the next key: a clock of its own that moves by the pace of each key, never
// zero (a key without a stamp is one the program sent itself).
ulong stampAfter(int gapMs) {
    static ulong clock = 1'000'000;
    clock += ulong(std::max(gapMs, 1));
    return clock;
}

// The widget a key goes to now: the focus widget, else the innermost modal or active window.
QWidget* target() {
    if (QWidget* w = QApplication::activePopupWidget())
        return w->focusWidget() ? w->focusWidget() : w;
    if (QWidget* w = QApplication::focusWidget()) return w;
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

}  // namespace

int keyCodeOf(QChar c) {
    const ushort u = c.toUpper().unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) return u;
    if (u == '.') return Qt::Key_Period;
    if (u == '-') return Qt::Key_Minus;
    if (u == ' ') return Qt::Key_Space;
    if (u == '>') return Qt::Key_Greater;
    if (u == '<') return Qt::Key_Less;
    if (u == '=') return Qt::Key_Equal;
    return Qt::Key_unknown;
}

bool send(int key, Qt::KeyboardModifiers modifiers, const QString& text, int gapMs) {
    QWidget* focus = target();
    if (!focus) return false;
    const ulong stamp = stampAfter(gapMs);
    if (key == Qt::Key_Menu && focus->isEnabled()) {
        // The window system turns the menu key into a keyboard context menu for the focus,
        // placed where its text cursor is, before the key itself.
        const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), modifiers);
        QApplication::sendEvent(focus, &menu);
    }
    if (!qt_sendShortcutOverrideEvent(focus, stamp, key, modifiers, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        press.setTimestamp(stamp);
        QApplication::sendEvent(focus, &press);
        // The release goes where the focus is now: the press may have moved it.
        if (QWidget* now = target()) {
            QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
            release.setTimestamp(stamp + 1);
            QApplication::sendEvent(now, &release);
        }
    }
    QApplication::processEvents();
    return true;
}

bool type(const QString& text, int gapMs) {
    for (QChar c : text) {
        const bool ok = c == '\n'
                            ? send(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), gapMs)
                            : send(keyCodeOf(c), Qt::NoModifier, QString(c), gapMs);
        if (!ok) return false;
    }
    return true;
}

void settle() {
    // The last key a person typed lands at the end of a scanner's key gap.
    QElapsedTimer waited;
    waited.start();
    while (ScanRouter::instance().holdingKeys() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    QApplication::processEvents();
}

}  // namespace jxc::keystrokes
