#pragma once
// The list of other expenses.

#include "finance/gsqtsrlb_frm.h"

namespace jxc {

// Other expense list (公司其他支出列表): the income list's twin over gsqtzc.
class Tgsqtzclb_frm : public OtherListWindow {
    Q_OBJECT
public:
    explicit Tgsqtzclb_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
