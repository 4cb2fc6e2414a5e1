// The grid over real result sets: values, lookups, footer, editing, layouts and export.

#include <gtest/gtest.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolTip>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"

using namespace jxc;
using jxc::test::TempFolder;

namespace {

// A program folder with a fresh database holding a few goods, suppliers and staff.
class Grid : public jxc::test::ProgramFolderTest {
protected:
    // Returns early when the base fixture failed fatally, so no rows go into a database that was
    // never made. The three goods share a jinjia of 0.1. Their xianxian values are 1.5, 2.25 and
    // 3, and two of them share one leixing. The tests below count on these figures, for example a
    // jinjia sum of 0.30, an xianxian sum of 6.75 and two rows left by a keyword filter.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        auto& db = m.db();
        db.exec(
            "insert into sp (bianhao, mingcheng, jinjia, xianxian, leixing) "
            "values (\"SP1\", \"螺丝\", 0.1, 1.5, \"五金\")");
        db.exec(
            "insert into sp (bianhao, mingcheng, jinjia, xianxian, leixing) "
            "values (\"SP2\", \"螺母\", 0.1, 2.25, \"五金\")");
        db.exec(
            "insert into sp (bianhao, mingcheng, jinjia, xianxian, leixing) "
            "values (\"SP3\", \"油漆\", 0.1, 3, \"涂料\")");
    }

    // Each call opens a new result set ordered by bianhao, so rows 0, 1 and 2 are SP1, SP2 and
    // SP3. Its columns run bianhao, mingcheng, jinjia, xianxian, leixing, which is why the tests
    // can address them by the numbers 0 to 4.
    db::ResultSet goods() {
        return m.db().open(
            "select bianhao, mingcheng, jinjia, xianxian, "
            "leixing from sp order by bianhao");
    }

    // This is the layout file's path as gridLayoutPath gives it for the test folder. Tests remove
    // it, or put a folder in its place, to make saving and restoring fail.
    QString codeSysIni() const { return gridLayoutPath(dir.path()); }
};

// Returns an empty string when the file cannot be opened, so a missing export fails the checks on
// its content instead of being read.
QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The text of one member of a zip archive (an .xlsx is one).
QString zipMember(const QString& path, const char* member) {
    // Both a missing archive and a missing member give an empty string. The member is read in
    // 4096-byte chunks until zip_fread returns 0 at its end or a negative value on error. The
    // member is closed before the archive.
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, member, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return QString::fromUtf8(out);
}

// No column definitions are passed, so every source column shows under its name; that gives five
// columns. jinjia goes through the money formatting with two decimals, while xianxian is shown as
// read. The edit role gives the number itself, not the text.
TEST_F(Grid, ShowsTheRowsOfTheResultSetWithMoneyInTheCurrencysDecimals) {
    DataGrid grid;
    grid.setResultSet(goods());
    GridModel* model = grid.model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->index(0, 1).data().toString(), "螺丝");
    EXPECT_EQ(model->index(0, 2).data().toString(), "0.10");  // money, two decimals
    EXPECT_EQ(model->index(1, 3).data().toString(), "2.25");  // a real as read
    EXPECT_EQ(model->index(0, 2).data(Qt::EditRole).toDouble(), 0.1);
    // Titles default to the field names, are centred and may take a second line.
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "mingcheng");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter | Qt::TextWordWrap));
}

// The grid and rs are one shared result set. A filter or requery made on rs reaches the model,
// which recomputes the footer without being told.
TEST_F(Grid, FollowsFilterAndRequeryOfTheSharedResultSet) {
    db::ResultSet rs = goods();
    DataGrid grid;
    grid.setResultSet(rs);
    grid.setFooterVisible(true);
    grid.setFooter("bianhao", FooterKind::Text, "合计：");
    grid.setFooter("mingcheng", FooterKind::Count);
    grid.setFooter("jinjia", FooterKind::Sum);
    grid.setFooter("xianxian", FooterKind::Sum);
    EXPECT_EQ(grid.footerText("bianhao"), "合计：");
    EXPECT_EQ(grid.footerText("mingcheng"), "3");
    EXPECT_EQ(grid.footerText("jinjia"), "0.30");  // exact, not 0.30000000000000004
    EXPECT_EQ(grid.footerText("xianxian"), "6.75");

    // Only SP1 and SP2 carry the keyword's leixing, so the count drops to 2 and the jinjia sum to
    // 0.1 + 0.1 = 0.20.
    applyKeywordFilter(rs, "五金");
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.footerText("mingcheng"), "2");
    EXPECT_EQ(grid.footerText("jinjia"), "0.20");

    // SP4 has no xianxian. The grid sees the row only after rs is requeried, and the keyword
    // filter still holds, so the count is 2 + 1 = 3.
    m.db().exec(
        "insert into sp (bianhao, mingcheng, jinjia, leixing) "
        "values (\"SP4\", \"垫片\", 1.255, \"五金\")");
    rs.requery();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // 0.1 + 0.1 + 1.255: the third decimal shows, as the amount has it; never rounded to 1.46.
    EXPECT_EQ(grid.footerText("jinjia"), "1.455");
}

// 2997 goods are added (SP4 to SP3000), and with the fixture's three that makes 3000. The jinjia
// sum is 3 × 0.1 + 2997 × 1 = 2997.30.
TEST_F(Grid, ListOpenedOnItsFirstRowsFillsTheRestWhileInUse) {
    // The loop runs inside one transaction, so the 2997 inserts are committed together.
    m.db().begin();
    for (int i = 4; i <= 3000; ++i)
        m.db().exec("insert into sp (bianhao, mingcheng, jinjia) values (?, ?, 1)",
                    {QString("SP%1").arg(i), QString("G%1").arg(i)});
    m.db().commit();
    // Only the first 50 rows are read, so the model starts out filling and its footers stay empty.
    db::ResultSet rs =
        m.db().openFirstRows("select bianhao, mingcheng, jinjia from sp order by bianhao", 50);
    DataGrid grid;
    int filled = 0;
    QObject::connect(&grid, &DataGrid::filled, [&filled] { ++filled; });
    grid.setResultSet(rs);
    grid.setFooterVisible(true);
    grid.setFooter("mingcheng", FooterKind::Count);
    grid.setFooter("jinjia", FooterKind::Sum);
    // The first page is there at once; the figures wait for every row.
    EXPECT_EQ(grid.model()->rowCount(), 50);
    EXPECT_EQ(grid.footerText("jinjia"), "");
    QElapsedTimer clock;
    clock.start();
    // Events are pumped for at most ten seconds. The rest of the rows must arrive through the
    // event loop, and filled must fire exactly once.
    while (filled == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(grid.footerText("mingcheng"), "3000");
    EXPECT_EQ(grid.footerText("jinjia"), "2997.30");

    // Sorting on a list still filling reads it all first and shows every row.
    db::ResultSet again = m.db().openFirstRows("select bianhao, mingcheng from sp", 50);
    grid.setResultSet(again);
    again.sortBy("mingcheng");
    EXPECT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(filled, 2);
}

// GHS1's jbywyxm is "ywy1" in lower case and still finds YWY1. GHS2 points at YWY9, which does not
// exist until later in the test. The computed column gives 10 − 2.5 = 7.50 for GHS1. GHS2 has
// neither amount, so its difference is shown as 0.00.
TEST_F(Grid, LookupAndComputedColumnsReadOtherRowsAndFollowThem) {
    m.db().exec("insert into yewuyuan (bianhao, mingcheng) values (\"YWY1\", \"张三\")");
    m.db().exec(
        "insert into gy (bianhao, mingcheng, jbywyxm, yucunje, qiankuanje) "
        "values (\"GHS1\", \"甲\", \"ywy1\", 10, 2.5)");
    m.db().exec("insert into gy (bianhao, mingcheng, jbywyxm) values (\"GHS2\", \"乙\", \"YWY9\")");
    db::ResultSet staff = m.db().open("select * from yewuyuan");
    DataGrid grid;
    grid.setResultSet(
        m.db().open("select * from gy order by bianhao"),
        {GridColumnDef::data("mingcheng", "名称"),
         GridColumnDef::lookup("ywyxm", "业务员", "jbywyxm", staff, "bianhao", "mingcheng"),
         GridColumnDef::computed(
             "balance", "差额",
             [](const GridSource& s, int row) {
                 return s.value(row, s.columnIndex("yucunje")).toDouble() -
                        s.value(row, s.columnIndex("qiankuanje")).toDouble();
             },
             2)});
    GridModel* model = grid.model();
    EXPECT_EQ(model->index(0, 1).data().toString(), "张三");  // codes match without case
    EXPECT_EQ(model->index(1, 1).data().toString(), "");      // unknown code: empty
    EXPECT_EQ(model->index(0, 2).data().toString(), "7.50");
    EXPECT_EQ(model->index(1, 2).data().toString(), "0.00");
    // A lookup column is not editable, even though its key column comes from the same row.
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);

    // Only the lookup's own result set changes here, not the grid's rows. The lookup column still
    // follows it after the requery.
    m.db().exec("insert into yewuyuan (bianhao, mingcheng) values (\"YWY9\", \"李四\")");
    staff.requery();
    EXPECT_EQ(model->index(1, 1).data().toString(), "李四");
}

// A grid starts read-only. Editing is refused both by the flags and by setData until the window
// calls setReadOnly(false).
TEST_F(Grid, EditsInPlaceOnlyWhenTheWindowAllowsIt) {
    db::ResultSet rs = goods();
    DataGrid grid;
    grid.setResultSet(rs);
    GridModel* model = grid.model();
    const QModelIndex name = model->index(1, 1);
    EXPECT_FALSE(model->flags(name) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(name, "新名"));

    grid.setReadOnly(false);
    grid.setFooterVisible(true);
    grid.setFooter("jinjia", FooterKind::Sum);
    // This moves the shared cursor to SP2. After setting jinjia 5 on that row, the sum becomes 0.1
    // + 5 + 0.1 = 5.20.
    grid.setCurrentRow(1);
    ASSERT_TRUE(model->flags(name) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(name, "新名"));
    EXPECT_TRUE(model->setData(model->index(1, 2), 5));
    EXPECT_EQ(m.db().scalar("select mingcheng from sp where bianhao='SP2'").toString(), "新名");
    EXPECT_EQ(grid.footerText("jinjia"), "5.20");
    EXPECT_EQ(grid.currentRow(), 1);  // the cell being edited stays current
}

// Moving the grid's current row positions rs, and rs's position after a requery or sort becomes
// the grid's current row. Here the descending sort by mingcheng leaves rs on its own position,
// which the grid must match.
TEST_F(Grid, CursorOfTheWindowAndCurrentRowOfTheGridMoveTogether) {
    db::ResultSet rs = goods();
    DataGrid grid;
    grid.setResultSet(rs);
    grid.setCurrentRow(2);
    EXPECT_EQ(rs.asString("bianhao"), "SP3");
    rs.setPosition(1);
    rs.requery();  // a reset puts the grid on the window's row
    rs.setPosition(0);
    rs.sortBy("mingcheng", false);
    EXPECT_EQ(grid.currentRow(), rs.position());
}

// A list that hides its code column still answers the arrow keys, and Shift with them chooses
// the rows that an action of the list works on.
TEST_F(Grid, KeysMoveAndChooseRowsWhenTheFirstColumnIsHidden) {
    // Hides bianhao after the grid is on row 0. The current row counts as the selection even
    // before any row is chosen.
    db::ResultSet rs = goods();
    DataGrid grid;
    grid.setResultSet(rs);
    grid.show();
    grid.setCurrentRow(0);
    grid.setColumnVisible("bianhao", false);
    QTableView* view = grid.view();
    view->setFocus();
    const auto press = [view](Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, modifiers);
        QCoreApplication::sendEvent(view, &down);
    };
    EXPECT_EQ(grid.selectedRows(), QList<int>{0});
    press(Qt::NoModifier);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(rs.asString("bianhao"), "SP2");
    // Shift+Down from row 1 extends the selection to rows 1 and 2.
    press(Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{1, 2}));
    // A reset puts the grid on the window's row, in a shown column.
    rs.setPosition(0);
    rs.requery();
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_FALSE(view->isColumnHidden(view->currentIndex().column()));
    // With the selection cleared, selectedRows falls back to the current row.
    view->clearSelection();
    EXPECT_EQ(grid.selectedRows(), QList<int>{0});
}

// A title click only selects its column here. No sort happens until setSortOnTitleClick is on.
TEST_F(Grid, TitleClickSelectsAColumnAndSortsOnlyWhenAsked) {
    db::ResultSet rs = goods();
    DataGrid grid;
    grid.setResultSet(rs);
    grid.show();
    QHeaderView* header = grid.view()->horizontalHeader();
    emit header->sectionClicked(1);
    EXPECT_EQ(grid.selectedColumn(), 1);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), "SP1");  // no sort
    grid.hideSelectedColumn();
    EXPECT_FALSE(grid.isColumnVisible("mingcheng"));
    grid.showAllColumns();
    EXPECT_TRUE(grid.isColumnVisible("mingcheng"));

    // With sorting on, the first click sorts mingcheng ascending and a second click on the same
    // title turns it descending.
    grid.setSortOnTitleClick(true);
    emit header->sectionClicked(1);  // 螺母 < 螺丝 < 油漆 by code point
    EXPECT_EQ(rs.sortColumn(), "mingcheng");
    const QString firstAscending = grid.model()->index(0, 1).data().toString();
    emit header->sectionClicked(1);
    EXPECT_FALSE(rs.sortAscending());
    EXPECT_NE(grid.model()->index(0, 1).data().toString(), firstAscending);
}

// The settings section gives mingcheng a title with '|', which the grid turns into a line break.
// That is why its header is taller than the same grid without that title.
TEST_F(Grid, MultiLineTitlesCellColoursAndTitlesFromTheSettingsSection) {
    m.settings().writeString("sp", "MingCheng", "商品|名称");
    DataGrid grid;
    grid.setResultSet(goods());
    grid.setTitlesFromSection("sp");
    EXPECT_EQ(grid.columnTitle("mingcheng"), "商品\n名称");
    QHeaderView* header = grid.view()->horizontalHeader();
    DataGrid oneLine;
    oneLine.setResultSet(goods());
    EXPECT_GT(header->sizeHint().height(),
              oneLine.view()->horizontalHeader()->sizeHint().height());  // two title lines
    EXPECT_EQ(grid.columnTitle("jinjia"), "进价");                       // the delivered title
    EXPECT_EQ(grid.columnTitle("leixing"), "商品类型");
    // With an unknown section, the titles fall back to the field names.
    grid.setTitlesFromSection("nosuchsection");
    EXPECT_EQ(grid.columnTitle("jinjia"), "jinjia");
    grid.setColumnTitle("jinjia", "");
    EXPECT_EQ(grid.columnTitle("jinjia"), "");  // blanked, not the field name

    // Only row 1, column 2 gets colours, and its foreground stays invalid, so the grid keeps its
    // own text colour. Every other cell gives no background value at all.
    grid.setCellColors([](int row, int column) -> std::optional<CellColors> {
        if (row == 1 && column == 2) return CellColors{Qt::red, {}};
        return std::nullopt;
    });
    EXPECT_EQ(grid.model()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid.model()->index(0, 2).data(Qt::BackgroundRole).isValid());
}

// The layout saves the column order, widths, visibility and the sort. A second grid over a new
// result set must come back identical in all four.
TEST_F(Grid, SavedLayoutComesBackInAnotherGrid) {
    ScriptedMessageService messages;
    DataGrid grid;
    grid.setResultSet(goods());
    grid.setSortOnTitleClick(true);
    QHeaderView* header = grid.view()->horizontalHeader();
    header->moveSection(header->visualIndex(3), 0);  // xianxian first
    header->resizeSection(1, 177);
    grid.setColumnVisible("leixing", false);
    grid.sortByColumn("jinjia", false);
    EXPECT_TRUE(grid.saveLayout("sp_jiben_frm"));
    EXPECT_EQ(messages.shown(), QStringList{"列状态保存成功!"});

    DataGrid other;
    other.setResultSet(goods());
    other.restoreLayout("sp_jiben_frm");
    EXPECT_EQ(other.columnLayout(), grid.columnLayout());
    EXPECT_EQ(other.visibleFieldsInOrder(),
              (QStringList{"xianxian", "bianhao", "mingcheng", "jinjia"}));
    EXPECT_EQ(other.columnWidth("mingcheng"), 177);
    // Every jinjia is 0.1, so the descending sort keeps the code order and SP1 stays first.
    EXPECT_EQ(other.source()->value(0, 0).toString(), "SP1");  // all 0.1: stable order
    auto* rows = static_cast<ResultSetSource*>(other.source());
    EXPECT_EQ(rows->resultSet().sortColumn(), "jinjia");
    EXPECT_FALSE(rows->resultSet().sortAscending());
}

// leixing is widened to 211 before it is hidden. The restored grid must keep that width for when
// the column is shown again.
TEST_F(Grid, HiddenColumnKeepsItsWidthThroughSaveAndRestore) {
    ScriptedMessageService messages;
    DataGrid grid;
    grid.setResultSet(goods());
    grid.view()->horizontalHeader()->resizeSection(grid.columnOf("leixing"), 211);
    grid.setColumnVisible("leixing", false);
    ASSERT_TRUE(grid.saveLayout("w"));
    DataGrid other;
    other.setResultSet(goods());
    other.restoreLayout("w");
    EXPECT_FALSE(other.isColumnVisible("leixing"));
    other.showAllColumns();
    EXPECT_EQ(other.columnWidth("leixing"), 211);
}

// Each broken file must end in the fitted widths, even though column 1 was widened to 400 first.
// This shows that a failed restore does not just keep the grid as it was.
TEST_F(Grid, UnusableLayoutFallsBackToFittedWidths) {
    DataGrid fitted;
    fitted.setResultSet(goods());
    fitted.fitColumnWidths();
    const GridLayout expected = fitted.columnLayout();

    const struct {
        const char* why;
        QByteArray section;
    } cases[] = {
        {"no file at all", {}},
        {"garbage lines", "[w]\ncolumns=zz\ncol1=@@@\ncol2=,,,\nnonsense\n"},
        {"only unknown fields", "[w]\ncolumns=1\ncol1=nosuchfield,80,1,none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(codeSysIni());
        if (!c.section.isEmpty()) dir.write("code/sys.ini", c.section);
        DataGrid grid;
        grid.setResultSet(goods());
        grid.view()->horizontalHeader()->resizeSection(1, 400);
        grid.restoreLayout("w");
        EXPECT_EQ(grid.columnLayout(), expected);
    }
    // An absurd width falls back for that column alone.
    dir.write("code/sys.ini",
              "[w]\ncolumns=2\ncol1=mingcheng,999999,1,none\ncol2=bianhao,90,1,none\n");
    // The width 999999 is refused for mingcheng alone: its place in the order still comes from the
    // file, its width from fitting, and bianhao keeps the 90 it was given.
    DataGrid grid;
    grid.setResultSet(goods());
    grid.restoreLayout("w");
    EXPECT_EQ(grid.visibleFieldsInOrder().first(), "mingcheng");
    EXPECT_EQ(grid.columnWidth("mingcheng"), fitted.columnWidth("mingcheng"));
    EXPECT_EQ(grid.columnWidth("bianhao"), 90);
}

// A folder stands where the file should be, so the write fails. The grid says so and keeps its
// hidden jinjia column and the rest of its layout.
TEST_F(Grid, SaveThatCannotWriteSaysSoAndKeepsTheGrid) {
    ScriptedMessageService messages;
    QDir().mkpath(codeSysIni());  // a folder where the file should be
    DataGrid grid;
    grid.setResultSet(goods());
    grid.setColumnVisible("jinjia", false);
    const GridLayout before = grid.columnLayout();
    EXPECT_FALSE(grid.saveLayout("sp_jiben_frm"));
    EXPECT_EQ(messages.shown(), QStringList{"列状态保存失败!"});
    EXPECT_EQ(grid.columnLayout(), before);
}

// An empty layout name means the grid uses the window's object name. Item 2 of the popup saves the
// layout, item 0 hides the selected column (4 is leixing), and a window activation brings the
// saved layout back.
TEST_F(Grid, PopupMenuSavesUnderTheWindowNameAndActivationRestores) {
    ScriptedMessageService messages;
    QWidget window;
    window.setObjectName("xs_ck_frm");
    auto* grid = new DataGrid(&window);
    grid->setResultSet(goods());
    grid->setLayoutName({});  // the window's name, restored on every activation
    window.show();
    QStringList items;
    for (QAction* a : grid->popupMenu()->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"隐藏选中列", "显示全部列", "保存布局"}));

    grid->popupMenu()->actions()[2]->trigger();
    EXPECT_EQ(messages.shown(), QStringList{"列状态保存成功!"});
    EXPECT_TRUE(m.restoreGridLayout("xs_ck_frm").has_value());

    grid->selectColumn(4);
    grid->popupMenu()->actions()[0]->trigger();
    EXPECT_FALSE(grid->isColumnVisible("leixing"));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_TRUE(grid->isColumnVisible("leixing"));  // the saved layout is back
}

// Codes are padded to three digits, X000 to X299, so X299 sorts last. The text export has 1 title
// line, 300 rows and 1 footer line, 302 in all. The footer sum is 300 × 1.5 = 450.00. The angle
// brackets in the names must be escaped in HTML and XLSX.
TEST_F(Grid, ExportsEveryRowNotOnlyThoseInView) {
    for (int i = 0; i < 300; ++i)
        m.db().exec(QString("insert into sp (bianhao, mingcheng, jinjia) values "
                            "(\"X%1\", \"名<%1>\", 1.5)")
                        .arg(i, 3, 10, QChar('0')));
    DataGrid grid;
    grid.setResultSet(
        m.db().open("select bianhao, mingcheng, jinjia from sp where bianhao "
                    "like \"X%\" order by bianhao"));
    grid.setColumnTitle("mingcheng", "商品|名称");
    grid.setFooterVisible(true);
    grid.setFooter("bianhao", FooterKind::Text, "合计：");
    grid.setFooter("jinjia", FooterKind::Sum);
    // The grid is too small to show 300 rows, so the export cannot be taken from the rows in view.
    grid.resize(300, 200);
    grid.show();

    ASSERT_TRUE(grid.exportTo(dir.path("out.txt"), ExportFormat::Text));
    const QStringList lines = readAll(dir.path("out.txt")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 302);
    EXPECT_EQ(lines[0], "bianhao\t商品 名称\tjinjia");
    EXPECT_EQ(lines[300], "X299\t名<299>\t1.50");
    EXPECT_EQ(lines[301], "合计：\t\t450.00");

    ASSERT_TRUE(grid.exportTo(dir.path("out.htm"), ExportFormat::Html));
    const QString html = readAll(dir.path("out.htm"));
    EXPECT_TRUE(html.contains("<td>名&lt;299&gt;</td>"));
    EXPECT_EQ(html.count("<tr>"), 302);

    // bianhao is hidden before the XLSX export, so its codes must be absent. The sheet's row 302
    // is the footer.
    grid.setColumnVisible("bianhao", false);
    ASSERT_TRUE(grid.exportTo(dir.path("out.xlsx"), ExportFormat::Xlsx));
    const QString sheet = zipMember(dir.path("out.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("名&lt;299&gt;"));
    EXPECT_TRUE(sheet.contains("<v>1.5</v>"));  // a number, not text
    EXPECT_FALSE(sheet.contains("X299"));       // hidden columns stay out
    EXPECT_TRUE(sheet.contains("<row r=\"302\""));
    EXPECT_EQ(exportFormatForFile("a.xls"), ExportFormat::Xlsx);
    EXPECT_EQ(exportFormatForFile("a.htm"), ExportFormat::Html);
    EXPECT_EQ(exportFormatForFile("a.txt"), ExportFormat::Text);

    // A folder that does not exist makes the export return false and fill in the error text.
    QString error;
    EXPECT_FALSE(grid.exportTo(dir.path("no/such/folder/out.xlsx"), ExportFormat::Xlsx, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace

namespace {

// This is the total width of the shown columns in their order, to compare with the viewport's
// width.
int sumOfVisibleWidths(const DataGrid& grid) {
    int sum = 0;
    for (const QString& f : grid.visibleFieldsInOrder())
        sum += grid.columnWidth(f);
    return sum;
}

}  // namespace

// mingcheng stretches by default, so the shown columns exactly fill the viewport. The column that
// stretches takes whatever room the others leave.
TEST_F(Grid, TheNameColumnTakesTheRoomTheOthersLeave) {
    ScriptedMessageService messages;
    QWidget window;
    auto* grid = new DataGrid(&window);
    grid->setResultSet(goods());
    window.resize(900, 300);
    grid->resize(900, 300);
    window.show();
    const int viewport = grid->view()->viewport()->width();
    EXPECT_EQ(grid->stretchField(), "mingcheng");
    EXPECT_EQ(sumOfVisibleWidths(*grid), viewport);
    EXPECT_GT(grid->columnWidth("mingcheng"), grid->columnWidth("leixing"));

    // A hidden column gives its room to the name column.
    grid->setColumnVisible("leixing", false);
    EXPECT_EQ(sumOfVisibleWidths(*grid), viewport);
    grid->showAllColumns();

    // The saved layout keeps the name column's own width, not the room of this window.
    ASSERT_TRUE(grid->saveLayout("w"));
    const std::optional<GridLayout> saved = m.restoreGridLayout("w");
    ASSERT_TRUE(saved.has_value());
    for (const GridColumn& c : *saved)
        if (c.field == "mingcheng") EXPECT_LT(c.width, grid->columnWidth("mingcheng"));

    // Another column may be told to stretch instead, or none.
    grid->setStretchField("leixing");
    EXPECT_EQ(sumOfVisibleWidths(*grid), viewport);
    EXPECT_GT(grid->columnWidth("leixing"), grid->columnWidth("mingcheng"));
    grid->setStretchField({});
    EXPECT_EQ(grid->stretchField(), "");
}

// leixing is given one long value, so the fitted width on first showing must be at least the width
// of that text. A restored layout's 60 must win over fitting.
TEST_F(Grid, WidthsFitTheContentOnFirstShowingAndASavedLayoutWins) {
    m.db().exec("update sp set leixing='进口高强度不锈钢紧固件与配套五金' where bianhao='SP1'");
    QWidget window;
    auto* grid = new DataGrid(&window);
    grid->setResultSet(goods());
    grid->setStretchField({});
    window.show();
    const int needed =
        grid->view()->fontMetrics().horizontalAdvance("进口高强度不锈钢紧固件与配套五金");
    EXPECT_GE(grid->columnWidth("leixing"), needed);

    dir.write("code/sys.ini", "[w]\ncolumns=1\ncol1=leixing,60,1,none\n");
    QWidget second;
    auto* restored = new DataGrid(&second);
    restored->setResultSet(goods());
    restored->setStretchField({});
    restored->restoreLayout("w");
    second.show();
    EXPECT_EQ(restored->columnWidth("leixing"), 60);
}

// The name column is narrowed to 40, so the long name is cut and becomes the tooltip. A cell that
// fits, a wide column and a row that does not exist each give an empty tooltip.
TEST_F(Grid, ACutCellShowsItsWholeTextAsTooltip) {
    m.db().exec("update sp set mingcheng='十字沉头自攻螺丝（不锈钢）' where bianhao='SP1'");
    DataGrid grid;
    grid.setResultSet(goods());
    grid.setStretchField({});
    grid.show();
    const int name = grid.columnOf("mingcheng");
    grid.view()->horizontalHeader()->resizeSection(name, 40);
    EXPECT_EQ(grid.cellToolTip(0, name), "十字沉头自攻螺丝（不锈钢）");
    EXPECT_EQ(grid.cellToolTip(0, grid.columnOf("bianhao")), "");  // "SP1" fits
    // Hovering the cut cell shows it.
    const QRect cell = grid.view()->visualRect(grid.model()->index(0, name));
    QHelpEvent hover(QEvent::ToolTip, cell.center(),
                     grid.view()->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid.view()->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), "十字沉头自攻螺丝（不锈钢）");
    QToolTip::hideText();

    grid.view()->horizontalHeader()->resizeSection(name, 600);
    EXPECT_EQ(grid.cellToolTip(0, name), "");
    EXPECT_EQ(grid.cellToolTip(7, name), "");  // no such row
}

// The condition 1=2 gives a result set with no rows. Appending and posting one row through the
// shared set must clear the empty sign, and so must switching to the goods list.
TEST_F(Grid, AnEmptyGridSaysSo) {
    QWidget window;
    auto* grid = new DataGrid(&window);
    db::ResultSet rows = m.db().open("select bianhao, mingcheng from sp where 1=2");
    grid->setResultSet(rows);
    window.show();
    EXPECT_TRUE(grid->showsEmptySign());
    rows.append();
    rows.setValue("bianhao", "SP9");
    rows.setValue("mingcheng", "垫片");
    rows.post();
    EXPECT_FALSE(grid->showsEmptySign());
    grid->setResultSet(goods());
    EXPECT_FALSE(grid->showsEmptySign());
}

// The footer label is set on bianhao. Once bianhao is hidden and leixing is moved to the front,
// the label shows under leixing, and the export takes it as its first footer cell too.
TEST_F(Grid, TheFooterStartsWithTotalEvenWhenItsLabelColumnIsHidden) {
    DataGrid grid;
    grid.setResultSet(goods());
    grid.setFooterVisible(true);
    grid.setFooter("bianhao", FooterKind::Text, "合计：");
    grid.setFooter("mingcheng", FooterKind::Count);
    grid.setFooter("xianxian", FooterKind::Sum);
    EXPECT_EQ(grid.shownFooterText("bianhao"), "合计：");
    EXPECT_EQ(grid.shownFooterText("mingcheng"), "3");
    // A list hides the code column: the first column shown takes the label if it is free.
    grid.setColumnVisible("bianhao", false);
    QHeaderView* header = grid.view()->horizontalHeader();
    header->moveSection(header->visualIndex(grid.columnOf("leixing")), 0);
    EXPECT_EQ(grid.shownFooterText("leixing"), "合计：");
    EXPECT_EQ(grid.exportData().footer.value(0), "合计：");
    // A grid without figures in its footer shows no label.
    DataGrid plain;
    plain.setResultSet(goods());
    plain.setFooterVisible(true);
    EXPECT_EQ(plain.shownFooterText("bianhao"), "");
}
