// User accounts: the login check and the changes the user windows make, on a real database.

#include <gtest/gtest.h>

#include "security/tests/securityfixture.h"
#include "security/users.h"

using namespace jxc;
using namespace jxc::security;
using Outcome = LoginCheck::Outcome;

namespace {

class Users : public test::SecurityFixture {};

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
    EXPECT_EQ(checkLogin(db(), "张三", "Abc'1").staffCode, "YWY1");
    EXPECT_EQ(checkLogin(db(), "admin", "").staffCode, "");
    EXPECT_EQ(loginMessage(Outcome::UnknownName), "您输入的用户名有错误");
    EXPECT_EQ(loginMessage(Outcome::WrongPassword), "您输入的密码有错误");
}

TEST_F(Users, TwoRowsOfOneNameLoginAsTheFirstWhosePasswordMatches) {
    const int first = insertUser("同名", "1");
    const int second = insertUser("同名", "2");
    EXPECT_EQ(checkLogin(db(), "同名", "1").userId, first);
    EXPECT_EQ(checkLogin(db(), "同名", "2").userId, second);
}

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

TEST_F(Users, AddedUserLogsInAndRepeatedNameIsRefused) {
    insertStaff("YWY7", "赵六");
    ASSERT_EQ(addUser(db(), {"zhao", "", "备注", "YWY7"}), UserSaveResult::Saved);
    // An empty password is stored as text, so the empty password box matches it exactly.
    EXPECT_EQ(count("select count(*) from log where name='zhao' and password='' and qx=''"), 1);
    const LoginCheck check = checkLogin(db(), "zhao", "");
    EXPECT_EQ(check.outcome, Outcome::LoggedIn);
    EXPECT_EQ(check.staffCode, "YWY7");

    for (const char* repeated : {"zhao", "ZHAO", "admin"}) {
        EXPECT_EQ(addUser(db(), {repeated, "other", "", ""}), UserSaveResult::NameTaken)
            << repeated;
    }
    EXPECT_EQ(count("select count(*) from log"), 2);
    EXPECT_EQ(kNameTakenMessage, "登陆账号不能重复");
}

TEST_F(Users, ModifyWritesEveryFieldButRefusesAnotherUsersName) {
    insertStaff("YWY1", "李四");
    const int id = insertUser("old", "p");
    ASSERT_EQ(updateUser(db(), id, {"new", "q", "m", "YWY1"}), UserSaveResult::Saved);
    std::optional<UserRecord> user = readUser(db(), id);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "new");
    EXPECT_EQ(user->password, "q");
    EXPECT_EQ(user->memo, "m");
    EXPECT_EQ(user->staffCode, "YWY1");
    EXPECT_EQ(staffNameOf(db(), "YWY1"), "李四");

    // Keeping one's own name is no repetition; taking another's is.
    EXPECT_EQ(updateUser(db(), id, {"new", "r", "", ""}), UserSaveResult::Saved);
    EXPECT_EQ(updateUser(db(), id, {"admin", "x", "", ""}), UserSaveResult::NameTaken);
    EXPECT_EQ(readUser(db(), id)->password, "r");
    EXPECT_FALSE(readUser(db(), 999));
}

TEST_F(Users, UnknownStaffCodeReadsAsNoStaff) {
    const int id = insertUser("u", "", "GONE");
    EXPECT_EQ(readUser(db(), id)->staffCode, "");
    EXPECT_EQ(staffNameOf(db(), "GONE"), "");
    EXPECT_EQ(staffNameOf(db(), ""), "");
}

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

TEST_F(Users, BuiltInAccountIsNeverDeleted) {
    // Even when an ordinary user carries the same name, the protection follows the account.
    const int namesake = insertUser("admin", "x");
    EXPECT_FALSE(mayDeleteUser(db(), 2));
    EXPECT_TRUE(mayDeleteUser(db(), namesake));
    EXPECT_FALSE(deleteUser(db(), 2));
    EXPECT_EQ(count("select count(*) from log where id=2"), 1);
    EXPECT_FALSE(mayDeleteUser(db(), 999));
}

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
