/*
 * Runs JavaScript test scripts against the live program: runSource binds the driver as __jxc,
 * evaluates a prelude whose global functions forward to it, then the script. Controls found by
 * name come back wrapped in ScriptControl objects that act on a widget or action as a user would
 * and run pending events after each step. An application-wide event filter catches each dialog the
 * script did not open itself and hands it to the first onDialog handler of that name, or rejects
 * it. The first error is kept in error_ and thrown into the script, and the run's exit code is 0
 * only when none was recorded.
 */
#include "core/widgets/automation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/application.h"
#include "core/widgets/keystrokes.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/uirules.h"
#include "core/widgets/windowopener.h"

#include "core/util/escposreader.h"

namespace jxc {

namespace {

// The global functions of a script; each hands over to the driver.
const char* const kPrelude = R"JS(
function start() { return __jxc.start(); }
function open(name) { return __jxc.open(String(name)); }
function find(name) { return __jxc.find(String(name)); }
function exists(name) { return __jxc.exists(String(name)); }
function grid(name) { return __jxc.grid(String(name)); }
function answer(reply) { __jxc.answer(String(reply)); }
function type(text) { __jxc.type(String(text)); }
function press(key) { __jxc.press(String(key)); }
function scan(code) { __jxc.scan(String(code)); }
function focused() { return __jxc.focused(); }
function onDialog(name, fn) { __jxc.onDialog(String(name), fn); }
function messages() { return __jxc.messages(); }
function sql(select) { return __jxc.sql(String(select)); }
function close() { return __jxc.close(); }
function caption() { return __jxc.caption(); }
function violations() { return __jxc.violations(); }
function screenshot(path, whole) { return __jxc.screenshot(String(path), whole === "screen"); }
function folder() { return __jxc.folder(); }
function files(dir) { return __jxc.files(String(dir)); }
function log(text) { __jxc.log(String(text)); }
function readText(path) { return __jxc.readText(String(path)); }
function printed(path) { return __jxc.printed(String(path)); }
function wait(ms) { __jxc.wait(Number(ms)); }
function __callerOfPrelude() {
    var frames = String(new Error().stack).split("\n");
    var at = frames.length > 2 ? frames[2] : "";
    return at.substring(at.indexOf("@") + 1).replace(/^file:(\/\/)?/, "");
}
function waitFor(fn, timeoutMs, text) {
    return __jxc.waitFor(fn, timeoutMs === undefined ? 10000 : Number(timeoutMs),
                         text === undefined ? "waitFor " + __callerOfPrelude() : String(text));
}
function assert(cond, text) {
    if (!cond) __jxc.fail(text === undefined ? "assert failed" : String(text));
}
)JS";

// Drops every ampersand, the mnemonic marker, so "&Save" compares as "Save".
QString plain(QString text) {
    return text.remove('&');
}

QPoint centre(QWidget* w) {
    return w->rect().center();
}

// A left-button event with local, window and global positions; a release reports no button still
// held, as a real one does.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapTo(w->window(), at)),
                      QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The widget a real click at the control's centre lands on: the innermost visible child there
// (the viewport of a text box or a list, the editor of an editable drop-down).
QWidget* underPointer(QWidget* w, QPoint& at) {
    // at is an output: the click point in the coordinates of the widget returned.
    at = centre(w);
    QWidget* inner = w->childAt(at);
    if (!inner) return w;
    at = inner->mapFrom(w, at);
    return inner;
}

// A mouse press gives the focus to the first widget from the one under the pointer outwards
// that takes focus by clicking, as Qt does for a real press; the field that had it hears its
// focus-out first. The window is made active first, or no focus event would be sent at all.
void focusAsByClick(QWidget* target) {
    QWidget* window = target->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::processEvents();
    }
    // Walks up through the parents but never past the window; when no widget on the way takes
    // click focus, the focus stays where it was.
    for (QWidget* f = target; f; f = f->isWindow() ? nullptr : f->parentWidget()) {
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
            if (!f->hasFocus()) f->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

// Converts one database value: invalid or null becomes null, each numeric type a double, a date
// yyyy-MM-dd text, a date-time at midnight the bare date and otherwise date and time. Any other
// type becomes a number if QVariant converts it to one, else its text.
QJSValue toScript(QJSEngine& engine, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QJSValue(QJSValue::NullValue);
    switch (v.typeId()) {
        case QMetaType::Bool:
            return QJSValue(v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return QJSValue(v.toDouble());
        case QMetaType::QDate:
            return QJSValue(v.toDate().toString("yyyy-MM-dd"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return QJSValue(dt.time() == QTime(0, 0) ? dt.toString("yyyy-MM-dd")
                                                     : dt.toString("yyyy-MM-dd HH:mm:ss"));
        }
        case QMetaType::QString:
            return QJSValue(v.toString());
        default:
            break;
    }
    bool isNumber = false;
    const double number = v.toDouble(&isNumber);
    if (isNumber) return QJSValue(number);
    return engine.toScriptValue(v.toString());
}

// The view a name stands for: the view itself, or the view inside a composed grid.
QAbstractItemView* viewOf(QObject* found) {
    // A null object gives null; a widget that is no view gives its first descendant view, or null.
    if (auto* view = qobject_cast<QAbstractItemView*>(found)) return view;
    if (auto* w = qobject_cast<QWidget*>(found)) return w->findChild<QAbstractItemView*>();
    return nullptr;
}

}  // namespace

// A choice from a drop-down's list as a user makes it: the box takes the focus, the entry
// becomes current (currentIndexChanged when it changes) and the box tells of the choice
// (activated and textActivated, even when the entry was current already).
void chooseInCombo(QComboBox* c, int i) {
    // Each step may run the window's slots, which can close and delete the box, so the pointer is
    // checked before the next one.
    QPointer<QComboBox> guard(c);
    focusAsByClick(c);
    if (!guard) return;
    c->setCurrentIndex(i);
    if (!guard) return;
    emit c->activated(i);
    if (!guard) return;
    emit c->textActivated(c->itemText(i));
}

// ---------------------------------------------------------------------------------------------
// ScriptControl

ScriptControl::ScriptControl(QObject* target, AutomationDriver* driver)
    : target_(target), driver_(driver) {}

QWidget* ScriptControl::widget() const {
    return qobject_cast<QWidget*>(target_.data());
}

QAbstractItemView* ScriptControl::view() const {
    if (auto* v = qobject_cast<QAbstractItemView*>(target_.data())) return v;
    // A grid composed of a view and its footer: the view inside.
    if (QWidget* w = widget()) return w->findChild<QAbstractItemView*>();
    return nullptr;
}

// Checks in this order: an earlier error, a deleted target, a disabled action or widget, and, for
// every action but find and grid, a closed window. A failure is thrown into the script through
// raise, and false tells the caller to stop.
bool ScriptControl::usable(const char* what) {
    if (driver_->aborted()) {
        driver_->raise(driver_->errorText());
        return false;
    }
    if (!target_) {
        driver_->raise(QStringLiteral("控件已经关闭 (%1)").arg(what));
        return false;
    }
    if (auto* a = qobject_cast<QAction*>(target_.data()); a && !a->isEnabled()) {
        driver_->raise(QStringLiteral("%1: 菜单项不可用: %2").arg(what, name()));
        return false;
    }
    if (QWidget* w = widget(); w && !w->isEnabled()) {
        driver_->raise(QStringLiteral("%1: 控件不可用: %2").arg(what, name()));
        return false;
    }
    // A user cannot type into or click a window that has closed; a script that does has missed
    // the window closing.
    const bool acting = qstrcmp(what, "find") != 0 && qstrcmp(what, "grid") != 0;
    if (QWidget* w = widget(); acting && w && !w->window()->isVisible()) {
        driver_->raise(QStringLiteral("%1: 窗口已经关闭: %2").arg(what, name()));
        return false;
    }
    return true;
}

QString ScriptControl::name() const {
    return target_ ? target_->objectName() : QString();
}

// The first matching kind decides, so the order matters: action and button texts lose their
// ampersands, a combo gives its current text, a progress bar its value, a tab widget its current
// tab, another window its title, a view its current cell, anything else its text property; a
// deleted target gives empty text.
QString ScriptControl::text() const {
    QObject* t = target_.data();
    if (!t) return {};
    if (auto* a = qobject_cast<QAction*>(t)) return plain(a->text());
    if (auto* e = qobject_cast<QLineEdit*>(t)) return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(t)) return e->toPlainText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(t)) return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(t)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(t)) return plain(b->text());
    if (auto* c = qobject_cast<QComboBox*>(t)) return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(t)) return s->text();
    if (auto* p = qobject_cast<QProgressBar*>(t)) return QString::number(p->value());
    if (auto* tabs = qobject_cast<QTabWidget*>(t)) return tabs->tabText(tabs->currentIndex());
    if (QWidget* w = widget(); w && w->isWindow()) return w->windowTitle();
    if (QAbstractItemView* v = view()) return v->currentIndex().data().toString();
    return t->property("text").toString();
}

// A target that is neither an action nor a widget, or one that was deleted, counts as disabled.
bool ScriptControl::enabled() const {
    if (auto* a = qobject_cast<QAction*>(target_.data())) return a->isEnabled();
    return widget() && widget()->isEnabled();
}

bool ScriptControl::visible() const {
    if (auto* a = qobject_cast<QAction*>(target_.data())) return a->isVisible();
    return widget() && widget()->isVisible();
}

bool ScriptControl::checked() const {
    if (auto* a = qobject_cast<QAction*>(target_.data())) return a->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(target_.data())) return b->isChecked();
    // For a view, the check state of its current cell.
    if (QAbstractItemView* v = view())
        return v->currentIndex().data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return false;
}

// For a view only the top-level rows of its model count; other controls have none.
int ScriptControl::rows() const {
    if (auto* c = qobject_cast<QComboBox*>(target_.data())) return c->count();
    if (auto* tabs = qobject_cast<QTabWidget*>(target_.data())) return tabs->count();
    if (QAbstractItemView* v = view(); v && v->model()) return v->model()->rowCount();
    return 0;
}

int ScriptControl::columns() const {
    if (QAbstractItemView* v = view(); v && v->model()) return v->model()->columnCount();
    return 0;
}

int ScriptControl::current() const {
    if (auto* c = qobject_cast<QComboBox*>(target_.data())) return c->currentIndex();
    if (auto* tabs = qobject_cast<QTabWidget*>(target_.data())) return tabs->currentIndex();
    // A view with no current index gives -1, the invalid index's row.
    if (QAbstractItemView* v = view()) return v->currentIndex().row();
    return -1;
}

QStringList ScriptControl::items() const {
    QStringList list;
    if (auto* c = qobject_cast<QComboBox*>(target_.data())) {
        for (int i = 0; i < c->count(); ++i)
            list << c->itemText(i);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(target_.data())) {
        for (int i = 0; i < tabs->count(); ++i)
            list << tabs->tabText(i);
    } else if (QAbstractItemView* v = view(); v && v->model()) {
        // One entry per top-level row, taken from column 0.
        for (int r = 0; r < v->model()->rowCount(); ++r)
            list << v->model()->index(r, 0).data().toString();
    }
    return list;
}

void ScriptControl::setText(const QString& value) {
    if (!usable("setText")) return;
    QObject* t = target_.data();
    if (auto* e = qobject_cast<QLineEdit*>(t)) {
        // A read-only field is refused rather than changed.
        if (e->isReadOnly()) return driver_->raise(QStringLiteral("只读的输入框: ") + name());
        // Typed as a user would, so the window hears textEdited as well as textChanged.
        e->setFocus();
        // Selecting everything first makes the insert replace the whole text; an empty value
        // deletes the selection instead.
        e->selectAll();
        if (value.isEmpty())
            e->del();
        else
            e->insert(value);
    } else if (auto* c = qobject_cast<QComboBox*>(t)) {
        if (c->isEditable()) {
            // An editable box takes any text; a fixed one must hold an entry with exactly that
            // text, which is then chosen as a user would choose it.
            c->setEditText(value);
        } else {
            const int i = c->findText(value);
            if (i < 0) return driver_->raise(QStringLiteral("%1 中没有 %2").arg(name(), value));
            chooseInCombo(c, i);
        }
    } else if (auto* e = qobject_cast<QTextEdit*>(t)) {
        e->setPlainText(value);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(t)) {
        e->setPlainText(value);
    } else if (auto* d = qobject_cast<QDateEdit*>(t)) {
        // Only yyyy-MM-dd is read; other text gives an invalid date.
        d->setDate(QDate::fromString(value, "yyyy-MM-dd"));
    } else if (auto* s = qobject_cast<QSpinBox*>(t)) {
        // Text that is no number sets zero, which QString's conversion returns on failure.
        s->setValue(value.toInt());
    } else if (auto* s = qobject_cast<QDoubleSpinBox*>(t)) {
        s->setValue(value.toDouble());
    } else {
        return driver_->raise(QStringLiteral("不能输入文字的控件: ") + name());
    }
    // Lets the window's reactions to the change run before the script goes on.
    QApplication::processEvents();
}

void ScriptControl::click() {
    if (!usable("click")) return;
    // An action is triggered directly; a widget gets the whole pointer sequence below.
    if (auto* a = qobject_cast<QAction*>(target_.data())) {
        a->trigger();
    } else if (QWidget* w = widget()) {
        // A user cannot click what is not on the screen (a button on another tab page).
        if (!w->isVisible()) return driver_->raise(QStringLiteral("click: 控件不可见: ") + name());
        // As a user's click: the pointer moves onto the control, the field that had the focus
        // loses it (its own handlers run first and may change the window), then the press and
        // release reach the widget under the pointer.
        QPoint at;
        QPointer<QWidget> inner = underPointer(w, at);
        driver_->movePointerTo(inner);
        focusAsByClick(inner);
        QApplication::processEvents();
        if (!target_ || !inner) {
            // The focus-out closed the window; there is nothing left to click.
        } else if (!w->isEnabled() || !w->isVisible()) {
            // A handler of the field that was left disabled or hid the control: a real click
            // would have done nothing either.
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A button is clicked through its own click(), which emits its signals without a mouse
            // event.
            b->click();
        } else {
            sendMouse(inner, QEvent::MouseButtonPress, at);
            // The press may have closed the widget, so the release is sent only if it survived.
            if (inner) sendMouse(inner, QEvent::MouseButtonRelease, at);
        }
    }
    QApplication::processEvents();
    // An error recorded while events ran, such as an unexpected dialog, reaches the script here.
    if (driver_->aborted()) driver_->raise(driver_->errorText());
}

void ScriptControl::doubleClick() {
    if (!usable("doubleClick")) return;
    // Only a target that is itself a view gets the signals for its current index; a composed
    // grid's outer widget gets mouse events at its centre instead.
    if (QAbstractItemView* v = qobject_cast<QAbstractItemView*>(target_.data())) {
        QMetaObject::invokeMethod(v, "doubleClicked", Q_ARG(QModelIndex, v->currentIndex()));
        QMetaObject::invokeMethod(v, "activated", Q_ARG(QModelIndex, v->currentIndex()));
    } else if (QWidget* w = widget()) {
        const QPoint at = centre(w);
        sendMouse(w, QEvent::MouseButtonPress, at);
        sendMouse(w, QEvent::MouseButtonRelease, at);
        sendMouse(w, QEvent::MouseButtonDblClick, at);
        sendMouse(w, QEvent::MouseButtonRelease, at);
    }
    QApplication::processEvents();
    if (driver_->aborted()) driver_->raise(driver_->errorText());
}

void ScriptControl::check(bool on) {
    if (!usable("check")) return;
    if (auto* a = qobject_cast<QAction*>(target_.data())) {
        // Triggered only when the state differs, so checking an action that is already checked
        // does nothing.
        if (a->isChecked() != on) a->trigger();
    } else if (auto* b = qobject_cast<QAbstractButton*>(target_.data())) {
        if (!b->isCheckable()) return driver_->raise(QStringLiteral("不能勾选: ") + name());
        if (b->isChecked() != on) b->click();
    } else if (QAbstractItemView* v = view()) {
        // For a view the check state is written into the model at the current index, without a
        // click.
        v->model()->setData(v->currentIndex(), on ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
    } else {
        return driver_->raise(QStringLiteral("不能勾选: ") + name());
    }
    QApplication::processEvents();
    if (driver_->aborted()) driver_->raise(driver_->errorText());
}

void ScriptControl::select(const QJSValue& rowOrText) {
    if (!usable("select")) return;
    QObject* t = target_.data();
    if (auto* c = qobject_cast<QComboBox*>(t)) {
        // A number is the index and text must match an entry exactly; either way an index outside
        // the list is refused.
        const int i = rowOrText.isNumber() ? rowOrText.toInt() : c->findText(rowOrText.toString());
        if (i < 0 || i >= c->count())
            return driver_->raise(QStringLiteral("%1 中没有 %2").arg(name(), rowOrText.toString()));
        chooseInCombo(c, i);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(t)) {
        int i = rowOrText.isNumber() ? rowOrText.toInt() : -1;
        // Text is matched against the tab titles with ampersands removed; a number skips the
        // search.
        for (int k = 0; i < 0 && k < tabs->count(); ++k)
            if (plain(tabs->tabText(k)) == rowOrText.toString()) i = k;
        if (i < 0 || i >= tabs->count())
            return driver_->raise(QStringLiteral("%1 中没有 %2").arg(name(), rowOrText.toString()));
        tabs->setCurrentIndex(i);
    } else if (QAbstractItemView* v = view(); v && v->model()) {
        QAbstractItemModel* model = v->model();
        QModelIndex index;
        if (rowOrText.isNumber()) {
            // A number names a row in column 0 under the view's root; text is looked for in the
            // display role through the whole tree, and the first exact match is taken.
            index = model->index(rowOrText.toInt(), 0, v->rootIndex());
        } else {
            const QModelIndexList found =
                model->match(model->index(0, 0, v->rootIndex()), Qt::DisplayRole,
                             rowOrText.toString(), 1, Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty()) index = found.first();
        }
        if (!index.isValid())
            return driver_->raise(QStringLiteral("%1 中没有 %2").arg(name(), rowOrText.toString()));
        v->setCurrentIndex(index);
        if (v->selectionModel())
            v->selectionModel()->select(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        v->scrollTo(index);
        // The window hears it as a click on the row.
        QMetaObject::invokeMethod(v, "pressed", Q_ARG(QModelIndex, index));
        QMetaObject::invokeMethod(v, "clicked", Q_ARG(QModelIndex, index));
    } else {
        return driver_->raise(QStringLiteral("不能选择的控件: ") + name());
    }
    QApplication::processEvents();
    if (driver_->aborted()) driver_->raise(driver_->errorText());
}

namespace {

// One key to send: its code, its modifiers and the text it types.
struct NamedKey {
    int code = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
};

// "Enter", "Esc", "Tab", "Shift+Tab", "F4", "Ctrl+S", "Alt+F", a single character.
std::optional<NamedKey> parseKey(const QString& keyName) {
    static const QHash<QString, Qt::Key> named{
        {"enter", Qt::Key_Return},  {"return", Qt::Key_Return}, {"esc", Qt::Key_Escape},
        {"escape", Qt::Key_Escape}, {"tab", Qt::Key_Tab},       {"space", Qt::Key_Space},
        {"up", Qt::Key_Up},         {"down", Qt::Key_Down},     {"left", Qt::Key_Left},
        {"right", Qt::Key_Right},   {"delete", Qt::Key_Delete}, {"backspace", Qt::Key_Backspace},
        {"home", Qt::Key_Home},     {"end", Qt::Key_End},
    };
    // Shift+Tab is sent the way Qt sends it, Key_Backtab with Shift held.
    if (keyName.compare(QStringLiteral("Shift+Tab"), Qt::CaseInsensitive) == 0)
        return NamedKey{Qt::Key_Backtab, Qt::ShiftModifier, {}};
    NamedKey k;
    // Named keys are matched in lower case, so "ENTER" works too; Enter and Return both give
    // Key_Return.
    if (const auto it = named.constFind(keyName.toLower()); it != named.constEnd()) {
        k.code = it.value();
    } else {
        // Anything else must be one key that Qt writes back the same way, case aside: "ctrl+s"
        // reads as Ctrl+S and prints as "Ctrl+S", so it is accepted; "Ctrl+S, X" holds two keys
        // and is refused.
        const QKeySequence sequence = QKeySequence::fromString(keyName);
        // Only a key Qt names back as written: "F4", "Ctrl+S", a single character.
        if (sequence.count() != 1 || QKeySequence(sequence[0])
                                             .toString(QKeySequence::PortableText)
                                             .compare(keyName, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        k.code = sequence[0].key();
        k.modifiers = sequence[0].keyboardModifiers();
    }
    // A single character types itself as written, so "a" sends the text "a" with code Key_A;
    // Return, an unmodified Space and Tab get their typed characters, and other keys no text.
    if (keyName.size() == 1)
        k.text = keyName;
    else if (k.code == Qt::Key_Return)
        k.text = QStringLiteral("\r");
    else if (k.code == Qt::Key_Space && k.modifiers == Qt::NoModifier)
        k.text = QStringLiteral(" ");
    else if (k.code == Qt::Key_Tab)
        k.text = QStringLiteral("\t");
    return k;
}

// One key as the keyboard sends it, at a person's pace: offered to the shortcuts first, then
// pressed and released in the widget with the focus. False when no window takes keys.
bool sendKeyToFocus(const NamedKey& k) {
    return keystrokes::send(k.code, k.modifiers, k.text);
}

}  // namespace

// Unlike press, the key goes straight to this control after giving it the focus, and the release
// is sent only if the press left the widget alive.
void ScriptControl::key(const QString& keyName) {
    if (!usable("key")) return;
    QWidget* w = widget();
    if (!w) return driver_->raise(QStringLiteral("不能按键的控件: ") + name());
    const std::optional<NamedKey> k = parseKey(keyName);
    if (!k) return driver_->raise(QStringLiteral("不认识的按键: ") + keyName);
    w->setFocus();
    QPointer<QWidget> guard(w);
    QKeyEvent press(QEvent::KeyPress, k->code, k->modifiers, k->text);
    QApplication::sendEvent(w, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, k->code, k->modifiers, k->text);
        QApplication::sendEvent(w, &release);
    }
    QApplication::processEvents();
    if (driver_->aborted()) driver_->raise(driver_->errorText());
}

int ScriptControl::columnOf(const QJSValue& column) const {
    QAbstractItemView* v = view();
    if (!v || !v->model()) return -1;
    // A number is used as given; text is matched against the horizontal headers ignoring case, and
    // -1 means no such column.
    if (column.isNumber()) return column.toInt();
    const QString wanted = column.toString();
    QAbstractItemModel* model = v->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().compare(wanted, Qt::CaseInsensitive) ==
            0)
            return c;
    return -1;
}

QString ScriptControl::cell(int row, const QJSValue& column) const {
    QAbstractItemView* v = view();
    const int c = columnOf(column);
    // The row must be within the model's top-level rows; a failed lookup is thrown into the script
    // and gives empty text.
    if (!v || !v->model() || c < 0 || row < 0 || row >= v->model()->rowCount()) {
        driver_->raise(
            QStringLiteral("%1 中没有单元格 (%2, %3)").arg(name()).arg(row).arg(column.toString()));
        return {};
    }
    return v->model()->index(row, c).data().toString();
}

QString ScriptControl::header(int column) const {
    QAbstractItemView* v = view();
    if (!v || !v->model()) return {};
    return v->model()->headerData(column, Qt::Horizontal).toString();
}

QJSValue ScriptControl::find(const QString& controlName) {
    if (!usable("find")) return {};
    // Searches only this control's own window; an action, having no widget, searches every window.
    QObject* found = driver_->locate(controlName, widget() ? widget()->window() : nullptr);
    if (!found) {
        driver_->raise(QStringLiteral("%1 中没有找到控件: %2").arg(name(), controlName));
        return {};
    }
    return driver_->wrap(found);
}

QJSValue ScriptControl::grid(const QString& viewName) {
    if (!usable("grid")) return {};
    QAbstractItemView* found =
        viewOf(driver_->locate(viewName, widget() ? widget()->window() : nullptr));
    if (!found) {
        driver_->raise(QStringLiteral("%1 中没有找到表格: %2").arg(name(), viewName));
        return {};
    }
    return driver_->wrap(found);
}

// ---------------------------------------------------------------------------------------------
// AutomationDriver

AutomationDriver::AutomationDriver() : messages_(std::make_unique<ScriptedMessageService>()) {
    // The engine must not delete the driver once it is bound as __jxc.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // Gives scripts the console functions.
    engine_.installExtensions(QJSEngine::ConsoleExtension);
    // Filtering the whole application lets eventFilter see every dialog that shows.
    qApp->installEventFilter(this);
}

AutomationDriver::~AutomationDriver() {
    qApp->removeEventFilter(this);
}

QJSValue AutomationDriver::wrap(QObject* target) {
    // The wrapper has no parent, so the engine owns and frees it; its target is held by a guarded
    // pointer and may be deleted first.
    auto* control = new ScriptControl(target, this);
    return engine_.newQObject(control);
}

void AutomationDriver::raise(const QString& text) {
    // Only the first error is kept for the run's result, but every call still throws.
    if (error_.isEmpty()) error_ = text;
    engine_.throwError(text);
}

// Acts only on the Show of top-level dialogs and never stops the event.
bool AutomationDriver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    // A progress dialog asks nothing: it comes and goes with the work it follows.
    if (qobject_cast<QProgressDialog*>(dialog)) return false;
    // Windows the script opened itself are driven directly, not through handlers.
    for (const auto& own : opened_)
        if (own == dialog) return false;
    // Remembered so that locate and close look in the newest dialogs first.
    shown_ << dialog;
    QPointer<QDialog> guard(dialog);
    if (!aborted()) {
        for (int i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].first != dialog->objectName()) continue;
            // Each handler serves one dialog: it is removed when used, so a second dialog of that
            // name needs its own onDialog.
            const QJSValue handler = handlers_.takeAt(i).second;
            // Runs inside the window's own modal loop, once it is up.
            QTimer::singleShot(0, this, [this, guard, handler] { runHandler(guard, handler); });
            return false;
        }
        // Recorded without a throw; it fails the run in runSource whatever the script does next.
        error_ = QStringLiteral("脚本没有准备处理的窗口: %1 (%2)")
                     .arg(dialog->objectName(), dialog->windowTitle());
    }
    // Nothing will drive this window: it is closed so the program does not wait for ever.
    QTimer::singleShot(0, this, [guard] {
        // Posted rather than done inside the Show event; the guard covers a dialog deleted
        // meanwhile.
        if (guard && guard->isVisible()) guard->reject();
    });
    return false;
}

void AutomationDriver::runHandler(QPointer<QDialog> dialog, QJSValue handler) {
    if (!dialog) return;
    // A window that opens takes the keyboard, as the window manager gives it on a desktop: the
    // handler's keys go to its focus.
    if (dialog->isVisible() && QApplication::activeWindow() != dialog) {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
    // Activating ran events, which may have deleted the dialog.
    if (!dialog) return;
    if (!aborted()) {
        // The handler gets the dialog wrapped like any control; a JavaScript error it ends with is
        // recorded with its line, if no error came before.
        const QJSValue result = handler.call({wrap(dialog)});
        if (result.isError() && error_.isEmpty())
            error_ = result.toString() +
                     QStringLiteral(" (line %1)").arg(result.property("lineNumber").toInt());
    }
    // A handler that leaves its window open has done with it all the same.
    if (dialog && dialog->isVisible()) dialog->reject();
}

// Tracks one hovered widget: the old one hears Leave before the new one hears Enter at its centre;
// moving onto the same widget sends nothing.
void AutomationDriver::movePointerTo(QWidget* w) {
    if (pointer_ == w) return;
    if (pointer_) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pointer_.data(), &leave);
    }
    pointer_ = w;
    if (w) {
        const QPointF at = QPointF(centre(w));
        QEnterEvent enter(at, QPointF(w->mapTo(w->window(), centre(w))),
                          QPointF(w->mapToGlobal(centre(w))));
        QApplication::sendEvent(w, &enter);
    }
}

// Order: the active modal widget, the dialogs that showed (newest first), the windows the script
// opened (newest first), then every other top-level widget, each visible one once; the main window
// comes last even when hidden.
QList<QWidget*> AutomationDriver::windowsInnermostFirst() const {
    QList<QWidget*> list;
    const auto add = [&list](QWidget* w) {
        if (w && w->isVisible() && !list.contains(w)) list << w;
    };
    add(QApplication::activeModalWidget());
    for (auto it = shown_.crbegin(); it != shown_.crend(); ++it)
        add(it->data());
    for (auto it = opened_.crbegin(); it != opened_.crend(); ++it)
        add(it->data());
    for (QWidget* w : QApplication::topLevelWidgets())
        add(w);
    // The main window is found even once the program has hidden it on ending.
    if (mainWindow_ && !list.contains(mainWindow_.data())) list << mainWindow_.data();
    return list;
}

QObject* AutomationDriver::locate(const QString& name, QWidget* within) const {
    // Given a window, only it is searched; otherwise every window, innermost first.
    const QList<QWidget*> windows = within ? QList<QWidget*>{within} : windowsInnermostFirst();
    // Closed windows may linger until deleted; what belongs to them is not found.
    const auto belongs = [](QObject* o, QWidget* window) {
        // Walks from the object up to the window; a hidden dialog on the way means the object is
        // part of a closed window.
        for (QObject* p = o; p && p != window; p = p->parent())
            if (auto* d = qobject_cast<QDialog*>(p); d && !d->isVisible()) return false;
        return true;
    };
    for (QWidget* w : windows) {
        // Object names are tried in every window before any caption is; the window itself can
        // match by its name.
        if (w->objectName() == name) return w;
        for (QObject* o : w->findChildren<QObject*>(name))
            if (belongs(o, w)) return o;
    }
    // Controls the names of the windows do not name are found by their caption.
    for (QWidget* w : windows) {
        // A button must be visible within its window and an action visible; captions compare with
        // ampersands removed.
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (plain(b->text()) == name && b->isVisibleTo(w) && belongs(b, w)) return b;
        for (QAction* a : w->findChildren<QAction*>())
            if (plain(a->text()) == name && a->isVisible() && belongs(a, w)) return a;
    }
    return nullptr;
}

// Each action starts the program on its first use; an earlier error is thrown instead.
bool AutomationDriver::ensureStarted() {
    if (aborted()) {
        raise(error_);
        return false;
    }
    if (!started_) start();
    return !aborted();
}

bool AutomationDriver::start() {
    if (started_) return running_;
    started_ = true;
    // startup_ decides whether the program runs; without one it counts as running, and it is
    // called at most once.
    running_ = startup_ ? startup_() : true;
    QApplication::processEvents();
    if (aborted()) raise(error_);
    return running_;
}

QJSValue AutomationDriver::open(const QString& windowName) {
    if (!ensureStarted()) return {};
    WindowOpener& opener = WindowOpener::instance();
    if (!opener.isRegistered(windowName)) {
        raise(QStringLiteral("没有这个窗口: ") + windowName);
        return {};
    }
    QDialog* window = nullptr;
    try {
        // openRule_ may give a permission key and refusal text; without a rule the window's own
        // name is the key, an empty key skips the check, and a refusal returns null.
        const std::optional<OpenRule> rule =
            openRule_ ? openRule_(windowName) : std::optional<OpenRule>{};
        const QString key = rule ? rule->key : windowName;
        if (!key.isEmpty() && !checkPermission(key, rule ? rule->refusal : QString()))
            return QJSValue(QJSValue::NullValue);
        window = opener.create(windowName, mainWindow_.data());
    } catch (const db::DbError& e) {
        // As the program's opener does: the user is told, the window does not open.
        showWarning(e.message());
        return QJSValue(QJSValue::NullValue);
    }
    if (!window) return QJSValue(QJSValue::NullValue);
    // onCreated runs before the window is tracked and shown.
    if (opener.onCreated) opener.onCreated(window);
    // Tracked so that the event filter leaves it to the script and runSource deletes it at the
    // end.
    opened_ << window;
    // Made application-modal before it shows, so the other windows take no input while it is open.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QApplication::processEvents();
    return wrap(window);
}

QJSValue AutomationDriver::find(const QString& name) {
    if (!ensureStarted()) return {};
    QObject* found = locate(name);
    if (!found) {
        raise(QStringLiteral("没有找到控件: ") + name);
        return {};
    }
    return wrap(found);
}

bool AutomationDriver::exists(const QString& name) {
    if (!ensureStarted()) return false;
    // Unlike find, a control that is missing is no error.
    return locate(name) != nullptr;
}

QJSValue AutomationDriver::grid(const QString& name) {
    if (!ensureStarted()) return {};
    QAbstractItemView* view = viewOf(locate(name));
    if (!view) {
        raise(QStringLiteral("没有找到表格: ") + name);
        return {};
    }
    return wrap(view);
}

void AutomationDriver::answer(const QString& reply) {
    // Hands the reply to the scripted message service, whose verify() judges the replies at the
    // end of runSource.
    messages_->answer(reply);
}

void AutomationDriver::onDialog(const QString& windowName, const QJSValue& handler) {
    // Handlers are kept in the order given and matched by the dialog's object name when it shows.
    if (!handler.isCallable()) {
        raise(QStringLiteral("onDialog 需要一个函数: ") + windowName);
        return;
    }
    handlers_.append({windowName, handler});
}

void AutomationDriver::type(const QString& text) {
    if (!ensureStarted()) return;
    // A person's gap between keys.
    typeAt(text, keystrokes::kPersonGap);
    // The last key lands where it was typed before the script goes on.
    keystrokes::settle();
}

void AutomationDriver::scan(const QString& code) {
    if (!ensureStarted()) return;
    // Keys at scanner speed ending in Return, with no settling afterwards.
    typeAt(code + '\n', keystrokes::kScannerGap);
}

void AutomationDriver::typeAt(const QString& text, int gapMs) {
    // A newline becomes Return with a carriage-return text; typing stops at the first key no
    // window takes, or once an error is recorded.
    for (QChar c : text) {
        const bool sent =
            c == '\n'
                ? keystrokes::send(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), gapMs)
                : keystrokes::send(keystrokes::keyCodeOf(c), Qt::NoModifier, QString(c), gapMs);
        if (!sent) return raise(QStringLiteral("没有接收按键的窗口"));
        if (aborted()) return raise(error_);
    }
}

void AutomationDriver::press(const QString& key) {
    if (!ensureStarted()) return;
    const std::optional<NamedKey> parsed = parseKey(key);
    if (!parsed) return raise(QStringLiteral("不认识的按键: ") + key);
    if (!sendKeyToFocus(*parsed)) return raise(QStringLiteral("没有接收按键的窗口"));
    if (aborted()) raise(error_);
}

QString AutomationDriver::focused() const {
    // While a popup menu is open, its highlighted item counts as focused, by object name or else
    // by text; no highlighted item gives empty text.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        const QAction* item = menu->activeAction();
        if (!item) return {};
        return item->objectName().isEmpty() ? item->text() : item->objectName();
    }
    // Otherwise the nearest named widget from the focus up to its window, skipping Qt's own qt_
    // names.
    for (QWidget* w = QApplication::focusWidget(); w;
         w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

QStringList AutomationDriver::messages() const {
    return messages_->shown();
}

QJSValue AutomationDriver::sql(const QString& select) {
    const QString text = select.trimmed();
    // Only text beginning with select, or with an opening bracket, is run; only its start is
    // checked.
    if (!text.startsWith("select", Qt::CaseInsensitive) && !text.startsWith('(')) {
        raise(QStringLiteral("sql() 只能查询: ") + text);
        return {};
    }
    try {
        db::ResultSet rs = dm().db().open(text);
        const QStringList names = rs.columnNames();
        // An array of one object per row, keyed by column name, each value converted by toScript.
        QJSValue rows = engine_.newArray(rs.recordCount());
        for (int r = 0; r < rs.recordCount(); ++r) {
            QJSValue row = engine_.newObject();
            for (int c = 0; c < names.size(); ++c)
                row.setProperty(names[c], toScript(engine_, rs.valueAt(r, c)));
            rows.setProperty(r, row);
        }
        return rows;
    } catch (const db::DbError& e) {
        raise(e.message());
        return {};
    }
}

bool AutomationDriver::close() {
    if (!ensureStarted()) return false;
    QWidget* window = nullptr;
    for (QWidget* w : windowsInnermostFirst()) {
        // The innermost window that is the main window or a dialog is the one closed.
        if (w == mainWindow_ || qobject_cast<QDialog*>(w)) {
            window = w;
            break;
        }
    }
    if (!window) return false;
    bool closed = true;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // A window may refuse (a document with lines asks first, and "No" keeps it open): it
        // then stays the script's window, to be driven and closed again later.
        dialog->reject();
        closed = !dialog->isVisible();
        // Only a dialog the script opened is forgotten and deleted; one the program opened stays
        // the program's.
        if (closed)
            for (int i = 0; i < opened_.size(); ++i)
                if (opened_[i] == dialog) {
                    opened_.removeAt(i);
                    dialog->deleteLater();
                    break;
                }
    } else {
        // The main window's close() tells whether it accepted.
        closed = window->close();
    }
    QApplication::processEvents();
    if (aborted()) raise(error_);
    return closed;
}

void AutomationDriver::fail(const QString& text) {
    raise(text);
}

void AutomationDriver::log(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString AutomationDriver::caption() {
    return mainWindow_ ? mainWindow_->windowTitle() : QString();
}

QStringList AutomationDriver::violations() {
    const QList<QWidget*> windows = windowsInnermostFirst();
    if (windows.isEmpty()) return {};
    // Enter belongs to the fields of the windows that say so; the record dialogs' width floor.
    QWidget* window = windows.first();
    UiRules rules;
    // The rules follow the window's kEnterHasMeaning property.
    rules.enterHasMeaning = window->property(kEnterHasMeaning).toBool();
    return uiRuleViolations(window, rules);
}

bool AutomationDriver::screenshot(const QString& path, bool wholeScreen) {
    // The whole screen shows where the windows stand, one over another.
    if (wholeScreen) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // grabWindow(0) takes the whole primary screen.
        return screen && screen->grabWindow(0).save(path, "PNG");
    }
    const QList<QWidget*> windows = windowsInnermostFirst();
    if (windows.isEmpty()) return false;
    // Otherwise only the innermost window is grabbed; the result tells whether the PNG was saved.
    return windows.first()->grab().save(path, "PNG");
}

QString AutomationDriver::folder() const {
    return dm().programFolder();
}

QStringList AutomationDriver::files(const QString& dir) const {
    // Names of files and folders, sorted by name, without . and ..
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

QString AutomationDriver::readText(const QString& path) {
    QFile file(path);
    // A missing file reads as empty text without an error; one that exists but cannot be opened is
    // an error.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        raise(QStringLiteral("不能读取文件: %1 (%2)").arg(path, file.errorString()));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QJSValue AutomationDriver::printed(const QString& path) {
    QFile file(path);
    // A missing file is read as no bytes at all, not as an error.
    QByteArray bytes;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            raise(QStringLiteral("不能读取文件: %1 (%2)").arg(path, file.errorString()));
            return {};
        }
        bytes = file.readAll();
    }
    const PrintedJob job = readEscPos(bytes);
    QJSValue out = engine_.newObject();
    // The result holds the lines and commands that readEscPos found.
    out.setProperty("lines", engine_.toScriptValue(job.lines));
    out.setProperty("commands", engine_.toScriptValue(job.commands));
    return out;
}

void AutomationDriver::wait(int ms) {
    if (aborted()) return raise(error_);
    QEventLoop loop;
    // The program keeps running in this local loop while the script waits; a negative time waits
    // no time.
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
    if (aborted()) raise(error_);
}

// The predicate is asked before the clock is checked, so it gets at least one call even with a
// zero timeout, and a true answer on the last call still counts; the prelude defaults to 10000 ms
// and names the caller in the message.
bool AutomationDriver::waitFor(const QJSValue& predicate, int timeoutMs, const QString& what) {
    if (!predicate.isCallable()) {
        raise(QStringLiteral("waitFor 需要一个函数"));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    // The loop wakes now and then so that the predicate is asked again even when nothing the
    // program does would wake it (another process writing a file).
    QTimer tick;
    tick.setInterval(50);
    // Each tick ends the loop, so the predicate is asked again at least every 50 ms.
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    for (;;) {
        if (aborted()) {
            raise(error_);
            return false;
        }
        const QJSValue result = predicate.call();
        // A predicate that throws fails the wait with its error.
        if (result.isError()) {
            raise(result.toString());
            return false;
        }
        if (result.toBool()) return true;
        if (clock.elapsed() >= timeoutMs) {
            raise(QStringLiteral("等待超时 (%1 ms): %2").arg(timeoutMs).arg(what));
            return false;
        }
        // Runs the program until the next tick.
        loop.exec();
    }
}

int AutomationDriver::runFile(const QString& path) {
    QFile file(path);
    // A script that cannot be read fails the run before anything is evaluated.
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("不能打开脚本: ") + path;
        return 1;
    }
    return runSource(QString::fromUtf8(file.readAll()), path);
}

int AutomationDriver::runSource(const QString& source, const QString& fileName) {
    // The driver is bound before the prelude, whose functions all call __jxc.
    engine_.globalObject().setProperty("__jxc", engine_.newQObject(this));
    engine_.evaluate(QString::fromUtf8(kPrelude), QStringLiteral("prelude"));
    const QJSValue result = engine_.evaluate(source, fileName);
    // A thrown error counts only if nothing was recorded before it, with file and line added.
    if (result.isError() && error_.isEmpty())
        error_ =
            result.toString() +
            QStringLiteral(" (%1:%2)").arg(fileName).arg(result.property("lineNumber").toInt());
    // Then the message service's own check, then any onDialog handler never used, each only while
    // no error came before.
    if (error_.isEmpty()) error_ = messages_->verify();
    // A window the script prepared for that never came is as wrong as an answer left over.
    if (error_.isEmpty() && !handlers_.isEmpty())
        error_ = QStringLiteral("脚本准备处理的窗口没有出现: ") + handlers_.first().first;
    // Windows the script opened are deleted whatever the result; processEvents lets the deletions
    // happen before the run returns.
    for (const auto& window : opened_)
        if (window) window->deleteLater();
    opened_.clear();
    QApplication::processEvents();
    return error_.isEmpty() ? 0 : 1;
}

}  // namespace jxc
