#pragma once
// "分账户退款": a customer return's refund split over several fund accounts (part in cash, part
// back to WeChat), as a sale's payment may be.

#include <QDialog>
#include <QList>

#include "documents/documentdata.h"
#include "finance/accounts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc::documents {

class TenderDialog : public QDialog {
    Q_OBJECT
public:
    // amount: what is refunded; the document's account takes what the other accounts leave.
    TenderDialog(double amount, const Tender& documentAccount, const QList<Tender>& others,
                 QWidget* parent = nullptr);

    QLabel* firstTender = nullptr;  // the document account's part, read-only
    QList<QLineEdit*> fields;       // one per other account, "tender_<code>"
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // The parts typed into the other accounts (those above 0).
    QList<Tender> others() const;
    // "确定": refused with a message while the others exceed the amount.
    bool confirm();

private:
    void showRest();

    double amount_;
    QList<finance::AccountChoice> accounts_;
};

}  // namespace jxc::documents
