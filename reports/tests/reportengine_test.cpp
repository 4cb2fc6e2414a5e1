// The report engine: filling, variables, broken templates, pages and exports.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/sheet/workbook.h"
#include "core/testsupport/filedialog.h"
#include "core/testsupport/tempfolder.h"
#include "core/testsupport/uirules.h"
#include "core/util/inifile.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"
#include "reports/reportdesigner.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"
#include "reports/tests/reportfixtures.h"

namespace jxc::reports {
namespace {

using test::at;
using test::rows;

QString fill(const QString& templateText, ReportEngine& engine) {
    // Prepares the template text with the engine's datasets and returns the report as plain text.
    return engine.prepare(templateText).toText();
}

// Reads one named entry of an archive with libzip. When the archive cannot be opened or the entry
// is missing, it returns an empty array, so the callers' contains() checks fail instead of
// crashing.
QByteArray zipEntry(const QString& archive, const char* name) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return {};
    QByteArray content;
    if (zip_file_t* file = zip_fopen(zip, name, 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        // Reads in 4096-byte chunks until zip_fread gives 0 at the end or a negative value on
        // error; after an error, what was read so far is returned.
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            content.append(buffer, n);
        zip_fclose(file);
    }
    zip_close(zip);
    return content;
}

TEST(ReportEngine, RowsAreFormattedByKindAndNumbered) {
    ReportEngine engine;
    // The third argument of rows names price as the money column. That is why 45.0 prints as 45.00
    // while qty 10.0 prints as 10.
    engine.setDataset("d", rows("name,price,qty,day,paid,note",
                                {{"杯", 45.0, 2.5, at(3), true, QVariant()},
                                 {"<b>伞</b>", 1.005, 10.0, at(4, 8, 5), false, "x"}},
                                "price"));
    // {{^note}} prints 无 only where note is empty: the first row's QVariant() gives 无, the second
    // row's "x" gives x. The d_合计 section sums price: 45 + 1.005 = 46.005, which keeps its third
    // place.
    const QString text = fill(
        "{{#d}}<p>{{序号}};{{name}};{{price}};{{qty}};{{day}};{{paid}};"
        "{{note}}{{^note}}无{{/note}}</p>{{/d}}<p>{{#d_合计}}{{price}}{{/d_合计}}</p>",
        engine);
    // Money as the grids show it (two places, more only where the amount has them, never
    // rounded away), quantities as short as they are, markup in data printed as text, and an
    // empty field taking the template's fallback.
    EXPECT_EQ(text,
              "1;杯;45.00;2.5;2026-03-03;是;无\n"
              "2;<b>伞</b>;1.005;10;2026-03-04 08:05;否;x\n"
              "46.005\n");
}

TEST(ReportEngine, SumsCountsAndTheHeaderAroundTheLines) {
    ReportEngine engine;
    engine.setDataset("frxDBDatasetz", test::tradeHeader());
    engine.setDataset("frxDBDatasetc", test::tradeLines("danjia"));
    // The lines dataset sits inside the header section. 序号 counts the lines, frxDBDatasetc_合计
    // gives their totals, and frxDBDatasetc_行数 gives their count, 2.
    const QString text = fill(
        "{{#frxDBDatasetz}}<p>{{liushuihao}}</p>{{#frxDBDatasetc}}<p>{{序号}} {{mingcheng}} "
        "{{xh}}</p>{{/frxDBDatasetc}}{{/frxDBDatasetz}}"
        "<p>{{#frxDBDatasetc_合计}}{{shuliang}}/{{xjjine}}/{{danjia}}{{/frxDBDatasetc_合计}} "
        "{{frxDBDatasetc_行数}}</p>",
        engine);
    // A line without a size shows nothing there rather than a field of the header.
    EXPECT_EQ(text, "XS1024\n1 不锈钢保温杯\n2 实木地板 1200x150\n13/1365.00/350.00 2\n");
}

TEST(ReportEngine, VariablesAreAskedOfTheWindowByName) {
    ReportEngine engine;
    engine.setDataset("d", rows("a", {{"x"}}));
    QStringList asked;
    // The callback has three outcomes: a text is printed, an empty text prints nothing, and
    // std::nullopt leaves the name unknown, so {{^金额大写}} prints its "-" fallback.
    engine.setVariables([&](const QString& name) -> std::optional<QString> {
        asked << name;
        if (name == "公司名称") return QString("蓝天商贸");
        if (name == "结束日期") return QString();
        return std::nullopt;
    });
    const QString text = fill(
        "<p>{{公司名称}}|{{结束日期}}|{{金额大写}}{{^金额大写}}-{{/金额大写}}"
        "</p>{{#d}}<p>{{a}}</p>{{/d}}",
        engine);
    EXPECT_EQ(text, "蓝天商贸||-\nx\n");
    // Sorted before comparing so that the order of asking does not matter. The expected list holds
    // the field a but not the dataset name d.
    asked.sort();
    // Dataset names are the engine's own and are never asked.
    EXPECT_EQ(asked, (QStringList{"a", "公司名称", "结束日期", "金额大写"}));
}

TEST(ReportEngine, GroupsCollectRowsByTheFirstKeyPresent) {
    ReportEngine engine;
    engine.setDataset("frxDBDataset1", test::salesStat());
    // The key list is tried in order. nosuch is absent, so rows are grouped by khmc, and as=g
    // names the section. 序号 restarts at 1 in each group, as the single line under 赵六 shows.
    const QString text = fill(
        "<meta name=\"jxc-group\" content=\"dataset=frxDBDataset1; key=nosuch|khmc; as=g\">"
        "{{#g}}<p>{{键}} {{行数}} {{#合计}}{{shuliang}} {{xjjine}}{{/合计}}</p>"
        "{{#行}}<p>{{序号}} {{mingcheng}}</p>{{/行}}{{/g}}",
        engine);
    EXPECT_EQ(text,
              "王五商店 2 8 360.00\n1 不锈钢保温杯\n2 不锈钢保温杯\n"
              "赵六 1 3 915.00\n1 实木地板\n");
}

TEST(ReportEngine, ResultSetGivesItsVisibleRowsTypedByColumn) {
    jxc::test::TempFolder dir;
    ASSERT_TRUE(copyTemplate(dir.path()));
    db::schema::createNewDatabase(databasePath(dir.path()));
    Tdm m;
    m.start(dir.path());
    // The filter set below keeps only this second row, so the sum must be 50.50 from it alone, not
    // 350.50.
    m.db().exec("insert into gsqtsr (srxm,gsmc,jine,rq) values (\"房租\",\"甲\",300,#2026-3-16#)");
    m.db().exec("insert into gsqtsr (srxm,gsmc,jine,rq) values (\"运费\",\"乙\",50.5,#2026-3-17#)");
    db::ResultSet rs = m.db().open("select srxm,jine,rq,jine*2 as twice from gsqtsr order by id");
    rs.setFilter("srxm = '运费'");
    rs.setFiltered(true);
    ReportEngine engine;
    engine.setDataset("d", rs);
    // twice, computed as jine*2 = 101, prints without places, while jine prints as 50.50.
    EXPECT_EQ(fill("{{#d}}<p>{{srxm}} {{jine}} {{rq}} {{twice}}</p>{{/d}}"
                   "<p>{{#d_合计}}{{jine}}{{/d_合计}}</p>",
                   engine),
              "运费 50.50 2026-03-17 101\n50.50\n");
}

TEST(ReportEngine, MissingTemplateIsNoErrorAndGivesAnEmptyReport) {
    ReportEngine engine;
    // load fails for a missing file but still keeps its name. prepare then gives an empty one-page
    // report without an error, and it exports as a PDF.
    EXPECT_FALSE(engine.load("/nonexistent/report/库存.fr3"));
    EXPECT_EQ(engine.fileName(), "/nonexistent/report/库存.fr3");
    const PreparedReport report = engine.prepare();
    EXPECT_EQ(report.error(), "");
    EXPECT_EQ(report.pageCount(), 1);
    jxc::test::TempFolder out;
    EXPECT_EQ(report.exportPdf(out.path("empty.pdf")), "");
}

TEST(ReportEngine, BrokenTemplatesOpenWithAVisibleErrorLine) {
    struct Case {
        const char* why;
        const char* text;
        const char* error;
    } cases[] = {
        {"section never closed", "<p>{{#d}}{{a}}</p>", "报表模板有错误：Unclosed section"},
        {"section closed by another name", "{{#d}}x{{/e}}", "报表模板有错误：Unclosed section"},
        {"tag never closed", "<p>{{a</p>", "报表模板有错误：Unclosed tag"},
        {"table never closed", "<table><tr><td>{{a}}</td></tr>", "报表模板有错误：有 1 个 <table>"},
        {"table closed twice", "<table></table></table>", "报表模板有错误：第 1 行的 </table>"},
        {"HTML tag cut short", "<p>a</p>\n<td class=\"x\"\n<p>b</p>",
         "报表模板有错误：第 2 行的 HTML 标签没有结束"},
    };
    ReportEngine engine;
    engine.setDataset("d", rows("a", {{"x"}}));
    // Markup inside a comment and a lone '<' in text are no errors.
    EXPECT_EQ(engine.prepare("<!-- <td <table> -->\n<p>1 < 2</p>").error(), "");
    jxc::test::TempFolder out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const PreparedReport report = engine.prepare(QString::fromUtf8(c.text));
        // Only the start is compared because the message goes on with detail after this prefix.
        EXPECT_TRUE(report.error().startsWith(QString::fromUtf8(c.error)))
            << report.error().toStdString();
        // The error is the first thing on the page, and the report still prints.
        EXPECT_TRUE(report.toText().startsWith(report.error())) << report.toText().toStdString();
        // Even a broken template exports a PDF without an error message.
        EXPECT_EQ(report.exportPdf(out.path("broken.pdf")), "");
    }
}

TEST(ReportEngine, PageSetupFromTheTemplate) {
    struct Case {
        const char* content;
        QSizeF size;
        double margin;
        bool numbers;
    } cases[] = {
        {"", {210, 297}, 12, true},
        {"size=A4; orientation=landscape; margin=10", {297, 210}, 10, true},
        {"size=A5", {148, 210}, 12, true},
        {"size=241x140; margin=6", {241, 140}, 6, true},
        {"size=80x250; margin=3; numbers=no", {80, 250}, 3, false},
        {"size=5x5; margin=-3", {210, 297}, 12, true},  // nonsense falls back to the defaults
    };
    // The last case shows that nonsense resets the whole setup, size included: 5x5 with margin -3
    // falls back to A4 portrait, 210x297, with a 12 mm margin. Landscape swaps A4 to 297x210.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const PageSetup setup =
            pageSetupOf(QString("<meta name=\"jxc-page\" content=\"%1\">").arg(c.content));
        EXPECT_EQ(setup.sizeMm, c.size);
        EXPECT_EQ(setup.marginMm, c.margin);
        EXPECT_EQ(setup.pageNumbers, c.numbers);
    }
}

// A long list: 120 rows under a header row on A5 paper.
ReportEngine longList() {
    ReportEngine engine;
    QList<QVariantList> values;
    // qty runs from 0 to 119 as doubles, so the last row's quantity is 119.
    for (int i = 0; i < 120; ++i)
        values << QVariantList{QString("商品%1").arg(i), 1.0 * i};
    engine.setDataset("d", rows("name,qty", values));
    engine.setSource(
        "<meta name=\"jxc-page\" content=\"size=A5\"><p>标题</p>"
        "<table border=\"1\"><thead><tr><th>名称</th><th>数量</th></tr></thead>"
        "{{#d}}<tr><td>{{name}}</td><td>{{qty}}</td></tr>{{/d}}</table>");
    return engine;
}

TEST(ReportEngine, LongTablesRunOverPagesWithTheirHeaderRepeated) {
    // Of the frames in the root frame, the last table found is kept. It must have one header row
    // from thead and 121 rows: 120 data rows plus the header.
    const PreparedReport report = longList().prepare();
    EXPECT_GE(report.pageCount(), 3);
    QTextTable* table = nullptr;
    for (auto it = report.document().rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) table = t;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().headerRowCount(), 1);
    EXPECT_EQ(table->rows(), 121);
}

TEST(ReportEngine, ExportsWriteEveryPage) {
    jxc::test::TempFolder out;
    const PreparedReport report = longList().prepare();
    const int pages = report.pageCount();

    ASSERT_EQ(report.exportPdf(out.path("list.pdf")), "");
    QFile pdf(out.path("list.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // "/Type /Page" also matches inside "/Type /Pages", so the Pages count is subtracted to leave
    // one match per page.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), pages);
    // The Chinese font travels inside the file.
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_TRUE(bytes.contains("WenQuanYi"));

    // One file is written per page, named list_1.jpg to list_N.jpg. At 100 dpi, A5's 148 mm gives
    // 148 / 25.4 × 100 ≈ 582.7, so 583, and 210 mm gives ≈ 826.8, so 827.
    ASSERT_EQ(report.exportJpeg(out.path("list.jpg"), 100), "");
    for (int page = 1; page <= pages; ++page) {
        QImage image(out.path(QString("list_%1.jpg").arg(page)));
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_EQ(image.size(), QSize(583, 827));  // A5 at 100 dpi
    }
    // No file exists past the last page.
    EXPECT_FALSE(QFile::exists(out.path(QString("list_%1.jpg").arg(pages + 1))));

    ASSERT_EQ(report.exportXlsx(out.path("list.xlsx")), "");
    const QByteArray sheet = zipEntry(out.path("list.xlsx"), "xl/worksheets/sheet1.xml");
    // 119, the last quantity, must be stored as a numeric value in the sheet, while names go to
    // the shared strings.
    EXPECT_TRUE(sheet.contains("<v>119</v>"));  // quantities as numbers
    const QByteArray strings = zipEntry(out.path("list.xlsx"), "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains(QString("商品119").toUtf8()));

    ASSERT_EQ(report.exportOdt(out.path("list.odt")), "");
    EXPECT_TRUE(zipEntry(out.path("list.odt"), "content.xml").contains(QString("商品7").toUtf8()));

    // An unwritable path gives a message rather than an empty text.
    EXPECT_NE(report.exportPdf(out.path("no/such/folder/list.pdf")), "");
}

// Each row of a sheet's first five columns, a cell written as n:number, t:text or nothing.
QStringList sheetRows(const QString& path) {
    // Formats each row's first five cells as n:value for a number, t:value for text, or an empty
    // string; for example, the amount 12.5 becomes "n:12.5". Cells are joined with " | ".
    const sheet::Sheet sheet = sheet::openWorkbook(path)->sheet(0);
    QStringList out;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) {
            const sheet::Cell& cell = sheet.cell(r, c);
            cells << (cell.type == sheet::Cell::Type::Number ? "n:" + cell.toText()
                      : cell.isEmpty()                       ? QString()
                                                             : "t:" + cell.toText());
        }
        out << cells.join(" | ");
    }
    return out;
}

// The spreadsheet holds what the page shows where the page shows it: a numeric field as a
// number, any other text as text even when it reads like a number, and a cell spanning columns
// or rows merged over them, so that the totals stand under their titles.
TEST(ReportEngine, TheSpreadsheetKeepsTextsAsTextAndCellsUnderTheirTitles) {
    jxc::test::TempFolder out;
    ReportEngine engine;
    // amount is the money column. "0618" is given as text and must stay text in the sheet despite
    // its digits.
    engine.setDataset("d",
                      rows("model,qty,amount", {{"0618", 2.0, 12.5}, {"A-7", 3.0, 0.1}}, "amount"));
    engine.setVariables([](const QString& name) -> std::optional<QString> {
        if (name == "单号") return QString("00123");
        return std::nullopt;
    });
    const PreparedReport report = engine.prepare(
        "<p>单号：{{单号}}</p><p>{{单号}}</p>"
        "<table border=\"1\"><thead><tr><th>序号</th><th>型号</th><th>说明</th><th>数量</th>"
        "<th>金额</th></tr></thead>"
        "{{#d}}<tr><td>{{序号}}</td><td>{{model}}</td><td>{{model}} 号</td><td>{{qty}}</td>"
        "<td>{{amount}}</td></tr>{{/d}}"
        "<tr><td colspan=\"3\">合计</td><td>{{#d_合计}}{{qty}}{{/d_合计}}</td>"
        "<td>{{#d_合计}}{{amount}}{{/d_合计}}</td></tr>"
        "<tr><td rowspan=\"2\">备注</td><td colspan=\"4\">{{d_行数}} 行</td></tr>"
        "<tr><td>1</td><td>2</td><td>3</td><td>4</td></tr></table>");
    // The spreadsheet rows are the two paragraphs, the header, two data rows, the totals, and the
    // two remark rows, so the totals sit on row 6. Totals: qty 2 + 3 = 5, amount 12.5 + 0.1 =
    // 12.6.
    ASSERT_EQ(report.error(), "");
    ASSERT_EQ(report.exportXlsx(out.path("note.xlsx")), "");
    EXPECT_EQ(sheetRows(out.path("note.xlsx")),
              (QStringList{
                  "t:单号：00123 |  |  |  | ",
                  "t:00123 |  |  |  | ",  // a variable is text, whatever it reads like
                  "t:序号 | t:型号 | t:说明 | t:数量 | t:金额",
                  "n:1 | t:0618 | t:0618 号 | n:2 | n:12.5", "n:2 | t:A-7 | t:A-7 号 | n:3 | n:0.1",
                  "t:合计 |  |  | n:5 | n:12.6", "t:备注 | t:2 行 |  |  | ",
                  " | t:1 | t:2 | t:3 | t:4",  // the template's own text stays text
              }));
    const QByteArray sheet = zipEntry(out.path("note.xlsx"), "xl/worksheets/sheet1.xml");
    // colspan="3" on row 6 merges A6:C6. rowspan="2" on row 7 merges A7:A8, which is why row 8's
    // first cell is empty. colspan="4" merges B7:E7.
    for (const char* merged : {"A6:C6", "A7:A8", "B7:E7"})
        EXPECT_TRUE(sheet.contains(QString("<mergeCell ref=\"%1\"/>").arg(merged).toUtf8()))
            << merged << "\n"
            << sheet.toStdString();

    // The marks that tell numbers apart reach no other output.
    const auto unmarked = [](const QString& text) {
        // U+E000 to U+E002 are private-use characters. The test requires that none of them appear
        // in the HTML, the text, or the ODT.
        for (const QChar ch : text)
            if (ch.unicode() >= 0xE000 && ch.unicode() <= 0xE002) return false;
        return true;
    };
    EXPECT_TRUE(unmarked(report.html()));
    EXPECT_TRUE(unmarked(report.toText()));
    // On the page, money keeps its two places (12.50), while the sheet stores the number 12.5.
    EXPECT_TRUE(report.toText().contains("0618 | 0618 号 | 2 | 12.50"))
        << report.toText().toStdString();
    ASSERT_EQ(report.exportOdt(out.path("note.odt")), "");
    const QString odt = QString::fromUtf8(zipEntry(out.path("note.odt"), "content.xml"));
    EXPECT_TRUE(odt.contains("0618") && odt.contains("12.50") && unmarked(odt));
    ASSERT_EQ(report.exportJpeg(out.path("note.jpg"), 50), "");
    EXPECT_FALSE(QImage(out.path("note.jpg")).isNull());
}

TEST(ReportEngine, PreviewIsBuiltWithThePaperAndAPdfButton) {
    ReportEngine engine = longList();
    QPrintPreviewDialog* preview = engine.createPreview();
    EXPECT_EQ(preview->windowTitle(), "打印预览");
    EXPECT_NE(preview->findChild<QAction*>("exportPdf"), nullptr);
    // The printer's page must be A5, within half a millimetre, because the template asks for
    // size=A5. The caller owns the dialog and deletes it.
    const QSizeF paper = preview->printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(paper.width(), 148, 0.5);
    EXPECT_NEAR(paper.height(), 210, 0.5);
    delete preview;
}

// On a 1366x768 screen the preview opens inside the work area, and its tool bar shows print,
// page setup and "导出PDF" themselves, not behind the bar's overflow handle (which hides the
// buttons of the actions it holds).
TEST(ReportEngine, ThePreviewFitsASmallScreenWithItsPrintButtonsInView) {
    const QSize workArea(1366, 728);  // 1366x768 less the panel
    // previewSize must leave at least 40 pixels for the title bar while staying at least 1000
    // wide.
    const QSize size = previewSize(workArea);
    EXPECT_LE(size.width(), workArea.width());
    EXPECT_LE(size.height() + 40, workArea.height()) << "room for the title bar";
    EXPECT_GE(size.width(), 1000) << "a page large enough to read";

    ReportEngine engine;
    engine.setSource("<p>小票</p>");
    QPrintPreviewDialog* preview = engine.createPreview();
    // A new preview starts at previewSize of the primary screen's available geometry.
    EXPECT_EQ(preview->size(),
              previewSize(QGuiApplication::primaryScreen()->availableGeometry().size()));
    // Resized to the small screen and shown, so the tool bar lays out at that width. A button
    // still visible is not hidden behind the overflow handle.
    preview->resize(size);
    preview->show();
    auto* bar = preview->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* action;
        const char* text;
    } const cases[] = {
        {"printAction", "打印"}, {"pageSetupAction", "打印设置"}, {"exportPdf", "导出PDF"}};
    for (const Case& c : cases) {
        auto* action = preview->findChild<QAction*>(c.action);
        ASSERT_NE(action, nullptr) << c.action;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text)) << "Qt's own texts in Chinese too";
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << c.action;
        EXPECT_TRUE(button->isVisible()) << c.action;
    }
    EXPECT_THAT(jxc::test::uiViolations(preview, {.screen = workArea}), ::testing::IsEmpty());
    delete preview;
}

TEST(ReportDesigner, PreviewsTheEditedSourceAndSavingRewritesTheFile) {
    jxc::test::TempFolder dir;
    const QString path = dir.write("report/库存.fr3", "<p>{{#d}}{{a}}{{/d}}</p>");
    ReportEngine engine;
    engine.load(path);
    engine.setDataset("d", rows("a", {{"第一行"}}));
    ReportDesigner designer(engine);
    // The designer's preview shows the loaded template already filled with the dataset.
    EXPECT_EQ(designer.previewView()->toPlainText(), "第一行");

    designer.sourceEdit()->setPlainText("<p>{{#d}}{{a}}</p>");
    designer.refreshPreview();
    // A section left open puts the error text both in errorText() and at the start of the preview.
    EXPECT_TRUE(designer.errorText().startsWith("报表模板有错误："));
    EXPECT_TRUE(designer.previewView()->toPlainText().startsWith("报表模板有错误："));

    designer.sourceEdit()->setPlainText("<p>新：{{#d}}{{a}}{{/d}}</p>");
    designer.refreshPreview();
    EXPECT_EQ(designer.errorText(), "");
    ASSERT_TRUE(designer.save());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "<p>新：{{#d}}{{a}}{{/d}}</p>");
    // Saving rewrites the loaded file and also changes the source the engine holds.
    EXPECT_EQ(engine.source(), "<p>新：{{#d}}{{a}}{{/d}}</p>");
}

// The save dialogs of the preview's PDF and of a new template name what they write, and a
// name typed without its extension gets it.
TEST(ReportDesigner, SaveDialogsOfferTheirFileTypeAndAddItsExtension) {
    jxc::test::TempFolder dir;
    ReportEngine engine;
    engine.setSource("<p>第一行</p>");
    {
        QPrintPreviewDialog* preview = engine.createPreview();
        // The dialog is answered with a path without an extension, so the .pdf and .fr3 endings
        // checked below must be added by the code.
        const auto seen = jxc::test::answerNextFileDialog(dir.path("报表"));
        preview->findChild<QAction*>("exportPdf")->trigger();
        EXPECT_EQ(seen->filters, QStringList{"PDF 文件 (*.pdf)"});
        EXPECT_GT(QFileInfo(dir.path("报表.pdf")).size(), 0);
        delete preview;
    }
    // The engine was given source text without a file name, so save() has to ask for one. The
    // chosen name then becomes the engine's fileName().
    ReportDesigner designer(engine);
    const auto seen = jxc::test::answerNextFileDialog(dir.path("新模板"));
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(seen->filters, QStringList{"报表模板 (*.fr3)"});
    EXPECT_EQ(engine.fileName(), dir.path("新模板.fr3"));
    EXPECT_TRUE(QFileInfo::exists(dir.path("新模板.fr3")));
}

TEST(ReportDesigner, AFileThatCannotBeWrittenIsReported) {
    ScriptedMessageService messages;
    ReportEngine engine;
    engine.load("/nonexistent/folder/库存.fr3");
    ReportDesigner designer(engine);
    // The folder does not exist, so save() fails and shows a message naming the path.
    EXPECT_FALSE(designer.save());
    EXPECT_EQ(messages.shown(), QStringList{"无法保存报表模板：/nonexistent/folder/库存.fr3"});
    EXPECT_EQ(messages.verify(), "");
}

}  // namespace
}  // namespace jxc::reports

namespace jxc::reports {
namespace {

TEST(ReportVariables, GoodsCaptionsComeFromTheSettingsWithTheirDefaults) {
    jxc::test::TempFolder dir;
    // The [sp] section sets mingcheng to 品名 and xinghao to an empty value. The other goods names
    // fall back to their defaults.
    IniFile settings(dir.write("sys.ini", "[sp]\nmingcheng=品名\nxinghao=\n"));
    struct Case {
        const char* name;
        std::optional<QString> caption;
    } cases[] = {
        {"商品名称", "品名"}, {"型号", ""},  // a key written empty stays empty
        {"规格", "商品规格"}, {"条形码", "条形码"},
        {"自编号", "自编号"}, {"公司名称", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 公司名称 is no goods caption, so the result is std::nullopt rather than a text.
        EXPECT_EQ(goodsCaption(settings, QString::fromUtf8(c.name)), c.caption);
    }
    // reportPath joins the program folder with report/ and the file name.
    EXPECT_EQ(reportPath("/p", "提货单.fr3"), "/p/report/提货单.fr3");
}

}  // namespace
}  // namespace jxc::reports
