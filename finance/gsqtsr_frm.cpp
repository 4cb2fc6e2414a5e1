/*
 * Builds the entry form for one other-income or other-expense record and books it. The constructor
 * takes every text, the object name, the item column and the item table from the side, fills the
 * item list from the values recorded so far and presets the account. save checks the amount,
 * handler and account through the finance helpers and confirms the date. It then writes the record
 * and appends the number addOtherRecord returns to saved_, which fillReceipt reads so that it
 * prints only the latest record. busy_ keeps save from running twice while the database call or
 * the print question is pending.
 */
#include "finance/gsqtsr_frm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/amountwords.h"
#include "core/widgets/application.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "finance/paymentfields.h"
#include "finance/settlements.h"
#include "masterdata/pickers.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc {

using finance::OtherSide;

OtherEntryWindow::OtherEntryWindow(OtherSide side, QWidget* parent) : QDialog(parent), side_(side) {
    // Enter belongs to the item list and the remark; 确定 is pressed when focused.
    setProperty(kEnterHasMeaning, true);
    // One flag chooses the object name, both titles, the banner, the item column and the item
    // table for the rest of the constructor.
    const bool income = side == OtherSide::Income;
    setObjectName(income ? "gsqtsr_frm" : "gsqtzc_frm");
    setWindowTitle(income ? QStringLiteral("公司其它收入") : QStringLiteral("公司支出"));
    auto* layout = new QVBoxLayout(this);
    banner = new QLabel(income ? QStringLiteral("公司收入") : QStringLiteral("公司支出"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(50);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + "/data/image/top.jpg");
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    rzedtCompany = new QLineEdit(dm().companyName(), this);
    rzedtCompany->setObjectName("rzedtCompany");
    form->addRow(QStringLiteral("公司名称："), rzedtCompany);
    item = new QComboBox(this);
    // The combo's object name is the item column, and that same name is passed to
    // fillDistinctListByName, so the list offers the values of the column the record is written
    // to.
    item->setObjectName(finance::otherItemColumn(side));
    item->setEditable(true);
    item->setInsertPolicy(QComboBox::NoInsert);
    // Empty values recorded earlier are skipped, so the list never offers a blank choice.
    for (const ListEntry& e :
         dm().fillDistinctListByName(item->objectName(), finance::otherTable(side)))
        if (!e.text.isEmpty()) item->addItem(e.text);
    // No item is chosen at first and the edit text is emptied as well, so the field starts blank
    // for typing or picking.
    item->setCurrentIndex(-1);
    item->setEditText({});
    form->addRow(income ? QStringLiteral("收入项目：") : QStringLiteral("支出项目："), item);
    RzEdit2 = finance::makeAmountEdit(this, "RzEdit2");
    form->addRow(QStringLiteral("金额小写："), RzEdit2);
    RzEdit3 = new QLineEdit(this);
    RzEdit3->setObjectName("RzEdit3");
    // The capitals are only ever written by showAmountInWords; ClickFocus keeps the field out of
    // the Tab path.
    RzEdit3->setReadOnly(true);
    RzEdit3->setFocusPolicy(Qt::ClickFocus);
    form->addRow(QStringLiteral("金额大写："), RzEdit3);
    RzMemo1 = new QPlainTextEdit(this);
    RzMemo1->setObjectName("RzMemo1");
    // Tab leaves the remark instead of typing a tab character into it.
    RzMemo1->setTabChangesFocus(true);
    RzMemo1->setFixedHeight(60);
    form->addRow(QStringLiteral("摘　　要："), RzMemo1);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    form->addRow(QStringLiteral("时　　间："), DateTimePicker1);
    const finance::PickField staff = finance::makeStaffField(this, "ywybh");
    ywybh = staff.edit;
    form->addRow(QStringLiteral("　经办人："), staff.row);
    const finance::PickField account = finance::makeAccountField(this);
    gscc = account.edit;
    form->addRow(QStringLiteral("支出帐户："), account.row);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    // Enter in the amount fills its capitals; it must not save the record as well.
    RzBitBtn1->setAutoDefault(false);
    RzBitBtn2->setAutoDefault(false);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);

    // editingFinished fires on Enter and on leaving the field, so the capitals follow every change
    // of the amount.
    connect(RzEdit2, &QLineEdit::editingFinished, this, &OtherEntryWindow::showAmountInWords);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    finance::presetDefaultAccount(gscc);
    setMinimumWidth(460);
}

void OtherEntryWindow::showAmountInWords() {
    // An amount that does not parse shows the capitals of 0: for "abc", paymentAmount gives no
    // value and amountInWords(0) is shown.
    RzEdit3->setText(amountInWords(finance::paymentAmount(RzEdit2->text()).value_or(0)));
}

bool OtherEntryWindow::save() {
    if (busy_) return false;
    // An empty field gives an empty code; otherwise handedCode reads the code the picker left with
    // the field, not the name it shows.
    const QString staffCode = ywybh->text().isEmpty() ? QString() : handedCode(ywybh);
    const QString accountCode = gscc->text().isEmpty() ? QString() : handedCode(gscc);
    // The amount is dereferenced below without a check, so an empty refusal has to mean that the
    // amount parses.
    const QString refusal = finance::otherRefusal(RzEdit2->text(), staffCode, accountCode);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    if (!confirmDocumentDate(DateTimePicker1)) return false;
    // busy_ is set only after every check has passed, so none of the early returns can leave it
    // set.
    busy_ = true;
    // The capitals are worked out again here, so the receipt shows the words of the amount
    // actually booked.
    showAmountInWords();
    finance::OtherRecord r;
    r.side = side_;
    r.item = item->currentText().trimmed();
    r.company = rzedtCompany->text();
    r.amount = *finance::paymentAmount(RzEdit2->text());
    r.remark = RzMemo1->toPlainText();
    r.staff = staffCode;
    r.account = accountCode;
    r.date = DateTimePicker1->date();
    try {
        saved_ << finance::addOtherRecord(dm().db(), r);
    } catch (const db::DbError& e) {
        // On failure nothing is appended to saved_ and every field keeps its value, so pressing 确定
        // again retries the same record.
        busy_ = false;
        showWarning(QString::fromUtf8(finance::kOtherAddFailed) + QStringLiteral("：") +
                    e.message());
        return false;
    }
    // The amount is booked: emptied at once, so that a second press books nothing twice.
    RzEdit2->clear();
    // A new item joins the list at once, so the next record can pick it; findText matches the
    // exact text.
    if (!r.item.isEmpty() && item->findText(r.item) < 0) item->addItem(r.item);
    // The print question comes before RzEdit3 is cleared, because fillReceipt reads the capitals
    // from it.
    if (askYesNo(QStringLiteral("是否打印单据"), QStringLiteral("提示"))) {
        reports::ReportEngine engine;
        fillReceipt(engine);
        engine.show(this);
    }
    // Only the capitals and the remark are emptied; the item, date, handler and account stay for
    // the next record.
    RzEdit3->clear();
    RzMemo1->clear();
    busy_ = false;
    showInfo(QString::fromUtf8(finance::kOtherAdded));
    return true;
}

void OtherEntryWindow::fillReceipt(reports::ReportEngine& engine) const {
    const bool income = side_ == OtherSide::Income;
    engine.load(
        reports::reportPath(dm().programFolder(), income ? QStringLiteral("公司其他收入.fr3")
                                                         : QStringLiteral("公司其他支出.fr3")));
    // The record just saved, never the earlier ones of this window.
    const QList<int> last = saved_.isEmpty() ? QList<int>() : QList<int>{saved_.last()};
    engine.setDataset("frxDBDataset1", dm().db().open(finance::otherRecordsQuery(side_, last)));
    // The values are copied into the resolver, so it does not read the widgets when the report
    // asks for them later.
    const QString staff = ywybh->text(), words = RzEdit3->text(), company = dm().companyName();
    engine.setVariables([=](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("ywymc")) return staff;
        if (name == QLatin1String("dxjine")) return words;
        if (name == QStringLiteral("公司名称")) return company;
        // Any other variable name gets no value from this resolver.
        return std::nullopt;
    });
}

// Fixes the side to income.
Tgsqtsr_frm::Tgsqtsr_frm(QWidget* parent) : OtherEntryWindow(OtherSide::Income, parent) {}

}  // namespace jxc
