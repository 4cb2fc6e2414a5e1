/*
 * Builds the refund-split dialog, with a read-only label for the document's own account and one
 * numeric field for each other account. Typing in a field calls showRest, which sets the label to
 * the refund amount minus the typed parts. Confirming refuses any split whose typed parts exceed
 * the amount. Both showRest and confirm get their parts from others(), which pairs fields and
 * accounts_ by index.
 */
#include "documents/tenderdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/money.h"
#include "core/util/numerickey.h"
#include "core/widgets/messageservice.h"
#include "masterdata/partners_form.h"

namespace jxc::documents {

TenderDialog::TenderDialog(double amount, const Tender& documentAccount,
                           const QList<Tender>& others, QWidget* parent)
    : QDialog(parent), amount_(amount) {
    setObjectName(QStringLiteral("fzhtk_frm"));
    setWindowTitle(QStringLiteral("分账户退款"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("退款金额："), new QLabel(moneyText(amount), this));
    firstTender = new QLabel(this);
    firstTender->setObjectName(QStringLiteral("firstTender"));
    form->addRow(documentAccount.accountText + QStringLiteral("："), firstTender);
    // The document's account gets no field, so its share is always what the other accounts leave.
    for (const finance::AccountChoice& a : finance::allAccounts()) {
        if (a.ref.code == documentAccount.account) continue;
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("tender_") + a.ref.code);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        NumericKeyGuard::install(e);
        // A field starts with the amount given for its account in others; if that list names the
        // account twice, the later amount stays.
        for (const Tender& t : others)
            if (t.account == a.ref.code) e->setText(moneyText(t.amount));
        form->addRow(a.ref.text + QStringLiteral("："), e);
        fields << e;
        accounts_ << a;
        connect(e, &QLineEdit::textEdited, this, &TenderDialog::showRest);
        connect(e, &QLineEdit::returnPressed, this, &TenderDialog::confirm);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &TenderDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Runs once before any typing, so the label starts with the prefilled remainder, e.g. amount
    // 100 with 30 given for another account shows 70.
    showRest();
    if (!fields.isEmpty()) {
        fields.first()->setFocus();
        fields.first()->selectAll();
    }
}

QList<Tender> TenderDialog::others() const {
    QList<Tender> out;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (const double part = moneyOf(fields[i]->text()); part > 0)
            out << Tender{accounts_[i].ref.code, accounts_[i].ref.text, part};
    return out;
}

void TenderDialog::showRest() {
    double typed = 0;
    for (const Tender& t : others())
        typed += t.amount;
    // The rest can show negative while typing; confirm refuses that case.
    firstTender->setText(moneyText(amount_ - typed));
}

bool TenderDialog::confirm() {
    double typed = 0;
    for (const Tender& t : others())
        typed += t.amount;
    // The small tolerance keeps floating-point error from refusing a split whose parts sum exactly
    // to the amount.
    if (typed > amount_ + 0.00001) {
        showWarning(QStringLiteral("各账户合计 %1 超过退款金额 %2")
                        .arg(moneyText(typed), moneyText(amount_)));
        return false;
    }
    accept();
    return true;
}

}  // namespace jxc::documents
