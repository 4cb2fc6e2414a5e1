#include "finance/finance.h"

#include "core/widgets/windowopener.h"
#include "finance/gscc_jiben_frm.h"
#include "finance/gsccmx_frm.h"

namespace jxc {

void registerFinanceWindows() {
    WindowOpener& opener = WindowOpener::instance();
    opener.registerWindow("gscc_jiben_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgscc_jiben_frm(parent); });
    opener.registerWindow("gsccmx_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgsccmx_frm(parent); });
}

}  // namespace jxc
