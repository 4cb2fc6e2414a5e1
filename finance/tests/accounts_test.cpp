// Fund accounts without windows: saving, deleting, the default account.

#include "finance/accounts.h"

#include "finance/tests/fixture.h"

using namespace jxc;
using namespace jxc::finance;

namespace {

class Accounts : public test::FinanceFixture {
protected:
    // Every gscc row, handed to saveAccount as the set it saves into.
    db::ResultSet list() { return db().open("select * from gscc"); }
    AccountSaveResult add(const QString& type, const QString& card, const QString& amount = {},
                          const QString& isDefault = QStringLiteral("否")) {
        db::ResultSet rs = list();
        // true marks a new account. The dates are fixed so the tests can check jdrq.
        return saveAccount(rs, true, {type, card, amount, isDefault, QDate(2026, 3, 1)});
    }
    // Edits the account with this code.
    AccountSaveResult edit(const QString& code, const QString& type, const QString& card,
                           const QString& amount = QStringLiteral("0")) {
        db::ResultSet rs = list();
        // Walks to the row with this code, so saveAccount receives the set positioned on the
        // account being edited.
        for (rs.first(); !rs.eof() && rs.asString("bianhao") != code; rs.next()) {
        }
        // When the code is missing, the expectation fails and the save still runs on a set at its
        // end.
        EXPECT_FALSE(rs.eof()) << code.toStdString();
        return saveAccount(rs, false,
                           {type, card, amount, QStringLiteral("否"), QDate(2026, 3, 2)});
    }
};

TEST_F(Accounts, ANewAccountStepsOverCodesRowsAlreadyHold) {
    // Accounts entered by hand hold the counter's next two values.
    const int counter = dm().nextNumber("").toInt();
    addAccount(kAccountPrefix + QString::number(counter + 1), "现金", "0", 0);
    addAccount(kAccountPrefix + QString::number(counter + 2), "工商银行", "6222", 0);
    ASSERT_EQ(add("建设银行", "6227"), AccountSaveResult::Saved);
    EXPECT_EQ(db().scalar("select bianhao from gscc where leixing='建设银行'").toString(),
              kAccountPrefix + QString::number(counter + 3));
    // Three distinct codes over three rows proves the new code clashed with neither.
    EXPECT_EQ(count("select count(distinct bianhao) from gscc"), 3);
}

TEST_F(Accounts, AddingChecksTypeAndTheUniquenessOfTypeWithCardNumber) {
    addAccount("KH1", "工商银行", "6222", 100);
    addAccount("KH2", "现金", "0", 0);
    // The cases run in order against one table, and later cases rely on the rows earlier ones
    // saved.
    const struct {
        const char* why;
        const char* type;
        const char* card;
        AccountSaveResult expected;
    } cases[] = {
        {"no type", "", "123", AccountSaveResult::TypeMissing},
        {"same type and card", "工商银行", "6222", AccountSaveResult::Duplicate},
        {"same type and card in other letter case", "ICBC", "x1", AccountSaveResult::Saved},
        {"...is the same account", "icbc", "X1", AccountSaveResult::Duplicate},
        {"no card meets the stored 0", "现金", "", AccountSaveResult::Duplicate},
        {"same card, other type", "建设银行", "6222", AccountSaveResult::Saved},
        {"same type, other card", "工商银行", "6223", AccountSaveResult::Saved},
        {"quotes in the type", "O'Brien \"银行\"", "", AccountSaveResult::Saved},
    };
    // The two rows added above. The count after each case shows that a refused save writes
    // nothing.
    int accounts = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(add(c.type, c.card), c.expected);
        if (c.expected == AccountSaveResult::Saved) ++accounts;
        EXPECT_EQ(count("select count(*) from gscc"), accounts);
    }
    EXPECT_EQ(messageOf(AccountSaveResult::TypeMissing), "类型为必填项目");
    EXPECT_EQ(messageOf(AccountSaveResult::Duplicate), "公司账号的类型和卡号 合起来必须是唯一的");
    // The quoted type was saved as text, and its empty card became "0".
    EXPECT_EQ(db().scalar("select kahao from gscc where leixing=?", {QString("O'Brien \"银行\"")})
                  .toString(),
              "0");
}

TEST_F(Accounts, ANewAccountGetsAKhCodeAndTheEnteredValues) {
    ASSERT_EQ(add("农业银行", "9559", "1500.25", "是"), AccountSaveResult::Saved);
    // The amount "abc" is stored as 0 and the empty card as "0".
    ASSERT_EQ(add("现金", "", "abc"), AccountSaveResult::Saved);
    db::ResultSet rs = db().open("select * from gscc where leixing='农业银行'");
    ASSERT_EQ(rs.recordCount(), 1);
    rs.first();
    const QString first = rs.asString("bianhao");
    EXPECT_TRUE(first.startsWith("KH")) << first.toStdString();
    EXPECT_DOUBLE_EQ(rs.asDouble("jine"), 1500.25);
    EXPECT_EQ(rs.asString("sfmr"), "是");
    EXPECT_EQ(rs.asDate("jdrq"), QDate(2026, 3, 1));
    rs = db().open("select * from gscc where leixing='现金'");
    ASSERT_EQ(rs.recordCount(), 1);
    rs.first();
    EXPECT_TRUE(rs.asString("bianhao").startsWith("KH"));
    EXPECT_NE(rs.asString("bianhao"), first);  // codes never repeat
    EXPECT_EQ(rs.asString("kahao"), "0");
    EXPECT_DOUBLE_EQ(rs.asDouble("jine"), 0);  // an amount that is not a number counts as 0
}

TEST_F(Accounts, EditingKeepsItsOwnTypeAndCardButMayNotTakeAnothersPair) {
    addAccount("KH1", "工商银行", "6222", 100);
    addAccount("KH2", "工商银行", "6223", 50);
    // An account keeping its own type and card is not a duplicate of itself.
    EXPECT_EQ(edit("KH1", "工商银行", "6222", "300"), AccountSaveResult::Saved);
    EXPECT_DOUBLE_EQ(balance("KH1"), 300);               // the balance is set directly
    EXPECT_EQ(count("select count(*) from gsccmx"), 0);  // ...without a movement

    // Taking KH2's pair is refused and leaves KH1's card and balance as they were.
    EXPECT_EQ(edit("KH1", "工商银行", "6223"), AccountSaveResult::Duplicate);
    EXPECT_EQ(db().scalar("select kahao from gscc where bianhao='KH1'").toString(), "6222");
    EXPECT_DOUBLE_EQ(balance("KH1"), 300);

    EXPECT_EQ(edit("KH2", "招商银行", ""), AccountSaveResult::Saved);
    // leixing+kahao joins the two texts, showing the empty card stored as "0".
    EXPECT_EQ(db().scalar("select leixing+kahao from gscc where bianhao='KH2'").toString(),
              "招商银行0");
    EXPECT_EQ(count("select count(*) from gscc"), 2);
}

TEST_F(Accounts, ASaveRefreshesTheSharedAccountLookup) {
    // Taken by reference before the save, so the same object must show the new row afterwards.
    db::ResultSet& lookup = m.accountLookup();
    EXPECT_EQ(lookup.recordCount(), 0);
    ASSERT_EQ(add("现金", ""), AccountSaveResult::Saved);
    EXPECT_EQ(lookup.recordCount(), 1);
}

TEST_F(Accounts, OnlyDocumentsKeepAnAccountFromBeingDeleted) {
    addAccount("KH1", "工商银行", "6222", 0);
    EXPECT_TRUE(canDeleteAccount("KH1"));
    // Settlement rows, movements and income records do not count.
    db().exec(
        "insert into khhk(riqi,khbianhao,leixing,jine,zhanghao) "
        "values(#2026-1-5#,'KH9','减欠款',30,'KH1')");
    db().exec("insert into gsccmx(kahao,jine,mx) values('KH1',30,'客户给公司打款')");
    db().exec("insert into gsqtsr(srxm,jine,gscc) values('利息',5,'KH1')");
    EXPECT_TRUE(canDeleteAccount("KH1"));
    // Each document table is tried alone: the row is removed again before the next one, so only
    // that table can block the delete.
    for (const char* table : {"yewuzhu", "jh", "th", "gsth"}) {
        SCOPED_TRACE(table);
        db().exec(QString("insert into %1(liushuihao,gscc) values('D1','KH1')").arg(table));
        EXPECT_FALSE(canDeleteAccount("KH1"));
        db().exec(QString("delete * from %1").arg(table));
    }
    EXPECT_EQ(finance::kAccountReferenced, QString("此帐号有相关连接，不能删除"));
}

TEST_F(Accounts, TheDefaultAccountIsTheFirstMarkedOneTheDatabaseReturns) {
    EXPECT_EQ(defaultAccount(), std::nullopt);
    addAccount("KH1", "现金", "0", 0);
    EXPECT_EQ(defaultAccount(), std::nullopt);
    addAccount("KH2", "工商银行", "6222", 0, "是");
    addAccount("KH3", "建设银行", "4367", 0, "是");
    // KH2 comes before KH3 as the database returns them, and the text is the type followed by the
    // card number.
    EXPECT_EQ(defaultAccount(), (AccountRef{"KH2", "工商银行6222"}));
    EXPECT_EQ(accountOf("KH3"), (AccountRef{"KH3", "建设银行4367"}));
    // An unknown code gives nothing rather than an empty account.
    EXPECT_EQ(accountOf("KH9"), std::nullopt);
}

}  // namespace
