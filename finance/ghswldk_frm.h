#pragma once
// The supplier settlement window.

#include "finance/khwldk_frm.h"

namespace jxc {

// Supplier settlements (供货商往来打款): the customer window's twin over gy and gyhk.
class Tghswldk_frm : public PartnerSettlementWindow {
    Q_OBJECT
public:
    explicit Tghswldk_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
