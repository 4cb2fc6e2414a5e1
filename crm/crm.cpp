#include "crm/crm.h"

#include "core/widgets/windowopener.h"
#include "crm/hytixing_frm.h"
#include "crm/jf_ck_frm.h"

namespace jxc {

void registerCrmWindows() {
    WindowOpener& opener = WindowOpener::instance();
    opener.registerWindow(QStringLiteral("hytixing_frm"),
                          [](QWidget* parent) { return new Thytixing_frm(parent); });
    opener.registerWindow(QStringLiteral("other_hytixing_frm"),
                          [](QWidget* parent) { return new Tother_hytixing_frm(parent); });
    opener.registerWindow(QStringLiteral("jf_ck_frm"),
                          [](QWidget* parent) { return new Tjf_ck_frm(parent); });
    opener.registerWindow(QStringLiteral("jf_xs_frm"),
                          [](QWidget* parent) { return new Tjf_xs_frm(parent); });
}

}  // namespace jxc
