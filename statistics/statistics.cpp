/*
 * Registers the eight statistics window classes with the WindowOpener singleton under their class
 * names, each through one template helper whose factory builds the window on the parent the opener
 * passes.
 */
#include "statistics/statistics.h"

#include "core/widgets/windowopener.h"
#include "statistics/tj_cwtj_frm.h"
#include "statistics/tj_fl_frm.h"
#include "statistics/tj_frm.h"
#include "statistics/tj_mx_frm.h"

namespace jxc::statistics {

namespace {

template <class Window>
void add(const char* name) {
    // The lambda captures nothing; only the Window template argument decides what gets built.
    WindowOpener::instance().registerWindow(
        QString::fromLatin1(name), [](QWidget* parent) -> QDialog* { return new Window(parent); });
}

}  // namespace

void registerStatisticsWindows() {
    add<Ttj_frm>("tj_frm");
    add<Ttj_fl_frm>("tj_fl_frm");
    add<Ttj_mx_frm>("tj_mx_frm");
    add<Ttj_jh_frm>("tj_jh_frm");
    add<Ttj_jhfl_frm>("tj_jhfl_frm");
    add<Ttj_jhmx_frm>("tj_jhmx_frm");
    add<Ttj_cwtj_frm>("tj_cwtj_frm");
    add<Ttj_yybb_frm>("tj_yybb_frm");
}

}  // namespace jxc::statistics
