/*
 * PartnerLedgerWindow fixed to the supplier side; it adds nothing else.
 */
#include "finance/ghshkmx_frm.h"

namespace jxc {

Tghshkmx_frm::Tghshkmx_frm(QWidget* parent)
    : PartnerLedgerWindow(finance::PartnerSide::Supplier, parent) {}

}  // namespace jxc
