/*
 * Makes the stock windows openable by name. Each add call gives the WindowOpener singleton a
 * factory that builds a new window of the given type under the parent it is passed.
 * registerStockWindows must run before the opener is asked for any of these six names.
 */
#include "core/widgets/windowopener.h"
#include "inventory/inventory.h"
#include "inventory/kc_detail_frm.h"
#include "inventory/kc_frm.h"
#include "inventory/kcpandian_frm.h"
#include "inventory/kcpd_frm.h"
#include "inventory/sp_chushikc_frm.h"
#include "inventory/warning_frm.h"

namespace jxc::inventory {

namespace {

template <typename Window>
void add(const char* name) {
    WindowOpener::instance().registerWindow(QString::fromLatin1(name),
                                            [](QWidget* parent) { return new Window(parent); });
}

}  // namespace

void registerStockWindows() {
    add<Tkc_frm>("kc_frm");
    add<Tkc_detail_frm>("kc_detail_frm");
    add<Tsp_chushikc_frm>("sp_chushikc_frm");
    add<Tkcpandian_frm>("kcpandian_frm");
    add<Tkcpd_frm>("kcpd_frm");
    add<Twarning_frm>("warning_frm");
}

}  // namespace jxc::inventory
