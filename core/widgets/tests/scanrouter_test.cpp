// A scan is told from a person's typing by its speed alone and lands in the barcode field of the
// window in front, wherever the focus is and whatever box is up; a person's typing lands where it
// was typed. Every key goes to the focus widget with a time stamp, as a keyboard's keys do.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "core/testsupport/tempfolder.h"
#include "core/util/inifile.h"
#include "core/widgets/keystrokes.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/scanrouter.h"

using namespace jxc;
namespace keys = jxc::keystrokes;

namespace {

// A window that takes scans: a barcode field that records every code Enter brings, and the
// controls a clerk's focus may be on when the next scan comes.
class Counter : public QDialog {
public:
    Counter() {
        auto* layout = new QVBoxLayout(this);
        barcode = new QLineEdit(this);
        date = new QDateEdit(QDate(2026, 12, 14), this);
        price = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("增加商品"), this);
        grid = new QTableView(this);
        model.setRowCount(3);
        model.setColumnCount(2);
        grid->setModel(&model);
        for (QWidget* w : std::initializer_list<QWidget*>{barcode, date, price, button, grid})
            layout->addWidget(w);
        connect(barcode, &QLineEdit::returnPressed, this, [this] { codes << barcode->text(); });
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        ScanRouter::instance().setScanField(barcode);
    }
    QLineEdit* barcode;
    QDateEdit* date;
    QLineEdit* price;
    QPushButton* button;
    QTableView* grid;
    QStandardItemModel model;
    QStringList codes;
    int clicks = 0;
};

// Waits (running the program) until the condition holds; false after two seconds.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

class ScanRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScanRouter::instance().setTiming({});
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { keys::settle(); }
    void scan(const QString& code, int gap = keys::kScannerGap) {
        ASSERT_TRUE(keys::type(code + '\n', gap));
    }
    Counter window;
};

TEST_F(ScanRouterTest, AScanLandsInTheBarcodeFieldWhereverTheFocusIs) {
    struct Case {
        const char* focus;
        std::function<QWidget*(Counter&)> control;
    };
    const Case cases[] = {
        {"barcode field", [](Counter& c) { return c.barcode; }},
        {"date", [](Counter& c) { return c.date; }},
        {"price", [](Counter& c) { return c.price; }},
        {"button", [](Counter& c) { return c.button; }},
        {"grid", [](Counter& c) { return c.grid; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        window.codes.clear();
        window.grid->setCurrentIndex(window.model.index(1, 1));
        c.control(window)->setFocus();
        scan("6900003");
        EXPECT_EQ(window.codes, QStringList{"6900003"});
        EXPECT_EQ(window.date->date(), QDate(2026, 12, 14)) << "the date is not re-dated";
        EXPECT_EQ(window.price->text(), "");
        EXPECT_EQ(window.clicks, 0);
        EXPECT_EQ(window.grid->currentIndex(), window.model.index(1, 1));
        EXPECT_EQ(QApplication::focusWidget(), window.barcode) << "the next scan lands there too";
    }
}

TEST_F(ScanRouterTest, TheNextScanReplacesWhatTheFieldHeld) {
    window.barcode->setText("1234567");
    window.price->setFocus();
    scan("6900002");
    EXPECT_EQ(window.codes, QStringList{"6900002"});
}

// The threshold: every key of a scan within 30 ms of the one before, at least four characters.
TEST_F(ScanRouterTest, APersonsTypingIsNeverTakenForAScan) {
    struct Case {
        const char* what;
        QString keys;
        int gap;
        bool scan;
    };
    const Case cases[] = {
        {"a scanner at 4 ms", "6900001", 4, true},
        {"a slow scanner at 30 ms", "6900001", 30, true},
        {"a fast typist at 45 ms", "1234", 45, false},
        {"a person at 150 ms", "1234", 150, false},
        {"three characters fast", "123", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.codes.clear();
        window.price->clear();
        window.price->setFocus();
        ASSERT_TRUE(keys::type(c.keys + '\n', c.gap));
        keys::settle();
        if (c.scan) {
            EXPECT_EQ(window.codes, QStringList{c.keys});
            EXPECT_EQ(window.price->text(), "");
        } else {
            EXPECT_TRUE(window.codes.isEmpty());
            EXPECT_EQ(window.price->text(), c.keys) << "typed where the focus is";
        }
    }
}

TEST_F(ScanRouterTest, APersonsLastKeyLandsBeforeAShortcutOrTabActs) {
    window.price->setFocus();
    ASSERT_TRUE(keys::type("12"));
    // Tab right after the last digit: the digit is in the price before the focus moves on.
    ASSERT_TRUE(keys::send(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
    EXPECT_EQ(window.price->text(), "12");
    EXPECT_EQ(QApplication::focusWidget(), window.button);
}

TEST_F(ScanRouterTest, KeysTheProgramSendsItselfAreNeverAScan) {
    window.price->setFocus();
    QTest::keyClicks(window.price, "6900001");
    QTest::keyClick(window.price, Qt::Key_Return);
    EXPECT_EQ(window.price->text(), "6900001");
    EXPECT_TRUE(window.codes.isEmpty());
}

// A box that informs is closed by the scan, a question keeps its default answer; the scan lands
// in the window after them, however many there are.
TEST_F(ScanRouterTest, AScanClosesTheBoxesInItsWayAndStillLands) {
    DialogMessageService boxes;
    bool answer = true;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(eventually(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        scan("6900001");
    });
    boxes.info(QStringLiteral("添加成功"));
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(eventually(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        // A second scan while the question of the first is still up.
        scan("6900002");
    });
    answer = boxes.ask(QStringLiteral("是否打印单据"));
    EXPECT_FALSE(answer) << "the question kept its default answer";
    EXPECT_TRUE(eventually([&] { return window.codes.size() == 2; }));
    EXPECT_EQ(window.codes, (QStringList{"6900001", "6900002"}));
}

// A dialog the window opened (a picker, a line dialog) keeps its fields: a scan made over it is
// not typed into them, and lands in the window once the dialog is closed.
TEST_F(ScanRouterTest, AScanOverADialogWaitsForTheWindow) {
    QDialog quantity(&window);
    auto* field = new QLineEdit(&quantity);
    (new QVBoxLayout(&quantity))->addWidget(field);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(eventually([&] { return QApplication::activeModalWidget() == &quantity; }));
        field->setFocus();
        scan("6900005");
        EXPECT_EQ(field->text(), "") << "never typed into the dialog's field";
        EXPECT_TRUE(window.codes.isEmpty()) << "not while the dialog is open";
        // The person's own typing still reaches the dialog.
        ASSERT_TRUE(keys::type("3"));
        keys::settle();
        EXPECT_EQ(field->text(), "3");
        quantity.accept();
    });
    quantity.exec();
    EXPECT_TRUE(eventually([&] { return window.codes == QStringList{"6900005"}; }));
}

// A window that watches every key of the program for its own Enter (a dialog that moves on to the
// next field with it) never sees a scan's keys, whenever it began to watch: the program offers
// each key to the router before any filter. A person's Enter still reaches it.
TEST_F(ScanRouterTest, AWindowsOwnFilterOfEveryKeyNeverTakesAScan) {
    struct EnterMovesOn : QObject {
        int enters = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::KeyPress) return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            ++enters;
            if (QWidget* focus = QApplication::focusWidget()) focus->nextInFocusChain()->setFocus();
            return true;
        }
    } filter;
    qApp->installEventFilter(&filter);
    for (QWidget* focus : std::initializer_list<QWidget*>{window.price, window.date, window.grid}) {
        SCOPED_TRACE(focus->metaObject()->className());
        window.codes.clear();
        focus->setFocus();
        scan("6900007");
        keys::settle();
        EXPECT_EQ(window.codes, QStringList{"6900007"});
        EXPECT_EQ(filter.enters, 0);
    }
    window.price->setFocus();
    ASSERT_TRUE(keys::type("12\n"));
    keys::settle();
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(window.price->text(), "12");
    EXPECT_EQ(filter.enters, 1);
    EXPECT_EQ(window.codes, QStringList{"6900007"});
}

TEST_F(ScanRouterTest, AWindowWithoutABarcodeFieldTakesScansAsKeys) {
    QDialog list;
    auto* search = new QLineEdit(&list);
    (new QVBoxLayout(&list))->addWidget(search);
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    search->setFocus();
    scan("6900001");
    EXPECT_EQ(search->text(), "6900001");
    EXPECT_TRUE(window.codes.isEmpty());
}

TEST(ScanTiming, IsReadFromTheCountersSettingsWithinSaneBounds) {
    test::TempFolder folder;
    IniFile ini(folder.path("sys.ini"));
    EXPECT_EQ(scanTimingFrom(ini).maxGapMs, 30);
    EXPECT_EQ(scanTimingFrom(ini).minLength, 4);
    ini.writeString("scanner", "maxgap", "50");
    ini.writeString("scanner", "minlength", "6");
    EXPECT_EQ(scanTimingFrom(ini).maxGapMs, 50);
    EXPECT_EQ(scanTimingFrom(ini).minLength, 6);
    ini.writeString("scanner", "maxgap", "900");
    ini.writeString("scanner", "minlength", "x");
    EXPECT_EQ(scanTimingFrom(ini).maxGapMs, 30) << "a gap no person types below is refused";
    EXPECT_EQ(scanTimingFrom(ini).minLength, 4);
}

}  // namespace
