#pragma once
// The goods attribute tree: the second goods tree of the stock and statistics windows. Four
// group nodes (type, maker, origin, unit: the sp columns leixing, scchangjia, candi, danwei,
// captioned as the goods window captions them) with one child per distinct value.

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

// Whether the stock and statistics windows show the category tree (true, the default) or the
// attribute tree: [othertreeview] tree2 of sys.ini.
bool useCategoryTree();

// Fills the tree: the four groups in order, under each one node per distinct value of its
// column in the order the database returns them. Empty values are left out when skipEmpty.
// Group nodes carry icon role 0, value nodes 1 (the windows map them to their images).
void loadAttributeTree(QTreeWidget* tree, bool skipEmpty = false);

// Whether the node is a value node (a group node and no node at all are not).
bool isAttributeValueNode(const QTreeWidgetItem* node);
// The sp column and the value of a value node; empty for a group node.
QString attributeColumn(const QTreeWidgetItem* node);
QString attributeValue(const QTreeWidgetItem* node);

// The goods of a value node: "select* from sp where <column> = <quoted value>"; empty for a
// group node.
QString attributeGoodsSql(const QTreeWidgetItem* node);
// The same condition for a statement of the caller's, over the given goods-code column:
// "<codeColumn> in (select bianhao from sp where <column> = <quoted value>)"; empty for a group
// node.
QString attributeGoodsCondition(const QTreeWidgetItem* node, const QString& codeColumn);

}  // namespace jxc
