/*
 * Registers a factory by name with the shared WindowOpener for each of the four shell windows,
 * then registers the clearing actions. Each factory builds its dialog with the parent it is given.
 */
#include "shell/shell.h"

#include <stdexcept>

#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "shell/clearingactions.h"
#include "shell/company_frm.h"
#include "shell/fbackup.h"
#include "shell/qtgn_frm.h"
#include "shell/updata_frm.h"

namespace jxc {

void registerShellWindows() {
    WindowOpener& opener = WindowOpener::instance();
    opener.registerWindow("Company_frm", [](QWidget* parent) { return new TCompany_frm(parent); });
    opener.registerWindow("Fbackup", [](QWidget* parent) { return new TFbackup(parent); });
    opener.registerWindow("updata_frm", [](QWidget* parent) { return new Tupdata_frm(parent); });
    opener.registerWindow("qtgn_frm", [](QWidget* parent) -> QDialog* {
        // Without its resource files the window is not shown; the main window stays as it was.
        try {
            return new Tqtgn_frm(parent);
        } catch (const std::exception& e) {
            // The exception's text is shown as a warning, and the nullptr tells the opener that
            // there is no window.
            showWarning(QString::fromUtf8(e.what()));
            return nullptr;
        }
    });
    registerClearingActions();
}

}  // namespace jxc
