#pragma once
// The gsth_xx_frm window.

#include "documents/tb_xx_frm.h"

namespace jxc::documents {

// Supplier return view (gsth_xx_frm, "公司退货单查看").
class Tgsth_xx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Tgsth_xx_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::documents
