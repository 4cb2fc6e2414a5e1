/*
 * Registers five partner windows with the WindowOpener singleton, each under the name its callers
 * open it by. Every factory builds a new dialog with the given parent at the moment it is opened.
 */
#include "masterdata/partners.h"

#include "core/widgets/windowopener.h"
#include "masterdata/ck_jiben_frm.h"
#include "masterdata/gys_jiben_frm.h"
#include "masterdata/kh_jiben_frm.h"
#include "masterdata/ywy_jiben_frm.h"

namespace jxc {

void registerPartnerWindows() {
    WindowOpener& opener = WindowOpener::instance();
    opener.registerWindow("ghs_jiben_frm",
                          [](QWidget* parent) -> QDialog* { return new Tghs_jiben_frm(parent); });
    opener.registerWindow("ywy_jiben_frm",
                          [](QWidget* parent) -> QDialog* { return new Tywy_jiben_frm(parent); });
    // A separate class registered under its own name, next to the staff list above.
    opener.registerWindow("ywy_jiben_frm1",
                          [](QWidget* parent) -> QDialog* { return new Tywy_jiben_frm1(parent); });
    opener.registerWindow("ck_jiben_frm",
                          [](QWidget* parent) -> QDialog* { return new Tck_jiben_frm(parent); });
    opener.registerWindow("kh_jiben_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkh_jiben_frm(parent); });
}

}  // namespace jxc
