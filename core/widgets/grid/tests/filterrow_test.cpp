// The grid's filter row over real result sets: what a cell lets pass, how the rows, the footer
// and the window's row follow it, how it is used from the keyboard, and the export of a list
// (filtered or still filling) to a workbook read back as a spreadsheet program reads it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

#include "core/sheet/workbook.h"
#include "core/testsupport/keyboard.h"
#include "core/testsupport/programfoldertest.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/grid/gridfilter.h"

using namespace jxc;

namespace {

// Each case builds a filter from the typed text and whether its column is numeric, then asks
// whether one cell passes. Numeric conditions compare against the value, while text searches look
// in the shown text, so a case leaves empty whichever of the two it does not test. For example,
// 0.3 - 0.2 in doubles is slightly below 0.1, and it must still count as equal to a typed 0.1.
TEST(ColumnFilter, ReadsWhatIsTypedAsATextOrANumberCondition) {
    const struct {
        const char* typed;
        bool numeric;
        QVariant value;
        const char* shown;
        bool passes;
        // Each case's reason is handed to SCOPED_TRACE, so a failing case names itself in the
        // output.
        const char* why;
    } cases[] = {
        {"", false, "x", "螺丝", true, "nothing typed lets every row pass"},
        {"  ", true, 5.0, "5", true, "nor do spaces"},
        {"丝", false, {}, "螺丝", true, "text is looked for anywhere in the cell"},
        {"sp", false, {}, "XSP1", true, "without regard to case"},
        {"丝钉", false, {}, "螺丝", false, "the whole text must be there"},
        {"10", true, 10.0, "10", true, "a number means equal"},
        {"10", true, 100.0, "100", false, "not contained: 100 is not 10"},
        {"1.5", true, 1.5, "1.50", true, "numbers compare as numbers, not as shown"},
        {"0.1", true, 0.3 - 0.2, "0.10", true, "the binary noise of a sum is no difference"},
        {">10", true, 10.5, "", true, "greater"},
        {">10", true, 10.0, "", false, "greater is strictly greater"},
        {">=10", true, 10.0, "", true, "at least"},
        {"<5", true, -2.0, "", true, "negative stock is less"},
        {"<=5", true, 5.0, "", true, "at most"},
        {"<>0", true, 0.0, "", false, "not equal"},
        {"!=0", true, 3.0, "", true, "not equal, the other way to write it"},
        {"=-2", true, -2.0, "", true, "a sign before a negative number"},
        {"> 10", true, 11.0, "", true, "a space after the sign"},
        {"＞＝１０", true, 10.0, "", true, "full-width signs and digits of an input method"},
        {"10", true, QVariant("10"), "10", true, "a number the engine gives as text"},
        {"<10", true, QVariant(), "", false, "an empty cell holds no number"},
        {"件", true, 5.0, "5件", true, "a word in a number column is looked for in the text"},
        {">10", false, 11.0, "11", false, "a text column looks for the text as typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new filter is built for each case, so no condition is carried from one case into the
        // next.
        const ColumnFilter f(QString::fromUtf8(c.typed), c.numeric);
        EXPECT_EQ(f.accepts(c.value, QString::fromUtf8(c.shown)), c.passes);
    }
}

// Adds four goods to the sp table on top of the base fixture. SP1 and SP2 share 螺 in their names,
// three of the four are 五金, and jinjia runs 0.1, 0.2, 3, 10, which lets the tests predict exactly
// which rows each filter leaves.
class FilterRow : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The rows are inserted only when the base set-up has not already failed fatally.
        if (HasFatalFailure()) return;
        const char* rows[] = {"('SP1', '螺丝', 0.1, 1.5, '五金')",
                              "('SP2', '螺母', 0.2, 2.25, '五金')", "('SP3', '油漆', 3, 3, '涂料')",
                              "('SP4', 'Screw', 10, 12, '五金')"};
        for (const char* r : rows)
            db().exec(QStringLiteral("insert into sp (bianhao, mingcheng, jinjia, xianxian, "
                                     "leixing) values ") +
                      QString::fromUtf8(r));
    }

    // The rows are ordered by code, so the rows shown always come in the fixed order SP1..SP4 that
    // the tests compare as whole lists.
    db::ResultSet goods() {
        return db().open(
            "select bianhao, mingcheng, jinjia, xianxian, leixing from sp order by bianhao");
    }

    // A window with the grid, shown and active, so that keys go where the focus is.
    DataGrid* showGrid(QWidget& window, db::ResultSet rows, int width = 800) {
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new DataGrid(&window);
        layout->addWidget(grid);
        // A button after the grid gives Tab somewhere to go when it leaves the grid; the tests
        // find it by its object name.
        auto* next = new QPushButton("确定", &window);
        next->setObjectName("next");
        layout->addWidget(next);
        grid->setResultSet(rows);
        grid->setFooterVisible(true);
        // The footers are a label under the code, a row count under the name and a sum under
        // jinjia, so each filter step can check that they follow the rows left.
        grid->setFooter("bianhao", FooterKind::Text, "合计：");
        grid->setFooter("mingcheng", FooterKind::Count);
        grid->setFooter("jinjia", FooterKind::Sum);
        window.resize(width, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        return grid;
    }
};

// Reads the code of each row the model holds now, that is, the rows left after filtering, in
// display order.
QStringList shownCodes(const DataGrid* grid) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->text(r, grid->columnOf("bianhao"));
    return out;
}

using test::pressKey;
using test::typeText;

TEST_F(FilterRow, EachCellNarrowsItsColumnAndTheFooterAndTheWindowsRowFollow) {
    db::ResultSet rows = goods();
    QWidget window;
    DataGrid* grid = showGrid(window, rows);
    // Counts filterChanged emissions from here on, so the end of the keyboard steps can check that
    // at least one was sent.
    QSignalSpy changes(grid, &DataGrid::filterChanged);
    // Puts the result set on its third row, SP3, which the first filter hides. This shows whether
    // the window's row moves to one still visible.
    rows.setPosition(2);  // the window works on 油漆
    EXPECT_FALSE(grid->filterRowVisible());

    grid->setFilterRowVisible(true);
    EXPECT_TRUE(grid->filterRowVisible());
    ASSERT_EQ(QApplication::focusWidget(), grid->filterCell("bianhao")) << "the first cell";
    // The tooltip hint depends on the column kind: jinjia is numeric and gets the hint for
    // conditions, while mingcheng is text.
    EXPECT_EQ(grid->filterCell("jinjia")->toolTip(), filterCellHint(true));
    EXPECT_EQ(grid->filterCell("mingcheng")->toolTip(), filterCellHint(false));
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid->filterCell("mingcheng"));
    typeText("螺");
    EXPECT_EQ(shownCodes(grid), (QStringList{"SP1", "SP2"}));
    EXPECT_EQ(grid->footerText("mingcheng"), "2");
    // Only SP1 and SP2 are left, so the footer sums 0.1 + 0.2 and shows the total to two places as
    // 0.30.
    EXPECT_EQ(grid->footerText("jinjia"), "0.30");
    EXPECT_EQ(rows.asString("bianhao"), "SP1") << "the window's row is one the user sees";
    typeText("丝");
    EXPECT_EQ(shownCodes(grid), QStringList{"SP1"});
    pressKey(Qt::Key_Backspace);
    EXPECT_EQ(shownCodes(grid), (QStringList{"SP1", "SP2"})) << "a shorter text widens again";

    // A second column's condition holds as well.
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid->filterCell("jinjia"));
    // With 螺 still on the name, >0.1 on jinjia leaves only SP2 (0.2). SP1's 0.1 fails because
    // greater means strictly greater, and the sum becomes 0.20.
    typeText(">0.1");
    EXPECT_EQ(shownCodes(grid), QStringList{"SP2"});
    EXPECT_EQ(grid->filterText("mingcheng"), "螺");
    EXPECT_EQ(grid->footerText("jinjia"), "0.20");
    EXPECT_EQ(rows.asString("bianhao"), "SP2");

    // Esc clears the cell and leaves the window open; Down goes into the rows.
    pressKey(Qt::Key_Escape);
    // Esc empties only the jinjia cell; the name cell keeps 螺, so SP1 and SP2 come back.
    EXPECT_EQ(grid->filterText("jinjia"), "");
    EXPECT_EQ(shownCodes(grid), (QStringList{"SP1", "SP2"}));
    EXPECT_TRUE(window.isVisible());
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
    EXPECT_GE(grid->currentRow(), 0);
    EXPECT_GT(changes.count(), 0);
    // Up from the first row comes back to the filter of the cursor's column; Tab from the rows
    // leaves the grid, and Shift+Tab comes back to the rows.
    grid->setCurrentRow(0);
    // The cursor is put in the mingcheng column of the first row, so Up must pick that column's
    // filter cell rather than the first one.
    grid->view()->setCurrentIndex(grid->model()->index(0, grid->columnOf("mingcheng")));
    pressKey(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), grid->filterCell("mingcheng"));
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QPushButton*>("next"));
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());

    // Hiding the row lifts its filters.
    grid->setFilterRowVisible(false);
    EXPECT_FALSE(grid->filterRowVisible());
    // All four goods are back because hiding the row drops every condition, and the cells keep no
    // text for a later showing.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->filterText("mingcheng"), "");
    EXPECT_FALSE(grid->filterCell("mingcheng")->isVisible());
}

// A 260-pixel window is narrower than the columns, so the cells must track the sections through
// resizing, moving and horizontal scrolling.
TEST_F(FilterRow, CellsStayUnderTheirColumnsAndTabFollowsTheScreenOrder) {
    QWidget window;
    DataGrid* grid = showGrid(window, goods(), 260);
    grid->setStretchField({});
    QHeaderView* header = grid->view()->horizontalHeader();
    // The header's height before the row is shown, kept to prove the row adds to it.
    const int titleHeight = header->height();
    grid->setFilterRowVisible(true);
    EXPECT_GT(header->height(), titleHeight) << "the header makes room for the row";
    // For each field there must be a cell. A hidden column's cell is hidden; a shown column's cell
    // matches its section's position in viewport coordinates and its width. The cell sits one
    // pixel under the header viewport's bottom, because QRect::bottom is the last pixel row inside
    // it.
    const auto expectAligned = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const QString& field : grid->fields()) {
            const int column = grid->columnOf(field);
            QLineEdit* cell = grid->filterCell(field);
            ASSERT_NE(cell, nullptr);
            if (header->isSectionHidden(column)) {
                EXPECT_FALSE(cell->isVisible()) << field.toStdString();
                continue;
            }
            EXPECT_TRUE(cell->isVisible()) << field.toStdString();
            EXPECT_EQ(cell->x(), header->sectionViewportPosition(column)) << field.toStdString();
            EXPECT_EQ(cell->width(), header->sectionSize(column)) << field.toStdString();
            EXPECT_EQ(cell->y(), header->viewport()->geometry().bottom() + 1) << "below the titles";
        }
    };
    expectAligned("shown");
    header->resizeSection(grid->columnOf("mingcheng"), 150);
    expectAligned("a column resized");
    // Moving xianxian to visual index 0 makes the screen order xianxian, bianhao, mingcheng,
    // jinjia, leixing, which the Tab steps below depend on.
    header->moveSection(header->visualIndex(grid->columnOf("xianxian")), 0);
    expectAligned("a column moved first");
    grid->view()->horizontalScrollBar()->setValue(grid->view()->horizontalScrollBar()->maximum());
    ASSERT_GT(grid->view()->horizontalScrollBar()->value(), 0);
    expectAligned("scrolled to the right");
    grid->view()->horizontalScrollBar()->setValue(0);

    // A hidden column takes its cell and its filter along.
    grid->setFilterText("leixing", "五金");
    // 五金 keeps SP1, SP2 and SP4.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    grid->setColumnVisible("leixing", false);
    expectAligned("a column hidden");
    // Hiding leixing dropped its 五金 condition as well, so all four rows are back.
    EXPECT_EQ(grid->model()->rowCount(), 4);

    // Showing the row again starts in the first cell on screen; Tab goes on in screen order,
    // from the last cell into the rows.
    grid->setFilterRowVisible(true);
    // The first cell on screen is xianxian because of the move above, not bianhao, the first
    // field.
    ASSERT_EQ(QApplication::focusWidget(), grid->filterCell("xianxian"));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid->filterCell("bianhao"));
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), grid->filterCell("xianxian"));
    // From xianxian, three Tabs pass bianhao and mingcheng and land on jinjia. leixing is hidden,
    // so jinjia is the last cell and the next Tab goes into the rows.
    for (int i = 0; i < 3; ++i)
        pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid->filterCell("jinjia"));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
}

// Adds SP0005..SP3000 named G5..G3000. Case-blind, g29 matches G29, the ten names G290..G299 and
// the hundred names G2900..G2999: 111 rows.
TEST_F(FilterRow, AFilterHoldsForTheWindowsNextQueryAndForAListStillFilling) {
    db().begin();
    for (int i = 5; i <= 3000; ++i)
        db().exec("insert into sp (bianhao, mingcheng, jinjia) values (?, ?, 1)",
                  {QString("SP%1").arg(i, 4, 10, QChar('0')), QString("G%1").arg(i)});
    db().commit();
    const QString sql = "select bianhao, mingcheng, jinjia from sp order by bianhao";
    QWidget window;
    // Only the first 50 rows by code, SP0005..SP0054, are read at first; the rest stays unread
    // while the model is filling.
    DataGrid* grid = showGrid(window, db().openFirstRows(sql, 50));
    ASSERT_TRUE(grid->model()->isFilling());
    grid->setFilterRowVisible(true);
    grid->setFilterText("mingcheng", "g29");
    // Among those 50 rows only G29 matches, so the count is below the full 111.
    EXPECT_LT(grid->model()->rowCount(), 111) << "only the rows read so far";
    grid->readAll();
    EXPECT_FALSE(grid->model()->isFilling());
    EXPECT_EQ(grid->model()->rowCount(), 111);  // G29, G290..G299, G2900..G2999
    EXPECT_EQ(grid->footerText("mingcheng"), "111");

    // The window queries anew: the filter narrows the new rows too.
    db::ResultSet again = db().openFirstRows(sql, 50);
    // The filter text stays in its cell across the new result set, and the new rows are narrowed
    // by it as they are read.
    grid->setResultSet(again);
    grid->readAll();
    EXPECT_EQ(grid->model()->rowCount(), 111);
    EXPECT_EQ(grid->filterCell("mingcheng")->text(), "g29");
    // The new set's current row is one the filter lets through.
    EXPECT_TRUE(again.asString("mingcheng").startsWith("G29"));
}

// A list's rows as the grid reads them, noting whether the rest is read under the busy cursor.
class WatchedRows : public ResultSetSource {
public:
    using ResultSetSource::ResultSetSource;
    // readBusy starts true and turns false for good at the first read made without the wait cursor
    // overriding. reads counts the calls, so the test can tell that reading happened at all.
    bool readMore(int maxRows) override {
        const QCursor* cursor = QApplication::overrideCursor();
        readBusy = readBusy && cursor && cursor->shape() == Qt::WaitCursor;
        ++reads;
        return ResultSetSource::readMore(maxRows);
    }
    bool readBusy = true;
    int reads = 0;
};

TEST_F(FilterRow, AnExportStartedWhileTheListFillsWritesEveryRow) {
    constexpr int kRows = 100000;
    db().begin();
    for (int i = 0; i < kRows; ++i)
        db().exec("insert into sp (bianhao, mingcheng, jinjia) values (?, ?, 0.01)",
                  {QString("X%1").arg(i, 6, 10, QChar('0')), QString("G%1").arg(i)});
    db().commit();
    auto rows = std::make_shared<WatchedRows>(db().openFirstRows(
        "select bianhao, mingcheng, jinjia from sp where bianhao like 'X%' order by bianhao",
        kListFirstRows));
    // The grid is never shown: the export must read the rest of the list without a window.
    DataGrid grid;
    grid.setSource(rows);
    grid.setFooterVisible(true);
    grid.setFooter("mingcheng", FooterKind::Count);
    grid.setFooter("jinjia", FooterKind::Sum);
    ASSERT_TRUE(grid.model()->isFilling());

    const QString path = dir.path("all.xlsx");
    // The export starts while the list is still filling, so it must read every remaining row
    // first.
    ASSERT_TRUE(grid.exportTo(path, ExportFormat::Xlsx));
    EXPECT_GT(rows->reads, 0);
    EXPECT_TRUE(rows->readBusy) << "the rest is read under the busy cursor";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and the cursor is back";
    EXPECT_FALSE(grid.model()->isFilling());

    const sheet::Sheet sheet = sheet::openWorkbook(path)->sheet(0);
    // The sheet holds one title row, the 100000 data rows and one footer row: 100002 rows.
    ASSERT_EQ(sheet.rowCount(), kRows + 2);  // titles, the rows, the footer
    EXPECT_EQ(sheet.cell(1, 0).text, "X000000");
    EXPECT_EQ(sheet.cell(kRows, 0).text, "X099999");
    // The footer is row kRows + 1. The count is 100000, and the sum is 100000 × 0.01 = 1000.
    EXPECT_EQ(sheet.cell(kRows + 1, 1).number, kRows);
    EXPECT_DOUBLE_EQ(sheet.cell(kRows + 1, 2).number, 1000.0);
}

TEST_F(FilterRow, TheWorkbookHoldsTheRowsShownAndTheFootersFiguresAsNumbers) {
    // A price with three decimals shows whether the workbook gets the exact sum or the two-place
    // figure the footer shows.
    db().exec("update sp set jinjia = 1.255 where bianhao = 'SP2'");
    QWidget window;
    DataGrid* grid = showGrid(window, goods());
    grid->setFooter("xianxian", FooterKind::Sum);
    grid->setFilterRowVisible(true);
    grid->setFilterText("leixing", "五金");
    const QString path = dir.path("shown.xlsx");
    ASSERT_TRUE(grid->exportTo(path, ExportFormat::Xlsx));

    const sheet::Sheet sheet = sheet::openWorkbook(path)->sheet(0);
    // 五金 keeps SP1, SP2 and SP4. Row 0 holds the titles, so SP4 is row 3 and the footer is row 4.
    ASSERT_EQ(sheet.rowCount(), 5);  // titles, SP1, SP2, SP4, the footer
    EXPECT_EQ(sheet.cell(3, 0).text, "SP4");
    const struct {
        int column;
        sheet::Cell::Type type;
        double number;
        const char* text;
    } footer[] = {
        {0, sheet::Cell::Type::Text, 0, "合计："},
        {1, sheet::Cell::Type::Number, 3, ""},       // the count
        {2, sheet::Cell::Type::Number, 11.355, ""},  // money, exact
        {3, sheet::Cell::Type::Number, 15.75, ""},   // a quantity
        {4, sheet::Cell::Type::Empty, 0, ""},
    };
    for (const auto& f : footer) {
        SCOPED_TRACE(f.column);
        const sheet::Cell& cell = sheet.cell(4, f.column);
        EXPECT_EQ(cell.type, f.type);
        EXPECT_DOUBLE_EQ(cell.number, f.number);
        EXPECT_EQ(cell.text, QString::fromUtf8(f.text));
    }
}

}  // namespace
