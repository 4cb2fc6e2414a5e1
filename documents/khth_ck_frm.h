#pragma once
// The khth_ck_frm window.

#include "documents/tb_ck_frm.h"

namespace jxc::documents {

// Customer return list (khth_ck_frm, "客户退货查看").
class Tkhth_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tkhth_ck_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::documents
