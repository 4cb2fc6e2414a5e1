#pragma once
// The customer return window.

#include "documents/tb_xs_frm.h"

class QAction;
class QLabel;
class QPushButton;

namespace jxc::documents {

// Customer return window (khth_xs_frm, "客户退货单"): goods a customer brings back into one
// warehouse, the refund out of a fund account and the points the goods had earned taken back.
class Tkhth_xs_frm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit Tkhth_xs_frm(QWidget* parent = nullptr);

    QAction* remarkAction = nullptr;       // "修改备注"
    QPushButton* tendersButton = nullptr;  // "分账户退款…": the refund over several accounts
    QLabel* tendersLabel = nullptr;        // the parts chosen, "微信 7.00"

    // "分账户退款…": the parts of the refund going back through other accounts than the
    // document's; the document's account takes the rest when the return is saved.
    void chooseTenders();

    // "修改备注": the current line's remark.
    void editRemark();
    // Hides "减去的积分" unless the points rule is "sp" (read each time the window is activated).
    void applyPointsRule();

protected:
    bool checkBeforeSave() override;
    bool confirmSave() override;
    void resetDocument() override;
    void printAfterSaving(const DocumentHeader& header) override;
    QString newLinePriceColumn() const override;
    void fillNewLine(db::ResultSet& line, const db::ResultSet& goods) override;
    void afterSave() override;
    QList<GridColumnDef> ownColumns() const override;
    void openCounterpartList() override;
    void openPrintOptions() override;

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace jxc::documents
