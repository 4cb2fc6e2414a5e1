/*
 * Reads and writes the permission tables: pass holds the tree of folders and items, with pid
 * linking each node to its parent, and logpass holds one row per user and item with an enable
 * flag. The tree is built from a single read grouped by pid, and levels are assigned by recursing
 * from pid 0. Grant changes and node deletions run in a transaction together with a journal entry,
 * and turn database errors into a result value. The add and update functions let DbError reach
 * their callers.
 */
#include "security/permissions.h"

#include <QHash>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/widgets/messageservice.h"

namespace jxc::security {

namespace {

// Only the table columns are copied; level and children keep their defaults until childrenOf sets
// them.
PermissionNode nodeOf(const db::ResultSet& rs) {
    PermissionNode node;
    node.id = int(rs.asInt("id"));
    node.pid = int(rs.asInt("pid"));
    node.name = rs.asString("name");
    node.key = rs.asString("compass");
    node.remark = rs.asString("beizhu");
    return node;
}

// Builds the children of parentId; a node reached twice (a cycle written by hand into the
// table) is shown once.
QList<PermissionNode> childrenOf(int parentId, int level,
                                 const QHash<int, QList<PermissionNode>>& byParent,
                                 QSet<int>& placed) {
    QList<PermissionNode> nodes;
    // node is a copy, so setting its level and children leaves the grouped lists unchanged.
    for (PermissionNode node : byParent.value(parentId)) {
        // The placed set ends the recursion: a node already in the tree is not entered again, so a
        // loop of pids cannot recurse without end.
        if (placed.contains(node.id)) continue;
        placed.insert(node.id);
        // Example: rows (id 1, pid 0), (id 2, pid 1) and (id 3, pid 2) get levels 0, 1 and 2.
        node.level = level;
        node.children = childrenOf(node.id, level + 1, byParent, placed);
        nodes << node;
    }
    return nodes;
}

}  // namespace

QList<PermissionNode> loadPermissionTree(db::Database& db) {
    // One read of the table, grouped by parent, gives the same tree and order as asking for
    // the children of every node in turn.
    QHash<int, QList<PermissionNode>> byParent;
    db::ResultSet rs = db.open("select * from pass");
    for (rs.first(); !rs.eof(); rs.next()) {
        PermissionNode node = nodeOf(rs);
        // Each parent's list keeps table order, which sets the sibling order in the tree.
        byParent[node.pid] << node;
    }
    QSet<int> placed;
    // Starts from pid 0 at level 0; rows whose chain of pids never reaches 0 are never visited.
    return childrenOf(0, 0, byParent, placed);
}

QSet<int> checkedPermissionIds(db::Database& db, int userId) {
    QSet<int> ids;
    db::ResultSet rs =
        db.open(QStringLiteral("select * from logpass where logid = %1").arg(userId));
    for (rs.first(); !rs.eof(); rs.next())
        if (rs.asBool("enable")) ids.insert(int(rs.asInt("passid")));
    return ids;
}

namespace {
QString userNameOf(db::Database& db, int userId) {
    // Used only for the journal entry; the id goes in as a bound parameter.
    return db.scalar(QStringLiteral("select name from log where id=?"), {userId}).toString();
}
}  // namespace

bool assignPermissions(db::Database& db, int userId, const QList<PermissionGrant>& grants) {
    // The built-in account keeps every right, so that someone can always repair the grants.
    if (userId == db::schema::kBuiltInUserId) return false;
    try {
        // The delete, the inserts and the journal entry share one transaction, which is committed
        // only after all of them succeed.
        db::Transaction tx(db);
        db.exec(QStringLiteral("delete * from logpass where logid=%1").arg(userId));
        for (const PermissionGrant& grant : grants)
            db.exec(QStringLiteral("insert into logpass(logid,passid,enable) values (%1,%2,%3)")
                        .arg(userId)
                        .arg(grant.passId)
                        .arg(grant.enabled ? 1 : 0));
        // Counts the refused items for the journal: five grants with two disabled are logged as 5
        // items, 2 of them not allowed.
        int refused = 0;
        for (const PermissionGrant& grant : grants)
            if (!grant.enabled) ++refused;
        journal::append(
            db,
            {QString::fromUtf8(journal::kind::Rights),
             {},
             {},
             userNameOf(db, userId),
             0,
             QStringLiteral("设置 %1 项权限，其中 %2 项不允许").arg(grants.size()).arg(refused)});
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

int addPermissionNode(db::Database& db, int parentId, const QString& name, const QString& key,
                      const QString& remark) {
    // The parent id is formatted as a number, while the three texts go through db::quoted.
    db.exec(QStringLiteral("insert into pass(pid,name,compass,beizhu) values (%1,").arg(parentId) +
            db::quoted(name) + "," + db::quoted(key) + "," + db::quoted(remark) + ")");
    // lastInsertId is read right after the insert, with nothing executed in between.
    return int(db.lastInsertId());
}

void updatePermissionNode(db::Database& db, int id, int parentId, const QString& name,
                          const QString& key, const QString& remark) {
    // Every field of the row, the parent included, is overwritten with the values passed in.
    db.exec(QStringLiteral("update pass set pid=%1, name=").arg(parentId) + db::quoted(name) +
            ", compass=" + db::quoted(key) + ", beizhu=" + db::quoted(remark) +
            QStringLiteral(" where id=%1").arg(id));
}

NodeDeleteResult deletePermissionNode(db::Database& db, int id) {
    try {
        // Checked before the transaction: a node that any row names as its parent is kept, and
        // nothing is written.
        if (!db.open(QStringLiteral("select * from pass where pid = %1").arg(id)).isEmpty())
            return NodeDeleteResult::HasChildren;
        db::Transaction tx(db);
        db.exec(QStringLiteral("delete from pass where id = %1").arg(id));
        // Every user's grant rows for this node are removed with it, so no grant is left pointing
        // at a missing item.
        db.exec(QStringLiteral("delete from logpass where passid = %1").arg(id));
        journal::append(db, {QString::fromUtf8(journal::kind::Rights),
                             {},
                             {},
                             {},
                             0,
                             QStringLiteral("删除权限项 %1").arg(id)});
        tx.commit();
        return NodeDeleteResult::Deleted;
    } catch (const db::DbError&) {
        return NodeDeleteResult::Failed;
    }
}

QList<PermissionNode> permissionFolders(db::Database& db) {
    QList<PermissionNode> folders;
    // Only the columns are read, so these nodes carry no children and keep level 0.
    db::ResultSet rs = db.open("select * from pass where pid = 0");
    for (rs.first(); !rs.eof(); rs.next())
        folders << nodeOf(rs);
    return folders;
}

}  // namespace jxc::security
