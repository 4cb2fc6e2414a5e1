// The staff member linked to a user: clicking the box opens the staff picker by name, the
// picker hands the member back into the box, and the user row keeps the member's code.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "security/logpass_frm.h"
#include "security/tests/securityfixture.h"
#include "security/users.h"

using namespace jxc;

namespace {

// When the named descendant is missing, a non-fatal failure names it and null is returned.
template <typename T>
T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

// The staff list's hand-over as the master data does it: the first open user dialog's box
// "ywy" gets the name as text and the code in its "hint" property.
void handStaffOver(const QString& code, const QString& name) {
    // Only visible user dialogs are searched, by object name. The first one with a staff box gets
    // the name as text and the code in its hint property; if none is found, nothing changes.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (w->objectName() != "logpass_add_frm" && w->objectName() != "logpass_modf_frm") continue;
        if (auto* box = w->findChild<QLineEdit*>("ywy")) {
            box->setText(name);
            box->setProperty("hint", code);
            return;
        }
    }
}

// Adds two staff members and registers a plain QDialog under the picker's name, so the user
// dialogs can open it through WindowOpener.
class UserStaff : public test::SecurityFixture {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        insertStaff("YWY1", "李四");
        insertStaff("YWY2", "王五");
        WindowOpener::instance().registerWindow("ywy_jiben_frm1", [](QWidget* parent) {
            auto* d = new QDialog(parent);
            d->setObjectName("ywy_jiben_frm1");
            return d;
        });
        // Records each window as its name, then "<", then its parent's name. It takes the next
        // queued handler, or else rejects the window. A zero timer runs the handler once the
        // dialog's exec loop has started, and the window as context drops the call if the window
        // is destroyed first.
        WindowOpener::instance().onCreated = [this](QDialog* w) {
            opened << w->objectName() + "<" +
                          (w->parentWidget() ? w->parentWidget()->objectName() : QString());
            auto handler = handlers.isEmpty()
                               ? std::function<void(QDialog*)>([](QDialog* d) { d->reject(); })
                               : handlers.takeFirst();
            QTimer::singleShot(0, w, [w, handler] { handler(w); });
        };
    }
    // Removes the hook so later tests do not run it. Every queued handler must have been used.
    void TearDown() override {
        WindowOpener::instance().onCreated = nullptr;
        EXPECT_TRUE(handlers.isEmpty());
        SecurityFixture::TearDown();
    }
    static void clickStaffBox(QDialog* w) {
        QTest::mouseClick(child<QLineEdit>(w, "ywy"), Qt::LeftButton);
    }
    // The picker chooses a member and closes.
    void pickStaff(const QString& code, const QString& name) {
        // The next window created after this is the picker opened by clicking the staff box.
        handlers << [code, name](QDialog* picker) {
            handStaffOver(code, name);
            picker->accept();
        };
    }

    ScriptedMessageService messages;
    QList<std::function<void(QDialog*)>> handlers;
    QStringList opened;
};

// The picker runs in its own nested loop, so the handler for the add dialog continues only after
// the picker has closed. That is why the box already shows the picked name.
TEST_F(UserStaff, ANewUserTakesTheStaffMemberPickedByClickingTheBox) {
    Tlogpass_frm window;
    handlers << [this](QDialog* w) {
        child<QLineEdit>(w, "name")->setText("cashier");
        pickStaff("YWY2", "王五");
        clickStaffBox(w);
        EXPECT_EQ(child<QLineEdit>(w, "ywy")->text(), "王五");
        child<QPushButton>(w, "okButton")->click();
    };
    window.addUser();
    // The add dialog is parented to the user list, and the picker to the add dialog.
    EXPECT_EQ(opened,
              (QStringList{"logpass_add_frm<logpass_frm", "ywy_jiben_frm1<logpass_add_frm"}));
    EXPECT_EQ(db().scalar("select ywybianhao from log where name='cashier'").toString(), "YWY2");
    EXPECT_EQ(messages.shown(), QStringList{"添加成功"});
}

// Row 0 is the built-in account, so rows 1 and 2 are users a and b. The first picker is closed
// without a choice, and the second picks YWY2.
TEST_F(UserStaff, ModifyingAUserReplacesItsStaffMemberAndForgetsAnUnknownOne) {
    const int linked = insertUser("a", "", "YWY1");
    const int stale = insertUser("b", "", "GONE");
    Tlogpass_frm window;
    window.show();
    auto* list = child<QListWidget>(&window, "userList");

    list->setCurrentRow(1);
    handlers << [this](QDialog* w) {
        EXPECT_EQ(child<QLineEdit>(w, "ywy")->text(), "李四");
        // A picker closed without a choice leaves the member as it was.
        handlers << [](QDialog* picker) { picker->reject(); };
        clickStaffBox(w);
        EXPECT_EQ(child<QLineEdit>(w, "ywy")->text(), "李四");
        pickStaff("YWY2", "王五");
        clickStaffBox(w);
        child<QPushButton>(w, "okButton")->click();
    };
    window.modifySelected();
    EXPECT_EQ(security::readUser(db(), linked)->staffCode, "YWY2");

    // User b's code names no staff, so the box opens empty and saving writes an empty code.
    list->setCurrentRow(2);
    handlers << [](QDialog* w) {
        EXPECT_EQ(child<QLineEdit>(w, "ywy")->text(), "");
        child<QPushButton>(w, "okButton")->click();
    };
    window.modifySelected();
    EXPECT_EQ(security::readUser(db(), stale)->staffCode, "") << "an unknown code is not kept";
    EXPECT_EQ(messages.shown(), QStringList(2, "修改成功"));
}

}  // namespace
