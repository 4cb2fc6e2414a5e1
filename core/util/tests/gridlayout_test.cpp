/*
 * Checks GridLayoutStore, which saves a window's columns (name, width, visible flag, sort marker)
 * as one INI section and restores them. Each test starts with an empty temporary folder, and the
 * store is built on code/sys.ini inside it, so the first save must create the code folder. Results
 * are checked both through restore and by reading the stored text with IniFile, so the col1, col2
 * … entries and the columns count are pinned down as well as the round trip.
 */
#include "core/util/gridlayout.h"

#include "core/testsupport/tempfolder.h"
#include "core/util/inifile.h"

#include <gtest/gtest.h>
#include <QFile>

namespace jxc {
namespace {

class GridLayoutStoreTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    QString path = temp.path(QStringLiteral("code/sys.ini"));
    GridLayoutStore store{path};
};

// Covers every sort marker, a hidden column of width zero, and a name containing a comma, which
// must come back whole even though a stored entry separates its fields with commas.
const GridLayout kLayout = {
    {QStringLiteral("bianhao"), 80, true, SortMarker::None},
    {QStringLiteral("商品名称"), 160, true, SortMarker::Ascending},
    {QStringLiteral("a,b"), 0, false, SortMarker::Descending},
};

TEST_F(GridLayoutStoreTest, SavedLayoutComesBackInOrderAndTheFolderIsCreated) {
    ASSERT_TRUE(store.save("xs_ck_frm", kLayout));
    // A second store and an upper-case window name: restore finds the section that another
    // instance wrote, without regard to case.
    const auto restored = GridLayoutStore(path).restore("XS_CK_FRM");
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(*restored, kLayout);
    EXPECT_EQ(IniFile(path).readString("xs_ck_frm", "col2"), QStringLiteral("商品名称,160,1,asc"));
}

TEST_F(GridLayoutStoreTest, SavingReplacesOnlyTheWindowsSection) {
    ASSERT_TRUE(store.save("xs_ck_frm", kLayout));
    ASSERT_TRUE(store.save("jinhuo_ck_frm", {kLayout[0]}));
    const GridLayout shorter = {kLayout[1]};
    ASSERT_TRUE(store.save("xs_ck_frm", shorter));

    EXPECT_EQ(store.restore("xs_ck_frm"), shorter);
    // col3 of the earlier, longer layout must be gone, so save replaces the whole section instead
    // of overwriting single keys.
    EXPECT_FALSE(IniFile(path).valueExists("xs_ck_frm", "col3"));
    EXPECT_EQ(store.restore("jinhuo_ck_frm"), GridLayout{kLayout[0]});
}

TEST_F(GridLayoutStoreTest, NothingToRestoreWithoutFileOrSection) {
    EXPECT_FALSE(store.restore("xs_ck_frm").has_value());
    ASSERT_TRUE(store.save("other_frm", kLayout));
    EXPECT_FALSE(store.restore("xs_ck_frm").has_value());
}

TEST_F(GridLayoutStoreTest, DamagedColumnEntriesAreSkipped) {
    temp.write(QStringLiteral("code/sys.ini"),
               "[w]\ncolumns=6\ncol1=bianhao,80,1,none\ncol2=mingcheng,wide,1,asc\n"
               "col3=guige,50,1,sideways\ncol4=,50,1,none\ncol6=danwei,40,0,desc\n"
               "col7=beyond,40,1,none\n"
               "[allbad]\ncolumns=1\ncol1=nonsense\n");
    // columns=6, but col5 is absent and col7 lies beyond the count. col2 has a width that is not a
    // number, col3 has an unknown marker and col4 has an empty name, so only col1 and col6 remain.
    const GridLayout expected = {
        {QStringLiteral("bianhao"), 80, true, SortMarker::None},
        {QStringLiteral("danwei"), 40, false, SortMarker::Descending},
    };
    EXPECT_EQ(store.restore("w"), expected);
    // A section in which every entry is damaged restores as no layout at all, not as an empty one.
    EXPECT_FALSE(store.restore("allbad").has_value());
}

TEST_F(GridLayoutStoreTest, SaveReportsFailure) {
    // "code" is a file, so neither the folder nor the settings file can be made.
    temp.write(QStringLiteral("code"), "not a folder");
    EXPECT_FALSE(store.save("xs_ck_frm", kLayout));
    // An empty window name and a column name with a line break are refused, and the file is never
    // created.
    EXPECT_FALSE(GridLayoutStore(temp.path("layouts.ini")).save("", kLayout));
    EXPECT_FALSE(GridLayoutStore(temp.path("layouts.ini")).save("w", {{"a\nb", 10}}));
    EXPECT_FALSE(QFile::exists(temp.path("layouts.ini")));
}

}  // namespace
}  // namespace jxc
