// The customer record dialogs, driven offscreen from the customer window's records panel over
// a real database.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/tempfolder.h"
#include "core/util/programfolder.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "crm/crm.h"
#include "crm/servicerecord_frm.h"
#include "masterdata/kh_jiben_frm.h"
#include "masterdata/kh_records_panel.h"

using namespace jxc;

namespace {

// Builds a QString from UTF-8 bytes for the Chinese literals.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A key typed into a widget, seen first by the application's event filters as a real one is.
void press(QWidget* w, int key, const QString& text = {}) {
    // QApplication::sendEvent delivers the press and the release as a keyboard would. The text
    // "\r" goes with Return.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

template <typename T>
T* child(QWidget* window, const char* name) {
    // EXPECT_TRUE logs the missing name as a failure, and the lookup still hands its result back
    // to the caller.
    T* found = window->findChild<T*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

class RecordWindows : public ::testing::Test {
protected:
    // Copies the template into the temp folder, creates a new database at its path, and starts the
    // data module over that folder. The module is then made current and the windows registered
    // before KH1 is seeded.
    void SetUp() override {
        ASSERT_TRUE(copyTemplate(dir.path()));
        db::schema::createNewDatabase(databasePath(dir.path()));
        m.start(dir.path());
        setDm(&m);
        registerCrmWindows();
        db().exec("insert into khinfo (bianhao, mingcheng) values ('KH1', ?)", {u8("甲商店")});
        // Each dialog the panel opens is handed to the next handler inside its modal loop.
        WindowOpener::instance().onCreated = [this](QDialog* w) {
            opened << w->objectName();
            // When no handler is queued, the dialog is rejected, so a dialog the test did not
            // expect cannot stall the test in its modal loop. Handlers are used first in, first
            // out.
            auto handler = handlers.isEmpty()
                               ? std::function<void(QDialog*)>([](QDialog* d) { d->reject(); })
                               : handlers.takeFirst();
            // The zero-delay timer lets the handler run once the dialog's exec loop has started.
            // Because w is the timer's context, the call is dropped if w is destroyed first.
            QTimer::singleShot(0, w, [w, handler] { handler(w); });
        };
    }
    // Clears both hooks so the next test does not inherit them. A handler left over means a dialog
    // the test expected never opened. The data module is detached before the fixture destroys it.
    void TearDown() override {
        WindowOpener::instance().onCreated = nullptr;
        TServiceRecord_frm::openExternal = nullptr;
        EXPECT_TRUE(handlers.isEmpty());
        EXPECT_EQ(messages.verify(), "");
        setDm(nullptr);
    }
    db::Database& db() { return m.db(); }
    QVariant cell(const QString& sql) { return db().scalar(sql); }

    test::TempFolder dir;
    Tdm m;
    ScriptedMessageService messages;
    // Handlers for the next dialogs to open, taken one per dialog in order.
    QList<std::function<void(QDialog*)>> handlers;
    // Names of every dialog created through the opener, in the order they opened.
    QStringList opened;
};

// Each kind's dialog takes its title from the kind's caption and has one editor for each field
// column. Only the quotation has a browse button.
TEST_F(RecordWindows, SevenDialogsAreRegisteredEachLaidOutFromItsKind) {
    for (const crm::ServiceRecordKind& kind : crm::serviceRecordKinds()) {
        SCOPED_TRACE(kind.window);
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(kind.window));
        ASSERT_NE(w, nullptr);
        auto* d = static_cast<TServiceRecord_frm*>(w.get());
        EXPECT_EQ(d->objectName(), kind.window);
        EXPECT_EQ(d->windowTitle(), u8(kind.caption));
        for (const crm::RecordField& f : kind.fields)
            EXPECT_NE(d->editor(f.column), nullptr) << f.column;
        EXPECT_EQ(d->browseButton != nullptr, kind.window == QLatin1String("spbj_frm"));
    }
    std::unique_ptr<QDialog> visits(WindowOpener::instance().create("shhf_frm"));
    EXPECT_EQ(child<QLabel>(visits.get(), "banner")->text(), u8("售后回访记录"));
    std::unique_ptr<QDialog> reminders(WindowOpener::instance().create("swtx_frm"));
    // The reminder date defaults to today, and its time shows seconds.
    EXPECT_EQ(child<QDateEdit>(reminders.get(), "txriqi")->date(), QDate::currentDate());
    EXPECT_EQ(child<QTimeEdit>(reminders.get(), "txshijian")->displayFormat(), "hh:mm:ss");
}

TEST_F(RecordWindows, TheCustomerWindowAddsAndEditsAContactThroughItsDialog) {
    // The existing contact makes the new one row 1 in the panel's grid.
    db().exec("insert into lianxiren (khbianhao, xingming) values ('KH1', ?)", {u8("赵六")});
    Tkh_jiben_frm customers;
    CustomerRecordsPanel* panel = customers.recordsPanel;
    panel->setOpen(true);
    panel->selectKind(1);
    ASSERT_EQ(panel->customer(), "KH1");

    // The first OK is refused because there is no name: the dialog stays open and no row is
    // written. The second OK saves the filled-in fields.
    handlers << [this](QDialog* w) {
        EXPECT_EQ(w->objectName(), "lxr_frm");
        auto* ok = child<QPushButton>(w, "okButton");
        ok->click();
        EXPECT_TRUE(w->isVisible()) << "stays open without a name";
        EXPECT_EQ(cell("select count(*) from lianxiren").toInt(), 1);
        child<QLineEdit>(w, "xingming")->setText(u8("王五"));
        child<QCheckBox>(w, "zhulianxiren")->setChecked(true);
        child<QComboBox>(w, "bumen")->setEditText(u8("采购部"));
        child<QPlainTextEdit>(w, "beizhu")->setPlainText(u8("周一来访"));
        ok->click();
    };
    panel->newButton->click();
    EXPECT_EQ(messages.shown(), QStringList{u8("姓名为必填项")});
    ASSERT_EQ(panel->grid->model()->rowCount(), 2) << "the panel lists the new contact";
    EXPECT_EQ(panel->grid->currentRow(), 1) << "and makes it current";
    EXPECT_EQ(panel->memo->toPlainText(), u8("周一来访"));
    const db::ResultSet row = db().open("select * from lianxiren where xingming=?", {u8("王五")});
    EXPECT_EQ(row.asString("khbianhao"), "KH1");
    EXPECT_EQ(row.asString("bumen"), u8("采购部"));
    EXPECT_TRUE(row.asBool("zhulianxiren"));

    // The new contact edited: its name may be cleared.
    panel->grid->setCurrentRow(0);
    panel->grid->setCurrentRow(1);
    handlers << [](QDialog* w) {
        EXPECT_EQ(child<QLineEdit>(w, "xingming")->text(), u8("王五"));
        EXPECT_TRUE(child<QCheckBox>(w, "zhulianxiren")->isChecked());
        EXPECT_EQ(child<QComboBox>(w, "bumen")->currentText(), u8("采购部"));
        child<QLineEdit>(w, "xingming")->clear();
        child<QLineEdit>(w, "shouji")->setText("13900000000");
        child<QPushButton>(w, "okButton")->click();
    };
    // An edit skips the required check, so the message count stays at one. The cleared name is
    // stored as an empty string, which is why the query on xingming='' finds it.
    panel->editButton->click();
    EXPECT_EQ(messages.shown().size(), 1) << "no required check when editing";
    EXPECT_EQ(cell("select count(*) from lianxiren").toInt(), 2);
    EXPECT_EQ(cell("select shouji from lianxiren where xingming=''").toString(), "13900000000");
    EXPECT_EQ(panel->grid->currentRow(), 1) << "the edited record stays current";
    EXPECT_EQ(panel->grid->model()->text(1, panel->grid->columnOf("shouji")), "13900000000");

    // Cancel writes nothing.
    handlers << [](QDialog* w) {
        child<QLineEdit>(w, "xingming")->setText(u8("不要"));
        child<QPushButton>(w, "cancelButton")->click();
    };
    panel->newButton->click();
    EXPECT_EQ(cell("select count(*) from lianxiren").toInt(), 2);
    EXPECT_EQ(opened, QStringList(3, "lxr_frm"));
}

// Kind 6 is the reminders. The time 14:05 shows as "14:05:00". The new row is open (未办), and
// markDone switches it to done (已办).
TEST_F(RecordWindows, ANewReminderShowsAmongTheOpenOnes) {
    Tkh_jiben_frm customers;
    CustomerRecordsPanel* panel = customers.recordsPanel;
    panel->setOpen(true);
    panel->selectKind(6);
    handlers << [](QDialog* w) {
        child<QComboBox>(w, "shiwuzhuti")->setEditText(u8("催款"));
        child<QTimeEdit>(w, "txshijian")->setTime(QTime(14, 5, 0));
        child<QPushButton>(w, "okButton")->click();
    };
    panel->newButton->click();
    ASSERT_EQ(panel->records().recordCount(), 1);
    EXPECT_EQ(panel->grid->model()->text(0, panel->grid->columnOf("txshijian")), "14:05:00");
    EXPECT_EQ(cell("select yiban from shiwutixing").toString(), u8("未办"));
    panel->markDone();
    EXPECT_EQ(cell("select yiban from shiwutixing").toString(), u8("已办"));
}

// The first dialog offers nothing for qtfangshi. After one save, the next dialog offers the typed
// values but starts with empty text.
TEST_F(RecordWindows, AValueTypedOnceIsOfferedByTheDropDownNextTime) {
    Tkh_jiben_frm customers;
    CustomerRecordsPanel* panel = customers.recordsPanel;
    panel->setOpen(true);
    panel->selectKind(0);
    handlers << [](QDialog* w) {
        EXPECT_EQ(child<QComboBox>(w, "qtfangshi")->count(), 0);
        child<QComboBox>(w, "zhuti")->setEditText(u8("续约"));
        child<QComboBox>(w, "qtfangshi")->setEditText(u8("电话"));
        child<QPushButton>(w, "okButton")->click();
    };
    handlers << [](QDialog* w) {
        auto* ways = child<QComboBox>(w, "qtfangshi");
        EXPECT_EQ(ways->currentText(), "") << "a new record starts empty";
        EXPECT_GE(ways->findText(u8("电话")), 0);
        EXPECT_GE(child<QComboBox>(w, "zhuti")->findText(u8("续约")), 0);
        w->reject();
    };
    panel->newButton->click();
    panel->newButton->click();
}

// The mode and khbianhao properties are set by hand here. Return in a line edit moves focus to the
// next field without accepting the dialog. In the memo, Return inserts a line break. Nothing is
// saved either way.
TEST_F(RecordWindows, EnterMovesToTheNextFieldWithoutSaving) {
    std::unique_ptr<QDialog> w(WindowOpener::instance().create("lxr_frm"));
    w->setProperty("mode", 0);
    w->setProperty("khbianhao", "KH1");
    w->show();
    QApplication::setActiveWindow(w.get());
    auto* name = child<QLineEdit>(w.get(), "xingming");
    name->setFocus();
    name->setText(u8("王五"));
    press(name, Qt::Key_Return, "\r");
    EXPECT_EQ(w->focusWidget(), child<QCheckBox>(w.get(), "zhulianxiren"));
    EXPECT_TRUE(w->isVisible());
    auto* memo = child<QPlainTextEdit>(w.get(), "beizhu");
    memo->setFocus();
    press(memo, Qt::Key_A, "a");
    press(memo, Qt::Key_Return, "\r");
    press(memo, Qt::Key_B, "b");
    EXPECT_EQ(memo->toPlainText(), "a\nb") << "a memo keeps its line breaks";
    EXPECT_EQ(cell("select count(*) from lianxiren").toInt(), 0);
}

TEST_F(RecordWindows, TheQuotationOpensItsFileOrSaysItIsMissing) {
    QList<QUrl> launched;
    // URLs are captured here instead of being launched. An empty path and a missing file each show
    // the message. The existing file is opened exactly once, as a local-file URL, with no further
    // message.
    TServiceRecord_frm::openExternal = [&launched](const QUrl& url) { launched << url; };
    std::unique_ptr<QDialog> w(WindowOpener::instance().create("spbj_frm"));
    w->show();
    auto* path = child<QLineEdit>(w.get(), "wenjianlj");
    auto* open = child<QPushButton>(w.get(), "openButton");
    open->click();
    path->setText(dir.path() + "/nothing.doc");
    open->click();
    EXPECT_EQ(messages.shown(), QStringList(2, u8("路径下不存在该文件")));
    const QString file = dir.path() + "/quote.doc";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    path->setText(file);
    open->click();
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].toLocalFile(), file);
    EXPECT_EQ(messages.shown().size(), 2);
}

// A quoted price shows as every window shows money, and reads back as the amount stored.
TEST_F(RecordWindows, TheQuotedPriceShowsAsMoney) {
    std::unique_ptr<QDialog> w(WindowOpener::instance().create("spbj_frm"));
    auto* d = static_cast<TServiceRecord_frm*>(w.get());
    w->show();
    auto* price = child<QLineEdit>(w.get(), "danjia");
    // The price is right-aligned. Two-decimal amounts gain a trailing zero (16.5 shows as 16.50),
    // longer ones keep all their decimals, and empty stays empty. values() returns the shown text.
    EXPECT_TRUE(price->alignment() & Qt::AlignRight);
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"16.5", "16.50"}, {"0.0125", "0.0125"}, {"", ""}};
    for (const auto& c : cases) {
        d->setValues({{"danjia", u8(c.stored)}});
        EXPECT_EQ(price->text().toStdString(), c.shown) << c.stored;
        EXPECT_EQ(d->values().value("danjia").toString().toStdString(), c.shown);
    }
    price->setText("3");
    emit price->editingFinished();
    // editingFinished reformats the typed "3" to two decimals, "3.00".
    EXPECT_EQ(price->text().toStdString(), "3.00");
}

}  // namespace
