/*
 * Builds and drives the transfer entry dialog. The lines live in a batch-updated result set that
 * is opened empty. The grid, the DocumentCounter, the goods picker and the line dialog all work on
 * that set. Nothing turns them into TransferHeader and TransferLine values until save. A source
 * warehouse must be chosen before a target, goods or a barcode are accepted, and choosing another
 * source discards the lines. Saving checks transferRefusal and the date, stores the transfer,
 * offers the print and resets. The number and date are drawn on the first non-spontaneous show.
 */
#include "documents/diaoboz_frm.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/application.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/goodscolumns.h"
#include "documents/sales_data.h"
#include "documents/transferreports.h"
#include "documents/txmxz_frm.h"
#include "finance/paymentfields.h"
#include "masterdata/pickers.h"
#include "masterdata/sp_jiben_frm.h"
#include "masterdata/tb_jiben_frm.h"
#include "reports/printoptions.h"
#include "reports/printshow_frm.h"
#include "reports/reportengine.h"

namespace jxc::documents {

namespace {

// Goods, barcode and target each have their own warning for a missing source warehouse.
const char* const kNoSourceForGoods = "请您先选择调出仓库";
const char* const kNoSourceForBarcode = "请您先填写调出仓库信息";
const char* const kNoSourceForTarget = "请先选择 调出仓库";

QLabel* caption(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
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

// A narrow "..." button beside a picked field.
QPushButton* pickButton(const char* name, QWidget* parent) {
    QPushButton* b = button(name, "...", parent);
    b->setStyleSheet("padding: 4px 6px;");
    // The fixed width is the advance of "..." plus 18 pixels, so the button stays narrow whatever
    // the font.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 18);
    return b;
}

}  // namespace

Tdiaoboz_frm::Tdiaoboz_frm(QWidget* parent) : QDialog(parent) {
    setProperty(kEnterHasMeaning, true);
    setObjectName("diaoboz_frm");
    setWindowTitle(QStringLiteral("调拨单"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The condition 1=2 matches no row, so lines_ starts empty but with the diaoboc columns.
    lines_ = dm().db().open(QStringLiteral("select * from diaoboc where 1=2"));
    // Batched, new and edited rows stay in the set; cancelUpdates in clearLines and resetTransfer
    // throws them away.
    lines_.setBatchUpdates(true);
    resize(900, 600);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    bannerLabel = new QLabel(QStringLiteral("-----仓库调拨单-----"), this);
    bannerLabel->setObjectName("bannerLabel");
    QFont banner = bannerLabel->font();
    banner.setPointSize(banner.pointSize() + 6);
    banner.setBold(true);
    bannerLabel->setFont(banner);
    top->addStretch();
    top->addWidget(bannerLabel);
    top->addStretch();
    // The counter is given lines_ and builds the barcode and quantity fields into the top row; the
    // window keeps pointers to both.
    counter_ = new DocumentCounter(this, lines_);
    counter_->setGoodsLookup(dm().goodsLookup());
    counter_->addBarcodeRow(top, this, this);
    tiaoxingma = counter_->barcode();
    barcodeQuantity = counter_->quantity();
    outer->addLayout(top);

    auto* header = new QGridLayout;
    // Each warehouse field is read-only and watched by eventFilter, so a click on it picks just as
    // its "..." button does; the lambda returns the field and its row layout.
    const auto warehouseField = [this](const char* name, const char* buttonName, QPushButton*& b) {
        QLineEdit* e = edit(name, this);
        e->setReadOnly(true);
        markPicked(e);
        e->installEventFilter(this);
        b = pickButton(buttonName, this);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(e, 1);
        row->addWidget(b);
        return std::make_pair(e, row);
    };
    auto [source, sourceRow] = warehouseField("ck0", "ck0Button", ck0Button);
    auto [target, targetRow] = warehouseField("ck1", "ck1Button", ck1Button);
    ck0 = source;
    ck1 = target;
    bianhao = edit("bianhao", this);
    bianhao->setReadOnly(true);
    // Click focus only, and left out of the tab order below, since the number is drawn rather than
    // typed.
    bianhao->setFocusPolicy(Qt::ClickFocus);
    zddanjuhao = edit("zddanjuhao", this);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    addGoodsButton = button("addGoodsButton", "增加商品", this);
    deleteGoodsButton = button("deleteGoodsButton", "删除商品", this);
    header->addWidget(caption("调出仓库：", this), 0, 0);
    header->addLayout(sourceRow, 0, 1);
    header->addWidget(caption("调入仓库：", this), 0, 2);
    header->addLayout(targetRow, 0, 3);
    header->addWidget(caption("编号：", this), 0, 4);
    header->addWidget(bianhao, 0, 5);
    header->addWidget(caption("自定义编号：", this), 1, 0);
    header->addWidget(zddanjuhao, 1, 1);
    header->addWidget(caption("日期：", this), 1, 2);
    header->addWidget(DateTimePicker1, 1, 3);
    auto* goodsButtons = new QHBoxLayout;
    goodsButtons->addStretch();
    goodsButtons->addWidget(addGoodsButton);
    goodsButtons->addWidget(deleteGoodsButton);
    header->addLayout(goodsButtons, 1, 4, 1, 2);
    // Only the field columns stretch; the caption columns keep their natural width.
    for (int c : {1, 3, 5})
        header->setColumnStretch(c, 1);
    outer->addLayout(header);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("spmingcheng");
    DBGridEh1->setLayoutName(objectName(), false);
    DBGridEh1->setFooterVisible(true);
    outer->addWidget(DBGridEh1, 1);
    gridMenu = DBGridEh1->popupMenu();
    // The grid's own menu items are removed and replaced by this window's actions.
    gridMenu->clear();
    addLineAction = addMenuItem(gridMenu, "addLineAction", "增加商品");
    deleteLineAction = addMenuItem(gridMenu, "deleteLineAction", "删除商品");
    quantityAction = addMenuItem(gridMenu, "quantityAction", "修改数量");
    saveLayoutAction = addMenuItem(gridMenu, "saveLayoutAction", "保存布局");
    // Hidden here and handed to setPickerMenu below with the window's own layout action.
    pickerLayoutAction = addMenuItem(gridMenu, "pickerLayoutAction", "保存布局");
    pickerLayoutAction->setVisible(false);

    auto* footer = new QGridLayout;
    ywy = edit("ywy", this);
    ywy->setReadOnly(true);
    markPicked(ywy);
    ywy->installEventFilter(this);
    bz = edit("bz", this);
    footer->addWidget(caption("经办业务员：", this), 0, 0);
    footer->addWidget(ywy, 0, 1);
    footer->addWidget(caption("备注：", this), 0, 2);
    footer->addWidget(bz, 0, 3);
    footer->setColumnStretch(1, 1);
    footer->setColumnStretch(3, 3);
    outer->addLayout(footer);

    auto* bottom = new QHBoxLayout;
    printOptionsLink = button("printOptionsLink", "打印选项", this);
    printOptionsLink->setFlat(true);
    RzBitBtn1 = button("RzBitBtn1", "确定", this);
    RzBitBtn2 = button("RzBitBtn2", "取消", this);
    bottom->addWidget(printOptionsLink);
    bottom->addStretch();
    bottom->addWidget(RzBitBtn1);
    bottom->addWidget(RzBitBtn2);
    outer->addLayout(bottom);

    // Reading order: the barcode, the two warehouses with their buttons, the header, the lines,
    // the footer, the buttons.
    tabOrder({tiaoxingma, ck0, ck0Button, ck1, ck1Button, zddanjuhao, DateTimePicker1,
              addGoodsButton, deleteGoodsButton, DBGridEh1->view(), ywy, bz, printOptionsLink,
              RzBitBtn1, RzBitBtn2});

    counter_->setSaveButton(RzBitBtn1);
    // The picker's layout is kept under the name diaoboz_xs_frm_sp.
    counter_->setPickerMenu(addLineAction, saveLayoutAction, pickerLayoutAction,
                            QStringLiteral("diaoboz_xs_frm_sp"));
    // Numbers are drawn into bianhao with the transfer prefix.
    counter_->setNumbering(bianhao, QString::fromUtf8(kTransferPrefix));
    connect(ck0Button, &QPushButton::clicked, this, &Tdiaoboz_frm::pickSource);
    connect(ck1Button, &QPushButton::clicked, this, &Tdiaoboz_frm::pickTarget);
    connect(addGoodsButton, &QPushButton::clicked, this, &Tdiaoboz_frm::addGoods);
    connect(deleteGoodsButton, &QPushButton::clicked, this, &Tdiaoboz_frm::deleteLine);
    connect(addLineAction, &QAction::triggered, this, &Tdiaoboz_frm::addGoods);
    connect(deleteLineAction, &QAction::triggered, this, &Tdiaoboz_frm::deleteLine);
    // The Delete key goes through deleteLine, so it meets the same checks as the button.
    DBGridEh1->setDeleteKey([this] { deleteLine(); });
    connect(quantityAction, &QAction::triggered, this, &Tdiaoboz_frm::changeQuantity);
    connect(saveLayoutAction, &QAction::triggered, this,
            [this] { DBGridEh1->saveLayout(objectName()); });
    connect(printOptionsLink, &QPushButton::clicked, this, &Tdiaoboz_frm::openPrintOptions);
    // The lambda drops save's result; a refusal has already been shown to the user.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tdiaoboz_frm::closeTransfer);

    DBGridEh1->setResultSet(lines_, lineColumns());
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->restoreLayout(objectName());
    // savedLayout_ records whether a stored layout exists; linesChanged refits the column widths
    // only when none does.
    savedLayout_ = dm().restoreGridLayout(objectName()).has_value();
    finance::presetOperatorStaff(ywy);
}

void Tdiaoboz_frm::linesChanged() {
    if (!savedLayout_) DBGridEh1->fitColumnWidths();
}

Tdiaoboz_frm::~Tdiaoboz_frm() = default;

QList<GridColumnDef> Tdiaoboz_frm::lineColumns() const {
    db::ResultSet& goods = dm().goodsLookup();
    QList<GridColumnDef> cols;
    cols << goodsNameColumn(goods);
    GridColumnDef quantity = GridColumnDef::data("shuliang", QStringLiteral("调拨数量"));
    quantity.footer = FooterKind::Sum;
    cols << quantity;
    cols << goodsDetailColumns(goods);
    cols << GridColumnDef::data("xh", QStringLiteral("计算规格"));
    return cols;
}

// An empty field gives an empty code without calling handedCode; transferRefusal then sees the
// missing warehouse.
QString Tdiaoboz_frm::sourceCode() const {
    return ck0->text().isEmpty() ? QString() : handedCode(ck0);
}
QString Tdiaoboz_frm::targetCode() const {
    return ck1->text().isEmpty() ? QString() : handedCode(ck1);
}
QString Tdiaoboz_frm::staffCode() const {
    return ywy->text().isEmpty() ? QString() : handedCode(ywy);
}

TransferHeader Tdiaoboz_frm::headerValues() const {
    TransferHeader h;
    h.number = bianhao->text();
    h.ownNumber = zddanjuhao->text();
    h.date = DateTimePicker1->date();
    h.staff = staffCode();
    h.remark = bz->text();
    h.source = sourceCode();
    h.target = targetCode();
    return h;
}

QList<TransferLine> Tdiaoboz_frm::lineValues() const {
    QList<TransferLine> out;
    const int goods = lines_.columnIndex("spbianhao");
    const int quantity = lines_.columnIndex("shuliang");
    const int size = lines_.columnIndex("xh");
    for (int r = 0; r < lines_.recordCount(); ++r)
        out.append({lines_.valueAt(r, goods).toString(), lines_.valueAt(r, quantity).toDouble(),
                    lines_.valueAt(r, size).toString()});
    return out;
}

TransferLineContext Tdiaoboz_frm::lineContext() const {
    // sourceName is ck0's shown text, used for messages; source, target and staff are codes.
    return {lines_, bianhao->text(), sourceCode(), ck0->text(), targetCode(), staffCode()};
}

void Tdiaoboz_frm::pickSource() {
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this, [](QDialog* d) {
        // The property tells the warehouse list which field its choice is for.
        d->setProperty("transferField", QString::fromUtf8(kTransferSourceField));
    });
}

void Tdiaoboz_frm::pickTarget() {
    // The target is refused until a source has been chosen.
    if (ck0->text().isEmpty()) {
        showWarning(QString::fromUtf8(kNoSourceForTarget));
        return;
    }
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this, [](QDialog* d) {
        d->setProperty("transferField", QString::fromUtf8(kTransferTargetField));
    });
}

void Tdiaoboz_frm::pickStaff() {
    WindowOpener::instance().run(QStringLiteral("ywy_jiben_frm1"), this);
}

void Tdiaoboz_frm::pickedInto(const QString& field, const QString& code) {
    // Lines were entered against the source's stock: another source starts them afresh.
    if (field == QLatin1String(kTransferSourceField) &&
        code.compare(currentSource_, Qt::CaseInsensitive) != 0) {
        currentSource_ = code;
        clearLines();
    }
}

void Tdiaoboz_frm::clearLines() {
    // No line has reached the database, so discarding the pending updates empties the set.
    lines_.cancelUpdates();
}

void Tdiaoboz_frm::addGoods() {
    // A second picker is not opened while one is open.
    if (counter_->pickerOpen()) return;
    if (ck0->text().isEmpty()) {
        showWarning(QString::fromUtf8(kNoSourceForGoods));
        return;
    }
    // The picker is owned by the unique_ptr until it is moved into runPicker; the raw pointer p
    // lets the pick callback parent the line dialog on it.
    auto owned = std::make_unique<Tsp_jiben_frm1>(this);
    Tsp_jiben_frm1* p = owned.get();
    p->setCaller(Tsp_jiben_frm1::Caller::Transfer, sourceCode(), ck0->text());
    p->setCallerLines(lines_);
    // The line set holds goods codes only; the picker's line grid shows them as this window's
    // grid does.
    p->DBGridEh2->setResultSet(lines_, lineColumns());
    p->DBGridEh2->setFooterVisible(true);
    p->onPick = [this, p](const db::ResultSet& goods) {
        TransferLineContext context = lineContext();
        // Row -1 opens the line dialog in add mode for the picked goods; its parent is the picker,
        // so it shows above it.
        runModal(std::make_unique<Tdiaoboxg_frm>(context, goods.asString("bianhao"), -1, p));
    };
    counter_->runPicker(std::move(owned));
    linesChanged();
}

void Tdiaoboz_frm::deleteLine() {
    if (lines_.isEmpty()) return;
    const int row = DBGridEh1->currentRow();
    // A current row out of range falls back to the last record; with 3 lines and no current row
    // (-1), position 2 is removed.
    lines_.setPosition(row >= 0 && row < lines_.recordCount() ? row : lines_.recordCount() - 1);
    // The counter may refuse the delete, and then the line stays.
    if (!counter_->mayDeleteLine(lines_.position())) return;
    lines_.remove();
}

void Tdiaoboz_frm::changeQuantity() {
    if (lines_.isEmpty()) return;
    int row = DBGridEh1->currentRow();
    // Same fallback as deleteLine: without a valid current row, the last line is changed.
    if (row < 0 || row >= lines_.recordCount()) row = lines_.recordCount() - 1;
    lines_.setPosition(row);
    TransferLineContext context = lineContext();
    // The goods code comes from the record just positioned, and the row number puts the dialog in
    // change mode.
    runModal(std::make_unique<Tdiaoboxg_frm>(context, lines_.asString("spbianhao"), row, this));
    linesChanged();
}

QString Tdiaoboz_frm::scanRefusal() const {
    // An empty string lets the scan go ahead.
    return ck0->text().isEmpty() ? QString::fromUtf8(kNoSourceForBarcode) : QString();
}

QString Tdiaoboz_frm::barcodeQuery(const QString& barcode) const {
    // Barcodes are looked up against the source warehouse's stock only.
    return stockedBarcodeQuery(barcode, sourceCode());
}

QString Tdiaoboz_frm::goodsCodeQuery(const QString& goods) const {
    return stockedGoodsQuery(QStringLiteral("bianhao"), goods, sourceCode());
}

QString Tdiaoboz_frm::barcodeNotFoundMessage() const {
    // The message names the source by its shown text, not its code.
    return notInWarehouseMessage(ck0->text());
}

bool Tdiaoboz_frm::receiveBarcodeGoods(const db::ResultSet& goods) {
    return counter_->receive(goods);
}

bool Tdiaoboz_frm::addScanned(const db::ResultSet& goods, double quantity) {
    // An empty or exhausted goods set is refused with false, and no line is touched.
    if (goods.isEmpty() || goods.eof()) return false;
    const QString code = goods.asString("bianhao");
    // A line entered with a size keeps its size: only a line without one grows.
    if (const int row = unsizedLineOf(lines_, code); row >= 0) {
        lines_.setPosition(row);
        lines_.edit();
        lines_.setValue("shuliang", lines_.asDouble("shuliang") + quantity);
        lines_.post();
    } else {
        TransferLineContext context = lineContext();
        appendTransferLine(context, code, quantity, QString());
    }
    linesChanged();
    return true;
}

bool Tdiaoboz_frm::save() {
    const TransferHeader header = headerValues();
    const QList<TransferLine> lines = lineValues();
    // An empty refusal means the header and lines are acceptable.
    if (const QString refusal = transferRefusal(header, lines); !refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    // If the date is not confirmed, nothing is saved and the window stays as it is.
    if (!confirmDocumentDate(DateTimePicker1)) return false;
    QString number;
    try {
        // Stored under the number the window shows.
        number = saveTransfer(dm(), header, lines);
    } catch (const db::DbError& e) {
        // Everything was rolled back; what was entered stays for a second attempt.
        showWarning(DocumentCounter::saveFailure(e));
        return false;
    }
    showInfo(QStringLiteral("添加成功"));
    // The report is prepared from the number saveTransfer returned; kTransferPrintKey decides by
    // the print option whether it is offered.
    reports::printAfterSave(QString::fromUtf8(kTransferPrintKey), [this, &number] {
        reports::ReportEngine engine;
        prepareTransferReport(engine, dm(), number);
        engine.show(this);
    });
    // The reset comes only after a successful save; each failure path returns earlier with the
    // entries kept.
    resetTransfer();
    counter_->focusFirst();
    return true;
}

// The warehouses are left alone, so currentSource_ still matches ck0 and the next transfer goes on
// from the same source.
void Tdiaoboz_frm::resetTransfer() {
    counter_->resetQuantity();
    counter_->drawNumber();
    DateTimePicker1->setDate(QDate::currentDate());
    lines_.cancelUpdates();
    bz->clear();
    // The handed-over staff is cleared before the user's own staff is preset again.
    clearHandOver(ywy);
    finance::presetOperatorStaff(ywy);
    zddanjuhao->clear();
}

void Tdiaoboz_frm::openPrintOptions() {
    runModal(std::make_unique<Tprintshow_frm>(QString::fromUtf8(kTransferPrintKey),
                                              QString::fromUtf8(kTransferPrintTitle), this));
}

void Tdiaoboz_frm::reject() {
    // The counter may refuse the close; then the dialog stays open with its lines.
    if (!counter_->mayClose()) return;
    QDialog::reject();
}

void Tdiaoboz_frm::closeTransfer() {
    // closeOnPurpose must come before reject, so that mayClose lets it through.
    counter_->closeOnPurpose();
    reject();
}

void Tdiaoboz_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Window-system re-shows and any later show are skipped, so the date, the number and the first
    // focus are set once, when the dialog first appears.
    if (event->spontaneous() || shownOnce_) return;
    shownOnce_ = true;
    DateTimePicker1->setDate(QDate::currentDate());
    counter_->drawNumber();
    counter_->focusFirst();
}

bool Tdiaoboz_frm::eventFilter(QObject* watched, QEvent* event) {
    // A press on one of the read-only picked fields opens its list; the event is still passed on
    // to QDialog.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ck0) pickSource();
        if (watched == ck1) pickTarget();
        if (watched == ywy) pickStaff();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace jxc::documents
