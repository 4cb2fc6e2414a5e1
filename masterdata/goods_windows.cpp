/*
 * Registers the goods-side windows with the shared WindowOpener under string names, so that
 * opening one of those names can build its window. Each entry is a factory that constructs the
 * window under the parent widget it is given.
 */
#include "core/widgets/windowopener.h"
#include "masterdata/floor_frm.h"
#include "masterdata/goods.h"
#include "masterdata/h_sp_fenlei.h"
#include "masterdata/sp_dr_frm.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/spattr_frm.h"
#include "masterdata/spdz_frm.h"

namespace jxc {

void registerGoodsWindows() {
    WindowOpener& opener = WindowOpener::instance();
    // Each lambda only constructs a window and does not show it. Every call of a factory makes a
    // new window.
    opener.registerWindow("sp_jiben_frm", [](QWidget* p) { return new Tsp_jiben_frm(p); });
    opener.registerWindow("sp_jiben_frm1", [](QWidget* p) { return new Tsp_jiben_frm1(p); });
    opener.registerWindow("h_sp_fenlei", [](QWidget* p) { return new Th_sp_fenlei(p); });
    opener.registerWindow("spyanse_frm", [](QWidget* p) { return new Tspyanse_frm(p); });
    opener.registerWindow("spxinghao_frm", [](QWidget* p) { return new Tspxinghao_frm(p); });
    opener.registerWindow("floor_frm", [](QWidget* p) { return new Tfloor_frm(p); });
    opener.registerWindow("floor_set_frm", [](QWidget* p) { return new Tfloor_set_frm(p); });
    opener.registerWindow("spdz_frm", [](QWidget* p) { return new Tspdz_frm(p); });
    opener.registerWindow("sp_dr_frm", [](QWidget* p) { return new Tsp_dr_frm(p); });
}

}  // namespace jxc
