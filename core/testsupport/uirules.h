#pragma once
// The layout and keyboard rules of every window (core/widgets/uirules.h) as a test reads them.
// A widget test shows the window and expects an empty list:
//     EXPECT_THAT(jxc::test::uiViolations(&window, {.minWidth = 420}), ::testing::IsEmpty());

#include <string>
#include <vector>

#include "core/widgets/uirules.h"

namespace jxc::test {

using jxc::UiRules;

// Every rule the window breaks, one readable sentence each (UTF-8, so that GoogleTest prints
// them as text); empty when the window keeps them all.
inline std::vector<std::string> uiViolations(const QWidget* window, const UiRules& rules = {}) {
    std::vector<std::string> out;
    for (const QString& v : uiRuleViolations(window, rules))
        out.push_back(v.toStdString());
    return out;
}

// The English words of a caption that the check reports.
inline std::vector<std::string> englishCaptions(const QString& text) {
    std::vector<std::string> out;
    for (const QString& w : englishCaptionWords(text))
        out.push_back(w.toStdString());
    return out;
}

}  // namespace jxc::test
