/*
 * Checks a window that is on screen against layout, caption and keyboard rules and returns one
 * readable sentence per rule broken. uiRuleViolations hands off to collect. collect refuses a null
 * or hidden window outright, then checks size and title, then the items of every menu. It then
 * passes each visible descendant through checkCaptions, plus the label, date or default-button
 * rule that fits its type, and then runs the checks that apply to the whole dialog. The Tab walk
 * runs last, and only when rules.keyboard is set. It is the only step that changes state: it
 * activates the window and moves the focus, then puts both back. englishWords is the single
 * caption filter, and it is also exported as englishCaptionWords.
 */
#include "core/widgets/uirules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidget>

#include "core/widgets/application.h"

namespace jxc {
namespace {

// Builds class name, then object name, then text, e.g. QPushButton 'okButton' "确定". The name part
// is omitted when the object name is empty.
QString describe(const QWidget* w) {
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) what += QStringLiteral(" '%1'").arg(w->objectName());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        what += QStringLiteral(" \"%1\"").arg(label->text());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        what += QStringLiteral(" \"%1\"").arg(button->text());
    return what;
}

void checkLabel(const QLabel* label, QStringList& out) {
    // A label with no text, or one showing a picture, has nothing that can be cut.
    if (label->text().isEmpty() || !label->pixmap().isNull()) return;
    if (label->wordWrap()) {
        // A wrapped label keeps its width and grows downward, so heightForWidth at the current
        // width gives the height all its lines need.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            out << QStringLiteral("%1 is cut: needs %2 px of height, has %3")
                       .arg(describe(label))
                       .arg(needed)
                       .arg(label->height());
        // Returning here means a wrapped label is judged only by its height, never by the
        // single-line width below.
        return;
    }
    // For an unwrapped label the minimum size hint is the width of its one line. For example, a 60
    // px label holding a long address reports "needs N px, has 60".
    const int needed = label->minimumSizeHint().width();
    if (needed > label->width())
        out << QStringLiteral("%1 is cut: needs %2 px, has %3")
                   .arg(describe(label))
                   .arg(needed)
                   .arg(label->width());
}

void checkDateEdit(const QDateTimeEdit* edit, QStringList& out) {
    // QTimeEdit derives from QDateTimeEdit but shows no date, so it is skipped. QDateEdit also
    // derives from QDateTimeEdit, and that picks the short format below.
    if (qobject_cast<const QTimeEdit*>(edit)) return;
    const bool dateOnly = qobject_cast<const QDateEdit*>(edit) != nullptr;
    const QString wanted =
        dateOnly ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The comparison is exact. "d MMM yyyy" is reported, and so is "yyyy-MM-dd HH:mm" on a
    // date-time edit.
    if (edit->displayFormat() != wanted)
        out << QStringLiteral("%1 shows dates as \"%2\" (\"%3\" wanted)")
                   .arg(describe(edit), edit->displayFormat(), wanted);
}

// Words that may stand in a Chinese caption: names of formats and devices, units.
bool allowedWord(const QString& word) {
    static const QStringList allowed{
        "PDF", "Excel", "Word", "JPEG", "JPG",   "BMP",  "PNG",     "GIF",  "ODT", "HTML",
        "XLS", "XLSX",  "SMS",  "GSM",  "AT",    "PDU",  "COM",     "USB",  "QR",  "ID",
        "IP",  "TCP",   "CUPS", "ESC",  "POS",   "EAN",  "Code",    "Ctrl", "Alt", "Shift",
        "Tab", "Enter", "Esc",  "Del",  "Space", "PgUp", "PgDn",    "KB",   "MB",  "GB",
        "kg",  "mm",    "cm",   "ml",   "km",    "pcs",  "Windows", "Qt"};
    // The comparison ignores case, so "xls" in "导出xls" is allowed like "XLS", and "code" matches
    // "Code".
    return allowed.contains(word, Qt::CaseInsensitive);
}

// The English words of a caption: letters only, two or more, not part of a code ("SP001"), a
// path or a file name ("report/提货单.fr3"), a key name ("F4") or a mnemonic ("&F").
QStringList englishWords(QString text) {
    // Markup tags and entities such as &nbsp; are removed before the search, so "<b>提示</b>" yields
    // no words. The lone '&' of a mnemonic is removed next, so "&Save" is read as "Save".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>|&[a-z]+;"));
    text.remove(tags);
    text.remove('&');
    static const QRegularExpression word(
        QStringLiteral("(?<![\\w./\\\\:@-])[A-Za-z]{2,}(?![\\w./\\\\:@-])"));
    QStringList out;
    // Matches are kept in caption order, and a repeated word is listed each time it appears.
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!allowedWord(w)) out << w;
    }
    return out;
}

void checkWords(const QString& what, const QString& text, QStringList& out) {
    const QStringList words = englishWords(text);
    // One sentence per caption lists all its words separated by spaces, e.g. "… shows English:
    // Save as".
    if (!words.isEmpty()) out << QStringLiteral("%1 shows English: %2").arg(what, words.join(' '));
}

void checkCaptions(const QWidget* w, QStringList& out) {
    // Each widget is checked under the first type in this chain that it matches. Menu bars and
    // menus are handled by the separate branches below, which read their actions rather than
    // widget text.
    if (const auto* label = qobject_cast<const QLabel*>(w))
        checkWords(describe(w), label->text(), out);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        checkWords(describe(w), button->text(), out);
    else if (const auto* group = qobject_cast<const QGroupBox*>(w))
        checkWords(describe(w), group->title(), out);
    else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            checkWords(describe(w), tabs->tabText(i), out);
    if (const auto* bar = qobject_cast<const QMenuBar*>(w))
        for (const QAction* a : bar->actions())
            checkWords(QStringLiteral("menu item '%1'").arg(a->objectName()), a->text(), out);
    if (const auto* menu = qobject_cast<const QMenu*>(w))
        for (const QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                checkWords(QStringLiteral("menu item '%1'").arg(a->objectName()), a->text(), out);
}

}  // namespace

QStringList englishCaptionWords(const QString& text) {
    // This public entry point exposes the exact filter the window check uses, so tests can try
    // captions without building widgets.
    return englishWords(text);
}

namespace {

// Whether the widget is part of another control (a spin box's or a combo box's own line edit).
bool insideAControl(const QWidget* w, const QWidget* window) {
    // Parents are walked up to, but not including, the window. A line edit inside a spin box, date
    // edit or combo box belongs to that control and is not demanded separately.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// The controls a person must reach by Tab: every input (read-only fields aside, except those
// a list fills) and every "..." button.
bool wantsTab(const QWidget* w, const QWidget* window) {
    // A widget must be visible relative to the window, enabled, and inside this window rather than
    // in a separate top-level child.
    if (!w->isVisibleTo(window) || !w->isEnabled() || w->window() != window) return false;
    if (insideAControl(w, window) || w->property(kOwnKey).toBool()) return false;
    // A field marked with kPickedField is wanted even when it is read-only. That test comes before
    // the read-only tests below.
    if (w->property(kPickedField).toBool()) return true;
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
        qobject_cast<const QRadioButton*>(w))
        return true;
    // Other buttons, such as 确定 or 取消, are not demanded. Only a "..." button, or one with a single
    // ellipsis character, is.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = b->text().trimmed();
        return text == QLatin1String("...") || text == QStringLiteral("…");
    }
    return false;
}

void sendTab(QWidget* to) {
    // The press and release are sent straight to the widget and handled synchronously, so the
    // focus can be read as soon as this returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(to, &release);
}

// Walks the window with Tab from where its focus is, as a person would, and reports a control
// that keeps the focus and every control that Tab never reaches. The focus is put back after.
void checkTabWalk(QWidget* window, QStringList& out) {
    // The window is made active so that focusWidget and setFocus refer to it, and processEvents
    // lets the activation take effect before focus is read.
    QWidget* activeBefore = QApplication::activeWindow();
    if (activeBefore != window) {
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    QWidget* start = QApplication::focusWidget();
    // The focus is left as the test had it: nowhere, when the window had none.
    const bool hadFocus = start && start->window() == window;
    // When the window holds no focus, focus is put on the first widget in its focus chain that
    // takes Tab focus, is visible and is enabled.
    if (!start || start->window() != window) {
        // Where the window's first Tab would go.
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        start = QApplication::focusWidget();
    }
    // A window the test could not give the keyboard to is not walked.
    if (!start || start->window() != window) return;
    QList<QWidget*> wanted;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (wantsTab(w, window)) wanted << w;
    QSet<const QWidget*> reached;
    // This bounds the walk: with 10 descendants there are at most 24 presses. The walk cannot loop
    // forever when Tab cycles without ever returning to the start.
    const int steps = 2 * int(window->findChildren<QWidget*>().size()) + 4;
    for (int i = 0; i < steps; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window) {
            out << QStringLiteral("Tab took the focus out of %1").arg(describe(window));
            break;
        }
        reached.insert(focus);
        // The focused widget's chain of focus proxies counts as reached too.
        for (QWidget* proxy = focus->focusProxy(); proxy; proxy = proxy->focusProxy())
            reached.insert(proxy);
        sendTab(focus);
        QWidget* next = QApplication::focusWidget();
        // A widget that keeps the focus is reported only when more than one control is wanted.
        // With a single control, staying put is where Tab would lead anyway.
        if (next == focus && wanted.size() > 1) {
            out << QStringLiteral("%1 keeps the focus on Tab").arg(describe(focus));
            break;
        }
        // Reaching the start again means one full cycle is done, and everything Tab can reach has
        // been seen.
        if (next == start) break;
    }
    for (const QWidget* w : wanted) {
        // A control counts as reached when it held the focus, is the focus proxy of one that did,
        // or is an auto-exclusive radio button that shares its parent with a radio button that
        // did.
        bool hit = reached.contains(w);
        for (const QWidget* r : reached) {
            hit = hit || r->focusProxy() == w;
            // Tab reaches a group of radio buttons at its checked one; the arrows move inside.
            const auto* radio = qobject_cast<const QRadioButton*>(w);
            hit = hit || (radio && qobject_cast<const QRadioButton*>(r) &&
                          r->parentWidget() == w->parentWidget() && radio->autoExclusive());
        }
        if (!hit) out << QStringLiteral("%1 is never reached by Tab").arg(describe(w));
    }
    // Focus goes back to where it was, or is cleared when the window had none, so a caller's later
    // checks see the same state.
    if (hadFocus) {
        start->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window) {
        focus->clearFocus();
    }
    // The previously active window is restored only when there was one and it was another window.
    if (activeBefore && activeBefore != window) QApplication::setActiveWindow(activeBefore);
}

// A small dialog with a 确定 answers Enter: one button is its default.
void checkDefaultButton(const QWidget* window, const UiRules& rules, QStringList& out) {
    // When Enter has a meaning, the opposite rule in collect applies instead. The window can also
    // opt out through its kEnterHasMeaning property.
    if (rules.enterHasMeaning || window->property(kEnterHasMeaning).toBool()) return;
    if (!qobject_cast<const QDialog*>(window)) return;
    const QPushButton* ok = nullptr;
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        // Any default button in the window, visible or not, satisfies the rule.
        if (b->isDefault()) return;
        // The mnemonic '&' is removed so that "确定(&O)" still starts with 确定. The first visible
        // such button is the one reported.
        const QString text = b->text().remove('&');
        if (!ok && b->isVisibleTo(window) &&
            (text.startsWith(QStringLiteral("确定")) || text.startsWith(QStringLiteral("确认"))))
            ok = b;
    }
    if (ok)
        out << QStringLiteral("%1 has %2 but no default button: Enter does nothing")
                   .arg(describe(window), describe(ok));
}

// What the views of a file dialog show: types and dates as well as names.
void checkFileDialog(const QWidget* window, QStringList& out) {
    if (!qobject_cast<const QFileDialog*>(window)) return;
    // The pattern is four digits, a slash, one or two digits, a slash, and one or two digits, so
    // slash-separated dates in the view are reported.
    static const QRegularExpression slashDate(QStringLiteral("\\d{4}/\\d{1,2}/\\d{1,2}"));
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(window) || !view->model()) continue;
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        // At most 30 rows under the view's root are read. Column 0 is not checked, so file names
        // themselves never produce a report.
        for (int r = 0; r < std::min(model->rowCount(root), 30); ++r)
            for (int c = 1; c < model->columnCount(root); ++c) {
                const QString text = model->index(r, c, root).data().toString();
                // The same English text in many rows gives identical sentences, which the removal
                // of duplicates at the end reduces to one.
                checkWords(QStringLiteral("file dialog cell"), text, out);
                if (slashDate.match(text).hasMatch())
                    out << QStringLiteral("file dialog shows a date as %1").arg(text);
            }
    }
}

QStringList collect(const QWidget* window, const UiRules& rules) {
    QStringList out;
    if (!window) return {QStringLiteral("no window")};
    // A hidden window returns only this sentence, because geometry and visibility mean nothing
    // before it is shown.
    if (!window->isVisible())
        return {QStringLiteral("%1 is not shown: show it before checking").arg(describe(window))};
    // minWidth defaults to 0, so this check applies only when the caller sets it.
    if (window->width() < rules.minWidth)
        out << QStringLiteral("%1 is %2 px wide, at least %3 wanted")
                   .arg(describe(window))
                   .arg(window->width())
                   .arg(rules.minWidth);
    // This applies only to top-level windows, and an invalid QSize turns it off. For example,
    // 1500×900 against 1366×768 is reported once.
    if (window->isWindow() && rules.screen.isValid() &&
        (window->width() > rules.screen.width() || window->height() > rules.screen.height()))
        out << QStringLiteral("%1 is %2×%3, larger than the %4×%5 screen")
                   .arg(describe(window))
                   .arg(window->width())
                   .arg(window->height())
                   .arg(rules.screen.width())
                   .arg(rules.screen.height());
    checkWords(describe(window), window->windowTitle(), out);
    // Menus are not shown until they pop up; their items are checked all the same.
    for (const QMenu* menu : window->findChildren<QMenu*>())
        checkCaptions(menu, out);
    // findChildren is recursive, so every descendant is checked. Menus were already handled above
    // and are skipped here.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<const QMenu*>(w)) continue;
        if (!w->isVisibleTo(window)) continue;
        checkCaptions(w, out);
        // A focusable view with Tab navigation on traps the Tab key among its cells.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
            view && view->tabKeyNavigation() && view->focusPolicy() != Qt::NoFocus)
            out << QStringLiteral("%1 keeps Tab inside: Tab must leave a grid").arg(describe(view));
        if (const auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, out);
        else if (const auto* edit = qobject_cast<const QDateTimeEdit*>(w))
            checkDateEdit(edit, out);
        else if (const auto* button = qobject_cast<const QPushButton*>(w);
                 button && rules.enterHasMeaning && (button->isDefault() || button->autoDefault()))
            out << QStringLiteral("%1 is a default button, but Enter means something in a field")
                       .arg(describe(button));
    }
    checkDefaultButton(window, rules, out);
    checkFileDialog(window, out);
    // The cast is needed because the walk moves focus and activates the window.
    if (rules.keyboard) checkTabWalk(const_cast<QWidget*>(window), out);
    out.removeDuplicates();
    return out;
}

}  // namespace

QStringList uiRuleViolations(const QWidget* window, const UiRules& rules) {
    return collect(window, rules);
}

}  // namespace jxc
