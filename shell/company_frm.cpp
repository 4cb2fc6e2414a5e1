/*
 * Dialog for editing the company row. The constructor builds four named line edits and fills them
 * from readCompany. OK runs save, which refuses an empty name, stores the fields through
 * saveCompany, renews the main window's caption, and accepts. Cancel rejects without storing
 * anything.
 */
#include "shell/company_frm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/widgets/banner.h"
#include "core/widgets/messageservice.h"
#include "shell/company.h"

namespace jxc {

namespace {

// Each edit gets its object name and a 280-pixel minimum width.
QLineEdit* field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(280);
    return edit;
}

}  // namespace

TCompany_frm::TCompany_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("Company_frm");
    setWindowTitle(QStringLiteral("输入本软件单位的使用名称"));
    auto* layout = new QVBoxLayout(this);
    // Names and remarks are read in full.
    setMinimumWidth(420);
    auto* header = new QLabel(QStringLiteral("公司信息"), this);
    header->setObjectName("header");
    styleAsBanner(header);
    layout->addWidget(header);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtName_ = field(this, "edtName");
    edtAddr_ = field(this, "edtAddr");
    edtContact_ = field(this, "edtContact");
    edtTel_ = field(this, "edtTel");
    form->addRow(QStringLiteral("公司信息："), edtName_);
    form->addRow(QStringLiteral("联系地址："), edtAddr_);
    form->addRow(QStringLiteral("联系人："), edtContact_);
    form->addRow(QStringLiteral("电话："), edtTel_);
    layout->addLayout(form);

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
    connect(ok, &QPushButton::clicked, this, &TCompany_frm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // With no stored row, every field starts empty.
    const CompanyInfo stored = readCompany();
    edtName_->setText(stored.name);
    edtAddr_->setText(stored.address);
    edtContact_->setText(stored.contact);
    edtTel_->setText(stored.phone);
}

void TCompany_frm::save() {
    // A name of blanks counts as a name: only an empty field is refused.
    if (edtName_->text().isEmpty()) {
        showWarning(QStringLiteral("公司信息为必填项"));
        return;
    }
    // A DbError keeps the dialog open with the engine's message, so the user can try again. Other
    // exceptions leave this method.
    try {
        saveCompany({edtName_->text(), edtAddr_->text(), edtContact_->text(), edtTel_->text()});
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    // The caption includes the company name, so it is set again only when the parent's top-level
    // window is the main window, recognised by its object name "Mainjc_frm".
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        main && main->objectName() == "Mainjc_frm")
        main->setWindowTitle(mainCaption());
    accept();
}

}  // namespace jxc
