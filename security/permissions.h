#pragma once
// The permission items of table pass, the grants of table logpass, and the check every guarded
// place makes before it acts.

#include <QList>
#include <QSet>
#include <QString>

#include "core/widgets/windowopener.h"

namespace jxc::db {
class Database;
}

namespace jxc::security {

// One node of the permission tree: a folder (level 0, pid 0) or an item below it.
struct PermissionNode {
    int id = 0;
    int pid = 0;
    QString name;
    QString key;     // pass.compass
    QString remark;  // pass.beizhu
    int level = 0;
    QList<PermissionNode> children;

    bool isFolder() const { return level == 0; }
};

// The whole tree: the folders (pid 0) and, below each node, the rows whose pid is its id, in the
// order the table returns them. Rows whose parent does not exist are not part of it.
QList<PermissionNode> loadPermissionTree(db::Database& db);

// The ids of the items granted to the user by a row with enable set (what the assignment window
// shows checked).
QSet<int> checkedPermissionIds(db::Database& db, int userId);

// One item's grant as the assignment window saves it.
struct PermissionGrant {
    int passId = 0;
    bool enabled = false;
};

// Replaces every grant of the user with one row per given item, in one transaction. Returns
// false, with the previous grants untouched, when a statement fails or when the user is the
// built-in account, whose permissions are never restricted.
bool assignPermissions(db::Database& db, int userId, const QList<PermissionGrant>& grants);

// Adds a folder (parentId 0) or an item; returns the new id.
int addPermissionNode(db::Database& db, int parentId, const QString& name, const QString& key,
                      const QString& remark);

// Writes the fields of a node.
void updatePermissionNode(db::Database& db, int id, int parentId, const QString& name,
                          const QString& key, const QString& remark);

// What deleting a node came to.
enum class NodeDeleteResult { Deleted, HasChildren, Failed };

// Deletes a node without children and, in the same transaction, every user's grant row of it.
// A node that still holds nodes is kept.
NodeDeleteResult deletePermissionNode(db::Database& db, int id);

// Every folder (pid 0), in table order.
QList<PermissionNode> permissionFolders(db::Database& db);

inline const QString kAssignedMessage = QStringLiteral("权限分配成功");
inline const QString kAssignFailedMessage = QStringLiteral("权限分配失败");
inline const QString kTopLevelParent = QStringLiteral("一级父节点");

}  // namespace jxc::security
