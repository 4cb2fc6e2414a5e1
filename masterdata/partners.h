#pragma once
// The supplier, staff, warehouse and customer windows of the master data.

namespace jxc {

// Registers the list windows, the staff picker and the customer list with the window opener
// (ghs_jiben_frm, ywy_jiben_frm, ywy_jiben_frm1, ck_jiben_frm, kh_jiben_frm). Windows opened
// from these lists for one partner (settlements, points) find its code in their dynamic
// property "khbianhao".
void registerPartnerWindows();

}  // namespace jxc
