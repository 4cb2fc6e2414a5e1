/*
 * PartnerSettlementWindow fixed to the supplier side; it adds nothing else.
 */
#include "finance/ghswldk_frm.h"

namespace jxc {

Tghswldk_frm::Tghswldk_frm(QWidget* parent)
    : PartnerSettlementWindow(finance::PartnerSide::Supplier, parent) {}

}  // namespace jxc
