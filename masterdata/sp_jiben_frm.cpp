/*
 * Shows the goods table sp as a list filtered by a category tree, with menus for copying, opening
 * stock, category changes, pictures, labels and barcodes, plus the import wizard. A status pane
 * shows the current item's total stock, and double-clicking it toggles a reading flag that lives
 * at file scope, so every goods window shares it for the whole run. currentSql_ remembers the
 * statement shown, so reopen can bring the same rows back after an import or a rename.
 * Tsp_jiben_frm1 reuses the list as a picker for document windows: the caller's kind decides which
 * goods are listed, which buttons show, what each pick checks and whether the picker closes, and a
 * second grid shows the caller's document lines.
 */
#include "masterdata/sp_jiben_frm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "labels/labelprintdialog.h"
#include "masterdata/category.h"
#include "masterdata/goods.h"
#include "masterdata/goodsunits.h"
#include "masterdata/h_sp_fenlei.h"
#include "masterdata/spcz_caozuo_frm.h"
#include "masterdata/zd_caozuo_frm.h"

namespace jxc {

namespace {

// The columns of the goods list in display order, passed to every openList call.
const QStringList& goodsColumns() {
    static const QStringList c{
        "bianhao",  "zbianhao", "mingcheng", "pinyin", "danwei",     "xinghao", "guige",
        "miaoshu",  "jinjia",   "lsjia",     "pfjia",  "leixing",    "jifen",   "tiaoxingma",
        "avgPrice", "xianxian", "shangxian", "ygtc",   "scchangjia", "candi",   "sfjkc",
        "yanse",    "sfkb",     "mc",        "pfjia2", "pfjia3",     "pfjia4"};
    return c;
}

// File scope: one value for every goods window, kept until the program ends.
bool stockTotalReading = false;

// Runs a dialog that the caller reads after it closes; the opener's hook sees it first.
int runKept(QDialog* dialog) {
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(dialog);
    return dialog->exec();
}

}  // namespace

Tsp_jiben_frm::Tsp_jiben_frm(QWidget* parent) : TTB_jiben_frm(parent) {
    setObjectName("sp_jiben_frm");
    setWindowTitle(QStringLiteral("商品信息"));
    const auto toolButton = [this](const char* name, const char* text) {
        auto* b = new QToolButton(RzToolbar1);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumSize(60, 40);
        RzToolbar1->addWidget(b);
        return b;
    };
    RzToolButton4 = toolButton("RzToolButton4", "导出");
    RzToolButton5 = toolButton("RzToolButton5", "导入(*.xls)");
    RzToolButton5->setToolTip(QStringLiteral("首先选择要导入到的商品分类。然后根据提示继续操作"));

    // A goods item's barcode scanned in the list (or the picker) finds it.
    DBGridEh1->takeScansIn(QStringLiteral("tiaoxingma"),
                           unitBarcodeRedirect(QStringLiteral("bianhao")));
    RzBitBtn3 = new QPushButton(QStringLiteral("未期初建帐商品"), RzPanel2);
    RzBitBtn3->setObjectName("RzBitBtn3");
    RzBitBtn3->setAutoDefault(false);
    // The cast expects the search bar to have a horizontal layout; the button goes in before its
    // last item.
    auto* search = static_cast<QHBoxLayout*>(RzPanel2->layout());
    search->insertWidget(search->count() - 1, RzBitBtn3);

    RzStatusPane1 = new QLabel(this);
    RzStatusPane1->setObjectName("RzStatusPane1");
    RzStatusPane2 = new QLabel(this);
    RzStatusPane2->setObjectName("RzStatusPane2");
    RzStatusBar1->addWidget(RzStatusPane1);
    RzStatusBar1->addWidget(RzStatusPane2, 1);
    // A double click on this pane is handled in eventFilter to switch the stock reading on or off.
    RzStatusPane1->installEventFilter(this);

    openList("select * from sp", goodsColumns(), "sp");
    // Set here because openList, unlike reopen, does not record the statement.
    currentSql_ = "select * from sp";
    DBGridEh1->setReadOnly(true);

    QMenu* menu = DBGridEh1->popupMenu();
    copyAction = menu->addAction(QStringLiteral("复制"));
    openingStockAction = menu->addAction(QStringLiteral("创建期初库存"));
    menu->addSeparator();
    changeCategoryAction = menu->addAction(QStringLiteral("更改分类"));
    menu->addSeparator();
    viewPictureAction = menu->addAction(QStringLiteral("查看图片"));
    menu->addSeparator();
    showFilterAction = menu->addAction(QStringLiteral("显示过滤"));
    cancelFilterAction = menu->addAction(QStringLiteral("取消过滤"));
    menu->addSeparator();
    printLabelsAction = menu->addAction(QStringLiteral("打印标签"));
    storeBarcodesAction = menu->addAction(QStringLiteral("生成条码"));
    connect(menu, &QMenu::aboutToShow, this, &Tsp_jiben_frm::updateMenu);
    connect(copyAction, &QAction::triggered, this, &Tsp_jiben_frm::copyRecord);
    connect(openingStockAction, &QAction::triggered, this, &Tsp_jiben_frm::createOpeningStock);
    connect(changeCategoryAction, &QAction::triggered, this, &Tsp_jiben_frm::changeCategory);
    connect(viewPictureAction, &QAction::triggered, this, &Tsp_jiben_frm::viewPicture);
    connect(showFilterAction, &QAction::triggered, this, &Tsp_jiben_frm::showFilterRow);
    connect(cancelFilterAction, &QAction::triggered, this, &Tsp_jiben_frm::cancelFilterRow);
    connect(printLabelsAction, &QAction::triggered, this, &Tsp_jiben_frm::printLabels);
    connect(storeBarcodesAction, &QAction::triggered, this, &Tsp_jiben_frm::giveStoreBarcodes);

    categoryMenu = new QMenu(RzTreeView1);
    addCategoryAction = categoryMenu->addAction(QStringLiteral("新增分类"));
    renameCategoryAction = categoryMenu->addAction(QStringLiteral("修改分类"));
    deleteCategoryAction = categoryMenu->addAction(QStringLiteral("删除分类"));
    moveCategoryAction = categoryMenu->addAction(QStringLiteral("移动分类"));
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        categoryMenu->exec(RzTreeView1->viewport()->mapToGlobal(p));
    });
    connect(addCategoryAction, &QAction::triggered, this, &Tsp_jiben_frm::addCategory);
    connect(renameCategoryAction, &QAction::triggered, this, &Tsp_jiben_frm::renameCategory);
    connect(deleteCategoryAction, &QAction::triggered, this, &Tsp_jiben_frm::deleteCategory);
    connect(moveCategoryAction, &QAction::triggered, this, &Tsp_jiben_frm::moveCategory);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showCategory(item); });

    connect(RzToolButton4, &QToolButton::clicked, this, &TTB_jiben_frm::exportList);
    connect(RzToolButton5, &QToolButton::clicked, this, &Tsp_jiben_frm::importGoods);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tsp_jiben_frm::showWithoutOpeningStock);
    // "查找" and "全部" of the frame, then the stock total.
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tsp_jiben_frm::refreshStockTotal);
    // Removes every handler of 全部, the frame's own included, so only the handler below reloads the
    // list and the stock total.
    disconnect(RzBitBtn2, &QPushButton::clicked, nullptr, nullptr);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] {
        reopen("select * from sp");
        refreshStockTotal();
    });
    connect(DBGridEh1, &DataGrid::currentRowChanged, this, &Tsp_jiben_frm::refreshStockTotal);

    loadCategoryTree(RzTreeView1, categories_);
    // Shown as the program left it: the toggle lives as long as the program.
    stockTotalReading = !stockTotalReading;
    toggleStockTotal();
}

bool Tsp_jiben_frm::readingStockTotal() {
    return stockTotalReading;
}

void Tsp_jiben_frm::toggleStockTotal() {
    stockTotalReading = !stockTotalReading;
    if (stockTotalReading) {
        RzStatusPane1->setText(QStringLiteral("库存总数量为："));
        RzStatusPane1->setStyleSheet("color: red;");
    } else {
        RzStatusPane1->setText(QStringLiteral("暂停读取库存总数量"));
        RzStatusPane1->setStyleSheet("color: black;");
    }
    refreshStockTotal();
}

void Tsp_jiben_frm::refreshStockTotal() {
    // The pane is cleared when reading is paused, when there is no current record, and at eof.
    if (!stockTotalReading || !hasCurrentRecord() || ADOQuery.eof()) {
        RzStatusPane2->clear();
        return;
    }
    const QVariant total = goodsStockTotal(ADOQuery.asString("bianhao"));
    // A null total from goodsStockTotal is shown as an empty pane rather than as zero.
    RzStatusPane2->setText(total.isNull() ? QString() : quantityText(total.toDouble()));
}

void Tsp_jiben_frm::reopen(const QString& sql) {
    currentSql_ = sql;
    // The old filter is cleared first, so it cannot hide rows of the new statement.
    ADOQuery.setFilter({});
    ADOQuery.setFiltered(false);
    openList(sql, goodsColumns(), "sp");
    restoreLayout();
}

void Tsp_jiben_frm::showCategory(QTreeWidgetItem* node) {
    reopen(goodsSqlForNode(node));
    refreshStockTotal();
}

void Tsp_jiben_frm::showCurrentCategory() {
    showCategory(RzTreeView1->currentItem());
}

// Lists goods with no row at all in kc, in any warehouse.
void Tsp_jiben_frm::showWithoutOpeningStock() {
    reopen("select * from sp where bianhao not in (select spbianhao from kc )");
}

// Hides the mc and bianhao columns each time this runs, whatever the restored layout says.
void Tsp_jiben_frm::afterLayoutRestored() {
    DBGridEh1->setColumnVisible("mc", false);
    DBGridEh1->setColumnVisible("bianhao", false);
}

std::unique_ptr<QDialog> Tsp_jiben_frm::createRecordDialog(int mode) {
    QString key, name;
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // A new record is preset with the selected category only when that category is a leaf (neither
    // the root nor a node with children) and the record is not a copy; otherwise key and name stay
    // empty.
    if (mode == 0 && !copying_ && node && !isCategoryRoot(node) && node->childCount() == 0) {
        key = categoryKey(node);
        name = node->text(0);
    }
    return std::make_unique<Tspcz_caozuo_frm>(ADOQuery, mode, copying_, this, key, name);
}

std::unique_ptr<QDialog> Tsp_jiben_frm::createTitleDialog() {
    return std::make_unique<Tspzd_caozuo_frm>(DBGridEh1, this);
}

bool Tsp_jiben_frm::canDeleteRecord(const QString& code) {
    return dm().canDeleteGoodsOrWarehouse("spbianhao", code);
}

// Refuses a new goods item while no category exists; a database error during that check is shown
// and nothing is added.
void Tsp_jiben_frm::addRecord() {
    try {
        if (!category::anyCategory()) {
            showInfo(QString::fromUtf8(kNoCategoryYet));
            return;
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    TTB_jiben_frm::addRecord();
}

void Tsp_jiben_frm::copyRecord() {
    if (!hasCurrentRecord()) return;
    // copying_ is true only while the base addRecord runs, so createRecordDialog passes the copy
    // flag and skips the category preset; this path calls the base directly and does not make the
    // no-category check.
    copying_ = true;
    TTB_jiben_frm::addRecord();
    copying_ = false;
}

void Tsp_jiben_frm::deleteRecord() {
    if (!hasCurrentRecord()) return;
    const QString code = ADOQuery.asString("bianhao");
    try {
        // The reference check and the delete both run in one try, so a database error from either
        // is shown as a warning.
        if (!canDeleteRecord(code)) {
            showWarning(QString::fromUtf8(kGoodsReferenced));
            return;
        }
        if (!askYesNo(QString::fromUtf8(kDeleteQuestion), QString::fromUtf8(kDeleteCaption)))
            return;
        deleteGoods(code);
        // Keeps the cursor near its old row: deleting row 9 of a 10-row list leaves 9 rows, and
        // qMin(9, 8) puts the cursor on row 8, the new last row.
        const int row = ADOQuery.position();
        ADOQuery.requery();
        if (!ADOQuery.isEmpty()) ADOQuery.setPosition(qMin(row, ADOQuery.recordCount() - 1));
        // The shared goods lookup is queried again so it no longer offers the deleted code.
        dm().goodsLookup().requery();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void Tsp_jiben_frm::changeCategory() {
    if (!hasCurrentRecord()) return;
    Th_sp_fenlei chooser(this);
    chooser.setPrompt(QStringLiteral("修改商品分类"), QStringLiteral("更改所属分类"));
    // The chooser opens on the item's current category.
    chooser.selectKey(ADOQuery.asString("spfl"));
    if (runKept(&chooser) != QDialog::Accepted) return;
    try {
        ADOQuery.edit();
        // The category key and its name are written in the same edit, so spfl and leixing change
        // together; on an error the edit is cancelled.
        ADOQuery.setValue("spfl", chooser.selectedKey());
        ADOQuery.setValue("leixing", chooser.selectedName());
        ADOQuery.post();
    } catch (const db::DbError& e) {
        ADOQuery.cancel();
        showWarning(e.message());
        return;
    }
    // Reloads the selected tree node's goods, so an item moved to another category leaves the
    // list.
    showCurrentCategory();
}

void Tsp_jiben_frm::viewPicture() {
    if (!hasCurrentRecord()) return;
    const QString path = writePictureFile(ADOQuery.asString("bianhao"));
    // An empty path means there is no picture to show.
    if (path.isEmpty()) return;
    runModal(std::make_unique<Tsptp_frm>(path, this));
}

void Tsp_jiben_frm::createOpeningStock() {
    if (!hasCurrentRecord()) return;
    const QString code = ADOQuery.asString("bianhao");
    // The opened window finds the item in its dynamic property goodsCode.
    WindowOpener::instance().run("sp_chushikc_frm", this,
                                 [code](QDialog* w) { w->setProperty("goodsCode", code); });
}

QStringList Tsp_jiben_frm::selectedGoodsCodes() const {
    QStringList codes;
    const int column = ADOQuery.columnIndex("bianhao");
    // The rows shown may be fewer than the list's (the filter row): each is read where it is.
    for (int row : DBGridEh1->selectedRows())
        codes << ADOQuery.valueAt(DBGridEh1->model()->sourceRow(row), column).toString();
    return codes;
}

void Tsp_jiben_frm::printLabels() {
    labels::runLabelDialog(selectedGoodsCodes(), this);
}

void Tsp_jiben_frm::giveStoreBarcodes() {
    // A count of 0 means nothing was changed, so the list is not reloaded.
    if (labels::runStoreBarcodes(selectedGoodsCodes()) == 0) return;
    const int row = ADOQuery.position();
    ADOQuery.requery();
    // Same position rule as after a delete, so the cursor stays on or near the row it was on.
    if (!ADOQuery.isEmpty()) ADOQuery.setPosition(qMin(row, ADOQuery.recordCount() - 1));
    dm().goodsLookup().requery();
}

void Tsp_jiben_frm::importGoods() {
    Th_sp_fenlei chooser(this);
    chooser.setPrompt(QStringLiteral("商品分类"), QStringLiteral("选择商品分类"));
    if (runKept(&chooser) != QDialog::Accepted) return;
    const QString key = chooser.selectedKey();
    const QString name = chooser.selectedName();
    // The wizard reads these two properties as the category that receives the imported goods.
    WindowOpener::instance().run("sp_dr_frm", this, [key, name](QDialog* w) {
        w->setProperty("categoryKey", key);
        w->setProperty("categoryName", name);
    });
    // The program folder is set again as the working directory, then the list is reloaded under
    // the current statement so imported goods show.
    QDir::setCurrent(dm().programFolder());
    reopen(currentSql_);
}

void Tsp_jiben_frm::showFilterRow() {
    DBGridEh1->setFilterRowVisible(true);
}

void Tsp_jiben_frm::cancelFilterRow() {
    DBGridEh1->setFilterRowVisible(false);
    // Hiding the filter row also turns off the query filter, so every row of the statement is
    // shown again.
    ADOQuery.setFiltered(false);
}

void Tsp_jiben_frm::updateMenu() {
    // The menu is brought up to date on each opening; with no current record, every item that
    // needs one is disabled.
    const bool any = hasCurrentRecord() && !ADOQuery.eof();
    const QString code = any ? ADOQuery.asString("bianhao") : QString();
    printLabelsAction->setEnabled(any);
    storeBarcodesAction->setEnabled(any);
    try {
        viewPictureAction->setEnabled(any && hasPicture(code));
        openingStockAction->setEnabled(any && needsOpeningStock(code, ADOQuery.asString("sfjkc")));
    } catch (const db::DbError&) {
        viewPictureAction->setEnabled(false);
        openingStockAction->setEnabled(false);
    }
}

void Tsp_jiben_frm::addCategory() {
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node) return;
    try {
        const bool root = isCategoryRoot(node);
        // A category that already holds goods cannot get subcategories; the root always can.
        if (!root && category::holdsGoods(categoryKey(node))) {
            showWarning(QString::fromUtf8(category::kLeafRefusal));
            return;
        }
        Tspfl_frm dialog(this);
        dialog.setWindowTitle(QStringLiteral("产品分类"));
        if (runKept(&dialog) != QDialog::Accepted) return;
        // A child of the root gets an empty parent key, which marks a top-level category.
        const QString parentKey = root ? QString() : categoryKey(node);
        const QString name = dialog.Edit1->text().trimmed();
        const QString key = category::add(parentKey, name);
        // The new node carries its key and parent key in the same item roles the loaded tree uses,
        // so it works without reloading the tree.
        auto* child = new QTreeWidgetItem(node, QStringList{name});
        child->setData(0, kCategoryKeyRole, key);
        child->setData(0, kCategoryParentRole, parentKey);
        node->setExpanded(true);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void Tsp_jiben_frm::renameCategory() {
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node || isCategoryRoot(node)) return;
    const QString key = categoryKey(node);
    try {
        // A category that is no longer in spfl is silently skipped.
        if (dm().db().open("select keyid from spfl where keyid=" + db::quoted(key)).isEmpty())
            return;
        Tspfl_frm dialog(this);
        dialog.setWindowTitle(QStringLiteral("修改产品分类"));
        dialog.setCurrentName(node->text(0));
        if (runKept(&dialog) != QDialog::Accepted) return;
        const QString name = dialog.Edit1->text();
        category::rename(key, name);
        node->setText(0, name);
        reopen(currentSql_);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void Tsp_jiben_frm::deleteCategory() {
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    const QString name = node ? node->text(0) : QString();
    // The question comes first, even for the root or for no selection; the refusal below follows a
    // yes.
    if (!askYesNo(QStringLiteral("分类名称：") + name,
                  QStringLiteral("询问：真的要删除此分类名称吗？")))
        return;
    // Only a leaf other than the root may be deleted; category::remove may still refuse and return
    // its reason.
    if (!node || isCategoryRoot(node) || node->childCount() > 0) {
        showWarning(QString::fromUtf8(category::kDeleteRefusalRoot));
        return;
    }
    try {
        const QString refusal = category::remove(categoryKey(node));
        if (!refusal.isEmpty()) {
            showWarning(refusal);
            return;
        }
        // The current item moves to the parent before the node is deleted, so the tree does not
        // keep a deleted item as current.
        if (RzTreeView1->currentItem() == node) RzTreeView1->setCurrentItem(node->parent());
        delete node;
        showInfo(QString::fromUtf8(category::kDeleted));
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void Tsp_jiben_frm::moveCategory() {
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    // Moving the root, or nothing, has no meaning.
    if (!node || isCategoryRoot(node)) return;
    Th_sp_fenlei chooser(this);
    chooser.moveMode = true;
    chooser.setPrompt(QStringLiteral("移动分类"), QStringLiteral("移动分类"));
    if (runKept(&chooser) != QDialog::Accepted) return;
    try {
        // Choosing the root moves the category to top level, with the same empty parent key that
        // addCategory uses for the root.
        const QString newParent = chooser.rootSelected() ? QString() : chooser.selectedKey();
        const QString refusal = category::move(categoryKey(node), newParent);
        if (!refusal.isEmpty()) showWarning(refusal);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

bool Tsp_jiben_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RzStatusPane1 && event->type() == QEvent::MouseButtonDblClick) {
        // The event is consumed, so the frame does not handle this double click as well.
        toggleStockTotal();
        return true;
    }
    return TTB_jiben_frm::eventFilter(watched, event);
}

}  // namespace jxc

namespace jxc {

Tsp_jiben_frm1::Tsp_jiben_frm1(QWidget* parent) : Tsp_jiben_frm(parent) {
    setObjectName("sp_jiben_frm1");
    // The picker hides the editing, export and import buttons; setCaller shows RzToolButton1 and
    // RzToolButton2 again for purchases.
    for (QToolButton* b :
         {RzToolButton1, RzToolButton2, RzToolButton3, RzToolButton4, RzToolButton5})
        setToolButtonVisible(b, false);
    RzBitBtn3->setVisible(false);
    copyAction->setVisible(false);
    printLabelsAction->setVisible(false);
    storeBarcodesAction->setVisible(false);

    showPriceBox = new QCheckBox(QStringLiteral("显示进价"), RzPanel2);
    showPriceBox->setObjectName("CheckBox1");
    auto* search = static_cast<QHBoxLayout*>(RzPanel2->layout());
    search->insertWidget(search->count() - 1, showPriceBox);

    // The search bar moves below the list; the caller's lines and the buttons follow it.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->removeWidget(RzPanel2);
    outer->insertWidget(outer->indexOf(RzStatusBar1), RzPanel2);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName("DBGridEh2");
    outer->insertWidget(outer->indexOf(RzStatusBar1), DBGridEh2, 1);
    // The lines grow while the picker is open: each new line may bring a figure wider than the
    // column fitted to the lines before it.
    connect(DBGridEh2->model(), &QAbstractItemModel::rowsInserted, this,
            &Tsp_jiben_frm1::keepLinesReadable, Qt::QueuedConnection);
    connect(DBGridEh2->model(), &QAbstractItemModel::dataChanged, this,
            &Tsp_jiben_frm1::keepLinesReadable, Qt::QueuedConnection);
    connect(DBGridEh2->model(), &QAbstractItemModel::modelReset, this,
            &Tsp_jiben_frm1::keepLinesReadable, Qt::QueuedConnection);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    pickHint = new QLabel(QStringLiteral("双击或回车选择"), buttons);
    pickHint->setObjectName("pickHint");
    pickHint->setStyleSheet("color: gray;");
    row->addWidget(pickHint);
    row->addStretch();
    pickButton = new QPushButton(QStringLiteral("选择"), buttons);
    pickButton->setObjectName("pickButton");
    pickButton->setAutoDefault(false);
    row->addWidget(pickButton);
    okButton = new QPushButton(QStringLiteral("确定"), buttons);
    okButton->setObjectName("okButton");
    cancelButton = new QPushButton(QStringLiteral("取消"), buttons);
    cancelButton->setObjectName("cancelButton");
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    outer->insertWidget(outer->indexOf(RzStatusBar1), buttons);

    connect(showPriceBox, &QCheckBox::toggled, this, &Tsp_jiben_frm1::togglePrice);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &Tsp_jiben_frm1::cancelPicker);
    // pick takes no arguments, so the double-clicked index is ignored and the current record is
    // picked.
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &Tsp_jiben_frm1::pick);
    connect(pickButton, &QPushButton::clicked, this, &Tsp_jiben_frm1::pick);
    DBGridEh1->view()->installEventFilter(this);
    // Alt+Right lists every goods item, setting the caller's filter aside until setCaller or
    // addRecord runs again.
    auto* reload = new QAction(this);
    reload->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    addAction(reload);
    connect(reload, &QAction::triggered, this, [this] { reopen("select * from sp"); });
}

QString Tsp_jiben_frm1::goodsSql(Caller caller, const QString& warehouseCode) {
    // The warehouse code is quoted once and shared by every statement that needs it.
    const QString wh = db::quoted(warehouseCode);
    switch (caller) {
        // Sales list non-stock goods (sfjkc = 否) and goods that have a stock row in the warehouse.
        case Caller::Sales:
            return "select * from sp where sfjkc=\"否\" or bianhao in (select spbianhao from kc "
                   "where ckbianhao=" +
                   wh + ")";
        case Caller::SupplierReturn:
        case Caller::CustomerReturn:
        // Returns and transfers list only goods with a stock row in the warehouse.
        case Caller::Transfer:
            return "select * from sp where bianhao in (select spbianhao from kc where ckbianhao=" +
                   wh + ")";
        case Caller::Purchase:
            return "select * from sp where sfkb=\"否\"";
        case Caller::BundleAdd:
        case Caller::BundleSplit:
            return "select * from sp where sfkb=\"是\"";
        // Composing lists goods held in the warehouse, except those whose sfjkc is 捆绑商品.
        case Caller::BundleCompose:
            return "select * from sp where ( bianhao in (select spbianhao from kc where "
                   "ckbianhao=" +
                   wh + ")) and ( sfjkc not in ('捆绑商品'))";
        case Caller::CustomerReservation:
        case Caller::SupplierOrder:
        case Caller::PlainSplit:
            break;
    }
    // Reservations, supplier orders and plain splits list every goods item.
    return "select * from sp";
}

QString Tsp_jiben_frm1::layoutSection(Caller caller) {
    switch (caller) {
        case Caller::Sales:
            return "xs_xs_frm_sp";
        case Caller::CustomerReturn:
            return "khth_xs_frm_sp";
        case Caller::SupplierReturn:
            return "gsth_xs_frm_sp";
        case Caller::Purchase:
            return "jinhuo_xs_frm_sp";
        case Caller::Transfer:
            return "diaoboz_xs_frm_sp";
        case Caller::SupplierOrder:
            return "gs_yuding_frm_sp";
        case Caller::CustomerReservation:
            return "kh_yuding_frm_sp";
        // Callers without a section, the bundle callers included, keep no saved layout for the
        // lines grid.
        default:
            return {};
    }
}

void Tsp_jiben_frm1::setCaller(Caller caller, const QString& warehouseCode,
                               const QString& warehouseName) {
    caller_ = caller;
    warehouse_ = warehouseCode;
    warehouseName_ = warehouseName;
    const bool purchase = caller == Caller::Purchase;
    setToolButtonVisible(RzToolButton1, purchase);
    setToolButtonVisible(RzToolButton2, purchase);
    // These callers take one item and close the picker, so they have no lines to show.
    const bool single = caller == Caller::BundleAdd || caller == Caller::BundleSplit ||
                        caller == Caller::BundleCompose || caller == Caller::PlainSplit;
    DBGridEh2->setVisible(!single);
    // A single pick closes the picker: "选择" stays, "确定" and "取消" have nothing to do.
    okButton->setVisible(!single);
    cancelButton->setVisible(!single);
    // The list is reloaded under the caller's statement and the layout restored, which also
    // reapplies the hidden columns.
    reopen(goodsSql(caller, warehouseCode));
    if (caller == Caller::Sales) {
        // For sales, a goods row that already appears in the caller's lines gets blue text; the
        // search runs through the lines for each cell painted, and the list row is mapped to the
        // query's row first because the filter row may hide rows.
        DBGridEh1->setCellColors([this](int row, int) -> std::optional<CellColors> {
            if (!lines_.isOpen() || lines_.isEmpty()) return std::nullopt;
            const QVariant code = ADOQuery.valueAt(DBGridEh1->model()->sourceRow(row),
                                                   ADOQuery.columnIndex("bianhao"));
            const int col = lines_.columnIndex("spbianhao");
            if (col < 0) return std::nullopt;
            for (int r = 0; r < lines_.recordCount(); ++r) {
                if (lines_.valueAt(r, col).toString() == code.toString()) {
                    // TColor 0xD2FFFF is a light yellow.
                    const QColor back = row == DBGridEh1->currentRow() ? QColor(0xFF, 0xFF, 0xD2)
                                                                       : QColor(Qt::white);
                    return CellColors{back, QColor(Qt::blue)};
                }
            }
            return std::nullopt;
        });
    }
}

void Tsp_jiben_frm1::setCallerLines(db::ResultSet lines) {
    lines_ = lines;
    // The line count at hand-over is what cancelPicker removes back to; a closed result set counts
    // as 0 lines.
    linesAtOpen_ = lines.isOpen() ? lines.recordCount() : 0;
    IniFile& ini = dm().settings();
    // Titles come from the settings section sp, with the built-in text as fallback.
    const auto spTitle = [&ini](const char* key, const char* fallback) {
        return ini.readString("sp", key, QString::fromUtf8(fallback));
    };
    QList<GridColumnDef> cols;
    // A column is added only when the lines have that field, so each caller's line table decides
    // which columns appear.
    const auto col = [&cols, &lines](const QString& field, const QString& title) {
        if (lines.columnIndex(field) >= 0) cols << GridColumnDef::data(field, title);
    };
    col("spmingcheng", spTitle("mingcheng", "商品名称"));
    if (caller_ == Caller::Transfer) col("shuliang", QStringLiteral("调拨数量"));
    col("spguige", spTitle("guige", "商品规格"));
    col("spxinghao", spTitle("xinghao", "商品型号"));
    col("spyanse", spTitle("yanse", "商品颜色"));
    if (caller_ == Caller::Transfer) {
        col("spjinjia", spTitle("jinjia", "商品进价"));
        col("splsjia", spTitle("lsjia", "商品零售价"));
        col("sppfjia", spTitle("pfjia", "商品批发价"));
    } else {
        // Purchases keep their unit price in jinjia, the other callers in danjia.
        col(caller_ == Caller::Purchase ? "jinjia" : "danjia", QStringLiteral("单价"));
        col("zhekou", QStringLiteral("折扣"));
        col("shuliang", QStringLiteral("数量"));
        col("xjjine", QStringLiteral("小计金额"));
    }
    switch (caller_) {
        case Caller::Sales:
            col("sfpf", ini.readString("xs", "name", QStringLiteral("销售方式")));
            col("xjjf", QStringLiteral("客户积分"));
            col("xh", QStringLiteral("计算规格"));
            col("zdyms", QStringLiteral("描述"));
            break;
        case Caller::CustomerReturn:
            col("xjjf", QStringLiteral("减去的积分"));
            col("xh", QStringLiteral("计算规格"));
            col("zdyms", QStringLiteral("描述"));
            break;
        case Caller::Purchase:
            col("xh", QStringLiteral("计算规格"));
            break;
        case Caller::CustomerReservation:
        case Caller::SupplierOrder:
            col("sdsl", QStringLiteral("实到数量"));
            break;
        default:
            break;
    }
    DBGridEh2->setResultSet(lines, cols);
    if (caller_ == Caller::Sales) {
        DBGridEh2->setFooterVisible(true);
        if (!cols.isEmpty())
            DBGridEh2->setFooter(cols.first().field, FooterKind::Text, QStringLiteral("合计："));
        for (const char* f : {"shuliang", "xjjine", "xjjf"})
            if (lines.columnIndex(f) >= 0) DBGridEh2->setFooter(f, FooterKind::Sum);
    } else if (caller_ == Caller::Transfer && lines.columnIndex("shuliang") >= 0) {
        DBGridEh2->setFooterVisible(true);
        DBGridEh2->setFooter("shuliang", FooterKind::Sum);
    }
    // The line grid keeps its layout in the caller's own section, apart from the goods list
    // above it; its "保存布局" writes there and every activation of the picker reads it back,
    // also after the caller has set the lines again.
    const QString section = layoutSection(caller_);
    if (section.isEmpty()) return;
    DBGridEh2->setLayoutName(section);
    DBGridEh2->restoreLayout(section);
}

void Tsp_jiben_frm1::keepLinesReadable() {
    // A hidden lines grid, as for the single-pick callers, needs no fitting.
    if (!DBGridEh2->isVisible()) return;
    // A layout saved for the caller's lines, also one saved while the picker is open, wins.
    const QString section = layoutSection(caller_);
    try {
        // Any saved layout for the section is left alone, even if its columns are too narrow.
        if (!section.isEmpty() && dm().restoreGridLayout(section).has_value()) return;
    } catch (const std::exception&) {
        // An unreadable layout counts as none.
    }
    const QTableView* view = DBGridEh2->view();
    // The stretching column is skipped, since it takes the remaining width.
    const int name = DBGridEh2->columnOf(DBGridEh2->stretchField());
    const int rows = DBGridEh2->model()->rowCount();
    const QFontMetrics metrics(view->font());
    for (int c = 0; c < DBGridEh2->model()->columnCount(); ++c) {
        if (c == name || view->isColumnHidden(c)) continue;
        bool cut = false;
        for (int r = 0; r < rows && !cut; ++r)
            cut = !DBGridEh2->cellToolTip(r, c).isEmpty();
        // The sums under the lines count as well.
        const QString footer = DBGridEh2->isFooterVisible()
                                   ? DBGridEh2->shownFooterText(DBGridEh2->model()->column(c).field)
                                   : QString();
        // 8 pixels are kept as margin: a footer measuring 60 pixels needs a column wider than 68,
        // so a 64-pixel column triggers a refit.
        cut = cut || metrics.horizontalAdvance(footer) + 8 > view->columnWidth(c);
        if (cut) {
            // The first cut column refits all columns once, and the check stops.
            DBGridEh2->fitColumnWidths();
            return;
        }
    }
}

void Tsp_jiben_frm1::togglePrice(bool on) {
    // Showing the purchase price needs the xs_xs_frm_price right; hiding it needs none.
    if (on && !dm().mayUse("xs_xs_frm_price")) {
        showWarning(QStringLiteral("您没有权限"));
        // Signals are blocked so unchecking the box does not call togglePrice again.
        const QSignalBlocker block(showPriceBox);
        showPriceBox->setChecked(false);
        return;
    }
    DBGridEh1->setColumnVisible("jinjia", on);
}

bool Tsp_jiben_frm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter or Return on the list picks the current row; the event is consumed, so neither the
        // view nor the dialog gets the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    return Tsp_jiben_frm::eventFilter(watched, event);
}

void Tsp_jiben_frm1::afterLayoutRestored() {
    Tsp_jiben_frm::afterLayoutRestored();
    // jinjia is shown only while the box exists and is checked, so a restored layout cannot bring
    // the purchase price back on its own.
    DBGridEh1->setColumnVisible("jinjia", showPriceBox && showPriceBox->isChecked());
}

void Tsp_jiben_frm1::cancelPicker() {
    try {
        if (lines_.isOpen()) {
            // The lines added while the picker was open are the last ones.
            while (lines_.recordCount() > linesAtOpen_) {
                lines_.last();
                lines_.remove();
            }
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    reject();
}

void Tsp_jiben_frm1::pick() {
    if (!hasCurrentRecord() || ADOQuery.eof()) return;
    const QString code = ADOQuery.asString("bianhao");
    const bool bundle = ADOQuery.asString("sfkb") == QStringLiteral("是");
    const bool service = ADOQuery.asString("sfjkc") == QStringLiteral("否");
    // True when the item has a stock row in the picker's warehouse.
    const auto hasStockRow = [&] {
        return !dm().db()
                    .open("select kcshuliang as zsl from kc where spbianhao=" + db::quoted(code) +
                          " and ckbianhao=" + db::quoted(warehouse_))
                    .isEmpty();
    };
    // The question begins with the warehouse's name, as given to setCaller.
    const QString noStockQuestion = warehouseName_ + QStringLiteral("无此商品是否继续添加?");
    try {
        switch (caller_) {
            case Caller::BundleCompose:
                if (bundle) return showWarning(QStringLiteral("不能选择是捆绑商品的类型"));
                break;
            case Caller::Purchase:
                if (bundle) return showWarning(QStringLiteral("不能选择是捆绑商品的类型"));
                if (service) return showWarning(QStringLiteral("不能选择服务类型的商品"));
                break;
            case Caller::Sales:
                // Sales may take an item the warehouse has no stock row for, but only after the
                // user agrees.
                if (!hasStockRow() && !askYesNo(noStockQuestion, QStringLiteral("提示框"))) return;
                break;
            case Caller::SupplierReturn:
            case Caller::CustomerReturn:
                if (service) return showWarning(QStringLiteral("服务类型的商品不能退货"));
                break;
            case Caller::Transfer:
                if (service) return showWarning(QStringLiteral("服务类型的商品不能调拨"));
                if (!hasStockRow() && !askYesNo(noStockQuestion, QStringLiteral("提示框"))) return;
                break;
            case Caller::PlainSplit:
                // An item without a cfptsp entry needs a split detail quantity from the caller;
                // when the callback is missing or returns blank text, the split goods are cleared
                // and the pick is refused.
                if (dm().db()
                        .open("select * from cfptsp where spbianhao=" + db::quoted(code))
                        .isEmpty() &&
                    (!splitDetailQuantity || splitDetailQuantity().trimmed().isEmpty())) {
                    if (clearSplitGoods) clearSplitGoods();
                    return showWarning(QStringLiteral("请填写拆分的明细数量"));
                }
                break;
            default:
                break;
        }
    } catch (const db::DbError& e) {
        return showWarning(e.message());
    }
    // The handler receives the query positioned on the picked row.
    if (onPick) onPick(ADOQuery);
    // Single-pick callers close the picker; the others keep it open and repaint the list, so the
    // sales colouring marks the new line.
    if (caller_ == Caller::BundleAdd || caller_ == Caller::BundleSplit ||
        caller_ == Caller::PlainSplit)
        accept();
    else
        DBGridEh1->view()->viewport()->update();
}

void Tsp_jiben_frm1::addRecord() {
    Tsp_jiben_frm::addRecord();
    // Runs setCaller again after the new record is added, so the list returns to the caller's
    // statement and visible controls.
    setCaller(caller_, warehouse_, warehouseName_);
}

}  // namespace jxc
