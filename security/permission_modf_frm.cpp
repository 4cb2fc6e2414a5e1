/*
 * Edits one row of table pass. The constructor fills the folder list from permissionFolders, reads
 * the row by id along with its parent's name, and keeps the parent id in parentId_. Choosing a
 * folder from the list moves an item under it, while a folder, whose parentId_ is 0, keeps its
 * place. save writes name, key, remark and parentId_ back through updatePermissionNode and
 * accepts, or stays open with the database message.
 */
#include "security/permission_modf_frm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "security/permissions.h"

namespace jxc {

Tpermission_modf_frm::Tpermission_modf_frm(int id, QWidget* parent) : QDialog(parent), id_(id) {
    setObjectName("permission_modf_frm");
    setWindowTitle(QStringLiteral("权限修改（自用）"));

    parent_ = new QLineEdit(this);
    parent_->setObjectName("parent");
    parent_->setReadOnly(true);
    parent_->setFocusPolicy(Qt::NoFocus);
    // Holds each folder's id as item data, which chooseFolder reads back.
    folders_ = new QComboBox(this);
    folders_->setObjectName("folderList");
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

    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(parent_, 1);
    parentRow->addWidget(folders_, 1);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("父节点："), parentRow);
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

    try {
        db::Database& db = dm().db();
        for (const security::PermissionNode& folder : security::permissionFolders(db))
            folders_->addItem(folder.name, folder.id);
        // No folder is preselected, so the list shows no parent until the user picks one.
        folders_->setCurrentIndex(-1);
        db::ResultSet rs = db.open(QStringLiteral("select * from pass where id =%1").arg(id));
        // When no row has this id, the fields stay empty and parentId_ stays 0.
        if (!rs.isEmpty()) {
            rs.first();
            parentId_ = int(rs.asInt("pid"));
            name_->setText(rs.asString("name"));
            key_->setText(rs.asString("compass"));
            remark_->setText(rs.asString("beizhu"));
            // A top-level node shows the fixed top-level label; any other shows its folder's name,
            // or nothing when that parent row is missing.
            QString parentName = security::kTopLevelParent;
            if (parentId_ != 0) {
                db::ResultSet folder =
                    db.open(QStringLiteral("select * from pass where id =%1").arg(parentId_));
                folder.first();
                parentName = folder.isEmpty() ? QString() : folder.asString("name");
            }
            parent_->setText(parentName);
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }

    // activated fires only on a user's choice, not on the setCurrentIndex above.
    connect(folders_, &QComboBox::activated, this, &Tpermission_modf_frm::chooseFolder);
    connect(ok_, &QPushButton::clicked, this, &Tpermission_modf_frm::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void Tpermission_modf_frm::chooseFolder(int index) {
    // A folder stays at the top: the tree has two levels.
    if (parentId_ == 0 || index < 0 || index >= folders_->count()) return;
    // Example: editing an item with pid 3 and picking the list entry whose folder id is 7 sets
    // parentId_ to 7 and shows that folder's name.
    parentId_ = folders_->itemData(index).toInt();
    parent_->setText(folders_->itemText(index));
    showInfo(QString::number(parentId_));
}

void Tpermission_modf_frm::save() {
    try {
        // parentId_ is written even when unchanged, so an untouched list leaves the node under the
        // parent it had.
        security::updatePermissionNode(dm().db(), id_, parentId_, name_->text(), key_->text(),
                                       remark_->text());
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    accept();
}

}  // namespace jxc
