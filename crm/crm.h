#pragma once
// Customer relations: points and event reminders.

namespace jxc {

// Registers the windows of customer relations with the window opener: hytixing_frm,
// other_hytixing_frm, jf_ck_frm and jf_xs_frm.
void registerCrmWindows();

}  // namespace jxc
