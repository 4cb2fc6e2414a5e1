#pragma once
// The khth_xx_frm window.

#include "documents/tb_xx_frm.h"

namespace jxc::documents {

// Customer return view (khth_xx_frm, "客户退货单查看").
class Tkhth_xx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Tkhth_xx_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::documents
