// User accounts: the login check and the changes the user windows make, on a real database.

#include <gtest/gtest.h>

#include "core/services/journal.h"
#include "core/util/password.h"
#include "security/permissions.h"
#include "security/tests/securityfixture.h"
#include "security/users.h"

using namespace jxc;
using namespace jxc::security;
using Outcome = LoginCheck::Outcome;

namespace {

// Adds nothing to the shared fixture.
class Users : public test::SecurityFixture {};

// insertUser stores the password as given, in plain text. The nopass row has a null password.
// Every failing case expects userId 0, and the built-in account has id 2.
TEST_F(Users, LoginChecksNameThenPassword) {
    insertStaff("YWY1", "李四");
    const int zhang = insertUser("张三", "Abc'1", "YWY1");
    db().exec("insert into log(name,password,qx) values ('nopass',null,'')");
    const int nopass = int(db().lastInsertId());
    struct Case {
        const char* name;
        const char* password;
        Outcome outcome;
        int userId;
        const char* why;
    };
    const Case cases[] = {
        {"admin", "", Outcome::LoggedIn, 2, "the built-in account has an empty password"},
        {"admin", "x", Outcome::WrongPassword, 0, "any text is wrong for an empty password"},
        {"张三", "Abc'1", Outcome::LoggedIn, zhang, "a quote in the password is kept"},
        {"张三", "", Outcome::WrongPassword, 0, "an empty box does not open a password"},
        {"张三", "Abc", Outcome::WrongPassword, 0, "a prefix is not the password"},
        {"nopass", "", Outcome::LoggedIn, nopass, "a null password counts as empty"},
        {"王五", "", Outcome::UnknownName, 0, "no such user"},
        {"", "", Outcome::UnknownName, 0, "no name chosen"},
    };
    for (const Case& c : cases) {
        const LoginCheck check = checkLogin(db(), c.name, c.password);
        EXPECT_EQ(check.outcome, c.outcome) << c.why;
        EXPECT_EQ(check.userId, c.userId) << c.why;
    }
    // The staff code comes from the user row. The built-in account has none.
    EXPECT_EQ(checkLogin(db(), "张三", "Abc'1").staffCode, "YWY1");
    EXPECT_EQ(checkLogin(db(), "admin", "").staffCode, "");
    EXPECT_EQ(loginMessage(Outcome::UnknownName), "您输入的用户名有错误");
    EXPECT_EQ(loginMessage(Outcome::WrongPassword), "您输入的密码有错误");
}

// The program's login journals every attempt: who logged in, and failed ones under the name
// typed; the users' and rights' changes are journalled as well. The check alone writes nothing
// (the phone checks on a connection that only reads).
TEST_F(Users, LoginsAndChangesOfUsersAndRightsAreJournalled) {
    const int zhang = insertUser("张三", "1");
    // Reduces each of today's journal entries to kind, partner and the part of the detail before
    // the first full-width comma, so the expected list ignores the rest of the detail.
    const auto kinds = [&] {
        QStringList out;
        for (const journal::StoredEntry& e :
             journal::entriesOf(db(), QDate::currentDate(), QDate::currentDate()))
            out << e.entry.kind + "|" + e.entry.partner + "|" +
                       e.entry.detail.section(QStringLiteral("，"), 0, 0);
        return out;
    };
    // checkLogin alone must leave the journal empty; only logIn writes entries.
    checkLogin(db(), "张三", "x");
    EXPECT_TRUE(kinds().isEmpty());
    EXPECT_EQ(logIn(db(), "张三", "x").outcome, Outcome::WrongPassword);
    EXPECT_EQ(logIn(db(), "王五", "").outcome, Outcome::UnknownName);
    EXPECT_EQ(logIn(db(), "张三", "1").outcome, Outcome::LoggedIn);
    // A successful logIn sets the journal's current user, and that user is the author of every
    // later entry.
    EXPECT_EQ(journal::user(), "张三") << "the author of this program's entries from now on";
    EXPECT_EQ(addUser(db(), {"李四", "2", {}, {}}), UserSaveResult::Saved);
    EXPECT_EQ(updateUser(db(), zhang, {"张三", "3", {}, {}}), UserSaveResult::Saved);
    // The one grant given here is what makes the count in this entry's detail 1.
    EXPECT_TRUE(assignPermissions(db(), zhang, {{passIdOf("xs_xs_frm"), false}}));
    EXPECT_TRUE(deleteUser(db(), zhang));
    EXPECT_EQ(kinds(), (QStringList{"登录失败|张三|密码错误", "登录失败|王五|用户名不存在",
                                    "登录|张三|", "用户|李四|添加用户", "用户|张三|修改用户及密码",
                                    "权限|张三|设置 1 项权限", "用户|张三|删除用户"}));
    // Only failed logins are marked unusual. Every other entry kind, including a successful login,
    // is not.
    for (const journal::StoredEntry& e :
         journal::entriesOf(db(), QDate::currentDate(), QDate::currentDate()))
        EXPECT_EQ(journal::isUnusual(e.entry), e.entry.kind == "登录失败")
            << e.entry.kind.toStdString();
    EXPECT_TRUE(journal::verify(db()).intact);
    // The journal user is process-wide, so it is reset to keep later tests from inheriting it.
    journal::setUser({});
}

// Two rows share a name, and the password decides which row logs in: each password opens only its
// own row.
TEST_F(Users, TwoRowsOfOneNameLoginAsTheFirstWhosePasswordMatches) {
    const int first = insertUser("同名", "1");
    const int second = insertUser("同名", "2");
    EXPECT_EQ(checkLogin(db(), "同名", "1").userId, first);
    EXPECT_EQ(checkLogin(db(), "同名", "2").userId, second);
}

// Names follow insertion order, not alphabetical order, so b comes before a. The built-in account
// comes first with id 2.
TEST_F(Users, LoginNamesAndListKeepTableOrder) {
    insertUser("b", "");
    insertUser("a", "");
    EXPECT_EQ(loginNames(db()), (QStringList{"admin", "b", "a"}));
    const QList<UserEntry> users = listUsers(db());
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].id, 2);
    EXPECT_EQ(users[1].name, "b");
    EXPECT_LT(users[1].id, users[2].id);
}

// qx is empty for an added user, because only the built-in row carries a mark there.
TEST_F(Users, AddedUserLogsInAndRepeatedNameIsRefused) {
    insertStaff("YWY7", "赵六");
    ASSERT_EQ(addUser(db(), {"zhao", "", "备注", "YWY7"}), UserSaveResult::Saved);
    // An empty password is stored as a hash like any other.
    EXPECT_EQ(count("select count(*) from log where name='zhao' and password<>'' and qx=''"), 1);
    const LoginCheck check = checkLogin(db(), "zhao", "");
    EXPECT_EQ(check.outcome, Outcome::LoggedIn);
    EXPECT_EQ(check.staffCode, "YWY7");

    // Repeated names are refused regardless of letter case, and the built-in account's name is
    // refused too. A count of 2 (the built-in row plus zhao) shows that none of the repeats was
    // stored.
    for (const char* repeated : {"zhao", "ZHAO", "admin"}) {
        EXPECT_EQ(addUser(db(), {repeated, "other", "", ""}), UserSaveResult::NameTaken)
            << repeated;
    }
    EXPECT_EQ(count("select count(*) from log"), 2);
    EXPECT_EQ(kNameTakenMessage, "登陆账号不能重复");
}

// updateUser writes name, password, memo and staff code. readUser never returns the stored
// password, so the new password is proved by logging in.
TEST_F(Users, ModifyWritesEveryFieldButRefusesAnotherUsersName) {
    insertStaff("YWY1", "李四");
    const int id = insertUser("old", "p");
    ASSERT_EQ(updateUser(db(), id, {"new", "q", "m", "YWY1"}), UserSaveResult::Saved);
    std::optional<UserRecord> user = readUser(db(), id);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "new");
    EXPECT_EQ(user->password, "") << "a stored password is never read back";
    EXPECT_EQ(checkLogin(db(), "new", "q").userId, id);
    EXPECT_EQ(user->memo, "m");
    EXPECT_EQ(user->staffCode, "YWY1");
    EXPECT_EQ(staffNameOf(db(), "YWY1"), "李四");

    // Keeping one's own name is no repetition; taking another's is.
    EXPECT_EQ(updateUser(db(), id, {"new", "r", "", ""}), UserSaveResult::Saved);
    EXPECT_EQ(updateUser(db(), id, {"admin", "x", "", ""}), UserSaveResult::NameTaken);
    EXPECT_EQ(checkLogin(db(), "new", "r").userId, id);
    // An id with no row yields an empty optional.
    EXPECT_FALSE(readUser(db(), 999));
}

// An empty password box leaves the stored hash unchanged, character for character, while the other
// fields still update. An empty password does not open the account afterwards.
TEST_F(Users, EmptyPasswordOnModifyKeepsTheOldOne) {
    const int id = insertUser("u", "");
    ASSERT_EQ(updateUser(db(), id, {"u", "secret", "", ""}), UserSaveResult::Saved);
    const QString stored =
        db().scalar(QStringLiteral("select password from log where id=%1").arg(id)).toString();
    ASSERT_EQ(updateUser(db(), id, {"u2", "", "夜班", ""}), UserSaveResult::Saved);
    EXPECT_EQ(
        db().scalar(QStringLiteral("select password from log where id=%1").arg(id)).toString(),
        stored);
    EXPECT_EQ(checkLogin(db(), "u2", "secret").userId, id);
    EXPECT_EQ(checkLogin(db(), "u2", "").outcome, Outcome::WrongPassword);
}

// The same password for two users must give two different stored strings, each still checking
// against the typed text.
TEST_F(Users, PasswordsAreStoredAsSaltedHashes) {
    ASSERT_EQ(addUser(db(), {"a1", "同一个密码", "", ""}), UserSaveResult::Saved);
    ASSERT_EQ(addUser(db(), {"a2", "同一个密码", "", ""}), UserSaveResult::Saved);
    const QString first = db().scalar("select password from log where name='a1'").toString();
    const QString second = db().scalar("select password from log where name='a2'").toString();
    EXPECT_TRUE(isPasswordHash(first)) << first.toStdString();
    EXPECT_FALSE(first.contains("同一个密码"));
    EXPECT_NE(first, second) << "each hash has its own salt";
    EXPECT_EQ(checkLogin(db(), "a1", "同一个密码").outcome, Outcome::LoggedIn);
    EXPECT_EQ(checkLogin(db(), "a2", "同一个密码").outcome, Outcome::LoggedIn);
    // The delivered built-in account is hashed from the first open on.
    EXPECT_TRUE(isPasswordHash(db().scalar("select password from log where qx='a'").toString()));
}

// Simulates an older database: a plain-text password containing a quote, a null one, and an empty
// one for the built-in account. Reopening must turn every row into a hash while each login keeps
// working.
TEST_F(Users, PlainPasswordsOfAnOlderDatabaseAreHashedOnOpen) {
    const int typed = insertUser("old", "pw'1");
    db().exec("insert into log(name,password,qx) values ('nopass',null,'')");
    db().exec("update log set password='' where qx='a'");
    m.openDatabase();
    db::ResultSet rs = db().open("select name,password from log");
    for (rs.first(); !rs.eof(); rs.next())
        EXPECT_TRUE(isPasswordHash(rs.asString("password"))) << rs.asString("name").toStdString();
    EXPECT_EQ(checkLogin(db(), "old", "pw'1").userId, typed);
    EXPECT_EQ(checkLogin(db(), "old", "pw").outcome, Outcome::WrongPassword);
    EXPECT_EQ(checkLogin(db(), "nopass", "").outcome, Outcome::LoggedIn);
    EXPECT_EQ(checkLogin(db(), "admin", "").userId, 2);
    // checkBuiltInPassword checks against the built-in row, whose password was emptied before the
    // reopen.
    EXPECT_TRUE(checkBuiltInPassword(db(), ""));
    EXPECT_FALSE(checkBuiltInPassword(db(), "x"));
}

// A plain row inserted after the open is hashed by its first successful checkLogin. The second
// login shows the hash still accepts the same text.
TEST_F(Users, PlainRowIsHashedByItsFirstLogin) {
    const int id = insertUser("restored", "pw");
    EXPECT_EQ(checkLogin(db(), "restored", "pw").userId, id);
    EXPECT_TRUE(isPasswordHash(
        db().scalar(QStringLiteral("select password from log where id=%1").arg(id)).toString()));
    EXPECT_EQ(checkLogin(db(), "restored", "pw").userId, id);
}

// A staff code with no matching staff row reads as empty, just like an empty code.
TEST_F(Users, UnknownStaffCodeReadsAsNoStaff) {
    const int id = insertUser("u", "", "GONE");
    EXPECT_EQ(readUser(db(), id)->staffCode, "");
    EXPECT_EQ(staffNameOf(db(), "GONE"), "");
    EXPECT_EQ(staffNameOf(db(), ""), "");
}

// Both users get rows for items 3 and 4; the two rows of the kept user must survive.
TEST_F(Users, DeleteRemovesTheUserAndOnlyHisPermissionRows) {
    const int gone = insertUser("gone", "");
    const int kept = insertUser("kept", "");
    for (int user : {gone, kept})
        for (int pass : {3, 4})
            db().exec(QStringLiteral("insert into logpass(logid,passid,enable) values (%1,%2,0)")
                          .arg(user)
                          .arg(pass));
    EXPECT_TRUE(deleteUser(db(), gone));
    EXPECT_EQ(count(QStringLiteral("select count(*) from log where id=%1").arg(gone)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(gone)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(kept)), 2);
}

// Protection goes by id 2, not by name. An id with no row (999) may not be deleted either.
TEST_F(Users, BuiltInAccountIsNeverDeleted) {
    // Even when an ordinary user carries the same name, the protection follows the account.
    const int namesake = insertUser("admin", "x");
    EXPECT_FALSE(mayDeleteUser(db(), 2));
    EXPECT_TRUE(mayDeleteUser(db(), namesake));
    EXPECT_FALSE(deleteUser(db(), 2));
    EXPECT_EQ(count("select count(*) from log where id=2"), 1);
    EXPECT_FALSE(mayDeleteUser(db(), 999));
}

// With deletes on logpass aborted, both the user row and its permission row stay, and the
// transaction is closed.
TEST_F(Users, FailedDeleteLeavesUserAndRightsAsTheyWere) {
    const int id = insertUser("u", "");
    db().exec(QStringLiteral("insert into logpass(logid,passid,enable) values (%1,3,0)").arg(id));
    failOnLogpass("delete");
    EXPECT_FALSE(deleteUser(db(), id));
    EXPECT_EQ(count(QStringLiteral("select count(*) from log where id=%1").arg(id)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(id)), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

}  // namespace
