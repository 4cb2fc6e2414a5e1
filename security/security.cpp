#include "security/security.h"

#include "core/widgets/windowopener.h"
#include "security/form5.h"
#include "security/logpass_frm.h"
#include "security/nestedwindow.h"

namespace jxc {

namespace security {

int runNestedWindow(QDialog* window) {
    if (const auto& announce = WindowOpener::instance().onCreated) announce(window);
    return window->exec();
}

}  // namespace security

void registerSecurityWindows() {
    WindowOpener::instance().registerWindow(
        "logpass_frm", [](QWidget* parent) -> QDialog* { return new Tlogpass_frm(parent); });
}

bool runLogin(QWidget* parent) {
    TForm5 login(parent);
    return security::runNestedWindow(&login) == QDialog::Accepted;
}

bool runSystemLock(QWidget* parent) {
    // The lock is the login window over the main window: whoever logs in becomes the current
    // user, and leaving it any other way ends the program.
    return runLogin(parent);
}

}  // namespace jxc
