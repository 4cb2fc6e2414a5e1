#pragma once
// The partner ledgers: the customer one here, the supplier one in ghshkmx_frm.h.

#include <QDialog>

#include "core/db/resultset.h"
#include "finance/settlements.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace jxc {

class DataGrid;

// A partner's ledger (还款明细): every movement of its balances, newest first, or those of a
// date range; a movement of a document opens that document's view. The partner's code comes
// from the opener in the property "khbianhao".
class PartnerLedgerWindow : public QDialog {
    Q_OBJECT
public:
    QLabel* banner;
    QDateEdit* fromDate;      // "从："
    QDateEdit* toDate;        // "到："
    QPushButton* findButton;  // "查找"
    DataGrid* DBGridEh1;

    db::ResultSet& rows() { return rows_; }
    QString partner() const { return partner_; }
    // Shows every movement of the partner.
    void showPartner(const QString& code);
    // "查找": the movements dated in the range.
    void find();
    // Double click: the view of the row's document; nothing for other rows.
    void openDocument(int row);

protected:
    PartnerLedgerWindow(finance::PartnerSide side, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void load(const QString& sql);

    finance::PartnerSide side_;
    QString partner_;
    db::ResultSet rows_;
    bool placed_ = false;
};

// Customer ledger (客户往来明细).
class Tkhhkmx_frm : public PartnerLedgerWindow {
    Q_OBJECT
public:
    explicit Tkhhkmx_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
