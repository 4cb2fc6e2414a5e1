/*
 * Makes the bundle and split dialogs openable by name through the shared WindowOpener, so code
 * that cannot link against the inventory classes can still open them.
 */
#include "core/widgets/windowopener.h"
#include "inventory/cfsp_pt_frm.h"
#include "inventory/inventory.h"
#include "inventory/kbcaifen_frm.h"
#include "inventory/kbsp_frm.h"

namespace jxc::inventory {

// Each registered factory builds a new dialog under the given parent on every open, so no window
// state survives between openings.
void registerBundleWindows() {
    WindowOpener& opener = WindowOpener::instance();
    // Opened by the goods dialog by name: the goods library cannot reach the inventory's.
    opener.registerWindow("kbsp_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkbsp_frm(parent); });
    opener.registerWindow("kbzengjia_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkbzengjia_frm(parent); });
    opener.registerWindow("kbcaifen_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkbcaifen_frm(parent); });
    opener.registerWindow("cfsp_pt_frm",
                          [](QWidget* parent) -> QDialog* { return new Tcfsp_pt_frm(parent); });
}

}  // namespace jxc::inventory
