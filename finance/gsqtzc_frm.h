#pragma once
// The entry window of other expenses.

#include "finance/gsqtsr_frm.h"

namespace jxc {

// Other expenses (公司支出): the income window's twin over gsqtzc.
class Tgsqtzc_frm : public OtherEntryWindow {
    Q_OBJECT
public:
    explicit Tgsqtzc_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
