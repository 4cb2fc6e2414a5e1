#pragma once
// Customer record dialog.

#include "masterdata/partners_form.h"

namespace jxc {

// Customer record dialog (khcz_caozuo_frm): name, pinyin, price class, bank, region, contact,
// opening balances (only when adding), member card number, tax number and contact details.
class Tkhcz_caozuo_frm : public PartnerRecordDialog {
    Q_OBJECT
public:
    Tkhcz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent = nullptr);
    // "确定": false when refused (the message has been shown; the dialog stays open).
    bool save();

private:
    db::ResultSet list_;
};

}  // namespace jxc
