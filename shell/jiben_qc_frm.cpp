/*
 * Builds a modal dialog of seven check boxes: one decides what happens to the stock, and six set
 * supplier or customer amounts to zero. The dialog itself changes no data. options() copies the
 * boxes' current states into a KeepBasicOptions for the caller to read after exec returns. OK
 * accepts the dialog and Cancel rejects it.
 */
#include "shell/jiben_qc_frm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/banner.h"

namespace jxc {

Tjiben_qc_frm::Tjiben_qc_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("jiben_qc_frm");
    setWindowTitle(QStringLiteral("清除基本数据"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("清除基本数据选择"), this);
    header->setObjectName("header");
    styleAsBanner(header);
    layout->addWidget(header);

    auto* grid = new QGridLayout;
    // The second column takes the spare width, so the stock note and the customer boxes can grow
    // while the first column stays compact.
    grid->setColumnStretch(1, 1);
    // The stock box sits in row 0 with its explanatory note beside it. The partner boxes fill rows
    // 1 to 3 below it.
    removeStock_ = box("CheckBox1", QStringLiteral("清除库存商品"));
    auto* note = new QLabel(QStringLiteral("选中将清楚库存中的商品。") + u'\n' +
                                QStringLiteral("否则设置库存中的商品为零"),
                            this);
    note->setObjectName("stockNote");
    grid->addWidget(removeStock_, 0, 0);
    grid->addWidget(note, 0, 1);
    supplierReceivable_ = box("CheckBox2", QStringLiteral("应收金额为0(供货商)"));
    supplierPayable_ = box("CheckBox3", QStringLiteral("应付金额为0(供货商)"));
    supplierSettled_ = box("CheckBox4", QStringLiteral("结算金额为0(供货商)"));
    customerReceivable_ = box("CheckBox5", QStringLiteral("应收金额为0(客户)"));
    customerPayable_ = box("CheckBox6", QStringLiteral("应付金额为0(客户)"));
    customerSettled_ = box("CheckBox7", QStringLiteral("结算金额为0(客户)"));
    // Suppliers on the left, customers on the right.
    grid->addWidget(supplierReceivable_, 1, 0);
    grid->addWidget(supplierPayable_, 2, 0);
    grid->addWidget(supplierSettled_, 3, 0);
    grid->addWidget(customerReceivable_, 1, 1);
    grid->addWidget(customerPayable_, 2, 1);
    grid->addWidget(customerSettled_, 3, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName("btnCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates an unchecked box that the dialog owns, named CheckBox1 to CheckBox7 by the constructor.
// The caller places it in the grid.
QCheckBox* Tjiben_qc_frm::box(const char* name, const QString& text) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::fromUtf8(name));
    return check;
}

// Reads the boxes at the moment of the call. A dialog the user never touched yields every field
// false. Each field maps one-to-one to the box of the same name.
KeepBasicOptions Tjiben_qc_frm::options() const {
    KeepBasicOptions o;
    o.removeStock = removeStock_->isChecked();
    o.supplierReceivable = supplierReceivable_->isChecked();
    o.supplierPayable = supplierPayable_->isChecked();
    o.supplierSettled = supplierSettled_->isChecked();
    o.customerReceivable = customerReceivable_->isChecked();
    o.customerPayable = customerPayable_->isChecked();
    o.customerSettled = customerSettled_->isChecked();
    return o;
}

}  // namespace jxc
