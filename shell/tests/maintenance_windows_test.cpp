// The upgrade window and the main window's clearing actions, wired to the questions, the
// permission and the database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "core/db/schema.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "shell/clearing.h"
#include "shell/clearingactions.h"
#include "shell/jiben_qc_frm.h"
#include "shell/mainjc_frm.h"
#include "shell/navigation.h"
#include "shell/shell.h"
#include "shell/tests/fixture.h"
#include "shell/updata_frm.h"

namespace {

using namespace jxc;

// Each test gets a new program folder with seeded rows: a khhk, an sp and a kc row to show what a
// clearing removes, and a logpass row for user 8 to show whether permission rows survive.
class Maintenance : public ::testing::Test {
protected:
    void SetUp() override {
        // This registers the shell's windows with WindowOpener, through which the menu actions and
        // runClearKeepBasic's options dialog are opened.
        registerShellWindows();
        // User 7 is the one refuseClearing denies; tests switch to user 9, who has no logpass row,
        // to let the clearing through.
        home.dm.userId = 7;
        db().exec("insert into khhk(khbianhao,jine,caozuo) values('KH1',10,'XS1')");
        db().exec("insert into sp(bianhao,mingcheng) values('SP1','螺丝')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',9,'CK1')");
        db().exec("insert into logpass(logid,passid,enable) values(8,1,0)");
    }
    // The hook is reset so that one set by a test cannot drive the dialogs of the next.
    void TearDown() override { WindowOpener::instance().onCreated = nullptr; }

    db::Database& db() { return home.dm.db(); }
    int count(const QString& table) { return home.count("select count(*) from " + table); }
    // This adds a disabled logpass row for user 7 on the permission id of MainForm_frm_N7, the
    // permission the clearing actions check.
    void refuseClearing() {
        db().exec(QStringLiteral("insert into logpass(logid,passid,enable) values(7,%1,0)")
                      .arg(home.dm.permissionIdOf("MainForm_frm_N7")));
    }
    // The test fails unless messages.verify() comes back empty after the action; the helper then
    // returns every message that was shown.
    QStringList shownAfter(const std::function<void()>& action) {
        action();
        EXPECT_EQ(messages.verify(), "");
        return messages.shown();
    }

    test::ProgramFolder home;
    ScriptedMessageService messages;
};

TEST_F(Maintenance, TheMenuOffersUpgradeAndClearingOnceRegistered) {
    TMainjc_frm w;
    for (const char* name : {"menu_updata_frm", "menu_clearAllData", "menu_clearKeepBasicData"}) {
        auto* action = w.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(action->isEnabled()) << name;
    }
}

TEST_F(Maintenance, ClearAllAsksThenChecksThePermission) {
    TMainjc_frm w;
    // Answering No stops everything before the permission check: only the question appears and sp
    // keeps its row.
    messages.answer("No");
    EXPECT_EQ(shownAfter([&] { runClearAll(&w); }), QStringList{"是否清除所有数据"});
    EXPECT_EQ(count("sp"), 1);

    messages.clear();
    refuseClearing();
    messages.answer("Yes");
    // With the permission refused, the question still comes first and the refusal second, so the
    // action asks before it checks.
    EXPECT_EQ(shownAfter([&] { runClearAll(&w); }),
              (QStringList{"是否清除所有数据", "您没有权限"}));
    EXPECT_EQ(count("sp"), 1);

    messages.clear();
    home.dm.userId = 9;
    messages.answer("Yes");
    EXPECT_EQ(shownAfter([&] { runClearAll(&w); }), (QStringList{"是否清除所有数据", "清除完成"}));
    EXPECT_EQ(count("sp"), 0);
    // A full clearing also empties logpass, including user 8's row.
    EXPECT_EQ(count("logpass"), 0);
    EXPECT_EQ(w.findChild<QLabel*>("StatusPane1")->text(), "");
}

// The clearing shows its progress, and the program goes on with its events while the clearing
// works: here it waits for another program that holds the database for a while.
TEST_F(Maintenance, TheClearingShowsItsProgressAndTheWindowsGoOn) {
    TMainjc_frm w;
    // other opens the same file and holds a transaction open, so the clearing must wait until the
    // timer rolls it back on the twentieth tick, about 200 ms at 10 ms each.
    db::Database other;
    other.openAny(db().fileName());
    other.begin();
    int ticks = 0;
    QString label;
    int tables = 0;
    QTimer tick;
    bool heard = false;
    // The timer fires only while the event loop keeps running, so ticks reaching 20 during
    // runClearAll shows the windows went on handling events.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Each step the dialog shows is heard as its bar moves: the last steps may come after
        // the last tick.
        if (auto* dialog = w.findChild<QProgressDialog*>(); dialog && !heard) {
            // heard makes the label read and the bar connection happen once, on the first tick
            // that finds the dialog.
            heard = true;
            label = dialog->labelText();
            QObject::connect(dialog->findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                             dialog, [&, dialog] { tables = dialog->maximum(); });
        }
        if (++ticks == 20) other.rollback();
    });
    tick.start(10);
    home.dm.userId = 9;
    messages.answer("Yes");
    EXPECT_EQ(shownAfter([&] { runClearAll(&w); }), (QStringList{"是否清除所有数据", "清除完成"}));
    tick.stop();
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(label, QStringLiteral("正在清除数据，请稍候……"));
    EXPECT_EQ(tables, fullClearingTables().size());
    EXPECT_EQ(count("sp"), 0);
    // The progress dialog is destroyed once the clearing ends.
    EXPECT_EQ(w.findChild<QProgressDialog*>(), nullptr) << "gone with the clearing";
}

TEST_F(Maintenance, KeepBasicTakesTheOptionsOfTheDialogAndKeepsThePermissionRows) {
    TMainjc_frm w;
    // The hook runs when jiben_qc_frm is created: it checks that every box starts unchecked, ticks
    // CheckBox1, and clicks OK on a later pass of the event loop, once the dialog is running.
    WindowOpener::instance().onCreated = [](QDialog* d) {
        ASSERT_EQ(d->objectName(), "jiben_qc_frm");
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        d->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        QTimer::singleShot(0, d->findChild<QPushButton*>("btnOk"), &QPushButton::click);
    };
    messages.answer("Yes");
    EXPECT_EQ(shownAfter([&] { runClearKeepBasic(&w); }),
              (QStringList{"是否清除业务数据", "清除完成"}));
    // With only CheckBox1 set, khhk and kc are emptied while sp and user 8's logpass row stay.
    EXPECT_EQ(count("khhk"), 0);
    EXPECT_EQ(count("kc"), 0);
    EXPECT_EQ(count("sp"), 1);
    EXPECT_EQ(count("logpass"), 1);
}

TEST_F(Maintenance, KeepBasicChangesNothingWhenCancelledOrRefused) {
    TMainjc_frm w;
    WindowOpener::instance().onCreated = [](QDialog* d) {
        // Cancelling the dialog after the Yes answer ends the action with only the question shown.
        QTimer::singleShot(0, d->findChild<QPushButton*>("btnCancel"), &QPushButton::click);
    };
    messages.answer("Yes");
    EXPECT_EQ(shownAfter([&] { runClearKeepBasic(&w); }), QStringList{"是否清除业务数据"});

    messages.clear();
    // When the user presses OK but is refused, the refusal follows the question, and khhk and the
    // stock quantity of 9 stay as they were.
    refuseClearing();
    WindowOpener::instance().onCreated = [](QDialog* d) {
        QTimer::singleShot(0, d->findChild<QPushButton*>("btnOk"), &QPushButton::click);
    };
    messages.answer("Yes");
    EXPECT_EQ(shownAfter([&] { runClearKeepBasic(&w); }),
              (QStringList{"是否清除业务数据", "您没有权限"}));
    EXPECT_EQ(count("khhk"), 1);
    EXPECT_EQ(home.count("select kcshuliang from kc"), 9);
}

TEST_F(Maintenance, TheAreaNeedsTheAccessCodeAndSaysNothingWhenItIsWrong) {
    TMainjc_frm w;
    // Setting gscc jine to 50 makes the clearing's effect visible: afterwards the sum is 0.
    db().exec("update gscc set jine=50");
    messages.answer("Yes");
    // The second answer is the access code, and picking whichever of 0000 and 1111 differs from
    // clearingAccessCode() makes it wrong whatever the code is.
    messages.answer("0000" == clearingAccessCode() ? "1111" : "0000");
    // The area is clicked, as a user finds it.
    auto* area = w.findChild<QLabel*>("clearArea");
    // A real mouse press is sent to the clearArea label instead of calling runClearWithAccessCode
    // directly, so the label's wiring is covered too.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), area->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    EXPECT_EQ(messages.verify(), "");
    // A wrong code ends after the two prompts with no further message, and khhk is left untouched.
    EXPECT_EQ(messages.shown(), (QStringList{"是否清除业务数据", "密码"}));
    EXPECT_EQ(count("khhk"), 1);

    messages.clear();
    messages.answer("Yes");
    messages.answer(clearingAccessCode());
    EXPECT_EQ(shownAfter([&] { runClearWithAccessCode(&w); }),
              (QStringList{"是否清除业务数据", "密码", "清除完成"}));
    EXPECT_EQ(count("khhk"), 0);
    EXPECT_EQ(home.count("select sum(jine) from gscc"), 0);
    // Here kc keeps its quantity of 9, whereas the keep-basic clearing with CheckBox1 emptied kc.
    EXPECT_EQ(home.count("select kcshuliang from kc"), 9);
}

TEST_F(Maintenance, AFailedClearingSaysSoAndKeepsEveryRow) {
    TMainjc_frm w;
    // Dropping jfmx makes the full clearing fail; the message names that table, and sp and khhk
    // still hold their rows afterwards.
    db().exec("drop table jfmx");
    messages.answer("Yes");
    const QStringList shown = shownAfter([&] { runClearAll(&w); });
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("清除失败：")) << shown[1].toStdString();
    EXPECT_THAT(shown[1].toStdString(), ::testing::HasSubstr("jfmx"));
    EXPECT_EQ(count("sp"), 1);
    EXPECT_EQ(count("khhk"), 1);
    EXPECT_EQ(w.findChild<QLabel*>("StatusPane1")->text(), "");
}

TEST_F(Maintenance, TheUpgradeWizardLeadsToTheLogAndRunsTheUpgrade) {
    Tupdata_frm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "升级数据库");
    auto* pages = w.findChild<QStackedWidget*>("pages");
    auto* next = w.findChild<QPushButton*>("btnNext");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(next->text(), "下一步-->");
    // uiViolations checks each wizard page against the layout rules with a minimum width of 420.
    EXPECT_THAT(test::uiViolations(&w, {.minWidth = 420}), ::testing::IsEmpty());
    next->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    // On the second page the next button becomes the close button, and clicking it again accepts
    // the dialog.
    EXPECT_EQ(next->text(), "关闭(&C)");
    EXPECT_THAT(test::uiViolations(&w, {.minWidth = 420}), ::testing::IsEmpty());

    w.findChild<QPushButton*>("btnStart")->click();
    // A clean run writes only the start and end lines into Memo1 and shows no message.
    EXPECT_EQ(
        w.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'),
        (QStringList{"***********开始升级*************", "***********升级完成*************"}));
    EXPECT_TRUE(messages.shown().isEmpty());
    next->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The upgrade runs beside the windows: a progress dialog shows, the program goes on with its
// events while the upgrade waits for another program that holds the database, and the index
// that was missing is made.
TEST_F(Maintenance, TheUpgradeShowsItsProgressAndTheWindowsGoOn) {
    // The first index of the first schema table is dropped to give the upgrade something to
    // recreate.
    const db::schema::Index index = db::schema::indexesOf(db::schema::tables().first()).first();
    db().exec("drop index " + index.name);
    Tupdata_frm w;
    w.show();
    db::Database other;
    // As in the clearing test, a second connection holds a transaction until the twentieth tick,
    // so the upgrade has to wait while events keep being handled.
    other.openAny(db().fileName());
    other.begin();
    int ticks = 0;
    QString label;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (auto* dialog = w.findChild<QProgressDialog*>()) label = dialog->labelText();
        if (++ticks == 20) other.rollback();
    });
    tick.start(10);
    w.findChild<QPushButton*>("btnNext")->click();
    w.findChild<QPushButton*>("btnStart")->click();
    tick.stop();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join('|').toStdString();
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(label, QStringLiteral("正在升级数据库，请稍候……"));
    EXPECT_TRUE(db().indexExists(index.name));
    EXPECT_TRUE(w.findChild<QPlainTextEdit*>("Memo1")->toPlainText().endsWith(
        "***********升级完成*************"));
}

TEST_F(Maintenance, TheUpgradeWindowShowsAFailure) {
    // With the pass table gone, the upgrade reports exactly one message, and that same text is
    // written into Memo1.
    db().exec("drop table pass");
    Tupdata_frm w;
    w.findChild<QPushButton*>("btnNext")->click();
    w.findChild<QPushButton*>("btnStart")->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_THAT(messages.shown()[0].toStdString(), ::testing::HasSubstr("不是本系统的数据库"));
    EXPECT_TRUE(w.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains(messages.shown()[0]));
}

TEST_F(Maintenance, TheOptionsDialogKeepsTheLayoutRules) {
    Tjiben_qc_frm d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "清除基本数据");
    // The options dialog carries seven check boxes.
    EXPECT_EQ(d.findChildren<QCheckBox*>().size(), 7);
    EXPECT_THAT(test::uiViolations(&d, {.minWidth = 420}), ::testing::IsEmpty());
}

}  // namespace
