#pragma once
// The jinhuo_ck_frm window.

#include "documents/tb_ck_frm.h"

namespace jxc::documents {

// Purchase receipt list (jinhuo_ck_frm, "进货列表"); deletion takes the receipt back out of stock,
// average cost, the supplier's balances and the fund account.
class Tjinhuo_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tjinhuo_ck_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::documents
