#pragma once
// Customer relations: points, event reminders and the records kept for each customer.

namespace jxc {

// Registers the windows of customer relations with the window opener: hytixing_frm,
// other_hytixing_frm, jf_ck_frm, jf_xs_frm and the customer record dialogs ywlx_frm, lxr_frm,
// spbj_frm, shhf_frm, tsfk_frm, khcp_frm and swtx_frm.
void registerCrmWindows();

}  // namespace jxc
