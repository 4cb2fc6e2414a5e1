/*
 * Sales document window built on the shared document window in sale mode. It adds parking and
 * taking back of unsaved sales, a draft print, a sales-mode pane and a membership panel for the
 * chosen customer. The sales mode lives in salesMode_: it is read from the settings at
 * construction, shown in its pane, written into sfpf of the existing lines on change, and given to
 * each new line in fillNewLine. Parked sales go through ParkedSales on the database; take removes
 * a sale from the store, so only one window gets it. Before saving, checkBeforeSave validates the
 * header and lines, and confirmSave settles tenders and change; afterSave refreshes the
 * membership.
 */
#include "documents/xs_xs_frm.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
#include "documents/form2.h"
#include "documents/parkedsales.h"
#include "documents/prompt.h"
#include "documents/qudan_frm.h"
#include "documents/sales_data.h"
#include "documents/sales_widgets.h"
#include "masterdata/kh_data.h"
#include "masterdata/pickers.h"
#include "masterdata/tb_jiben_frm.h"
#include "reports/reportdesigner.h"
#include "reports/reportengine.h"

namespace jxc::documents {

namespace {
const QString kOtherChargesText = QStringLiteral("其它费用为公司支出的其它费用");
}  // namespace

Txs_xs_frm::Txs_xs_frm(QWidget* parent) : TB_xs_frm(DocumentKind::Sale, parent) {
    setObjectName(QStringLiteral("xs_xs_frm"));
    setWindowTitle(QStringLiteral("销售单"));
    bannerLabel->setText(QStringLiteral("-----销售单-----"));
    ghshangLabel->setText(QStringLiteral("客户："));
    yfjineLabel->setText(QStringLiteral("应收金额："));
    sfjineLabel->setText(QStringLiteral("实付金额："));
    RzCheckBox1->setText(QStringLiteral("差额为优惠"));
    printOptionsLink->setVisible(true);
    promptOptionsLink->setVisible(true);
    installCounterpartPicker(CounterpartKind::Customer);

    salesMode_ = storedSalesMode(dm().settings());

    parkButton = new QPushButton(QStringLiteral("临时保存"), this);
    parkButton->setObjectName(QStringLiteral("parkButton"));
    takeButton = new QPushButton(QStringLiteral("取单"), this);
    takeButton->setObjectName(QStringLiteral("takeButton"));
    draftButton = new QPushButton(QStringLiteral("打印草稿"), this);
    draftButton->setObjectName(QStringLiteral("draftButton"));
    placeBeside(RzBitBtn2, draftButton);
    placeBeside(RzBitBtn2, takeButton);
    placeBeside(RzBitBtn2, parkButton);

    statusPane->setText(kOtherChargesText);
    // Both panes are watched by eventFilter: a press on the status pane opens the template
    // designer, and a double click on the mode pane toggles the mode.
    statusPane->installEventFilter(this);
    salesModePane = new QLabel(salesMode_, this);
    salesModePane->setObjectName(QStringLiteral("salesModePane"));
    salesModePane->setFrameShape(QFrame::StyledPanel);
    salesModePane->installEventFilter(this);
    placeBeside(hideColumnPane, salesModePane, false);

    memberPanel = new QWidget(this);
    memberPanel->setObjectName(QStringLiteral("memberPanel"));
    auto* member = new QHBoxLayout(memberPanel);
    member->setContentsMargins(0, 0, 0, 0);
    // Adds an optional caption label and a mouse-selectable value label, and returns the value
    // label for the caller to keep; a null caption adds the value alone.
    const auto memberField = [this, member](const char* name, const char* caption) {
        if (caption) member->addWidget(new QLabel(QString::fromUtf8(caption), memberPanel));
        auto* value = new QLabel(memberPanel);
        value->setObjectName(QString::fromUtf8(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        member->addWidget(value);
        return value;
    };
    memberCard = memberField("memberCard", "会员卡号：");
    member->addSpacing(24);
    memberPointsCaption = memberField("memberPointsCaption", nullptr);
    memberPoints = memberField("memberPoints", nullptr);
    member->addSpacing(24);
    memberLevelLabel = memberField("memberLevelLabel", "会员等级：");
    member->addStretch();
    // The member panel goes right below the header panel only when the window's layout is a box
    // layout; otherwise it is not added to any layout.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout()))
        outer->insertWidget(outer->indexOf(headerPanel) + 1, memberPanel);

    documentTypeAction = new QAction(QStringLiteral("单据类型"), this);
    documentTypeAction->setObjectName(QStringLiteral("documentTypeAction"));
    gridMenu->insertAction(priceAction, documentTypeAction);
    remarkAction = new QAction(QStringLiteral("修改备注"), this);
    remarkAction->setObjectName(QStringLiteral("remarkAction"));
    gridMenu->insertAction(pickerLayoutAction, remarkAction);

    connect(parkButton, &QPushButton::clicked, this, &Txs_xs_frm::park);
    connect(takeButton, &QPushButton::clicked, this, &Txs_xs_frm::takeParked);
    connect(draftButton, &QPushButton::clicked, this, &Txs_xs_frm::printDraft);
    connect(documentTypeAction, &QAction::triggered, this, &Txs_xs_frm::openDocumentType);
    connect(remarkAction, &QAction::triggered, this, &Txs_xs_frm::editRemark);
    // The visibility of the document type item is recomputed each time the grid menu opens.
    connect(gridMenu, &QMenu::aboutToShow, this, &Txs_xs_frm::updateMenuItems);
}

void Txs_xs_frm::setSalesMode(const QString& mode) {
    salesMode_ = mode;
    salesModePane->setText(mode);
    // Existing lines take the new mode here; lines added later get it from fillNewLine.
    applySalesMode(lines_, mode);
}

void Txs_xs_frm::toggleSalesMode() {
    setSalesMode(otherSalesMode(salesMode_));
}

bool Txs_xs_frm::parkLines() {
    // Parked as the window holds it: lines taken back and deleted here stay deleted.
    ParkedSales store(dm().db());
    try {
        // The customer's name is stored only when the field holds a chosen code; text typed
        // without a choice is parked as no customer.
        store.park(ParkedSales::rowsOf(lines_),
                   counterpartCode().isEmpty() ? QString() : ghshang->text(), dm().userName());
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("临时保存失败：") + e.message());
        return false;
    }
    return true;
}

void Txs_xs_frm::park() {
    if (!parkLines()) return;
    closeDocument();
}

void Txs_xs_frm::takeParked() {
    if (!lines_.isEmpty()) {
        // A "no", or a park the database refuses, leaves the current lines in place and takes
        // nothing.
        if (!askYesNo(QStringLiteral("先把当前的销售单临时保存吗？"))) return;
        if (!parkLines()) return;
        // Once the lines are parked, the window's pending line changes are discarded and the
        // totals recomputed, so the sale taken next does not mix with them.
        lines_.cancelUpdates();
        recomputeAmounts();
    }
    ParkedSales store(dm().db());
    Tqudan_frm list(store, this);
    // The list gets the same creation hook as windows opened through WindowOpener, when a hook is
    // installed.
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(&list);
    // An empty store is reported and the list is never shown.
    if (list.rowCount() == 0) {
        showInfo(QStringLiteral("本机没有临时保存的销售单"));
        return;
    }
    if (list.exec() != QDialog::Accepted) return;
    QList<ParkedRow> rows;
    try {
        rows = store.take(list.chosen());
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("取单失败：") + e.message());
        return;
    }
    // An empty result is reported as a sale already taken, for example by another window between
    // listing and taking.
    if (rows.isEmpty()) {
        showWarning(QStringLiteral("这张销售单已被取走"));
        return;
    }
    restoreParked(rows);
}

void Txs_xs_frm::cancelDocument() {
    closeDocument();
}

void Txs_xs_frm::printDraft() {
    // The header exists only in this preview; nothing reaches the database.
    const DocumentHeader header = headerValues();
    reports::ReportEngine engine;
    // The report gets a header dataset built from the unsaved values and lines, the lines dataset,
    // and the due and paid amounts from the header.
    prepareDocumentReport(engine, dm(), kind_,
                          draftHeaderDataset(dm(), kind_, header, linesFrom(kind_, lines_)),
                          linesDataset(dm(), lines_), header.due, header.paid);
    engine.show(this);
}

void Txs_xs_frm::openTemplateDesigner() {
    const DocumentHeader header = headerValues();
    reports::ReportEngine engine;
    // The designer gets the same prepared engine as the draft print, so the template is edited
    // against the current unsaved sale.
    prepareDocumentReport(engine, dm(), kind_,
                          draftHeaderDataset(dm(), kind_, header, linesFrom(kind_, lines_)),
                          linesDataset(dm(), lines_), header.due, header.paid);
    runModal(std::make_unique<reports::ReportDesigner>(engine, this));
}

void Txs_xs_frm::openDocumentType() {
    runModal(std::make_unique<TForm2>(this));
}

void Txs_xs_frm::editRemark() {
    // On an empty document there is no line whose remark could be edited.
    if (lines_.isEmpty()) return;
    LineContext context = lineContext();
    editLineRemark(context, this);
}

void Txs_xs_frm::applyPointsRule() {
    // A grid without the points column is left alone; otherwise the column's visibility follows
    // showsLinePoints each time this runs.
    if (DBGridEh1->columnOf(QStringLiteral("xjjf")) < 0) return;
    DBGridEh1->setColumnVisible(QStringLiteral("xjjf"), showsLinePoints(dm().settings()));
}

void Txs_xs_frm::counterpartChanged() {
    // The shared handling runs first, then the membership panel is refreshed for the new
    // counterpart.
    TB_xs_frm::counterpartChanged();
    showMembership();
}

void Txs_xs_frm::showMembership() {
    const QString code = counterpartCode();
    // Without a chosen code no lookup is made, and a value-initialised CustomerPricing is shown.
    const CustomerPricing customer = code.isEmpty() ? CustomerPricing{} : customerPricing(code);
    memberCard->setText(customer.cardNumber);
    // The caption is empty for a customer that was not found. It ends in a colon before a member's
    // points and stands alone for a non-member. Points are shown only for members.
    memberPointsCaption->setText(!customer.found   ? QString()
                                 : customer.member ? customer.pointsCaption() + QStringLiteral("：")
                                                   : customer.pointsCaption());
    memberPoints->setText(customer.member ? plainAmount(customer.points) : QString());
    memberLevelLabel->setText(customer.level);
}

void Txs_xs_frm::updateMenuItems() {
    // The document type item is hidden while pickerOpen() reports an open picker.
    documentTypeAction->setVisible(!pickerOpen());
}

bool Txs_xs_frm::checkBeforeSave() {
    // Text typed into the customer field while the picker is open names no customer yet; the
    // field's code still belongs to the previous choice. Restoring that choice keeps the
    // document from being saved for one customer under the name of another.
    if (counterpartPicker() && counterpartPicker()->isVisible()) counterpartPicker()->cancel();
    // The check gets the texts of ck, ghshang, ywy and gscc and the line count; any non-empty
    // message blocks the save and is shown.
    const QString message = documentCheckMessage(kind_, ck->text(), ghshang->text(), ywy->text(),
                                                 gscc->text(), lines_.recordCount());
    if (message.isEmpty()) return true;
    showWarning(message);
    return false;
}

bool Txs_xs_frm::confirmSave() {
    // Tenders from an earlier attempt are cleared first, so a refused save or a single-account
    // save carries none.
    tenders_.clear();
    if (!promptBeforeSaving(PromptKind::Sales)) return false;
    if (!promptOthers_.isEmpty()) {
        // Paid into several accounts: the change, if any, comes out of the cash part.
        const TenderSplit split = splitSaleTenders(moneyOf(yfjine->text()), moneyOf(sfjine->text()),
                                                   {accountCode(), gscc->text(), 0}, promptOthers_);
        // A refusal from the split cancels the save and shows its reason.
        if (!split.refusal.isEmpty()) {
            showWarning(split.refusal);
            return false;
        }
        tenders_ = split.tenders;
        // Example: with 120 in sfjine and a split change of 20, sfjine becomes 100 and the owed
        // amount is recomputed.
        if (split.change > 0) {
            sfjine->setText(moneyText(moneyOf(sfjine->text()) - split.change));
            recomputeOwed();
        }
        return true;
    }
    // Money tendered beyond what is due is the customer's change unless the clerk says it is a
    // prepayment: the sale is then booked as paid exactly.
    const double change = changeFor(yfjine->text(), sfjine->text());
    // If changeFor reports 20 on 100 due, answering "no" sets sfjine to 100 and recomputes the
    // owed amount; answering "yes" keeps the full amount tendered.
    if (change > 0 &&
        !askYesNo(QStringLiteral("多收 %1 元，记入客户预存款吗？").arg(moneyText(change)))) {
        sfjine->setText(yfjine->text());
        recomputeOwed();
    }
    return true;
}

void Txs_xs_frm::printAfterSaving(const DocumentHeader& header) {
    printSavedDocument(this, kind_, header);
}

QString Txs_xs_frm::barcodeQuery(const QString& barcode) const {
    // Barcode lookups only find goods stocked in the window's warehouse; a miss is reported with
    // ck's text through barcodeNotFoundMessage.
    return stockedBarcodeQuery(barcode, warehouseCode());
}

QString Txs_xs_frm::goodsCodeQuery(const QString& goods) const {
    return stockedGoodsQuery(QStringLiteral("bianhao"), goods, warehouseCode());
}

QString Txs_xs_frm::barcodeNotFoundMessage() const {
    return notInWarehouseMessage(ck->text());
}

QString Txs_xs_frm::newLinePriceColumn() const {
    // New lines are priced from the price column that belongs to priceLevel().
    return priceColumnOfClass(priceLevel());
}

void Txs_xs_frm::fillNewLine(db::ResultSet& line, const db::ResultSet& goods) {
    // Each new line records the current sales mode, the goods' avgPrice as avgprice, and its ygtc
    // as tcds.
    line.setValue(QStringLiteral("sfpf"), salesMode_);
    line.setValue(QStringLiteral("avgprice"), goods.asDouble(QStringLiteral("avgPrice")));
    line.setValue(QStringLiteral("tcds"), goods.asDouble(QStringLiteral("ygtc")));
}

bool Txs_xs_frm::allowScan(const db::ResultSet& goods, double quantity, const QString& unit) {
    // More of a line already entered (in the same unit) is not asked about; a new line is
    // checked against the warehouse's stock and what the other lines of the same goods take.
    const QString code = goods.asString(QStringLiteral("bianhao"));
    if (lineInUnitOf(lines_, code, unit) >= 0) return true;
    const int goodsColumn = lines_.columnIndex(QStringLiteral("spbianhao"));
    const int quantityColumn = lines_.columnIndex(QStringLiteral("shuliang"));
    double inLines = 0;
    // Goods codes are matched without regard to case, and line quantities are summed whatever
    // their unit. Example: lines of 2 and 3 of the goods and a scan of 1 pass 5 and 1 to
    // confirmStock.
    for (int r = 0; r < lines_.recordCount(); ++r)
        if (lines_.valueAt(r, goodsColumn).toString().compare(code, Qt::CaseInsensitive) == 0)
            inLines += lines_.valueAt(r, quantityColumn).toDouble();
    return confirmStock(dm(), warehouseCode(), code, inLines, quantity);
}

void Txs_xs_frm::afterSave() {
    // The sale has added the customer's points.
    showMembership();
}

QList<GridColumnDef> Txs_xs_frm::ownColumns() const {
    return {GridColumnDef::data(QStringLiteral("sfpf"), salesModeTitle(dm().settings())),
            linePointsColumn(QStringLiteral("客户积分")),
            GridColumnDef::data(QStringLiteral("xh"), QStringLiteral("计算规格")),
            GridColumnDef::data(QStringLiteral("zdyms"), QStringLiteral("描述"))};
}

void Txs_xs_frm::openCounterpartList() {
    WindowOpener::instance().run(QStringLiteral("kh_jiben_frm"), this);
}

void Txs_xs_frm::openPrintOptions() {
    openDocumentPrintOptions(this, kind_);
}

void Txs_xs_frm::openPromptOptions() {
    runPromptOptions(PromptKind::Sales, this);
}

void Txs_xs_frm::showEvent(QShowEvent* event) {
    TB_xs_frm::showEvent(event);
    // The points rule is applied on every show, but a parked sale is restored only on the first
    // show.
    applyPointsRule();
    if (!restored_) {
        restored_ = true;
        // A sale made from a reservation leaves the parked lines for the next sales window.
        if (isPrefilled()) {
            parkButton->setVisible(false);
            takeButton->setVisible(false);
        } else {
            // The window opens with the sale parked last at this workstation, taken out of the
            // store: a second window cannot take it too.
            ParkedSales store(dm().db());
            try {
                const QList<ParkedSale> parked = store.list();
                // Only the first entry of the store's list is taken; an empty store leaves the
                // window empty.
                if (!parked.isEmpty()) restoreParked(store.take(parked.first().id));
            } catch (const db::DbError& e) {
                // After a failure the window keeps whatever it held before.
                showWarning(QStringLiteral("取单失败：") + e.message());
            }
        }
    }
}

bool Txs_xs_frm::event(QEvent* event) {
    // Activation rereads the points rule, so a setting changed while the window was inactive
    // applies here.
    if (event->type() == QEvent::WindowActivate) applyPointsRule();
    return TB_xs_frm::event(event);
}

bool Txs_xs_frm::eventFilter(QObject* watched, QEvent* event) {
    // Both handled events are consumed; every other event goes to the base filter.
    if (watched == salesModePane && event->type() == QEvent::MouseButtonDblClick) {
        toggleSalesMode();
        return true;
    }
    if (watched == statusPane && event->type() == QEvent::MouseButtonPress) {
        openTemplateDesigner();
        return true;
    }
    return TB_xs_frm::eventFilter(watched, event);
}

void Txs_xs_frm::restoreParked(const QList<QHash<QString, QVariant>>& rows) {
    // No rows leave the window unchanged.
    if (rows.isEmpty()) return;
    const ParkedHeader header = parkedHeader(dm(), rows);
    setWarehouse(header.warehouseName, header.warehouse);
    // A parked sale without a customer leaves the customer field as it is.
    if (!header.customer.isEmpty()) {
        handOver(ghshang, header.customerName, header.customer);
        counterpartChanged();
    }
    // Pending lines are dropped before the parked rows are added, so restoring replaces the lines
    // rather than appending to them. The cursor then goes to the first line and the totals are
    // recomputed.
    lines_.cancelUpdates();
    restoreRows(rows, lines_);
    lines_.first();
    recomputeAmounts();
}

}  // namespace jxc::documents
