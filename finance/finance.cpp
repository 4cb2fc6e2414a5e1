/*
 * Registers every finance dialog with WindowOpener under its object name, so other windows create
 * them by that string.
 */
#include "finance/finance.h"

#include "core/widgets/windowopener.h"
#include "finance/djhk_frm.h"
#include "finance/ghshkmx_frm.h"
#include "finance/ghswldk_frm.h"
#include "finance/gscc_jiben_frm.h"
#include "finance/gsccmx_frm.h"
#include "finance/gsqtzc_frm.h"
#include "finance/gsqtzclb_frm.h"

namespace jxc {

namespace {

template <typename Window>
void add(WindowOpener& opener, const char* name) {
    opener.registerWindow(QString::fromUtf8(name),
                          [](QWidget* parent) -> QDialog* { return new Window(parent); });
}

}  // namespace

void registerFinanceWindows() {
    // These names must match the strings other code opens, such as the targets in
    // accountPickTargets.
    WindowOpener& opener = WindowOpener::instance();
    add<Tgscc_jiben_frm>(opener, "gscc_jiben_frm");
    add<Tgsccmx_frm>(opener, "gsccmx_frm");
    add<Tkhwldk_frm>(opener, "khwldk_frm");
    add<Tghswldk_frm>(opener, "ghswldk_frm");
    add<Tkhhkmx_frm>(opener, "khhkmx_frm");
    add<Tghshkmx_frm>(opener, "ghshkmx_frm");
    add<Tdjhk_frm>(opener, "djhk_frm");
    add<Tgsqtsr_frm>(opener, "gsqtsr_frm");
    add<Tgsqtzc_frm>(opener, "gsqtzc_frm");
    add<Tgsqtsrlb_frm>(opener, "gsqtsrlb_frm");
    add<Tgsqtzclb_frm>(opener, "gsqtzclb_frm");
}

}  // namespace jxc
