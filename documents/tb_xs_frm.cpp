/*
 * Edits one trade document (purchase, sale, customer return or supplier return) in a dialog with
 * header fields, a grid of lines and footer amounts. The lines live in an in-memory result set
 * with batched updates; a DocumentCounter built on that set owns the barcode row, the numbering,
 * the goods picker and the close checks. Scans and picked goods become lines through addByBarcode,
 * addInUnit, addWeighed and appendLine. Nearly every change to the lines reruns recomputeAmounts,
 * so the due and owed amounts follow the line subtotals. Sized-stock changes build up in sizes_
 * beside the lines and are cleared whenever the lines are. save() syncs the footer, runs the
 * checks and prompts, posts the header and lines, and on success prints, emits documentSaved and
 * starts a fresh document with a new number.
 */
#include "documents/tb_xs_frm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/units.h"
#include "core/util/inifile.h"
#include "core/util/scalecode.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
#include "documents/goodscolumns.h"
#include "documents/prompt.h"
#include "documents/txmxz_frm.h"
#include "finance/accounts.h"
#include "finance/paymentfields.h"
#include "masterdata/kh_data.h"
#include "masterdata/partners_form.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"

#include "documents/receiptkinds.h"
#include "receipts/receiptprinter.h"
#include "receipts/xiaopiao_set_frm.h"

namespace jxc::documents {

namespace {

// Refusal shown when goods are added or scanned while the warehouse field is empty; addGoods and
// scanRefusal both return it.
const QString kNoWarehouse = QStringLiteral("请您先填写仓库信息");

// +1 when the kind's lines add to stock, −1 when they take from it.
double stockDirection(DocumentKind kind) {
    // giveBackSizedStock records the opposite of this sign. Removing a purchase line of 3 records
    // −3 pieces of that size, and removing a sale line of 3 records +3.
    return kind == DocumentKind::Purchase || kind == DocumentKind::CustomerReturn ? 1 : -1;
}

QLabel* caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    return e;
}

QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    // Enter belongs to the barcode field and the pickers, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

// Order in which addToOpenDocumentWindows offers scanned goods to the document windows that are
// open.
const QStringList& barcodeTargetWindows() {
    static const QStringList order{"jinhuo_xs_frm", "xs_xs_frm", "gsth_xs_frm", "khth_xs_frm",
                                   "diaoboz_frm"};
    return order;
}

// Offers the goods to every listed window that is open and implements BarcodeReceiver; a closed
// window or one of another type gives null and is skipped. More than one window can take the same
// goods, and the result counts those that did, so 0 means none.
int addToOpenDocumentWindows(const db::ResultSet& goods) {
    int added = 0;
    for (const QString& name : barcodeTargetWindows()) {
        auto* window = dynamic_cast<BarcodeReceiver*>(findOpenWindow(name));
        if (window && window->receiveBarcodeGoods(goods)) ++added;
    }
    return added;
}

// The line set and the goods lookup are opened before buildControls because the counter and grid
// created there bind to them; readDefaults then fills the warehouse, store, account and staff.
TB_xs_frm::TB_xs_frm(DocumentKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    // Enter belongs to the barcode field; Ctrl+S saves.
    setProperty(kEnterHasMeaning, true);
    setObjectName(QString::fromUtf8(kindInfo(kind).window));
    const KindInfo& info = kindInfo(kind);
    // Both conditions are always false, so the set opens with the line table's columns and no
    // rows; lines are appended into it.
    lines_ = dm().db().open(QStringLiteral("select * from %1 where %2")
                                .arg(QString::fromUtf8(info.lineTable),
                                     kind == DocumentKind::Purchase ? "1=3" : "1=2"));
    // Changes stay in memory until the document is posted, and cancelUpdates drops them; that is
    // how clearLines, resetDocument and the first show empty the document.
    lines_.setBatchUpdates(true);
    // Lines hold goods codes only; this lookup gives the counter and the goods columns the names
    // and details to show for each code.
    goodsLookup_ = dm().db().open(
        "select bianhao,mingcheng,guige,xinghao,yanse,danwei,tiaoxingma,zbianhao from sp");
    buildControls();
    readDefaults();
}

TB_xs_frm::~TB_xs_frm() = default;

void TB_xs_frm::buildControls() {
    resize(980, 640);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // Top: picture, store, banner, barcode.
    auto* top = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    const QPixmap picture(dm().programFolder() + "/data/image/top.jpg");
    if (!picture.isNull()) Image1->setPixmap(picture.scaledToHeight(48));
    // The picture gives way to the fields beside it: its right part is cut rather than the
    // barcode and quantity squeezed.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Image1->setMinimumHeight(48);
    top->addWidget(Image1, 1);
    RzLabel2 = new QLabel(this);
    RzLabel2->setObjectName("RzLabel2");
    top->addWidget(RzLabel2);
    bannerLabel = new QLabel(this);
    bannerLabel->setObjectName("bannerLabel");
    styleAsBanner(bannerLabel);
    top->addSpacing(12);
    top->addWidget(bannerLabel);
    top->addSpacing(12);
    // The counter works on lines_ and must exist before its barcode row is added; tiaoxingma and
    // barcodeQuantity are the counter's widgets, not ones made here.
    counter_ = new DocumentCounter(this, lines_);
    counter_->setGoodsLookup(goodsLookup_);
    counter_->addBarcodeRow(top, this, this);
    tiaoxingma = counter_->barcode();
    barcodeQuantity = counter_->quantity();
    outer->addLayout(top);

    // Header.
    headerPanel = new QWidget(this);
    headerPanel->setObjectName("headerPanel");
    auto* header = new QGridLayout(headerPanel);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(caption("仓库：", headerPanel), 0, 0);
    ck = edit("ck", headerPanel);
    ck->setReadOnly(true);
    header->addWidget(ck, 0, 1);
    ghshangLabel = caption("供货商：", headerPanel);
    ghshangLabel->setObjectName("ghshangLabel");
    header->addWidget(ghshangLabel, 0, 2);
    auto* partner = new QHBoxLayout;
    ghshang = edit("ghshang", headerPanel);
    partner->addWidget(ghshang, 1);
    ghshangButton = button("ghshangButton", "...", headerPanel);
    // Narrow, but wide enough for its dots inside the skins' button padding.
    ghshangButton->setStyleSheet("padding: 4px 6px;");
    // The width is the advance of the three dots plus a fixed 18 px, which covers the 6 px padding
    // on each side set on the line above.
    ghshangButton->setFixedWidth(ghshangButton->fontMetrics().horizontalAdvance("...") + 18);
    partner->addWidget(ghshangButton);
    header->addLayout(partner, 0, 3);
    header->addWidget(caption("编号：", headerPanel), 0, 4);
    bianhao = edit("bianhao", headerPanel);
    bianhao->setReadOnly(true);
    header->addWidget(bianhao, 0, 5);
    header->addWidget(caption("自编号：", headerPanel), 1, 0);
    zbianhao = edit("zbianhao", headerPanel);
    header->addWidget(zbianhao, 1, 1);
    header->addWidget(caption("日期：", headerPanel), 1, 2);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), headerPanel);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    header->addWidget(DateTimePicker1, 1, 3);
    auto* goodsButtons = new QHBoxLayout;
    addGoodsButton = button("addGoodsButton", "增加商品", headerPanel);
    deleteGoodsButton = button("deleteGoodsButton", "删除商品", headerPanel);
    goodsButtons->addWidget(addGoodsButton);
    goodsButtons->addWidget(deleteGoodsButton);
    header->addLayout(goodsButtons, 1, 4, 1, 2);
    outer->addWidget(headerPanel);

    // Lines.
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    // Lines are never typed into the cells; they change only through the menu actions, the picker
    // and scans.
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("spmingcheng");
    DBGridEh1->setLayoutName(objectName(), false);
    DBGridEh1->setFooterVisible(true);
    outer->addWidget(DBGridEh1, 1);
    // Stays hidden until applyPrefill gives it a non-empty text.
    prefillNote = new QLabel(this);
    prefillNote->setObjectName(QStringLiteral("prefillNote"));
    prefillNote->setVisible(false);
    outer->addWidget(prefillNote);

    // The grid's own menu is emptied and filled with this window's actions. pickerLayoutAction
    // shares the caption "保存布局" but stays hidden; it is handed to the counter with setPickerMenu.
    gridMenu = DBGridEh1->popupMenu();
    gridMenu->clear();
    addLineAction = addMenuItem(gridMenu, "addLineAction", "添加");
    deleteLineAction = addMenuItem(gridMenu, "deleteLineAction", "删除");
    saveLayoutAction = addMenuItem(gridMenu, "saveLayoutAction", "保存布局");
    priceAction = addMenuItem(gridMenu, "priceAction", "修改单价");
    quantityAction = addMenuItem(gridMenu, "quantityAction", "修改数量");
    discountAction = addMenuItem(gridMenu, "discountAction", "修改折扣");
    pickerLayoutAction = addMenuItem(gridMenu, "pickerLayoutAction", "保存布局");
    pickerLayoutAction->setVisible(false);
    // receiptKindOf has a value only for kinds that print receipts. The action is also added to
    // the window, so F9 works from any field of it.
    if (receiptKindOf(kind_)) {
        // The cashier opens the drawer without leaving the sale (change, a refund).
        openDrawerAction = addMenuItem(gridMenu, "openDrawerAction", "开钱箱");
        openDrawerAction->setShortcut(Qt::Key_F9);
        openDrawerAction->setShortcutContext(Qt::WindowShortcut);
        addAction(openDrawerAction);
        connect(openDrawerAction, &QAction::triggered, this, [] { receipts::openDrawerByHand(); });
    }

    // Footer.
    auto* footer = new QGridLayout;
    // Kept so that placeBesideOtherCharges can add controls to the footer's third row after
    // construction.
    footer_ = footer;
    footer->addWidget(caption("经办人：", this), 0, 0);
    ywy = edit("ywy", this);
    ywy->setReadOnly(true);
    footer->addWidget(ywy, 0, 1);
    footer->addWidget(caption("操作账号：", this), 0, 2);
    gscc = edit("gscc", this);
    gscc->setReadOnly(true);
    footer->addWidget(gscc, 0, 3);
    footer->addWidget(caption("备注：", this), 0, 4);
    bz = edit("bz", this);
    footer->addWidget(bz, 0, 5, 1, 3);
    yfjineLabel = caption("应付金额：", this);
    yfjineLabel->setObjectName("yfjineLabel");
    footer->addWidget(yfjineLabel, 1, 0);
    yfjine = edit("yfjine", this);
    footer->addWidget(yfjine, 1, 1);
    footer->addWidget(caption("折扣：", this), 1, 2);
    zk = edit("zk", this);
    // The discount factor starts at 1; recomputeAmounts multiplies the line total by discountOf of
    // this text to get the due amount.
    zk->setText("1");
    footer->addWidget(zk, 1, 3);
    sfjineLabel = caption("实付金额：", this);
    sfjineLabel->setObjectName("sfjineLabel");
    footer->addWidget(sfjineLabel, 1, 4);
    sfjine = edit("sfjine", this);
    footer->addWidget(sfjine, 1, 5);
    owedCaption = caption("此单欠款：", this);
    owedCaption->setObjectName("owedCaption");
    footer->addWidget(owedCaption, 1, 6);
    // The owed amount is computed, never typed: due minus paid, or "0.00" while RzCheckBox1 is
    // checked.
    RzLabel14 = new QLabel("0.00", this);
    RzLabel14->setObjectName("RzLabel14");
    footer->addWidget(RzLabel14, 1, 7);
    footer->addWidget(caption("其它费用：", this), 2, 0);
    qita = edit("qita", this);
    qita->setText("0.00");
    footer->addWidget(qita, 2, 1);
    // Amounts take digits and one point only: a letter typed into "实付金额：" would otherwise
    // read as 0 and put the whole document on credit.
    for (QLineEdit* amount : {yfjine, zk, sfjine, qita}) {
        NumericKeyGuard::install(amount);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    RzCheckBox1 = new QCheckBox(QStringLiteral("欠款为优惠"), this);
    RzCheckBox1->setObjectName("RzCheckBox1");
    footer->addWidget(RzCheckBox1, 2, 2, 1, 2);
    // The account ("中国工商银行6222…") and the remark need the room; the amounts are short.
    footer->setColumnStretch(1, 2);
    footer->setColumnStretch(3, 3);
    footer->setColumnStretch(5, 3);
    outer->addLayout(footer);

    // Bottom.
    auto* bottom = new QHBoxLayout;
    printOptionsLink = button("printOptionsLink", "打印选项", this);
    printOptionsLink->setFlat(true);
    promptOptionsLink = button("promptOptionsLink", "单据提交选项", this);
    promptOptionsLink->setFlat(true);
    // Both links stay hidden; nothing in this file shows them.
    printOptionsLink->setVisible(false);
    promptOptionsLink->setVisible(false);
    bottom->addWidget(printOptionsLink);
    bottom->addWidget(promptOptionsLink);
    bottom->addStretch();
    RzBitBtn1 = button("RzBitBtn1", "确定", this);
    RzBitBtn2 = button("RzBitBtn2", "取消", this);
    bottom->addWidget(RzBitBtn1);
    bottom->addWidget(RzBitBtn2);
    outer->addLayout(bottom);

    // Status bar.
    auto* status = new QHBoxLayout;
    statusPane = new QLabel(this);
    statusPane->setObjectName("statusPane");
    statusPane->setFrameShape(QFrame::StyledPanel);
    hideColumnPane = new QLabel(QStringLiteral("隐藏列"), this);
    hideColumnPane->setObjectName("hideColumnPane");
    hideColumnPane->setFrameShape(QFrame::StyledPanel);
    status->addWidget(statusPane, 1);
    status->addWidget(hideColumnPane);
    outer->addLayout(status);

    // Wiring.
    counter_->setSaveButton(RzBitBtn1);
    counter_->setPickerMenu(addLineAction, saveLayoutAction, pickerLayoutAction,
                            objectName() + "_sp");
    // The counter fills the read-only bianhao with numbers that start with the kind's prefix.
    counter_->setNumbering(bianhao, QString::fromUtf8(kindInfo(kind_).prefix));
    connect(addGoodsButton, &QPushButton::clicked, this, &TB_xs_frm::addGoods);
    connect(deleteGoodsButton, &QPushButton::clicked, this, &TB_xs_frm::deleteLine);
    connect(addLineAction, &QAction::triggered, this, &TB_xs_frm::addGoods);
    connect(deleteLineAction, &QAction::triggered, this, &TB_xs_frm::deleteLine);
    DBGridEh1->setDeleteKey([this] { deleteLine(); });
    connect(saveLayoutAction, &QAction::triggered, this,
            [this] { DBGridEh1->saveLayout(objectName()); });
    connect(priceAction, &QAction::triggered, this, [this] { editCurrentLine(LineField::Price); });
    connect(quantityAction, &QAction::triggered, this,
            [this] { editCurrentLine(LineField::Quantity); });
    connect(discountAction, &QAction::triggered, this,
            [this] { editCurrentLine(LineField::Discount); });
    // A new discount changes the due amount, so it reruns the whole computation; the other amounts
    // are only reformatted when left.
    connect(zk, &QLineEdit::editingFinished, this, &TB_xs_frm::recomputeAmounts);
    for (QLineEdit* e : {yfjine, sfjine, qita})
        connect(e, &QLineEdit::editingFinished, this, [e] { showAsMoney(e); });
    // The owed label follows due and paid as they are typed, so that a save started straight
    // from the paid field never stores an owed amount of the text before.
    for (QLineEdit* e : {yfjine, sfjine}) {
        connect(e, &QLineEdit::editingFinished, this, &TB_xs_frm::recomputeOwed);
        connect(e, &QLineEdit::textEdited, this, &TB_xs_frm::recomputeOwed);
    }
    connect(RzCheckBox1, &QCheckBox::clicked, this, &TB_xs_frm::recomputeOwed);
    // The type-ahead list is hidden before the partner list opens and again after it returns, so
    // it is not left showing over the field.
    connect(ghshangButton, &QPushButton::clicked, this, [this] {
        if (counterpartPicker_) counterpartPicker_->hide();
        openCounterpartList();
        if (counterpartPicker_) counterpartPicker_->hide();
    });
    connect(printOptionsLink, &QPushButton::clicked, this, [this] { openPrintOptions(); });
    connect(promptOptionsLink, &QPushButton::clicked, this, [this] { openPromptOptions(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { save(); });
    // "取消" goes through closeDocument, which tells the counter the close was asked for before
    // reject consults mayClose.
    connect(RzBitBtn2, &QPushButton::clicked, this, &TB_xs_frm::closeDocument);
    // The number is no Tab stop; the fields a list fills are, and open their list by a key as
    // by a click (Up and Down step the warehouses in ck).
    bianhao->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* e : {ck, ywy, gscc})
        markPicked(e);
    // From the barcode the customer comes first, as the clerk asks for it; then the rest of the
    // header in reading order.
    tabOrder({tiaoxingma,
              ghshang,
              ghshangButton,
              ck,
              zbianhao,
              DateTimePicker1,
              addGoodsButton,
              deleteGoodsButton,
              DBGridEh1->view(),
              ywy,
              gscc,
              bz,
              yfjine,
              zk,
              sfjine,
              qita,
              RzCheckBox1,
              printOptionsLink,
              promptOptionsLink,
              RzBitBtn1,
              RzBitBtn2});
    // ck, ywy and gscc are watched for clicks and arrow keys, headerPanel for a click that
    // dismisses the counterpart picker, and hideColumnPane for a double click.
    for (QWidget* w :
         {static_cast<QWidget*>(ck), static_cast<QWidget*>(ywy), static_cast<QWidget*>(gscc),
          headerPanel, static_cast<QWidget*>(hideColumnPane)})
        w->installEventFilter(this);
}

// Only warehouses marked "是" in sfmr are read. The first one fills ck and becomes
// currentWarehouse_, which setWarehouse and pickedInto compare against; when there is none, ck
// stays empty and goods are refused with kNoWarehouse.
void TB_xs_frm::readDefaults() {
    db::Database& db = dm().db();
    warehouses_ = db.open(QStringLiteral("select * from ck where sfmr=\"是\""));
    if (!warehouses_.isEmpty()) {
        warehouses_.first();
        handOver(ck, warehouses_.asString("mingcheng"), warehouses_.asString("bianhao"));
        currentWarehouse_ = warehouses_.asString("bianhao");
    }

    IniFile& ini = dm().settings();
    // The store's name and code come from the settings' "db" section; the code is kept in
    // kHintProperty, where storeCode() reads it.
    const QString storeCode = ini.readString("db", "bianhao");
    RzLabel2->setText(ini.readString("db", "mingcheng"));
    RzLabel2->setToolTip(storeCode);
    RzLabel2->setProperty(kHintProperty, storeCode);

    // Without a default account gscc stays empty and accountCode() gives an empty code.
    if (const auto account = finance::defaultAccount())
        handOver(gscc, account->text, account->code);

    finance::presetOperatorStaff(ywy);
}

void TB_xs_frm::installCounterpartPicker(CounterpartKind kind) {
    // Only the first call installs a picker; later calls, whatever their kind, change nothing.
    if (counterpartPicker_) return;
    counterpartPicker_ = new CounterpartPicker(kind, ghshang, this);
    connect(counterpartPicker_, &CounterpartPicker::choiceMade, this,
            &TB_xs_frm::counterpartChanged);
    // The counterpart chosen, the goods come next: a scan must not land in its field.
    connect(counterpartPicker_, &CounterpartPicker::rowAccepted, counter_,
            &DocumentCounter::focusFirst);
}

// The statement must give mingcheng and bianhao; its first row becomes the counterpart, and an
// empty result leaves the field and the price levels as they were.
void TB_xs_frm::setDefaultCounterpart(const QString& sql) {
    db::ResultSet rs = dm().db().open(sql);
    if (rs.isEmpty()) return;
    rs.first();
    handOver(ghshang, rs.asString("mingcheng"), rs.asString("bianhao"));
    counterpartChanged();
}

// Order: name, goods details, the kind's price, discount, quantity and amount (both summed in the
// footer), then "xh" unless the window's own columns include it, then those own columns, then unit
// columns when the line table has "dw".
QList<GridColumnDef> TB_xs_frm::lineColumns() const {
    QList<GridColumnDef> cols;
    cols << goodsNameColumn(goodsLookup_);
    cols << goodsDetailColumns(goodsLookup_);
    cols << GridColumnDef::data(QString::fromUtf8(kindInfo(kind_).priceColumn),
                                QStringLiteral("单价"));
    cols << GridColumnDef::data("zhekou", QStringLiteral("折扣"));
    GridColumnDef quantity = GridColumnDef::data("shuliang", QStringLiteral("数量"));
    quantity.footer = FooterKind::Sum;
    cols << quantity;
    GridColumnDef amount = GridColumnDef::data("xjjine", QStringLiteral("小计金额"));
    amount.footer = FooterKind::Sum;
    cols << amount;
    // "计算规格" follows the amount unless the window places it among its own columns.
    const QList<GridColumnDef> own = ownColumns();
    const bool placed =
        std::any_of(own.begin(), own.end(), [](const GridColumnDef& c) { return c.field == "xh"; });
    if (!placed) cols << GridColumnDef::data("xh", QStringLiteral("计算规格"));
    cols << own;
    // A line in a further unit: the unit and its price, after the columns of every line.
    if (lines_.columnIndex(QStringLiteral("dw")) >= 0) cols << lineUnitColumns();
    return cols;
}

// savedLayout_ is true only when a stored layout is found, and a DbError while looking counts as
// none; keepLinesReadable widens columns only while it is false.
void TB_xs_frm::buildGrid() {
    const QList<GridColumnDef> cols = lineColumns();
    DBGridEh1->setResultSet(lines_, cols);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->restoreLayout(objectName());
    try {
        savedLayout_ = dm().restoreGridLayout(objectName()).has_value();
    } catch (const db::DbError&) {
        savedLayout_ = false;
    }
    gridBuilt_ = true;
}

void TB_xs_frm::drawNumber() {
    counter_->drawNumber();
}

// The first show the program itself makes sets up the document; a show from the window system
// (spontaneous) and every later show leave it as it is.
void TB_xs_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || shownOnce_) return;
    shownOnce_ = true;
    // Enter belongs to the barcode field and the pickers: no button of the window, the derived
    // windows' own included ("临时保存" would close the sale), may take it as the default.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    if (!gridBuilt_) buildGrid();
    DateTimePicker1->setDate(QDate::currentDate());
    drawNumber();
    // Starts the first document with no lines and no sized-stock changes.
    lines_.cancelUpdates();
    sizes_.clear();
    if (counterpartPicker_) counterpartPicker_->hide();
    recomputeAmounts();
    // Prefill values are filled in only here, so values given after the first show reach the
    // fields only through save's conversion path and its closing accept.
    if (prefill_) applyPrefill();
    counter_->focusFirst();
}

void TB_xs_frm::prefill(const DocumentPrefill& values) {
    prefill_ = values;
}

// The warehouse is set before the lines are added: setWarehouse clears the lines when the code
// differs, which would otherwise drop them. Keys the line table has no column for are skipped.
void TB_xs_frm::applyPrefill() {
    setWarehouse(prefill_->warehouseName, prefill_->warehouse);
    handOver(ghshang, prefill_->partnerName, prefill_->partner);
    counterpartChanged();
    lines_.cancelUpdates();
    for (const auto& row : prefill_->lines) {
        lines_.append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (lines_.columnIndex(it.key()) >= 0) lines_.setValue(it.key(), it.value());
        lines_.post();
    }
    lines_.first();
    prefillNote->setText(prefill_->note);
    prefillNote->setVisible(!prefill_->note.isEmpty());
    recomputeAmounts();
}

// Up and Down on ck are consumed after stepping the warehouse; a mouse press opens the matching
// list and still passes on to the base filter.
bool TB_xs_frm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ck && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepWarehouse(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    if (type == QEvent::MouseButtonPress) {
        const auto openList = [this](const char* name) {
            WindowOpener::instance().run(QString::fromUtf8(name), this);
        };
        if (watched == ck)
            openList("ck_jiben_frm");
        else if (watched == ywy)
            openList("ywy_jiben_frm1");
        else if (watched == gscc)
            openList("gscc_jiben_frm");
        else if (watched == headerPanel && counterpartPicker_ && counterpartPicker_->isVisible())
            counterpartPicker_->cancel();
    }
    if (watched == hideColumnPane && type == QEvent::MouseButtonDblClick) hideSelectedColumn();
    if (watched == DBGridEh1->view() && type == QEvent::FocusOut) recomputeAmounts();
    return QDialog::eventFilter(watched, event);
}

// The new code is compared case-insensitively with the warehouse the lines belong to; only a
// different warehouse drops the lines and sized stock, so picking the same one again keeps them.
void TB_xs_frm::pickedInto(const QString& field, const QString& code) {
    if (field == QLatin1String("ck")) {
        const QString name = ck->text();
        // The hint already names the new warehouse; compare with the one the lines belong to.
        if (code.compare(currentWarehouse_, Qt::CaseInsensitive) != 0) {
            currentWarehouse_ = code;
            clearLines();
        }
        handOver(ck, name, code);
    } else if (field == QLatin1String("ghshang")) {
        if (counterpartPicker_) counterpartPicker_->hide();
        counterpartChanged();
        // The counterpart chosen, the goods come next.
        counter_->focusFirst();
    }
}

// Both levels are reset first, so an empty counterpart, a purchase or a supplier return leaves
// price level 0 and no member level; only sales and customer returns load the customer's pricing.
void TB_xs_frm::counterpartChanged() {
    priceLevel_ = 0;
    memberLevel_.clear();
    const QString code = counterpartCode();
    if (code.isEmpty()) return;
    if (kind_ == DocumentKind::Sale || kind_ == DocumentKind::CustomerReturn) {
        const CustomerPricing pricing = customerPricing(code);
        priceLevel_ = pricing.priceClass;
        memberLevel_ = pricing.level;
    }
}

void TB_xs_frm::setWarehouse(const QString& name, const QString& code) {
    handOver(ck, name, code);
    if (code.compare(currentWarehouse_, Qt::CaseInsensitive) != 0) {
        currentWarehouse_ = code;
        clearLines();
    }
}

// Steps only among the warehouses marked "是". With three of them and the current at row 2, Down
// gives clamp(3, 0, 2) = 2 and the same warehouse, whose lines stay; fewer than two rows does
// nothing.
void TB_xs_frm::stepWarehouse(int delta) {
    if (!warehouses_.isOpen() || warehouses_.recordCount() <= 1) return;
    const int row = std::clamp(warehouses_.position() + delta, 0, warehouses_.recordCount() - 1);
    warehouses_.setPosition(row);
    setWarehouse(warehouses_.asString("mingcheng"), warehouses_.asString("bianhao"));
}

void TB_xs_frm::hideSelectedColumn() {
    DBGridEh1->hideSelectedColumn();
}

// A false mayClose from the counter keeps the window open and its lines.
void TB_xs_frm::reject() {
    // Esc reaches the window from any field, and a closed window's lines are gone for good.
    if (!counter_->mayClose()) return;
    QDialog::reject();
}

void TB_xs_frm::closeDocument() {
    counter_->closeOnPurpose();
    reject();
}

// The line helpers get everything they need in one value; sizes is a pointer, so they change this
// window's sized stock directly.
LineContext TB_xs_frm::lineContext() {
    LineContext c;
    c.kind = kind_;
    c.lines = lines_;
    c.sizes = &sizes_;
    c.number = bianhao->text();
    c.warehouse = warehouseCode();
    c.warehouseName = ck->text();
    c.partner = counterpartCode();
    c.staff = staffCode();
    c.priceLevel = priceLevel_;
    c.memberLevel = memberLevel_;
    c.salesWay = salesWay();
    return c;
}

// An empty text gives an empty code even when a code was handed to the field before; otherwise the
// code handed over with the name.
QString TB_xs_frm::warehouseCode() const {
    return ck->text().isEmpty() ? QString() : handedCode(ck);
}
QString TB_xs_frm::counterpartCode() const {
    return ghshang->text().isEmpty() ? QString() : handedCode(ghshang);
}
QString TB_xs_frm::staffCode() const {
    return ywy->text().isEmpty() ? QString() : handedCode(ywy);
}
QString TB_xs_frm::accountCode() const {
    return gscc->text().isEmpty() ? QString() : handedCode(gscc);
}
QString TB_xs_frm::storeCode() const {
    return RzLabel2->property(kHintProperty).toString();
}

// Amounts are read from the text shown, so the fields must be synced first, as save does before
// calling this.
DocumentHeader TB_xs_frm::headerValues() const {
    DocumentHeader h;
    h.number = bianhao->text();
    h.store = storeCode();
    h.ownNumber = zbianhao->text();
    h.date = DateTimePicker1->date();
    h.partner = counterpartCode();
    h.partnerName = ghshang->text();
    h.warehouse = warehouseCode();
    h.staff = staffCode();
    h.account = accountCode();
    h.accountText = gscc->text();
    h.due = moneyOf(yfjine->text());
    h.discountText = zk->text();
    h.paid = moneyOf(sfjine->text());
    h.owed = moneyOf(RzLabel14->text());
    h.other = moneyOf(qita->text());
    h.owedIsDiscount = RzCheckBox1->isChecked();
    h.remark = bz->text();
    h.salesWay = salesWay();
    // Several tenders: the first takes the document's account; one left is the account itself.
    if (!tenders_.isEmpty()) {
        h.account = tenders_.first().account;
        h.accountText = tenders_.first().accountText;
        if (tenders_.size() >= 2) h.tenders = tenders_;
    }
    return h;
}

// Rounded to four places: subtotals 0.1 and 0.2 sum to 0.30000000000000004 and come back as 0.3.
// Quantities are summed without rounding.
double TB_xs_frm::lineAmountTotal() const {
    const int col = lines_.columnIndex("xjjine");
    double sum = 0;
    for (int r = 0; r < lines_.recordCount(); ++r)
        sum += lines_.valueAt(r, col).toDouble();
    return std::round(sum * 10000.0) / 10000.0;
}

double TB_xs_frm::lineQuantityTotal() const {
    const int col = lines_.columnIndex("shuliang");
    double sum = 0;
    for (int r = 0; r < lines_.recordCount(); ++r)
        sum += lines_.valueAt(r, col).toDouble();
    return sum;
}

// discountApplied_ records the discount this computation used, so syncAmountsWithFields can tell
// whether it changed since. With a total of 200 the due amount is moneyText of 200 times
// discountOf(zk), and owed is due minus paid.
void TB_xs_frm::recomputeAmounts() {
    discountApplied_ = zk->text();
    yfjine->setText(moneyText(lineAmountTotal() * discountOf(zk->text())));
    RzLabel14->setText(moneyText(moneyOf(yfjine->text()) - moneyOf(sfjine->text())));
    keepLinesReadable();
}

// Only while the grid exists and no stored layout applies. The name column is skipped since it
// stretches; the first visible cell elsewhere whose tooltip is not empty refits all column widths
// once, and the loop stops there.
void TB_xs_frm::keepLinesReadable() {
    if (!gridBuilt_ || savedLayout_) return;
    const int name = DBGridEh1->columnOf("spmingcheng");
    QTableView* view = DBGridEh1->view();
    for (int c = 0; c < DBGridEh1->model()->columnCount(); ++c) {
        if (c == name || view->isColumnHidden(c)) continue;
        for (int r = 0; r < lines_.recordCount(); ++r)
            if (!DBGridEh1->cellToolTip(r, c).isEmpty()) {
                DBGridEh1->fitColumnWidths();
                return;
            }
    }
}

void TB_xs_frm::syncAmountsWithFields() {
    // A save started from a field (a shortcut, Enter on a button reached without a click)
    // comes before the field's leave event: what leaving it would have computed is computed
    // here, so the document holds the amounts the fields show.
    for (QLineEdit* e : {yfjine, sfjine, qita})
        showAsMoney(e);
    // The due amount is recomputed only when the discount changed since it was last applied, so a
    // due amount typed by hand survives an untouched discount.
    if (zk->text() != discountApplied_) recomputeAmounts();
    recomputeOwed();
}

// Due 100.00 and paid 80.00 give an owed amount of 20.00, or 0.00 with "欠款为优惠" checked.
void TB_xs_frm::recomputeOwed() {
    RzLabel14->setText(RzCheckBox1->isChecked()
                           ? QStringLiteral("0.00")
                           : moneyText(moneyOf(yfjine->text()) - moneyOf(sfjine->text())));
}

int TB_xs_frm::pickerCaller() const {
    using C = Tsp_jiben_frm1::Caller;
    switch (kind_) {
        case DocumentKind::Purchase:
            return int(C::Purchase);
        case DocumentKind::Sale:
            return int(C::Sales);
        case DocumentKind::CustomerReturn:
            return int(C::CustomerReturn);
        case DocumentKind::SupplierReturn:
            return int(C::SupplierReturn);
    }
    // A kind outside the four cases falls back to the sales caller.
    return int(C::Sales);
}

// Refused while the counter's picker is already open or no warehouse is set. The picker is created
// here and handed to runPicker; each pick builds a fresh line context, so it sees the header as it
// is at that moment.
void TB_xs_frm::addGoods() {
    if (counter_->pickerOpen()) return;
    if (ck->text().isEmpty()) {
        showWarning(kNoWarehouse);
        return;
    }
    auto owned = std::make_unique<Tsp_jiben_frm1>(this);
    Tsp_jiben_frm1* p = owned.get();
    p->setCaller(Tsp_jiben_frm1::Caller(pickerCaller()), warehouseCode(), ck->text());
    p->setCallerLines(lines_);
    // The line set holds goods codes only; the picker's line grid shows them as this window's
    // grid does, names from the goods table.
    p->DBGridEh2->setResultSet(lines_, lineColumns());
    p->onPick = [this, p](const db::ResultSet& goods) {
        LineContext context = lineContext();
        addLineByDialog(context, goods, p);
        recomputeAmounts();
    };
    // The picker's "取消" takes back the lines added while it was open; their sized-stock
    // changes go with them, so the snapshot taken here comes back in that case.
    const SizedStock before = sizes_;
    const int linesBefore = lines_.recordCount();
    counter_->runPicker(std::move(owned));
    // Equal counts mean the picker session left no lines behind, so the sized stock returns to the
    // snapshot; a session that added nothing restores it as well.
    if (lines_.recordCount() == linesBefore) sizes_ = before;
    recomputeAmounts();
}

// Works on the current line and must run before it is removed. Only sized lines count; the pieces
// come from the floor table for the goods and size, 0 when no row is found.
void TB_xs_frm::giveBackSizedStock() {
    const QString size = lines_.asString("xh");
    if (size.isEmpty()) return;
    const QString goods = lines_.asString("spbianhao");
    const QString warehouse = lines_.asString("ckbianhao");
    double pieces = 0;
    db::ResultSet def = dm().db().open("select js from floor where spbianhao=" + db::quoted(goods) +
                                       " and guige=" + db::quoted(size));
    if (!def.isEmpty()) {
        def.first();
        pieces = def.asDouble("js");
    }
    sizes_.add(goods, size, warehouse, pieces,
               -stockDirection(kind_) * lines_.asDouble("shuliang"));
}

void TB_xs_frm::deleteLine() {
    if (lines_.isEmpty()) return;
    // At end of data the last line is the one removed.
    if (lines_.eof()) lines_.last();
    // The counter may refuse the deletion, and then nothing changes.
    if (!counter_->mayDeleteLine(lines_.position())) return;
    giveBackSizedStock();
    lines_.remove();
    recomputeAmounts();
}

void TB_xs_frm::editCurrentLine(LineField field) {
    if (lines_.isEmpty()) return;
    LineContext context = lineContext();
    editLineField(context, field, this);
    recomputeAmounts();
}

QString TB_xs_frm::barcodeQuery(const QString& barcode) const {
    return "select * from sp where tiaoxingma=" + db::quoted(barcode);
}

QString TB_xs_frm::barcodeNotFoundMessage() const {
    return QStringLiteral("商品表里尚没有这种商品");
}

// Purchases take the goods' jinjia; the other kinds take lsjia.
QString TB_xs_frm::newLinePriceColumn() const {
    return kind_ == DocumentKind::Purchase ? QStringLiteral("jinjia") : QStringLiteral("lsjia");
}

double TB_xs_frm::newLinePrice(const db::ResultSet& goods) const {
    return goods.asDouble(newLinePriceColumn());
}

QString TB_xs_frm::scanRefusal() const {
    return ck->text().isEmpty() ? kNoWarehouse : QString();
}

// A scan adds to an existing unsized line of the same goods: 2 at 5.00 with discount 1 plus one
// scan gives 3 and lineAmount(5.00, 3, 1). Otherwise a new line starts at discount 1. The amounts
// are not recomputed here; addScanned does that.
bool TB_xs_frm::addByBarcode(const db::ResultSet& goods, double added) {
    if (goods.isEmpty() || goods.eof()) return false;
    if (!acceptGoods(goods)) return false;
    const QString code = goods.asString("bianhao");
    const QString priceColumn = QString::fromUtf8(kindInfo(kind_).priceColumn);
    if (!allowScan(goods, added)) return false;
    // Only a line without a size grows: a sized line's amount depends on its size, and a line
    // added by barcode never carries one.
    const int row = unsizedLineOf(lines_, code);
    if (row >= 0) {
        lines_.setPosition(row);
        const double quantity = lines_.asDouble("shuliang") + added;
        lines_.edit();
        lines_.setValue("shuliang", quantity);
        lines_.setValue("xjjine", lineAmount(lines_.asDouble(priceColumn), quantity,
                                             lines_.asDouble("zhekou")));
        lines_.post();
        return true;
    }
    const double price = newLinePrice(goods);
    appendLine(goods, price, added, lineAmount(price, added, 1), {});
    return true;
}

void TB_xs_frm::appendLine(const db::ResultSet& goods, double price, double quantity, double amount,
                           const QString& remark, const LineUnit* unit) {
    lines_.append();
    lines_.setValue("spbianhao", goods.asString("bianhao"));
    lines_.setValue("ckbianhao", warehouseCode());
    lines_.setValue(QString::fromUtf8(kindInfo(kind_).priceColumn), price);
    lines_.setValue("zhekou", 1);
    lines_.setValue("shuliang", quantity);
    lines_.setValue("xjjine", amount);
    lines_.setValue("ywybianhao", staffCode());
    lines_.setValue("khbianhao", counterpartCode());
    lines_.setValue("xh", QString());
    lines_.setValue("xhsl", 1);
    fillNewLine(lines_, goods);
    if (!remark.isEmpty() && lines_.columnIndex(QStringLiteral("zdyms")) >= 0)
        lines_.setValue("zdyms", remark);
    if (unit) setLineInUnit(lines_, QString::fromUtf8(kindInfo(kind_).priceColumn), *unit, 1);
    lines_.post();
}

// Falls back to base units when the line table has no "dw" column or the unit is just the base
// unit: 2 boxes of factor 12 on such a table are added as 24 by addScanned.
bool TB_xs_frm::addInUnit(const db::ResultSet& goods, const GoodsUnit& unit, double count) {
    if (goods.isEmpty() || goods.eof()) return false;
    const QString base = goods.asString("danwei");
    // A second barcode of the base unit itself, or a file whose lines cannot hold a unit: the
    // base units it stands for, as any scan.
    if (lines_.columnIndex(QStringLiteral("dw")) < 0 ||
        (unit.factor == 1 && unit.prices.isEmpty() && (unit.name == base || base.isEmpty())))
        return addScanned(goods, count * unit.factor);
    if (!acceptGoods(goods)) return false;
    const QString code = goods.asString("bianhao");
    if (!allowScan(goods, count * unit.factor, unit.name)) return false;
    const QString priceColumn = QString::fromUtf8(kindInfo(kind_).priceColumn);
    // A line already in this unit gets the count added and its price and amount set again by
    // setLineInUnit; otherwise a new line is appended with zero price, quantity and amount, which
    // setLineInUnit then fills from the unit.
    if (const int row = lineInUnitOf(lines_, code, unit.name); row >= 0) {
        lines_.setPosition(row);
        LineUnit line = lineUnitOf(lines_);
        line.count += count;
        lines_.edit();
        setLineInUnit(lines_, priceColumn, line, lines_.asDouble("zhekou"));
        lines_.post();
    } else {
        const LineUnit line{unit.name, unit.factor, count,
                            unit.priceIn(newLinePriceColumn(), newLinePrice(goods))};
        appendLine(goods, 0, 0, 0, {}, &line);
    }
    recomputeAmounts();
    return true;
}

// By default the label's kilograms are the quantity. For a price label the quantity is worked back
// from the price: 10.00 at 8.00 a kilogram gives round(1250) / 1000 = 1.25 kg, and the amount
// stays 10.00.
bool TB_xs_frm::addWeighed(const db::ResultSet& goods, const ScaleCode& label) {
    if (!acceptGoods(goods)) return false;
    const double price = newLinePrice(goods);
    double quantity = label.kilograms;
    double amount = lineAmount(price, quantity, 1);
    if (label.value == ScaleLayout::Value::Price) {
        // The price printed is what the customer pays; the quantity is what it buys, to the gram.
        if (!(price > 0)) {
            showWarning(QStringLiteral("商品 %1 没有单价，不能由金额算出重量")
                            .arg(goods.asString("mingcheng")));
            return false;
        }
        quantity = std::round(label.price / price * 1000) / 1000;
        amount = label.price;
    }
    if (!(quantity > 0) || !allowScan(goods, quantity)) return false;
    // A line of its own: another package of the same goods weighs something else.
    appendLine(goods, price, quantity, amount, QString::fromUtf8(kScaleLineMark) + label.code);
    recomputeAmounts();
    return true;
}

// Scanned goods from outside this window go through the counter, and its answer says whether they
// were taken.
bool TB_xs_frm::receiveBarcodeGoods(const db::ResultSet& goods) {
    return counter_->receive(goods);
}

bool TB_xs_frm::addScanned(const db::ResultSet& goods, double quantity) {
    const bool added = addByBarcode(goods, quantity);
    recomputeAmounts();
    return added;
}

// Only an empty document is refused here.
bool TB_xs_frm::checkBeforeSave() {
    if (lines_.isEmpty()) {
        showWarning(QStringLiteral("账单号不能为空"));
        return false;
    }
    return true;
}

// The sized-stock changes are posted with the header and lines.
PostingResult TB_xs_frm::postDocument(const DocumentHeader& header,
                                      const QList<DocumentLine>& lines) {
    return post(kind_, dm(), header, lines, sizes_);
}

bool TB_xs_frm::save() {
    // A half-typed counterpart never reaches the document: the field shows its record again.
    if (counterpartPicker_ && counterpartPicker_->isVisible()) counterpartPicker_->cancel();
    // The checks and the prompt read the books too: a database that does not answer stops the
    // save there, and says so as a failed save does.
    try {
        syncAmountsWithFields();
        if (!checkBeforeSave()) return false;
        if (!confirmDocumentDate(DateTimePicker1)) return false;
        if (!confirmSave()) return false;
        // Inside the try because taking a number can also reach the database.
        counter_->ensureNumber();
    } catch (const db::DbError& e) {
        showWarning(DocumentCounter::saveFailure(e));
        return false;
    }
    // Read only after the sync and the prompts, which may have rewritten the amounts.
    const DocumentHeader header = headerValues();
    PostingResult result;
    try {
        // A save whose commit may have landed is never posted twice: found in the books, it is
        // the document saved.
        if (!landedBefore(header.number)) {
            const QList<DocumentLine> lines = linesFrom(kind_, lines_);
            // A converted document and the mark on its source are written together.
            result = prefill_ && prefill_->source
                         ? postConverted(dm(), *prefill_->source,
                                         [&] { return postDocument(header, lines); })
                         : postDocument(header, lines);
        }
    } catch (const db::DbError& e) {
        // This refusal leaves unsureNumber_ unset, so no later save checks the books for this
        // number.
        if (e.message() == QString::fromUtf8(kAlreadyConverted)) {
            // Another workstation made its document meanwhile: a second one is never saved.
            showWarning(e.message());
            return false;
        }
        // Only a failure that may have committed remembers the number, for landedBefore on the
        // next attempt.
        if (e.mayHaveCommitted()) unsureNumber_ = header.number;
        // Everything was rolled back; what was entered stays for a second attempt.
        showWarning(DocumentCounter::saveFailure(e));
        return false;
    }
    statusPane->setText(result.statusText);
    // The receipt goes out once the document is in the books; its printer never holds up the
    // counter.
    if (const auto receipt = receiptKindOf(kind_))
        receipts::ReceiptPrinter::instance().afterSave(*receipt, header.number);
    showInfo(QStringLiteral("添加成功"));
    printAfterSaving(header);
    afterSave();
    emit documentSaved(header.number);
    // Clears only the amounts, remark, lines and tenders and draws a new number; partner,
    // warehouse, staff, account, date and own number stay for the next document.
    resetDocument();
    // The next customer's first scan lands in the fresh document.
    counter_->focusFirst();
    // A converted document is done once saved.
    if (prefill_) QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    return true;
}

void TB_xs_frm::placeBesideOtherCharges(QWidget* control, QWidget* note) {
    // Under 实付金额, after the checkbox beside 其它费用.
    footer_->addWidget(control, 2, 4, 1, 2);
    footer_->addWidget(note, 2, 6, 1, 2);
}

// Checks only when the number is the one whose save may have committed, then forgets it either
// way, so the books are asked at most once per failure.
bool TB_xs_frm::landedBefore(const QString& number) {
    if (unsureNumber_.isEmpty() || unsureNumber_ != number) return false;
    const bool landed = dm().db()
                            .scalar(QStringLiteral("select count(*) from %1 where liushuihao = ?")
                                        .arg(QLatin1String(kindInfo(kind_).headerTable)),
                                    {number})
                            .toInt() > 0;
    unsureNumber_.clear();
    return landed;
}

// A fresh number is drawn before the lines are dropped; tenders and the prompt's other values are
// cleared so they never carry into the next document.
void TB_xs_frm::resetDocument() {
    tenders_.clear();
    promptOthers_.clear();
    counter_->resetQuantity();
    drawNumber();
    lines_.cancelUpdates();
    sizes_.clear();
    yfjine->clear();
    sfjine->clear();
    bz->clear();
    RzLabel14->setText("0.00");
    qita->setText("0.00");
    zk->setText("1");
}

// Also drops the sized stock, since those changes belong to the lines removed.
void TB_xs_frm::clearLines() {
    lines_.cancelUpdates();
    sizes_.clear();
    recomputeAmounts();
}

bool TB_xs_frm::promptBeforeSaving(PromptKind kind) {
    // Cleared first, so a save without the prompt carries no other values from an earlier one.
    promptOthers_.clear();
    if (!shouldPrompt(promptOption(kind), yfjine->text(), sfjine->text())) return true;
    PromptValues values;
    values.total = lineAmountTotal();
    values.discount = zk->text();
    values.due = yfjine->text();
    values.paid = sfjine->text();
    values.owedIsDiscount = RzCheckBox1->isChecked();
    values.owed = RzLabel14->text();
    values.account = accountCode();
    values.accountText = gscc->text();
    const std::optional<PromptValues> confirmed = runSavePrompt(kind, values, this);
    // Cancelling the prompt stops the save; its confirmed values then replace the footer's fields.
    if (!confirmed) return false;
    promptOthers_ = confirmed->others;
    zk->setText(confirmed->discount);
    yfjine->setText(confirmed->due);
    // The prompt computed its due amount from its own discount field.
    discountApplied_ = confirmed->discount;
    sfjine->setText(confirmed->paid);
    RzCheckBox1->setChecked(confirmed->owedIsDiscount);
    recomputeOwed();
    return true;
}

}  // namespace jxc::documents
