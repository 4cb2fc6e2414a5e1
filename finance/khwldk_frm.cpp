/*
 * Settles money with a customer or a supplier: choosing the partner from a list that can be
 * searched, booking a payment that lowers its debt or its payable, netting its two balances and
 * opening its ledger. textsOf holds the texts for each side, so one class serves both windows.
 * partners_ holds the partner rows with keyword_ applied as a filter, and showCurrent copies the
 * current row's balances into the read-only fields. After each action that changes balances, the
 * window reloads partners_ and locates the partner again by its code, so the same partner stays
 * chosen. The event filter on the list and the search field keeps the keyboard from choosing a
 * partner by accident. confirmPayment keeps a copy of what it booked in the last* fields, and
 * fillReceipt prints from them.
 */
#include "finance/khwldk_frm.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/amountwords.h"
#include "core/util/money.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "crm/points.h"
#include "finance/accounts.h"
#include "finance/paymentfields.h"
#include "masterdata/pickers.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc {

using finance::PartnerSide;

namespace {

// The texts in which the two windows differ.
struct SideTexts {
    // The window's object name, which is also its layout name.
    const char* window;
    const char* title;
    const char* banner;
    const char* nameTitle;
    const char* staffCaption;
    const char* accountCaption;
    // The tooltip that explains which way the money goes for each kind of payment.
    const char* kindHint;
    const char* owesLabel;
    const char* holdsLabel;
    // The receipt report file printed after a payment.
    const char* receipt;
    // The object name of the ledger window that openLedger asks WindowOpener to run.
    const char* ledger;
};

// Both sets are static locals built on the first call, so the returned references stay valid for
// the life of the program.
const SideTexts& textsOf(PartnerSide side) {
    static const SideTexts customer{"khwldk_frm",
                                    "客户往来打款",
                                    "-----客户往来打款-----",
                                    "客户姓名",
                                    "业务员：",
                                    "卡号：",
                                    "减欠款为客户给公司打款，加应付为公司给客户打款",
                                    "应收欠款为（客户欠公司的金额）",
                                    "应付金额为（公司欠客户的金额）",
                                    "kh客户往来打款.fr3",
                                    "khhkmx_frm"};
    static const SideTexts supplier{"ghswldk_frm",
                                    "供货商往来打款",
                                    "-----供货商往来打款-----",
                                    "供应商姓名",
                                    "经办业务员：",
                                    "公司卡号：",
                                    "减应付公司给供货商打款，减欠款供货商给公司打款",
                                    "应收欠款为（供货商欠公司的金额）",
                                    "应付金额为（公司欠供货商的金额）",
                                    "ghs往来打款.fr3",
                                    "ghshkmx_frm"};
    return side == PartnerSide::Customer ? customer : supplier;
}

// A right-aligned display field for amounts; ClickFocus keeps it out of the Tab path.
QLineEdit* readOnlyEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

}  // namespace

PartnerSettlementWindow::PartnerSettlementWindow(PartnerSide side, QWidget* parent)
    : QDialog(parent), side_(side) {
    // Enter chooses in the lists of partners and sales; 确认打款 is pressed when focused.
    setProperty(kEnterHasMeaning, true);
    const SideTexts& t = textsOf(side);
    setObjectName(QString::fromUtf8(t.window));
    setWindowTitle(QString::fromUtf8(t.title));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    banner = new QLabel(QString::fromUtf8(t.banner), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(50);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + "/data/image/top.jpg");
    layout->addWidget(banner);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    // Left: the partners and their search bar.
    auto* left = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查找："), this));
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName("RzEdit1");
    search->addWidget(RzEdit1, 1);
    findButton = new QPushButton(QStringLiteral("查找"), this);
    findButton->setObjectName("findButton");
    allButton = new QPushButton(QStringLiteral("全部"), this);
    allButton->setObjectName("allButton");
    search->addWidget(findButton);
    search->addWidget(allButton);
    left->addLayout(search);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("mingcheng");
    // The partner the money goes to is chosen, never reached: Tab passes through the list
    // without moving its row, and arrows, a click or Enter choose.
    DBGridEh1->view()->setTabKeyNavigation(false);
    // The filter on the list and on the search field gives the focus and Enter handling described
    // in eventFilter.
    DBGridEh1->view()->installEventFilter(this);
    RzEdit1->installEventFilter(this);
    left->addWidget(DBGridEh1, 1);
    body->addLayout(left, 1);

    // Right: the current partner, the payment and the balances.
    auto* right = new QVBoxLayout;
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("当前客户："), this));
    currentName = new QLabel(this);
    currentName->setObjectName("currentName");
    current->addWidget(currentName, 1);
    right->addLayout(current);

    tabs = new QTabWidget(this);
    tabs->setObjectName("tabs");
    auto* payPage = new QWidget(tabs);
    payPage->setObjectName("payPage");
    auto* payLayout = new QVBoxLayout(payPage);
    auto* entry = new QGroupBox(QStringLiteral("还款或预付款录入："), payPage);
    entry->setObjectName("entryGroup");
    auto* form = new QFormLayout(entry);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), entry);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    form->addRow(QStringLiteral("还款日期："), DateTimePicker1);
    // Shows the current partner's debt (qiankuanje), the same figure as the debt field on the
    // second tab.
    RzDBEdit3 = readOnlyEdit(entry, "RzDBEdit3");
    form->addRow(QStringLiteral("欠款金额："), RzDBEdit3);
    RzEdit5 = finance::makeAmountEdit(entry, "RzEdit5");
    form->addRow(QStringLiteral("本次还款："), RzEdit5);
    RzEdit6 = new QLineEdit(entry);
    RzEdit6->setObjectName("RzEdit6");
    form->addRow(QStringLiteral("备注："), RzEdit6);
    const finance::PickField staff = finance::makeStaffField(entry, "ywy");
    ywy = staff.edit;
    form->addRow(QString::fromUtf8(t.staffCaption), staff.row);
    const finance::PickField account = finance::makeAccountField(entry);
    gscc = account.edit;
    form->addRow(QString::fromUtf8(t.accountCaption), account.row);
    RzRadioGroup1 = new QGroupBox(entry);
    RzRadioGroup1->setObjectName("RzRadioGroup1");
    RzRadioGroup1->setToolTip(QString::fromUtf8(t.kindHint));
    auto* kinds = new QHBoxLayout(RzRadioGroup1);
    reduceDebt = new QRadioButton(QString::fromUtf8(finance::kReduceDebt), RzRadioGroup1);
    reduceDebt->setObjectName("reduceDebt");
    // Reducing the debt is the kind chosen by default.
    reduceDebt->setChecked(true);
    reducePayable = new QRadioButton(QString::fromUtf8(finance::kReducePayable), RzRadioGroup1);
    reducePayable->setObjectName("reducePayable");
    kinds->addWidget(reduceDebt);
    kinds->addWidget(reducePayable);
    kinds->addStretch();
    form->addRow(QStringLiteral("往来类型："), RzRadioGroup1);
    RzBitBtn2 = new QPushButton(QStringLiteral("确认打款"), entry);
    RzBitBtn2->setObjectName("RzBitBtn2");
    form->addRow(QString(), RzBitBtn2);
    payLayout->addWidget(entry);
    payLayout->addStretch();
    tabs->addTab(payPage, QStringLiteral("    打款    "));

    auto* viewPage = new QWidget(tabs);
    viewPage->setObjectName("viewPage");
    auto* viewLayout = new QVBoxLayout(viewPage);
    auto* balances = new QGroupBox(QStringLiteral("当前应收应付："), viewPage);
    balances->setObjectName("balancesGroup");
    auto* balanceForm = new QFormLayout(balances);
    yucunje = readOnlyEdit(balances, "yucunje");
    balanceForm->addRow(QStringLiteral("应付："), yucunje);
    qiankuanje = readOnlyEdit(balances, "qiankuanje");
    balanceForm->addRow(QStringLiteral("欠款："), qiankuanje);
    nettingButton = new QPushButton(QStringLiteral("抵冲"), balances);
    nettingButton->setObjectName("nettingButton");
    balanceForm->addRow(QString(), nettingButton);
    viewLayout->addWidget(balances);
    viewLayout->addStretch();
    tabs->addTab(viewPage, QStringLiteral("查看应收应付"));
    tabs->setCurrentIndex(0);
    right->addWidget(tabs, 1);
    body->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    auto* notes = new QVBoxLayout;
    notes->addWidget(new QLabel(QString::fromUtf8(t.owesLabel), this));
    notes->addWidget(new QLabel(QString::fromUtf8(t.holdsLabel), this));
    bottom->addLayout(notes);
    bottom->addStretch();
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName("closeButton");
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    // The keyboard path of a payment: find the partner, (the list,) the entry fields top down,
    // "确认打款"; the search buttons and the other tab after it.
    const QList<QWidget*> order{RzEdit1,        DBGridEh1->view(), DateTimePicker1, RzEdit5,
                                RzEdit6,        staff.button,      account.button,  reduceDebt,
                                reducePayable,  RzBitBtn2,         findButton,      allButton,
                                tabs->tabBar(), nettingButton,     closeButton};
    // Each widget is chained after the one before it: 15 widgets give 14 setTabOrder calls,
    // starting with RzEdit1 to the list.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter in the search text and in the amount means something: no button is a default.
    for (QPushButton* b : {findButton, allButton, RzBitBtn2, nettingButton, closeButton})
        b->setAutoDefault(false);

    connect(findButton, &QPushButton::clicked, this, &PartnerSettlementWindow::find);
    connect(RzEdit1, &QLineEdit::returnPressed, this, &PartnerSettlementWindow::find);
    connect(allButton, &QPushButton::clicked, this, &PartnerSettlementWindow::showAll);
    connect(RzBitBtn2, &QPushButton::clicked, this, &PartnerSettlementWindow::confirmPayment);
    connect(nettingButton, &QPushButton::clicked, this, &PartnerSettlementWindow::net);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Any change of the current row, by the mouse, the keyboard or code, refreshes the name and
    // the balances on the right.
    connect(DBGridEh1, &DataGrid::currentRowChanged, this, [this] { showCurrent(); });
    // A double click opens the partner's ledger.
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this,
            &PartnerSettlementWindow::openLedger);

    // The handler starts as the operator's staff entry and the account as the default account;
    // both stay from one payment to the next.
    finance::presetOperatorStaff(ywy);
    finance::presetDefaultAccount(gscc);
    // Loaded before the layout name is set, so the grid already has its columns.
    load();
    DBGridEh1->setLayoutName(objectName());
    resize(1000, 620);
}

void PartnerSettlementWindow::load() {
    // The customer query also reads jifen; the supplier query reads the same balances from gy.
    const QString sql =
        side_ == PartnerSide::Customer
            ? QStringLiteral("select bianhao,mingcheng,pinyin,yucunje,qiankuanje,jifen from khinfo")
            : QStringLiteral("select bianhao,mingcheng,pinyin,yucunje,qiankuanje from gy");
    try {
        partners_ = dm().db().open(sql);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    // The search word is applied again after each reload, so a search survives the refresh that
    // follows a payment.
    applyKeywordFilter(partners_, keyword_);
    const SideTexts& t = textsOf(side_);
    DBGridEh1->setResultSet(partners_,
                            {GridColumnDef::data("mingcheng", QString::fromUtf8(t.nameTitle)),
                             GridColumnDef::data("yucunje", QStringLiteral("应付金额")),
                             GridColumnDef::data("qiankuanje", QStringLiteral("应收欠款"))});
    // The first row is chosen only when the grid has no current row.
    if (partners_.recordCount() > 0 && DBGridEh1->currentRow() < 0) DBGridEh1->setCurrentRow(0);
    showCurrent();
}

QString PartnerSettlementWindow::currentCode() const {
    const int row = DBGridEh1->currentRow();
    // An empty code is what callers take to mean that no partner is chosen.
    if (row < 0 || row >= partners_.recordCount()) return {};
    return partners_.valueAt(row, partners_.columnIndex("bianhao")).toString();
}

bool PartnerSettlementWindow::locate(const QString& code) {
    const int column = partners_.columnIndex("bianhao");
    for (int row = 0; row < partners_.recordCount(); ++row) {
        // Codes are compared without regard to case.
        if (partners_.valueAt(row, column).toString().compare(code, Qt::CaseInsensitive) == 0) {
            DBGridEh1->setCurrentRow(row);
            showCurrent();
            return true;
        }
    }
    // When the code is not found, the current row is left as it was and showCurrent is not called.
    return false;
}

void PartnerSettlementWindow::showCurrent() {
    const int row = DBGridEh1->currentRow();
    // With no valid row the name and all three balance fields are emptied.
    if (row < 0 || row >= partners_.recordCount()) {
        currentName->clear();
        for (QLineEdit* e : {RzDBEdit3, yucunje, qiankuanje})
            e->clear();
        return;
    }
    const auto at = [&](const char* column) {
        return partners_.valueAt(row, partners_.columnIndex(QString::fromLatin1(column)));
    };
    currentName->setText(at("mingcheng").toString());
    // Both fields show the debt; the one on the payment tab sits beside the amount being entered.
    RzDBEdit3->setText(moneyText(at("qiankuanje").toDouble()));
    qiankuanje->setText(moneyText(at("qiankuanje").toDouble()));
    yucunje->setText(moneyText(at("yucunje").toDouble()));
}

void PartnerSettlementWindow::find() {
    // The word is kept, so that load filters again by it and the focus-out check can tell whether
    // the search text has changed.
    keyword_ = RzEdit1->text().trimmed();
    applyKeywordFilter(partners_, keyword_);
    // The search names the partner: its first match is the one chosen, whoever was before. A
    // word that matches nobody leaves every partner in view and chooses none of them.
    if (!keyword_.isEmpty() && !partners_.isFiltered()) {
        DBGridEh1->view()->setCurrentIndex(QModelIndex());
        DBGridEh1->view()->clearSelection();
    } else if (partners_.recordCount() > 0) {
        // Otherwise the first listed row, the first match, is chosen.
        DBGridEh1->setCurrentRow(0);
    }
    showCurrent();
}

void PartnerSettlementWindow::showAll() {
    keyword_.clear();
    // The code is read before the filter is dropped, because the row numbers change: row 0 of the
    // filtered list may be row 17 of the full one, and locate finds it by code.
    const QString code = currentCode();
    applyKeywordFilter(partners_, {});
    locate(code);
}

void PartnerSettlementWindow::confirmPayment() {
    // A second press while a payment is being booked (a double click) books nothing.
    if (busy_) return;
    const QString partner = currentCode();
    if (partner.isEmpty()) {
        showWarning(side_ == PartnerSide::Customer ? QStringLiteral("请先选择客户")
                                                   : QStringLiteral("请先选择供货商"));
        return;
    }
    // An empty field gives an empty code; otherwise handedCode reads the code the picker left with
    // the field.
    const QString staffCode = ywy->text().isEmpty() ? QString() : handedCode(ywy);
    const QString accountCode = gscc->text().isEmpty() ? QString() : handedCode(gscc);
    const QString refusal = finance::paymentRefusal(RzEdit5->text(), staffCode, accountCode);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    // The refusal check above is what allows the amount to be dereferenced here without a test.
    const double amount = *finance::paymentAmount(RzEdit5->text());
    // A non-empty currentCode means the current row is valid, so reading its name is in range.
    const QString partnerName =
        partners_
            .valueAt(DBGridEh1->currentRow(), partners_.columnIndex(QStringLiteral("mingcheng")))
            .toString();
    // The date is confirmed before busy_ is set, so declining it leaves the window free.
    if (!confirmDocumentDate(DateTimePicker1)) return;
    // busy_ is set before the yes/no question, so a second press while the question is open books
    // nothing.
    busy_ = true;
    // The one look at whom the money goes to before it moves.
    if (!askYesNo(QStringLiteral("确认 %1 打款 %2 元？").arg(partnerName, moneyText(amount)),
                  QStringLiteral("提示"))) {
        busy_ = false;
        return;
    }
    finance::PartnerPayment p;
    p.side = side_;
    // The kind is taken from the radio button checked now.
    p.kind = reducePayable->isChecked() ? finance::PartnerPayment::ReducePayable
                                        : finance::PartnerPayment::ReduceDebt;
    p.partner = partner;
    p.amount = amount;
    p.staff = staffCode;
    p.account = accountCode;
    p.remark = RzEdit6->text();
    p.date = DateTimePicker1->date();
    try {
        // The points rule is read from the settings at each payment and passed to payPartner
        // together with the payment.
        finance::payPartner(dm().db(), crm::readPointsRule(dm().settings()), p);
    } catch (const db::DbError& e) {
        // On failure busy_ is cleared and the partners are read again, so the balances shown are
        // the ones in the database; the amount stays for a retry.
        busy_ = false;
        showWarning(QString::fromUtf8(finance::kPaymentFailed) + QStringLiteral("：") +
                    e.message());
        load();
        locate(partner);
        return;
    }
    // The amount is booked: emptied, so that pressing again asks for a new one.
    RzEdit5->clear();
    // The receipt is for this payment alone: a receipt that listed earlier ones would show them
    // under this partner's name.
    lastPayment_ = {QVariantList{
        p.date, reducePayable->isChecked() ? reducePayable->text() : reduceDebt->text(), p.amount,
        QString(), p.remark}};
    // Copied now, so the receipt does not depend on the fields as they are later.
    lastPartner_ = currentName->text();
    lastStaff_ = ywy->text();
    lastAccount_ = gscc->text();
    lastAmount_ = p.amount;
    // Reads the new balances and selects the same partner again before the receipt is offered.
    load();
    locate(partner);
    if (askYesNo(QStringLiteral("是否打印单据"), QStringLiteral("提示"))) {
        reports::ReportEngine engine;
        fillReceipt(engine);
        engine.show(this);
    }
    // busy_ is cleared only after the print question, so a press during printing books nothing.
    busy_ = false;
    showInfo(QString::fromUtf8(finance::kPaymentDone));
    // The next payment starts with finding its partner.
    RzEdit1->setFocus(Qt::OtherFocusReason);
    RzEdit1->selectAll();
}

void PartnerSettlementWindow::fillReceipt(reports::ReportEngine& engine) const {
    engine.load(
        reports::reportPath(dm().programFolder(), QString::fromUtf8(textsOf(side_).receipt)));
    // The dataset is built in memory from lastPayment_, not from a query, so it holds just the
    // payment booked last.
    engine.setDataset("frxDBDataset1",
                      reports::ReportDataset({"riqi", "leixing", "jine", "caozuo", "beizhu"},
                                             lastPayment_, {"jine"}));
    const QString company = dm().companyName();
    // Copies go into the resolver, so it answers from the values of the payment booked last.
    const QString partner = lastPartner_, staff = lastStaff_, account = lastAccount_;
    const double amount = lastAmount_;
    engine.setVariables([=](const QString& name) -> std::optional<QString> {
        if (name == QStringLiteral("姓名")) return partner;
        if (name == QStringLiteral("经办人")) return staff;
        if (name == QStringLiteral("帐号")) return account;
        // The capital amount is worked out only when the report asks for it.
        if (name == QStringLiteral("兑付金额大写")) return amountInWords(amount);
        if (name == QStringLiteral("公司名称")) return company;
        return std::nullopt;
    });
}

void PartnerSettlementWindow::net() {
    const QString partner = currentCode();
    if (partner.isEmpty()) return;
    try {
        // netPartner offsets the partner's two balances against each other in the database.
        finance::netPartner(dm().db(), side_, partner);
    } catch (const db::DbError& e) {
        showWarning(QString::fromUtf8(finance::kNettingFailed) + QStringLiteral("：") +
                    e.message());
    }
    // The partners are read again whether or not netting worked.
    load();
    locate(partner);
}

void PartnerSettlementWindow::openLedger() {
    const QString partner = currentCode();
    if (partner.isEmpty()) return;
    // The ledger window gets the partner code in "khbianhao" before it opens; PartnerLedgerWindow
    // reads that property on its first show.
    WindowOpener::instance().run(QString::fromUtf8(textsOf(side_).ledger), this,
                                 [partner](QDialog* d) { d->setProperty("khbianhao", partner); });
    // Reloads after the call, so balances changed in the meantime are shown.
    load();
    locate(partner);
}

bool PartnerSettlementWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1->view()) {
        if (event->type() == QEvent::FocusIn) {
            // A list without a current row would take its first row on focus: reaching the
            // list by the keyboard chooses nobody.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A focus that does not come from the mouse, with no current row, is consumed and the
            // list is only repainted, so the view cannot pick a row for itself.
            if (reason != Qt::MouseFocusReason && DBGridEh1->currentRow() < 0) {
                DBGridEh1->view()->viewport()->update();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter does something only while a partner is chosen; otherwise the key goes on to
            // the view.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !currentCode().isEmpty()) {
                // Enter takes the partner under the cursor; the amount is what comes next.
                showCurrent();
                RzEdit5->setFocus(Qt::OtherFocusReason);
                RzEdit5->selectAll();
                return true;
            }
        }
    } else if (watched == RzEdit1 && event->type() == QEvent::FocusOut) {
        // Leaving a changed search by the keyboard applies it, so that the partner the search
        // names is the one chosen; a click elsewhere leaves the list as the user sees it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab or Backtab out of a changed search applies it; for example "li" typed after the
        // search "wang" runs find when Tab is pressed.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            RzEdit1->text().trimmed() != keyword_)
            find();
    }
    // Every other event is handled as usual.
    return QDialog::eventFilter(watched, event);
}

void PartnerSettlementWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        const QString code = property("khbianhao").toString();
        // An opener can preselect a partner through the "khbianhao" property; this happens on the
        // first show only.
        if (!code.isEmpty()) locate(code);
    }
    QDialog::showEvent(event);
}

// Fixes the side to customer.
Tkhwldk_frm::Tkhwldk_frm(QWidget* parent)
    : PartnerSettlementWindow(PartnerSide::Customer, parent) {}

}  // namespace jxc
