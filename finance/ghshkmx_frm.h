#pragma once
// The supplier ledger window.

#include "finance/khhkmx_frm.h"

namespace jxc {

// Supplier ledger (供货商还款明细): the customer ledger's twin over gyhk.
class Tghshkmx_frm : public PartnerLedgerWindow {
    Q_OBJECT
public:
    explicit Tghshkmx_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
