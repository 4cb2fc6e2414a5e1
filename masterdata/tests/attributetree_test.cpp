// The goods attribute tree: its groups, captions, values and the goods a value node selects.

#include <QTreeWidget>

#include "masterdata/attributetree.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;

namespace {

// The fixture writes goods rows into sp and reads a loaded tree back, either as an outline of
// texts or as one node found by its text.
class AttributeTree : public test::GoodsFixture {
protected:
    void goods(const QString& code, const QString& type, const QString& maker,
               const QString& origin, const QString& unit) {
        // The code goes in as both bianhao and mingcheng, and every value passes through
        // db::quoted, so a value such as "it's" is stored exactly as written.
        exec("insert into sp (bianhao, mingcheng, leixing, scchangjia, candi, danwei) values (" +
             db::quoted(code) + ", " + db::quoted(code) + ", " + db::quoted(type) + ", " +
             db::quoted(maker) + ", " + db::quoted(origin) + ", " + db::quoted(unit) + ")");
    }
    // Items come in iterator order, parent before children; only items with a parent get the
    // two-space indent, which is enough for a tree of groups and values.
    static QStringList outline(QTreeWidget& tree) {
        QStringList out;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            out << ((*it)->parent() ? "  " : "") + (*it)->text(0);
        return out;
    }
    // This returns the first exact match at any depth, or a null pointer when nothing matches,
    // because value(0) of an empty list gives a default pointer.
    static QTreeWidgetItem* node(QTreeWidget& tree, const QString& text) {
        return tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
};

TEST_F(AttributeTree, GroupsDistinctValuesAndSelectsTheirGoods) {
    goods("A1", "饮料", "甲厂", "广州", "瓶");
    goods("A2", "饮料", "乙厂", "广州", "箱");
    goods("A3", "", "甲厂", "it's", "瓶");
    m.settings().writeString("sp", "scchangjia", "生产厂家");
    QTreeWidget tree;
    loadAttributeTree(&tree, true);
    const QStringList shown = outline(tree);
    // Groups in their order with the captions of sys.ini; empty values left out.
    QStringList groups;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        groups << tree.topLevelItem(i)->text(0);
    EXPECT_EQ(groups, (QStringList{"商品类型", "生产厂家", "产地", "单位"}));
    // The type group has one child because 饮料 appears twice and A3's empty type is skipped; the
    // maker group has 甲厂 and 乙厂.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 2);
    EXPECT_FALSE(isAttributeValueNode(tree.topLevelItem(0)));
    EXPECT_TRUE(attributeGoodsSql(tree.topLevelItem(0)).isEmpty());

    QTreeWidgetItem* maker = node(tree, "甲厂");
    ASSERT_TRUE(maker);
    EXPECT_EQ(attributeColumn(maker), "scchangjia");
    // 甲厂 is the maker of A1 and A3, so the goods query of that node returns 2 rows.
    EXPECT_EQ(m.db().open(attributeGoodsSql(maker)).recordCount(), 2);
    // A quote in a value stays inside the literal.
    QTreeWidgetItem* origin = node(tree, "it's");
    ASSERT_TRUE(origin);
    EXPECT_EQ(m.db()
                  .open("select * from sp where " + attributeGoodsCondition(origin, "bianhao"))
                  .recordCount(),
              1);

    // Without skipping, the empty type is a node too.
    loadAttributeTree(&tree, false);
    // The reload into the same tree gives the type group 饮料 and the empty value as children.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
}

TEST_F(AttributeTree, ChoiceOfTreeFollowsTheSetting) {
    // With no othertreeview entry written, the category tree is the one used.
    EXPECT_TRUE(useCategoryTree());
    m.settings().writeBool("othertreeview", "tree2", false);
    EXPECT_FALSE(useCategoryTree());
}

}  // namespace
