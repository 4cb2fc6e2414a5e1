/*
 * Checks a shown window against layout, date-format, keyboard and language rules and returns one
 * readable sentence for each breach. collect walks the window and its visible descendants, sending
 * each widget by type to checkLabel, checkDateEdit or checkCaptions. Captions go through
 * englishWords, which strips markup and mnemonics and keeps letter runs that are not on the
 * allowed list. describe names a widget by class, object name and text for every message, and the
 * window must already be shown.
 */
#include "core/testsupport/uirules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTimeEdit>
#include <QWidget>

namespace jxc::test {
namespace {

// Text is appended only for labels and buttons, e.g. QPushButton 'ok' "确定"; other widgets get
// class and, when set, object name.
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
    // Empty labels and image labels have no text to cut.
    if (label->text().isEmpty() || !label->pixmap().isNull()) return;
    if (label->wordWrap()) {
        // A wrapping label is judged by height: the height its text needs at the current width
        // against the height it got.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            out << QStringLiteral("%1 is cut: needs %2 px of height, has %3")
                       .arg(describe(label))
                       .arg(needed)
                       .arg(label->height());
        return;
    }
    // A single-line label is judged by width: its minimum size hint against its actual width.
    const int needed = label->minimumSizeHint().width();
    if (needed > label->width())
        out << QStringLiteral("%1 is cut: needs %2 px, has %3")
                   .arg(describe(label))
                   .arg(needed)
                   .arg(label->width());
}

void checkDateEdit(const QDateTimeEdit* edit, QStringList& out) {
    // Time-only editors are exempt; a QDateEdit must use the date format, any other QDateTimeEdit
    // the date-and-time one.
    if (qobject_cast<const QTimeEdit*>(edit)) return;
    const bool dateOnly = qobject_cast<const QDateEdit*>(edit) != nullptr;
    const QString wanted =
        dateOnly ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    if (edit->displayFormat() != wanted)
        out << QStringLiteral("%1 shows dates as \"%2\" (\"%3\" wanted)")
                   .arg(describe(edit), edit->displayFormat(), wanted);
}

// Words that may stand in a Chinese caption: names of formats and devices, units.
bool allowedWord(const QString& word) {
    static const QStringList allowed{
        "PDF",  "Excel", "Word",  "JPEG", "JPG",   "BMP", "PNG", "GIF",     "ODT",
        "HTML", "XLS",   "XLSX",  "SMS",  "GSM",   "AT",  "PDU", "COM",     "USB",
        "QR",   "ID",    "IP",    "TCP",  "CUPS",  "ESC", "POS", "EAN",     "Code",
        "Ctrl", "Alt",   "Shift", "Tab",  "Enter", "Esc", "Del", "Space",   "PgUp",
        "PgDn", "kg",    "mm",    "cm",   "ml",    "km",  "pcs", "Windows", "Qt"};
    return allowed.contains(word, Qt::CaseInsensitive);
}

// The English words of a caption: letters only, two or more, not part of a code ("SP001"), a
// path or a file name ("report/提货单.fr3"), a key name ("F4") or a mnemonic ("&F").
QStringList englishWords(QString text) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>|&[a-z]+;"));
    // Tags and entities go first so their names are not read as words: "<b>保存</b>" leaves 保存.
    text.remove(tags);
    // Removing the ampersands after the entities leaves "&F" as a single letter, which the
    // two-letter minimum skips, while "&File" still yields File.
    text.remove('&');
    // A run of two or more letters counts only when no word character, dot, slash, backslash,
    // colon, at sign or hyphen touches it; in "SP001" the digits and in "a.fr3" the dot rule the
    // letters out.
    static const QRegularExpression word(
        QStringLiteral("(?<![\\w./\\\\:@-])[A-Za-z]{2,}(?![\\w./\\\\:@-])"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!allowedWord(w)) out << w;
    }
    return out;
}

void checkWords(const QString& what, const QString& text, QStringList& out) {
    const QStringList words = englishWords(text);
    if (!words.isEmpty()) out << QStringLiteral("%1 shows English: %2").arg(what, words.join(' '));
}

// Only the first matching caption type is read, while menu bars and menus are checked separately;
// a menu skips hidden and separator actions.
void checkCaptions(const QWidget* w, QStringList& out) {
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

// Uses the same extraction as the caption checks, so a test sees exactly which words a text would
// be reported for.
std::vector<std::string> englishCaptions(const QString& text) {
    std::vector<std::string> out;
    for (const QString& w : englishWords(text))
        out.push_back(w.toStdString());
    return out;
}

namespace {

QStringList collect(const QWidget* window, const UiRules& rules) {
    QStringList out;
    // A null or hidden window ends the check with that single message, since sizes and child
    // visibility are not settled before showing.
    if (!window) return {QStringLiteral("no window")};
    if (!window->isVisible())
        return {QStringLiteral("%1 is not shown: show it before checking").arg(describe(window))};
    if (window->width() < rules.minWidth)
        out << QStringLiteral("%1 is %2 px wide, at least %3 wanted")
                   .arg(describe(window))
                   .arg(window->width())
                   .arg(rules.minWidth);
    // Only top-level windows are compared with the screen, and only when the rules give a valid
    // screen size.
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
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Menus were already checked above; hidden descendants are skipped because isVisibleTo
        // tells whether they show with the window.
        if (qobject_cast<const QMenu*>(w)) continue;
        if (!w->isVisibleTo(window)) continue;
        checkCaptions(w, out);
        // A grid that takes focus and uses Tab between its cells must be reported, because Tab has
        // to move on to the next widget.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w);
            view && view->tabKeyNavigation() && view->focusPolicy() != Qt::NoFocus)
            out << QStringLiteral("%1 keeps Tab inside: Tab must leave a grid").arg(describe(view));
        // The type checks exclude each other; the default-button check runs only when the rules
        // say Enter means something in a field.
        if (const auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, out);
        else if (const auto* edit = qobject_cast<const QDateTimeEdit*>(w))
            checkDateEdit(edit, out);
        else if (const auto* button = qobject_cast<const QPushButton*>(w);
                 button && rules.enterHasMeaning && (button->isDefault() || button->autoDefault()))
            out << QStringLiteral("%1 is a default button, but Enter means something in a field")
                       .arg(describe(button));
    }
    return out;
}

}  // namespace

// Keeps the order of collect: window-level messages first, then menus, then the other widgets in
// findChildren order.
std::vector<std::string> uiViolations(const QWidget* window, const UiRules& rules) {
    std::vector<std::string> out;
    for (const QString& v : collect(window, rules))
        out.push_back(v.toStdString());
    return out;
}

}  // namespace jxc::test
