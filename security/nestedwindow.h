#pragma once
// Runs a window that another window of this subsystem opens itself.

class QDialog;

namespace jxc::security {

// Announces the window through WindowOpener::onCreated (so tests and scripts can drive it) and
// runs it modally; returns its result.
int runNestedWindow(QDialog* window);

}  // namespace jxc::security
