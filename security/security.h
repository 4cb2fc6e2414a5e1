#pragma once
// What the program entry and the main window use of the users and permissions subsystem.

class QWidget;

namespace jxc {

// Registers the user list logpass_frm with WindowOpener::instance(), so that the main window
// opens it by name under its permission check. The windows it opens in turn (logpass_add_frm,
// logpass_modf_frm, permission_frm, permission_add_frm, permission_modf_frm) are created by it
// and announced through WindowOpener::onCreated before they run.
void registerSecurityWindows();

// Shows the login window Form5 modally. Returns true once a user has logged in (dm().userId
// and dm().userStaffCode are set); false when the user chose to end the program (取消 or Esc).
// Controls of Form5 by objectName: "userName" (combo box of login names), "password" (edit),
// "okButton" (确定), "cancelButton" (取消).
bool runLogin(QWidget* parent);

// The system lock: shows the login window modally over parent. Returns true once any user has
// logged in, who then becomes the current user; false when the user chose to end the program.
bool runSystemLock(QWidget* parent);

}  // namespace jxc
