#pragma once

#include "security/userdialog.h"

namespace jxc {

// Dialog that adds a login user.
class Tlogpass_add_frm : public security::UserDialog {
    Q_OBJECT
public:
    explicit Tlogpass_add_frm(QWidget* parent = nullptr);
    void save() override;
};

}  // namespace jxc
