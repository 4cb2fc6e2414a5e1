#pragma once
// Checks a shown window against the layout and keyboard rules: no cut label, dates shown as
// yyyy-MM-dd, no default button where Enter means something in a field and one where a dialog
// has a 确定, a usable width, every input and "..." button reached by Tab from the window's
// focus and none keeping it (Tab leaving every grid), and no English word in a caption, button,
// menu item, title or file dialog (names of formats, devices and keys, units, codes and paths
// aside). The window tests run it on every window they show; the automation driver's
// violations() runs it on the window in front, for the walk through every window.

#include <QSize>
#include <QStringList>

class QWidget;

namespace jxc {

struct UiRules {
    // The narrowest the window may be (record dialogs 420, list windows 1000).
    int minWidth = 0;
    // Enter means something in a field (a barcode, a search, a number): no button may be a
    // default or auto-default button, or Enter would press it as well.
    bool enterHasMeaning = false;
    // The window must fit on this screen.
    QSize screen{1366, 768};
    // Walk the window with Tab: every input and "..." button reached, none keeps the focus.
    bool keyboard = true;
};

// Every rule the window breaks, one readable sentence each; empty when it keeps them all.
QStringList uiRuleViolations(const QWidget* window, const UiRules& rules = {});

// The English words of a caption that the check above reports.
QStringList englishCaptionWords(const QString& text);

}  // namespace jxc
