#include "security/users.h"

#include "core/db/database.h"
#include "core/db/quote.h"

namespace jxc::security {

using db::quoted;

LoginCheck checkLogin(db::Database& db, const QString& name, const QString& password) {
    LoginCheck check;
    if (db.open("select * from log where name=" + quoted(name)).isEmpty()) {
        check.outcome = LoginCheck::Outcome::UnknownName;
        return check;
    }
    // An account saved without a password may hold null rather than empty text; both mean
    // "no password", so an empty password box opens either.
    QString condition = "password=" + quoted(password);
    if (password.isEmpty()) condition = "(" + condition + " or password is null)";
    db::ResultSet rs =
        db.open("select * from log where name=" + quoted(name) + " and " + condition);
    if (rs.isEmpty()) {
        check.outcome = LoginCheck::Outcome::WrongPassword;
        return check;
    }
    rs.first();
    check.outcome = LoginCheck::Outcome::LoggedIn;
    check.userId = int(rs.asInt("id"));
    check.staffCode = rs.asString("ywybianhao");
    return check;
}

QString loginMessage(LoginCheck::Outcome outcome) {
    switch (outcome) {
        case LoginCheck::Outcome::UnknownName:
            return QStringLiteral("您输入的用户名有错误");
        case LoginCheck::Outcome::WrongPassword:
            return QStringLiteral("您输入的密码有错误");
        case LoginCheck::Outcome::LoggedIn:
            break;
    }
    return {};
}

QStringList loginNames(db::Database& db) {
    QStringList names;
    db::ResultSet rs = db.open("select * from log");
    for (rs.first(); !rs.eof(); rs.next())
        names << rs.asString("name");
    return names;
}

QList<UserEntry> listUsers(db::Database& db) {
    QList<UserEntry> users;
    db::ResultSet rs = db.open("select * from log order by id");
    for (rs.first(); !rs.eof(); rs.next())
        users << UserEntry{int(rs.asInt("id")), rs.asString("name")};
    return users;
}

bool mayDeleteUser(db::Database& db, int userId) {
    // Looked up by id, not by name: two users may share a name, and the built-in account must
    // stay protected whichever of them is selected.
    db::ResultSet rs = db.open(QStringLiteral("select * from log where id=%1").arg(userId));
    if (rs.isEmpty()) return false;
    rs.first();
    return rs.asString("qx") != QLatin1String("a");
}

bool deleteUser(db::Database& db, int userId) {
    try {
        if (!mayDeleteUser(db, userId)) return false;
        db::Transaction tx(db);
        db.exec(QStringLiteral("delete * from log where id= %1").arg(userId));
        db.exec(QStringLiteral("delete * from logpass where logid= %1").arg(userId));
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

namespace {

bool nameTaken(db::Database& db, const QString& name, int exceptUserId) {
    db::ResultSet rs = db.open("select * from log where name=" + quoted(name));
    for (rs.first(); !rs.eof(); rs.next())
        if (rs.asInt("id") != exceptUserId) return true;
    return false;
}

}  // namespace

UserSaveResult addUser(db::Database& db, const UserRecord& user) {
    if (nameTaken(db, user.name, -1)) return UserSaveResult::NameTaken;
    // Every text is written as text, never null, so that an empty password stays comparable.
    db.exec("insert into log(name,password,memo,ywybianhao,qx) values (" + quoted(user.name) + "," +
            quoted(user.password) + "," + quoted(user.memo) + "," + quoted(user.staffCode) +
            ",'')");
    return UserSaveResult::Saved;
}

std::optional<UserRecord> readUser(db::Database& db, int userId) {
    db::ResultSet rs = db.open(QStringLiteral("select * from log where id =%1").arg(userId));
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    UserRecord user{rs.asString("name"), rs.asString("password"), rs.asString("memo"),
                    rs.asString("ywybianhao")};
    if (staffNameOf(db, user.staffCode).isEmpty()) user.staffCode.clear();
    return user;
}

UserSaveResult updateUser(db::Database& db, int userId, const UserRecord& user) {
    // Two accounts of one name would make the login pick whichever row comes first, so a
    // rename onto another user's name is refused as on adding.
    if (nameTaken(db, user.name, userId)) return UserSaveResult::NameTaken;
    db.exec("update log set name=" + quoted(user.name) + ", password=" + quoted(user.password) +
            ", memo=" + quoted(user.memo) + ", ywybianhao=" + quoted(user.staffCode) +
            QStringLiteral(" where id=%1").arg(userId));
    return UserSaveResult::Saved;
}

QString staffNameOf(db::Database& db, const QString& staffCode) {
    if (staffCode.isEmpty()) return {};
    db::ResultSet rs = db.open("select * from yewuyuan where bianhao =" + quoted(staffCode));
    if (rs.isEmpty()) return {};
    rs.first();
    return rs.asString("mingcheng");
}

}  // namespace jxc::security
