/*
 * Turns the shared entry window into the customer return window. It adds a button that splits the
 * refund over several accounts, a line remark action, and a points column shown by setting. The
 * parts chosen in chooseTenders are kept in promptOthers_. confirmSave splits the refund among
 * those parts and the document's account and stores the result in tenders_ for the save. The
 * points column's visibility is applied again on show and on each activation, so a setting changed
 * elsewhere takes effect.
 */
#include "documents/khth_xs_frm.h"
#include "documents/counterpartpicker.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/prompt.h"
#include "documents/sales_data.h"
#include "documents/sales_widgets.h"
#include "documents/tenderdialog.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc::documents {

Tkhth_xs_frm::Tkhth_xs_frm(QWidget* parent) : TB_xs_frm(DocumentKind::CustomerReturn, parent) {
    setObjectName(QStringLiteral("khth_xs_frm"));
    setWindowTitle(QStringLiteral("客户退货单"));
    bannerLabel->setText(QStringLiteral("-----客户退货单-----"));
    ghshangLabel->setText(QStringLiteral("客户："));
    yfjineLabel->setText(QStringLiteral("应付金额："));
    sfjineLabel->setText(QStringLiteral("实付金额："));
    owedCaption->setText(QStringLiteral("欠款："));
    RzCheckBox1->setText(QStringLiteral("欠款为优惠"));
    printOptionsLink->setVisible(true);
    // The customer is typed (pinyin initials, code or name) as in the sales window, or chosen
    // in the customer list.
    installCounterpartPicker(CounterpartKind::Customer);

    remarkAction = new QAction(QStringLiteral("修改备注"), this);
    remarkAction->setObjectName(QStringLiteral("remarkAction"));
    // The remark action is placed in the grid menu just before the picker layout entry.
    gridMenu->insertAction(pickerLayoutAction, remarkAction);
    connect(remarkAction, &QAction::triggered, this, &Tkhth_xs_frm::editRemark);

    tendersButton = new QPushButton(QStringLiteral("分账户退款…"), this);
    tendersButton->setObjectName(QStringLiteral("tendersButton"));
    tendersButton->setAutoDefault(false);
    tendersButton->setToolTip(QStringLiteral("退款分别退回现金、微信、支付宝等多个账户"));
    tendersLabel = new QLabel(this);
    tendersLabel->setObjectName(QStringLiteral("tendersLabel"));
    placeBesideOtherCharges(tendersButton, tendersLabel);
    // In reading order: after the checkbox beside 其它费用, before the links.
    setTabOrder(RzCheckBox1, tendersButton);
    setTabOrder(tendersButton, printOptionsLink);
    connect(tendersButton, &QPushButton::clicked, this, &Tkhth_xs_frm::chooseTenders);
}

void Tkhth_xs_frm::chooseTenders() {
    // The dialog starts from the paid amount, the document's own account at amount 0 and any parts
    // chosen before, so reopening it edits the earlier choice.
    auto dialog = std::make_unique<TenderDialog>(
        moneyOf(sfjine->text()), Tender{accountCode(), gscc->text(), 0}, promptOthers_, this);
    QList<Tender> chosen;
    // The accepted handler copies the parts out while the dialog still exists, because runModal
    // takes ownership of it.
    connect(dialog.get(), &QDialog::accepted, this,
            [&chosen, d = dialog.get()] { chosen = d->others(); });
    // Cancelling leaves the earlier parts and the label unchanged.
    if (runModal(std::move(dialog)) != QDialog::Accepted) return;
    promptOthers_ = chosen;
    QStringList parts;
    for (const Tender& t : std::as_const(promptOthers_))
        parts << t.accountText + u' ' + moneyText(t.amount);
    tendersLabel->setText(parts.join(QStringLiteral("，")));
}

bool Tkhth_xs_frm::confirmSave() {
    // tenders_ is cleared first, so a save without parts, or a refused one, carries no earlier
    // split.
    tenders_.clear();
    if (promptOthers_.isEmpty()) return true;
    // Refunded through several accounts: the document's takes what the others leave.
    const TenderSplit split = splitSaleTenders(moneyOf(yfjine->text()), moneyOf(sfjine->text()),
                                               {accountCode(), gscc->text(), 0}, promptOthers_);
    if (!split.refusal.isEmpty()) {
        showWarning(split.refusal);
        return false;
    }
    // A positive change means the paid amount exceeds what is due, which this window refuses for a
    // split refund.
    if (split.change > 0) {
        showWarning(QStringLiteral("实付金额超过应付金额，请改正后再分账户退款"));
        return false;
    }
    tenders_ = split.tenders;
    return true;
}

void Tkhth_xs_frm::resetDocument() {
    TB_xs_frm::resetDocument();
    // The base reset runs first, then the split label is emptied.
    tendersLabel->clear();
}

void Tkhth_xs_frm::editRemark() {
    // Without lines there is no current line to remark on.
    if (lines_.isEmpty()) return;
    LineContext context = lineContext();
    editLineRemark(context, this);
}

void Tkhth_xs_frm::applyPointsRule() {
    // Windows whose grid has no xjjf column are skipped, so visibility is only set on a column
    // that exists.
    if (DBGridEh1->columnOf(QStringLiteral("xjjf")) < 0) return;
    DBGridEh1->setColumnVisible(QStringLiteral("xjjf"), showsLinePoints(dm().settings()));
}

bool Tkhth_xs_frm::checkBeforeSave() {
    // The shared check takes this window's kind along with the header field texts and the line
    // count.
    const QString message = documentCheckMessage(kind_, ck->text(), ghshang->text(), ywy->text(),
                                                 gscc->text(), lines_.recordCount());
    if (message.isEmpty()) return true;
    showWarning(message);
    return false;
}

void Tkhth_xs_frm::printAfterSaving(const DocumentHeader& header) {
    printSavedDocument(this, kind_, header);
}

QString Tkhth_xs_frm::newLinePriceColumn() const {
    // New lines take the price column of the customer's price level.
    return priceColumnOfClass(priceLevel());
}

void Tkhth_xs_frm::fillNewLine(db::ResultSet& line, const db::ResultSet& goods) {
    // Each new line records the goods' average cost, and ygtc as tcds, the same columns appendLine
    // fills for customer returns.
    line.setValue(QStringLiteral("avgprice"), goods.asDouble(QStringLiteral("avgPrice")));
    line.setValue(QStringLiteral("tcds"), goods.asDouble(QStringLiteral("ygtc")));
}

void Tkhth_xs_frm::afterSave() {
    // The next return starts today even when this one was dated otherwise.
    DateTimePicker1->setDate(QDate::currentDate());
}

QList<GridColumnDef> Tkhth_xs_frm::ownColumns() const {
    // Adds the points column, captioned as points taken off, and the zdyms remark column.
    return {linePointsColumn(QStringLiteral("减去的积分")),
            GridColumnDef::data(QStringLiteral("zdyms"), QStringLiteral("描述"))};
}

void Tkhth_xs_frm::openCounterpartList() {
    WindowOpener::instance().run(QStringLiteral("kh_jiben_frm"), this);
}

void Tkhth_xs_frm::openPrintOptions() {
    openDocumentPrintOptions(this, kind_);
}

void Tkhth_xs_frm::showEvent(QShowEvent* event) {
    TB_xs_frm::showEvent(event);
    applyPointsRule();
}

bool Tkhth_xs_frm::event(QEvent* event) {
    // Applied on each activation so that a points setting changed in another window shows on
    // return here. The event is still passed to the base class.
    if (event->type() == QEvent::WindowActivate) applyPointsRule();
    return TB_xs_frm::event(event);
}

}  // namespace jxc::documents
