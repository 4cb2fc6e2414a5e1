#pragma once
// The xiangxijh_frm window.

#include "documents/tb_xx_frm.h"

namespace jxc::documents {

// Purchase receipt view (xiangxijh_frm, "进货单查看").
class Txiangxijh_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Txiangxijh_frm(QWidget* parent = nullptr);
};

}  // namespace jxc::documents
