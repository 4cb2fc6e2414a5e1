#pragma once
// Checks a shown window against the layout and keyboard rules a test can see: no cut label,
// dates shown as yyyy-MM-dd, no default button where Enter means something in a field and one
// where a dialog has a 确定, a usable width, every input and "..." button reached by Tab from the
// window's focus and none keeping it (Tab leaving every grid), and no English word in a caption,
// button, menu item, title or file dialog (names of formats, devices and keys, units, codes and
// paths aside).
// A widget test shows the window and expects an empty list:
//     EXPECT_THAT(jxc::test::uiViolations(&window, {.minWidth = 420}), ::testing::IsEmpty());

#include <QSize>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace jxc::test {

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

// Every rule the window breaks, one readable sentence each (UTF-8, so that GoogleTest prints
// them as text); empty when the window keeps them all.
std::vector<std::string> uiViolations(const QWidget* window, const UiRules& rules = {});

// The English words of a caption that the check above reports.
std::vector<std::string> englishCaptions(const QString& text);

}  // namespace jxc::test
