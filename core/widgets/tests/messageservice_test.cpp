// The scripted message service that tests and scripts answer questions through.

#include <gtest/gtest.h>

#include "core/widgets/messageservice.h"

using namespace jxc;

TEST(ScriptedMessages, AnswersInOrderAndRecordsEveryText) {
    ScriptedMessageService messages;
    messages.answer("Yes");
    messages.answer("No");
    messages.answer("12.5");
    showInfo("添加成功");
    EXPECT_TRUE(askYesNo("确实要删除所选中的数据么?", "提示框"));
    EXPECT_FALSE(askYesNo("是否打印?"));
    EXPECT_EQ(MessageService::current().input("数量", "请输入数量"), QString("12.5"));
    EXPECT_EQ(messages.shown(),
              (QStringList{"添加成功", "确实要删除所选中的数据么?", "是否打印?", "请输入数量"}));
    EXPECT_TRUE(messages.verify().isEmpty());
}

TEST(ScriptedMessages, ReportsUnexpectedQuestionsAndUnusedAnswers) {
    ScriptedMessageService messages;
    EXPECT_FALSE(askYesNo("没有人回答的问题"));
    messages.answer("Yes");
    const QString problems = messages.verify();
    EXPECT_TRUE(problems.contains("没有人回答的问题"));
    EXPECT_TRUE(problems.contains("Yes"));
}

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
    EXPECT_FALSE(messages.verify().isEmpty());
}
