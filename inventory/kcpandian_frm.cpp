/*
 * Builds the stock-count window for one stock row. setTarget() fills the read-only labels from a
 * CountTarget and prefills the counted quantity, and confirm() checks the typed count and the
 * count date before calling countStock for target_'s goods and warehouse on the data module's
 * connection. setTarget() must run before confirm(), since the write uses target_. A refused entry
 * or a database error keeps the window open with the typed text, and only a save that returns
 * without throwing accepts the dialog.
 */
#include "inventory/kcpandian_frm.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "inventory/stocktaking.h"
#include "masterdata/partners_form.h"

namespace jxc::inventory {

Tkcpandian_frm::Tkcpandian_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("kcpandian_frm");
    setWindowTitle(QStringLiteral("库存盘点"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Each value label can be selected with the mouse, so a name or the book quantity can be
    // copied, and gets an object name so it can be found by name.
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    goodsName = label("goodsName");
    goodsName->setWordWrap(true);
    warehouseName = label("warehouseName");
    bookQuantity = label("bookQuantity");
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName("RzEdit1");
    NumericKeyGuard::install(RzEdit1);
    // The count date starts at the moment the window is built and shows date and time; confirm
    // passes only its date part to countStock.
    pdrq = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    pdrq->setObjectName("pdrq");
    pdrq->setCalendarPopup(true);
    pdrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    form->addRow(QStringLiteral("商品名称："), goodsName);
    form->addRow(QStringLiteral("仓库名称："), warehouseName);
    form->addRow(QStringLiteral("库存："), bookQuantity);
    form->addRow(QStringLiteral("实际库存："), RzEdit1);
    form->addRow(QStringLiteral("盘点日期："), pdrq);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    RzEdit1->setFocus();
}

void Tkcpandian_frm::setTarget(const CountTarget& target) {
    target_ = target;
    // A blank name falls back to the code, so the label shows the code rather than nothing.
    goodsName->setText(target.goodsName.isEmpty() ? target.goods : target.goodsName);
    warehouseName->setText(target.warehouseName.isEmpty() ? target.warehouse
                                                          : target.warehouseName);
    // 'g' with 15 significant digits drops trailing zeros, e.g. 3.0 shows as 3 and 12.50 as 12.5.
    const QString book = QString::number(target.book, 'g', 15);
    bookQuantity->setText(book);
    // Prefilled with the book quantity, which the key filter can take as it is only when it is
    // no negative number.
    RzEdit1->setText(target.book >= 0 ? book : QString());
    // Selecting the prefilled text lets the first typed digit replace it.
    RzEdit1->selectAll();
}

bool Tkcpandian_frm::confirm() {
    // countRefusal checks the text first, so the parseCount dereference below only runs on text it
    // did not refuse.
    if (const QString refusal = countRefusal(RzEdit1->text()); !refusal.isEmpty()) {
        showWarning(refusal);
        RzEdit1->setFocus();
        return false;
    }
    // The date is checked after the quantity, so a bad quantity is reported before any date
    // question.
    if (!confirmDocumentDate(pdrq)) return false;
    try {
        countStock(dm().db(), target_.goods, target_.warehouse, *parseCount(RzEdit1->text()),
                   pdrq->date());
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("保存失败：") + e.message());
        return false;
    }
    // accept() closes the dialog with a positive result only after countStock returned without
    // throwing.
    accept();
    return true;
}

}  // namespace jxc::inventory
