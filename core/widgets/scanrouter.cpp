#include "core/widgets/scanrouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "core/util/inifile.h"

namespace jxc {

ScanTiming scanTimingFrom(const IniFile& settings) {
    ScanTiming t;
    const int gap = settings.readInteger("scanner", "maxgap", t.maxGapMs);
    if (gap >= 5 && gap <= 200) t.maxGapMs = gap;
    const int length = settings.readInteger("scanner", "minlength", t.minLength);
    if (length >= 2 && length <= 64) t.minLength = length;
    return t;
}

namespace {

QPointer<ScanRouter> theRouter;

// A character a scanner types: one printable character, no Ctrl or Alt, not a held-down key.
bool isScanCharacter(const QKeyEvent* k) {
    if (k->isAutoRepeat() || k->text().size() != 1) return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QChar c = k->text().at(0);
    return c.isPrint() && c != QChar(0x7f);
}

bool isEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           !k->isAutoRepeat();
}

// The window that opened this one.
QWidget* openerOf(const QWidget* window) {
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// What has the keyboard now: a popup, else the innermost modal window, else the active one.
QWidget* frontWindow() {
    if (QWidget* w = QApplication::activePopupWidget()) return w;
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

bool isBox(const QWidget* w) {
    return qobject_cast<const QMessageBox*>(w) != nullptr;
}

bool isPopup(const QWidget* w) {
    return w->windowType() == Qt::Popup;
}

// A box or a drop-down (and boxes over it) that stands between the front and the window: what a
// scan may close on its way.
bool onlyBoxesBetween(QWidget* top, const QWidget* window) {
    if (!top || top == window || !(isBox(top) || isPopup(top))) return false;
    for (QWidget* w = top; w; w = openerOf(w)) {
        if (w == window) return true;
        if (w->isVisible() && !isBox(w) && !isPopup(w)) return false;
    }
    return false;
}

// Closes a box as its default button would (an informing box's 确定, a question's default
// answer), a drop-down as Esc would.
void closeBox(QWidget* top) {
    if (auto* box = qobject_cast<QMessageBox*>(top)) {
        if (QAbstractButton* b = box->defaultButton()) {
            b->click();
        } else if (QAbstractButton* escape = box->escapeButton()) {
            escape->click();
        } else {
            box->reject();
        }
        return;
    }
    top->close();
}

}  // namespace

ScanRouter::ScanRouter() : QObject(qApp) {
    setObjectName(QStringLiteral("scanRouter"));
    gapTimer_.setSingleShot(true);
    connect(&gapTimer_, &QTimer::timeout, this, &ScanRouter::releaseHeldKeys);
    landingTimer_.setSingleShot(true);
    landingTimer_.setInterval(10);
    connect(&landingTimer_, &QTimer::timeout, this, &ScanRouter::landWaitingScans);
}

ScanRouter& ScanRouter::instance() {
    if (!theRouter) theRouter = new ScanRouter;
    return *theRouter;
}

void ScanRouter::install() {
    qApp->installEventFilter(&instance());
}

void ScanRouter::setScanField(QLineEdit* field, Landing landing) {
    QPointer<QLineEdit> guard(field);
    if (landing == Landing::Enter) {
        setScanField(field, [guard](const QString& code) {
            if (!guard) return;
            guard->setText(code);
            guard->setFocus(Qt::OtherFocusReason);
            // What Enter does in the field, without the window's default button hearing it.
            emit guard->returnPressed();
        });
    } else {
        setScanField(field, [guard](const QString& code) {
            if (!guard) return;
            guard->setText(code);
            guard->setFocus(Qt::OtherFocusReason);
            guard->selectAll();
        });
    }
}

void ScanRouter::setScanField(QWidget* field, std::function<void(const QString&)> onScan) {
    fields_.removeIf([field](const Field& f) { return !f.field || f.field == field; });
    fields_.append({field, std::move(onScan)});
}

const ScanRouter::Field* ScanRouter::fieldOf(const QWidget* window) const {
    for (const Field& f : fields_)
        if (f.field && f.field->window() == window) return &f;
    return nullptr;
}

QWidget* ScanRouter::scanWindowFor(QWidget* receiver) const {
    if (!receiver) return nullptr;
    for (QWidget* w = receiver->window(); w; w = openerOf(w))
        if (fieldOf(w)) return w;
    return nullptr;
}

bool ScanRouter::eventFilter(QObject* watched, QEvent* event) {
    return offer(watched, event);
}

bool ScanRouter::offer(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        // A click goes where the keys typed before it have gone.
        if (!held_.isEmpty()) releaseHeldKeys();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // Our own keys sent on land where they were typed.
    if (event == replayed_ || !watched->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->timestamp() == 0) return false;
    if (type == QEvent::ShortcutOverride) {
        // The Enter that ends a scan is the scan's, never a shortcut of the window's (a dialog
        // that moves on with Enter): it comes on as a key press.
        if (isEnter(k) && endsScan(static_cast<QWidget*>(watched), k)) {
            k->accept();
            return true;
        }
        // A shortcut (Ctrl+S, F4) acts on the keys typed before it.
        if (!isScanCharacter(k) && !isEnter(k) && !held_.isEmpty()) releaseHeldKeys();
        return false;
    }
    if (type == QEvent::KeyPress) return keyPress(static_cast<QWidget*>(watched), k);
    for (HeldKey& h : held_)
        if (h.key == k->key() && !h.released) {
            h.released = true;
            return true;
        }
    if (const qsizetype i = swallowedReleases_.indexOf(k->key()); i >= 0) {
        swallowedReleases_.removeAt(i);
        return true;
    }
    return false;
}

bool ScanRouter::sameBurst(QWidget* receiver, const QKeyEvent* k) const {
    if (held_.isEmpty()) return false;
    const HeldKey& last = held_.last();
    // A box that pops up during a scan takes the focus from one key to the next.
    return last.window && last.window == scanWindowFor(receiver) && k->timestamp() >= last.stamp &&
           k->timestamp() - last.stamp <= ulong(timing_.maxGapMs);
}

bool ScanRouter::endsScan(QWidget* receiver, const QKeyEvent* k) const {
    return isEnter(k) && held_.size() >= timing_.minLength && sameBurst(receiver, k);
}

bool ScanRouter::keyPress(QWidget* receiver, QKeyEvent* k) {
    const bool character = isScanCharacter(k);
    if (!held_.isEmpty()) {
        const HeldKey& last = held_.last();
        if (character && sameBurst(receiver, k)) {
            hold(receiver, last.window, k);
            return true;
        }
        if (endsScan(receiver, k)) {
            swallowedReleases_ << k->key();
            takeScan();
            return true;
        }
        releaseHeldKeys();
    }
    if (!character) return false;
    QWidget* window = scanWindowFor(receiver);
    if (!window) return false;
    hold(receiver, window, k);
    return true;
}

void ScanRouter::hold(QWidget* receiver, QWidget* window, const QKeyEvent* k) {
    held_.append({receiver, window, k->key(), k->modifiers(), k->text(), k->timestamp(), false});
    gapTimer_.start(timing_.maxGapMs + 10);
}

void ScanRouter::releaseHeldKeys() {
    gapTimer_.stop();
    const QList<HeldKey> keys = std::exchange(held_, {});
    for (const HeldKey& h : keys) {
        if (!h.receiver) continue;
        QKeyEvent press(QEvent::KeyPress, h.key, h.modifiers, h.text);
        press.setTimestamp(h.stamp);
        replayed_ = &press;
        QApplication::sendEvent(h.receiver, &press);
        // A key still down is released by the keyboard itself, later.
        if (h.released && h.receiver) {
            QKeyEvent release(QEvent::KeyRelease, h.key, h.modifiers, h.text);
            release.setTimestamp(h.stamp);
            replayed_ = &release;
            QApplication::sendEvent(h.receiver, &release);
        }
        replayed_ = nullptr;
    }
}

void ScanRouter::takeScan() {
    gapTimer_.stop();
    const QList<HeldKey> keys = std::exchange(held_, {});
    QString code;
    for (const HeldKey& h : keys) {
        code += h.text;
        if (!h.released) swallowedReleases_ << h.key;
    }
    QWidget* window = keys.first().window;
    if (!window) return;
    waiting_.append({window, code});
    landWaitingScans();
}

void ScanRouter::scheduleLanding() {
    if (!landingTimer_.isActive()) landingTimer_.start();
}

void ScanRouter::landWaitingScans() {
    while (!waiting_.isEmpty()) {
        QWidget* window = waiting_.first().window;
        const Field* field = window && window->isVisible() ? fieldOf(window) : nullptr;
        if (!field) {
            // The window closed before its scan could land.
            waiting_.removeFirst();
            QApplication::beep();
            continue;
        }
        QWidget* top = frontWindow();
        if (top == window || !top) {
            // A scan lands once the one before it has finished (its boxes answered).
            if (landing_) return scheduleLanding();
            const QString code = waiting_.takeFirst().code;
            const std::function<void(const QString&)> land = field->onScan;
            landing_ = true;
            land(code);
            landing_ = false;
            continue;
        }
        // A box in the way is closed; it ends its own event loop, and the scan lands after.
        if (onlyBoxesBetween(top, window)) closeBox(top);
        // Else a dialog the window opened is in front: the scan waits for it to close.
        return scheduleLanding();
    }
}

}  // namespace jxc
