#pragma once
// The supplier return window.

#include "documents/tb_xs_frm.h"

namespace jxc::documents {

// Supplier return window (gsth_xs_frm, "退货单"): goods the company sends back to a supplier out
// of one warehouse, and the money the supplier refunds into a fund account.
class Tgsth_xs_frm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit Tgsth_xs_frm(QWidget* parent = nullptr);

protected:
    bool checkBeforeSave() override;
    void printAfterSaving(const DocumentHeader& header) override;
    QString barcodeQuery(const QString& barcode) const override;
    QString goodsCodeQuery(const QString& goods) const override;
    QString barcodeNotFoundMessage() const override;
    QString newLinePriceColumn() const override;
    void fillNewLine(db::ResultSet& line, const db::ResultSet& goods) override;
    void afterSave() override;
    void openCounterpartList() override;
    void openPrintOptions() override;
};

}  // namespace jxc::documents
