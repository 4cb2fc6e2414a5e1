#pragma once
// Staff record dialog.

#include "masterdata/partners_form.h"

namespace jxc {

// Staff record dialog (ywycz_caozuo_frm): own code, name, pinyin, sex, business scope,
// telephone, date joined and whether on duty.
class Tywycz_caozuo_frm : public PartnerRecordDialog {
    Q_OBJECT
public:
    Tywycz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent = nullptr);
    // "确定": false when refused (the message has been shown; the dialog stays open).
    bool save();

private:
    db::ResultSet list_;
};

}  // namespace jxc
