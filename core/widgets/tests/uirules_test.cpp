// The layout checker that widget tests run over their windows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "core/testsupport/uirules.h"

using jxc::test::uiViolations;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// A record dialog laid out the way the program's dialogs are, with nothing wrong in it.
struct GoodDialog {
    // The dialog is held by value, and its child widgets are created before the constructor body
    // runs. They have no parent until the form layout adds them, which gives them to the dialog to
    // delete.
    QDialog dialog;
    QLabel* name = new QLabel("客户名称：");
    QDateEdit* date = new QDateEdit;
    QPushButton* ok = new QPushButton("确定");
    GoodDialog() {
        auto* form = new QFormLayout(&dialog);
        form->addRow(name, new QLineEdit);
        // This is the date-only format the date rule accepts. Any other format here would give the
        // first test a report.
        date->setDisplayFormat("yyyy-MM-dd");
        form->addRow("日期：", date);
        form->addRow(ok);
        // A width of 440 meets the minWidth of 420 that the first test asks for, and 440×200 fits
        // within the default 1366×768 screen.
        dialog.resize(440, 200);
        // The dialog is shown now because a window that is not shown yields only the single "not
        // shown" sentence, as the last test but one expects.
        dialog.show();
    }
};

}  // namespace

// This test guards the fixture itself: every other test adds exactly one fault to this dialog and
// expects only that fault reported.
TEST(UiRules, AWellLaidOutDialogKeepsEveryRule) {
    GoodDialog d;
    EXPECT_THAT(uiViolations(&d.dialog, {.minWidth = 420}), IsEmpty());
}

TEST(UiRules, ReportsALabelNarrowerThanItsText) {
    GoodDialog d;
    auto* cut = new QLabel("北京市海淀区中关村大街二十七号中关村大厦十九层", &d.dialog);
    cut->setObjectName("address");
    // A long address in a 60 px wide label cannot fit on one line. The object name is what the
    // matcher looks for in the report.
    cut->setGeometry(0, 0, 60, 20);
    cut->show();
    EXPECT_THAT(uiViolations(&d.dialog), ElementsAre(HasSubstr("'address'")));
}

TEST(UiRules, ReportsAWrappedLabelTooLowForItsLines) {
    GoodDialog d;
    auto* cut = new QLabel(QString("很长的说明文字").repeated(10), &d.dialog);
    cut->setWordWrap(true);
    // The text is seventy characters wrapped at 120 px, so it needs several lines, far more than
    // 16 px of height.
    cut->setGeometry(0, 0, 120, 16);
    cut->show();
    EXPECT_THAT(uiViolations(&d.dialog), ElementsAre(HasSubstr("height")));
}

TEST(UiRules, HiddenLabelsAreNotChecked) {
    GoodDialog d;
    auto* cut = new QLabel("北京市海淀区中关村大街二十七号", &d.dialog);
    cut->setGeometry(0, 0, 20, 20);
    // The label is hidden after it is given a size that is too narrow, so a report here would mean
    // hidden widgets were checked.
    cut->hide();
    EXPECT_THAT(uiViolations(&d.dialog), IsEmpty());
}

TEST(UiRules, DatesMustShowYearMonthDay) {
    GoodDialog d;
    // Only the QDateEdit gets a wrong format. The QDateTimeEdit has the full date-and-time format,
    // so exactly one report is expected, quoting "d MMM yyyy".
    d.date->setDisplayFormat("d MMM yyyy");
    auto* stamp = new QDateTimeEdit(&d.dialog);
    stamp->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    stamp->show();
    EXPECT_THAT(uiViolations(&d.dialog), ElementsAre(HasSubstr("d MMM yyyy")));
}

TEST(UiRules, DefaultButtonsOnlyMatterWhereEnterHasAMeaning) {
    GoodDialog d;
    // Without enterHasMeaning, a dialog with a 确定 needs a default button, and setting one makes
    // the dialog clean.
    d.ok->setDefault(true);
    EXPECT_THAT(uiViolations(&d.dialog), IsEmpty());
    // A button in a dialog is auto-default unless told otherwise.
    EXPECT_THAT(uiViolations(&d.dialog, {.enterHasMeaning = true}), ElementsAre(HasSubstr("确定")));
    // Both flags are cleared, because clearing only the default flag would leave the button
    // auto-default and still reported.
    d.ok->setDefault(false);
    d.ok->setAutoDefault(false);
    EXPECT_THAT(uiViolations(&d.dialog, {.enterHasMeaning = true}), IsEmpty());
}

TEST(UiRules, ReportsANarrowWindowAndOneLargerThanTheScreen) {
    GoodDialog d;
    // A width of 230 is below 420, so the report quotes "230 px". A height of 200 fits, so no
    // screen report is added.
    d.dialog.resize(230, 200);
    EXPECT_THAT(uiViolations(&d.dialog, {.minWidth = 420}), ElementsAre(HasSubstr("230 px")));
    // A window of 1500×900 is wider and taller than the default 1366×768 screen, and wide enough
    // not to be reported as narrow.
    d.dialog.resize(1500, 900);
    EXPECT_THAT(uiViolations(&d.dialog, {.minWidth = 420}), ElementsAre(HasSubstr("screen")));
}

TEST(UiRules, AWindowNotShownCannotBeChecked) {
    QDialog dialog;
    // The dialog is never shown, so exactly one sentence comes back.
    EXPECT_THAT(uiViolations(&dialog), SizeIs(1));
}

TEST(UiRules, EnglishCaptionsAreReportedCodesUnitsAndFormatsAreNot) {
    const struct {
        const char* caption;
        std::vector<std::string> english;
    } cases[] = {
        {"OK", {"OK"}},
        {"Cancel", {"Cancel"}},
        {"Open file", {"Open", "file"}},
        {"导出xls", {}},
        {"Save as", {"Save", "as"}},
        {"导出PDF", {}},
        {"Excel 工作簿 (*.xlsx)", {}},
        {"编号：SP001", {}},
        {"report/提货单.fr3", {}},
        {"数量（F4）", {}},
        {"文件(&F)", {}},
        {"重量：12 kg", {}},
        {"<b>提示</b>", {}},
    };
    // "Save as" reports both words. "导出xls" and "重量：12 kg" report nothing because xls and kg are
    // allowed units and formats. "SP001", a path, "(F4)", "(&F)" and the "<b>" tags report nothing
    // either.
    for (const auto& c : cases)
        EXPECT_EQ(jxc::test::englishCaptions(QString::fromUtf8(c.caption)), c.english) << c.caption;
}

TEST(UiRules, ReportsEnglishOnButtonsAndMenusAndAGridThatKeepsTab) {
    GoodDialog d;
    auto* english = new QPushButton("Close", &d.dialog);
    english->setObjectName("closeButton");
    english->show();
    auto* menu = new QMenu(&d.dialog);
    // The menu is never shown, yet its items are still expected to be checked. Only the English
    // item is reported, under its object name.
    menu->addAction("Save layout")->setObjectName("saveLayout");
    menu->addAction("保存布局");
    auto* grid = new QTableView(&d.dialog);
    grid->setObjectName("grid");
    grid->show();
    // The program turns Tab navigation off in every grid it polishes; this one is set after.
    grid->setTabKeyNavigation(true);
    // Three separate reports are expected: the English button, the English menu item and the grid
    // that keeps Tab.
    EXPECT_THAT(uiViolations(&d.dialog), ::testing::UnorderedElementsAre(
                                             HasSubstr("'closeButton'"), HasSubstr("'saveLayout'"),
                                             HasSubstr("Tab must leave")));
    // Each cause is undone in turn, and the empty result shows that none of the three reports came
    // from anything else.
    grid->setTabKeyNavigation(false);
    english->setText("关闭");
    menu->actions().first()->setText("保存布局");
    EXPECT_THAT(uiViolations(&d.dialog), IsEmpty());
}
