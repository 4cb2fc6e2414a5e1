#include "security/logpass_modf_frm.h"

#include <QLineEdit>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"

namespace jxc {

Tlogpass_modf_frm::Tlogpass_modf_frm(int userId, QWidget* parent)
    : security::UserDialog(parent), userId_(userId) {
    setObjectName("logpass_modf_frm");
    setWindowTitle(QStringLiteral("修改登陆用户"));
    // The stored password is a hash and is never shown; a new one replaces it, an empty box
    // keeps it.
    if (auto* password = findChild<QLineEdit*>("password"))
        password->setPlaceholderText(QStringLiteral("不修改请留空"));
    try {
        if (const auto user = security::readUser(dm().db(), userId))
            setRecord(*user, security::staffNameOf(dm().db(), user->staffCode));
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void Tlogpass_modf_frm::save() {
    try {
        if (security::updateUser(dm().db(), userId_, record()) ==
            security::UserSaveResult::NameTaken) {
            showWarning(security::kNameTakenMessage);
            return;
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    showInfo(security::kUserModifiedMessage);
    accept();
}

}  // namespace jxc
