// A script's clicks and choices reach a window as a user's would: focus moves on a click (the
// field left hears it), a drop-down choice emits what a choice from its list emits, and a click
// on a text box reaches the handlers on its viewport.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/widgets/automation.h"

using namespace jxc;

namespace {

// Records the events of interest on the widgets it watches, in order.
class EventLog : public QObject {
public:
    // Each entry is the watched widget's object name, a colon and the event kind, in arrival
    // order. Tests compare positions with indexOf, so an entry that never came shows up as -1.
    QStringList events;

protected:
    // Returns false for every event, so each watched widget still handles what it gets. Only focus
    // out, focus in, leave and mouse release are logged; all other events pass through without an
    // entry.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusOut:
                events << watched->objectName() + ":focusOut";
                break;
            case QEvent::FocusIn:
                events << watched->objectName() + ":focusIn";
                break;
            case QEvent::Leave:
                events << watched->objectName() + ":leave";
                break;
            case QEvent::MouseButtonRelease:
                events << watched->objectName() + ":release";
                break;
            default:
                break;
        }
        return false;
    }
};

// Each test builds its own Window, so the log starts empty and no focus is left over from an
// earlier test. The dialog is a member and owns every child widget, so they are all destroyed with
// the struct.
struct Window {
    QDialog dialog;
    QLineEdit* amount;
    QLineEdit* barcode;
    QPushButton* save;
    QComboBox* kind;
    QTextEdit* memo;
    EventLog log;

    Window() {
        dialog.setObjectName("win");
        auto* layout = new QVBoxLayout(&dialog);
        amount = new QLineEdit(&dialog);
        amount->setObjectName("sfjine");
        barcode = new QLineEdit(&dialog);
        barcode->setObjectName("tiaoxingma");
        save = new QPushButton(QStringLiteral("保存"), &dialog);
        save->setObjectName("save");
        kind = new QComboBox(&dialog);
        kind->setObjectName("kind");
        kind->addItems({"现金", "赊账", "部分付款"});
        memo = new QTextEdit(&dialog);
        memo->setObjectName("memo");
        // The viewport gets its own name so its mouse releases appear in the log apart from the
        // text box itself. The text box click test depends on that name.
        memo->viewport()->setObjectName("memoViewport");
        for (QWidget* w : {static_cast<QWidget*>(amount), static_cast<QWidget*>(barcode),
                           static_cast<QWidget*>(save), static_cast<QWidget*>(kind),
                           static_cast<QWidget*>(memo)})
            layout->addWidget(w);
        // The combo box gets no filter because its test listens to its signals instead. The text
        // box is watched only through its viewport, since that is where its mouse events arrive.
        for (QObject* o : {static_cast<QObject*>(amount), static_cast<QObject*>(barcode),
                           static_cast<QObject*>(save), static_cast<QObject*>(memo->viewport())})
            o->installEventFilter(&log);
        // The dialog is shown so the controls are on the screen. The driver refuses to click a
        // hidden control, as the hidden-button test shows.
        dialog.show();
    }
};

}  // namespace

// Saving reads the value that editingFinished stored when the amount field lost focus. The test
// passes only if the script's click takes the focus from the field before the button emits
// clicked.
TEST(AutomationInput, ClickMovesTheFocusSoTheFieldLeftHearsItFirst) {
    Window w;
    QString amountWhenSaved = "not saved";
    // The window computes from the field when it is left, as the document windows do.
    QObject::connect(w.amount, &QLineEdit::editingFinished, &w.dialog,
                     [&w] { w.amount->setProperty("computed", w.amount->text()); });
    QObject::connect(w.save, &QPushButton::clicked, &w.dialog,
                     [&] { amountWhenSaved = w.amount->property("computed").toString(); });
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        find("sfjine").setText("12.50");
        find("save").click();
    )JS"));
    ASSERT_EQ(code, 0) << driver.errorText().toStdString();
    EXPECT_EQ(amountWhenSaved, "12.50");
    EXPECT_TRUE(w.save->hasFocus());
    // A value of -1 means no focus out was logged, and the next check prints the whole log.
    // Requiring it before save:focusIn checks the order of the two events, not only that both
    // happened.
    const int out = int(w.log.events.indexOf("sfjine:focusOut"));
    EXPECT_GE(out, 0) << w.log.events.join(' ').toStdString();
    EXPECT_LT(out, w.log.events.indexOf("save:focusIn"));
}

// Clicking one field and then another must leave the traces a real pointer leaves: a leave and a
// focus out on the first field, and a release on the second.
TEST(AutomationInput, ClickOnAFieldMovesThePointerAndTheFocus) {
    Window w;
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        find("sfjine").click();
        find("tiaoxingma").click();
    )JS"));
    ASSERT_EQ(code, 0) << driver.errorText().toStdString();
    EXPECT_TRUE(w.barcode->hasFocus());
    EXPECT_TRUE(w.log.events.contains("sfjine:leave")) << w.log.events.join(' ').toStdString();
    EXPECT_TRUE(w.log.events.contains("sfjine:focusOut"));
    EXPECT_TRUE(w.log.events.contains("tiaoxingma:release"));
}

// Only the viewport carries a filter here. A release logged under memoViewport therefore shows the
// click was delivered to the viewport, where a text box's mouse handlers run.
TEST(AutomationInput, ClickOnATextBoxReachesItsViewport) {
    Window w;
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS( find("memo").click(); )JS"));
    ASSERT_EQ(code, 0) << driver.errorText().toStdString();
    EXPECT_TRUE(w.log.events.contains("memoViewport:release"))
        << w.log.events.join(' ').toStdString();
    EXPECT_TRUE(w.memo->hasFocus());
}

// Each case builds a fresh window, so the combo starts at index 0. That makes select(0) the case
// where nothing changes. The focus is put on the amount field first, so the final check shows that
// the choice itself moved the focus to the combo.
TEST(AutomationInput, ComboChoiceEmitsWhatAUsersChoiceEmits) {
    struct Case {
        const char* script;
        int index;
        bool changed;
    };
    const Case cases[] = {
        {R"JS( find("kind").select(2); )JS", 2, true},
        {R"JS( find("kind").select("赊账"); )JS", 1, true},
        {R"JS( find("kind").setText("赊账"); )JS", 1, true},
        // Choosing the entry already shown changes nothing but is still a choice.
        {R"JS( find("kind").select(0); )JS", 0, false},
    };
    for (const Case& c : cases) {
        Window w;
        QStringList heard;
        QObject::connect(w.kind, &QComboBox::currentIndexChanged, &w.dialog,
                         [&heard](int i) { heard << QStringLiteral("changed %1").arg(i); });
        QObject::connect(w.kind, &QComboBox::activated, &w.dialog,
                         [&heard](int i) { heard << QStringLiteral("activated %1").arg(i); });
        QObject::connect(w.kind, &QComboBox::textActivated, &w.dialog,
                         [&heard](const QString& t) { heard << "text " + t; });
        w.amount->setFocus();
        AutomationDriver driver;
        const int code = driver.runSource(QString::fromUtf8(c.script));
        ASSERT_EQ(code, 0) << c.script << driver.errorText().toStdString();
        // Expected order: currentIndexChanged only when the index really moves, then activated,
        // then textActivated. For select(2) that is "changed 2", "activated 2", "text 部分付款". For
        // select(0) it is only the last two.
        QStringList expected;
        if (c.changed) expected << QStringLiteral("changed %1").arg(c.index);
        expected << QStringLiteral("activated %1").arg(c.index)
                 << "text " + w.kind->itemText(c.index);
        EXPECT_EQ(heard, expected) << c.script;
        EXPECT_TRUE(w.kind->hasFocus()) << c.script;
    }
}

// Leaving the amount field disables the button. The script's click moves the focus first, so the
// button is already disabled when the release arrives and clicked never fires. The script itself
// still ends with code 0.
TEST(AutomationInput, FocusOutThatDisablesTheButtonStopsTheClick) {
    Window w;
    int saves = 0;
    QObject::connect(w.amount, &QLineEdit::editingFinished, &w.dialog,
                     [&w] { w.save->setEnabled(false); });
    QObject::connect(w.save, &QPushButton::clicked, &w.dialog, [&saves] { ++saves; });
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        find("sfjine").setText("1");
        find("save").click();
    )JS"));
    EXPECT_EQ(code, 0) << driver.errorText().toStdString();
    EXPECT_EQ(saves, 0);
}

// A hidden control cannot be clicked. The script ends with code 1, and the error text marks the
// control as not visible. The clicked handler never runs.
TEST(AutomationInput, ClickOnAControlNotOnTheScreenFailsTheScript) {
    Window w;
    int saves = 0;
    QObject::connect(w.save, &QPushButton::clicked, &w.dialog, [&saves] { ++saves; });
    w.save->hide();
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS( find("save").click(); )JS"));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(driver.errorText().contains("不可见")) << driver.errorText().toStdString();
    EXPECT_EQ(saves, 0);
}

// The window is made active and the barcode field focused before the script runs. Typed keys go to
// whatever widget has the focus, not to a named control.
TEST(AutomationInput, TypedKeysGoToWhateverHasTheFocusAsAScannersDo) {
    Window w;
    QApplication::setActiveWindow(&w.dialog);
    w.barcode->setFocus();
    QStringList scans;
    // A window that moves the focus on Enter: the next keys follow the focus, not the name.
    QObject::connect(w.barcode, &QLineEdit::returnPressed, &w.dialog, [&] {
        scans << w.barcode->text();
        w.amount->setFocus();
    });
    int saves = 0;
    // Ctrl+S must reach this shortcut the way a real key press does. One activation is expected,
    // so the shortcut has to see the key before the focused field does.
    auto* shortcut = new QShortcut(QKeySequence("Ctrl+S"), &w.dialog);
    QObject::connect(shortcut, &QShortcut::activated, &w.dialog, [&saves] { ++saves; });
    AutomationDriver driver;
    const int code = driver.runSource(QStringLiteral(R"JS(
        assert(focused() == "tiaoxingma", "starts in the barcode: " + focused());
        type("6900001\n6900002\n");
        assert(focused() == "sfjine", "the focus went on: " + focused());
        press("Tab");
        assert(focused() == "tiaoxingma", "Tab goes on: " + focused());
        press("Shift+Tab");
        assert(focused() == "sfjine", "Shift+Tab goes back: " + focused());
        press("Ctrl+S");
        press("Tab");
        type("中文");
    )JS"));
    ASSERT_EQ(code, 0) << driver.errorText().toStdString();
    EXPECT_EQ(scans, QStringList{"6900001"});
    EXPECT_EQ(w.amount->text(), "6900002") << "the second scan landed where the focus was";
    EXPECT_EQ(saves, 1) << "shortcuts hear the keys first";
    // The last Tab brings the focus back to the barcode field, whose earlier scan is replaced
    // rather than extended. A line edit that receives focus by Tab selects its text, so the field
    // ends up holding only the two typed characters.
    EXPECT_EQ(w.barcode->text(), "中文");
}

// A key name the driver cannot read ends the script with code 1, and the error text says the key
// was not recognised.
TEST(AutomationInput, PressingAnUnknownKeyFailsTheScript) {
    Window w;
    AutomationDriver driver;
    EXPECT_EQ(driver.runSource(QStringLiteral(R"JS( press("回车键"); )JS")), 1);
    EXPECT_TRUE(driver.errorText().contains("不认识的按键")) << driver.errorText().toStdString();
}
