#pragma once
// A Yes/No/Cancel question through the message service.

#include <QString>

namespace jxc {

enum class Choice { Yes, No, Cancel };

// Asks with three buttons. The program's own message service shows a message box; any other
// service (tests, scripts) is asked through its input box and answered "Yes", "No" or
// anything else for Cancel, so a scripted answer decides it and the text is recorded.
Choice askYesNoCancel(const QString& text, const QString& caption);

}  // namespace jxc
