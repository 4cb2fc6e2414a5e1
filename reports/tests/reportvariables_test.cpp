/*
 * Tests of the variables that list templates are given, of finding the logged-in user's staff
 * name, and of opening the print-settings window by its menu name. The staff and window tests run
 * on ProgramFolderTest and use its db() and m.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <memory>

#include "core/testsupport/programfoldertest.h"
#include "core/widgets/windowopener.h"
#include "reports/reports.h"
#include "reports/reportvariables.h"

namespace jxc::test {
namespace {

// One table row: reason is streamed into the failure message, and an empty optional expects the
// name to go unanswered.
struct ListVariableCase {
    const char* reason;
    const char* name;
    bool allDates;
    std::optional<QString> expected;
};

TEST(ListVariables, AnswerTheListTemplatesByPeriod) {
    const reports::ListPeriod range{QDate(2026, 3, 1), QDate(2026, 3, 31), false};
    const ListVariableCase cases[] = {
        {"the company", "公司名称", false, QStringLiteral("五金商行")},
        {"a range starts with its from date", "开始日期", false, QStringLiteral("从： 2026-03-01")},
        {"a range ends with its to date", "结束日期", false, QStringLiteral("到： 2026-03-31")},
        {"all dates say so instead of a start", "开始日期", true, QStringLiteral("全部日期")},
        {"all dates leave the end empty", "结束日期", true, QString()},
        {"the operator's staff name", "业务员名称", false, QStringLiteral("张三")},
        {"other names are not answered", "金额大写", false, std::nullopt},
    };
    for (const ListVariableCase& c : cases) {
        // Each case copies the fixed range and switches only allDates, so the same from and to
        // dates are tested both ways.
        reports::ListPeriod period = range;
        period.allDates = c.allDates;
        EXPECT_EQ(reports::listVariable(QString::fromUtf8(c.name), QStringLiteral("五金商行"),
                                        period, QStringLiteral("张三")),
                  c.expected)
            << c.reason;
    }
}

class OperatorStaff : public ProgramFolderTest {};

TEST_F(OperatorStaff, IsTheStaffMemberLinkedToTheLoggedInUser) {
    db().exec("insert into yewuyuan (bianhao, mingcheng) values ('YWY7', '李四')");
    // The code is stored in upper case but set here in lower case, and the expected name shows the
    // lookup still finds the row.
    m.userStaffCode = "ywy7";
    EXPECT_EQ(reports::operatorStaffName(m), QStringLiteral("李四"));
    // listVariables returns a callable that answers names as listVariable does, here with the
    // model's company and staff.
    const auto variables = reports::listVariables(m, {QDate(2026, 1, 5), QDate(2026, 1, 6)});
    EXPECT_EQ(variables(QStringLiteral("业务员名称")), QStringLiteral("李四"));
    EXPECT_EQ(variables(QStringLiteral("公司名称")), m.companyName());

    // Both an empty code and a code with no yewuyuan row give an empty name.
    m.userStaffCode.clear();
    EXPECT_EQ(reports::operatorStaffName(m), QString());
    m.userStaffCode = "gone";
    EXPECT_EQ(reports::operatorStaffName(m), QString());
}

class ReportWindows : public ProgramFolderTest {};

TEST_F(ReportWindows, ThePrintSettingsOpenByTheirMenuName) {
    // Registration comes first so the opener knows print_option_frm; the unique_ptr deletes the
    // window when the test ends.
    reports::registerReportWindows(WindowOpener::instance());
    std::unique_ptr<QDialog> window(WindowOpener::instance().create("print_option_frm"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "print_option_frm");
}

}  // namespace
}  // namespace jxc::test
