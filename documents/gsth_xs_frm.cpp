/*
 * Adapts the shared entry window to supplier returns. It relabels the header for money the
 * supplier refunds. It looks goods up by barcode or code within the chosen warehouse, and copies
 * the goods' average price into new lines. After each save it resets the date. The base window
 * calls these overrides during entry and saving.
 */
#include "documents/gsth_xs_frm.h"
#include "documents/counterpartpicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/sales_data.h"
#include "documents/sales_widgets.h"

namespace jxc::documents {

Tgsth_xs_frm::Tgsth_xs_frm(QWidget* parent) : TB_xs_frm(DocumentKind::SupplierReturn, parent) {
    setObjectName(QStringLiteral("gsth_xs_frm"));
    setWindowTitle(QStringLiteral("退货单"));
    bannerLabel->setText(QStringLiteral("-----公司退货单-----"));
    ghshangLabel->setText(QStringLiteral("供货商："));
    yfjineLabel->setText(QStringLiteral("应收金额："));
    sfjineLabel->setText(QStringLiteral("实收金额："));
    owedCaption->setText(QStringLiteral("欠款："));
    RzCheckBox1->setText(QStringLiteral("欠款为优惠"));
    // This window shows the print options link.
    printOptionsLink->setVisible(true);
    // The supplier is typed (pinyin initials, code or name) as in the purchase window, or
    // chosen in the supplier list.
    installCounterpartPicker(CounterpartKind::Supplier);
}

bool Tgsth_xs_frm::checkBeforeSave() {
    // The message checks the warehouse, supplier, staff, account and line count; an empty message
    // lets the save go on.
    const QString message = documentCheckMessage(kind_, ck->text(), ghshang->text(), ywy->text(),
                                                 gscc->text(), lines_.recordCount());
    if (message.isEmpty()) return true;
    showWarning(message);
    // A warning refuses the save and keeps what was entered.
    return false;
}

void Tgsth_xs_frm::printAfterSaving(const DocumentHeader& header) {
    printSavedDocument(this, kind_, header);
}

QString Tgsth_xs_frm::barcodeQuery(const QString& barcode) const {
    // Lookups carry the warehouse code, so goods are looked up within the chosen warehouse only.
    return stockedBarcodeQuery(barcode, warehouseCode());
}

QString Tgsth_xs_frm::goodsCodeQuery(const QString& goods) const {
    return stockedGoodsQuery(QStringLiteral("bianhao"), goods, warehouseCode());
}

QString Tgsth_xs_frm::barcodeNotFoundMessage() const {
    // The not-found message names the warehouse as typed, not its code.
    return notInWarehouseMessage(ck->text());
}

QString Tgsth_xs_frm::newLinePriceColumn() const {
    // New lines take their price from the jinjia column.
    return QStringLiteral("jinjia");
}

void Tgsth_xs_frm::fillNewLine(db::ResultSet& line, const db::ResultSet& goods) {
    // The goods' avgPrice field is copied into the line's avgprice column.
    line.setValue(QStringLiteral("avgprice"), goods.asDouble(QStringLiteral("avgPrice")));
}

void Tgsth_xs_frm::afterSave() {
    // The next return starts today even when this one was dated otherwise.
    DateTimePicker1->setDate(QDate::currentDate());
}

void Tgsth_xs_frm::openCounterpartList() {
    // The supplier list opens by name; its result is not used.
    WindowOpener::instance().run(QStringLiteral("ghs_jiben_frm"), this);
}

void Tgsth_xs_frm::openPrintOptions() {
    openDocumentPrintOptions(this, kind_);
}

}  // namespace jxc::documents
