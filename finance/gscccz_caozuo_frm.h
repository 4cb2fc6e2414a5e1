#pragma once
// The fund account edit dialog gscccz_caozuo_frm.

#include "core/db/resultset.h"
#include "finance/accounts.h"
#include "masterdata/tb_caozuo_frm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace jxc {

// Account edit dialog (公司账号管理信息): adds an account to the list's query or edits its
// current row. Editing the amount sets the balance directly, which is how an opening balance
// is entered; it writes no movement.
class Tgscccz_caozuo_frm : public TTb_caozuo_frm {
    Q_OBJECT
public:
    Tgscccz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent = nullptr);

    QComboBox* leixing;
    QLineEdit* kahao;
    QLineEdit* jine;
    QComboBox* sfmr;
    QDateEdit* jdrq;

    // "确定": checks and saves; false when refused (the message has been shown) or failed.
    bool save();

    finance::AccountInput input() const;

private:
    db::ResultSet list_;
};

}  // namespace jxc
