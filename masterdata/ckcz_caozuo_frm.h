#pragma once
// Warehouse record dialog.

#include "masterdata/partners_form.h"

namespace jxc {

// Warehouse record dialog (ckcz_caozuo_frm): name, pinyin, contact, telephone, address and the
// default flag; own code and mobile exist but are not shown.
class Tckcz_caozuo_frm : public PartnerRecordDialog {
    Q_OBJECT
public:
    Tckcz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent = nullptr);
    // "确定": false when refused (the message has been shown; the dialog stays open).
    bool save();

private:
    db::ResultSet list_;
};

}  // namespace jxc
