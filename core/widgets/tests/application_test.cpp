// What the program's application sets up for every window: one Chinese locale, dates as
// yyyy-MM-dd, dialogs centred on their parent, a busy cursor while waiting for another
// program's lock, and no error that escapes a window ends the program.

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <stdexcept>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/testsupport/tempfolder.h"
#include "core/testsupport/uirules.h"
#include "core/widgets/application.h"
#include "core/widgets/messageservice.h"

using namespace jxc;

namespace {

// A button whose handler fails as a window's database action might. It fails on a key: an
// error thrown through the delivery of a mouse event leaves Qt's own data of that event behind,
// which the leak checker of the sanitizer run would report.
class FailingButton : public QPushButton {
public:
    std::function<void()> fail;

protected:
    void keyReleaseEvent(QKeyEvent* event) override {
        QPushButton::keyReleaseEvent(event);
        fail();
    }
};

}  // namespace

TEST(Application, IsTheProgramsOwnWithTheChineseLocale) {
    ASSERT_TRUE(qobject_cast<Application*>(qApp));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
}

TEST(Application, DateFieldsShowIsoDatesWhateverTheyWereCreatedWith) {
    QDialog window;
    auto* date = new QDateEdit(QDate(2022, 3, 15), &window);
    auto* dateTime = new QDateTimeEdit(QDateTime(QDate(2022, 3, 15), QTime(9, 5, 7)), &window);
    auto* time = new QTimeEdit(QTime(9, 5, 7), &window);
    time->setDisplayFormat("hh:mm:ss");
    auto* english = new QDateEdit(QDate(2022, 3, 15), &window);
    english->setDisplayFormat("d MMM yyyy");
    window.show();
    EXPECT_EQ(date->displayFormat(), "yyyy-MM-dd");
    EXPECT_EQ(date->text(), "2022-03-15");
    EXPECT_EQ(english->text(), "2022-03-15");
    EXPECT_EQ(dateTime->text(), "2022-03-15 09:05:07");
    EXPECT_EQ(time->displayFormat(), "hh:mm:ss") << "a time field keeps its own format";
}

TEST(Application, DialogOpensCentredOnItsParent) {
    QDialog parent;
    parent.setGeometry(100, 80, 900, 600);
    parent.show();
    QDialog child(&parent);
    child.resize(300, 200);
    child.show();
    const QPoint offset = child.frameGeometry().center() - parent.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST(Application, ErrorsEscapingAWindowAreShownAndTheProgramGoesOn) {
    struct Case {
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {[] { throw db::DbError("database is locked", "insert into tceshi(t) values('1')", 5); },
         db::kBusyText + "\ndatabase is locked"},
        {[] { throw db::DbError("no such table: sp"); }, "数据库操作失败：no such table: sp"},
        {[] { throw std::runtime_error("bad"); }, "程序出错：bad"},
    };
    for (const Case& c : cases) {
        ScriptedMessageService messages;
        QDialog window;
        auto* button = new FailingButton;
        button->setParent(&window);
        button->fail = c.fail;
        window.show();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(messages.shown(), QStringList{c.shown});
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(Application, WaitingForAnotherProgramsLockShowsTheBusyCursor) {
    test::TempFolder dir;
    const QString path = dir.path("txl.mdb");
    db::Database db;
    db.openFile(path, true);
    db.exec("create table t(a varchar(10))");
    db::Database other;
    other.openFile(path);
    other.begin();
    other.exec("insert into t values('x')");

    db.setBusyTimeout(30);
    EXPECT_THROW(db.exec("insert into t values('y')"), db::DbError);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Back in the event loop, the cursor is the normal one again.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    other.rollback();
}

// Without Qt's translation file the program says so once, naming the file and the package.
TEST(Application, AMissingQtTranslationIsReported) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    const bool loaded = loadQtTranslations(qApp, QStringLiteral("/nonexistent/translations"));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("/nonexistent/translations/qtbase_zh_CN.qm"));
    EXPECT_TRUE(warnings[0].contains("qt6-translations-l10n"));
}

TEST(Application, QtsOwnTextsSpeakChinese) {
    auto* app = qobject_cast<Application*>(qApp);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->qtTranslated()) << "qt6-translations-l10n is not installed";
    // Every box the program shows: its buttons are Chinese, and Enter presses the safe one.
    const struct {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    } boxes[] = {{QMessageBox::Ok, QMessageBox::Ok},
                 {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
                 {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel}};
    for (const auto& b : boxes) {
        const auto box =
            messageBox(QMessageBox::Question, "提示", "确定吗？", b.buttons, b.defaultButton);
        for (QAbstractButton* button : box->buttons()) {
            EXPECT_TRUE(test::englishCaptions(button->text()).empty())
                << button->text().toStdString();
            EXPECT_TRUE(button->text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")))
                << button->text().toStdString();
        }
        EXPECT_EQ(box->defaultButton(), box->button(b.defaultButton));
    }
    // Qt's own dialogs and the edit fields' context menus.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), "&Open");
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Copy"), "&Copy");
}
