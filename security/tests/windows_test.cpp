// The login, user and permission windows: keys, buttons, messages and what they leave in the
// database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "core/db/quote.h"
#include "core/testsupport/uirules.h"
#include "core/util/password.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "security/form5.h"
#include "security/logpass_add_frm.h"
#include "security/logpass_frm.h"
#include "security/logpass_modf_frm.h"
#include "security/permission_add_frm.h"
#include "security/permission_frm.h"
#include "security/permission_modf_frm.h"
#include "security/permissions.h"
#include "security/security.h"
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

// Drives the modal windows as they open: each expected window gets its handler, run inside
// its own modal loop. Windows nobody expected are closed and recorded.
class ModalDriver {
public:
    // Handlers are matched in order: only the first queued handler, and only if its name equals
    // the new window's objectName. Any other window is rejected. Every window, matched or not, is
    // recorded in opened.
    ModalDriver() {
        WindowOpener::instance().onCreated = [this](QDialog* window) {
            opened << window->objectName();
            std::function<void(QDialog*)> handler;
            if (!handlers_.isEmpty() && handlers_.first().first == window->objectName())
                handler = handlers_.takeFirst().second;
            else
                handler = [](QDialog* w) { w->reject(); };
            // The zero timer fires after exec() has entered the dialog's loop. With the window as
            // context, the call is dropped if the window is gone first.
            QTimer::singleShot(0, window, [window, handler] { handler(window); });
        };
    }
    // Constructing a driver replaces any hook, and destroying one clears it, so only one driver
    // should be alive at a time.
    ~ModalDriver() { WindowOpener::instance().onCreated = nullptr; }
    void on(const QString& name, std::function<void(QDialog*)> handler) {
        handlers_ << qMakePair(name, std::move(handler));
    }
    // True once every queued handler has been consumed.
    bool allUsed() const { return handlers_.isEmpty(); }
    QStringList opened;

private:
    QList<QPair<QString, std::function<void(QDialog*)>>> handlers_;
};

// Collects every message the windows show during a test.
class Windows : public test::SecurityFixture {
protected:
    ScriptedMessageService messages;
};

// Picks the name by exact text in the combo box, types the password, and presses Return in the
// password box, which triggers the login check.
void logInAs(QDialog* form, const QString& name, const QString& password) {
    auto* names = child<QComboBox>(form, "userName");
    names->setCurrentIndex(names->findText(name));
    auto* edit = child<QLineEdit>(form, "password");
    edit->setText(password);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The name list is filled when the window is built: the built-in account first, then the two
// users, for 3 entries. The window has no close button, so Escape and Cancel are the only ways
// out.
TEST_F(Windows, LoginWindowChecksNameAndPasswordOnEnter) {
    insertStaff("YWY1", "李四");
    const int zhang = insertUser("张三", "pw", "YWY1");
    const int gone = insertUser("gone", "");
    TForm5 form;
    form.show();
    EXPECT_EQ(form.objectName(), "Form5");
    EXPECT_EQ(form.windowTitle(), "登陆");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    auto* names = child<QComboBox>(&form, "userName");
    EXPECT_EQ(names->currentText(), "admin");
    EXPECT_EQ(names->count(), 3);

    // A user removed after the window was filled no longer exists for the login.
    db().exec(QStringLiteral("delete * from log where id=%1").arg(gone));
    logInAs(&form, "gone", "");
    logInAs(&form, "张三", "wrong");
    EXPECT_EQ(messages.shown(), (QStringList{"您输入的用户名有错误", "您输入的密码有错误"}));
    EXPECT_TRUE(form.isVisible());
    // A failed login keeps the window open, keeps the typed password in the box, and leaves no
    // current user.
    EXPECT_EQ(child<QLineEdit>(&form, "password")->text(), "wrong");
    EXPECT_EQ(m.userId, 0);

    // Success accepts and hides the window and sets both the user id and the staff code, without
    // adding a message.
    logInAs(&form, "张三", "pw");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(m.userId, zhang);
    EXPECT_EQ(m.userStaffCode, "YWY1");
    EXPECT_EQ(messages.shown().size(), 2);
}

// Both ways reject the window, set no user and show no message.
TEST_F(Windows, EscapeOrCancelEndsTheLogin) {
    for (bool escape : {true, false}) {
        TForm5 form;
        form.show();
        if (escape)
            QTest::keyClick(child<QLineEdit>(&form, "password"), Qt::Key_Escape);
        else
            child<QPushButton>(&form, "cancelButton")->click();
        EXPECT_EQ(form.result(), QDialog::Rejected) << escape;
        EXPECT_FALSE(form.isVisible()) << escape;
    }
    EXPECT_EQ(m.userId, 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// runLogin and runSystemLock announce Form5 through onCreated before exec, which is what lets the
// driver answer it. A wrong password and then the right one are tried in the same window. Escape
// returns false and keeps the previous user.
TEST_F(Windows, LoginAndLockReplaceTheCurrentUser) {
    insertStaff("YWY1", "李四");
    const int clerk = insertUser("clerk", "1", "YWY1");
    ModalDriver driver;
    driver.on("Form5", [](QDialog* w) { logInAs(w, "admin", ""); });
    EXPECT_TRUE(runLogin(nullptr));
    EXPECT_EQ(m.userId, 2);

    driver.on("Form5", [](QDialog* w) {
        logInAs(w, "clerk", "");
        logInAs(w, "clerk", "1");
    });
    EXPECT_TRUE(runSystemLock(nullptr));
    EXPECT_EQ(m.userId, clerk);
    EXPECT_EQ(m.userStaffCode, "YWY1");
    EXPECT_EQ(messages.shown(), QStringList{"您输入的密码有错误"});

    driver.on("Form5",
              [](QDialog* w) { QTest::keyClick(child<QLineEdit>(w, "password"), Qt::Key_Escape); });
    EXPECT_FALSE(runSystemLock(nullptr));
    EXPECT_EQ(m.userId, clerk);
    EXPECT_TRUE(driver.allUsed());
}

// The built-in password is set to a hash of "boss", and each case scripts the answer to the
// prompt. Cancel shows only the prompt. An empty answer and a different-case answer also show the
// wrong-password message, so the comparison is case-sensitive. In no case does a window open.
TEST_F(Windows, DoubleClickOnLoginWindowAsksForTheBuiltInPasswordFirst) {
    db().exec("update log set password=" + db::quoted(hashPassword("boss")) + " where qx='a'");
    struct Case {
        QString answer;
        QStringList shown;
        const char* why;
    };
    const Case cases[] = {
        {ScriptedMessageService::kCancel, {security::kBuiltInPasswordPrompt}, "cancelled"},
        {"", {security::kBuiltInPasswordPrompt, security::kBuiltInPasswordWrong}, "empty"},
        {"Boss", {security::kBuiltInPasswordPrompt, security::kBuiltInPasswordWrong}, "case"},
    };
    for (const Case& c : cases) {
        TForm5 form;
        form.show();
        ModalDriver driver;
        messages.clear();
        messages.answer(c.answer);
        // A double click on the login window itself, near its corner, starts the prompt.
        QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(driver.opened.isEmpty()) << c.why;
        EXPECT_EQ(messages.shown(), c.shown) << c.why;
        EXPECT_EQ(messages.verify(), "") << c.why;
    }
    TForm5 form;
    form.show();
    ModalDriver driver;
    // The correct answer opens the user list through the opener, but nobody is logged in by it.
    driver.on("logpass_frm", [](QDialog* w) { w->reject(); });
    messages.clear();
    messages.answer("boss");
    QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(driver.opened, QStringList{"logpass_frm"});
    EXPECT_EQ(m.userId, 0);
}

// The handler adds a user while the list is open. After it closes, the login window's name list
// must include the new name, because it was read again.
TEST_F(Windows, DoubleClickOnLoginWindowOpensUserListAndRereadsNames) {
    TForm5 form;
    form.show();
    // The built-in account of a new database has an empty password.
    messages.answer("");
    ModalDriver driver;
    driver.on("logpass_frm", [this](QDialog* w) {
        insertUser("新来的", "");
        w->reject();
    });
    QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(driver.opened, QStringList{"logpass_frm"});
    EXPECT_GE(child<QComboBox>(&form, "userName")->findText("新来的"), 0);
    EXPECT_FALSE(form.result() == QDialog::Accepted);
    EXPECT_EQ(m.userId, 0);
}

// Clicks the centre of the row in the viewport, so selection goes through mouse events as in use
// rather than through setCurrentRow.
void clickUser(Tlogpass_frm& window, int row) {
    auto* list = child<QListWidget>(&window, "userList");
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The built-in account is selected at first, yet assigning stays disabled until a click. Clicking
// it keeps assigning and deleting disabled while modifying is allowed. prepareMenu sets the
// actions' state as the context menu would.
TEST_F(Windows, UserListGuardsTheBuiltInAccount) {
    const int other = insertUser("other", "");
    db().exec(
        QStringLiteral("insert into logpass(logid,passid,enable) values (%1,3,0)").arg(other));
    Tlogpass_frm window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "权限管理");
    auto* assign = child<QPushButton>(&window, "assignButton");
    auto* remove = child<QAction>(&window, "deleteAction");
    auto* modify = child<QAction>(&window, "modifyAction");
    EXPECT_FALSE(assign->isEnabled()) << "disabled until a user is clicked";
    EXPECT_EQ(window.selectedUserId(), 2);

    clickUser(window, 0);
    EXPECT_FALSE(assign->isEnabled()) << "the built-in account keeps every permission";
    window.prepareMenu();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(modify->isEnabled());

    clickUser(window, 1);
    EXPECT_TRUE(assign->isEnabled());
    window.prepareMenu();
    EXPECT_TRUE(remove->isEnabled());

    // Deleting asks nothing: it removes the user and its permission row, selects the built-in
    // account again, and disables assigning.
    remove->trigger();
    EXPECT_FALSE(assign->isEnabled());
    EXPECT_EQ(child<QListWidget>(&window, "userList")->count(), 1);
    EXPECT_EQ(window.selectedUserId(), 2);
    EXPECT_EQ(count("select count(*) from log"), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(other)), 0);
    EXPECT_TRUE(messages.shown().isEmpty()) << "deleted without asking";
}

// A repeated name shows a message and keeps the dialog open for another try. The saved user is
// appended at row 1 and logs in with an empty password. Cancelling the second dialog stores
// nothing.
TEST_F(Windows, AddingAUserRefusesARepeatedName) {
    Tlogpass_frm window;
    ModalDriver driver;
    driver.on("logpass_add_frm", [](QDialog* w) {
        EXPECT_EQ(w->windowTitle(), "添加登陆用户");
        EXPECT_TRUE(child<QLineEdit>(w, "ywy")->isReadOnly());
        child<QLineEdit>(w, "name")->setText("admin");
        child<QPushButton>(w, "okButton")->click();
        EXPECT_TRUE(w->isVisible()) << "stays open after a repeated name";
        child<QLineEdit>(w, "name")->setText("收银");
        child<QLineEdit>(w, "password")->setText("");
        child<QPushButton>(w, "okButton")->click();
    });
    window.addUser();
    EXPECT_EQ(messages.shown(), (QStringList{"登陆账号不能重复", "添加成功"}));
    EXPECT_EQ(count("select count(*) from log"), 2);
    EXPECT_EQ(child<QListWidget>(&window, "userList")->item(1)->text(), "收银");
    EXPECT_EQ(security::checkLogin(db(), "收银", "").outcome,
              security::LoginCheck::Outcome::LoggedIn);

    driver.on("logpass_add_frm", [](QDialog* w) {
        child<QLineEdit>(w, "name")->setText("取消的");
        child<QPushButton>(w, "cancelButton")->click();
    });
    window.addUser();
    EXPECT_EQ(count("select count(*) from log"), 2);
    EXPECT_TRUE(driver.allUsed());
}

// Return in the name box moves focus to the password box without saving, so the user count stays
// 1.
TEST_F(Windows, EnterMovesToTheNextFieldOfTheUserDialog) {
    Tlogpass_frm window;
    ModalDriver driver;
    driver.on("logpass_add_frm", [](QDialog* w) {
        QApplication::setActiveWindow(w);
        auto* name = child<QLineEdit>(w, "name");
        name->setFocus();
        name->setText("x");
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), child<QLineEdit>(w, "password"));
        EXPECT_TRUE(w->isVisible()) << "Enter does not save";
        w->reject();
    });
    window.addUser();
    EXPECT_EQ(count("select count(*) from log"), 1);
}

// Row 2 is b. Renaming to a's name is refused. The next save changes name and memo, while the
// empty password box keeps the old password and the staff code is kept. The selection stays on b.
TEST_F(Windows, ModifyingAUserKeepsItsPlaceInTheList) {
    insertStaff("YWY1", "李四");
    insertUser("a", "");
    const int b = insertUser("b", "secret", "YWY1");
    Tlogpass_frm window;
    window.show();
    clickUser(window, 2);
    ModalDriver driver;
    driver.on("logpass_modf_frm", [](QDialog* w) {
        EXPECT_EQ(w->windowTitle(), "修改登陆用户");
        // The stored password is never shown; an empty box keeps it.
        EXPECT_EQ(child<QLineEdit>(w, "password")->text(), "");
        EXPECT_EQ(child<QLineEdit>(w, "password")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(child<QLineEdit>(w, "ywy")->text(), "李四");
        child<QLineEdit>(w, "name")->setText("a");
        child<QPushButton>(w, "okButton")->click();
        child<QLineEdit>(w, "name")->setText("bb");
        child<QLineEdit>(w, "memo")->setText("夜班");
        child<QPushButton>(w, "okButton")->click();
    });
    window.modifySelected();
    EXPECT_EQ(messages.shown(), (QStringList{"登陆账号不能重复", "修改成功"}));
    EXPECT_EQ(window.selectedUserId(), b);
    const auto user = security::readUser(db(), b);
    EXPECT_EQ(user->name, "bb");
    EXPECT_EQ(user->memo, "夜班");
    EXPECT_EQ(user->staffCode, "YWY1");
    EXPECT_EQ(security::checkLogin(db(), "bb", "secret").userId, b);

    // A non-empty password replaces the stored one, and the old one no longer opens the account.
    driver.on("logpass_modf_frm", [](QDialog* w) {
        child<QLineEdit>(w, "password")->setText("new");
        child<QPushButton>(w, "okButton")->click();
    });
    window.modifySelected();
    EXPECT_EQ(security::checkLogin(db(), "bb", "new").userId, b);
    EXPECT_EQ(security::checkLogin(db(), "bb", "secret").outcome,
              security::LoginCheck::Outcome::WrongPassword);
}

// The dialog reports which user it was opened for, and that must be the clicked row's user.
TEST_F(Windows, AssignButtonOpensThePermissionsOfTheSelectedUser) {
    const int user = insertUser("u", "");
    Tlogpass_frm window;
    window.show();
    clickUser(window, 1);
    ModalDriver driver;
    int shownFor = 0;
    driver.on("permission_frm", [&shownFor](QDialog* w) {
        shownFor = static_cast<Tpermission_frm*>(w)->userId();
        w->reject();
    });
    child<QPushButton>(&window, "assignButton")->click();
    EXPECT_EQ(shownFor, user);
}

// Exactly one node with that exact text must exist anywhere in the tree; null is returned when
// there is none.
QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& name) {
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    return found.isEmpty() ? nullptr : found.first();
}

// Checking the folder checks its items, and unchecking one item leaves the folder partly checked.
// Saving writes a row for every item. kc_frm is granted, while warning_frm (unchecked) and
// xs_xs_frm (never checked) are refused.
TEST_F(Windows, PermissionTreeShowsAndSavesTheGrants) {
    const int user = insertUser("u", "");
    Tpermission_frm window(user);
    window.show();
    EXPECT_EQ(window.windowTitle(), "权限");
    QTreeWidget* tree = window.tree();
    // Never assigned: nothing is checked although everything is granted.
    EXPECT_TRUE(window.checkedIds().isEmpty());

    // Checking a folder checks its items.
    nodeNamed(tree, "库存管理")->setCheckState(0, Qt::Checked);
    nodeNamed(tree, "库存报警")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(nodeNamed(tree, "库存管理")->checkState(0), Qt::PartiallyChecked);
    child<QPushButton>(&window, "okButton")->click();
    EXPECT_EQ(messages.shown(), QStringList{"权限分配成功"});
    EXPECT_TRUE(window.isVisible()) << "the window stays open";
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(user)),
              count("select count(*) from pass where pid<>0"));
    m.userId = user;
    EXPECT_TRUE(m.mayUse("kc_frm"));
    EXPECT_FALSE(m.mayUse("warning_frm"));
    EXPECT_FALSE(m.mayUse("xs_xs_frm"));

    // Shown again, the window checks exactly what was granted.
    Tpermission_frm again(user);
    // A new window reads the rows again, so it reflects the saved grants.
    EXPECT_EQ(nodeNamed(again.tree(), "库存")->checkState(0), Qt::Checked);
    EXPECT_EQ(nodeNamed(again.tree(), "库存报警")->checkState(0), Qt::Unchecked);

    // With inserts aborted, saving shows the failure message and the earlier refusal of xs_xs_frm
    // still holds.
    failOnLogpass("insert");
    nodeNamed(tree, "销售单")->setCheckState(0, Qt::Checked);
    child<QPushButton>(&window, "okButton")->click();
    EXPECT_EQ(messages.last(), "权限分配失败");
    EXPECT_FALSE(m.mayUse("xs_xs_frm"));
}

// With no current node, new item is disabled. On an item it is enabled but refuses with a message.
// A folder with children cannot be deleted. An item is deleted only after a Yes; a No keeps it.
TEST_F(Windows, PermissionTreeMaintenance) {
    Tpermission_frm window(insertUser("u", ""));
    window.show();
    QTreeWidget* tree = window.tree();
    auto* newItem = child<QAction>(&window, "newItemAction");
    tree->setCurrentItem(nullptr);
    window.prepareMenu();
    EXPECT_FALSE(newItem->isEnabled());

    tree->setCurrentItem(nodeNamed(tree, "库存"));
    window.prepareMenu();
    EXPECT_TRUE(newItem->isEnabled());
    newItem->trigger();
    EXPECT_EQ(messages.last(), "不能在创建下层节点");

    tree->setCurrentItem(nodeNamed(tree, "库存管理"));
    window.deleteSelected();
    EXPECT_EQ(messages.last(), "需要先删除节点");

    tree->setCurrentItem(nodeNamed(tree, "库存"));
    messages.answer("No");
    window.deleteSelected();
    EXPECT_EQ(count("select count(*) from pass where compass='kc_frm'"), 1);
    messages.answer("Yes");
    window.deleteSelected();
    EXPECT_EQ(messages.last(), "连带删除登陆权限表里相关内容。");
    EXPECT_EQ(count("select count(*) from pass where compass='kc_frm'"), 0);
    EXPECT_TRUE(tree->findItems("库存", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

    // A new folder's dialog shows the top-level parent text, and the folder is appended as the
    // last top-level node.
    ModalDriver driver;
    driver.on("permission_add_frm", [](QDialog* w) {
        EXPECT_EQ(w->windowTitle(), "权限增加（自用）");
        EXPECT_EQ(child<QLineEdit>(w, "parent")->text(), "一级父节点");
        child<QLineEdit>(w, "name")->setText("新文件夹");
        child<QLineEdit>(w, "compass")->setText("xwjj");
        child<QPushButton>(w, "okButton")->click();
    });
    window.newFolder();
    EXPECT_EQ(messages.last(), "添加成功");
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), "新文件夹");

    // With the folder current, the new item's dialog names it as parent, and the item's pid equals
    // the folder's id.
    driver.on("permission_add_frm", [](QDialog* w) {
        EXPECT_EQ(child<QLineEdit>(w, "parent")->text(), "新文件夹");
        child<QLineEdit>(w, "name")->setText("新项目");
        child<QLineEdit>(w, "compass")->setText("xxm_frm");
        child<QPushButton>(w, "okButton")->click();
    });
    tree->setCurrentItem(nodeNamed(tree, "新文件夹"));
    window.newItem();
    EXPECT_EQ(nodeNamed(tree, "新项目")->parent()->text(0), "新文件夹");
    EXPECT_EQ(db().scalar("select pid from pass where compass='xxm_frm'").toInt(),
              db().scalar("select id from pass where compass='xwjj'").toInt());

    // An empty folder goes without a question.
    tree->setCurrentItem(nodeNamed(tree, "新项目"));
    messages.answer("Yes");
    window.deleteSelected();
    tree->setCurrentItem(nodeNamed(tree, "新文件夹"));
    window.deleteSelected();
    EXPECT_EQ(count("select count(*) from pass where compass='xwjj'"), 0);
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
    EXPECT_TRUE(driver.allUsed());
}

// Choosing folder 35 for an item shows its id and updates the parent text, and saving moves the
// item. For folder 35 itself, choosing shows nothing and saving keeps pid 0.
TEST_F(Windows, ModifyingANodeMovesItemsButNeverFolders) {
    const int item = passIdOf("kc_frm");
    {
        Tpermission_modf_frm window(item);
        EXPECT_EQ(window.windowTitle(), "权限修改（自用）");
        EXPECT_EQ(child<QLineEdit>(&window, "parent")->text(), "库存管理");
        EXPECT_EQ(child<QLineEdit>(&window, "compass")->text(), "kc_frm");
        auto* folders = child<QComboBox>(&window, "folderList");
        window.chooseFolder(folders->findData(35));
        EXPECT_EQ(messages.shown(), QStringList{"35"});
        EXPECT_EQ(child<QLineEdit>(&window, "parent")->text(), "其它权限");
        child<QLineEdit>(&window, "name")->setText("库存查询");
        child<QPushButton>(&window, "okButton")->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select pid from pass where id=%1").arg(item)).toInt(),
              35);
    EXPECT_EQ(db().scalar(QStringLiteral("select name from pass where id=%1").arg(item)).toString(),
              "库存查询");

    messages.clear();
    Tpermission_modf_frm folder(35);
    EXPECT_EQ(child<QLineEdit>(&folder, "parent")->text(), "一级父节点");
    folder.chooseFolder(0);
    EXPECT_TRUE(messages.shown().isEmpty());
    folder.save();
    EXPECT_EQ(db().scalar("select pid from pass where id=35").toInt(), 0);
}

// With logpass_frm refused, open returns -1, shows the refusal and creates no window. The built-in
// account (id 2) has no rows, so the list opens.
TEST_F(Windows, UserListOpensFromTheOpenerUnderItsPermission) {
    registerSecurityWindows();
    ASSERT_TRUE(WindowOpener::instance().isRegistered("logpass_frm"));
    m.userId = insertUser("u", "");
    ASSERT_TRUE(security::assignPermissions(db(), m.userId, {{passIdOf("logpass_frm"), false}}));
    ModalDriver driver;
    EXPECT_EQ(WindowOpener::instance().open("logpass_frm"), -1);
    EXPECT_EQ(messages.shown(), QStringList{"没有权限"});
    EXPECT_TRUE(driver.opened.isEmpty());

    m.userId = 2;
    WindowOpener::instance().open("logpass_frm");
    EXPECT_EQ(driver.opened, QStringList{"logpass_frm"});
}

// Space in the read-only staff box opens the picker registered here. The driver answers the add
// dialog first and then the picker.
TEST_F(Windows, SpaceInTheStaffBoxOpensThePickerAsAClickDoes) {
    WindowOpener::instance().registerWindow("ywy_jiben_frm1", [](QWidget* parent) {
        auto* picker = new QDialog(parent);
        picker->setObjectName("ywy_jiben_frm1");
        return picker;
    });
    Tlogpass_frm window;
    ModalDriver driver;
    driver.on("logpass_add_frm", [](QDialog* w) {
        QTest::keyClick(child<QLineEdit>(w, "ywy"), Qt::Key_Space);
        w->reject();
    });
    driver.on("ywy_jiben_frm1", [](QDialog* w) { w->reject(); });
    window.addUser();
    EXPECT_EQ(driver.opened, (QStringList{"logpass_add_frm", "ywy_jiben_frm1"}));
}

// Each dialog is shown and checked against its rules. enterHasMeaning marks dialogs where Enter
// has its own role, and minWidth sets the least width required.
TEST_F(Windows, EveryWindowKeepsTheLayoutRules) {
    const int user = insertUser("收银员", "");
    const int item = passIdOf("xs_xs_frm");
    struct Case {
        std::function<QDialog*()> make;
        test::UiRules rules;
    };
    const Case cases[] = {
        // Enter in the password box logs in: no button may take it as well.
        {[] { return new TForm5; }, {.enterHasMeaning = true}},
        {[] { return new Tlogpass_frm; }, {}},
        // Enter moves to the next field of the user dialogs.
        {[] { return new Tlogpass_add_frm; }, {.minWidth = 420, .enterHasMeaning = true}},
        {[user] { return new Tlogpass_modf_frm(user); },
         {.minWidth = 420, .enterHasMeaning = true}},
        {[user] { return new Tpermission_frm(user); }, {}},
        {[] { return new Tpermission_add_frm(0, QString()); }, {.minWidth = 420}},
        {[item] { return new Tpermission_modf_frm(item); }, {.minWidth = 420}},
    };
    for (const Case& c : cases) {
        // The unique_ptr deletes each dialog when its case ends.
        std::unique_ptr<QDialog> window(c.make());
        window->show();
        EXPECT_THAT(test::uiViolations(window.get(), c.rules), ::testing::IsEmpty())
            << window->objectName().toStdString();
        // Tab skips what cannot be typed into; the staff box is a picker that Space opens.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->isReadOnly() && edit->objectName() != "ywy")
                EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus)
                    << window->objectName().toStdString() << " "
                    << edit->objectName().toStdString();
    }
}

}  // namespace
