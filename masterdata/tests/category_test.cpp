// The category tree over spfl: loading, the key lists, and the category menu's database work.

#include <QTreeWidget>

#include "masterdata/category.h"
#include "masterdata/tests/goods_fixture.h"

using namespace jxc;

namespace {

// The fixture adds two readers of a loaded tree to the goods fixture, used to compare its shape
// and to pick nodes by caption.
class CategoryTree : public test::GoodsFixture {
protected:
    // Texts of the tree in tree order, indented by depth.
    static QStringList outline(QTreeWidget& tree) {
        QStringList out;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            int depth = 0;
            // Depth is the number of ancestors, so top-level items get no indent and each further
            // level gets two more spaces, matching the expected strings below.
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, ' ') + (*it)->text(0);
        }
        return out;
    }
    static QTreeWidgetItem* node(QTreeWidget& tree, const QString& text) {
        // A null pointer comes back when no item has exactly this text.
        const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
};

TEST_F(CategoryTree, LoadsNestedCategoriesInKeyOrderAndDropsOrphans) {
    addCategory("S9", "", "五金");
    addCategory("S10", "", "建材");  // "S10" sorts before "S9" as text
    addCategory("S11", "S10", "瓷砖");
    addCategory("S12", "S11", "地砖");
    addCategory("S13", "S9", "螺丝");
    addCategory("S14", "S404", "无主");  // its parent does not exist
    QTreeWidget tree;
    db::ResultSet query;
    loadCategoryTree(&tree, query);
    // The root 全部分类 sits above every category; 建材 (S10) comes before 五金 (S9) because keys sort as
    // text; S14 is absent because S404 does not exist.
    EXPECT_EQ(outline(tree),
              (QStringList{"全部分类", "  建材", "    瓷砖", "      地砖", "  五金", "    螺丝"}));
    EXPECT_TRUE(query.isOpen());
    EXPECT_TRUE(isCategoryRoot(tree.topLevelItem(0)));
    // A node yields its own key and the keys of its descendants, quoted and joined by commas; a
    // leaf yields only its own key, and the root yields empty text.
    EXPECT_EQ(categoryKeysBelow(node(tree, "建材")), "'S10','S11','S12'");
    EXPECT_EQ(categoryKeysBelow(node(tree, "地砖")), "'S12'");
    EXPECT_EQ(categoryKeysBelow(tree.topLevelItem(0)), "");
    EXPECT_EQ(goodsSqlForNode(tree.topLevelItem(0)), "select * from sp");

    // The root shows every goods item, even one in a missing category; a node its branch.
    addGoods("SP1", "地砖A", "S12", "地砖");
    addGoods("SP2", "螺丝A", "S13", "螺丝");
    addGoods("SP3", "无类", "S404", "?");
    // The root's query has no condition, so SP3 counts although its category has no node; the 建材
    // branch holds only SP1, since SP2 lies under 五金.
    EXPECT_EQ(db().open(goodsSqlForNode(tree.topLevelItem(0))).recordCount(), 3);
    EXPECT_EQ(db().open(goodsSqlForNode(node(tree, "建材"))).recordCount(), 1);
}

TEST_F(CategoryTree, EmptyTableGivesTheRootAlone) {
    QTreeWidget tree;
    db::ResultSet query;
    loadCategoryTree(&tree, query);
    EXPECT_EQ(outline(tree), QStringList{"全部分类"});
    // With no rows in spfl the tree is the root alone, and anyCategory reports none.
    EXPECT_FALSE(category::anyCategory());
}

TEST_F(CategoryTree, AddRenameDeleteKeepGoodsConsistent) {
    // The name is trimmed before it is stored, and a top-level category gets an empty parentid.
    const QString top = category::add("", "  建材 ");
    EXPECT_TRUE(top.startsWith("S"));
    EXPECT_EQ(scalar("select parentid from spfl where keyid=" + db::quoted(top)).toString(), "");
    EXPECT_EQ(scalar("select CataName from spfl where keyid=" + db::quoted(top)).toString(),
              "建材");
    const QString child = category::add(top, "瓷砖");
    EXPECT_NE(child, top);
    addGoods("SP1", "在顶层", top, "建材");
    addGoods("SP2", "在下层", child, "瓷砖");

    // Renaming changes the goods directly in the category only.
    category::rename(top, "装修材料");
    // Only goods whose category is top itself get the new leixing; SP2 in the child keeps 瓷砖.
    EXPECT_EQ(scalar("select leixing from sp where bianhao='SP1'").toString(), "装修材料");
    EXPECT_EQ(scalar("select leixing from sp where bianhao='SP2'").toString(), "瓷砖");

    // top still has a child, and child still holds SP2, so each removal is refused and both rows
    // of spfl remain.
    EXPECT_EQ(category::remove(top), QString::fromUtf8(category::kDeleteRefusalRoot));
    EXPECT_EQ(category::remove(child), QString::fromUtf8(category::kDeleteRefusalGoods));
    EXPECT_EQ(scalar("select count(*) from spfl").toInt(), 2);
    exec("delete from sp where bianhao='SP2'");
    // Empty text means the removal went through; it does once SP2 is gone.
    EXPECT_EQ(category::remove(child), "");
    EXPECT_EQ(scalar("select count(*) from spfl").toInt(), 1);
}

TEST_F(CategoryTree, MoveRefusesLeavesWithGoodsAndOwnBranch) {
    addCategory("S1", "", "甲");
    addCategory("S2", "S1", "乙");
    addCategory("S3", "S2", "丙");
    addCategory("S4", "", "丁");
    addGoods("SP1", "货", "S4", "丁");
    // Each case tries to move S1 and must be refused; parentid of S1 is checked after every
    // attempt, so a refused move is shown to change nothing.
    struct Case {
        const char* key;
        const char* newParent;
        const char* refusal;
        const char* why;
    } cases[] = {
        {"S1", "S4", category::kMoveLeafRefusal, "a category holding goods gets no children"},
        {"S1", "S3", category::kMoveIntoItself,
         "below its own descendant: the branch would vanish"},
        {"S1", "S1", category::kMoveIntoItself, "below itself"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(category::move(c.key, c.newParent), QString::fromUtf8(c.refusal)) << c.why;
        EXPECT_EQ(scalar("select parentid from spfl where keyid='S1'").toString(), "") << c.why;
    }
    // Empty text means success: S3 moves up under S1, then to the top level with an empty parent.
    EXPECT_EQ(category::move("S3", "S1"), "");
    EXPECT_EQ(scalar("select parentid from spfl where keyid='S3'").toString(), "S1");
    EXPECT_EQ(category::move("S3", ""), "");
    EXPECT_EQ(scalar("select parentid from spfl where keyid='S3'").toString(), "");
}

}  // namespace
