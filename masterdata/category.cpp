/*
 * Loads the goods category tree from spfl and edits it. loadCategoryTree groups the loaded rows by
 * parent key and builds the tree recursively under a fixed root node. Each node carries its key
 * and parent in item data roles, and the root is marked by a flag in Qt::UserRole + 2. The SQL
 * helpers read those roles back to select a category's goods, including those of its
 * sub-categories. The category namespace holds the database edits: add, rename, remove and move,
 * each checking its own conditions before it writes.
 */
#include "masterdata/category.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"

namespace jxc {

namespace {

struct CategoryRow {
    QString key;
    QString parent;
    QString name;
};

// Depth-first: each row under key becomes a child and then receives its own children. A key
// already placed is skipped, so a duplicate or cyclic parent chain is shown once.
void addChildren(QTreeWidgetItem* node, const QString& key,
                 const QHash<QString, QList<CategoryRow>>& byParent, QSet<QString>& placed) {
    for (const CategoryRow& row : byParent.value(key)) {
        // A cycle in the stored parents must not loop forever.
        if (placed.contains(row.key)) continue;
        placed.insert(row.key);
        auto* child = new QTreeWidgetItem(node, QStringList{row.name});
        child->setData(0, kCategoryKeyRole, row.key);
        child->setData(0, kCategoryParentRole, row.parent);
        addChildren(child, row.key, byParent, placed);
    }
}

}  // namespace

// The caller's result set is replaced by the load query and is left on its first row.
void loadCategoryTree(QTreeWidget* tree, db::ResultSet& query) {
    query = dm().db().open(QString::fromUtf8(kCategoryLoadSql));
    const QSignalBlocker blocker(tree);
    tree->setUpdatesEnabled(false);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{QString::fromUtf8(kCategoryRootText)});
    root->setData(0, Qt::UserRole + 2, true);

    QHash<QString, QList<CategoryRow>> byParent;
    QString topParent;
    bool first = true;
    for (query.first(); !query.eof(); query.next()) {
        CategoryRow row{query.asString("keyid"), query.asString("parentid"),
                        query.asString("CataName")};
        // The first row's parent is taken as the top level. Only rows reachable from it are shown.
        // For example, rows (S1,"0"),(S2,"S1"),(S3,"0") put S1 (holding S2) and S3 under the root,
        // while a row whose parent chain never reaches "0" is left out.
        if (first) {
            topParent = row.parent;
            first = false;
        }
        byParent[row.parent] << row;
    }
    query.first();
    QSet<QString> placed;
    // With no rows, first stays true and the root stays childless.
    if (!first) addChildren(root, topParent, byParent, placed);
    tree->setUpdatesEnabled(true);
    tree->expandAll();
    tree->setCurrentItem(root);
}

bool isCategoryRoot(const QTreeWidgetItem* node) {
    return node && node->data(0, Qt::UserRole + 2).toBool();
}

QString categoryKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, kCategoryKeyRole).toString() : QString();
}

namespace {
void appendKeys(const QTreeWidgetItem* node, QStringList& keys) {
    for (int i = 0; i < node->childCount(); ++i) {
        keys << db::quoted(categoryKey(node->child(i)));
        appendKeys(node->child(i), keys);
    }
}
}  // namespace

// Returns the node's quoted key followed by every descendant's key, comma-joined, for example
// 'S1','S2'. It is empty for the root or null.
QString categoryKeysBelow(const QTreeWidgetItem* node) {
    if (!node || isCategoryRoot(node)) return {};
    QStringList keys{db::quoted(categoryKey(node))};
    appendKeys(node, keys);
    return keys.join(',');
}

QString goodsSqlForNode(const QTreeWidgetItem* node) {
    // The root or no node means no filter at all: every goods item.
    if (!node || isCategoryRoot(node)) return QStringLiteral("select * from sp");
    return "select * from sp where spfl in (" + categoryKeysBelow(node) + ")";
}

namespace category {

// "top 1" limits each probe to at most one row; only emptiness matters.
bool holdsGoods(const QString& key) {
    return !dm().db().open("select top 1 * from sp where spfl=" + db::quoted(key)).isEmpty();
}

bool anyCategory() {
    return !dm().db().open("select top 1 * from spfl").isEmpty();
}

bool hasChildren(const QString& key) {
    return !dm().db().open("select top 1 * from spfl where parentid=" + db::quoted(key)).isEmpty();
}

// Numbers are drawn until one is free in spfl. The name is stored trimmed, and the new key is
// returned.
QString add(const QString& parentKey, const QString& name) {
    QString key;
    // Keys written by other means (an old database, an import) are skipped.
    do {
        key = dm().nextNumber("S");
    } while (!dm().db().open("select keyid from spfl where keyid=?", {key}).isEmpty());
    dm().db().exec("insert into spfl (keyid, parentid, CataName) values (?, ?, ?)",
                   {key, parentKey, name.trimmed()});
    return key;
}

void rename(const QString& key, const QString& name) {
    // The category's name and its goods' leixing change in one transaction, committed only after
    // both updates.
    db::Transaction tx(dm().db());
    dm().db().exec("update spfl set CataName=? where keyid=?", {name, key});
    // The goods directly in the category carry its name; those in sub-categories keep theirs.
    dm().db().exec("update sp set leixing=" + db::quoted(name) + " where spfl=" + db::quoted(key));
    tx.commit();
}

// Returns a refusal text, or empty once deleted. An empty key or a category with sub-categories
// gets the root refusal, and one still holding goods gets the goods refusal.
QString remove(const QString& key) {
    if (key.isEmpty() || hasChildren(key)) return QString::fromUtf8(kDeleteRefusalRoot);
    if (!dm().db().open("select * from sp where spfl =?", {key}).isEmpty())
        return QString::fromUtf8(kDeleteRefusalGoods);
    dm().db().exec("delete from spfl where keyid=" + db::quoted(key));
    return {};
}

// An empty new parent moves the category to the top. Otherwise the move is refused under a
// category that holds goods, and under the category itself or any of its descendants.
QString move(const QString& key, const QString& newParentKey) {
    if (!newParentKey.isEmpty()) {
        if (holdsGoods(newParentKey)) return QString::fromUtf8(kMoveLeafRefusal);
        // Walk up from the new parent: meeting the moved category means a move into itself.
        QSet<QString> seen;
        QString at = newParentKey;
        // The seen set ends the walk on a stored cycle, and an empty parent ends it at the top.
        // For example, moving S1 under S2 when S2's parent is S1: S2 passes, then S1 matches and
        // the move is refused. Keys are compared case-insensitively.
        while (!at.isEmpty() && !seen.contains(at)) {
            if (at.compare(key, Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(kMoveIntoItself);
            seen.insert(at);
            at = dm().db()
                     .scalar("select parentid from spfl where keyid=" + db::quoted(at))
                     .toString();
        }
    }
    dm().db().exec("update spfl set parentid=" + db::quoted(newParentKey) +
                   " where keyid =" + db::quoted(key));
    return {};
}

}  // namespace category
}  // namespace jxc
