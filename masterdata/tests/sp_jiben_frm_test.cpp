// The goods list, the goods dialog, the attribute lists and the goods picker, driven offscreen.

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/pinyin/hzspell.h"
#include "core/testsupport/filedialog.h"
#include "core/testsupport/keyboard.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/keystrokes.h"
#include "labels/labelprintdialog.h"
#include "masterdata/category.h"
#include "masterdata/floor_frm.h"
#include "masterdata/goods.h"
#include "masterdata/goodsunits.h"
#include "masterdata/h_sp_fenlei.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/spattr_frm.h"
#include "masterdata/spcz_caozuo_frm.h"
#include "masterdata/spdz_frm.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;

namespace {

// Fixture for the goods windows. It adds helpers for finding tree nodes, reading menus and typing
// into widgets.
class GoodsWindows : public test::GoodsFixture {
protected:
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& text) {
        // Searches the whole tree for an exact text match. value(0) gives a null pointer when
        // nothing matches, which the category tests use to check that a node is gone.
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // Separators become "-", so the expected lists show where the menu is split into groups.
    static QStringList menuTexts(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // Sends one key press per character, with key code 0 and the character as its text, so the
    // widget's own input filtering applies. setText would bypass that filtering.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
};

TEST_F(GoodsWindows, ListCarriesItsButtonsMenusAndHidesCodeAndClass) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    Tsp_jiben_frm w;
    EXPECT_EQ(w.objectName(), "sp_jiben_frm");
    EXPECT_EQ(w.windowTitle(), "商品信息");
    EXPECT_EQ(w.RzToolButton4->text(), "导出");
    EXPECT_EQ(w.RzToolButton5->text(), "导入(*.xls)");
    EXPECT_EQ(w.RzBitBtn3->text(), "未期初建帐商品");
    EXPECT_EQ(menuTexts(w.DBGridEh1->popupMenu()),
              (QStringList{"隐藏选中列", "显示全部列", "保存布局", "修改显示列", "-", "复制",
                           "创建期初库存", "-", "更改分类", "-", "查看图片", "-", "显示过滤",
                           "取消过滤", "-", "打印标签", "生成条码"}));
    EXPECT_EQ(menuTexts(w.categoryMenu),
              (QStringList{"新增分类", "修改分类", "删除分类", "移动分类"}));
    EXPECT_EQ(w.RzTreeView1->topLevelItem(0)->text(0), "全部分类");
    // After the saved layout is applied, the code and class columns are hidden and the name column
    // is visible.
    w.restoreLayout();
    EXPECT_FALSE(w.DBGridEh1->isColumnVisible("bianhao"));
    EXPECT_FALSE(w.DBGridEh1->isColumnVisible("mc"));
    EXPECT_TRUE(w.DBGridEh1->isColumnVisible("mingcheng"));
    EXPECT_EQ(w.DBGridEh1->columnTitle("mingcheng"), "商品名称");
    // The stock total starts paused, unless an earlier window switched it on, as the stock total
    // test shows.
    EXPECT_EQ(w.RzStatusPane1->text(), "暂停读取库存总数量");
}

TEST_F(GoodsWindows, CategoryClickFiltersTheListAndAddNeedsACategory) {
    Tsp_jiben_frm empty;
    // Without any category, adding shows a refusal and opens no dialog.
    empty.addRecord();
    EXPECT_EQ(messages.shown(), QStringList{QString::fromUtf8(kNoCategoryYet)});
    EXPECT_TRUE(opened.isEmpty());

    addCategory("S1", "", "建材");
    addCategory("S2", "S1", "瓷砖");
    addCategory("S3", "", "五金");
    addGoods("SP1", "地砖", "S2", "瓷砖");
    addGoods("SP2", "螺丝", "S3", "五金");
    addGoods("SP3", "无类");
    Tsp_jiben_frm w;
    // 建材 holds no goods directly, but its child S2 holds SP1, so one row is shown. SP2 in S3 and
    // SP3 without a category are left out.
    w.showCategory(node(w.RzTreeView1, "建材"));
    EXPECT_EQ(w.query().recordCount(), 1);
    // The root node shows all three goods, including SP3, which has no category.
    w.showCategory(w.RzTreeView1->topLevelItem(0));
    EXPECT_EQ(w.query().recordCount(), 3);
    // A kc row for SP1 counts as opening stock, so the list of goods without one keeps SP2 and
    // SP3.
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 0, 'CK1')");
    w.showWithoutOpeningStock();
    EXPECT_EQ(w.query().recordCount(), 2);
}

TEST_F(GoodsWindows, AddingThroughTheDialogChecksRequiredFieldsAndStoresTheItem) {
    addCategory("S1", "", "瓷砖");
    addCategory("S2", "", "五金");
    addGoods("SP9", "螺丝", "S2", "五金");
    Tsp_jiben_frm w;
    // Both the tree's current item and the shown category are 瓷砖, so the dialog takes 瓷砖 as the
    // new item's category.
    w.RzTreeView1->setCurrentItem(node(w.RzTreeView1, "瓷砖"));
    w.showCategory(node(w.RzTreeView1, "瓷砖"));
    EXPECT_EQ(w.query().recordCount(), 0);
    onDialogs({[this](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->leixing->text(), "瓷砖");  // the leaf chosen in the tree
        EXPECT_EQ(dlg->sfkb->currentText(), "否");
        EXPECT_EQ(dlg->sfjkc->currentText(), "是");
        // The first save has no name, so it is refused and the dialog stays open.
        dlg->RzBitBtn1->click();
        EXPECT_EQ(messages.last(), "商品名称为必填项");
        EXPECT_TRUE(dlg->isVisible());
        dlg->mingcheng->setText("地砖");
        // setText does not emit editingFinished, so it is emitted by hand; that fills the pinyin
        // initials from the name.
        emit dlg->mingcheng->editingFinished();
        EXPECT_EQ(dlg->pinyin->text(), pinyinInitialsOf("地砖"));
        // Only digits and the point get through: "1a2.5x" becomes "12.5".
        type(dlg->jinjia, "1a2.5x");  // letters never get in
        EXPECT_EQ(dlg->jinjia->text(), "12.5");
        dlg->RzBitBtn1->click();
        // A save that succeeds closes the dialog.
        EXPECT_FALSE(dlg->isVisible());
    }});
    w.RzToolButton1->click();
    // opened records each dialog the window opens, by object name.
    EXPECT_EQ(opened, QStringList{"spcz_caozuo_frm"});
    db::ResultSet rows = db().open("select * from sp where spfl='S1'");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.asString("spfl"), "S1");
    EXPECT_EQ(rows.asString("leixing"), "瓷砖");
    EXPECT_DOUBLE_EQ(rows.asDouble("jinjia"), 12.5);
    // A new item's avgPrice starts equal to its purchase price.
    EXPECT_DOUBLE_EQ(rows.asDouble("avgPrice"), 12.5);
    EXPECT_EQ(w.query().recordCount(), 1);  // the list shows the new row
}

TEST_F(GoodsWindows, CopyTakesNoBarcodeAndNoPicture) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    // The original gets a barcode, a price and a description, so the copy can be checked field by
    // field.
    exec("update sp set tiaoxingma='690', jinjia=3, miaoshu='描述' where bianhao='SP1'");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.path("p.png")));
    // A stored picture for SP1; the copy must not take it.
    storePicture("SP1", dir.path("p.png"));
    Tsp_jiben_frm w;
    onDialogs({[](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        // The copy dialog opens with the name filled in, but with no barcode and no picture.
        EXPECT_EQ(dlg->tiaoxingma->text(), "");
        EXPECT_EQ(dlg->mingcheng->text(), "地砖");
        EXPECT_TRUE(dlg->pictureFile().isEmpty());
        dlg->RzBitBtn1->click();
    }});
    w.copyAction->trigger();
    ASSERT_EQ(scalar("select count(*) from sp").toInt(), 2);
    db::ResultSet copy = db().open("select * from sp where bianhao<>'SP1'");
    // SP1 was not drawn from the counter: the copy's code skips it.
    EXPECT_TRUE(copy.asString("bianhao").startsWith("SP"));
    EXPECT_EQ(copy.asString("tiaoxingma"), "");
    EXPECT_EQ(copy.asString("miaoshu"), "描述");
    // Only the new row's code is checked, since SP1 keeps its own picture.
    EXPECT_FALSE(hasPicture(copy.asString("bianhao")));
}

TEST_F(GoodsWindows, EditShowsThePictureAndClearingItRemovesTheRow) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.path("p.png")));
    storePicture("SP1", dir.path("p.png"));
    // A file named .jpg that holds text, used to check that the file's content is tested.
    const QString notPicture = dir.write("x.jpg", "text");
    Tsp_jiben_frm w;
    onDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        // In the edit opened by RzToolButton3, sfkb cannot be changed. The stored picture shows in
        // Image1.
        EXPECT_FALSE(dlg->sfkb->isEnabled());
        EXPECT_FALSE(dlg->Image1->pixmap().isNull());
        // Loading a file that is not a picture fails with a message and keeps the current picture.
        EXPECT_FALSE(dlg->loadPicture(notPicture));
        EXPECT_EQ(messages.last(), QString::fromUtf8(kNotAPicture));
        EXPECT_FALSE(dlg->pictureFile().isEmpty());  // the old picture stays
        // "另存为" names its types in Chinese; a name typed without a type gets the chosen one.
        const auto seen = test::answerNextFileDialog(dir.path("copy"), filefilters::bmp());
        dlg->saveAsButton->click();
        EXPECT_EQ(seen->filters, (QStringList{"JPEG 图片 (*.jpg)", "BMP 图片 (*.bmp)"}));
        // The typed name without a type is saved as copy.bmp in BMP format.
        EXPECT_EQ(QImageReader(dir.path("copy.bmp")).format(), "bmp");
        // A path that already names its type is used as given and written as JPEG.
        EXPECT_EQ(dlg->savePictureAs(dir.path("copy.jpg")), dir.path("copy.jpg"));
        EXPECT_EQ(QImageReader(dir.path("copy.jpg")).format(), "jpeg");
        // Clearing the picture and saving removes the stored picture for SP1.
        dlg->clearButton->click();
        dlg->RzBitBtn1->click();
    }});
    w.RzToolButton3->click();
    EXPECT_FALSE(hasPicture("SP1"));
}

TEST_F(GoodsWindows, DeleteIsRefusedWhileReferencedAndAsksOtherwise) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    // A kc row that references SP1 makes the delete refused, and the row stays.
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 0, 'CK1')");
    Tsp_jiben_frm w;
    w.RzToolButton2->click();
    EXPECT_EQ(messages.last(), QString::fromUtf8(kGoodsReferenced));
    EXPECT_EQ(scalar("select count(*) from sp").toInt(), 1);
    exec("delete from kc");
    // answer queues the reply to the next question: "No" keeps the row, "Yes" deletes it.
    messages.answer("No");
    w.RzToolButton2->click();
    EXPECT_EQ(scalar("select count(*) from sp").toInt(), 1);
    messages.answer("Yes");
    w.RzToolButton2->click();
    EXPECT_EQ(messages.last(), "确实要删除所选中的数据么?");
    EXPECT_EQ(scalar("select count(*) from sp").toInt(), 0);
    // The list reloads after the delete and shows no rows.
    EXPECT_EQ(w.query().recordCount(), 0);
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(GoodsWindows, CategoryMenuAddsRenamesAndDeletes) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    Tsp_jiben_frm w;
    QTreeWidget* tree = w.RzTreeView1;

    tree->setCurrentItem(node(tree, "瓷砖"));
    // Adding below 瓷砖, which holds SP1, is refused before any dialog opens.
    w.addCategoryAction->trigger();
    EXPECT_EQ(messages.last(), QString::fromUtf8(category::kLeafRefusal));
    EXPECT_TRUE(opened.isEmpty());

    // With the root node current, the new category goes to the top level, which is why its
    // parentid is empty.
    tree->setCurrentItem(tree->topLevelItem(0));
    onDialogs({[this](QDialog* d) {
        auto* dlg = qobject_cast<Tspfl_frm*>(d);
        EXPECT_EQ(dlg->windowTitle(), "产品分类");
        // A name of only spaces is refused. " 五金 " is stored trimmed, which is why the node is
        // found as "五金".
        dlg->Edit1->setText("  ");
        dlg->RzBitBtn1->click();
        EXPECT_EQ(messages.last(), QString::fromUtf8(category::kEmptyName));
        dlg->Edit1->setText(" 五金 ");
        dlg->RzBitBtn1->click();
    }});
    w.addCategoryAction->trigger();
    QTreeWidgetItem* added = node(tree, "五金");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(scalar("select parentid from spfl where CataName='五金'").toString(), "");

    tree->setCurrentItem(node(tree, "瓷砖"));
    onDialogs({[](QDialog* d) {
        auto* dlg = qobject_cast<Tspfl_frm*>(d);
        EXPECT_EQ(dlg->windowTitle(), "修改产品分类");
        dlg->Edit1->setText("地面砖");
        dlg->RzBitBtn1->click();
    }});
    // Renaming the category also rewrites the leixing of its goods.
    w.renameCategoryAction->trigger();
    EXPECT_NE(node(tree, "地面砖"), nullptr);
    EXPECT_EQ(scalar("select leixing from sp").toString(), "地面砖");

    // Deleting asks first; a category holding goods is refused.
    messages.answer("Yes");
    w.deleteCategoryAction->trigger();
    EXPECT_EQ(messages.last(), QString::fromUtf8(category::kDeleteRefusalGoods));
    tree->setCurrentItem(added);
    messages.answer("Yes");
    w.deleteCategoryAction->trigger();
    // The empty 五金 is deleted from the tree and the table, which leaves only S1.
    EXPECT_EQ(messages.last(), QString::fromUtf8(category::kDeleted));
    EXPECT_EQ(node(tree, "五金"), nullptr);
    EXPECT_EQ(scalar("select count(*) from spfl").toInt(), 1);
    EXPECT_EQ(messages.verify(), "");
}

TEST_F(GoodsWindows, ChooserAcceptsOnlyLeavesAndInMoveModeNoLeafWithGoods) {
    addCategory("S1", "", "建材");
    addCategory("S2", "S1", "瓷砖");
    addGoods("SP1", "地砖", "S2", "瓷砖");
    Th_sp_fenlei chooser;
    // The root node "全部分类" is refused as a choice.
    chooser.RzTreeView1->setCurrentItem(chooser.RzTreeView1->topLevelItem(0));
    chooser.confirm();
    EXPECT_EQ(messages.last(), QString::fromUtf8(kChooserRefusal));
    // S1 has the child S2, so it is not a leaf. Confirming leaves the dialog rejected and shows a
    // second message.
    ASSERT_TRUE(chooser.selectKey("S1"));
    chooser.confirm();
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    EXPECT_EQ(messages.shown().size(), 2);
    ASSERT_TRUE(chooser.selectKey("S2"));
    chooser.confirm();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedName(), "瓷砖");

    Th_sp_fenlei mover;
    // In move mode a leaf that holds goods (S2 holds SP1) is refused, while the root is accepted
    // as a target.
    mover.moveMode = true;
    mover.selectKey("S2");
    mover.confirm();
    EXPECT_EQ(messages.last(), QString::fromUtf8(category::kMoveLeafRefusal));
    mover.RzTreeView1->setCurrentItem(mover.RzTreeView1->topLevelItem(0));
    mover.confirm();
    EXPECT_EQ(mover.result(), QDialog::Accepted);
}

TEST_F(GoodsWindows, ColourListHandsItsCurrentRowToTheGoodsDialog) {
    addCategory("S1", "", "瓷砖");
    exec("insert into spys (yanse) values ('红')");
    exec("insert into spys (yanse) values ('蓝')");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    exec("update sp set yanse='蓝' where bianhao='SP1'");
    db::ResultSet list = db().open("select * from sp");
    // The goods dialog is built directly in AddMode, over a result set of all goods.
    Tspcz_caozuo_frm dlg(list, TTb_caozuo_frm::AddMode, false);
    onDialogs({[this](QDialog* d) {
        auto* colours = qobject_cast<AttributeListWindow*>(d);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->objectName(), "spyanse_frm");
        // The second choice of the same colour is refused as a duplicate.
        colours->chooseButton->click();
        colours->chooseButton->click();
        EXPECT_EQ(messages.last(), "不能添加重复的颜色选项");
        colours->deleteButton->click();  // the first colour is not in use: it goes
        EXPECT_EQ(colours->query().recordCount(), 1);
        // 蓝 is used by SP1, so it cannot be deleted.
        colours->deleteButton->click();
        EXPECT_EQ(messages.last(), "这种颜色已经使用过了");
        colours->RzBitBtn1->click();
    }});
    dlg.colourButton->click();
    // After the list closes, the colour field holds the row that was current, 蓝.
    EXPECT_EQ(dlg.yanse->text(), "蓝");
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // The Left key in the colour field clears it.
    QApplication::sendEvent(dlg.yanse, &left);
    EXPECT_EQ(dlg.yanse->text(), "");
    // Only the deleted unused colour is gone; 蓝 remains.
    EXPECT_EQ(scalar("select count(*) from spys").toInt(), 1);
}

TEST_F(GoodsWindows, ModelListAddsValuesAndAllowsOneChoice) {
    // The model list is built from its definition, without a goods dialog.
    AttributeListWindow models(modelListDefinition());
    onDialogs({[this](QDialog* d) {
                   auto* add = qobject_cast<AttributeValueDialog*>(d);
                   EXPECT_EQ(add->objectName(), "spxinghao_caozuo_frm");
                   // A value of only a space is refused, and the same dialog then takes A1. The
                   // second handler adds B2 in the second dialog.
                   add->field("xinghao")->setText(" ");
                   add->RzBitBtn1->click();
                   EXPECT_EQ(messages.last(), "型号不能为空");
                   add->field("xinghao")->setText("A1");
                   add->RzBitBtn1->click();
               },
               [](QDialog* d) {
                   auto* add = qobject_cast<AttributeValueDialog*>(d);
                   add->field("xinghao")->setText("B2");
                   add->RzBitBtn1->click();
               }});
    models.addButton->click();
    models.addButton->click();
    EXPECT_EQ(scalar("select count(*) from spxh").toInt(), 2);
    // Both rows are chosen, so confirming is refused, because only one value may be chosen.
    models.query().first();
    models.chooseButton->click();
    models.query().next();
    models.chooseButton->click();
    models.RzBitBtn1->click();
    EXPECT_EQ(messages.last(), "只能选填一种颜色");
}

TEST_F(GoodsWindows, PickerTakesBackTheLinesAddedWhileOpen) {
    addGoods("SP1", "地砖");
    addGoods("SP2", "服务");
    exec("update sp set sfjkc='否' where bianhao='SP2'");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 4, 'CK1')");
    // "where 1=2" opens an empty set with the line table's columns. Batch updates keep appended
    // rows pending in the set, so the picker can take them back.
    db::ResultSet lines = db().open("select * from yewuc where 1=2");
    lines.setBatchUpdates(true);
    for (int i = 0; i < 2; ++i) {
        lines.append();
        lines.setValue("spbianhao", "SP1");
        lines.post();
    }
    Tsp_jiben_frm1 picker;
    // The sales caller passes its warehouse code and name; only goods in stock there, or service
    // items, are listed.
    picker.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1", "一号库");
    picker.setCallerLines(lines);
    EXPECT_EQ(picker.query().recordCount(), 2);  // stocked in CK1, or a service item
    // The sales caller hides RzToolButton1, while the purchase caller below shows it.
    EXPECT_FALSE(picker.RzToolButton1->isVisibleTo(&picker));
    int picks = 0;
    // Each pick calls onPick with the current goods row; here that appends one line.
    picker.onPick = [&](const db::ResultSet& goods) {
        ++picks;
        lines.append();
        lines.setValue("spbianhao", goods.asString("bianhao"));
        lines.post();
    };
    for (int i = 0; i < 3; ++i)
        picker.pick();
    EXPECT_EQ(lines.recordCount(), 5);
    // Cancelling drops the three lines added while the picker was open and keeps the two added
    // before it.
    picker.cancelButton->click();
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(picks, 3);

    picker.showPriceBox->setChecked(true);
    EXPECT_TRUE(picker.DBGridEh1->isColumnVisible("jinjia"));
    picker.showPriceBox->setChecked(false);
    EXPECT_FALSE(picker.DBGridEh1->isColumnVisible("jinjia"));
    // A logpass row that disables the price permission for the current user makes the price
    // checkbox refuse to turn on. It unchecks itself and the column stays hidden.
    exec("insert into logpass (logid, passid, enable) values (" + QString::number(m.userId) + ", " +
         QString::number(m.permissionIdOf("xs_xs_frm_price")) + ", false)");
    picker.showPriceBox->setChecked(true);
    EXPECT_EQ(messages.last(), "您没有权限");
    EXPECT_FALSE(picker.showPriceBox->isChecked());
    EXPECT_FALSE(picker.DBGridEh1->isColumnVisible("jinjia"));

    Tsp_jiben_frm1 purchase;
    purchase.setCaller(Tsp_jiben_frm1::Caller::Purchase);
    EXPECT_TRUE(purchase.RzToolButton1->isVisibleTo(&purchase));
    purchase.query().first();
    // Steps through the list to SP2, the item whose sfjkc is '否'.
    while (purchase.query().asString("bianhao") != "SP2")
        purchase.query().next();
    purchase.pick();
    // A purchase cannot take a service item.
    EXPECT_EQ(messages.last(), "不能选择服务类型的商品");
}

TEST_F(GoodsWindows, PickerMarksTheGoodsOnTheCallersLinesAlsoInAFilteredList) {
    addGoods("SP1", "地砖");
    addGoods("SP2", "螺丝");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 4, 'CK1')");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP2', 9, 'CK1')");
    db::ResultSet lines = db().open("select * from yewuc where 1=2");
    lines.setBatchUpdates(true);
    lines.append();
    lines.setValue("spbianhao", "SP2");
    lines.post();
    Tsp_jiben_frm1 picker;
    picker.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1", "一号库");
    picker.setCallerLines(lines);
    const GridModel* model = picker.DBGridEh1->model();
    // Collects the codes of the rows whose first cell has a foreground colour, which is how the
    // picker marks goods already on the caller's lines.
    const auto marked = [&] {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data(Qt::ForegroundRole).isValid())
                out << model->text(r, model->columnOf("bianhao"));
        return out;
    };
    EXPECT_EQ(marked(), QStringList{"SP2"});
    // The filter leaves one row. The mark still lands on SP2, so it follows the goods, not the row
    // position.
    picker.DBGridEh1->setFilterRowVisible(true);
    picker.DBGridEh1->setFilterText("mingcheng", "螺丝");
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(marked(), QStringList{"SP2"});
}

TEST_F(GoodsWindows, PickerLineGridKeepsItsLayoutInTheCallersOwnSection) {
    addGoods("SP1", "地砖");
    db::ResultSet lines = db().open("select * from yewuc where 1=2");
    // Gives -1 when no layout is saved for the section, 0 when the saved layout has no such field,
    // and otherwise the saved width.
    const auto widthIn = [this](const QString& section, const QString& field) {
        const std::optional<GridLayout> saved = dm().restoreGridLayout(section);
        if (!saved) return -1;
        for (const GridColumn& c : *saved)
            if (c.field == field) return c.width;
        return 0;
    };
    {
        Tsp_jiben_frm1 picker;
        picker.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1", "一号库");
        picker.setCallerLines(lines);
        QHeaderView* header = picker.DBGridEh2->view()->horizontalHeader();
        header->resizeSection(picker.DBGridEh2->columnOf("shuliang"), 177);
        // The third popup action saves the layout. The picker is destroyed at the end of the
        // block.
        picker.DBGridEh2->popupMenu()->actions().at(2)->trigger();  // "保存布局"
    }
    // The sales caller's lines are saved under the xs_xs_frm_sp section.
    EXPECT_EQ(widthIn("xs_xs_frm_sp", "shuliang"), 177);
    // The goods list of the picker keeps its own section untouched.
    EXPECT_EQ(widthIn("sp_jiben_frm1", "shuliang"), -1);

    Tsp_jiben_frm1 again;
    again.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1", "一号库");
    again.setCallerLines(lines);
    // A new picker for the same caller restores the saved width.
    EXPECT_EQ(again.DBGridEh2->columnWidth("shuliang"), 177);
    // The caller may set the lines again; the next activation brings the layout back.
    again.DBGridEh2->setResultSet(lines, {GridColumnDef::data("shuliang", "数量")});
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&again, &activate);
    EXPECT_EQ(again.DBGridEh2->columnWidth("shuliang"), 177);

    // Another caller has its own section.
    Tsp_jiben_frm1 purchase;
    purchase.setCaller(Tsp_jiben_frm1::Caller::Purchase);
    purchase.setCallerLines(lines);
    // The purchase caller reads its own section, where no width was saved.
    EXPECT_NE(purchase.DBGridEh2->columnWidth("shuliang"), 177);
}

// The figures of the lines added while the picker is open are read in full: the columns
// fitted to the lines before widen, unless the user saved a layout for them.
TEST_F(GoodsWindows, PickerLineGridWidensForTheFiguresOfNewLines) {
    addGoods("SP1", "地砖");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 5000, 'CK1')");
    db::ResultSet lines = db().open("select * from yewuc where 1=2");
    lines.setBatchUpdates(true);
    // Each added line carries wide figures: a price of 12800.5, a quantity of 1000 and an amount
    // of 12160475.125.
    const auto addLine = [&lines](const db::ResultSet& goods) {
        lines.append();
        lines.setValue("spbianhao", goods.asString("bianhao"));
        lines.setValue("danjia", 12800.5);
        lines.setValue("zhekou", 0.95);
        lines.setValue("shuliang", 1000);
        lines.setValue("xjjine", 12160475.125);
        lines.post();
    };
    // Gives the fields of the columns where any cell has a tooltip. A tooltip on a cell marks a
    // figure that does not fit.
    const auto cutColumns = [](const DataGrid* grid) {
        QStringList cut;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (!grid->cellToolTip(r, c).isEmpty()) cut << grid->model()->column(c).field;
        cut.removeDuplicates();
        return cut.join(',').toStdString();
    };
    {
        Tsp_jiben_frm1 picker;
        picker.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1", "一号库");
        picker.setCallerLines(lines);
        picker.onPick = addLine;
        // The picker is sized and shown so that columns get real widths. processEvents lets the
        // layout settle before and after the picks.
        picker.resize(1000, 700);
        picker.show();
        QApplication::processEvents();
        picker.pick();
        picker.pick();
        QApplication::processEvents();
        EXPECT_EQ(picker.DBGridEh2->model()->rowCount(), 2);
        // After two picks no column cuts a figure: the fitted columns widened for the new lines.
        EXPECT_EQ(cutColumns(picker.DBGridEh2), "") << "columns whose figures are cut";
        // Cancelling takes back the two lines, so the second block starts again from empty lines.
        picker.cancelPicker();
    }
    {
        // A layout the user saved keeps its widths.
        Tsp_jiben_frm1 picker;
        picker.setCaller(Tsp_jiben_frm1::Caller::Sales, "CK1", "一号库");
        picker.setCallerLines(lines);
        picker.resize(1000, 700);
        picker.show();
        QApplication::processEvents();
        // danjia is narrowed to 40 and saved, which makes its width a user layout.
        picker.DBGridEh2->view()->horizontalHeader()->resizeSection(
            picker.DBGridEh2->columnOf("danjia"), 40);
        picker.DBGridEh2->popupMenu()->actions().at(2)->trigger();  // "保存布局"
        picker.onPick = addLine;
        picker.pick();
        QApplication::processEvents();
        // The saved width of 40 is kept, even though the new line's price is cut there.
        EXPECT_EQ(picker.DBGridEh2->columnWidth("danjia"), 40);
        EXPECT_THAT(cutColumns(picker.DBGridEh2), ::testing::HasSubstr("danjia"));
    }
}

// The goods dialog shows prices as every window shows money, right-aligned, and saves the
// amounts as typed.
TEST_F(GoodsWindows, GoodsDialogShowsPricesAsMoney) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    // 128.5 and 100 get two decimals, while 22.185 keeps its third one.
    exec("update sp set jinjia=128.5, lsjia=22.185, pfjia=100 where bianhao='SP1'");
    Tsp_jiben_frm w;
    onDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        ASSERT_NE(dlg, nullptr);
        struct Shown {
            QLineEdit* field;
            const char* text;
        };
        for (const Shown& f : {Shown{dlg->jinjia, "128.50"}, Shown{dlg->lsjia, "22.185"},
                               Shown{dlg->pfjia, "100.00"}}) {
            EXPECT_EQ(f.field->text().toStdString(), f.text) << f.field->objectName().toStdString();
            EXPECT_TRUE(f.field->alignment() & Qt::AlignRight);
        }
        dlg->pfjia3->setText("7");
        // Finishing the edit formats "7" as "7.00".
        emit dlg->pfjia3->editingFinished();
        EXPECT_EQ(dlg->pfjia3->text().toStdString(), "7.00");
        dlg->RzBitBtn1->click();
    }});
    w.RzToolButton3->click();
    // The stored retail price is the typed 22.185, not rounded to two places.
    EXPECT_DOUBLE_EQ(scalar("select lsjia from sp where bianhao='SP1'").toDouble(), 22.185);
    EXPECT_DOUBLE_EQ(scalar("select pfjia3 from sp where bianhao='SP1'").toDouble(), 7);
}

TEST_F(GoodsWindows, SizeWindowAddsSizesForItsGoodsItem) {
    addGoods("SP1", "地砖");
    Tfloor_frm sizes;
    // The size window works on the goods item whose code is given.
    sizes.setGoodsCode("SP1");
    onDialogs({[this](QDialog* d) {
        auto* add = qobject_cast<Tfloor_caozuo_frm*>(d);
        add->Edit1->setText("60");
        add->Edit2->setText("60");
        add->RzBitBtn1->click();
        // The first 60 × 60 size is added. The same size again is refused, and the dialog stays
        // open.
        EXPECT_EQ(messages.last(), "添加成功");
        add->RzBitBtn1->click();
        EXPECT_EQ(messages.last(), QString::fromUtf8(kSizeExists));
        EXPECT_TRUE(add->isVisible());  // stays open for the next size
    }});
    sizes.addButton->click();
    EXPECT_EQ(sizes.query().recordCount(), 1);
    Tfloor_set_frm unit;
    unit.Edit1->setText("100");
    // Setting the unit to 100 is refused with the frozen-unit message.
    unit.RzBitBtn1->click();
    EXPECT_EQ(messages.last(), QString::fromUtf8(kUnitFrozen));
}

}  // namespace

namespace {

TEST_F(GoodsWindows, ChangeAndMoveCategoryThroughTheChooser) {
    addCategory("S1", "", "建材");
    addCategory("S2", "S1", "瓷砖");
    addCategory("S3", "", "五金");
    addGoods("SP1", "地砖", "S2", "瓷砖");
    Tsp_jiben_frm w;
    onDialogs({[](QDialog* d) {
        auto* chooser = qobject_cast<Th_sp_fenlei*>(d);
        EXPECT_EQ(chooser->windowTitle(), "修改商品分类");
        // The chooser opens with the item's own category S2 selected. Choosing S3 rewrites both
        // spfl and leixing.
        EXPECT_EQ(chooser->selectedKey(), "S2");  // the item's own category preselected
        chooser->selectKey("S3");
        chooser->confirmButton->click();
    }});
    w.changeCategoryAction->trigger();
    EXPECT_EQ(scalar("select spfl from sp").toString(), "S3");
    EXPECT_EQ(scalar("select leixing from sp").toString(), "五金");

    // Move 建材 below 五金, which now holds goods: refused; then to the top level.
    w.RzTreeView1->setCurrentItem(node(w.RzTreeView1, "瓷砖"));
    onDialogs({[this](QDialog* d) {
        auto* chooser = qobject_cast<Th_sp_fenlei*>(d);
        EXPECT_TRUE(chooser->moveMode);
        EXPECT_EQ(chooser->RzPanel2->text(), "移动分类");
        chooser->selectKey("S3");
        chooser->confirmButton->click();
        EXPECT_EQ(messages.last(), QString::fromUtf8(category::kMoveLeafRefusal));
        chooser->RzTreeView1->setCurrentItem(chooser->RzTreeView1->topLevelItem(0));
        chooser->confirmButton->click();
    }});
    w.moveCategoryAction->trigger();
    // Moving to the root leaves S2 without a parent.
    EXPECT_EQ(scalar("select parentid from spfl where keyid='S2'").toString(), "");
}

TEST_F(GoodsWindows, StockTotalToggleReadsTheCurrentItemAndOutlivesTheWindow) {
    addGoods("SP1", "地砖");
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 2.5, 'CK1')");
    {
        Tsp_jiben_frm w;
        // The stock-total switch is static, so it must start off here and stays on after this
        // window is gone.
        ASSERT_FALSE(Tsp_jiben_frm::readingStockTotal());
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        // A double-click on the status pane turns the reading on and shows the current item's
        // total, 2.5.
        QApplication::sendEvent(w.RzStatusPane1, &dbl);
        EXPECT_EQ(w.RzStatusPane1->text(), "库存总数量为：");
        EXPECT_EQ(w.RzStatusPane2->text(), "2.5");
    }
    Tsp_jiben_frm again;
    // The new window reads the switch that the first window left on.
    EXPECT_EQ(again.RzStatusPane1->text(), "库存总数量为：");
    again.toggleStockTotal();
    // Toggling again turns the reading off and clears the total.
    EXPECT_EQ(again.RzStatusPane1->text(), "暂停读取库存总数量");
    EXPECT_EQ(again.RzStatusPane2->text(), "");
}

TEST_F(GoodsWindows, GoodsWindowsAreRegisteredUnderTheirNames) {
    registerGoodsWindows();
    for (const char* name : {"sp_jiben_frm", "sp_jiben_frm1", "h_sp_fenlei", "spyanse_frm",
                             "spxinghao_frm", "floor_frm", "floor_set_frm", "spdz_frm"}) {
        // Each name must be registered, must create a dialog, and must give that dialog the same
        // object name.
        ASSERT_TRUE(WindowOpener::instance().isRegistered(name)) << name;
        std::unique_ptr<QDialog> w(WindowOpener::instance().create(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
    }
}

}  // namespace

namespace {

TEST_F(GoodsWindows, FilterRowFiltersLocallyUntilCancelled) {
    addGoods("SP1", "地砖");
    addGoods("SP2", "螺丝");
    Tsp_jiben_frm w;
    w.show();
    // The window is shown and active so that key presses reach the focused filter cell.
    QApplication::setActiveWindow(&w);
    w.showFilterAction->trigger();
    EXPECT_TRUE(w.DBGridEh1->filterRowVisible());
    // From the first cell on to the name's.
    for (int i = 0; i < 10 && QApplication::focusWidget() != w.DBGridEh1->filterCell("mingcheng");
         ++i)
        test::pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.DBGridEh1->filterCell("mingcheng"));
    test::typeText("螺丝");
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 1);
    // Filtering also moves the query to the goods item on the one row shown.
    EXPECT_EQ(w.query().asString("bianhao"), "SP2") << "the goods item shown is the current one";
    // Nothing shown: nothing to act on.
    test::typeText("钉");
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 0);
    w.updateMenu();
    // With no row shown, opening stock is offered for nothing.
    EXPECT_FALSE(w.openingStockAction->isEnabled());
    w.cancelFilterAction->trigger();
    EXPECT_FALSE(w.DBGridEh1->filterRowVisible());
    // Cancelling hides the filter row and shows both goods again.
    EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 2);
}

TEST_F(GoodsWindows, PopupMenuOffersPictureAndOpeningStockOnlyWhereTheyApply) {
    addGoods("SP1", "地砖");
    Tsp_jiben_frm w;
    // Without a picture, viewing is off. Without a kc row, opening stock is offered.
    w.updateMenu();
    EXPECT_FALSE(w.viewPictureAction->isEnabled());
    EXPECT_TRUE(w.openingStockAction->isEnabled());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.path("p.png")));
    storePicture("SP1", dir.path("p.png"));
    exec("insert into kc (spbianhao, kcshuliang, ckbianhao) values ('SP1', 0, 'CK1')");
    // After a picture and a kc row are added, both switch the other way.
    w.updateMenu();
    EXPECT_TRUE(w.viewPictureAction->isEnabled());
    EXPECT_FALSE(w.openingStockAction->isEnabled());
    onDialogs({[](QDialog* d) {
        EXPECT_EQ(d->objectName(), "sptp_frm");
        // The 2 × 2 picture plus 10 by 35 gives 12 × 37.
        EXPECT_EQ(d->size(), QSize(12, 37));  // the picture plus 10 by 35
    }});
    w.viewPictureAction->trigger();
    EXPECT_EQ(opened, QStringList{"sptp_frm"});
}

// "打印标签" and "生成条码" work on the selected rows, else on the current one; the picker of
// the document windows has neither.
TEST_F(GoodsWindows, LabelsAndStoreBarcodesAreForTheSelectedGoods) {
    addGoods("SP1", "地砖");
    addGoods("SP2", "螺丝");
    addGoods("SP3", "钉子");
    exec("update sp set tiaoxingma='6901234567892' where bianhao='SP2'");
    Tsp_jiben_frm w;
    QItemSelectionModel* selection = w.DBGridEh1->view()->selectionModel();
    // Selects the given rows through column 2. An empty list clears the selection.
    const auto select = [&](QList<int> rows) {
        selection->clearSelection();
        for (int r : rows)
            selection->select(w.DBGridEh1->model()->index(r, 2), QItemSelectionModel::Select);
    };
    QStringList shown;
    onDialogs({[&shown](QDialog* d) {
        auto* dialog = qobject_cast<labels::LabelPrintDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        for (int r = 0; r < dialog->goodsTable->rowCount(); ++r)
            shown << dialog->goodsTable->item(r, 0)->text();
    }});
    select({0, 2});
    w.printLabelsAction->trigger();
    EXPECT_EQ(opened, QStringList{"labelPrintDialog"});
    // The label dialog lists the two selected rows in their order, 地砖 and 钉子.
    EXPECT_EQ(shown, (QStringList{"地砖", "钉子"}));

    select({});
    w.DBGridEh1->setCurrentRow(1);
    selection->clearSelection();
    // With nothing selected, the current row 1 gives SP2.
    EXPECT_EQ(w.selectedGoodsCodes(), QStringList{"SP2"});
    // With the filter row narrowing the list, a row shown is the goods shown on it.
    w.DBGridEh1->setFilterRowVisible(true);
    w.DBGridEh1->setFilterText("mingcheng", "钉");
    w.DBGridEh1->setCurrentRow(0);
    selection->clearSelection();
    // In the filtered list, row 0 is SP3, the only item shown.
    EXPECT_EQ(w.selectedGoodsCodes(), QStringList{"SP3"});
    w.DBGridEh1->setFilterRowVisible(false);

    // Moving the current row selects it alone: the selection is made afterwards.
    w.DBGridEh1->setCurrentRow(2);
    // Row 2 is made current first, because moving the current row would reset the selection.
    select({0, 1, 2});
    messages.answer("Yes");
    w.storeBarcodesAction->trigger();
    // SP2 already has a barcode, so only the two selected rows without one get codes.
    EXPECT_EQ(messages.shown(), (QStringList{"为所选的 2 种没有条形码的商品生成店内条码？",
                                             "已为 2 种商品生成条形码"}));
    // The list shows the new codes and keeps its row.
    EXPECT_EQ(w.DBGridEh1->model()->index(0, w.DBGridEh1->columnOf("tiaoxingma")).data().toString(),
              "2000000000015");
    // The query stays on SP3, the current row, and now holds its new code.
    EXPECT_EQ(w.query().asString("tiaoxingma"), "2000000000022");
    EXPECT_EQ(w.query().asString("bianhao"), "SP3");
    EXPECT_EQ(messages.verify(), "");

    Tsp_jiben_frm1 picker;
    // The picker hides both actions.
    EXPECT_FALSE(picker.printLabelsAction->isVisible());
    EXPECT_FALSE(picker.storeBarcodesAction->isVisible());
}

TEST_F(GoodsWindows, DiscountClassWindowRefusesASecondRateForOneClassAndLevel) {
    Tspdz_frm w;
    w.mc->setText("饮料");
    w.hydj->setCurrentText("VIP");
    w.dzbl->setText("0.9");
    EXPECT_TRUE(w.addClass());
    // A second rate for the same class and the same member level is refused, so one row remains.
    EXPECT_FALSE(w.addClass());
    EXPECT_EQ(messages.last(), QString::fromUtf8(kDiscountClassDuplicate));
    EXPECT_EQ(w.query().recordCount(), 1);
    w.dzbl->setText("0.8");
    // saveCurrent overwrites the rate of the current row.
    EXPECT_TRUE(w.saveCurrent());
    EXPECT_DOUBLE_EQ(scalar("select dzbl from spdz").toDouble(), 0.8);

    // The goods dialog offers the classes; a goods item joins one there.
    addCategory("S1", "", "饮品");
    db::ResultSet list = db().open("select * from sp");
    // The category key and name are passed in, and the class box starts empty.
    Tspcz_caozuo_frm dlg(list, TTb_caozuo_frm::AddMode, false, nullptr, "S1", "饮品");
    EXPECT_EQ(dlg.mc->currentText(), "");
    dlg.mc->setCurrentText("饮料");
    dlg.mingcheng->setText("可乐");
    ASSERT_TRUE(dlg.save());
    // The class chosen in the goods dialog is stored in mc.
    EXPECT_EQ(scalar("select mc from sp").toString(), "饮料");
}

}  // namespace

namespace {

// The goods dialog's page of units, by keys: a row typed into the grid, a row refused for its
// barcode, the edit showing and replacing what was stored, a copy keeping the units without
// their codes.
TEST_F(GoodsWindows, GoodsDialogEditsFurtherUnitsInAGrid) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    addGoods("SP2", "墙砖", "S1", "瓷砖");
    exec("update sp set tiaoxingma='690' where bianhao='SP2'");
    Tsp_jiben_frm w;
    // Opens the units page, adds a row and fills its cells in column order: unit name, barcode,
    // then how many base units it holds.
    const auto typeRow = [](Tspcz_caozuo_frm* dlg, const QStringList& cells) {
        dlg->RzPageControl1->setCurrentWidget(dlg->units);
        dlg->units->addButton->click();
        QTableWidget* grid = dlg->units->grid;
        const int row = grid->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(cells[c]));
    };
    onDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->RzPageControl1->tabText(1), QStringLiteral("单位条码"));
        typeRow(dlg, {QStringLiteral("箱"), "690", "24"});
        dlg->RzBitBtn1->click();
        // 690 is already SP2's barcode, so the save is refused and the dialog stays open.
        EXPECT_EQ(messages.last(), QStringLiteral("条码 690 已是商品“墙砖”的条码"));
        EXPECT_TRUE(dlg->isVisible());
        dlg->units->grid->item(0, 1)->setText("6924");
        typeRow(dlg, {QStringLiteral("片"), "", "x"});
        dlg->RzBitBtn1->click();
        // "x" is not a number, so the message names row 2.
        EXPECT_EQ(messages.last(), QStringLiteral("第 2 行的“含基本单位”不是数字"));
        dlg->units->grid->setCurrentCell(1, 0);
        dlg->units->removeButton->click();
        // Column 4 takes the unit's retail price; it is stored under lsjia.
        dlg->units->grid->setItem(0, 4, new QTableWidgetItem("99.5"));  // 零售价
        dlg->RzBitBtn1->click();
    }});
    w.RzToolButton3->click();
    QList<GoodsUnit> stored = unitsOf(db(), "SP1");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].barcode, "6924");
    EXPECT_DOUBLE_EQ(stored[0].factor, 24);
    // Only prices that were typed are stored, so the unit has a single lsjia price.
    EXPECT_EQ(stored[0].prices, (QHash<QString, double>{{"lsjia", 99.5}}));

    onDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        EXPECT_EQ(dlg->units->grid->rowCount(), 1);
        // A copy keeps the unit row but shows its barcode empty.
        EXPECT_EQ(dlg->units->grid->item(0, 1)->text(), "");
        dlg->RzBitBtn1->click();
    }});
    w.copyAction->trigger();
    // max(bianhao) picks the new copy, whose code sorts after SP1.
    const QString copy = scalar("select max(bianhao) from sp where mingcheng='地砖'").toString();
    ASSERT_NE(copy, "SP1");
    EXPECT_EQ(unitsOf(db(), copy).value(0).name, QStringLiteral("箱"));
    EXPECT_TRUE(unitsOf(db(), copy).value(0).barcode.isEmpty());
}

// A scan made in the grid of further units is the barcode of the unit at hand; made anywhere else
// in the dialog it is the goods' own.
TEST_F(GoodsWindows, AScanInTheUnitsGridFillsTheUnitsBarcode) {
    addCategory("S1", "", "瓷砖");
    addGoods("SP1", "地砖", "S1", "瓷砖");
    Tsp_jiben_frm w;
    const auto scanned = [](const QString& code) {
        // Types the code and Enter with the scanner's key gap. The local loop then waits 60 ms, so
        // the router has time to hand the scan over.
        ASSERT_TRUE(keystrokes::type(code + '\n', keystrokes::kScannerGap));
        QEventLoop landing;  // the router lands a scan once its last key is in
        QTimer::singleShot(60, &landing, &QEventLoop::quit);
        landing.exec();
    };
    onDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<Tspcz_caozuo_frm*>(d);
        ASSERT_NE(dlg, nullptr);
        QApplication::setActiveWindow(dlg);
        dlg->RzPageControl1->setCurrentWidget(dlg->units);
        dlg->units->addButton->click();
        // Adding a row must leave the focus in the grid, because that is where the scan has to
        // land.
        ASSERT_TRUE(dlg->units->grid->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == dlg->units->grid);
        scanned("6901234");
        ASSERT_NE(dlg->units->grid->item(0, 1), nullptr);
        EXPECT_EQ(dlg->units->grid->item(0, 1)->text(), "6901234");
        // A scan in the grid fills the current unit's barcode column and leaves the goods' own
        // barcode empty.
        EXPECT_EQ(dlg->tiaoxingma->text(), "");
        dlg->units->addButton->click();
        scanned("6905678");
        EXPECT_EQ(dlg->units->grid->item(1, 1)->text(), "6905678");
        // With the focus on the add button, outside the grid, the scan becomes the goods' own
        // barcode.
        dlg->units->addButton->setFocus();
        scanned("6900001");
        EXPECT_EQ(dlg->tiaoxingma->text(), "6900001");
        // Names and factors are filled in so that both unit rows pass the checks on save.
        dlg->units->grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("箱")));
        dlg->units->grid->setItem(0, 2, new QTableWidgetItem("24"));
        dlg->units->grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("盒")));
        dlg->units->grid->setItem(1, 2, new QTableWidgetItem("6"));
        dlg->RzBitBtn1->click();
    }});
    w.RzToolButton3->click();
    const QList<GoodsUnit> stored = unitsOf(db(), "SP1");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].barcode, "6901234");
    EXPECT_EQ(stored[1].barcode, "6905678");
    EXPECT_EQ(scalar("select tiaoxingma from sp where bianhao='SP1'").toString(), "6900001");
}

}  // namespace
