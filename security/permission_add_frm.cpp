/*
 * Collects the name, key and remark of a new permission node under a fixed parent. Parent id 0
 * adds a top-level folder, and any other id adds an item beneath that node, whose name is only
 * displayed. save writes the row through addPermissionNode. A database error keeps the dialog open
 * with its message, while success reports it and accepts; the caller then rebuilds its tree.
 */
#include "security/permission_add_frm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "security/permissions.h"

namespace jxc {

Tpermission_add_frm::Tpermission_add_frm(int parentId, const QString& parentName, QWidget* parent)
    : QDialog(parent), parentId_(parentId) {
    setObjectName("permission_add_frm");
    setWindowTitle(QStringLiteral("权限增加（自用）"));

    parent_ = new QLineEdit(parentName, this);
    parent_->setObjectName("parent");
    parent_->setReadOnly(true);
    // Without focus, Tab goes straight to the editable fields.
    parent_->setFocusPolicy(Qt::NoFocus);
    name_ = new QLineEdit(this);
    name_->setObjectName("name");
    key_ = new QLineEdit(this);
    key_->setObjectName("compass");
    remark_ = new QLineEdit(this);
    remark_->setObjectName("beizhu");
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName("okButton");
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName("cancelButton");

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("父节点："), parent_);
    form->addRow(QStringLiteral("名称："), name_);
    form->addRow(QStringLiteral("权限："), key_);
    form->addRow(QStringLiteral("备注："), remark_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    // Names and remarks are read in full.
    setMinimumWidth(420);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &Tpermission_add_frm::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void Tpermission_add_frm::save() {
    try {
        // The new row's id returned here is not needed, since the calling window reads the whole
        // tree again after the dialog closes.
        security::addPermissionNode(dm().db(), parentId_, name_->text(), key_->text(),
                                    remark_->text());
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    showInfo(QStringLiteral("添加成功"));
    accept();
}

}  // namespace jxc
