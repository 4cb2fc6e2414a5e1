/*
 * Implements the saving prompt dialog and its stored option. A QStackedWidget holds two pages:
 * page 0 for amounts and page 1 for the prompt option. runSavePrompt fills page 0 through
 * showPrompt, runs the dialog modally and reads values() after it is accepted, while
 * runPromptOptions opens page 1. Edits flow through a chain: the discount triggers recomputeDue,
 * then recomputeOwed, then showChange, then showTenders. For a sale paid into several accounts,
 * confirm refuses to close until splitTenders can book the parts, with the change taken from a
 * cash part. The option is stored under a settings section that depends on the kind.
 */
#include "documents/prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/money.h"
#include "core/widgets/application.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/tb_xs_frm.h"
#include "masterdata/partners_form.h"
#include "masterdata/tb_jiben_frm.h"

namespace jxc::documents {

QString promptSection(PromptKind kind) {
    return kind == PromptKind::Purchase ? QStringLiteral("jinhuo_ts_pas")
                                        : QStringLiteral("xs_ts_pas");
}

int promptOption(PromptKind kind) {
    // An absent key reads as 1, which prompts only when due and paid differ.
    return dm().settings().readInteger(promptSection(kind), "ts", 1);
}

void setPromptOption(PromptKind kind, int option) {
    dm().settings().writeInteger(promptSection(kind), "ts", option);
}

// The comparison is on trimmed text, not on value. For example, "100.00" against " 100.00" skips
// the prompt, but "100" against "100.00" shows it.
bool shouldPrompt(int option, const QString& dueText, const QString& paidText) {
    if (option == 0) return true;
    if (option == 1) return dueText.trimmed() != paidText.trimmed();
    return false;
}

Tjinhuo_ts_frm::Tjinhuo_ts_frm(PromptKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const bool purchase = kind == PromptKind::Purchase;
    setObjectName(purchase ? "jinhuo_ts_frm" : "xs_ts_frm");
    setWindowTitle(purchase ? QStringLiteral("进货提示") : QStringLiteral("销售提示"));
    auto* outer = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    outer->addWidget(pages);

    auto* prompt = new QWidget(pages);
    auto* form = new QFormLayout(prompt);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto field = [prompt](const char* name) {
        auto* e = new QLineEdit(prompt);
        e->setObjectName(QString::fromUtf8(name));
        return e;
    };
    zjine = field("zjine");
    zjine->setReadOnly(true);
    zk = field("zk");
    yfjine = field("yfjine");
    sfjine = field("sfjine");
    // With ClickFocus, Tab passes over the read-only total.
    zjine->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* amount : {zk, yfjine, sfjine}) {
        NumericKeyGuard::install(amount);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    zjine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumWidth(320);
    qkjine = new QLabel("0.00", prompt);
    qkjine->setObjectName("qkjine");
    RzCheckBox1 = new QCheckBox(QStringLiteral("差额为优惠"), prompt);
    RzCheckBox1->setObjectName("RzCheckBox1");
    form->addRow(QStringLiteral("总金额："), zjine);
    form->addRow(QStringLiteral("折扣："), zk);
    // The purchase side pays its supplier, the sales side receives from its customer.
    form->addRow(purchase ? QStringLiteral("应付金额：") : QStringLiteral("应收金额："), yfjine);
    form->addRow(purchase ? QStringLiteral("实付金额：") : QStringLiteral("实收金额："), sfjine);
    form->addRow(QStringLiteral("此单欠款："), qkjine);
    // The change to hand back, as the amount tendered is typed.
    zhaoling = new QLabel(QStringLiteral("0.00"), prompt);
    zhaoling->setObjectName("zhaoling");
    // The change label is created for both kinds, so showChange can always write to it, but it
    // gets a row and is visible only for a sale.
    if (!purchase) form->addRow(QStringLiteral("找零："), zhaoling);
    zhaoling->setVisible(!purchase);
    // A sale's other accounts (WeChat, Alipay, a card): filled in when the prompt is shown.
    tendersGroup_ = new QGroupBox(QStringLiteral("收款方式"), prompt);
    tendersGroup_->setObjectName("tendersGroup");
    tendersForm_ = new QFormLayout(tendersGroup_);
    tendersForm_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    firstTender = new QLabel(tendersGroup_);
    firstTender->setObjectName("firstTender");
    firstTender->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The group stays hidden until showPrompt finds other accounts for a sale.
    tendersGroup_->setVisible(false);
    form->addRow(tendersGroup_);
    form->addRow(RzCheckBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), prompt);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), prompt);
    RzBitBtn2->setObjectName("RzBitBtn2");
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    form->addRow(buttons);
    pages->addWidget(prompt);

    auto* options = new QWidget(pages);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* title = new QLabel(QStringLiteral("提交单据确认选项"), options);
    optionsLayout->addWidget(title);
    auto* group = new QGroupBox(QStringLiteral("提示选择"), options);
    group->setObjectName("RzRadioGroup1");
    auto* groupLayout = new QVBoxLayout(group);
    RzRadioGroup1 = new QButtonGroup(this);
    alwaysButton = new QRadioButton(QStringLiteral("总是提示"), group);
    alwaysButton->setObjectName("alwaysButton");
    differButton = new QRadioButton(QStringLiteral("应收和应付不相等"), group);
    differButton->setObjectName("differButton");
    neverButton = new QRadioButton(QStringLiteral("不提示"), group);
    neverButton->setObjectName("neverButton");
    // The ids 0, 1 and 2 match the option values that showOptions selects by and storeOption reads
    // back through checkedId.
    int id = 0;
    for (QRadioButton* b : {alwaysButton, differButton, neverButton}) {
        RzRadioGroup1->addButton(b, id++);
        groupLayout->addWidget(b);
    }
    optionsLayout->addWidget(group);
    auto* optionButtons = new QHBoxLayout;
    optionButtons->addStretch();
    optionsOkButton = new QPushButton(QStringLiteral("确定"), options);
    optionsOkButton->setObjectName("optionsOkButton");
    optionsCancelButton = new QPushButton(QStringLiteral("取消"), options);
    optionsCancelButton->setObjectName("optionsCancelButton");
    optionButtons->addWidget(optionsOkButton);
    optionButtons->addWidget(optionsCancelButton);
    optionsLayout->addLayout(optionButtons);
    pages->addWidget(options);

    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, optionsOkButton, optionsCancelButton})
        b->setAutoDefault(false);
    // Enter in an amount accepts (below), so no button is the default as well.
    setProperty(kEnterHasMeaning, true);
    // The prompt is answered from the keyboard: the amount paid typed, Enter accepts.
    for (QLineEdit* e : {zk, yfjine, sfjine})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // Enter confirms only while page 0 is the current page.
            if (pages->currentIndex() == 0) confirm();
        });
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tjinhuo_ts_frm::confirm);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(optionsOkButton, &QPushButton::clicked, this, &Tjinhuo_ts_frm::storeOption);
    connect(optionsCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving the discount recomputes the due amount, and leaving due or paid recomputes the
    // amount owed. textEdited refreshes the change on every keystroke.
    connect(zk, &QLineEdit::editingFinished, this, &Tjinhuo_ts_frm::recomputeDue);
    connect(yfjine, &QLineEdit::editingFinished, this, &Tjinhuo_ts_frm::recomputeOwed);
    connect(sfjine, &QLineEdit::editingFinished, this, &Tjinhuo_ts_frm::recomputeOwed);
    for (QLineEdit* e : {yfjine, sfjine})
        connect(e, &QLineEdit::textEdited, this, &Tjinhuo_ts_frm::showChange);
    connect(RzCheckBox1, &QCheckBox::clicked, this, &Tjinhuo_ts_frm::recomputeOwed);
}

void Tjinhuo_ts_frm::showPrompt(const PromptValues& v) {
    total_ = v.total;
    account_ = v.account;
    accountText_ = v.accountText;
    // The tender fields are built only on the first showPrompt of a sale. Later calls reuse them
    // and others_ as they are.
    if (kind_ == PromptKind::Sales && tenderFields.isEmpty()) {
        // One field for each account besides the document's, in the order of their codes; Tab
        // goes from the amount received through them to 确定, Enter in any accepts.
        for (const finance::AccountChoice& a : finance::allAccounts())
            if (a.ref.code != v.account) others_ << a;
        // The document account's row shows its computed share rather than an input field.
        tendersForm_->addRow(v.accountText + QStringLiteral("："), firstTender);
        QWidget* previous = sfjine;
        for (const finance::AccountChoice& a : std::as_const(others_)) {
            auto* e = new QLineEdit(tendersGroup_);
            e->setObjectName(QStringLiteral("tender_") + a.ref.code);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            NumericKeyGuard::install(e);
            tendersForm_->addRow(a.ref.text + QStringLiteral("："), e);
            // The Tab order runs from the paid field through each tender field in turn and ends at
            // the checkbox.
            setTabOrder(previous, e);
            previous = e;
            tenderFields << e;
            connect(e, &QLineEdit::textEdited, this, &Tjinhuo_ts_frm::showTenders);
            connect(e, &QLineEdit::returnPressed, this, &Tjinhuo_ts_frm::confirm);
        }
        setTabOrder(previous, RzCheckBox1);
        tendersGroup_->setVisible(!tenderFields.isEmpty());
    }
    // Each field is cleared, then filled from the matching entry in v.others by account code. A
    // tender whose account has no field is dropped from the display.
    for (qsizetype i = 0; i < tenderFields.size(); ++i) {
        tenderFields[i]->clear();
        for (const Tender& t : v.others)
            if (t.account == others_[i].ref.code) tenderFields[i]->setText(moneyText(t.amount));
    }
    zjine->setText(moneyText(v.total));
    zk->setText(v.discount);
    // This records the discount that the incoming due amount belongs to, so confirm can tell
    // whether zk was edited without being left.
    discountApplied_ = v.discount;
    yfjine->setText(v.due);
    sfjine->setText(v.paid);
    RzCheckBox1->setChecked(v.owedIsDiscount);
    qkjine->setText(v.owed);
    // showChange also refreshes the document account's share through showTenders.
    showChange();
    pages->setCurrentIndex(0);
    // What the operator usually changes here is the amount paid.
    sfjine->setFocus();
    sfjine->selectAll();
}

PromptValues Tjinhuo_ts_frm::values() const {
    PromptValues v;
    v.total = total_;
    v.discount = zk->text();
    v.due = yfjine->text();
    v.paid = sfjine->text();
    v.owedIsDiscount = RzCheckBox1->isChecked();
    v.owed = qkjine->text();
    v.account = account_;
    v.accountText = accountText_;
    // Only amounts above zero are returned, in others_ order, with the code and text taken from
    // others_.
    for (qsizetype i = 0; i < tenderFields.size(); ++i)
        if (const double amount = moneyOf(tenderFields[i]->text()); amount > 0)
            v.others << Tender{others_[i].ref.code, others_[i].ref.text, amount};
    return v;
}

TenderSplit Tjinhuo_ts_frm::currentSplit() const {
    const PromptValues v = values();
    // The document account goes in with amount 0, and splitTenders sets its share.
    return splitSaleTenders(moneyOf(v.due), moneyOf(v.paid), {account_, accountText_, 0}, v.others);
}

TenderSplit splitSaleTenders(double due, double paid, const Tender& documentAccount,
                             const QList<Tender>& others) {
    QStringList cash;
    // Cash accounts are those flagged cash among all accounts.
    for (const finance::AccountChoice& a : finance::allAccounts())
        if (a.cash) cash << a.ref.code;
    return splitTenders(due, paid, documentAccount, cash.contains(documentAccount.account), others,
                        cash);
}

void Tjinhuo_ts_frm::showTenders() {
    if (tenderFields.isEmpty()) return;
    double others = 0;
    for (QLineEdit* e : std::as_const(tenderFields))
        others += moneyOf(e->text());
    // The document account's share is paid less the other tenders. For example, paid 100 with
    // others of 30 shows 70.00. The share can go negative.
    firstTender->setText(moneyText(moneyOf(sfjine->text()) - others));
}

void Tjinhuo_ts_frm::showOptions() {
    const int option = promptOption(kind_);
    // An id outside 0 to 2 has no button, so differButton is selected instead.
    if (QAbstractButton* b = RzRadioGroup1->button(option))
        b->setChecked(true);
    else
        differButton->setChecked(true);
    pages->setCurrentIndex(1);
}

// The amounts are recomputed first, then for a sale with other tenders the split is checked. A
// purchase never has tender fields, so it always closes with accept.
void Tjinhuo_ts_frm::confirm() {
    // "确定" reached without leaving the discount or a payment field (a shortcut) gives back
    // what leaving it would have computed.
    if (zk->text() != discountApplied_)
        recomputeDue();
    else
        recomputeOwed();
    // Several tenders must add up: the prompt stays open with the reason.
    if (!values().others.isEmpty()) {
        // A refusal shows a warning and leaves the dialog open for correction.
        if (const QString refusal = currentSplit().refusal; !refusal.isEmpty()) {
            showWarning(refusal);
            return;
        }
    }
    accept();
}

void Tjinhuo_ts_frm::recomputeDue() {
    discountApplied_ = zk->text();
    // The due amount is the stored total times discountOf of the discount text, formatted by
    // moneyText.
    yfjine->setText(moneyText(total_ * discountOf(zk->text())));
    recomputeOwed();
}

void Tjinhuo_ts_frm::recomputeOwed() {
    // For example, due 180 and paid 150 give 30.00, while a ticked checkbox forces 0.00 whatever
    // was paid.
    qkjine->setText(RzCheckBox1->isChecked()
                        ? QStringLiteral("0.00")
                        : moneyText(moneyOf(yfjine->text()) - moneyOf(sfjine->text())));
    showChange();
}

double changeFor(const QString& dueText, const QString& paidText) {
    const double excess = moneyOf(paidText) - moneyOf(dueText);
    // The tolerance absorbs floating-point noise, and the result is rounded to four decimals. For
    // example, due "180.5" and paid "200" give 19.5, and equal amounts give 0.
    return excess > 0.00005 ? std::round(excess * 10000.0) / 10000.0 : 0.0;
}

void Tjinhuo_ts_frm::showChange() {
    zhaoling->setText(moneyText(changeFor(yfjine->text(), sfjine->text())));
    showTenders();
}

TenderSplit splitTenders(double due, double paid, const Tender& documentAccount,
                         bool documentAccountIsCash, const QList<Tender>& others,
                         const QStringList& cashAccounts) {
    TenderSplit s;
    double otherSum = 0;
    for (const Tender& t : others)
        otherSum += moneyOf(moneyText(t.amount));
    // For example, paid 100 against other tenders of 120 returns only the refusal, with no
    // tenders.
    if (otherSum > paid + 0.00005) {
        s.refusal = QStringLiteral("其它收款方式合计 %1 元，超过实收金额 %2 元")
                        .arg(moneyText(otherSum), moneyText(paid));
        return s;
    }
    // The document account always comes first and takes paid less the others.
    QList<Tender> parts{documentAccount};
    parts.first().amount = moneyOf(moneyText(paid - otherSum));
    parts << others;
    s.change = changeFor(moneyText(due), moneyText(paid));
    if (s.change > 0) {
        // The change is handed back in cash: it comes out of the first cash part that holds it.
        bool taken = false;
        // For example, with due 95 and paid 100, a non-cash document share of 60 and a cash tender
        // of 40 give change 5. That change comes out of the cash part, leaving 60 and 35, which
        // sum to the due.
        for (qsizetype i = 0; i < parts.size() && !taken; ++i) {
            const bool cash =
                i == 0 ? documentAccountIsCash : cashAccounts.contains(parts[i].account);
            if (cash && parts[i].amount >= s.change - 0.00005) {
                parts[i].amount = moneyOf(moneyText(parts[i].amount - s.change));
                taken = true;
            }
        }
        // When no cash part can cover the change, the result is a refusal.
        if (!taken) {
            s.refusal = QStringLiteral("多收 %1 元，只有现金可以找零：请核对各收款方式的金额")
                            .arg(moneyText(s.change));
            return s;
        }
    }
    for (const Tender& t : std::as_const(parts))
        if (t.amount > 0.00005) s.tenders << t;
    return s;
}

void Tjinhuo_ts_frm::storeOption() {
    const int option = RzRadioGroup1->checkedId();
    // When nothing is checked, checkedId returns -1, which is stored as 1.
    setPromptOption(kind_, option < 0 ? 1 : option);
    accept();
}

std::optional<PromptValues> runSavePrompt(PromptKind kind, const PromptValues& values,
                                          QWidget* parent) {
    auto dialog = std::make_unique<Tjinhuo_ts_frm>(kind, parent);
    Tjinhuo_ts_frm* d = dialog.get();
    d->showPrompt(values);
    // The dialog is read after it closes, so it is run here rather than by runModal.
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(d);
    // A cancel returns nothing. On accept, the values are read before unique_ptr deletes the
    // dialog.
    if (d->exec() != QDialog::Accepted) return std::nullopt;
    return d->values();
}

void runPromptOptions(PromptKind kind, QWidget* parent) {
    auto dialog = std::make_unique<Tjinhuo_ts_frm>(kind, parent);
    dialog->showOptions();
    // runModal takes ownership of the dialog.
    runModal(std::move(dialog));
}

}  // namespace jxc::documents
