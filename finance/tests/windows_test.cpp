// The account list, its dialogs and the movement list, driven offscreen.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gmock/gmock.h>

#include "core/testsupport/uirules.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "finance/finance.h"
#include "finance/gscc_jiben_frm.h"
#include "finance/gscccz_caozuo_frm.h"
#include "finance/gsccmx_frm.h"
#include "finance/movementkinds.h"
#include "finance/movements.h"
#include "finance/tests/fixture.h"
#include "masterdata/pickers.h"
#include "masterdata/zd_caozuo_frm.h"

using namespace jxc;
namespace mv = jxc::movement;

namespace {

// A payment window as the picker sees it: a named window with an account field "gscc".
struct PaymentWindow {
    // The QDialog parent owns the field. The window is shown because the picker only hands
    // accounts to windows that are open.
    explicit PaymentWindow(const char* name) {
        window.setObjectName(name);
        field = new QLineEdit(&window);
        field->setObjectName("gscc");
        window.show();
    }
    QDialog window;
    QLineEdit* field;
};

class Windows : public test::FinanceFixture {
protected:
    // The next dialog opened from a window runs this and is then closed.
    void onNextDialog(std::function<void(QDialog*)> fn) {
        // This replaces any earlier callback. The work is queued with the dialog as its context
        // object, so it runs once an event loop turns after the dialog exists, and Qt drops the
        // call if the dialog is destroyed first. Rejecting a dialog that fn left visible ends its
        // run, so the code that opened it can continue.
        WindowOpener::instance().onCreated = [fn](QDialog* d) {
            QTimer::singleShot(0, d, [d, fn] {
                fn(d);
                if (d->isVisible()) d->reject();
            });
        };
    }
    // Looks up the column index once from the field name, then collects the display text of every
    // model row in model order.
    static QStringList rowsOf(DataGrid* grid, const QString& field) {
        QStringList out;
        const int c = grid->columnOf(field);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->text(r, c);
        return out;
    }
};

TEST_F(Windows, AccountListShowsItsColumnsTitlesAndTotalsWithoutTheSalesOnlyAccount) {
    addAccount("KH1", "工商银行", "6222", 1000.5);
    addAccount("KH2", "现金", "0", 200);
    addAccount("FD000001KH000000", "门店", "0", 7);
    Tgscc_jiben_frm w;
    EXPECT_EQ(w.objectName(), "gscc_jiben_frm");
    EXPECT_EQ(w.windowTitle(), "公司资金账号管理");
    EXPECT_FALSE(w.RzPageControl1->isVisibleTo(&w));
    DataGrid* grid = w.DBGridEh1;
    EXPECT_EQ(grid->fields(), (QStringList{"leixing", "kahao", "jine", "sfmr", "jdrq"}));
    EXPECT_EQ(grid->columnTitle("leixing"), "账号类型");  // from section gscc
    EXPECT_EQ(grid->footerText("leixing"), "合计：");
    EXPECT_EQ(grid->footerText("kahao"), "2");
    // The footer sums the two listed accounts, 1000.5 + 200 = 1200.50. The kahao footer gives the
    // row count, 2, so the FD000001KH000000 account (7) is in neither.
    EXPECT_EQ(grid->footerText("jine"), "1200.50");

    // With the gscc section erased, column titles fall back to the field name. With a sales window
    // open, the list also takes in the sales-only account, giving 3 rows.
    m.settings().eraseSection("gscc");
    PaymentWindow sales("xs_xs_frm");  // the sales document offers that account as well
    Tgscc_jiben_frm fromSales;
    EXPECT_EQ(fromSales.DBGridEh1->model()->rowCount(), 3);
    EXPECT_EQ(fromSales.DBGridEh1->columnTitle("leixing"), "leixing");
}

TEST_F(Windows, TheEditDialogAddsRefusesAndEdits) {
    addAccount("KH1", "工商银行", "6222", 100);
    Tgscc_jiben_frm w;
    ScriptedMessageService messages;
    onNextDialog([&](QDialog* d) {
        auto* dlg = static_cast<Tgscccz_caozuo_frm*>(d);
        EXPECT_EQ(dlg->objectName(), "gscccz_caozuo_frm");
        EXPECT_EQ(dlg->windowTitle(), "公司账号管理信息");
        EXPECT_EQ(dlg->RzPanel1->text(), "公司账号信息");
        EXPECT_EQ(dlg->label("leixing")->text(), "账号类型：");  // the section's caption
        EXPECT_EQ(dlg->leixing->count(), 1);                     // the existing types
        EXPECT_EQ(dlg->leixing->currentText(), "");
        EXPECT_EQ(dlg->sfmr->currentText(), "否");
        EXPECT_EQ(dlg->jdrq->date(), QDate::currentDate());

        // The first click has no type and the second repeats an existing type and card, so two
        // messages appear in that order and the dialog stays open.
        dlg->RzBitBtn1->click();  // no type
        dlg->leixing->setEditText("工商银行");
        dlg->kahao->setText("6222");
        dlg->RzBitBtn1->click();  // duplicate
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(messages.shown(),
                  (QStringList{"类型为必填项目", "公司账号的类型和卡号 合起来必须是唯一的"}));
        // The card is left empty, and the query below finds it stored as '0'.
        dlg->kahao->clear();
        dlg->jine->setFocus();
        for (const char* key : {"5", "0", "a", "-", ".", "5"}) {
            const QString text = QString::fromUtf8(key);
            // The key code comes from the upper-cased character, because Qt key codes for Latin-1
            // characters equal their upper-case code points; "a" becomes Qt::Key_A. The event also
            // carries the text itself.
            QKeyEvent press(QEvent::KeyPress, text.toUpper()[0].unicode(), Qt::NoModifier, text);
            QApplication::sendEvent(dlg->jine, &press);
        }
        EXPECT_EQ(dlg->jine->text(), "50.5");  // letters and minus refused
        // Index 1 of sfmr is stored as '是', as the count query below checks.
        dlg->sfmr->setCurrentIndex(1);
        dlg->RzBitBtn1->click();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    });
    w.RzToolButton1->click();
    // The list reloads after the add: the existing KH1 row plus the new one.
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 2);
    EXPECT_EQ(count("select count(*) from gscc where leixing='工商银行' and kahao='0' and "
                    "jine=50.5 and sfmr='是'"),
              1);

    // Editing works on the current row, here KH1. The dialog opens in EditMode, filled from the
    // stored row.
    w.DBGridEh1->setCurrentRow(0);
    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<Tgscccz_caozuo_frm*>(d);
        EXPECT_EQ(dlg->mode, TTb_caozuo_frm::EditMode);
        EXPECT_EQ(dlg->leixing->currentText(), "工商银行");
        EXPECT_EQ(dlg->kahao->text(), "6222");
        EXPECT_EQ(dlg->jine->text(), "100.00");  // money as every field shows it
        EXPECT_EQ(dlg->jdrq->date(), QDate(2026, 1, 5));
        dlg->jine->setText("120.75");
        dlg->RzBitBtn1->click();
    });
    w.RzToolButton3->click();
    // Only the amount changed: the row count stays at 2, so the edit updated KH1 and inserted
    // nothing.
    EXPECT_DOUBLE_EQ(balance("KH1"), 120.75);
    EXPECT_EQ(count("select count(*) from gscc"), 2);
}

TEST_F(Windows, DeletionIsRefusedForAnAccountOfADocumentAndAskedOtherwise) {
    addAccount("KH1", "工商银行", "6222", 0);
    addAccount("KH2", "现金", "0", 0);
    // A jh document row refers to KH1, which makes KH1 undeletable.
    db().exec("insert into jh(liushuihao,gscc) values('JH1','KH1')");
    Tgscc_jiben_frm w;
    ScriptedMessageService messages;
    w.DBGridEh1->setCurrentRow(0);
    w.RzToolButton2->click();
    EXPECT_EQ(messages.shown(), QStringList{"此帐号有相关连接，不能删除"});
    messages.clear();
    // KH2 has no documents, so deleting it only asks for confirmation. The scripted "Yes" answers
    // that question, leaving KH1 as the sole row.
    w.DBGridEh1->setCurrentRow(1);
    messages.answer("Yes");
    w.RzToolButton2->click();
    EXPECT_EQ(messages.shown(), QStringList{"确实要删除所选中的数据么?"});
    EXPECT_EQ(db().scalar("select bianhao from gscc").toString(), "KH1");
    EXPECT_TRUE(messages.verify().isEmpty()) << messages.verify().toStdString();
}

TEST_F(Windows, ChangeTitlesOpensTheAccountTitleDialogAndRetitlesTheList) {
    addAccount("KH1", "工商银行", "6222", 0);
    Tgscc_jiben_frm w;
    onNextDialog([](QDialog* d) {
        auto* dlg = static_cast<ColumnTitleDialog*>(d);
        EXPECT_EQ(dlg->objectName(), "gscczd_caozuo_frm");
        EXPECT_EQ(dlg->windowTitle(), "公司资金账号字段修改");
        dlg->field("kahao")->setText("账号");
        dlg->RzBitBtn1->click();
    });
    // The new title is both shown in the grid and stored in settings under section gscc, key
    // kahao, where the list reads its titles.
    w.changeTitlesAction->trigger();
    EXPECT_EQ(w.DBGridEh1->columnTitle("kahao"), "账号");
    EXPECT_EQ(m.settings().readString("gscc", "kahao"), "账号");
}

TEST_F(Windows, PickingHandsTheAccountToTheFirstOpenPaymentWindow) {
    addAccount("KH1", "工商银行", "6222", 0);
    {
        // Without any payment window, pick returns false and the list stays open.
        Tgscc_jiben_frm none;  // no payment window open: nothing happens
        none.show();
        EXPECT_FALSE(none.pick());
        EXPECT_TRUE(none.isVisible());
    }
    PaymentWindow expense("gsqtzc_frm");
    PaymentWindow settlement("khwldk_frm");
    Tgscc_jiben_frm w;
    w.show();
    // The settlement window gets the account although it was opened after the expense window. The
    // shown text is type followed by card number, and the code KH1 travels as a separate hint. A
    // successful pick accepts and hides the list.
    EXPECT_TRUE(w.pick());
    EXPECT_EQ(settlement.field->text(), "工商银行6222");
    EXPECT_EQ(handedCode(settlement.field), "KH1");
    EXPECT_EQ(expense.field->text(), "");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());

    finance::AccountRef got;
    Tgscc_jiben_frm own;
    // With onPicked set, the account goes to the callback rather than to an open payment window,
    // even though two are still open.
    own.onPicked = [&](const finance::AccountRef& a) { got = a; };
    EXPECT_TRUE(own.pick());
    EXPECT_EQ(got, (finance::AccountRef{"KH1", "工商银行6222"}));

    onNextDialog([](QDialog* d) {
        auto* list = static_cast<Tgscc_jiben_frm*>(d);
        EXPECT_EQ(list->objectName(), "gscc_jiben_frm");
        list->pick();
    });
    // pickAccount opens the list as a dialog and returns what it picks, or nullopt when the dialog
    // is rejected.
    EXPECT_EQ(pickAccount(nullptr), (finance::AccountRef{"KH1", "工商银行6222"}));
    onNextDialog([](QDialog* d) { d->reject(); });
    EXPECT_EQ(pickAccount(nullptr), std::nullopt);
    EXPECT_EQ(expense.field->text(), "");  // a pick for the caller goes nowhere else

    // The delete * form is the Jet syntax that the database layer takes.
    db().exec("delete * from gscc");
    Tgscc_jiben_frm empty;
    empty.onPicked = [&](const finance::AccountRef&) { ADD_FAILURE() << "empty list picked"; };
    // An empty list has nothing to pick: pick returns false and never calls onPicked.
    EXPECT_FALSE(empty.pick());
}

class MovementList : public Windows {
protected:
    void SetUp() override {
        Windows::SetUp();
        addAccount("KH1", "工商银行", "6222", 0);
        addAccount("KH2", "现金", "0", 0);
        addStaff("YWY1", "王五");
        addStaff("YWY2", "赵六");
        using finance::recordMovement;
        const QDate today = QDate::currentDate();
        // Three movements: KH1 +100 sale today with document yewuzhu/XS1; KH2 -30 three days ago
        // with no document; KH1 -45.5 purchase yesterday with document jh/JH2.
        recordMovement(db(), {"KH1", 100, mv::kSale, "YWY1", "张三", "yewuzhu", "XS1", today});
        recordMovement(db(), {"KH2", -30, mv::kCompanyPaysCustomer, "YWY1", "张三", "", "",
                              today.addDays(-3)});
        recordMovement(db(), {"KH1", -45.5, mv::kPurchase, "YWY2", "供货商甲", "jh", "JH2",
                              today.addDays(-1)});
    }
    void TearDown() override {
        // The opener set in a test captures locals of that test, so it is reset before the next
        // test runs.
        finance::setDocumentViewOpener({});
        Windows::TearDown();
    }
    static void choose(QComboBox* box, const QString& value) {
        // Selects by item data rather than by shown text. A value with no item gives index -1,
        // which clears the selection.
        box->setCurrentIndex(box->findData(value));
    }
};

TEST_F(MovementList, ShowsEveryMovementWithAccountAndStaffNamesAndTheSum) {
    Tgsccmx_frm w;
    EXPECT_EQ(w.windowTitle(), "公司财产明细");
    DataGrid* g = w.movementGrid;
    QStringList titles;
    for (const QString& f : g->fields())
        titles << g->columnTitle(f);
    EXPECT_EQ(titles,
              (QStringList{"账号类型", "卡号", "金额", "明细", "姓名", "业务员姓名", "日期"}));
    EXPECT_EQ(rowsOf(g, "accountType"), (QStringList{"工商银行", "现金", "工商银行"}));
    EXPECT_EQ(rowsOf(g, "cardNumber"), (QStringList{"6222", "0", "6222"}));
    EXPECT_EQ(rowsOf(g, "staffName"), (QStringList{"王五", "王五", "赵六"}));
    EXPECT_EQ(g->footerText("accountType"), "合计：");
    // The footer sums all three amounts: 100 - 30 - 45.5 = 24.50.
    EXPECT_EQ(g->footerText("jine"), "24.50");
    EXPECT_EQ(w.accountChoice->itemText(0), "全部");
    // The first entry shows all accounts, followed by one entry per account: KH1 and KH2.
    EXPECT_EQ(w.accountChoice->count(), 3);
    QStringList menu;
    for (QAction* a : g->popupMenu()->actions())
        menu << a->text();
    EXPECT_EQ(menu, QStringList{"保存布局"});
}

TEST_F(MovementList, TheBannerPictureSpansTheWindowAndTheNameTakesTheRoomLeft) {
    Tgsccmx_frm w;
    w.show();
    w.resize(1229, 650);
    QApplication::processEvents();
    // The picture covers the band to its right end, however wide the window.
    const QImage band = w.banner->grab().toImage();
    ASSERT_GT(band.width(), 1000);
    const QColor right = band.pixelColor(band.width() - 3, band.height() / 2);
    EXPECT_NE(right, w.palette().color(QPalette::Window)) << right.name().toStdString();
    EXPECT_NE(right, w.banner->palette().color(QPalette::Window)) << right.name().toStdString();
    // The partner's name stretches, not the last column.
    DataGrid* g = w.movementGrid;
    QHeaderView* header = g->view()->horizontalHeader();
    // The header fills the viewport exactly, with no gap and no overflow.
    EXPECT_EQ(header->length(), g->view()->viewport()->width());
    EXPECT_GT(header->sectionSize(g->columnOf("khmc")), header->sectionSize(g->columnOf("mx")));
}

TEST_F(MovementList, FiltersByAccountStaffAndDatesAndKeepsTheDateFilterOnFind) {
    Tgsccmx_frm w;
    DataGrid* g = w.movementGrid;
    choose(w.accountChoice, "KH1");
    w.findButton->click();
    EXPECT_EQ(rowsOf(g, "khmc"), (QStringList{"张三", "供货商甲"}));
    // The account's sum is its balance less the balance entered in the dialog (0 here).
    EXPECT_EQ(g->footerText("jine"), "54.50");
    EXPECT_DOUBLE_EQ(balance("KH1"), 54.5);

    // What the staff picker writes: the name, with the code as hint.
    handOver(w.ywy, "王五", "YWY1");
    w.findButton->click();
    // KH1 and 王五 together leave only the sale, because the purchase belongs to YWY2.
    EXPECT_EQ(rowsOf(g, "mx"), QStringList{"销售"});
    choose(w.accountChoice, "all");
    w.findButton->click();
    EXPECT_EQ(rowsOf(g, "mx"), (QStringList{"销售", "公司给客户打款"}));

    // Yesterday as the start date drops the payment from three days ago, and the staff filter
    // still drops the purchase.
    w.fromDate->setDate(QDate::currentDate().addDays(-1));
    w.filterButton->click();
    EXPECT_EQ(w.filterButton->text(), "不过滤");
    EXPECT_EQ(rowsOf(g, "mx"), QStringList{"销售"});
    w.staffClearButton->click();
    EXPECT_EQ(w.ywy->text(), "");
    EXPECT_EQ(w.staffCode(), "");
    w.findButton->click();  // the date filter stays in force
    // With no staff filter, the start date still drops the movement from three days ago.
    EXPECT_EQ(rowsOf(g, "mx"), (QStringList{"销售", "进货"}));
    w.filterButton->click();
    EXPECT_EQ(w.filterButton->text(), "过滤");
    // Switching the filter off shows all three movements again.
    EXPECT_EQ(g->model()->rowCount(), 3);

    choose(w.accountChoice, "KH2");
    w.findButton->click();
    EXPECT_EQ(g->model()->rowCount(), 1);
    // allButton brings back all three rows after the KH2 filter.
    w.allButton->click();
    EXPECT_EQ(g->model()->rowCount(), 3);
}

TEST_F(MovementList, TheStaffButtonsPickAndClearTheHandler) {
    // A stand-in for the staff picker, handing over as the staff list does.
    WindowOpener::instance().registerWindow("ywy_jiben_frm1", [](QWidget* parent) -> QDialog* {
        auto* d = new QDialog(parent);
        d->setObjectName("ywy_jiben_frm1");
        return d;
    });
    Tgsccmx_frm w;
    w.show();
    onNextDialog([](QDialog* d) {
        deliverPick(firstOpenTarget(staffPickTargets()), "赵六", "YWY2");
        d->accept();
    });
    w.staffFindButton->click();
    EXPECT_EQ(w.ywy->text(), "赵六");
    EXPECT_EQ(w.staffCode(), "YWY2");
    w.findButton->click();
    // YWY2 has only the purchase movement.
    EXPECT_EQ(rowsOf(w.movementGrid, "mx"), QStringList{"进货"});
    w.staffClearButton->click();
    EXPECT_EQ(w.ywy->text(), "");
    EXPECT_EQ(w.staffCode(), "");
}

TEST_F(MovementList, OnlyAMovementOfADocumentOpensItsView) {
    Tgsccmx_frm w;
    // Row 0 is the sale with document XS1, yet nothing opens because no opener is set yet.
    w.openDocument(0);  // no views yet: nothing happens, nothing breaks
    QStringList opened;
    finance::setDocumentViewOpener([&](QWidget* parent, const QString& table, const QString& n) {
        EXPECT_EQ(parent, &w);
        opened << table + "/" + n;
    });
    for (int row = 0; row < 3; ++row)
        w.openDocument(row);
    // Row 1, the payment, has no document table or number, so it opens nothing.
    EXPECT_EQ(opened, (QStringList{"yewuzhu/XS1", "jh/JH2"}));
}

TEST_F(Windows, BothWindowsAreRegisteredUnderTheirNames) {
    registerFinanceWindows();
    for (const char* name : {"gscc_jiben_frm", "gsccmx_frm"}) {
        // unique_ptr owns each created window, so it is deleted at the end of the loop step.
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
    }
}

}  // namespace

TEST_F(Windows, TheAccountDialogAndListKeepTheLayoutRules) {
    addAccount("KH1", "中国工商银行北京中关村支行", "6222020200112233445", 1250.5);
    for (int mode : {TTb_caozuo_frm::AddMode, TTb_caozuo_frm::EditMode}) {
        SCOPED_TRACE(mode);
        // Each pass opens a fresh result set positioned on KH1, which the dialog reads from in
        // EditMode.
        db::ResultSet list = db().open("select * from gscc");
        list.first();
        Tgscccz_caozuo_frm dlg(list, mode);
        dlg.show();
        EXPECT_THAT(jxc::test::uiViolations(&dlg, {.minWidth = 420}), ::testing::IsEmpty());
        EXPECT_TRUE(dlg.isMarkedRequired("leixing"));
        EXPECT_EQ(dlg.jdrq->displayFormat(), "yyyy-MM-dd");
    }
    // The list takes most of the screen: 1000 px or more on a real one, less on the small
    // screen of the test platform.
    Tgscc_jiben_frm w;
    w.show();
    const QSize screen = w.screen()->availableGeometry().size();
    // The minimum width is 90 % of the available screen width, capped at 1000. On an 800-px screen
    // that gives 720, and on 1366 px it gives 1000.
    EXPECT_THAT(jxc::test::uiViolations(&w, {.minWidth = std::min(1000, screen.width() * 9 / 10),
                                             .enterHasMeaning = true,
                                             .screen = screen}),
                ::testing::IsEmpty());
    // On a wide screen the type keeps the width of its entries; the card number takes the
    // rest. Nothing is cut either way.
    addAccount("KH2", "现金", "0", 0);
    Tgscc_jiben_frm wide;
    wide.resize(1366, 700);
    wide.show();
    DataGrid* grid = wide.DBGridEh1;
    EXPECT_EQ(grid->stretchField(), "kahao");
    const int type = grid->columnWidth("leixing");
    // The 60 px allows for cell padding on top of the text width of the longest type.
    EXPECT_LT(type, grid->fontMetrics().horizontalAdvance("中国工商银行北京中关村支行") + 60)
        << "the type column is as wide as its longest entry, not the room left";
    EXPECT_GT(grid->columnWidth("kahao"), type);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        for (const char* field : {"leixing", "kahao", "jine"})
            EXPECT_EQ(grid->cellToolTip(row, grid->columnOf(field)), "") << field << row;
}
