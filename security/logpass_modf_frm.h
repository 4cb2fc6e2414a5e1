#pragma once

#include "security/userdialog.h"

namespace jxc {

// Dialog that modifies a login user.
class Tlogpass_modf_frm : public security::UserDialog {
    Q_OBJECT
public:
    Tlogpass_modf_frm(int userId, QWidget* parent = nullptr);
    void save() override;

private:
    int userId_;
};

}  // namespace jxc
