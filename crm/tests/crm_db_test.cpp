// Reminders and points against a real database, without windows.

#include <gtest/gtest.h>

#include <QFile>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "crm/points.h"
#include "crm/reminders.h"

using namespace jxc;
using namespace jxc::crm;

namespace {

// Builds a QString from UTF-8 bytes; every Chinese literal the tests compare or store goes through
// it.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A program folder with a fresh database.
class CrmDb : public jxc::test::ProgramFolderTest {
protected:
    // Returns as soon as the base setup has failed fatally, so no step added after it runs over a
    // folder or database that was never made.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
    }
    // Runs the SQL that todayRemindersSql builds for the day and collects the id of each row. The
    // ids are sorted ascending so the comparison does not depend on the order in which the query
    // returns its rows.
    QList<int> dueIds(const QDate& day) {
        QList<int> ids;
        for (db::ResultSet rs = db().open(todayRemindersSql(day)); !rs.eof(); rs.next())
            ids << int(rs.asInt("id"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// One reminder per rule. Weekly digits count from Monday as 1 through Sunday as 7, so "13" is
// Monday and Wednesday. A monthly day 31 is not moved to the last day of a shorter month.
TEST_F(CrmDb, RemindersFallDueByDateWeekdayAndDayOfMonth) {
    const QDate march4(2026, 3, 4);  // a Wednesday
    const int once = addReminder(db(), {"A", "K1", "once", "", march4, OneOff, oneOffWhen(march4)});
    const int monWed = addReminder(db(), {"B", "K2", "mon+wed", "", march4, Weekly, "13"});
    const int sunday = addReminder(db(), {"C", "K3", "sunday", "", march4, Weekly, "7"});
    const int day31 = addReminder(db(), {"D", "K4", "31st", "", march4, Monthly, "31"});
    const int day4 = addReminder(db(), {"E", "K5", "4th", "", march4, Monthly, "4"});
    // why is printed when a case fails, day is the date asked about, and due holds the expected
    // ids in ascending order.
    struct Case {
        const char* why;
        QDate day;
        QList<int> due;
    };
    // Tracing the first case: the 4th of March is a Wednesday and day 4, so the one-off, the
    // weekly "13" (3 is Wednesday) and the monthly "4" are due. Sunday "7" and the 31st are not.
    const Case cases[] = {
        {"a Wednesday the 4th: the one-off, Mon+Wed, the 4th", march4, {once, monWed, day4}},
        {"a Monday", QDate(2026, 3, 2), {monWed}},
        {"a Sunday counts as 7", QDate(2026, 3, 8), {sunday}},
        {"the 31st of March", QDate(2026, 3, 31), {day31}},
        {"April has no 31st; the 30th is a Thursday", QDate(2026, 4, 30), {}},
        {"the one-off is due only on its date", QDate(2026, 3, 11), {monWed}},
        {"the 4th of the next month, a Saturday", QDate(2026, 4, 4), {day4}},
    };
    // Each failing case prints its own why text, so a broken rule is named rather than just a row
    // index.
    for (const Case& c : cases)
        EXPECT_EQ(dueIds(c.day), c.due) << c.why;
}

// Both queries give the reminder's description in the addfs column. The monthly text differs
// between them: today's list writes the day alone, and the list of all adds 号 after it. The weekly
// digits "35" are shown as they are stored in both lists.
TEST_F(CrmDb, TheDescriptionsOfTodayAndOfAllDiffer) {
    const QDate day(2026, 3, 4);
    addReminder(db(), {"", "", "once", "", day, OneOff, oneOffWhen(day)});
    addReminder(db(), {"", "", "weekly", "", day, Weekly, "35"});
    addReminder(db(), {"", "", "monthly", "", day, Monthly, "4"});
    // Appends " order by id" to whatever SQL it is given, so both queries must end where an order
    // clause can follow. The rows come back in the order the reminders were added.
    const auto texts = [&](const QString& sql) {
        QStringList out;
        for (db::ResultSet rs = db().open(sql + " order by id"); !rs.eof(); rs.next())
            out << rs.asString("addfs");
        return out;
    };
    EXPECT_EQ(texts(todayRemindersSql(day)),
              (QStringList{u8("一次提醒：日期2026-03-04"), u8("每周35提醒"), u8("每月4提醒")}));
    EXPECT_EQ(texts(allRemindersSql()),
              (QStringList{u8("一次提醒：日期2026-03-04"), u8("每周35提醒"), u8("每月4号提醒")}));
}

// Each checked box, Monday first, adds its position 1 to 7 in order. The first and third checked
// give "13", and an empty initializer gives an empty string.
TEST_F(CrmDb, WeekdayDigitsFollowTheCheckGroup) {
    EXPECT_EQ(weekdayDigits({true, false, true, false, false, false, false}), "13");
    EXPECT_EQ(weekdayDigits({false, false, false, false, false, false, true}), "7");
    EXPECT_EQ(weekdayDigits({}), "");
}

// Both reminders have the same rule and are due on the 4th. Only b is left due afterwards, so the
// delete removes by id and not by matching content.
TEST_F(CrmDb, DeletingRemovesOnlyThatReminder) {
    const QDate day(2026, 3, 4);
    const int a = addReminder(db(), {"", "", "a", "", day, Monthly, "4"});
    const int b = addReminder(db(), {"", "", "b", "", day, Monthly, "4"});
    deleteReminder(db(), a);
    EXPECT_EQ(dueIds(day), QList<int>{b});
}

// The card holds both a single and a double quote and is inserted through bound parameters. The
// lookup has to match it exactly, and an unknown card gives an empty result.
TEST_F(CrmDb, MembersAreFoundByCardEvenWithQuotes) {
    db().exec("insert into khinfo(bianhao,zbianhao,mingcheng,jifen) values (?,?,?,?)",
              {"KH1", "O'B\"1", u8("张三"), 10});
    const auto found = findMemberByCard(db(), "O'B\"1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, u8("张三"));
    EXPECT_EQ(found->card, "O'B\"1");
    EXPECT_FALSE(findMemberByCard(db(), "nope"));
}

// PerGoods passes the goods' points through unchanged. PerAmount divides the amount paid by
// yuanPerPoint and truncates toward zero: 250/100 is 2.5, which gives 2, and -250 gives -2, not
// -3. A rate of 0 yields 0. Unknown yields no value at all, which is different from zero.
TEST_F(CrmDb, TheRuleDecidesADocumentsPoints) {
    struct Case {
        const char* why;
        PointsRule rule;
        double goods, paid;
        std::optional<double> points;
    };
    const Case cases[] = {
        {"sp: the goods' points", {PointsRule::PerGoods, 100}, 7.5, 250, 7.5},
        {"ze: 250 paid at 100 a point", {PointsRule::PerAmount, 100}, 7.5, 250, 2},
        {"ze: 99.99 earns nothing", {PointsRule::PerAmount, 100}, 7.5, 99.99, 0},
        {"ze: exactly one point", {PointsRule::PerAmount, 100}, 0, 100, 1},
        {"ze: a return of 250 gives back 2", {PointsRule::PerAmount, 100}, 0, -250, -2},
        {"ze with 0 yuan a point never divides by zero", {PointsRule::PerAmount, 0}, 0, 250, 0},
        {"bj: never any points", {PointsRule::NoPoints, 100}, 7.5, 250, 0},
        {"another rule: nothing at all", {PointsRule::Unknown, 100}, 7.5, 250, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentPoints(c.rule, c.goods, c.paid), c.points) << c.why;
    // Of the four kinds, only PerGoods and PerAmount post points.
    EXPECT_TRUE(postsPoints({PointsRule::PerGoods, 1}));
    EXPECT_TRUE(postsPoints({PointsRule::PerAmount, 1}));
    EXPECT_FALSE(postsPoints({PointsRule::NoPoints, 1}));
    EXPECT_FALSE(postsPoints({PointsRule::Unknown, 1}));
}

// The kind comes from key khjf and the rate from key dh, both in section xtbl. An unknown kind
// text gives Unknown, a non-numeric rate falls back to 100, and a settings file with no entries
// gives PerGoods.
TEST_F(CrmDb, TheRuleIsReadFromTheSettingsFile) {
    IniFile& ini = m.settings();
    ini.writeString("xtbl", "khjf", "ze");
    ini.writeString("xtbl", "dh", "50");
    PointsRule rule = readPointsRule(ini);
    EXPECT_EQ(rule.kind, PointsRule::PerAmount);
    EXPECT_EQ(rule.yuanPerPoint, 50);
    ini.writeString("xtbl", "khjf", "xx");
    ini.writeString("xtbl", "dh", "abc");
    rule = readPointsRule(ini);
    EXPECT_EQ(rule.kind, PointsRule::Unknown);
    EXPECT_EQ(rule.yuanPerPoint, 100);
    IniFile empty(dir.path("none.ini"));
    EXPECT_EQ(readPointsRule(empty).kind, PointsRule::PerGoods);
    // Names are read without case, as every setting is.
    QFile edited(dir.path("edited.ini"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    // The file is written by hand because its mixed-case names and the spaces around the value and
    // after "=" are something writeString would not produce. ZE still reads as PerAmount and 20 as
    // the rate.
    edited.write("[XTBL]\nKhJf = ZE \nDH= 20\n");
    edited.close();
    rule = readPointsRule(IniFile(edited.fileName()));
    EXPECT_EQ(rule.kind, PointsRule::PerAmount);
    EXPECT_EQ(rule.yuanPerPoint, 20);
}

// With the decrease flag set, 30 points are taken from a balance of 10. The result is -20, because
// nothing holds the balance at zero. The jfmx row stores the signed -30 together with the
// direction text, reason, note, staff, date and an empty document number.
TEST_F(CrmDb, AMovementByHandMayLeaveNegativePoints) {
    db().exec("insert into khinfo(bianhao,mingcheng,jifen) values ('KH1','a',10)");
    postPointsMovement(
        db(), manualMovement("KH1", "YWY1", QDate(2026, 3, 4), 30, true, u8("兑换"), u8("礼品")));
    EXPECT_DOUBLE_EQ(customerPoints(db(), "KH1"), -20);
    db::ResultSet rs = db().open("select * from jfmx");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_DOUBLE_EQ(rs.asDouble("jf"), -30);
    EXPECT_EQ(rs.asString("zj"), u8("减少"));
    EXPECT_EQ(rs.asString("shiyou"), u8("兑换"));
    EXPECT_EQ(rs.asString("bz"), u8("礼品"));
    EXPECT_EQ(rs.asString("ywybianhao"), "YWY1");
    EXPECT_EQ(rs.asString("djh"), "");
    EXPECT_EQ(rs.asDate("rq"), QDate(2026, 3, 4));
}

// The customer's jifen was left null. Posting 5 gives a balance of 5, so a null balance counts as
// zero, and a positive movement is recorded as 增加.
TEST_F(CrmDb, ACustomerWithoutPointsYetGetsThem) {
    db().exec("insert into khinfo(bianhao,mingcheng) values ('KH1','a')");
    postPointsMovement(db(), {"KH1", "YWY1", QDate(2026, 3, 4), 5, u8("销售"), "XS1", "XS1"});
    EXPECT_DOUBLE_EQ(customerPoints(db(), "KH1"), 5);
    EXPECT_EQ(db().scalar("select zj from jfmx").toString(), u8("增加"));
}

// The transaction ends its scope without a commit. The test passes only if postPointsMovement
// writes through the same connection and does not commit on its own.
TEST_F(CrmDb, AMovementInsideADocumentThatFailsLeavesNoTrace) {
    db().exec("insert into khinfo(bianhao,mingcheng,jifen) values ('KH1','a',10)");
    {
        db::Transaction save(db());
        postPointsMovement(db(), {"KH1", "YWY1", QDate(2026, 3, 4), 5, u8("销售"), "XS1", "XS1"});
        // The document's save fails after its points: the transaction is not committed.
    }
    // The balance and the movement row are both rolled back, so neither survives the failed
    // document.
    EXPECT_DOUBLE_EQ(customerPoints(db(), "KH1"), 10);
    EXPECT_EQ(db().scalar("select count(*) from jfmx").toInt(), 0);
}

}  // namespace
