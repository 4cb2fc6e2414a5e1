// The bundle and split windows' wiring: the goods dialog opening the bundle window, the goods
// picker and the component dialog, the warehouse list, the questions, the refusals that keep a
// window open, and the detail goods dialog of a first split.

#include <gmock/gmock.h>
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/testsupport/uirules.h"
#include "core/util/money.h"
#include "core/widgets/grid/datagrid.h"
#include "documents/tests/lists/lists_fixture.h"
#include "inventory/cfsp_pt_frm.h"
#include "inventory/inventory.h"
#include "inventory/kbcaifen_frm.h"
#include "inventory/kbsp_frm.h"
#include "inventory/tests/bundles/bundle_fixture.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "masterdata/partners_list.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/spcz_caozuo_frm.h"

namespace jxc::test {
namespace {

using namespace jxc::inventory;

// Runs the bundle and split windows on the lists fixture's shop with the bundles seeded. The
// onDialogs handlers are consumed one per dialog, in the order the dialogs open, which the opened
// lists below mirror.
class BundleWindows : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        if (HasFatalFailure()) return;
        seedBundles(db());
        // These registrations let the windows open each other by name, which the opened checks
        // depend on.
        registerBundleWindows();
        registerPartnerWindows();
        registerGoodsWindows();
    }

    // Picks the goods row with the code in an open goods picker.
    static void pickGoods(Tsp_jiben_frm1* picker, const QString& code) {
        ASSERT_NE(picker, nullptr);
        // The scan reads the picker's own query, so a code the picker filters out fails the ASSERT
        // below instead of being picked.
        db::ResultSet& goods = picker->query();
        int row = 0;
        while (row < goods.recordCount() &&
               goods.valueAt(row, goods.columnIndex("bianhao")).toString() != code)
            ++row;
        ASSERT_LT(row, goods.recordCount()) << code.toStdString() << " is not offered";
        // Both the grid's current row and the result set's position are moved, so pick() sees the
        // same row whichever it reads.
        picker->DBGridEh1->setCurrentRow(row);
        goods.setPosition(row);
        picker->pick();
    }
    // Picks the warehouse with the code in an open warehouse list.
    static void pickWarehouse(QDialog* d, const QString& code) {
        auto* list = qobject_cast<PartnerListWindow*>(d);
        ASSERT_NE(list, nullptr);
        db::ResultSet& rows = list->query();
        // There is no break, so if a code repeated, the last matching row would be taken. With no
        // match, pick() runs on whatever row is current and the EXPECT reports the outcome.
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, rows.columnIndex("bianhao")).toString() == code) {
                rows.setPosition(r);
                list->DBGridEh1->setCurrentRow(r);
            }
        EXPECT_TRUE(list->pick());
    }
    static void type(QLineEdit* edit, const QString& keys) {
        for (QChar c : keys) {
            // Sends one key press per character with that character as its text, so the edit's
            // validator filters it as it would a real keystroke; setText would go around the
            // validator.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    QString verify() { return messages.verify(); }
    // Only checks that a stock row exists; the warehouse defaults to CK1.
    bool hasRow(const QString& goods, const QString& warehouse = "CK1") {
        return count("select count(*) from kc where spbianhao=" + db::quoted(goods) +
                     " and ckbianhao=" + db::quoted(warehouse)) > 0;
    }
};

TEST_F(BundleWindows, ANewBundleIsComposedFromTheGoodsDialog) {
    // The kc row puts KB1 in stock, so the picker's refusal below comes from its being a bundle,
    // not from a lack of stock.
    db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('KB1',1,'CK1')");
    db::ResultSet list = db().open("select * from sp");
    Tspcz_caozuo_frm goods(list, TTb_caozuo_frm::AddMode, false, nullptr, "003", u8("套装"));
    goods.mingcheng->setText(u8("节日礼盒"));
    goods.sfkb->setCurrentText(u8("是"));
    goods.jinjia->setText("20");

    bool stayedOpen = false;
    // The first handler drives the whole composition. Its clicks open the later dialogs, whose
    // handlers run nested inside it in this order: warehouse list, picker, then two component
    // dialogs.
    onDialogs({
        [&](QDialog* d) {
            auto* w = qobject_cast<Tkbsp_frm*>(d);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->composing());
            EXPECT_FALSE(w->bundleCode().isEmpty());
            EXPECT_EQ(w->spbh->text(), u8("节日礼盒"));
            EXPECT_EQ(w->spshuliang->text(), "0");
            EXPECT_TRUE(w->ck->text().isEmpty());
            EXPECT_TRUE(w->headerRow->isVisible());
            EXPECT_TRUE(w->rows().isEmpty());
            w->addGoodsAction->trigger();
            // Adding goods before a warehouse is chosen is refused with a message and opens no
            // picker.
            EXPECT_EQ(messages.last(), u8("请您先选择要选择的仓库"));
            w->ckButton->click();  // the warehouse list, next step
            EXPECT_EQ(w->warehouseCode(), "CK1");
            w->addGoodsAction->trigger();  // the picker and two component dialogs
            ASSERT_EQ(w->rows().recordCount(), 2);
            // The footer of 4 is the quantity sum: 3 typed for SP1 below plus the default 1 for
            // SP2. The footer of 2 is the row count.
            EXPECT_EQ(w->DBGridEh1->footerText("spshuliang"), "4");
            EXPECT_EQ(w->DBGridEh1->footerText("spbianhao"), "2");
            stayedOpen = true;
            w->RzBitBtn1->click();
            EXPECT_EQ(w->result(), QDialog::Accepted);
        },
        [&](QDialog* d) { pickWarehouse(d, "CK1"); },
        [&](QDialog* d) {
            auto* picker = qobject_cast<Tsp_jiben_frm1*>(d);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->caller(), Tsp_jiben_frm1::Caller::BundleCompose);
            pickGoods(picker, "KB1");  // in stock, but a bundle
            EXPECT_EQ(messages.last(), u8("不能选择是捆绑商品的类型"));
            pickGoods(picker, "SP1");
            EXPECT_TRUE(picker->isVisible()) << "确定并新增 keeps the picker open";
            pickGoods(picker, "SP2");
            EXPECT_FALSE(picker->isVisible()) << "确定 closes it";
        },
        [&](QDialog* d) {
            auto* xz = qobject_cast<Tkbsp_xz_frm*>(d);
            ASSERT_NE(xz, nullptr);
            EXPECT_EQ(xz->windowTitle(), u8("选择窗口"));
            EXPECT_EQ(xz->banner->text(), u8("-----捆绑选择-----"));
            EXPECT_EQ(xz->RzEdit2->text(), "1");
            // Zero and empty are both refused by confirm(true) with the same message, and the
            // dialog stays open.
            for (const char* refused : {"0", ""}) {
                xz->RzEdit2->setText(refused);
                EXPECT_FALSE(xz->confirm(true));
                EXPECT_EQ(messages.last(), u8("请输入正确的数量"));
            }
            xz->RzEdit2->clear();
            type(xz->RzEdit2, "3a-");
            EXPECT_EQ(xz->RzEdit2->text(), "3") << "letters and signs never get in";
            xz->addAnotherButton->click();
        },
        [&](QDialog* d) {
            auto* xz = qobject_cast<Tkbsp_xz_frm*>(d);
            ASSERT_NE(xz, nullptr);
            xz->okButton->click();
        },
    });
    // Saving the new goods item is what opens the bundle window, so every handler above runs
    // inside this call.
    ASSERT_TRUE(goods.save());
    EXPECT_TRUE(stayedOpen);
    // The names follow the handlers: the bundle window first, then what its buttons opened.
    EXPECT_EQ(opened, QStringList({"kbsp_frm", "ck_jiben_frm", "sp_jiben_frm1", "kbsp_xz_frm",
                                   "kbsp_xz_frm"}));

    const QString code = text("select bianhao from sp where mingcheng='节日礼盒'");
    // The stored quantities follow the dialogs: SP1 got the typed 3 and SP2 kept the default 1.
    // assembled is 0 because composing assembles nothing.
    const QList<CompositionRow> stored = compositionOf(db(), code);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].goods, "SP1");
    EXPECT_DOUBLE_EQ(stored[0].quantity, 3);
    EXPECT_DOUBLE_EQ(stored[0].price, 8);
    EXPECT_EQ(stored[0].warehouse, "CK1");
    EXPECT_DOUBLE_EQ(stored[0].assembled, 0);
    EXPECT_EQ(stored[1].goods, "SP2");
    EXPECT_DOUBLE_EQ(stored[1].quantity, 1);
    // The bundle's cost is the composition at the components' average costs: 3 × 2.00 + 1 × 5.50 =
    // 11.5.
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='" + code + "'"), 11.5);
    EXPECT_DOUBLE_EQ(stock("SP1"), 10) << "composing moves no stock";
    EXPECT_TRUE(verify().isEmpty()) << verify().toStdString();
}

TEST_F(BundleWindows, TheStatusPaneChangesTheBundlesRetailPrice) {
    Tkbsp_frm w;
    // KB1 is viewed with its two existing components; the window is made active so that F2 reaches
    // it through the focus widget.
    w.showComposition("KB1");
    w.show();
    QApplication::setActiveWindow(&w);
    // The composition at its components' retail prices: 2 × SP1 and 3 × SP2.
    const double proposal = number("select lsjia from sp where bianhao='SP1'") * 2 +
                            number("select lsjia from sp where bianhao='SP2'") * 3;
    // The dialog proposes the components' retail total and shows the current price of 30, as
    // seeded.
    onDialogs({[&](QDialog* d) {
        auto* dialog = qobject_cast<TRetailPrice_frm*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u8("修改零售价格"));
        EXPECT_EQ(dialog->price->text(), moneyText(proposal));
        EXPECT_EQ(dialog->currentLabel->text(), u8("当前零售价：30.00"));
        dialog->price->setText("-1");
        // A negative price is refused and the dialog stays open. Then 35.5 is accepted, written to
        // sp and shown on the pane with two decimals.
        EXPECT_FALSE(dialog->confirm());
        EXPECT_EQ(messages.last(), u8("请输入正确的零售价"));
        dialog->price->setText("35.5");
        dialog->okButton->click();
    }});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"retailPriceDialog"});
    EXPECT_DOUBLE_EQ(number("select lsjia from sp where bianhao='KB1'"), 35.5);
    EXPECT_EQ(w.RzStatusPane1->text(), u8("零售价：35.50"));

    // A double click on the pane opens it too; "取消" changes nothing.
    onDialogs({[](QDialog* d) {
        auto* dialog = qobject_cast<TRetailPrice_frm*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->price->setText("99");
        dialog->cancelButton->click();
    }});
    QTest::mouseDClick(w.RzStatusPane1, Qt::LeftButton);
    // A second name in opened shows that the double click opened the same dialog again.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_DOUBLE_EQ(number("select lsjia from sp where bianhao='KB1'"), 35.5);
}

TEST_F(BundleWindows, ViewBundleChangesQuantitiesInPlaceAndTheGoodsDialogKeepsTheNewCost) {
    db::ResultSet list = db().open("select * from sp where bianhao='KB1'");
    list.first();
    // In edit mode of an existing bundle, the goods dialog shows the bundle button, which opens
    // the window for viewing, not composing.
    Tspcz_caozuo_frm goods(list, TTb_caozuo_frm::EditMode, false);
    goods.show();
    ASSERT_TRUE(goods.bundleButton->isVisible());
    onDialogs({[&](QDialog* d) {
        auto* w = qobject_cast<Tkbsp_frm*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->composing());
        // Viewing hides the header row and the add and delete actions; only the layout action
        // stays.
        EXPECT_FALSE(w->headerRow->isVisible());
        EXPECT_FALSE(w->addGoodsAction->isVisible());
        EXPECT_FALSE(w->deleteGoodsAction->isVisible());
        EXPECT_TRUE(w->saveLayoutAction->isVisible());
        EXPECT_EQ(w->RzStatusPane1->text(), u8("零售价：30.00"));
        ASSERT_EQ(w->rows().recordCount(), 2);
        QAbstractItemModel* model = w->DBGridEh1->view()->model();
        const QModelIndex quantity = model->index(0, w->DBGridEh1->columnOf("spshuliang"));
        const QModelIndex code = model->index(0, w->DBGridEh1->columnOf("spbianhao"));
        // Only the quantity column is editable, not the code column.
        EXPECT_FALSE(model->flags(code) & Qt::ItemIsEditable);
        ASSERT_TRUE(model->flags(quantity) & Qt::ItemIsEditable);
        // The quantity is typed into a plain edit that takes digits only.
        QAbstractItemDelegate* delegate = w->DBGridEh1->view()->itemDelegateForIndex(quantity);
        // The editor is built straight from the delegate, as the view would build it for an edit,
        // and is owned here by the unique_ptr.
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(w->DBGridEh1->view()->viewport(), {}, quantity));
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(edit, nullptr);
        delegate->setEditorData(edit, quantity);
        EXPECT_EQ(edit->text(), "2");
        edit->clear();
        // The text is typed, so the validator keeps digits and one point: "125.5x-" ends as
        // "125.5".
        type(edit, "125.5x-");
        EXPECT_EQ(edit->text(), "125.5");
        delegate->setModelData(edit, model, quantity);
        EXPECT_EQ(model->data(quantity, Qt::EditRole).toDouble(), 125.5) << "no cap, no rounding";
        // The value 4 replaces the edited one; dbsp still holds 2 until confirm.
        EXPECT_TRUE(model->setData(quantity, 4));
        EXPECT_DOUBLE_EQ(number("select spshuliang from dbsp where spbianhao='SP1'"), 2)
            << "nothing is written before 确定";
        EXPECT_TRUE(w->confirm());
    }});
    goods.bundleButton->click();
    EXPECT_DOUBLE_EQ(number("select spshuliang from dbsp where spbianhao='SP1'"), 4);
    // The new cost is 4 × 2.00 + 3 × 5.50 = 24.5, written by the bundle window's confirm.
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='KB1'"), 24.5);
    // "确定" of the goods dialog afterwards keeps the cost the bundle window set.
    ASSERT_TRUE(goods.save());
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='KB1'"), 24.5);
}

TEST_F(BundleWindows, ABundleWithoutComponentsIsComposedWhenViewed) {
    Tkbsp_frm w;
    w.show();
    // KB2 has no dbsp rows, so viewing it switches to composing, with the header row and the add
    // action shown.
    w.showComposition("KB2");
    EXPECT_TRUE(w.composing());
    EXPECT_TRUE(w.headerRow->isVisible());
    EXPECT_EQ(w.spbh->text(), u8("空包"));
    EXPECT_TRUE(w.addGoodsAction->isVisible());
}

TEST_F(BundleWindows, ARefusedOrFailedCompositionKeepsTheWindowAndItsRows) {
    Tkbsp_frm w;
    w.show();
    w.compose("KB2", u8("空包"));
    // An empty composition is refused before anything is written.
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("请先添加捆绑的货品"));
    // The warehouse is set directly with its caption and code rather than through the list.
    handOver(w.ck, u8("一号仓"), "CK1");
    w.appendComponent("SP1", 2);
    w.appendComponent("SP3", 1);
    w.DBGridEh1->setCurrentRow(1);
    // Deleting the current row 1 (SP3) leaves only SP1 × 2.
    w.deleteGoodsAction->trigger();
    ASSERT_EQ(w.rows().recordCount(), 1);
    // The trigger makes every dbsp insert fail, so the save aborts inside its transaction.
    db().exec("create trigger t before insert on dbsp begin select raise(abort, 'dbsp full'); end");
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("保存失败：dbsp full"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.rows().recordCount(), 1);
    // No dbsp row survives the failed save, yet the window keeps its one row for another try.
    EXPECT_EQ(count("select count(*) from dbsp where sp='KB2'"), 0);
    db().exec("drop trigger t");
    EXPECT_TRUE(w.confirm());
    // The save succeeds once the trigger is gone, and the cost is 2 × 2.00 = 4.
    EXPECT_DOUBLE_EQ(number("select avgPrice from sp where bianhao='KB2'"), 4);
}

TEST_F(BundleWindows, BundleAddPicksTheBundleAsksAndAssembles) {
    Tkbzengjia_frm w;
    w.show();
    EXPECT_EQ(w.objectName(), "kbzengjia_frm");
    EXPECT_EQ(w.windowTitle(), u8("捆绑增加"));
    EXPECT_EQ(w.banner->text(), u8("-----捆绑增加-----"));
    EXPECT_EQ(w.spshuliang->text(), "1");
    // With neither bundle nor warehouse chosen, confirm is refused.
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("请填写打包仓库和商品"));

    onDialogs({[&](QDialog* d) {
                   auto* picker = qobject_cast<Tsp_jiben_frm1*>(d);
                   ASSERT_NE(picker, nullptr);
                   EXPECT_EQ(picker->query().recordCount(), 2) << "only the bundles";
                   pickGoods(picker, "KB1");
               },
               [&](QDialog* d) { pickWarehouse(d, "CK1"); }});
    w.spbhButton->click();
    w.ckButton->click();
    EXPECT_EQ(w.spbh->text(), u8("工具包"));
    EXPECT_EQ(w.bundleCode(), "KB1");
    EXPECT_EQ(w.ck->text(), u8("一号仓"));
    // The grid lists KB1's two components once the bundle is picked.
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 2);

    w.spshuliang->setText("0");
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("请输入正确的数量"));
    w.spshuliang->clear();
    type(w.spshuliang, "6x");
    EXPECT_EQ(w.spshuliang->text(), "6");

    // Six kits need 6 × 2 = 12 screws against 10 in stock, so confirm asks whether to go on.
    const QString question = u8("螺丝库存数量为10数量不足\n是否继续添加");
    messages.answer("No");
    // Answering No keeps the window open and posts nothing, so KB1 still has no stock row.
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), question);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(hasRow("KB1"));
    messages.answer("Yes");
    EXPECT_TRUE(w.confirm());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Answering Yes assembles six kits: SP1 goes 10 − 12 = −2 and SP2 goes 20 − 18 = 2, so
    // component stock may go negative.
    EXPECT_DOUBLE_EQ(stock("KB1"), 6);
    EXPECT_DOUBLE_EQ(stock("SP1"), -2);
    EXPECT_DOUBLE_EQ(stock("SP2"), 2);
    EXPECT_TRUE(verify().isEmpty()) << verify().toStdString();
}

TEST_F(BundleWindows, BundleSplitRefusesAndFailsWithTheWindowOpen) {
    Tkbcaifen_frm w;
    w.show();
    EXPECT_EQ(w.objectName(), "kbcaifen_frm");
    EXPECT_EQ(w.windowTitle(), u8("拆分捆绑"));
    EXPECT_EQ(w.banner->text(), u8("-----拆分捆绑-----"));
    handOver(w.ck, u8("一号仓"), "CK1");
    handOver(w.spbh, u8("螺丝"), "SP1");
    // SP1 has no composition, so the split is refused because it is not a bundle.
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("您选择的不是捆绑商品，不能进行拆分操作"));
    handOver(w.spbh, u8("空包"), "KB2");
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("此捆绑商品还没有捆绑的货品，不能进行拆分操作"));

    handOver(w.spbh, u8("工具包"), "KB1");
    // The kc trigger makes the insert of a stock row fail. KB1 has no row in CK1, as the 0 in the
    // question shows.
    db().exec("create trigger t before insert on kc begin select raise(abort, 'kc full'); end");
    messages.answer("Yes");
    EXPECT_FALSE(w.confirm());
    // The last two messages are the question, answered Yes, and the failure. SP1 keeps 10, so no
    // part of the split was written.
    EXPECT_EQ(messages.shown().mid(messages.shown().size() - 2),
              QStringList({u8("仓库中只有0件商品供拆分. 是否继续操作"), u8("保存失败：kc full")}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_DOUBLE_EQ(stock("SP1"), 10);
    db().exec("drop trigger t");
    messages.answer("Yes");
    EXPECT_TRUE(w.confirm());
    // Splitting one kit from 0 takes KB1 to −1 and gives back 2 screws and 3 nuts, leaving SP1 at
    // 12 and SP2 at 23.
    EXPECT_DOUBLE_EQ(stock("KB1"), -1);
    EXPECT_DOUBLE_EQ(stock("SP1"), 12);
    EXPECT_DOUBLE_EQ(stock("SP2"), 23);
    EXPECT_TRUE(verify().isEmpty()) << verify().toStdString();
}

TEST_F(BundleWindows, AFirstSplitAsksForTheBottleThenTheNextReusesIt) {
    QString bottle;
    {
        Tcfsp_pt_frm w;
        w.show();
        EXPECT_EQ(w.windowTitle(), u8("拆分普通商品"));
        EXPECT_EQ(w.banner->text(), u8("-----拆分-----"));
        // Without a warehouse, the goods button only shows a message and opens no dialog.
        w.spbhButton->click();
        EXPECT_EQ(messages.last(), u8("仓库不能为空"));
        EXPECT_TRUE(opened.isEmpty());

        onDialogs({[&](QDialog* d) { pickWarehouse(d, "CK1"); },
                   [&](QDialog* d) {
                       auto* picker = qobject_cast<Tsp_jiben_frm1*>(d);
                       ASSERT_NE(picker, nullptr);
                       pickGoods(picker, "XB1");  // no ratio typed yet
                       EXPECT_EQ(messages.last(), u8("请填写拆分的明细数量"));
                       EXPECT_TRUE(picker->isVisible());
                       w.mxsl->setText("24");
                       // With the ratio 24, the same pick goes through and opens the detail goods
                       // dialog.
                       pickGoods(picker, "XB1");
                   },
                   [&](QDialog* d) {
                       auto* tj = qobject_cast<Tcfsp_tj_frm*>(d);
                       ASSERT_NE(tj, nullptr);
                       EXPECT_EQ(tj->windowTitle(), u8("商品提交"));
                       EXPECT_EQ(tj->mingcheng->text(), u8("青岛啤酒(箱)"));
                       // Prices show as every window shows money.
                       EXPECT_EQ(tj->lsjia->text(), "3.00");
                       // The bottle prices are the case prices divided by 24: lsjia 72 / 24 =
                       // 3.00, pfjia2 58 / 24 ≈ 2.4167 and avgPrice 50 / 24 ≈ 2.0833.
                       EXPECT_EQ(tj->pfjia2->text(), "2.4167");
                       EXPECT_EQ(tj->avgPrice->text(), "2.0833");
                       EXPECT_EQ(tj->leixing->text(), u8("饮料"));
                       EXPECT_TRUE(tj->isMarkedRequired("mingcheng"));
                       tj->mingcheng->clear();
                       // Clearing the required name makes the dialog refuse, and it stays open.
                       EXPECT_FALSE(tj->confirm());
                       EXPECT_EQ(messages.last(), u8("商品名称为必填项"));
                       tj->mingcheng->setText(u8("青岛啤酒(瓶)"));
                       tj->danwei->setText(u8("瓶"));
                       tj->RzBitBtn1->click();
                   }});
        w.ckButton->click();
        EXPECT_EQ(w.ck->text(), u8("一号仓"));
        w.spbhButton->click();
        EXPECT_EQ(w.spbh->text(), u8("青岛啤酒(箱)"));
        // The pane reports the case stock at CK1, which is 10 as seeded.
        EXPECT_EQ(w.RzStatusPane1->text(), u8("一号仓仓库中有10件青岛啤酒(箱)"));
        ASSERT_EQ(w.detail().recordCount(), 1);
        EXPECT_EQ(w.DBGridEh1->model()->text(0, w.DBGridEh1->columnOf("mingcheng")),
                  u8("青岛啤酒(瓶)"));
        EXPECT_EQ(w.DBGridEh1->columnTitle("lsjia"), u8("零售价"));

        // "删除" of the new detail goods opens its dialog again, with the whole goods' prices.
        onDialogs({[&](QDialog* d) {
            auto* tj = qobject_cast<Tcfsp_tj_frm*>(d);
            ASSERT_NE(tj, nullptr);
            EXPECT_EQ(tj->lsjia->text(), "72.00");
            tj->mingcheng->setText(u8("青岛啤酒(瓶)"));
            tj->danwei->setText(u8("瓶"));
            tj->lsjia->setText("3");
            tj->RzBitBtn1->click();
        }});
        w.deleteAction->trigger();
        // There is still one detail row, because the dialog replaced the unsaved bottle rather
        // than adding another.
        ASSERT_EQ(w.detail().recordCount(), 1);
        EXPECT_TRUE(w.newDetail());

        w.spshuliang->setText("11");
        // Eleven cases exceed the 10 in stock and are refused.
        EXPECT_FALSE(w.confirm());
        EXPECT_EQ(messages.last(), u8("库存数量小于拆分数量"));
        w.spshuliang->setText("2");
        // Two cases at 24 bottles each take XB1 from 10 to 8 and give the new bottle 48.
        ASSERT_TRUE(w.confirm());
        EXPECT_EQ(messages.last(), u8("拆分成功"));
        // cfptsp links the case to the bottle goods item that the split created.
        bottle = text("select sp from cfptsp where spbianhao='XB1'");
        EXPECT_EQ(text("select mingcheng from sp where bianhao='" + bottle + "'"),
                  u8("青岛啤酒(瓶)"));
        EXPECT_DOUBLE_EQ(stock("XB1"), 8);
        EXPECT_DOUBLE_EQ(stock(bottle), 48);
    }
    // The next split shows the stored bottle and ratio; a stored bottle cannot be removed.
    Tcfsp_pt_frm w;
    w.show();
    handOver(w.ck, u8("一号仓"), "CK1");
    onDialogs({[&](QDialog* d) { pickGoods(qobject_cast<Tsp_jiben_frm1*>(d), "XB1"); }});
    w.spbhButton->click();
    // The stored ratio comes back with the stored bottle, and newDetail is empty because the
    // bottle already exists.
    EXPECT_EQ(w.mxsl->text(), "24");
    ASSERT_EQ(w.detail().recordCount(), 1);
    EXPECT_FALSE(w.newDetail());
    w.deleteAction->trigger();
    EXPECT_EQ(messages.last(), u8("商品已经存储，不能删除"));
    w.spshuliang->clear();
    type(w.spshuliang, "1-a");
    EXPECT_EQ(w.spshuliang->text(), "1") << "a sign only in front";
    w.spshuliang->setCursorPosition(0);
    // A minus is taken only at the front, giving "-1". That split packs 24 bottles back into one
    // case: XB1 goes to 9 and the bottle to 24.
    type(w.spshuliang, "-");
    EXPECT_EQ(w.spshuliang->text(), "-1");
    ASSERT_TRUE(w.confirm());
    EXPECT_DOUBLE_EQ(stock("XB1"), 9);
    EXPECT_DOUBLE_EQ(stock(bottle), 24);
    // The second split reuses the link, so cfptsp still holds one row.
    EXPECT_EQ(count("select count(*) from cfptsp"), 1);
    EXPECT_TRUE(verify().isEmpty()) << verify().toStdString();
}

TEST_F(BundleWindows, ASplitThatCannotDivideOrFailsKeepsTheWindowOpen) {
    Tcfsp_pt_frm w;
    w.show();
    handOver(w.ck, u8("一号仓"), "CK1");
    w.mxsl->setText("0");
    onDialogs({[&](QDialog* d) { pickGoods(qobject_cast<Tsp_jiben_frm1*>(d), "XB1"); }});
    w.spbhButton->click();
    // A ratio of 0 refuses the pick before the detail dialog opens, so confirm then has no detail
    // goods.
    EXPECT_EQ(messages.last(), u8("请填写正确的明细数量"));
    EXPECT_EQ(opened, QStringList({"sp_jiben_frm1"})) << "no detail goods dialog";
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("请先填写明细商品信息"));
    EXPECT_DOUBLE_EQ(stock("XB1"), 10);

    // With a ratio the dialog opens; the split then fails inside its transaction.
    w.mxsl->setText("12");
    onDialogs({[&](QDialog* d) { pickGoods(qobject_cast<Tsp_jiben_frm1*>(d), "XB1"); },
               [&](QDialog* d) { qobject_cast<Tcfsp_tj_frm*>(d)->RzBitBtn1->click(); }});
    w.spbhButton->click();
    ASSERT_TRUE(w.newDetail());
    // Its retail price is 72 / 12 = 6.00.
    EXPECT_EQ(w.newDetail()->lsjia, "6.00");
    db().exec(
        "create trigger t before insert on cfptsp begin select raise(abort, 'no record'); end");
    const int goods = count("select count(*) from sp");
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(messages.last(), u8("拆分失败：no record"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.newDetail());
    // The unchanged sp count shows that the new bottle goods item was rolled back with the rest,
    // and the window keeps its detail for a retry.
    EXPECT_EQ(count("select count(*) from sp"), goods);
    EXPECT_DOUBLE_EQ(stock("XB1"), 10);
}

TEST_F(BundleWindows, EveryWindowIsRegisteredAndKeepsTheLayoutRules) {
    for (const char* name : {"kbsp_frm", "kbzengjia_frm", "kbcaifen_frm", "cfsp_pt_frm"}) {
        // Each name must be creatable through the opener, with an object name equal to the
        // registered name.
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
        w->show();
        // The main windows are checked at 760 wide with Enter having a meaning; the smaller
        // dialogs below are checked at 420.
        EXPECT_THAT(uiViolations(w.get(), {.minWidth = 760, .enterHasMeaning = true}),
                    ::testing::IsEmpty())
            << name;
    }
    Tkbsp_frm bundle;
    Tkbsp_xz_frm component(bundle, "SP1");
    component.show();
    EXPECT_THAT(uiViolations(&component, {.minWidth = 420, .enterHasMeaning = true}),
                ::testing::IsEmpty());
    // The detail dialog is built from the proposal for XB1 at ratio 24, as a split would build it.
    Tcfsp_tj_frm detail(*detailProposal("XB1", 24));
    detail.show();
    EXPECT_THAT(uiViolations(&detail, {.minWidth = 420}), ::testing::IsEmpty());
    TRetailPrice_frm price("KB1", 30, 28.5);
    price.show();
    EXPECT_THAT(uiViolations(&price, {.minWidth = 420}), ::testing::IsEmpty());
}

}  // namespace
}  // namespace jxc::test
