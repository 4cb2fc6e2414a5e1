/*
 * Dialog that books a customer's repayment against one sales document. setDocument must run first:
 * it stores the document number and shows the outstanding debt from saleDebt. confirmPayment
 * checks the typed amount, staff and account with paymentRefusal, confirms the date and asks the
 * operator. It then passes a DocumentRepayment, with the points rule read from settings, to
 * repayDocument. busy_ stops a second booking while one is running or after one has succeeded.
 */
#include "finance/djhk_frm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "crm/points.h"
#include "finance/paymentfields.h"
#include "finance/settlements.h"
#include "masterdata/pickers.h"

namespace jxc {

Tdjhk_frm::Tdjhk_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("djhk_frm");
    setWindowTitle(QStringLiteral("客户还款"));
    auto* layout = new QVBoxLayout(this);
    banner = new QLabel(QStringLiteral("-----按单据还款-----"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(50);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + "/data/image/top.jpg");
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    RzDBEdit3 = new QLineEdit(this);
    RzDBEdit3->setObjectName("RzDBEdit3");
    RzDBEdit3->setReadOnly(true);
    // Click-only focus keeps Tab moving past the read-only debt field.
    RzDBEdit3->setFocusPolicy(Qt::ClickFocus);
    RzDBEdit3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("欠款金额："), RzDBEdit3);
    RzEdit5 = finance::makeAmountEdit(this, "RzEdit5");
    form->addRow(QStringLiteral("本次还款："), RzEdit5);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    form->addRow(QStringLiteral("还款日期："), DateTimePicker1);
    const finance::PickField staff = finance::makeStaffField(this, "ywy");
    ywy = staff.edit;
    form->addRow(QStringLiteral("业务员："), staff.row);
    const finance::PickField account = finance::makeAccountField(this);
    gscc = account.edit;
    form->addRow(QStringLiteral("卡号："), account.row);
    layout->addLayout(form);

    RzBitBtn2 = new QPushButton(QStringLiteral("确认打款"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    // Enter in the amount must not book the payment by itself.
    RzBitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tdjhk_frm::confirmPayment);

    // Staff and account are preset before the window is shown; the operator can still change them.
    finance::presetOperatorStaff(ywy);
    finance::presetDefaultAccount(gscc);
    setMinimumWidth(420);
}

bool Tdjhk_frm::setDocument(const QString& number) {
    number_ = number;
    const auto debt = finance::saleDebt(dm().db(), number);
    // A document with no debt record leaves the field empty and returns false, so the caller
    // decides whether to show the window.
    RzDBEdit3->setText(debt ? moneyText(debt->outstanding) : QString());
    return debt.has_value();
}

void Tdjhk_frm::confirmPayment() {
    // Ignores repeated clicks once a booking has started.
    if (busy_) return;
    // An empty field gives an empty code without reading any handed code; paymentRefusal then
    // judges the missing value.
    const QString staffCode = ywy->text().isEmpty() ? QString() : handedCode(ywy);
    const QString accountCode = gscc->text().isEmpty() ? QString() : handedCode(gscc);
    const QString refusal = finance::paymentRefusal(RzEdit5->text(), staffCode, accountCode);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    // Read only after paymentRefusal has accepted the same text.
    const double amount = *finance::paymentAmount(RzEdit5->text());
    // If the operator rejects the date, nothing is booked and the window stays open.
    if (!confirmDocumentDate(DateTimePicker1)) return;
    // Money is booked only once the operator has seen whose and how much.
    const auto debt = finance::saleDebt(dm().db(), number_);
    // When the debt record is gone, the question names the document number instead of the
    // customer.
    if (!askYesNo(QStringLiteral("确认 %1 打款 %2 元？")
                      .arg(debt ? debt->customerName : number_, moneyText(amount))))
        return;
    // Set before booking. It is cleared only when a DbError lets the operator retry; after success
    // it stays set while the window closes.
    busy_ = true;
    finance::DocumentRepayment r;
    r.number = number_;
    r.amount = amount;
    // The amount text as typed is passed along with the parsed value.
    r.amountText = finance::typedAmount(RzEdit5);
    r.staff = staffCode;
    r.account = accountCode;
    r.date = DateTimePicker1->date();
    try {
        finance::repayDocument(dm().db(), crm::readPointsRule(dm().settings()), r);
    } catch (const db::DbError& e) {
        busy_ = false;
        showWarning(QString::fromUtf8(finance::kPaymentFailed) + QStringLiteral("：") +
                    e.message());
        return;
    }
    RzEdit5->clear();
    showInfo(QString::fromUtf8(finance::kPaymentDone));
    accept();
}

}  // namespace jxc
