// The scripted message service that tests and scripts answer questions through.

#include <gtest/gtest.h>

#include "core/widgets/messageservice.h"

using namespace jxc;

// Each question takes the next queued answer in order, whatever kind of question it is. showInfo
// takes none but is still recorded, so shown() lists four texts for three answers.
TEST(ScriptedMessages, AnswersInOrderAndRecordsEveryText) {
    ScriptedMessageService messages;
    messages.answer("Yes");
    messages.answer("No");
    messages.answer("12.5");
    showInfo("添加成功");
    // Only the message text is recorded, not the title passed with it.
    EXPECT_TRUE(askYesNo("确实要删除所选中的数据么?", "提示框"));
    EXPECT_FALSE(askYesNo("是否打印?"));
    // input returns the next answer as its text, and shown() records its second argument.
    EXPECT_EQ(MessageService::current().input("数量", "请输入数量"), QString("12.5"));
    EXPECT_EQ(messages.shown(),
              (QStringList{"添加成功", "确实要删除所选中的数据么?", "是否打印?", "请输入数量"}));
    EXPECT_TRUE(messages.verify().isEmpty());
}

// A question asked while the queue is empty returns false, and verify() reports it. An answer
// queued afterwards is never used and is reported as well.
TEST(ScriptedMessages, ReportsUnexpectedQuestionsAndUnusedAnswers) {
    ScriptedMessageService messages;
    EXPECT_FALSE(askYesNo("没有人回答的问题"));
    messages.answer("Yes");
    const QString problems = messages.verify();
    EXPECT_TRUE(problems.contains("没有人回答的问题"));
    EXPECT_TRUE(problems.contains("Yes"));
}

// Constructing the service makes it current, and destroying it restores the service that was
// current before.
TEST(ScriptedMessages, RestoresThePreviousServiceWhenDone) {
    MessageService* before = &MessageService::current();
    {
        ScriptedMessageService messages;
        EXPECT_EQ(&MessageService::current(), &messages);
    }
    EXPECT_EQ(&MessageService::current(), before);
}

TEST(ScriptedMessages, ThreeWayQuestionsTakeYesNoOrCancel) {
    ScriptedMessageService messages;
    messages.answer("Yes");
    messages.answer("No");
    messages.answer("Cancel");
    EXPECT_EQ(askYesNoCancel("是否备份数据?"), Choice::Yes);
    EXPECT_EQ(askYesNoCancel("是否备份数据?"), Choice::No);
    EXPECT_EQ(askYesNoCancel("是否备份数据?"), Choice::Cancel);
    // An unprepared three-way question is cancelled, the safe way out.
    EXPECT_EQ(askYesNoCancel("没有人回答"), Choice::Cancel);
    // verify() is not empty because the fourth question had no answer waiting.
    EXPECT_FALSE(messages.verify().isEmpty());
}

// A date far from today (a scan typed into the date field: 6900-03-14) asks before a record is
// saved with it; No is the default.
TEST(DocumentDate, FarFromTodayAsksFirst) {
    // A fixed today keeps the bounds independent of the clock. 31 days ahead passes and 32 fails;
    // one year back passes and one day more fails. An invalid date is never plausible.
    const QDate today(2026, 12, 14);
    struct Case {
        QDate date;
        bool plausible;
    };
    const Case cases[] = {
        {today, true},
        {today.addDays(31), true},
        {today.addDays(32), false},
        {today.addYears(-1), true},
        {today.addYears(-1).addDays(-1), false},
        {QDate(6900, 3, 14), false},
        {QDate(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jxc::isPlausibleDocumentDate(c.date, today), c.plausible)
            << c.date.toString("yyyy-MM-dd").toStdString();
    // confirmDocumentDate asks only when the date is implausible. Today's date shows nothing and
    // uses no answer. A far date shows one question and returns whatever answer is queued.
    jxc::ScriptedMessageService messages;
    EXPECT_TRUE(jxc::confirmDocumentDate(QDate::currentDate()));
    EXPECT_TRUE(messages.shown().isEmpty());
    messages.answer("No");
    EXPECT_FALSE(jxc::confirmDocumentDate(QDate(6900, 3, 14)));
    // The question shows the date in yyyy-MM-dd form.
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("单据日期为 6900-03-14，确定吗？")});
    messages.answer("Yes");
    EXPECT_TRUE(jxc::confirmDocumentDate(QDate(6900, 3, 14)));
    EXPECT_TRUE(messages.verify().isEmpty());
}
