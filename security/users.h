#pragma once
// The user accounts of table log: the login check and the changes the user windows make.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace jxc::db {
class Database;
}

namespace jxc::security {

// What a login attempt came to.
struct LoginCheck {
    enum class Outcome { LoggedIn, UnknownName, WrongPassword };
    Outcome outcome = Outcome::UnknownName;
    int userId = 0;
    QString staffCode;  // the user's ywybianhao, empty when null
};

// Finds the rows of that name (the database's own text comparison) and checks the password
// against each stored hash in id order; the first row it opens wins. A row that an older
// version stored as typed is compared as text (null counts as empty) and hashed on success.
LoginCheck checkLogin(db::Database& db, const QString& name, const QString& password);
// The login of the program: checkLogin, with its outcome journalled (the user's name is then the
// author of this process's entries; a failed attempt is written under the name typed).
LoginCheck logIn(db::Database& db, const QString& name, const QString& password);

// Whether the password opens the built-in account (qx "a"): asked before the user list is
// opened from the login window, where nobody has logged in yet.
bool checkBuiltInPassword(db::Database& db, const QString& password);

// The message a failed login shows; empty for a successful one.
QString loginMessage(LoginCheck::Outcome outcome);

// Login names in the order the table returns them (the login window's list).
QStringList loginNames(db::Database& db);

// One entry of the user list.
struct UserEntry {
    int id = 0;
    QString name;
};

// Every user in id order.
QList<UserEntry> listUsers(db::Database& db);

// Whether the user may be removed: the built-in account (qx "a") never is.
bool mayDeleteUser(db::Database& db, int userId);

// Removes the user and its permission rows in one transaction. Returns false, with nothing
// changed, when the user is the built-in account or when either statement fails.
bool deleteUser(db::Database& db, int userId);

// The fields the add and modify dialogs edit.
struct UserRecord {
    QString name;
    QString password;  // the password as typed; never read back from the database
    QString memo;
    QString staffCode;  // yewuyuan.bianhao, empty for none
};

// What adding or modifying a user came to.
enum class UserSaveResult { Saved, NameTaken };

// Adds an ordinary user with the hash of the password (an empty one included); a name that
// some user already has is refused and nothing is written.
UserSaveResult addUser(db::Database& db, const UserRecord& user);

// The stored fields of a user, the password left empty (it is never shown); nothing when there
// is no such user. A staff code that names no staff member reads as empty.
std::optional<UserRecord> readUser(db::Database& db, int userId);

// Writes the fields back, the password as a new hash unless it is empty (an empty password box
// keeps the old one); a name that another user already has is refused and nothing is written.
UserSaveResult updateUser(db::Database& db, int userId, const UserRecord& user);

// The name of the staff member with that code, empty when there is none.
QString staffNameOf(db::Database& db, const QString& staffCode);

// The messages of the user windows.
inline const QString kNameTakenMessage = QStringLiteral("登陆账号不能重复");
inline const QString kUserAddedMessage = QStringLiteral("添加成功");
inline const QString kUserModifiedMessage = QStringLiteral("修改成功");
inline const QString kBuiltInPasswordPrompt = QStringLiteral("请输入系统管理员的密码：");
inline const QString kBuiltInPasswordWrong = QStringLiteral("系统管理员的密码不对");

}  // namespace jxc::security
