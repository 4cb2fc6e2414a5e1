/*
 * Builds the goods attribute tree and turns a picked node into SQL. loadAttributeTree makes one
 * group node per attribute column and, under it, one value node per distinct value of that column
 * in sp. Each value node stores its column, its value and a value-node flag in item data roles.
 * The query helpers read those roles back and return empty for anything that is not a value node,
 * so a group node or null selects nothing.
 */
#include "masterdata/attributetree.h"

#include <QTreeWidget>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"

namespace jxc {

namespace {

constexpr int kColumnRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kValueNodeRole = Qt::UserRole + 3;

struct Group {
    const char* column;
    const char* fallbackCaption;
};
// The captions as the goods window shows them when sys.ini names none.
constexpr Group kGroups[] = {
    {"leixing", "类型"}, {"scchangjia", "厂家"}, {"candi", "产地"}, {"danwei", "单位"}};

}  // namespace

// Reads [othertreeview] tree2 as a bool; when the key is absent the category tree is used.
bool useCategoryTree() {
    return dm().settings().readBool("othertreeview", "tree2", true);
}

void loadAttributeTree(QTreeWidget* tree, bool skipEmpty) {
    // Signals stay blocked and repainting stays off while the tree is rebuilt, so listeners never
    // see the half-filled tree.
    const QSignalBlocker blocker(tree);
    tree->setUpdatesEnabled(false);
    tree->clear();
    for (const Group& g : kGroups) {
        const QString column = QString::fromLatin1(g.column);
        // The caption comes from the [sp] section under the column's own name, falling back to the
        // built-in caption.
        const QString caption =
            dm().settings().readString("sp", column, QString::fromUtf8(g.fallbackCaption));
        auto* group = new QTreeWidgetItem(tree, QStringList{caption});
        // Group nodes get the column but not the value-node flag, which keeps them out of the
        // query helpers.
        group->setData(0, kColumnRole, column);
        db::ResultSet values =
            dm().db().open(QStringLiteral("select distinct(%1)from sp").arg(column));
        for (values.first(); !values.eof(); values.next()) {
            const QString value = values.value(0).toString();
            // With skipEmpty, whitespace-only values are dropped as well as empty ones.
            if (skipEmpty && value.trimmed().isEmpty()) continue;
            auto* node = new QTreeWidgetItem(group, QStringList{value});
            node->setData(0, kColumnRole, column);
            node->setData(0, kValueRole, value);
            node->setData(0, kValueNodeRole, true);
        }
    }
    tree->setUpdatesEnabled(true);
    tree->expandAll();
}

bool isAttributeValueNode(const QTreeWidgetItem* node) {
    return node && node->data(0, kValueNodeRole).toBool();
}

QString attributeColumn(const QTreeWidgetItem* node) {
    return isAttributeValueNode(node) ? node->data(0, kColumnRole).toString() : QString();
}

QString attributeValue(const QTreeWidgetItem* node) {
    return isAttributeValueNode(node) ? node->data(0, kValueRole).toString() : QString();
}

QString attributeGoodsSql(const QTreeWidgetItem* node) {
    if (!isAttributeValueNode(node)) return {};
    return QStringLiteral("select* from sp where %1 = %2")
        .arg(attributeColumn(node), db::quoted(attributeValue(node)));
}

// Lets the caller filter another table's goods-code column, for example codeColumn "spbianhao"
// with node danwei/瓶 gives "spbianhao in (select bianhao from sp where danwei = " plus the
// db::quoted form of 瓶 and ")".
QString attributeGoodsCondition(const QTreeWidgetItem* node, const QString& codeColumn) {
    if (!isAttributeValueNode(node)) return {};
    return QStringLiteral("%1 in (select bianhao from sp where %2 = %3)")
        .arg(codeColumn, attributeColumn(node), db::quoted(attributeValue(node)));
}

}  // namespace jxc
