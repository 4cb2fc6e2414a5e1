#include "security/users.h"

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/journal.h"
#include "core/util/password.h"

namespace jxc::security {

using db::quoted;

LoginCheck checkLogin(db::Database& db, const QString& name, const QString& password) {
    LoginCheck check;
    db::ResultSet rs = db.open("select * from log where name=" + quoted(name) + " order by id");
    if (rs.isEmpty()) {
        check.outcome = LoginCheck::Outcome::UnknownName;
        return check;
    }
    // Stored passwords are salted hashes, so the password is checked here rather than in the
    // statement; with several rows of that name, the first one it opens wins.
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString stored = rs.asString("password");
        if (!passwordMatches(stored, password)) continue;
        check.outcome = LoginCheck::Outcome::LoggedIn;
        check.userId = int(rs.asInt("id"));
        check.staffCode = rs.asString("ywybianhao");
        // A row an older version wrote as typed (restored from a backup, say) is hashed now.
        if (!isPasswordHash(stored)) {
            try {
                db.exec("update log set password=? where id=?",
                        {hashPassword(password), check.userId});
            } catch (const db::DbError&) {
                // Another program holds the database; the next login hashes it.
            }
        }
        return check;
    }
    check.outcome = LoginCheck::Outcome::WrongPassword;
    return check;
}

LoginCheck logIn(db::Database& db, const QString& name, const QString& password) {
    const LoginCheck check = checkLogin(db, name, password);
    namespace k = journal::kind;
    journal::Entry entry;
    switch (check.outcome) {
        case LoginCheck::Outcome::LoggedIn:
            journal::setUser(name);
            entry = {QString::fromUtf8(k::Login), {}, {}, name, 0, {}};
            break;
        case LoginCheck::Outcome::UnknownName:
            entry = {QString::fromUtf8(k::LoginFailed), {}, {}, name, 0,
                     QStringLiteral("用户名不存在")};
            break;
        case LoginCheck::Outcome::WrongPassword:
            entry = {QString::fromUtf8(k::LoginFailed), {}, {}, name, 0,
                     QStringLiteral("密码错误")};
            break;
    }
    // A login changes no books: while another program holds the database for a moment, the
    // user still logs in (or is refused) and the entry is left out rather than the login.
    try {
        journal::append(db, entry);
    } catch (const db::DbError&) {
    }
    return check;
}

bool checkBuiltInPassword(db::Database& db, const QString& password) {
    db::ResultSet rs = db.open("select * from log where qx='a' order by id");
    for (rs.first(); !rs.eof(); rs.next())
        if (passwordMatches(rs.asString("password"), password)) return true;
    return false;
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
        const QString name =
            db.scalar(QStringLiteral("select name from log where id=?"), {userId}).toString();
        db.exec(QStringLiteral("delete * from log where id= %1").arg(userId));
        db.exec(QStringLiteral("delete * from logpass where logid= %1").arg(userId));
        journal::append(
            db,
            {QString::fromUtf8(journal::kind::Users), {}, {}, name, 0, QStringLiteral("删除用户")});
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
    db::Transaction tx(db);
    db.exec("insert into log(name,password,memo,ywybianhao,qx) values (" + quoted(user.name) + "," +
            quoted(hashPassword(user.password)) + "," + quoted(user.memo) + "," +
            quoted(user.staffCode) + ",'')");
    journal::append(db, {QString::fromUtf8(journal::kind::Users),
                         {},
                         {},
                         user.name,
                         0,
                         QStringLiteral("添加用户")});
    tx.commit();
    return UserSaveResult::Saved;
}

std::optional<UserRecord> readUser(db::Database& db, int userId) {
    db::ResultSet rs = db.open(QStringLiteral("select * from log where id =%1").arg(userId));
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    // The stored password never leaves this function: it is a hash, and no window shows it.
    UserRecord user{rs.asString("name"), QString(), rs.asString("memo"), rs.asString("ywybianhao")};
    if (staffNameOf(db, user.staffCode).isEmpty()) user.staffCode.clear();
    return user;
}

UserSaveResult updateUser(db::Database& db, int userId, const UserRecord& user) {
    // Two accounts of one name would make the login pick whichever row comes first, so a
    // rename onto another user's name is refused as on adding.
    if (nameTaken(db, user.name, userId)) return UserSaveResult::NameTaken;
    // An empty password box keeps the password the user has.
    const QString password =
        user.password.isEmpty() ? QString() : ", password=" + quoted(hashPassword(user.password));
    db::Transaction tx(db);
    db.exec("update log set name=" + quoted(user.name) + password + ", memo=" + quoted(user.memo) +
            ", ywybianhao=" + quoted(user.staffCode) + QStringLiteral(" where id=%1").arg(userId));
    journal::append(
        db, {QString::fromUtf8(journal::kind::Users),
             {},
             {},
             user.name,
             0,
             password.isEmpty() ? QStringLiteral("修改用户") : QStringLiteral("修改用户及密码")});
    tx.commit();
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
