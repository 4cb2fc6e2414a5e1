/*
 * Shows the whole permission tree as a check tree for one user. fillTree builds items from
 * loadPermissionTree, ticks those whose id is in the user's grant set, and stores each node's id
 * and level in item data roles. save walks the tree and hands one grant per non-folder node to
 * assignPermissions. The popup menu opens the add and modify dialogs or deletes a node. After each
 * of these, rebuildTree reloads the table and carries over the ticks the user has not saved yet.
 */
#include "security/permission_frm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/application.h"
#include "core/widgets/messageservice.h"
#include "security/nestedwindow.h"
#include "security/permission_add_frm.h"
#include "security/permission_modf_frm.h"
#include "security/permissions.h"

namespace jxc {

namespace {

// Item data roles in column 0: the node id, and its depth, where 0 marks a folder.
constexpr int kIdRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

int idOf(const QTreeWidgetItem* item) {
    return item->data(0, kIdRole).toInt();
}
int levelOf(const QTreeWidgetItem* item) {
    return item->data(0, kLevelRole).toInt();
}

// Recurses through the whole subtree but collects only nodes below the folders, since only those
// carry grants.
void collectChecked(const QTreeWidgetItem* item, QSet<int>& ids) {
    if (levelOf(item) > 0 && item->checkState(0) == Qt::Checked) ids.insert(idOf(item));
    for (int i = 0; i < item->childCount(); ++i)
        collectChecked(item->child(i), ids);
}

// One grant per node below the folders, as the tree shows it.
void collectGrants(const QTreeWidgetItem* item, QList<security::PermissionGrant>& grants) {
    // Example: a folder with three items, two of them ticked, yields three grants, two enabled and
    // one disabled, and none for the folder itself.
    if (levelOf(item) > 0)
        grants << security::PermissionGrant{idOf(item), item->checkState(0) == Qt::Checked};
    for (int i = 0; i < item->childCount(); ++i)
        collectGrants(item->child(i), grants);
}

}  // namespace

Tpermission_frm::Tpermission_frm(int userId, QWidget* parent) : QDialog(parent), userId_(userId) {
    setObjectName("permission_frm");
    setWindowTitle(QStringLiteral("权限"));

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("permissionTree");
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);

    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName("okButton");
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName("cancelButton");
    // Enter does not fall to whichever button has focus; only the default button set below takes
    // it.
    for (QPushButton* button : {ok_, cancel_})
        button->setAutoDefault(false);
    // Enter accepts the rights as ticked.
    ok_->setDefault(true);

    menu_ = new QMenu(this);
    menu_->setObjectName("permissionMenu");
    newFolder_ = menu_->addAction(QStringLiteral("新建文件夹"));
    newFolder_->setObjectName("newFolderAction");
    newItem_ = menu_->addAction(QStringLiteral("新建项目"));
    newItem_->setObjectName("newItemAction");
    modify_ = menu_->addAction(QStringLiteral("修改"));
    modify_->setObjectName("modifyAction");
    delete_ = menu_->addAction(QStringLiteral("删除"));
    delete_->setObjectName("deleteAction");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(360, 520);

    connect(ok_, &QPushButton::clicked, this, &Tpermission_frm::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // prepareMenu runs first so the actions match the current item when the menu appears.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        prepareMenu();
        menu_->exec(tree_->viewport()->mapToGlobal(pos));
    });
    connect(newFolder_, &QAction::triggered, this, &Tpermission_frm::newFolder);
    connect(newItem_, &QAction::triggered, this, &Tpermission_frm::newItem);
    connect(modify_, &QAction::triggered, this, &Tpermission_frm::modifySelected);
    connect(delete_, &QAction::triggered, this, &Tpermission_frm::deleteSelected);

    try {
        // If either read throws, the tree is left empty and the dialog still opens with the
        // warning.
        fillTree(security::checkedPermissionIds(dm().db(), userId_));
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

// The node builder is a std::function because the lambda calls itself for each node's children.
void Tpermission_frm::fillTree(const QSet<int>& checked) {
    tree_->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon itemIcon = style()->standardIcon(QStyle::SP_FileIcon);
    std::function<void(const security::PermissionNode&, QTreeWidgetItem*)> add =
        [&](const security::PermissionNode& node, QTreeWidgetItem* parent) {
            // Top-level nodes attach to the widget, and every other node to the item built for its
            // parent.
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
            item->setText(0, node.name);
            item->setData(0, kIdRole, node.id);
            item->setData(0, kLevelRole, node.level);
            item->setIcon(0, node.isFolder() ? folderIcon : itemIcon);
            // Every node, folder or item, is user-checkable, and its tick comes from the checked
            // set passed in.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, checked.contains(node.id) ? Qt::Checked : Qt::Unchecked);
            for (const security::PermissionNode& child : node.children)
                add(child, item);
            // A folder shows the state of its items and checks or clears them all at once.
            if (!node.children.isEmpty()) item->setFlags(item->flags() | Qt::ItemIsAutoTristate);
        };
    for (const security::PermissionNode& node : security::loadPermissionTree(dm().db()))
        add(node, nullptr);
    // The tree is shown fully expanded, after every rebuild as well.
    tree_->expandAll();
}

void Tpermission_frm::rebuildTree() {
    try {
        // checkedIds is read before fillTree clears the tree, so unsaved ticks on items that still
        // exist come back, and folders again take their state from those items.
        fillTree(checkedIds());
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

QSet<int> Tpermission_frm::checkedIds() const {
    QSet<int> ids;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        collectChecked(tree_->topLevelItem(i), ids);
    return ids;
}

void Tpermission_frm::save() {
    QList<security::PermissionGrant> grants;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        collectGrants(tree_->topLevelItem(i), grants);
    // The built-in account is also refused inside assignPermissions, which then shows the failure
    // message; the dialog stays open either way.
    if (security::assignPermissions(dm().db(), userId_, grants))
        showInfo(security::kAssignedMessage);
    else
        showWarning(security::kAssignFailedMessage);
}

QTreeWidgetItem* Tpermission_frm::selectedNode() const {
    return tree_->currentItem();
}

void Tpermission_frm::prepareMenu() {
    // Creating a folder needs no selection, so only the other three actions depend on one.
    const bool selected = selectedNode() != nullptr;
    newItem_->setEnabled(selected);
    modify_->setEnabled(selected);
    delete_->setEnabled(selected);
}

void Tpermission_frm::newFolder() {
    // Parent id 0 makes the new node a top-level folder, and the parent box shows the top-level
    // label.
    Tpermission_add_frm window(0, security::kTopLevelParent, this);
    security::runNestedWindow(&window);
    rebuildTree();
}

void Tpermission_frm::newItem() {
    const QTreeWidgetItem* node = selectedNode();
    if (!node) return;
    // Items go only directly under folders: a selected node with a level above 0 is refused, which
    // keeps the tree at two levels.
    if (levelOf(node) > 0) {
        showWarning(QStringLiteral("不能在创建下层节点"));
        return;
    }
    // The selected folder's id and name become the new item's fixed parent.
    Tpermission_add_frm window(idOf(node), node->text(0), this);
    security::runNestedWindow(&window);
    rebuildTree();
}

void Tpermission_frm::modifySelected() {
    const QTreeWidgetItem* node = selectedNode();
    if (!node) return;
    Tpermission_modf_frm window(idOf(node), this);
    security::runNestedWindow(&window);
    // Rebuilt even after a cancel, since the dialog may have renamed a node or moved an item to
    // another folder.
    rebuildTree();
}

void Tpermission_frm::deleteSelected() {
    const QTreeWidgetItem* node = selectedNode();
    if (!node) return;
    // The tree's own children give a quick refusal; deletePermissionNode checks the table again.
    if (node->childCount() > 0) {
        showWarning(QStringLiteral("需要先删除节点"));
        return;
    }
    // Folders carry no grant rows, so only an item's deletion touches other users' rights.
    if (levelOf(node) > 0 && !askYesNo(QStringLiteral("连带删除登陆权限表里相关内容。"))) return;
    // HasChildren can still come back when rows naming this node as parent are in the table but
    // not in the tree as built.
    if (security::deletePermissionNode(dm().db(), idOf(node)) ==
        security::NodeDeleteResult::HasChildren)
        showWarning(QStringLiteral("需要先删除节点"));
    // Rebuilt in every case, so the tree matches the table while keeping the current ticks.
    rebuildTree();
}

}  // namespace jxc
