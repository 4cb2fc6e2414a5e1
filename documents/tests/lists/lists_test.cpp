/*
 * Drives the document list windows, their document views and the journal window through their own
 * widgets against the fixture's database. Each test stores documents with store(), opens a window,
 * clicks its buttons or triggers its actions, and checks the rows, footers, messages, files and
 * report text that result. The Lists fixture registers the document windows before every test,
 * which the view tests rely on when they create a view window by name through the opener. setRange
 * only fills the date edits, so a range takes effect at the next query or all click. Dialogs
 * opened by an action are handled by callbacks given to onDialogs, and questions are answered
 * ahead of time through messages.answer.
 */
#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "core/sheet/workbook.h"
#include "core/testsupport/uirules.h"
#include "core/util/amountwords.h"
#include "core/widgets/grid/datagrid.h"
#include "documents/czrz_frm.h"
#include "documents/documentlists.h"
#include "documents/documents.h"
#include "documents/gsth_ck_frm.h"
#include "documents/jinhuo_ck_frm.h"
#include "documents/khth_ck_frm.h"
#include "documents/reversals.h"
#include "documents/sales_data.h"
#include "documents/tb_xx_frm.h"
#include "documents/tests/lists/lists_fixture.h"
#include "documents/xiangxijh_frm.h"
#include "documents/xs_ck_frm.h"
#include "documents/xs_ckxx_frm.h"
#include "finance/djhk_frm.h"
#include "finance/finance.h"
#include "finance/gsccmx_frm.h"
#include "finance/movementkinds.h"
#include "masterdata/pickers.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::test {
namespace {

using documents::DocumentKind;

// Fixed days in one month, so a range can include, exclude or straddle the stored documents
// independently of today's date.
const QDate kMarch1(2026, 3, 1);
const QDate kMarch5(2026, 3, 5);
const QDate kMarch10(2026, 3, 10);

// Returns the document numbers of the list's rows in row order, read from the liushuihao column,
// so a test compares both the set and the order a query produced; an empty list gives an empty
// string list.
QStringList numbersOf(documents::TB_ck_frm& list) {
    QStringList numbers;
    for (int r = 0; r < list.rows().recordCount(); ++r)
        numbers << list.rows().valueAt(r, list.rows().columnIndex("liushuihao")).toString();
    return numbers;
}

QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

class Lists : public ListsFixture {
protected:
    // Stops after a fatal fixture failure so nothing is registered on a half-built fixture, then
    // registers the document windows with the shared opener.
    void SetUp() override {
        ListsFixture::SetUp();
        if (HasFatalFailure()) return;
        documents::registerDocumentWindows(WindowOpener::instance());
    }
    // Only sets the two date edits; the list reads nothing until the query or all button is
    // clicked, so every caller clicks one afterwards.
    static void setRange(documents::TB_ck_frm& list, const QDate& from, const QDate& to) {
        list.fromDate->setDate(from);
        list.toDate->setDate(to);
    }
};

TEST_F(Lists, OpenOnTodayAndListTheDocumentsOnEitherEndOfTheRange) {
    // Three sales inside 1–10 March, the middle one in warehouse CK2 and the others in CK1, as the
    // warehouse case shows, plus one on 11 March that every range must leave out.
    const QString first = store(DocumentKind::Sale, kMarch1);
    const QString middle = store(DocumentKind::Sale, kMarch5, {}, {}, false, "CK2");
    const QString last = store(DocumentKind::Sale, kMarch10);
    store(DocumentKind::Sale, kMarch10.addDays(1));

    // A fresh list starts on today's single day, which holds none of these documents, so it is
    // empty and shows its empty label.
    documents::Txs_ck_frm list;
    EXPECT_EQ(list.fromDate->date(), QDate::currentDate());
    EXPECT_EQ(list.toDate->date(), QDate::currentDate());
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_FALSE(list.emptyLabel->isHidden());
    EXPECT_EQ(list.emptyLabel->text(), "没有记录");

    struct Case {
        const char* reason;
        QDate from, to;
        QString partner, warehouse;
        QStringList expected;
    };
    // All three stored sales belong to partner KH1, so KH1 keeps them all and KH9 keeps none; KH1
    // together with CK2 leaves only the middle sale.
    const Case cases[] = {
        {"both ends of the range are included",
         kMarch1,
         kMarch10,
         {},
         "all",
         {first, middle, last}},
        {"a one-day range lists that day", kMarch5, kMarch5, {}, "all", {middle}},
        {"a warehouse narrows the range", kMarch1, kMarch10, {}, "CK1", {first, last}},
        {"a partner narrows the range", kMarch1, kMarch10, "KH1", "all", {first, middle, last}},
        {"another partner has none", kMarch1, kMarch10, "KH9", "all", {}},
        {"partner and warehouse together", kMarch1, kMarch10, "KH1", "CK2", {middle}},
    };
    // The cases share one window, so each resets every filter: the partner is cleared when the
    // case gives none, and the warehouse combo is always set, the data "all" choosing every
    // warehouse.
    for (const Case& c : cases) {
        setRange(list, c.from, c.to);
        if (c.partner.isEmpty())
            clearHandOver(list.ghshang);
        else
            handOver(list.ghshang, "李四", c.partner);
        list.ck->setCurrentIndex(list.ck->findData(c.warehouse));
        list.queryButton->click();
        EXPECT_EQ(numbersOf(list), c.expected) << c.reason;
        // The empty label is shown exactly when the query returned no rows.
        EXPECT_EQ(list.emptyLabel->isHidden(), !c.expected.isEmpty()) << c.reason;
    }
    // The first warehouse entry is the choice of all warehouses.
    EXPECT_EQ(list.ck->itemText(0), "全部");
}

TEST_F(Lists, ARangeEndingBeforeItStartsIsRefusedAndTheRowsStay) {
    const QString number = store(DocumentKind::Purchase, kMarch5);
    documents::Tjinhuo_ck_frm list;
    setRange(list, kMarch1, kMarch10);
    list.queryButton->click();
    ASSERT_EQ(numbersOf(list), QStringList{number});

    // An end before the start is refused with a message, and the rows of the previous query stay
    // instead of being cleared.
    setRange(list, kMarch10, kMarch1);
    list.queryButton->click();
    EXPECT_EQ(messages.shown().join("|"), QString("结束日期不能早于开始日期"));
    EXPECT_EQ(numbersOf(list), QStringList{number});
}

TEST_F(Lists, PrintShowsAllDatesAfterAllAndTheRangeAgainAfterAQuery) {
    store(DocumentKind::CustomerReturn, kMarch5);
    documents::Tkhth_ck_frm list;
    setRange(list, kMarch1, kMarch10);

    // The all button ignores the date edits: the 5 March document is listed and the list reports
    // that it shows all dates, which the printed heading reflects instead of a range.
    list.allButton->click();
    EXPECT_TRUE(list.showsAllDates());
    EXPECT_EQ(list.rows().recordCount(), 1);
    reports::ReportEngine engine;
    list.fillReport(engine);
    EXPECT_TRUE(engine.fileName().endsWith("report/客户退货列表.fr3"));
    QString text = engine.prepare().toText();
    EXPECT_TRUE(text.contains("全部日期")) << text.toStdString();
    EXPECT_FALSE(text.contains("从： ")) << text.toStdString();
    // The rows print with the names beside the codes, and the operator's staff name.
    EXPECT_TRUE(text.contains("李四")) << text.toStdString();
    EXPECT_TRUE(text.contains("一号仓")) << text.toStdString();
    EXPECT_TRUE(text.contains("张三")) << text.toStdString();

    // A query switches back to the range, so the printed heading shows the from and to dates set
    // earlier.
    list.queryButton->click();
    EXPECT_FALSE(list.showsAllDates());
    list.fillReport(engine);
    text = engine.prepare().toText();
    EXPECT_FALSE(text.contains("全部日期")) << text.toStdString();
    EXPECT_TRUE(text.contains("从： 2026-03-01")) << text.toStdString();
    EXPECT_TRUE(text.contains("到： 2026-03-10")) << text.toStdString();
}

TEST_F(Lists, PrintOfAListStillFillingReadsTheRestUnderTheBusyCursor) {
    // The server's client library hands over a result whole: only the file fills in the
    // background.
    if (db().isServer()) GTEST_SKIP() << "the server engine reads a list whole";
    // More documents than the list reads at first, so the model is still filling in the background
    // when printing starts.
    constexpr int kDocuments = kListFirstRows + 40;
    for (int i = 0; i < kDocuments; ++i)
        store(DocumentKind::CustomerReturn, kMarch5);
    documents::Tkhth_ck_frm list;
    list.allButton->click();
    ASSERT_TRUE(list.DBGridEh1->model()->isFilling());
    // Whatever reads the rest of the rows tells the list's readers so.
    bool readIdle = false;
    // Called on each notification from the rows; readIdle becomes true if any arrives while no
    // wait cursor is set, which would mean rows were read outside the busy cursor.
    const int id = list.rows().subscribe([&readIdle] {
        const QCursor* cursor = QApplication::overrideCursor();
        readIdle = readIdle || !cursor || cursor->shape() != Qt::WaitCursor;
    });
    reports::ReportEngine engine;
    list.fillReport(engine);
    list.rows().unsubscribe(id);
    EXPECT_FALSE(readIdle) << "the rest was read without the busy cursor";
    // The busy cursor is removed again after printing, and every document reached both the grid
    // and the report text.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(list.DBGridEh1->model()->rowCount(), kDocuments);
    EXPECT_GE(engine.prepare().toText().count(u8("一号仓")), kDocuments);
}

TEST_F(Lists, ColumnsAndFootersSumTheMoneyAndQuantities) {
    // Worked totals: the first sale is 2×10 + 3×1.5 = 24.50 with 10 paid, the second 1×0.25 = 0.25
    // paid in full, so the footers read amount 24.75, paid 10.25, owing 14.50 and quantity 2+3+1 =
    // 6.
    store(DocumentKind::Sale, kMarch5, {line("SP1", 2, 10), line("SP2", 3, 1.5)}, 10.0);
    store(DocumentKind::Sale, kMarch5, {line("SP2", 1, 0.25)});
    documents::Txs_ck_frm list;
    // The sales columns are there from the first opening on.
    EXPECT_EQ(list.DBGridEh1->visibleFieldsInOrder(),
              (QStringList{"liushuihao", "riqi", "partnerName", "warehouseName", "staffName",
                           "zjine", "zhekou", "yfjine", "sfjine", "qkjine", "zshuliang",
                           "zddanjuhao", "qita", "sfpf", "djzhuangtai", "sfshangchuan"}));
    setRange(list, kMarch1, kMarch10);
    list.queryButton->click();
    EXPECT_EQ(list.DBGridEh1->columnTitle("partnerName"), "客户名称");
    EXPECT_EQ(list.DBGridEh1->columnTitle("yfjine"), "应收金额");
    // The djzhuangtai column carries an owing title and its footer equals the qkjine total, 14.50.
    EXPECT_EQ(list.DBGridEh1->columnTitle("djzhuangtai"), "欠款金额");
    EXPECT_EQ(list.DBGridEh1->footerText("liushuihao"), "合计：");
    EXPECT_EQ(list.DBGridEh1->footerText("zjine"), "24.75");
    EXPECT_EQ(list.DBGridEh1->footerText("sfjine"), "10.25");
    EXPECT_EQ(list.DBGridEh1->footerText("qkjine"), "14.50");
    EXPECT_EQ(list.DBGridEh1->footerText("djzhuangtai"), "14.50");
    EXPECT_EQ(list.DBGridEh1->footerText("zshuliang"), "6");

    // The supplier returns list relabels the partner and money columns and has no sfpf column,
    // which columnOf reports as -1.
    documents::Tgsth_ck_frm returns;
    EXPECT_EQ(returns.DBGridEh1->columnTitle("partnerName"), "供货商名称");
    EXPECT_EQ(returns.DBGridEh1->columnTitle("yfjine"), "应收金额");
    EXPECT_EQ(returns.DBGridEh1->columnTitle("sfjine"), "实收金额");
    EXPECT_EQ(returns.DBGridEh1->columnOf("sfpf"), -1);
}

TEST_F(Lists, ColumnsFitTheGridAndTheNameTakesTheRoomLeft) {
    store(DocumentKind::Sale, kMarch5, {line("SP1", 2, 10)}, 5.0);
    const struct {
        const char* customer;
        int width;  // the list on a 1366×768 screen, and on a wide screen
        bool cut;
    } cases[] = {
        // Columns held wide only by their titles show them on two lines, so that a customer's
        // usual name is not cut on the small screen.
        {"杭州西湖区锦绣家园装修工程队", 1229, false},
        {"杭州市西湖区锦绣家园装饰装修工程有限公司第三施工队", 1229, false},
        {"杭州市西湖区锦绣家园装饰装修工程有限公司第三施工队驻滨江区九堡镇项目部材料组"
         "杭州市西湖区锦绣家园装饰装修工程有限公司第三施工队",
         1229, true},
    };
    // Each case renames customer KH1 and requeries the customer lookup before opening a new list,
    // so the grid shows the new name at the given width.
    for (const auto& c : cases) {
        db().exec("update khinfo set mingcheng=? where bianhao='KH1'", {u8(c.customer)});
        m.customerLookup().requery();
        documents::Txs_ck_frm list;
        list.show();
        list.resize(c.width, 650);
        setRange(list, kMarch1, kMarch10);
        list.queryButton->click();
        // Lets the queued show, resize and layout events run before the header is measured.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        QHeaderView* header = list.DBGridEh1->view()->horizontalHeader();
        const int viewport = list.DBGridEh1->view()->viewport()->width();
        // Every column, the last ("还款记录") included, is inside the grid: no scrolling.
        EXPECT_LE(header->length(), viewport) << c.customer << c.width;
        EXPECT_FALSE(list.DBGridEh1->view()->horizontalScrollBar()->isVisible()) << c.width;
        // The name takes what the others leave; a cut name shows in full as its tooltip.
        const int name = list.DBGridEh1->columnOf("partnerName");
        // Together with the check above, the columns fill the viewport to within one pixel, so the
        // name column takes whatever width the others leave.
        EXPECT_GE(header->length(), viewport - 1) << c.width;
        // At 1229 pixels the two shorter names fit and show no tooltip; only the longest is cut
        // and shows its full text as one.
        EXPECT_EQ(!list.DBGridEh1->cellToolTip(0, name).isEmpty(), c.cut)
            << c.customer << " " << c.width;
        // Titles are never cut: a long one takes a second line.
        for (int col = 0; col < header->count(); ++col)
            if (!header->isSectionHidden(col))
                EXPECT_TRUE(list.DBGridEh1->titleFits(col)) << list.DBGridEh1->model()
                                                                   ->headerData(col, Qt::Horizontal)
                                                                   .toString()
                                                                   .toStdString()
                                                            << " " << c.width;
        // Numbers are never cut to make room.
        for (const char* money : {"yfjine", "sfjine", "djzhuangtai"}) {
            const int col = list.DBGridEh1->columnOf(money);
            // Money columns this list does not have report -1 and are skipped.
            if (col >= 0) EXPECT_TRUE(list.DBGridEh1->cellToolTip(0, col).isEmpty()) << money;
        }
    }
}

TEST_F(Lists, PopupOffersViewDeleteSaveLayoutAndTheSaleRepayment) {
    documents::Tjinhuo_ck_frm purchases;
    // The purchase list offers view, delete and save layout; the sales list adds reprinting the
    // ticket and repayment by document.
    EXPECT_EQ(menuTexts(purchases.DBGridEh1->popupMenu()),
              (QStringList{"查看", "删除", "保存布局"}));
    registerFinanceWindows();
    documents::Txs_ck_frm sales;
    EXPECT_EQ(menuTexts(sales.DBGridEh1->popupMenu()),
              (QStringList{"查看", "删除", "补打小票", "保存布局", "按单据还款"}));
    EXPECT_TRUE(sales.repayAction->isEnabled());
    sales.repayAction->trigger();  // an empty list repays nothing
    // No repayment window opens because there is no current row to repay.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Lists, TheRepaymentOfTheCurrentSaleIsBookedAndTheListReadAgain) {
    registerFinanceWindows();
    // A sale of 20.00 with nothing paid, so the repayment dialog shows 20.00 owed; paying 5 leaves
    // 20 − 5 = 15 in djzhuangtai, both in the database and in the reread grid row.
    const QString number = store(DocumentKind::Sale, kMarch5, {}, 0.0);
    documents::Txs_ck_frm list;
    list.allButton->click();
    list.DBGridEh1->setCurrentRow(0);
    // The dialog callback enters 5 and confirms; the Yes answered beforehand accepts the
    // confirmation question that follows.
    onDialogs({[](QDialog* d) {
        auto* w = qobject_cast<Tdjhk_frm*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->RzDBEdit3->text(), "20.00");
        w->RzEdit5->setText("5");
        w->RzBitBtn2->click();
    }});
    messages.answer("Yes");
    list.repayAction->trigger();
    EXPECT_EQ(opened, QStringList{"djhk_frm"});
    // Two messages: the confirmation naming the amount, then the success notice.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[0].startsWith("确认 ")) << messages.shown()[0].toStdString();
    EXPECT_TRUE(messages.shown()[0].endsWith(" 打款 5.00 元？"))
        << messages.shown()[0].toStdString();
    EXPECT_EQ(messages.shown()[1], QString("打款成功"));
    EXPECT_DOUBLE_EQ(
        db().scalar("select djzhuangtai from yewuzhu where liushuihao=" + db::quoted(number))
            .toDouble(),
        15);
    EXPECT_EQ(list.DBGridEh1->model()->text(0, list.DBGridEh1->columnOf("djzhuangtai")), "15.00");
    // A sale with a repayment can no longer be deleted.
    list.deleteAction->trigger();
    EXPECT_EQ(messages.last(), QString("此单据有还款记录，不能删除"));
}

TEST_F(Lists, AnEmptyListViewsNothingAndSaysSoOnDelete) {
    documents::Txs_ck_frm list;
    // With no current row, view opens nothing and delete asks the user to choose a document first,
    // without any confirmation question.
    list.viewAction->trigger();
    EXPECT_TRUE(opened.isEmpty());
    list.deleteAction->trigger();
    EXPECT_EQ(messages.shown().join("|"), QString("请先选择要删除的单据"));
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(Lists, ViewOpensTheCurrentDocumentInItsView) {
    const QString number = store(DocumentKind::Purchase, kMarch5);
    documents::Tjinhuo_ck_frm list;
    list.allButton->click();
    list.DBGridEh1->setCurrentRow(0);
    QString shown;
    // Captures the number the opened view shows, to check that it is the chosen purchase.
    onDialogs({[&](QDialog* d) { shown = d->findChild<QLineEdit*>("bianhao")->text(); }});
    list.viewAction->trigger();
    EXPECT_EQ(opened, QStringList{"xiangxijh_frm"});
    EXPECT_EQ(shown, number);
}

TEST_F(Lists, SaleDeletionIsRefusedWithoutThePermissionAndAsksNothing) {
    const QString number = store(DocumentKind::Sale, kMarch5);
    // Stores a disabled grant of the sale-delete permission for logid 2; the list refuses with a
    // message before asking anything, and the document stays stored.
    const int key = m.permissionIdOf(documents::kSaleDeletePermission);
    ASSERT_GE(key, 0);
    db().exec("insert into logpass (logid, passid, enable) values (?, ?, ?)", {2, key, false});
    documents::Txs_ck_frm list;
    list.allButton->click();
    list.DBGridEh1->setCurrentRow(0);
    list.deleteAction->trigger();
    EXPECT_EQ(messages.shown().join("|"), QString("您没有删除销售单的权限"));
    EXPECT_EQ(count("select count(*) from yewuzhu where liushuihao=" + db::quoted(number)), 1);
}

TEST_F(Lists, ARepaymentRecordedAfterTheListWasReadBlocksTheDeletion) {
    const QString number = store(DocumentKind::Sale, kMarch5, {}, 0.0);
    documents::Txs_ck_frm list;
    list.allButton->click();
    list.DBGridEh1->setCurrentRow(0);
    // Sets the flag in the database after the list has read the row; the deletion still refuses,
    // so it checks the stored record and not the row it read.
    db().exec("update yewuzhu set sfshangchuan='是' where liushuihao=" + db::quoted(number));
    list.deleteAction->trigger();
    EXPECT_EQ(messages.shown().join("|"), QString("此单据有还款记录，不能删除"));
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
}

TEST_F(Lists, DeletionAsksThenReversesAndRereadsTheList) {
    struct Case {
        DocumentKind kind;
        const char* table;
    };
    // For each kind: store, refuse once with No, then delete with Yes; the tables must end as they
    // were before the store, apart from the number counter.
    for (const Case c :
         {Case{DocumentKind::Purchase, "jh"}, Case{DocumentKind::Sale, "yewuzhu"},
          Case{DocumentKind::CustomerReturn, "th"}, Case{DocumentKind::SupplierReturn, "gsth"}}) {
        const QStringList before = dump();
        const QString number = store(c.kind, kMarch5);
        // Each kind has its own list window, all driven through the common TB_ck_frm base.
        std::unique_ptr<documents::TB_ck_frm> list;
        switch (c.kind) {
            case DocumentKind::Purchase:
                list = std::make_unique<documents::Tjinhuo_ck_frm>();
                break;
            case DocumentKind::Sale:
                list = std::make_unique<documents::Txs_ck_frm>();
                break;
            case DocumentKind::CustomerReturn:
                list = std::make_unique<documents::Tkhth_ck_frm>();
                break;
            case DocumentKind::SupplierReturn:
                list = std::make_unique<documents::Tgsth_ck_frm>();
                break;
        }
        list->allButton->click();
        list->DBGridEh1->setCurrentRow(0);

        messages.clear();
        // Answering No leaves the document and the listed rows untouched.
        messages.answer("No");
        list->deleteAction->trigger();
        EXPECT_EQ(messages.shown().join("|"), QString("确实要删除所选中的数据么?")) << c.table;
        EXPECT_EQ(numbersOf(*list), QStringList{number}) << c.table;

        messages.answer("Yes");
        // Answering Yes reverses the document and rereads the list, which is then empty.
        list->deleteAction->trigger();
        EXPECT_EQ(messages.verify(), "") << c.table;
        EXPECT_TRUE(list->rows().isEmpty()) << c.table;
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + c.table), 0) << c.table;
        // Every table but the number counter is as before the document.
        QStringList after = dump();
        after.removeIf([](const QString& row) { return row.startsWith("tceshi:"); });
        QStringList expected = before;
        expected.removeIf([](const QString& row) { return row.startsWith("tceshi:"); });
        EXPECT_EQ(after, expected) << c.table;
    }
}

TEST_F(Lists, ADocumentDeletedMeanwhileFailsWithTheEnginesTextAndTheListIsReread) {
    const QString number = store(DocumentKind::CustomerReturn, kMarch5);
    documents::Tkhth_ck_frm list;
    list.allButton->click();
    list.DBGridEh1->setCurrentRow(0);
    // Another program reverses the document first.
    documents::reverseDocument(DocumentKind::CustomerReturn, m, number);
    const QStringList before = dump();

    messages.answer("Yes");
    list.deleteAction->trigger();
    // First the confirmation, then the failure carrying the engine's text with the number; no
    // table changes and the reread list is empty.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1], "删除失败：单据已被删除：" + number);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(list.rows().isEmpty());
}

// ---- views ----

class Views : public Lists {};

TEST_F(Views, ShowTheStoredHeaderFooterAndLines) {
    // Gives account ZH1 a bank type and card number, which the view shows joined as one text.
    db().exec("update gscc set leixing='工商银行', kahao='6222' where bianhao='ZH1'");
    // 2×10 + 3×1.5 = 24.50 with 20 paid, stored with the fifth argument true; the view shows the
    // check box checked and the owing label.
    const QString number =
        store(DocumentKind::Sale, kMarch5, {line("SP1", 2, 10), line("SP2", 3, 1.5)}, 20.0, true);
    documents::Txs_ckxx_frm view;
    ASSERT_TRUE(view.showDocument(number));
    EXPECT_EQ(view.bianhao->text(), number);
    EXPECT_EQ(view.ck->text(), "一号仓");
    EXPECT_EQ(view.ghshang->text(), "李四");
    EXPECT_EQ(view.riqi->text(), "2026-03-05");
    EXPECT_EQ(view.zbianhao->text(), "Z-7");
    EXPECT_EQ(view.ywy->text(), "张三");
    EXPECT_EQ(view.gscc->text(), "工商银行6222");
    EXPECT_EQ(view.yfjine->text(), "24.50");
    EXPECT_EQ(view.sfjine->text(), "20.00");
    EXPECT_TRUE(view.RzCheckBox1->isChecked());
    EXPECT_EQ(view.qkjineLabel->text(), "此单欠款：");
    EXPECT_EQ(view.lines().recordCount(), 2);
    EXPECT_EQ(view.DBGridEh1->footerText("spmingcheng"), "合计：");
    EXPECT_EQ(view.DBGridEh1->footerText("shuliang"), "5");
    EXPECT_EQ(view.DBGridEh1->footerText("xjjine"), "24.50");
    EXPECT_EQ(view.DBGridEh1->columnTitle("sfpf"), "销售方式");

    // A sale of 20 with 5 paid: the check box is unchecked and 20 − 5 = 15.00 is owed.
    const QString owing = store(DocumentKind::Sale, kMarch5, {}, 5.0);
    ASSERT_TRUE(view.showDocument(owing));
    EXPECT_FALSE(view.RzCheckBox1->isChecked());
    EXPECT_EQ(view.qkjine->text(), "15.00");

    // An unknown number returns false and clears the shown number.
    EXPECT_FALSE(view.showDocument("XS999"));
    EXPECT_EQ(view.bianhao->text(), "");
}

TEST_F(Views, PrintWithTheTemplateAndVariablesOfTheirDocumentWindows) {
    for (DocumentKind kind : {DocumentKind::Purchase, DocumentKind::Sale,
                              DocumentKind::CustomerReturn, DocumentKind::SupplierReturn}) {
        // Each kind is stored with the same default goods line of total 20, so every print holds
        // the goods name and 20 in words.
        const QString number = store(kind, kMarch5);
        const QString window = documents::listInfo(kind).viewWindow;
        std::unique_ptr<QDialog> dialog(WindowOpener::instance().create(window));
        auto* view = qobject_cast<documents::TB_xx_frm*>(dialog.get());
        ASSERT_NE(view, nullptr) << window.toStdString();
        EXPECT_EQ(view->objectName(), window);
        ASSERT_TRUE(view->showDocument(number));
        reports::ReportEngine engine;
        view->fillReport(engine);
        EXPECT_TRUE(
            engine.fileName().endsWith("report/" + documents::documentPrint(kind).templateName))
            << window.toStdString();
        const QString text = engine.prepare().toText();
        EXPECT_TRUE(text.contains(number)) << window.toStdString();
        EXPECT_TRUE(text.contains("螺丝")) << text.toStdString();
        // The amount in capitals is a variable of the document window.
        EXPECT_TRUE(text.contains(amountInWords(20))) << text.toStdString();
    }
}

TEST_F(Views, ExportWritesTheFileOrSaysWhyAndRestoresTheProgramFolder) {
    // A model with a leading zero, which the spreadsheet must keep as text rather than as a
    // number.
    db().exec("update sp set xinghao='0618' where bianhao='SP1'");
    const QString number = store(DocumentKind::Sale, kMarch5);
    documents::Txs_ckxx_frm view;
    ASSERT_TRUE(view.showDocument(number));
    QStringList items;
    for (const QAction* a : view.exportButton->menu()->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"excel格式", "word 格式", "jpg  格式"}));

    using K = documents::Txs_ckxx_frm::ExportKind;
    for (const auto& [kind, name] : {std::pair{K::Excel, "a.xlsx"}, std::pair{K::Word, "a.odt"},
                                     std::pair{K::Jpeg, "a.jpg"}}) {
        // Moves the current folder to the temporary one before each export, so the check below
        // shows that the export returns to the program folder.
        QDir::setCurrent(QDir::tempPath());
        const QString path = dir.path() + "/" + name;
        EXPECT_EQ(view.exportTo(path, kind), "") << name;
        EXPECT_TRUE(QFile(path).size() > 0) << name;
        EXPECT_EQ(QDir::current(), QDir(m.programFolder())) << name;
    }
    // Successful exports show no message.
    EXPECT_TRUE(messages.shown().isEmpty());

    // The spreadsheet: the goods model stays the text it is, and the totals stand under the
    // titles of quantity and amount as on the printed page.
    const sheet::Sheet sheet = sheet::openWorkbook(dir.path() + "/a.xlsx")->sheet(0);
    // Returns the first row whose first cell has the given text, or -1 when none does.
    const auto rowStarting = [&](const QString& text) {
        for (int r = 0; r < sheet.rowCount(); ++r)
            if (sheet.cell(r, 0).toText() == text) return r;
        return -1;
    };
    // The title row, the first goods line numbered 1 and the totals row; the quantity and amount
    // columns are found by their titles and the model column by its value.
    const int titles = rowStarting("序号"), line = rowStarting("1"), totals = rowStarting("合计");
    ASSERT_GE(titles, 0);
    ASSERT_GE(line, 0);
    ASSERT_GE(totals, 0);
    int model = -1, quantity = -1, amount = -1;
    for (int c = 0; c < sheet.columnCount(); ++c) {
        const QString title = sheet.cell(titles, c).toText();
        if (title == "数量") quantity = c;
        if (title == "金额") amount = c;
        if (sheet.cell(line, c).toText() == "0618") model = c;
    }
    ASSERT_GE(model, 0) << "the model 0618 is in the line's row";
    EXPECT_EQ(sheet.cell(line, model).type, sheet::Cell::Type::Text);
    ASSERT_GE(quantity, 0);
    ASSERT_GE(amount, 0);
    EXPECT_EQ(sheet.cell(totals, quantity).type, sheet::Cell::Type::Number);
    // The default line is 2 at 10, so the totals are quantity 2 and amount 20, and the line's own
    // amount is 20.
    EXPECT_EQ(sheet.cell(totals, quantity).number, 2);
    EXPECT_EQ(sheet.cell(totals, amount).number, 20);
    EXPECT_EQ(sheet.cell(line, amount).number, 20);

    // A path inside folders that do not exist: the export returns a non-empty reason, shows
    // exactly one failure message and writes no file.
    const QString unwritable = dir.path() + "/no/such/folder/a.xlsx";
    EXPECT_NE(view.exportTo(unwritable, K::Excel), "");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith("导出失败：")) << messages.shown()[0].toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(Views, FundMovementsAndLedgerRowsOpenTheirDocumentsView) {
    // A sale and a purchase, each with 5 paid, give the two fund movements read below and one row
    // in each partner ledger.
    const QString sale = store(DocumentKind::Sale, kMarch5, {}, 5.0);
    const QString purchase = store(DocumentKind::Purchase, kMarch5, {}, 5.0);

    Tgsccmx_frm movements;
    movements.showAll();
    db::ResultSet& rows = movements.movements();
    // Each movement opens its document's view, the sale view for the sale and the purchase view
    // otherwise, showing the movement's number.
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString number = rows.valueAt(r, rows.columnIndex("lsh")).toString();
        QString shown;
        opened.clear();
        onDialogs({[&](QDialog* d) { shown = d->findChild<QLineEdit*>("bianhao")->text(); }});
        movements.openDocument(r);
        EXPECT_EQ(opened, QStringList{number == sale ? "xs_ckxx_frm" : "xiangxijh_frm"});
        EXPECT_EQ(shown, number);
    }
    EXPECT_EQ(rows.recordCount(), 2);

    // The partner ledgers: the remark the posting wrote names the document's table.
    for (const char* ledger : {"khhk", "gyhk"}) {
        db::ResultSet rs = db().open(QStringLiteral("select * from ") + ledger);
        ASSERT_EQ(rs.recordCount(), 1) << ledger;
        rs.first();
        opened.clear();
        onDialogs({});
        EXPECT_TRUE(
            documents::openLedgerDocument(nullptr, rs.asString("beizhu"), rs.asString("caozuo")));
        EXPECT_EQ(opened,
                  QStringList{rs.asString("caozuo") == sale ? "xs_ckxx_frm" : "xiangxijh_frm"});
    }
    // A movement kind that no document posting writes maps to no table.
    EXPECT_EQ(movement::ledgerDocumentTable("客户给公司打款"), "");

    // A document another program deleted opens no view and says so.
    db().exec("delete from jh where liushuihao=" + db::quoted(purchase));
    opened.clear();
    EXPECT_FALSE(documents::openDocumentView(nullptr, "jh", purchase));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.shown().join("|"), QString("单据已被删除：" + purchase));
}

TEST_F(Views, HideColumnPaneHidesTheSelectedColumnAndBackCloses) {
    const QString number = store(DocumentKind::Purchase, kMarch5);
    documents::Txiangxijh_frm view;
    ASSERT_TRUE(view.showDocument(number));
    EXPECT_EQ(view.qkjineLabel->text(), "此单欠款：");
    EXPECT_EQ(view.DBGridEh1->columnTitle("jinjia"), "单价");
    // Selects the goods spec column; a double click on the hide pane then hides that column.
    view.DBGridEh1->selectColumn(view.DBGridEh1->columnOf("spguige"));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.hideColumnPane, &dbl);
    EXPECT_FALSE(view.DBGridEh1->isColumnVisible("spguige"));
    // The view's popup holds only layout saving.
    EXPECT_EQ(menuTexts(view.DBGridEh1->popupMenu()), QStringList{"保存布局"});
    view.show();
    // Back closes the shown view.
    view.backButton->click();
    EXPECT_FALSE(view.isVisible());
}

// The switch lists the deleted documents of the chosen days greyed beside the stored ones; they
// count in no footer, open as they were, and are not deleted twice.
TEST_F(Lists, DeletedDocumentsOfTheDaysShowGreyedOnTheSwitch) {
    // Two sales on 5 March, one of them (3×1.5 = 4.50) reversed, and a third reversed sale ten
    // days earlier, outside the one-day range.
    const QString kept = store(DocumentKind::Sale, kMarch5);
    const QString gone = store(DocumentKind::Sale, kMarch5, {line("SP2", 3, 1.5)});
    const QString otherDay = store(DocumentKind::Sale, kMarch5.addDays(-10));
    documents::reverseDocument(DocumentKind::Sale, m, gone);
    documents::reverseDocument(DocumentKind::Sale, m, otherDay);

    documents::Txs_ck_frm list;
    setRange(list, kMarch5, kMarch5);
    list.queryButton->click();
    ASSERT_EQ(list.DBGridEh1->model()->rowCount(), 1);
    // The footer before the switch; showing deleted rows must leave it unchanged.
    const QString total = list.DBGridEh1->footerText("zjine");
    list.showDeleted->setChecked(true);
    ASSERT_EQ(list.DBGridEh1->model()->rowCount(), 2) << "the other day's deletion stays out";
    EXPECT_EQ(list.DBGridEh1->footerText("zjine"), total);
    // The grid's rows are mapped to the result rows through sourceRow, so the deleted row is found
    // by its number rather than by position.
    int row = -1;
    for (int r = 0; r < 2; ++r)
        if (list.rows().valueAt(list.DBGridEh1->model()->sourceRow(r),
                                list.rows().columnIndex("liushuihao")) == gone)
            row = r;
    ASSERT_GE(row, 0);
    const QModelIndex cell = list.DBGridEh1->model()->index(row, 0);
    EXPECT_EQ(list.DBGridEh1->model()->data(cell, Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::gray));
    EXPECT_DOUBLE_EQ(
        list.rows()
            .valueAt(list.DBGridEh1->model()->sourceRow(row), list.rows().columnIndex("zjine"))
            .toDouble(),
        4.5);

    // Viewing the deleted sale opens the sale view marked as deleted; deleting it again only
    // reports that it is already gone.
    list.DBGridEh1->setCurrentRow(row);
    QString title;
    onDialogs({[&](QDialog* d) { title = d->windowTitle(); }});
    list.viewAction->trigger();
    EXPECT_EQ(opened, QStringList{"xs_ckxx_frm"});
    EXPECT_TRUE(title.endsWith("（已删除）")) << title.toStdString();
    list.deleteAction->trigger();
    EXPECT_EQ(messages.last(), "单据已被删除：" + gone);

    // Unchecking hides it again, and the database still holds only the kept sale.
    list.showDeleted->setChecked(false);
    EXPECT_EQ(list.DBGridEh1->model()->rowCount(), 1);
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1) << "nothing written back";
}

// ---- the journal window ----

class JournalWindow : public Lists {};

// A deleted sale is listed in the journal and opens in its own view as it was, read-only, with
// who deleted it; the filters narrow the list and the check says the chain is whole.
TEST_F(JournalWindow, ListsTheEntriesAndShowsADeletedSaleAsItWas) {
    // Two posted sales and one reversal give the three journal entries counted below.
    const QString kept = store(DocumentKind::Sale, kMarch5);
    const QString gone =
        store(DocumentKind::Sale, kMarch5, {line("SP1", 2, 10), line("SP2", 3, 1.5)}, 20.0, true);
    documents::reverseDocument(DocumentKind::Sale, m, gone);

    documents::Tczrz_frm window;
    window.show();
    // The shown window passes the UI rules check with no violations.
    EXPECT_THAT(test::uiViolations(&window), ::testing::IsEmpty());
    EXPECT_EQ(window.DBGridEh1->model()->rowCount(), 3) << "two postings and a deletion";
    // Filtering on the deletion type leaves the single deletion entry.
    window.lx->setCurrentText("删除单据");
    window.queryButton->click();
    ASSERT_EQ(window.DBGridEh1->model()->rowCount(), 1);
    window.DBGridEh1->setCurrentRow(0);
    QString number, title, note;
    int lines = 0;
    bool printable = true;
    // Records what the view opened from the deletion entry shows: its number, title, line count,
    // status message and whether printing is enabled.
    onDialogs({[&](QDialog* d) {
        auto* view = qobject_cast<documents::TB_xx_frm*>(d);
        ASSERT_TRUE(view);
        number = view->bianhao->text();
        title = view->windowTitle();
        lines = view->lines().recordCount();
        note = view->statusBar->currentMessage();
        printable = view->printButton->isEnabled();
    }});
    window.viewButton->click();
    EXPECT_EQ(opened, QStringList{"xs_ckxx_frm"});
    EXPECT_EQ(number, gone);
    EXPECT_TRUE(title.endsWith("（已删除）")) << title.toStdString();
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(note.contains("删除")) << note.toStdString();
    EXPECT_FALSE(printable);

    // Index 0 drops the type filter; the number filter then keeps the kept sale's single posting.
    window.lx->setCurrentIndex(0);
    window.djh->setText(kept);
    window.queryButton->click();
    EXPECT_EQ(window.DBGridEh1->model()->rowCount(), 1);
    window.djh->clear();
    // The unusual filter, with the number cleared, keeps only the deletion.
    window.unusual->setChecked(true);
    window.queryButton->click();
    EXPECT_EQ(window.DBGridEh1->model()->rowCount(), 1) << "only the deletion is unusual";

    // The chain check returns its result and also shows it in the label and as a message.
    EXPECT_EQ(window.checkChain(), "日志完整（共 3 条记录）");
    EXPECT_EQ(window.checkResult->text(), "日志完整（共 3 条记录）");
    EXPECT_EQ(messages.last(), "日志完整（共 3 条记录）");
}

}  // namespace
}  // namespace jxc::test
