// Views found through a window in a script: a window's grid() looks only inside that window,
// so two open windows with a grid of the same name (a list and its picker) are told apart.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/widgets/automation.h"
#include "core/widgets/windowopener.h"

using namespace jxc;

namespace {

// A window holding a grid named DBGridEh1 with the given rows, wrapped in a panel as the
// program's grids are (the name stands for the panel, the view is inside).
std::unique_ptr<QDialog> windowWithGrid(const QString& windowName, int rows) {
    auto window = std::make_unique<QDialog>();
    window->setObjectName(windowName);
    auto* panel = new QWidget(window.get());
    panel->setObjectName("DBGridEh1");
    auto* view = new QTableView(panel);
    auto* model = new QStandardItemModel(rows, 1, view);
    for (int r = 0; r < rows; ++r)
        model->setItem(r, 0, new QStandardItem(QStringLiteral("%1-%2").arg(windowName).arg(r)));
    view->setModel(model);
    (new QVBoxLayout(window.get()))->addWidget(panel);
    window->show();
    return window;
}

}  // namespace

TEST(AutomationGrid, AWindowsGridIsTheOneInsideThatWindow) {
    // Shown before the driver watches, so they are not taken for unexpected dialogs.
    const auto list = windowWithGrid("kh_jiben_frm", 3);
    const auto picker = windowWithGrid("picker", 1);
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        var list = find("kh_jiben_frm"), picker = find("picker");
        assert(list.grid("DBGridEh1").rows == 3, "the list's own grid");
        assert(picker.grid("DBGridEh1").rows == 1, "the picker's own grid");
        assert(list.grid("DBGridEh1").cell(2, 0) == "kh_jiben_frm-2", "its cells");
        list.grid("nothing");
        fail("went on");
    )JS"));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(driver.errorText().contains("nothing")) << driver.errorText().toStdString();
}

TEST(AutomationGrid, ActingOnAClosedWindowEndsTheScript) {
    const auto window = windowWithGrid("xs_xs_frm", 1);
    auto* field = new QLineEdit(window.get());
    field->setObjectName("tiaoxingma");
    window->layout()->addWidget(field);
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        var win = find("xs_xs_frm");
        var box = win.find("tiaoxingma");
        box.setText("111");
        close();
        assert(win.grid("DBGridEh1").rows == 1, "what it held can still be read");
        box.key("Enter");
        fail("went on");
    )JS"));
    EXPECT_EQ(code, 1);
    // Reading what a closed window held is allowed; typing into it is not.
    EXPECT_TRUE(driver.errorText().contains("窗口已经关闭")) << driver.errorText().toStdString();
}

namespace {

// A window that, like a document with lines, stays open when its closing is refused.
class RefusingWindow : public QDialog {
public:
    bool refuse = true;
    void reject() override {
        if (!refuse) QDialog::reject();
    }
};

}  // namespace

TEST(AutomationGrid, CloseTellsWhetherTheWindowReallyClosed) {
    auto window = std::make_unique<RefusingWindow>();
    window->setObjectName("xs_xs_frm");
    auto* field = new QLineEdit(window.get());
    field->setObjectName("tiaoxingma");
    (new QVBoxLayout(window.get()))->addWidget(field);
    window->show();
    QObject::connect(field, &QLineEdit::textChanged, window.get(),
                     [&window](const QString& t) { window->refuse = t != "done"; });
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        var win = find("xs_xs_frm");
        assert(!close(), "a window that refuses stays open");
        assert(win.visible, "and can be seen");
        win.find("tiaoxingma").setText("done");
        assert(close(), "it closes once it agrees");
    )JS"));
    EXPECT_EQ(code, 0) << driver.errorText().toStdString();
    EXPECT_FALSE(window->isVisible());
}

TEST(AutomationGrid, OpenFollowsTheMainWindowsRuleForTheWindow) {
    WindowOpener::instance().registerWindow("unguarded_frm", [](QWidget* parent) {
        auto* w = new QDialog(parent);
        w->setObjectName("unguarded_frm");
        w->setWindowTitle("unguarded");
        return w;
    });
    AutomationDriver driver;
    // The main window opens it without a check: no permission is looked up.
    driver.setOpenRule([](const QString& window) -> std::optional<AutomationDriver::OpenRule> {
        if (window == "unguarded_frm") return AutomationDriver::OpenRule{};
        return std::nullopt;
    });
    const int code = driver.runSource(QStringLiteral(R"JS(
        var w = open("unguarded_frm");
        assert(w && w.text == "unguarded", "opened: " + w);
        assert(close(), "closed");
    )JS"));
    EXPECT_EQ(code, 0) << driver.errorText().toStdString();
}
