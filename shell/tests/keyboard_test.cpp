// The main window without a mouse: function keys, menu keys, Tab and Enter, and a focus mark
// that every skin draws. Keys go to whatever has the focus, as a keyboard sends them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "shell/mainjc_frm.h"
#include "shell/navigation.h"
#include "shell/tests/fixture.h"

namespace {

using namespace jxc;

// Windows that later subsystems register: each records that it was opened and closes at once.
QStringList opened;

std::string openedNames() {
    return opened.join(',').toStdString();
}

void registerRecorder(const QString& name) {
    WindowOpener::instance().registerWindow(name, [name](QWidget* parent) {
        auto* d = new QDialog(parent);
        d->setObjectName(name);
        QMetaObject::invokeMethod(
            d,
            [d, name] {
                opened << name;
                d->accept();
            },
            Qt::QueuedConnection);
        return d;
    });
}

const QStringList kKeyedWindows{"xs_xs_frm", "jinhuo_xs_frm", "khth_xs_frm", "kc_frm",
                                "tj_frm",    "khwldk_frm",    "ghswldk_frm"};

class MainWindowKeys : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& name : kKeyedWindows)
            registerRecorder(name);
        opened.clear();
        w.refreshAvailability();
        w.resize(1366, 740);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override {
        TMainjc_frm::openExternal = nullptr;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // A key as the keyboard sends it: to the widget that has the focus, in the main window
    // the user is back in (the desktop gives it back when a window opened from it closes).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (!QApplication::activePopupWidget() && QApplication::activeWindow() != &w) {
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        QWidget* target = QApplication::focusWidget();
        if (QWidget* popup = QApplication::activePopupWidget()) target = popup;
        QTest::keyClick(target ? target : &w, Qt::Key(key), modifiers);
    }
    QString focusName() const {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    test::ProgramFolder home;
    ScriptedMessageService messages;
    TMainjc_frm w;
};

TEST_F(MainWindowKeys, EachFunctionKeyOpensItsWindowAndEveryButtonOfItNamesTheKey) {
    struct Case {
        Qt::Key key;
        const char* window;
        const char* keyText;
    };
    const Case cases[] = {
        {Qt::Key_F2, "xs_xs_frm", "F2"},   {Qt::Key_F3, "jinhuo_xs_frm", "F3"},
        {Qt::Key_F4, "khth_xs_frm", "F4"}, {Qt::Key_F5, "kc_frm", "F5"},
        {Qt::Key_F6, "tj_frm", "F6"},      {Qt::Key_F7, "khwldk_frm", "F7"},
        {Qt::Key_F8, "ghswldk_frm", "F8"},
    };
    for (const Case& c : cases) {
        opened.clear();
        press(c.key);
        EXPECT_EQ(openedNames(), c.window) << c.keyText;
        // The stock view has four buttons, the sales document two: each tells its key.
        int buttons = 0;
        for (const NavItem& item : navigationItems()) {
            if (item.target != c.window || item.place == NavPlace::Menu) continue;
            auto* button = w.findChild<QToolButton*>(item.objectName());
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip(), item.caption + " (" + c.keyText + ")");
            ++buttons;
        }
        EXPECT_GE(buttons, 1) << c.window;
    }
    EXPECT_EQ(w.findChild<QToolButton*>("page2_xs_xs_frm")->toolTip(), "销售单 (F2)");
    EXPECT_EQ(w.findChild<QToolButton*>("top_xs_xs_frm")->toolTip(), "全款销售单 (F2)");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(MainWindowKeys, AKeyIsRefusedAsItsButtonIs) {
    home.dm.userId = 7;
    home.dm.db().exec(QStringLiteral("insert into logpass(logid,passid,enable) values(7,%1,0)")
                          .arg(home.dm.permissionIdOf("xs_xs_frm")));
    press(Qt::Key_F2);
    EXPECT_EQ(openedNames(), "");
    EXPECT_EQ(messages.shown().join(',').toStdString(), "没有权限");
    // Only the refused window stays closed.
    press(Qt::Key_F5);
    EXPECT_EQ(openedNames(), "kc_frm");
}

// The drawer's key guards its function key and its menu item in the main window as in the sales
// window: a clerk without it gets "没有权限", no pulse goes out and nothing is logged.
TEST_F(MainWindowKeys, TheDrawerRefusesAClerkWithoutItsKeyByKeyAndByMenu) {
    home.dm.userId = 7;
    home.dm.db().exec(QStringLiteral("insert into logpass(logid,passid,enable) values(7,%1,0)")
                          .arg(home.dm.permissionIdOf("kqx_frm")));
    press(Qt::Key_F9);
    w.findChild<QAction*>("menu_openCashDrawer")->trigger();
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(messages.shown(), (QStringList{"没有权限", "没有权限"}));
    EXPECT_EQ(home.dm.db().scalar("select count(*) from qxjl").toInt(), 0);
}

TEST_F(MainWindowKeys, F1OpensTheHelpAndTheMenuShowsTheKey) {
    QUrl shown;
    TMainjc_frm::openExternal = [&shown](const QUrl& url) {
        shown = url;
        return true;
    };
    press(Qt::Key_F1);
    EXPECT_EQ(shown, QUrl::fromLocalFile(home.path("help.htm")));
    EXPECT_EQ(w.findChild<QAction*>("menu_help")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowKeys, AltLettersAndF10OpenTheMenus) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* menu;
    };
    const Case cases[] = {
        {Qt::Key_F, Qt::AltModifier, "menuFile"},
        {Qt::Key_H, Qt::AltModifier, "menuHelp"},
        {Qt::Key_F10, Qt::NoModifier, "menuFile"},
    };
    for (const Case& c : cases) {
        auto* menu = w.findChild<QMenu*>(c.menu);
        ASSERT_NE(menu, nullptr);
        press(c.key, c.modifiers);
        EXPECT_TRUE(menu->isVisible()) << c.menu;
        EXPECT_EQ(QApplication::activePopupWidget(), menu) << c.menu;
        press(Qt::Key_Escape);
        // Escape leaves the menu bar as well, so the next key reaches the window again.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (w.menuBar()->activeAction()) press(Qt::Key_Escape);
    }
    // Down and Enter in the open menu run the item as a click would.
    QUrl shown;
    TMainjc_frm::openExternal = [&shown](const QUrl& url) {
        shown = url;
        return true;
    };
    press(Qt::Key_H, Qt::AltModifier);
    press(Qt::Key_Return);
    EXPECT_EQ(shown, QUrl::fromLocalFile(home.path("help.htm")));
}

TEST_F(MainWindowKeys, TabReachesThePageButtonsAndEnterPressesThem) {
    // Enter on a category button shows its page, as Space does.
    w.findChild<QToolButton*>("category1")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(w.findChild<QTabWidget*>("PageClient")->currentIndex(), 1);
    // Tab goes on from the category buttons into the page that is shown.
    for (int i = 0; i < 12 && !focusName().startsWith("page"); ++i)
        press(Qt::Key_Tab);
    EXPECT_EQ(focusName().toStdString(), "page1_jinhuo_xs_frm");
    press(Qt::Key_Return);
    EXPECT_EQ(openedNames(), "jinhuo_xs_frm");
}

TEST(MainWindowHelp, TheHelpFileListsEveryKey) {
    QFile file(QStringLiteral(JXC_RESOURCES_DIR "/help.htm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(file.readAll());
    const qsizetype section = help.indexOf("<h2>快捷键</h2>");
    ASSERT_GE(section, 0);
    const QString keys = help.mid(section, help.indexOf("</table>", section) - section);
    for (const NavShortcut& s : navigationShortcuts()) {
        const NavItem* item = navigationItemOpening(s.target);
        ASSERT_NE(item, nullptr) << s.target.toStdString();
        const QString row = "<tr><td><code>" + s.key.toString() + "</code></td><td>";
        const qsizetype at = keys.indexOf(row);
        ASSERT_GE(at, 0) << s.key.toString().toStdString();
        const QString rest = keys.mid(at + row.size());
        EXPECT_TRUE(rest.left(rest.indexOf("</td>")).contains(item->caption))
            << s.key.toString().toStdString() << " should name " << item->caption.toStdString();
    }
    EXPECT_TRUE(keys.contains("<code>F10</code>"));
}

// Under each skin the button that has the focus looks different from the same button
// without it: the top links, the category buttons, the page buttons and dialog buttons.
TEST(Skins, TheFocusedButtonIsMarkedInEverySkin) {
    test::ProgramFolder home;
    for (const char* skin : {"default.qss", "blue.qss"}) {
        QFile file(QStringLiteral(JXC_RESOURCES_DIR "/data/skindata/") + skin);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << skin;
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));

        registerRecorder("ywy_jiben_frm");  // so that its page button can take the focus
        TMainjc_frm w;
        w.resize(1366, 740);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        const auto looks = [](QWidget* button, QWidget* focusTo) {
            focusTo->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            return button->grab().toImage();
        };
        for (const char* name : {"top_systemLock", "category2", "page0_ywy_jiben_frm"}) {
            auto* button = w.findChild<QToolButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            QWidget* other = w.findChild<QToolButton*>("category0");
            if (button == other) other = w.findChild<QToolButton*>("category1");
            const QImage without = looks(button, other);
            const QImage with = looks(button, button);
            ASSERT_TRUE(button->hasFocus()) << name;
            EXPECT_NE(with, without) << skin << ": " << name << " shows no focus";
        }

        QWidget dialog;
        auto* row = new QHBoxLayout(&dialog);
        auto* edit = new QLineEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
        row->addWidget(edit);
        row->addWidget(ok);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const QImage without = looks(ok, edit);
        const QImage with = looks(ok, ok);
        EXPECT_NE(with, without) << skin << ": a push button shows no focus";
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
