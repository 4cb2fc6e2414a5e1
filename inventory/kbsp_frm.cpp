/*
 * This window builds the composition of a new bundle from components, or changes the per-bundle
 * quantities of a stored one, and it also edits the bundle's retail price. A caller sets the
 * properties goodsCode, goodsName, composing or showing, and the first non-spontaneous show turns
 * them into compose or showComposition. Composition rows are edited in rows_; confirm converts
 * them with compositionRowsOf and stores them with saveComposition. Adding goes through the goods
 * picker, whose pick opens Tkbsp_xz_frm for a quantity, and that dialog calls back
 * appendComponent. TRetailPrice_frm, opened by F2 or by a double-click on the status pane, writes
 * the retail price to the database through setRetailPrice on its own.
 */
#include "inventory/kbsp_frm.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/money.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/moneyfield.h"
#include "core/widgets/windowopener.h"
#include "documents/goodscolumns.h"
#include "inventory/pickfield.h"
#include "masterdata/partners_form.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc::inventory {

namespace {

// Shown when goods are added before a warehouse has been chosen.
const char* const kChooseWarehouseFirst = "请您先选择要选择的仓库";

QLabel* caption(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Builds a lookup column that shows a goods field, matched from spbianhao to bianhao in the goods
// lookup. Its caption is read from the sp section of the settings under the same key, and the
// given text is used when that key is unset.
GridColumnDef goodsColumn(const char* field, const char* key, const char* fallback) {
    return GridColumnDef::lookup(QString::fromUtf8(field),
                                 dm().settings().readString("sp", key, QString::fromUtf8(fallback)),
                                 "spbianhao", dm().goodsLookup(), "bianhao",
                                 QString::fromUtf8(key));
}

// Quantities per bundle are typed in place with the keys a quantity field takes, in a plain edit
// (a spin box would cap them and round them to two decimals).
class QuantityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        NumericKeyGuard::install(edit);
        return edit;
    }
    // Showing up to 15 significant digits keeps a stored quantity intact in the edit, e.g.
    // 1234567.5 stays 1234567.5 instead of the 1.23457e+06 of the default six digits.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(QString::number(index.data(Qt::EditRole).toDouble(), 'g', 15));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        bool ok = false;
        const double v = edit ? edit->text().trimmed().toDouble(&ok) : 0;
        // An emptied edit keeps the quantity it had.
        if (ok) model->setData(index, v);
    }
};

}  // namespace

// Builds the columns in this order: name, code, model, spec, colour, quantity, description,
// bundle. The footer shows "合计：" under the name, the row count under the code and the total under
// the quantity. Code and bundle are read-only, and the quantity column takes the QuantityDelegate
// in the Tkbsp_frm constructor.
QList<GridColumnDef> compositionColumns() {
    GridColumnDef name = goodsColumn("spmingcheng", "mingcheng", "商品名称");
    name.footer = FooterKind::Text;
    name.footerText = QStringLiteral("合计：");
    GridColumnDef code = GridColumnDef::data("spbianhao", QStringLiteral("商品编号"));
    code.readOnly = true;
    code.footer = FooterKind::Count;
    GridColumnDef quantity = GridColumnDef::data("spshuliang", QStringLiteral("数量"));
    quantity.footer = FooterKind::Sum;
    GridColumnDef bundle = GridColumnDef::data("sp", QStringLiteral("打包商品"));
    bundle.readOnly = true;
    return {name,
            code,
            goodsColumn("spxinghao", "xinghao", "商品型号"),
            goodsColumn("spguige", "guige", "商品规格"),
            goodsColumn("spyanse", "yanse", "商品颜色"),
            quantity,
            goodsColumn("spmiaoshu", "miaoshu", "商品描述"),
            bundle};
}

// Converts every record to a CompositionRow by column name. A null zhekou counts as a discount of
// 1; other nulls come through as the QVariant conversions give them, 0 or empty text.
QList<CompositionRow> compositionRowsOf(const db::ResultSet& rows) {
    QList<CompositionRow> out;
    const auto col = [&rows](const char* name) { return rows.columnIndex(name); };
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto at = [&](const char* name) { return rows.valueAt(r, col(name)); };
        CompositionRow c;
        c.id = at("bianhao").toLongLong();
        c.goods = at("spbianhao").toString();
        c.quantity = at("spshuliang").toDouble();
        c.price = at("danjia").toDouble();
        c.discount = at("zhekou").isNull() ? 1 : at("zhekou").toDouble();
        c.avgPrice = at("avgprice").toDouble();
        c.warehouse = at("kbchangku").toString();
        c.assembled = at("chushi").toDouble();
        out << c;
    }
    return out;
}

Tkbsp_frm::Tkbsp_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("kbsp_frm");
    setWindowTitle(QStringLiteral("捆绑商品"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    // Zero outer margins let the banner span the whole width; the body below sets its own margins.
    layout->setContentsMargins(0, 0, 0, 0);

    RzPanel1 = new QLabel(QStringLiteral("捆绑商品"), this);
    RzPanel1->setObjectName("RzPanel1");
    styleAsBanner(RzPanel1);
    RzPanel1->setMinimumHeight(44);
    RzPanel1->setContentsMargins(12, 0, 12, 0);
    RzPanel1->setStyleSheet(
        "QLabel#RzPanel1 { background: qlineargradient(x1:0, y1:0, x2:1, "
        "y2:0, stop:0 #3a6ea5, stop:1 #dce8f5); color: white; }");
    layout->addWidget(RzPanel1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 0);
    headerRow = new QWidget(this);
    headerRow->setObjectName("headerRow");
    auto* header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    spbh = new QLineEdit(headerRow);
    spbh->setObjectName("spbh");
    // The bundle name and the total count are display only; ClickFocus keeps them out of the Tab
    // chain.
    spbh->setReadOnly(true);
    spbh->setFocusPolicy(Qt::ClickFocus);
    spshuliang = new QLineEdit(QStringLiteral("1"), headerRow);
    spshuliang->setObjectName("spshuliang");
    spshuliang->setReadOnly(true);
    spshuliang->setFocusPolicy(Qt::ClickFocus);
    spshuliang->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spshuliang->setMaximumWidth(80);
    ck = newPickedField("ck", headerRow);
    // A press on the read-only warehouse field opens the warehouse list, but only while composing
    // (see pickWarehouse).
    ck->installEventFilter(this);
    ckButton = newPickButton("ckButton", headerRow);
    header->addWidget(caption("捆绑成的商品：", headerRow));
    header->addWidget(spbh, 3);
    header->addWidget(caption("商品总数量：", headerRow));
    header->addWidget(spshuliang);
    header->addWidget(caption("明细仓库：", headerRow));
    header->addWidget(ck, 2);
    header->addWidget(ckButton);
    body->addWidget(headerRow);

    groupBox = new QGroupBox(QStringLiteral("捆绑的货品"), this);
    groupBox->setObjectName("groupBox");
    auto* group = new QVBoxLayout(groupBox);
    DBGridEh1 = new DataGrid(groupBox);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setStretchField("spmingcheng");
    DBGridEh1->setLayoutName(objectName(), false);
    group->addWidget(DBGridEh1);
    body->addWidget(groupBox, 1);

    QMenu* menu = DBGridEh1->popupMenu();
    // The grid's own popup entries are replaced by add, delete and save-layout. The first two are
    // hidden for a stored bundle.
    menu->clear();
    addGoodsAction = documents::addMenuItem(menu, "addGoodsAction", "添加商品");
    deleteGoodsAction = documents::addMenuItem(menu, "deleteGoodsAction", "删除商品");
    saveLayoutAction = documents::addMenuItem(menu, "saveLayoutAction", "保存布局");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    // Enter finishes an in-place edit of a quantity; it never presses a button.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName("RzStatusBar1");
    RzStatusBar1->setSizeGripEnabled(false);
    RzStatusPane1 = new QLabel(RzStatusBar1);
    RzStatusPane1->setObjectName("RzStatusPane1");
    RzStatusBar1->addWidget(RzStatusPane1, 1);
    // A double-click on the status pane opens the retail price dialog, as F2 does through the
    // shortcut below.
    RzStatusPane1->installEventFilter(this);
    auto* retailKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(retailKey, &QShortcut::activated, this, &Tkbsp_frm::changeRetailPrice);
    // The hint is visible only for a stored bundle, where the quantities are all that can change.
    editHint = new QLabel(QStringLiteral("双击“数量”可以修改每套所含的数量"), RzStatusBar1);
    editHint->setObjectName("editHint");
    RzStatusBar1->addPermanentWidget(editHint);
    editHint->setVisible(false);
    layout->addWidget(RzStatusBar1);

    connect(ckButton, &QPushButton::clicked, this, &Tkbsp_frm::pickWarehouse);
    connect(addGoodsAction, &QAction::triggered, this, &Tkbsp_frm::addGoods);
    connect(deleteGoodsAction, &QAction::triggered, this, &Tkbsp_frm::deleteGoods);
    connect(saveLayoutAction, &QAction::triggered, this,
            [this] { DBGridEh1->saveLayout(objectName()); });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(760, 420);
    resize(900, 520);
    // Opens an empty dbsp result so the grid has its columns before any bundle is known.
    openRows(false);
    // Every composition shown has the same columns.
    DBGridEh1->view()->setItemDelegateForColumn(DBGridEh1->columnOf("spshuliang"),
                                                new QuantityDelegate(DBGridEh1->view()));
}

Tkbsp_frm::~Tkbsp_frm() = default;

// With stored set, this loads the rows of bundle_; otherwise it opens "where 1=2", which gives
// dbsp's columns with no rows. A DbError is not caught here: showComposition catches it, while the
// constructor and compose let it pass.
void Tkbsp_frm::openRows(bool stored) {
    rows_ = stored
                ? dm().db().open(QStringLiteral("select * from dbsp where sp=? order by bianhao"),
                                 {bundle_})
                : dm().db().open(QStringLiteral("select * from dbsp where 1=2"));
    rows_.setBatchUpdates(true);
    DBGridEh1->setResultSet(rows_, compositionColumns());
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setReadOnly(false);
    DBGridEh1->restoreLayout(objectName());
}

// Starts a new composition: the count shows 0, the warehouse is cleared, the header and the add
// and delete entries are shown, and the rows are emptied. The 0 in spshuliang is the count that
// appendComponent passes on to componentRow. composing_ gates pickWarehouse, addGoods and
// deleteGoods.
void Tkbsp_frm::compose(const QString& code, const QString& name) {
    bundle_ = code;
    composing_ = true;
    started_ = true;
    spbh->setText(name);
    spshuliang->setText(QStringLiteral("0"));
    clearHandOver(ck);
    headerRow->setVisible(true);
    editHint->setVisible(false);
    addGoodsAction->setVisible(true);
    deleteGoodsAction->setVisible(true);
    openRows(false);
    showRetailPrice();
}

// A bundle with no stored composition goes to compose, with its name read from sp. Compose then
// shows the retail price itself, because the return skips the call at the end.
void Tkbsp_frm::showComposition(const QString& code) {
    bundle_ = code;
    started_ = true;
    try {
        if (compositionOf(dm().db(), code).isEmpty()) {
            compose(code,
                    dm().db()
                        .scalar(QStringLiteral("select mingcheng from sp where bianhao=?"), {code})
                        .toString());
            return;
        }
        composing_ = false;
        headerRow->setVisible(false);
        editHint->setVisible(true);
        // The composition of a stored bundle is fixed; only its quantities can change.
        addGoodsAction->setVisible(false);
        deleteGoodsAction->setVisible(false);
        openRows(true);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    // After a caught DbError, the window still shows the price pane for bundle_.
    showRetailPrice();
}

// A failed query clears the pane instead of warning, because this runs on every bundle change.
void Tkbsp_frm::showRetailPrice() {
    try {
        const QVariant price =
            dm().db().scalar(QStringLiteral("select lsjia from sp where bianhao=?"), {bundle_});
        RzStatusPane1->setText(QStringLiteral("零售价：") + moneyText(price.toDouble()));
        RzStatusPane1->setToolTip(bundle_ + QStringLiteral("：双击或按 F2 修改零售价格"));
    } catch (const db::DbError&) {
        RzStatusPane1->clear();
    }
}

// Nothing happens before a bundle is set. The dialog proposes compositionRetailValue of the rows
// as the grid holds them now and shows the stored price beside it. The pane is refreshed after the
// dialog closes, whatever its result.
void Tkbsp_frm::changeRetailPrice() {
    if (bundle_.isEmpty()) return;
    double current = 0, proposal = 0;
    try {
        current = dm().db()
                      .scalar(QStringLiteral("select lsjia from sp where bianhao=?"), {bundle_})
                      .toDouble();
        proposal = compositionRetailValue(dm().db(), compositionRowsOf(rows_));
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    runModal(std::make_unique<TRetailPrice_frm>(bundle_, current, proposal, this));
    showRetailPrice();
}

TRetailPrice_frm::TRetailPrice_frm(const QString& bundle, double current, double proposal,
                                   QWidget* parent)
    : QDialog(parent), bundle_(bundle) {
    setObjectName("retailPriceDialog");
    setWindowTitle(QStringLiteral("修改零售价格"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(caption("修改零售价：", this));
    // The edit starts at the proposal from the composition, not at the current price, which
    // appears only in the label below.
    price = new QLineEdit(moneyText(proposal), this);
    price->setObjectName("price");
    price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    price->setMinimumWidth(160);
    price->setToolTip(QStringLiteral("捆绑的货品按零售价合计"));
    NumericKeyGuard::install(price);
    keepAsMoney(price);
    row->addWidget(price, 1);
    layout->addLayout(row);
    currentLabel = new QLabel(QStringLiteral("当前零售价：") + moneyText(current), this);
    currentLabel->setObjectName("currentLabel");
    layout->addWidget(currentLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    // Enter in the price presses 确定 here, unlike the bundle windows, whose buttons never take
    // Enter.
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    price->selectAll();
    price->setFocus();
}

bool TRetailPrice_frm::confirm() {
    bool ok = false;
    const double value = price->text().trimmed().toDouble(&ok);
    if (!ok || value < 0) {
        showWarning(QStringLiteral("请输入正确的零售价"));
        price->setFocus();
        price->selectAll();
        return false;
    }
    try {
        setRetailPrice(dm().db(), bundle_, value);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("保存失败") + "\n" + e.message());
        return false;
    }
    accept();
    return true;
}

QString Tkbsp_frm::warehouseCode() const {
    return ck->text().isEmpty() ? QString() : handedCode(ck);
}

void Tkbsp_frm::pickWarehouse() {
    // For a stored bundle this is ignored, since the warehouse is only used while composing.
    if (!composing_) return;
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this);
}

// Adding needs composing_ and a chosen warehouse. The picker gets the warehouse code and its
// displayed name.
void Tkbsp_frm::addGoods() {
    if (!composing_) return;
    if (warehouseCode().isEmpty()) {
        showWarning(QString::fromUtf8(kChooseWarehouseFirst));
        return;
    }
    auto owned = std::make_unique<Tsp_jiben_frm1>(this);
    Tsp_jiben_frm1* picker = owned.get();
    picker->setCaller(Tsp_jiben_frm1::Caller::BundleCompose, warehouseCode(), ck->text());
    // Each pick opens the quantity dialog over the picker. Accepted closes the picker, and so does
    // Rejected; any other result, such as AddAnother, leaves the picker open for the next goods.
    picker->onPick = [this, picker](const db::ResultSet& goods) {
        const int result =
            runModal(std::make_unique<Tkbsp_xz_frm>(*this, goods.asString("bianhao"), picker));
        if (result == QDialog::Accepted)
            picker->accept();
        else if (result == QDialog::Rejected)
            picker->reject();
    };
    runModal(std::move(owned));
}

void Tkbsp_frm::deleteGoods() {
    // Removes the current grid row, or the last row when no valid row is current; e.g. with 3 rows
    // and currentRow -1, row 2 goes. Nothing happens when the rows are empty or no composition is
    // being built.
    if (!composing_ || rows_.isEmpty()) return;
    const int row = DBGridEh1->currentRow();
    rows_.setPosition(row >= 0 && row < rows_.recordCount() ? row : rows_.recordCount() - 1);
    rows_.remove();
}

void Tkbsp_frm::appendComponent(const QString& goods, double quantity) {
    // componentRow gets the goods, the quantity per bundle, the warehouse code and the count shown
    // in spshuliang. A DbError from it propagates to Tkbsp_xz_frm::confirm, which shows it.
    const CompositionRow r =
        componentRow(dm().db(), goods, quantity, warehouseCode(), spshuliang->text().toDouble());
    rows_.append();
    // The new record belongs to bundle_, and it is posted to rows_ right away so the grid and its
    // footers include it.
    rows_.setValue("sp", bundle_);
    rows_.setValue("spbianhao", r.goods);
    rows_.setValue("spshuliang", r.quantity);
    rows_.setValue("danjia", r.price);
    rows_.setValue("zhekou", r.discount);
    rows_.setValue("avgprice", r.avgPrice);
    rows_.setValue("kbchangku", r.warehouse);
    rows_.setValue("chushi", r.assembled);
    rows_.post();
    // Column widths are fitted to the contents only when no saved layout exists for this window.
    if (!dm().restoreGridLayout(objectName()).has_value()) DBGridEh1->fitColumnWidths();
}

bool Tkbsp_frm::confirm() {
    // compositionRefusal sees every row before anything is stored, and a nonempty reason keeps the
    // window open.
    const QList<CompositionRow> rows = compositionRowsOf(rows_);
    if (const QString why = compositionRefusal(rows); !why.isEmpty()) {
        showWarning(why);
        return false;
    }
    try {
        // The whole composition is stored for bundle_ in one call; the window closes only when
        // that call returned.
        saveComposition(dm().db(), bundle_, rows);
    } catch (const db::DbError& e) {
        // Nothing was stored; the rows stay for a second attempt.
        showWarning(QStringLiteral("保存失败：") + e.message());
        return false;
    }
    accept();
    return true;
}

void Tkbsp_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program causes, not a spontaneous one from the window system, reads the
    // properties. started_ is set by compose and showComposition, so later shows change nothing.
    // With neither property set, nothing starts and a later show checks again.
    if (started_ || event->spontaneous()) return;
    const QString code = property("goodsCode").toString();
    // When both properties are set, composing wins over showing.
    if (property("composing").toBool())
        compose(code, property("goodsName").toString());
    else if (property("showing").toBool())
        showComposition(code);
}

// A press on ck opens the warehouse list and is still passed on. A double-click on the status pane
// opens the price dialog and is consumed.
bool Tkbsp_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ck && event->type() == QEvent::MouseButtonPress) pickWarehouse();
    if (watched == RzStatusPane1 && event->type() == QEvent::MouseButtonDblClick) {
        changeRetailPrice();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// bundle_ is a reference, so the bundle window must outlive this dialog, as it does when opened
// from addGoods.
Tkbsp_xz_frm::Tkbsp_xz_frm(Tkbsp_frm& bundle, const QString& goods, QWidget* parent)
    : QDialog(parent), bundle_(bundle), goods_(goods) {
    setObjectName("kbsp_xz_frm");
    setWindowTitle(QStringLiteral("选择窗口"));
    auto* layout = new QVBoxLayout(this);
    banner = new QLabel(QStringLiteral("-----捆绑选择-----"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    styleAsBanner(banner);
    layout->addWidget(banner);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(caption("数量：", this));
    RzEdit2 = new QLineEdit(QStringLiteral("1"), this);
    RzEdit2->setObjectName("RzEdit2");
    RzEdit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RzEdit2->setMinimumWidth(160);
    NumericKeyGuard::install(RzEdit2);
    row->addWidget(RzEdit2);
    row->addStretch();
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    addAnotherButton = new QPushButton(QStringLiteral("确定并新增"), this);
    addAnotherButton->setObjectName("addAnotherButton");
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    // Enter in the quantity confirms; no button takes it as the default.
    for (QPushButton* b : {addAnotherButton, okButton, cancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(addAnotherButton, &QPushButton::clicked, this, [this] { confirm(true); });
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(false); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzEdit2, &QLineEdit::returnPressed, this, [this] { confirm(false); });
    RzEdit2->selectAll();
}

// A quantity that positiveQuantity rejects shows kWrongQuantity and keeps the dialog open with
// focus in the edit. A DbError from appendComponent is shown and the dialog also stays open.
bool Tkbsp_xz_frm::confirm(bool another) {
    const std::optional<double> quantity = positiveQuantity(RzEdit2->text());
    if (!quantity) {
        showWarning(QString::fromUtf8(kWrongQuantity));
        RzEdit2->setFocus();
        return false;
    }
    try {
        bundle_.appendComponent(goods_, *quantity);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
    // AddAnother is neither Accepted nor Rejected, so addGoods leaves the picker open for choosing
    // the next goods.
    done(another ? AddAnother : QDialog::Accepted);
    return true;
}

}  // namespace jxc::inventory
