#pragma once
// The gsth_ck_frm window.

#include "documents/tb_ck_frm.h"

namespace jxc::documents {

// Supplier return list (gsth_ck_frm, "公司退货列表").
class Tgsth_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tgsth_ck_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::documents
