#pragma once
// The goods category tree over spfl: the shared tree services and the database work of the
// category menu.

#include <QString>

#include "core/db/resultset.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

inline constexpr char kCategoryRootText[] = "全部分类";
inline constexpr char kCategoryLoadSql[] = " SELECT * FROM spfl order by  ParentID,keyid ";

// Roles under which a tree node carries its category's key and its parent's key.
inline constexpr int kCategoryKeyRole = Qt::UserRole;
inline constexpr int kCategoryParentRole = Qt::UserRole + 1;

// Fills the tree from spfl: one root "全部分类", below it the categories that share the
// smallest parentid (the empty text), each with its children, siblings in keyid order. Rows
// whose parent does not exist do not appear. The query is left open on spfl.
void loadCategoryTree(QTreeWidget* tree, db::ResultSet& query);

// Whether the node is the root "全部分类" (which is no row of spfl).
bool isCategoryRoot(const QTreeWidgetItem* node);
QString categoryKey(const QTreeWidgetItem* node);

// The quoted key of the node followed by "," and the quoted key of every node below it, in
// tree order; empty for the root or no node.
QString categoryKeysBelow(const QTreeWidgetItem* node);

// The goods list statement for a tree node: the whole table for the root, otherwise the goods
// of the node and every category below it.
QString goodsSqlForNode(const QTreeWidgetItem* node);

namespace category {

inline constexpr char kLeafRefusal[] = "不能在叶子节点添加分类";
inline constexpr char kDeleteRefusalRoot[] = "根或者有子类的不能删除";
inline constexpr char kDeleteRefusalGoods[] =
    "该分类下还有产品，如果要删除，请先删除该分类下面的产品！";
inline constexpr char kDeleted[] = "删除分类，成功!";
inline constexpr char kMoveLeafRefusal[] = "不能把分类添加在页子节点";
inline constexpr char kMoveIntoItself[] = "不能把分类移动到它自己或它的下层分类中";
inline constexpr char kEmptyName[] = "分类名称不能为空！";

// Whether goods sit directly in the category.
bool holdsGoods(const QString& key);
// Whether spfl holds any category.
bool anyCategory();
// Whether the category has sub-categories.
bool hasChildren(const QString& key);

// Stores a new category (key "S" + the next number) below the parent (empty: the top) and
// returns its key. The name is stored trimmed.
QString add(const QString& parentKey, const QString& name);
// Renames the category and the category name carried by the goods directly in it, together.
void rename(const QString& key, const QString& name);
// Deletes a category without sub-categories and goods; otherwise returns the refusal and
// changes nothing.
QString remove(const QString& key);
// Moves the category below the new parent (empty: the top). Refused when the new parent holds
// goods, or is the category itself or one of its descendants (which would cut the branch off
// every tree); returns the refusal.
QString move(const QString& key, const QString& newParentKey);

}  // namespace category
}  // namespace jxc
