// Permission items, grants and the check, on a real database.

#include <gtest/gtest.h>

#include "core/widgets/messageservice.h"
#include "security/permissions.h"
#include "security/tests/securityfixture.h"

using namespace jxc;
using namespace jxc::security;

namespace {

// Adds helpers over the pass table, whose rows with pid 0 are folders and all other rows are items
// that can be granted or refused.
class Permissions : public test::SecurityFixture {
protected:
    // Counts items only. A full assignment writes one logpass row per item for the user, so tests
    // compare row counts against this.
    int itemCount() { return count("select count(*) from pass where pid<>0"); }
    // Reads the table afresh on each call, so items added since the last call are included. Each
    // item is enabled unless its id is in refused: an empty set grants all, and {sales} grants all
    // but that one.
    QList<PermissionGrant> allGrantsBut(const QSet<int>& refused) {
        QList<PermissionGrant> grants;
        db::ResultSet rs = db().open("select * from pass where pid<>0");
        for (rs.first(); !rs.eof(); rs.next()) {
            const int id = int(rs.asInt("id"));
            grants << PermissionGrant{id, !refused.contains(id)};
        }
        return grants;
    }
};

// Every key a guarded place of the program checks.
const char* const kCheckedKeys[] = {
    "kh_jiben_frm",    "ywy_jiben_frm", "ghs_jiben_frm",   "ck_jiben_frm",  "gscc_jiben_frm",
    "sp_jiben_frm",    "jinhuo_xs_frm", "gsth_xs_frm",     "jinhuo_ck_frm", "gsth_ck_frm",
    "xs_xs_frm",       "khth_xs_frm",   "xs_ck_frm",       "khth_ck_frm",   "kc_frm",
    "warning_frm",     "kbzengjia_frm", "kbcaifen_frm",    "cfsp_pt_frm",   "diaoboz_frm",
    "diaoboz_ck_frm",  "gs_yuding_frm", "gsyd_ck_frm",     "kh_yuding_frm", "khyd_ck_frm",
    "khwldk_frm",      "ghswldk_frm",   "gsqtsr_frm",      "gsqtsrlb_frm",  "gsqtzc_frm",
    "gsqtzclb_frm",    "tj_cwtj_frm",   "tj_yybb_frm",     "tj_frm",        "tj_mx_frm",
    "tj_fl_frm",       "tj_jh_frm",     "tj_jhmx_frm",     "tj_jhfl_frm",   "jf_ck_frm",
    "jf_xs_frm",       "floor_set_frm", "logpass_frm",     "FBackup",       "Company_frm",
    "MainForm_frm_N7", "lsjj_frm",      "xs_xs_frm_price", "kcjine",        "xs_xsckdelete_frm",
    "kqx_frm",         "qxjl_frm",
};

// Each key must have exactly one item row on a new database; the key is streamed so a failure
// names the key that is absent or doubled.
TEST_F(Permissions, NewDatabaseHoldsEveryCheckedKeyAsAnItem) {
    for (const char* key : kCheckedKeys) {
        EXPECT_EQ(count("select count(*) from pass where pid<>0 and compass=" + db::quoted(key)), 1)
            << key;
    }
    // The upgrade files its items under the folders 1 and 35, so those must be folders
    // already holding the items the upgrade would otherwise add.
    struct Placed {
        const char* key;
        int folder;
    };
    // Each pair names an item and the folder id its pid must hold.
    for (const Placed& p :
         {Placed{"tj_yybb_frm", 1}, Placed{"jf_xs_frm", 35}, Placed{"jf_ck_frm", 35},
          Placed{"kcjine", 35}, Placed{"xs_xsckdelete_frm", 35}, Placed{"lsjj_frm", 35}}) {
        EXPECT_EQ(db().scalar("select pid from pass where compass=" + db::quoted(p.key)).toInt(),
                  p.folder)
            << p.key;
    }
    // Evaluates to 2 only when both ids exist and both have pid 0, which means both are folders.
    EXPECT_EQ(count("select count(*) from pass where pid=0 and id in (1,35)"), 2);
}

// The tree has two levels. Folders have pid 0 and strictly rising ids, which gives table order.
// Items sit at level 1 under their folder's id and have no children. The item total must equal the
// table's, so no item is dropped or nested deeper.
TEST_F(Permissions, TreeHasFoldersOverItemsInTableOrder) {
    const QList<PermissionNode> tree = loadPermissionTree(db());
    int items = 0;
    int previousFolder = 0;
    for (const PermissionNode& folder : tree) {
        EXPECT_TRUE(folder.isFolder());
        EXPECT_EQ(folder.pid, 0);
        EXPECT_GT(folder.id, previousFolder);
        previousFolder = folder.id;
        for (const PermissionNode& item : folder.children) {
            EXPECT_EQ(item.level, 1);
            EXPECT_EQ(item.pid, folder.id);
            EXPECT_TRUE(item.children.isEmpty());
            ++items;
        }
    }
    EXPECT_EQ(items, itemCount());
    // On a new database, the folder with the lowest id carries this name.
    EXPECT_EQ(tree.first().name, "统计报表");
    EXPECT_EQ(permissionFolders(db()).size(), tree.size());
}

// Its pid 9999 names no folder, so the item must not turn up as a child of any folder.
TEST_F(Permissions, RowsWithoutAParentStayOutOfTheTree) {
    addPermissionNode(db(), 9999, "孤儿", "orphan", "");
    const QList<PermissionNode> tree = loadPermissionTree(db());
    for (const PermissionNode& folder : tree)
        for (const PermissionNode& item : folder.children)
            EXPECT_NE(item.key, "orphan");
}

// A user with no logpass rows passes hasPermission for every item. An assignment writes a row for
// every item, including the refused ones.
TEST_F(Permissions, NoRowGrantsAndAssignmentRefusesWhatIsUnchecked) {
    const int user = insertUser("u", "");
    const int sales = passIdOf("xs_xs_frm");
    const int stock = passIdOf("kc_frm");
    EXPECT_TRUE(m.hasPermission(user, sales)) << "a new user may open every window";

    ASSERT_TRUE(assignPermissions(db(), user, allGrantsBut({sales})));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(user)),
              itemCount());
    EXPECT_FALSE(m.hasPermission(user, sales));
    EXPECT_TRUE(m.hasPermission(user, stock));
    EXPECT_EQ(checkedPermissionIds(db(), user).contains(sales), false);
    // Every item but the one refused counts as checked, so the total is itemCount() - 1.
    EXPECT_EQ(checkedPermissionIds(db(), user).size(), itemCount() - 1);

    // An item added after the assignment has no row yet, so it is granted until the next one.
    const int added = addPermissionNode(db(), 35, "新项目", "new_frm", "new_frm");
    // hasPermission grants when no row exists for the pair, while checkedPermissionIds lists only
    // rows that exist and are enabled. So the new item reads as granted yet unchecked.
    EXPECT_TRUE(m.hasPermission(user, added));
    EXPECT_FALSE(checkedPermissionIds(db(), user).contains(added));

    // A second assignment replaces the first rather than adding to it.
    ASSERT_TRUE(assignPermissions(db(), user, allGrantsBut({stock})));
    EXPECT_TRUE(m.hasPermission(user, sales));
    EXPECT_FALSE(m.hasPermission(user, stock));
    EXPECT_TRUE(checkedPermissionIds(db(), user).contains(added));
}

// User a gets an empty list, and b's rows must still number itemCount() afterwards. Id 2 is the
// built-in account: an assignment to it returns false and writes no row.
TEST_F(Permissions, AssignmentTouchesOnlyItsUserAndNeverTheBuiltInAccount) {
    const int a = insertUser("a", "");
    const int b = insertUser("b", "");
    ASSERT_TRUE(assignPermissions(db(), b, allGrantsBut({passIdOf("kc_frm")})));
    ASSERT_TRUE(assignPermissions(db(), a, {}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(b)),
              itemCount());
    EXPECT_FALSE(assignPermissions(db(), 2, allGrantsBut({passIdOf("logpass_frm")})));
    EXPECT_EQ(count("select count(*) from logpass where logid=2"), 0);
}

// The trigger aborts the first insert. The call returns false, the earlier refusal still holds,
// and a transaction depth of 0 shows that the failed transaction was closed.
TEST_F(Permissions, FailedAssignmentKeepsThePreviousGrants) {
    const int user = insertUser("u", "");
    const int sales = passIdOf("xs_xs_frm");
    ASSERT_TRUE(assignPermissions(db(), user, allGrantsBut({sales})));
    failOnLogpass("insert");
    EXPECT_FALSE(assignPermissions(db(), user, allGrantsBut({})));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where logid=%1").arg(user)),
              itemCount());
    EXPECT_FALSE(m.hasPermission(user, sales));
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Rows exist for two users. A folder that still holds items reports HasChildren and stays.
// Deleting an item also removes its logpass rows, and an empty top-level folder deletes plainly.
TEST_F(Permissions, DeletingNodes) {
    const int user = insertUser("u", "");
    const int item = passIdOf("kc_frm");
    const int folder =
        db().scalar(QStringLiteral("select pid from pass where id=%1").arg(item)).toInt();
    ASSERT_TRUE(assignPermissions(db(), user, allGrantsBut({})));
    ASSERT_TRUE(assignPermissions(db(), insertUser("v", ""), allGrantsBut({})));

    EXPECT_EQ(deletePermissionNode(db(), folder), NodeDeleteResult::HasChildren);
    EXPECT_EQ(count(QStringLiteral("select count(*) from pass where id=%1").arg(folder)), 1);

    EXPECT_EQ(deletePermissionNode(db(), item), NodeDeleteResult::Deleted);
    EXPECT_EQ(count(QStringLiteral("select count(*) from pass where id=%1").arg(item)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where passid=%1").arg(item)), 0);

    const int empty = addPermissionNode(db(), 0, "空", "empty", "");
    EXPECT_EQ(deletePermissionNode(db(), empty), NodeDeleteResult::Deleted);
    EXPECT_EQ(count(QStringLiteral("select count(*) from pass where id=%1").arg(empty)), 0);
}

// With deletes on logpass aborted, the item deletion reports Failed and neither the pass row nor
// the user's row goes. The two tables change together or not at all.
TEST_F(Permissions, FailedItemDeletionKeepsItemAndRows) {
    const int user = insertUser("u", "");
    const int item = passIdOf("kc_frm");
    ASSERT_TRUE(assignPermissions(db(), user, allGrantsBut({})));
    failOnLogpass("delete");
    EXPECT_EQ(deletePermissionNode(db(), item), NodeDeleteResult::Failed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from pass where id=%1").arg(item)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logpass where passid=%1").arg(item)), 1);
}

TEST_F(Permissions, AddAndModifyNodes) {
    // The quote in the name must still insert. The update then moves the item to folder 35 and
    // rewrites its name, key and note.
    const int id = addPermissionNode(db(), 1, "名'称", "key1", "备注");
    updatePermissionNode(db(), id, 35, "改名", "key2", "新备注");
    db::ResultSet rs = db().open(QStringLiteral("select * from pass where id=%1").arg(id));
    rs.first();
    EXPECT_EQ(rs.asInt("pid"), 35);
    EXPECT_EQ(rs.asString("name"), "改名");
    EXPECT_EQ(rs.asString("compass"), "key2");
    EXPECT_EQ(rs.asString("beizhu"), "新备注");
}

// The cases cover these outcomes: a granted key shows nothing; a refused key shows the caller's
// refusal text when one is given, or the default text when it is empty; an unknown key shows
// missingPermissionMessage for that key. Every case except the granted one returns false.
TEST_F(Permissions, CheckShowsRefusalOrErrorAndStopsTheGuardedPlace) {
    ScriptedMessageService messages;
    m.userId = insertUser("u", "");
    ASSERT_TRUE(assignPermissions(db(), m.userId,
                                  allGrantsBut({passIdOf("warning_frm"), passIdOf("kc_frm")})));
    struct Case {
        const char* key;
        const char* refusal;
        bool allowed;
        QString shown;
    };
    const Case cases[] = {
        {"xs_xs_frm", "", true, {}},
        {"warning_frm", "您没有权限", false, "您没有权限"},
        {"kc_frm", "", false, "没有权限"},
        {"no_such_frm", "", false, missingPermissionMessage("no_such_frm")},
    };
    // Clearing before each case means shown() holds only that case's messages.
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(checkPermission(c.key, c.refusal), c.allowed) << c.key;
        EXPECT_EQ(messages.shown(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown})
            << c.key;
    }
    // Grants are read at every check: a new assignment applies to the logged-in user at once.
    ASSERT_TRUE(assignPermissions(db(), m.userId, allGrantsBut({})));
    EXPECT_TRUE(checkPermission("kc_frm"));
    EXPECT_TRUE(messages.verify().isEmpty());
}

}  // namespace
