#include "core/testsupport/uirules.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimeEdit>
#include <QWidget>

namespace jxc::test {
namespace {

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
    if (label->text().isEmpty() || !label->pixmap().isNull()) return;
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            out << QStringLiteral("%1 is cut: needs %2 px of height, has %3")
                       .arg(describe(label))
                       .arg(needed)
                       .arg(label->height());
        return;
    }
    const int needed = label->minimumSizeHint().width();
    if (needed > label->width())
        out << QStringLiteral("%1 is cut: needs %2 px, has %3")
                   .arg(describe(label))
                   .arg(needed)
                   .arg(label->width());
}

void checkDateEdit(const QDateTimeEdit* edit, QStringList& out) {
    if (qobject_cast<const QTimeEdit*>(edit)) return;
    const bool dateOnly = qobject_cast<const QDateEdit*>(edit) != nullptr;
    const QString wanted =
        dateOnly ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    if (edit->displayFormat() != wanted)
        out << QStringLiteral("%1 shows dates as \"%2\" (\"%3\" wanted)")
                   .arg(describe(edit), edit->displayFormat(), wanted);
}

}  // namespace

namespace {

QStringList collect(const QWidget* window, const UiRules& rules) {
    QStringList out;
    if (!window) return {QStringLiteral("no window")};
    if (!window->isVisible())
        return {QStringLiteral("%1 is not shown: show it before checking").arg(describe(window))};
    if (window->width() < rules.minWidth)
        out << QStringLiteral("%1 is %2 px wide, at least %3 wanted")
                   .arg(describe(window))
                   .arg(window->width())
                   .arg(rules.minWidth);
    if (window->isWindow() && rules.screen.isValid() &&
        (window->width() > rules.screen.width() || window->height() > rules.screen.height()))
        out << QStringLiteral("%1 is %2×%3, larger than the %4×%5 screen")
                   .arg(describe(window))
                   .arg(window->width())
                   .arg(window->height())
                   .arg(rules.screen.width())
                   .arg(rules.screen.height());
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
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

std::vector<std::string> uiViolations(const QWidget* window, const UiRules& rules) {
    std::vector<std::string> out;
    for (const QString& v : collect(window, rules))
        out.push_back(v.toStdString());
    return out;
}

}  // namespace jxc::test
