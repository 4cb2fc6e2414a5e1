/*
 * Adds a login user through the shared user form: save passes record() to addUser, stays open with
 * a warning when the name is taken or the database fails, and otherwise reports success and
 * accepts.
 */
#include "security/logpass_add_frm.h"

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"

namespace jxc {

Tlogpass_add_frm::Tlogpass_add_frm(QWidget* parent) : security::UserDialog(parent) {
    setObjectName("logpass_add_frm");
    setWindowTitle(QStringLiteral("添加登陆用户"));
}

void Tlogpass_add_frm::save() {
    try {
        if (security::addUser(dm().db(), record()) == security::UserSaveResult::NameTaken) {
            showWarning(security::kNameTakenMessage);
            return;
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    showInfo(security::kUserAddedMessage);
    accept();
}

}  // namespace jxc
