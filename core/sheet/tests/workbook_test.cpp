// The spreadsheet readers over workbooks the tests write themselves.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "core/sheet/tests/testworkbooks.h"
#include "core/sheet/workbook.h"

using namespace jxc::sheet;
using namespace jxc::sheet::test;

namespace {

// toStdString yields UTF-8, so comparisons with the UTF-8 char* expectations below match, and
// gtest shows readable text when they fail.
std::string str(const QString& s) {
    return s.toStdString();
}

// The same workbook written in each format, read back through openWorkbook().
enum class Format { Xls, Xlsx };

// Every TEST_P of this fixture runs twice, once on an .xls and once on an .xlsx written from the
// same sheets.
class BothFormats : public ::testing::TestWithParam<Format> {
protected:
    // Goes through a real file and openWorkbook(path), unlike openWorkbookBytes below, with the
    // extension matching the bytes written.
    std::unique_ptr<Workbook> open(const QList<TestSheet>& sheets) {
        const QByteArray bytes = GetParam() == Format::Xls ? xlsOf(sheets) : xlsxOf(sheets);
        const QString path = dir.filePath(GetParam() == Format::Xls ? "book.xls" : "book.xlsx");
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return openWorkbook(path);
    }
    // Owned by the fixture, so the written file is removed only when the test is over.
    QTemporaryDir dir;
};

TEST_P(BothFormats, CellsKeepTheirPlaceAndTheirKind) {
    const QList<TestSheet> sheets{
        {"商品", Rows{{"名称", "进价", "条码", QVariant(), "日期"},
                      {"青岛啤酒🍺", 12.5, 6901234567890.0, QVariant(), QDate(2026, 1, 5)},
                      {"堃喆牌镕铸锅", 3, "０１２", "备注", QVariant()},
                      {},
                      {QVariant(), QVariant(), QVariant(), QVariant(), "末行"}}},
        {"第二页", Rows{{"x"}}}};
    auto book = open(sheets);
    EXPECT_EQ(book->sheetNames(), (QStringList{"商品", "第二页"}));
    const Sheet s = book->sheet(0);
    EXPECT_EQ(s.name, "商品");
    EXPECT_EQ(s.rowCount(), 5);
    EXPECT_EQ(s.columnCount(), 5);
    struct Case {
        int row, column;
        Cell::Type type;
        const char* text;
    };
    // The last case lies beyond both counts and is expected to be an empty cell, not an error.
    const Case cases[] = {
        {0, 0, Cell::Type::Text, "名称"},
        {1, 0, Cell::Type::Text, "青岛啤酒🍺"},  // emoji outside the BMP
        {1, 1, Cell::Type::Number, "12.5"},
        {1, 2, Cell::Type::Number, "6901234567890"},  // a barcode stays whole
        {1, 3, Cell::Type::Empty, ""},                // a gap keeps the next column's place
        {1, 4, Cell::Type::Date, "2026-01-05"},
        {2, 0, Cell::Type::Text, "堃喆牌镕铸锅"},  // characters only GBK has
        {2, 1, Cell::Type::Number, "3"},
        {2, 2, Cell::Type::Text, "０１２"},  // digits stored as text stay text
        {3, 0, Cell::Type::Empty, ""},
        {4, 4, Cell::Type::Text, "末行"},
        {9, 9, Cell::Type::Empty, ""},  // outside the sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(s.cell(c.row, c.column).type, c.type);
        EXPECT_EQ(str(s.cell(c.row, c.column).toText()), c.text);
    }
    // An empty list in the middle of the rows still counts as a row, and it is empty.
    EXPECT_TRUE(s.isRowEmpty(3));
    EXPECT_FALSE(s.isRowEmpty(4));
    EXPECT_EQ(book->sheet(1).cell(0, 0).toText(), "x");
}

// In the .xls the text result follows its FORMULA in a STRING record; in the .xlsx it is a t="str"
// cell.
TEST_P(BothFormats, FormulaCellsGiveTheirLastComputedValue) {
    auto book = open({{"S", Rows{{formula(12.5), formula("合计")}}}});
    const Sheet s = book->sheet(0);
    EXPECT_EQ(s.cell(0, 0).type, Cell::Type::Number);
    EXPECT_EQ(s.cell(0, 0).number, 12.5);
    EXPECT_EQ(s.cell(0, 1).toText(), "合计");
}

// small = true leaves out the WRITEACCESS padding, so the stream stays under 4096 bytes and
// compoundFile puts it in the mini stream with its own mini FAT.
TEST(Xls, ASmallWorkbookInTheMiniStreamIsReadWhole) {
    const QByteArray bytes =
        xlsOf({{"小", Rows{{"名称", "价格"}, {"酱油", formula(9.5)}, {"醋", 3}}}}, true);
    const Sheet s = openWorkbookBytes(bytes)->sheet(0);
    EXPECT_EQ(s.cell(1, 0).toText(), "酱油");
    EXPECT_EQ(s.cell(1, 1).number, 9.5);  // a formula found through the mini stream
    EXPECT_EQ(s.cell(2, 1).number, 3);
}

// Each string item in the .xls takes 2 length bytes, 1 option byte and 2 bytes per character (the
// text is not Latin-1); 3000 of them, about 17 bytes each, fill several 8224-byte pieces, so the
// SST spans CONTINUE records. The whole stream is far past 4096 bytes and needs more than one FAT
// sector. The prices i + 0.25 are no whole numbers, so they are NUMBER records.
TEST_P(BothFormats, ManyRowsAndLongSharedStringTables) {
    Rows rows{{"名称", "价格"}};
    for (int i = 0; i < 3000; ++i)
        rows.append({QStringLiteral("商品%1号").arg(i), i + 0.25});
    auto book = open({{"Sheet1", rows}});
    const Sheet s = book->sheet(0);
    ASSERT_EQ(s.rowCount(), 3001);
    EXPECT_EQ(s.cell(3000, 0).toText(), "商品2999号");
    EXPECT_EQ(s.cell(3000, 1).number, 2999.25);
}

// The name function gives the instances readable suffixes, xls and xlsx, in the test names.
INSTANTIATE_TEST_SUITE_P(Sheet, BothFormats, ::testing::Values(Format::Xls, Format::Xlsx),
                         [](const auto& info) {
                             return info.param == Format::Xls ? "xls" : "xlsx";
                         });

// ---------- .xlsx details ----------

QByteArray sheetXml(const QByteArray& sheetData) {
    // The sheet data goes in as given, so a case can write rows with or without r attributes,
    // prefixes and odd cells.
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

// A one-sheet workbook whose sheet data, shared strings and styles are given as XML.
QByteArray xlsxWith(const QByteArray& sheetData, const QByteArray& strings = {},
                    const QByteArray& styles = {}, const QByteArray& workbookPr = {}) {
    // Starting from the parts of a real one-sheet workbook keeps the content types, relationships
    // and workbook part whole while single parts are swapped out.
    QMap<QString, QByteArray> parts = xlsxParts({{"S", {}}});
    parts["xl/worksheets/sheet1.xml"] = sheetXml(sheetData);
    // An empty argument keeps the generated part: an empty shared-string table, or the styles
    // whose cellXfs 1 is format 14.
    if (!strings.isEmpty())
        parts["xl/sharedStrings.xml"] =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + strings +
            "</sst>";
    if (!styles.isEmpty())
        parts["xl/styles.xml"] =
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            styles + "</styleSheet>";
    // The workbook properties go just before <sheets>, where workbookPr sits in the workbook part;
    // the cases use it for date1904.
    if (!workbookPr.isEmpty())
        parts["xl/workbook.xml"].replace("<sheets>", workbookPr + "<sheets>");
    return zipOf(parts);
}

// Cases are built by aggregate initialisation in field order, so type and workbookPr may be left
// out: a text cell in the 1900 date system.
struct XlsxCase {
    const char* what;
    QByteArray sheetData;
    QByteArray strings;
    QByteArray styles;
    int row, column;
    const char* text;
    Cell::Type type = Cell::Type::Text;
    QByteArray workbookPr = {};
};

// Cell style index to format: 0 general, 1 the Chinese date 164, 2 the quoted text 165, 3 the
// colour 166, 4 built-in 22, 5 the elapsed 167 and 6 built-in 20; a cell with s="5" thus has
// [h]:mm. The quotes are written as &quot; because the codes sit in XML attributes.
const QByteArray kStyles =
    "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月"
    "&quot;d&quot;日&quot;\"/><numFmt numFmtId=\"165\" formatCode=\"0.00&quot;元 "
    "day&quot;\"/><numFmt numFmtId=\"166\" formatCode=\"[Red]#,##0.00\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"166\"/><xf numFmtId=\"22\"/><xf numFmtId=\"167\"/><xf numFmtId=\"20\"/>"
    "</cellXfs>";

// Lets gtest print a failing case by its description instead of its bytes.
void PrintTo(const XlsxCase& c, std::ostream* os) {
    *os << c.what;
}

class XlsxCells : public ::testing::TestWithParam<XlsxCase> {};

TEST_P(XlsxCells, ReadsTheCell) {
    const XlsxCase& c = GetParam();
    // openXlsx reads the bytes as an .xlsx directly, with no file and no guessing of the format.
    auto book = openXlsx(xlsxWith(c.sheetData, c.strings, c.styles, c.workbookPr));
    const Sheet s = book->sheet(0);
    EXPECT_EQ(s.cell(c.row, c.column).type, c.type);
    EXPECT_EQ(str(s.cell(c.row, c.column).toText()), c.text);
}

// Expected values traced through the styles: 46027 in style 1 is 2026-01-05; 46027.75 adds 0.75 ×
// 86400 = 64800 seconds, 18:00:00; 0.5 in style 6 is a bare time, day 0, so only 12:00:00 shows;
// 44565 in the 1904 system is the same 2026-01-05. The instances are named by index because the
// descriptions are no valid test names.
INSTANTIATE_TEST_SUITE_P(
    Xlsx, XlsxCells,
    ::testing::Values(
        XlsxCase{"inline string",
                 R"(<row r="1"><c r="A1" t="inlineStr"><is><t>内联</t></is></c></row>)",
                 {},
                 {},
                 0,
                 0,
                 "内联"},
        XlsxCase{"rich text runs are joined, phonetic readings left out",
                 R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                 "<si><r><t>红</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">色 </t></r>"
                 "<rPh sb=\"0\" eb=\"1\"><t>ホン</t></rPh></si>",
                 {},
                 0,
                 0,
                 "红色 "},
        XlsxCase{"cells without r follow the one before",
                 R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c/><c><v>4</v></c></row>)",
                 {},
                 {},
                 1,
                 1,
                 "4",
                 Cell::Type::Number},
        XlsxCase{"r skips columns and rows",
                 R"(<row r="3"><c r="D3"><v>7</v></c></row>)",
                 {},
                 {},
                 2,
                 3,
                 "7",
                 Cell::Type::Number},
        XlsxCase{"a formula gives its cached text",
                 R"(<row r="1"><c r="A1" t="str"><f>CONCAT("a","b")</f><v>ab</v></c></row>)",
                 {},
                 {},
                 0,
                 0,
                 "ab"},
        XlsxCase{"a formula gives its cached number",
                 R"(<row r="1"><c r="B1"><f>1+1</f><v>2</v></c></row>)",
                 {},
                 {},
                 0,
                 1,
                 "2",
                 Cell::Type::Number},
        XlsxCase{"a formula without a cached value is empty",
                 R"(<row r="1"><c r="A1"><f>A2</f></c></row>)",
                 {},
                 {},
                 0,
                 0,
                 "",
                 Cell::Type::Empty},
        XlsxCase{
            "boolean", R"(<row r="1"><c r="A1" t="b"><v>1</v></c></row>)", {}, {}, 0, 0, "TRUE"},
        XlsxCase{"error value",
                 R"(<row r="1"><c r="A1" t="e"><v>#DIV/0!</v></c></row>)",
                 {},
                 {},
                 0,
                 0,
                 "#DIV/0!"},
        XlsxCase{"escaped characters",
                 R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a_x000D_b</t></is></c></row>)",
                 {},
                 {},
                 0,
                 0,
                 "a\rb"},
        XlsxCase{"custom Chinese date format",
                 R"(<row r="1"><c r="A1" s="1"><v>46027</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "2026-01-05",
                 Cell::Type::Date},
        XlsxCase{"date letters in quoted text do not make a date",
                 R"(<row r="1"><c r="A1" s="2"><v>12.5</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "12.5",
                 Cell::Type::Number},
        XlsxCase{"a colour section does not make a date",
                 R"(<row r="1"><c r="A1" s="3"><v>1234.5</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "1234.5",
                 Cell::Type::Number},
        XlsxCase{"built-in date and time",
                 R"(<row r="1"><c r="A1" s="4"><v>46027.75</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "2026-01-05 18:00:00",
                 Cell::Type::Date},
        XlsxCase{"a bare time",
                 R"(<row r="1"><c r="A1" s="6"><v>0.5</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "12:00:00",
                 Cell::Type::Date},
        XlsxCase{"elapsed hours are a time",
                 R"(<row r="1"><c r="A1" s="5"><v>0.25</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "06:00:00",
                 Cell::Type::Date},
        XlsxCase{"the 1904 date system",
                 R"(<row r="1"><c r="A1" s="1"><v>44565</v></c></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "2026-01-05",
                 Cell::Type::Date,
                 "<workbookPr date1904=\"1\"/>"},
        XlsxCase{"an ISO date cell",
                 R"(<row r="1"><c r="A1" t="d"><v>2026-01-05T00:00:00</v></c></row>)",
                 {},
                 {},
                 0,
                 0,
                 "2026-01-05",
                 Cell::Type::Date},
        XlsxCase{"a styled empty cell is empty",
                 R"(<row r="1"><c r="A1" s="1"/><c r="B1" t="s"/></row>)",
                 {},
                 kStyles,
                 0,
                 0,
                 "",
                 Cell::Type::Empty},
        XlsxCase{
            "prefixed element names",
            R"(<x:row xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" r="1"><x:c r="A1"><x:v>5</x:v></x:c></x:row>)",
            {},
            {},
            0,
            0,
            "5",
            Cell::Type::Number}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Z1 carries only a style and row 900 no cells at all; neither counts, so the sheet stays one cell
// wide and one row high.
TEST(Xlsx, StyledEmptyCellsDoNotWidenTheSheet) {
    auto book = openXlsx(xlsxWith(
        R"(<row r="1"><c r="A1"><v>1</v></c><c r="Z1" s="1"/></row><row r="900"/>)", {}, kStyles));
    const Sheet s = book->sheet(0);
    EXPECT_EQ(s.columnCount(), 1);
    EXPECT_EQ(s.rowCount(), 1);
}

// XFD1048576 is the last cell a sheet can have; the counts reach the limits while cellCount stays
// 1, so only stored cells take room.
TEST(Xlsx, ACellAtTheLastPlaceCostsNothingInBetween) {
    auto book = openXlsx(xlsxWith(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"));
    const Sheet s = book->sheet(0);
    EXPECT_EQ(s.rowCount(), kMaxRows);
    EXPECT_EQ(s.columnCount(), kMaxColumns);
    EXPECT_EQ(s.cellCount(), 1);
}

// A sheet whose relationship is of the chartsheet type is left out of sheetNames even though
// workbook.xml lists it.
TEST(Xlsx, ChartSheetsAreNotListed) {
    QMap<QString, QByteArray> parts = xlsxParts({{"数据", Rows{{"a"}}}});
    parts["xl/workbook.xml"].replace("</sheets>",
                                     "<sheet name=\"图表\" sheetId=\"9\" r:id=\"rId9\"/></sheets>");
    parts["xl/_rels/workbook.xml.rels"].replace(
        "</Relationships>",
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>");
    EXPECT_EQ(openXlsx(zipOf(parts))->sheetNames(), QStringList{"数据"});
}

// ---------- .xls details ----------

QByteArray le16(quint16 v) {
    // Little-endian helpers for writing record fields inline in the cases below.
    QByteArray b;
    biff::put16(b, v);
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b;
    biff::put32(b, v);
    return b;
}
QByteArray utf16(const QString& s) {
    QByteArray b;
    for (QChar c : s)
        biff::put16(b, c.unicode());
    return b;
}

// A one-sheet .xls: the code page, date system and cell styles of xlsOf, then the given
// globals; the sheet's records.
QByteArray xlsWith(const QByteArray& cells, const QByteArray& globals = {},
                   bool system1904 = false) {
    // The styles come first so that style numbers 15 to 17 exist before any FORMAT or XF the case
    // adds; the first XF added is number 18.
    return xlsFrom({.globals = biff::styles(system1904) + globals, .cells = cells});
}

// A cell style (number 18) in a number format of its own.
constexpr quint16 kOwnFormat = 18;
// Format 164 is the first id past the range of the built-in formats, and its XF is style 18, since
// styles() writes 15 style XFs and 3 cell XFs numbered 0 to 17.
QByteArray ownFormat(const QString& code) {
    return biff::format(164, code) + biff::xf(164, false);
}

// The shared strings: the first piece in the SST record, the others in CONTINUE records.
QByteArray sst(quint32 count, const QList<QByteArray>& pieces) {
    // The count goes in twice, as the number of references and of unique strings; with no pieces,
    // value(0) gives an empty first piece.
    QByteArray b = biff::record(0x00FC, le32(count) + le32(count) + pieces.value(0));
    for (qsizetype i = 1; i < pieces.size(); ++i)
        b += biff::record(0x003C, pieces[i]);
    return b;
}
QByteArray labelSst(quint16 row, quint16 column, quint32 index) {
    // A LABELSST cell in the general style pointing at one shared string.
    return biff::cell(0x00FD, row, column, biff::kGeneral, le32(index));
}

// Numbers in a MULRK record from column 0 of row 0, each an RK value: 30 bits of an integer
// (bit 1 set) or of the high bits of a double, divided by 100 when bit 0 is set.
QByteArray mulRk(const QList<quint32>& values) {
    // Row 0 and first column 0, then a style and RK value per column, ending with the last column:
    // 5 values end at column 4.
    QByteArray d = le16(0) + le16(0);
    for (quint32 v : values)
        d += le16(biff::kGeneral) + le32(v);
    return biff::record(0x00BD, d + le16(quint16(values.size() - 1)));
}
// Traced: (3 << 2) | 2 is the integer 3; (125 << 2) | 3 is 125 / 100 = 1.25; -7 shifted keeps its
// sign in 30 bits; 0x3FE00000 is the high half of 0.5; and 0x40290000 with bit 0 is 12.5 / 100 =
// 0.125.
const QByteArray kRkNumbers = mulRk({(3 << 2) | 2, (125 << 2) | 3, (quint32(-7) << 2) | 2,
                                     0x3FE00000 /* 0.5 */, 0x40290000 | 1 /* 12.5 / 100 */});

// The string "ab商品", begun with one byte a character and continued in UTF-16 after the
// option byte that starts the CONTINUE record; then "x".
const QByteArray kSplitStrings =
    sst(2, {le16(4) + QByteArray(1, '\0') + "ab", "\x01" + utf16("商品") + le16(1) + '\0' + "x"});
// "红色" with two rich-text runs and 10 bytes of phonetic data, whose runs go on in the
// CONTINUE record (without an option byte: they are no characters); then "后".
const QByteArray kRichStrings =
    sst(2, {le16(2) + "\x0D" + le16(2) + le32(10) + utf16("红色") + "123",
            "45678" + QByteArray(10, 'p') + le16(1) + "\x01" + utf16("后")});

// A FORMULA record whose cached result is the given 8 bytes.
QByteArray formulaOf(quint16 style, const QByteArray& result) {
    // The formula part matches xlsOf: options, 4 reserved bytes, a 3-byte formula =1; only the 8
    // result bytes differ from case to case.
    return biff::cell(0x0006, 0, 0, style,
                      result + le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3));
}
QByteArray doubleBytes(double v) {
    QByteArray b;
    biff::putDouble(b, v);
    return b;
}

struct XlsCase {
    const char* what;
    // The case's own records, written after the code page, date system and the 18 XFs of styles().
    QByteArray globals;  // after the cell styles
    QByteArray cells;
    int row, column;
    const char* text;
    Cell::Type type = Cell::Type::Text;
    bool system1904 = false;
};

void PrintTo(const XlsCase& c, std::ostream* os) {
    *os << c.what;
}

class XlsCells : public ::testing::TestWithParam<XlsCase> {};

TEST_P(XlsCells, ReadsTheCell) {
    const XlsCase& c = GetParam();
    // openWorkbookBytes has to tell the format from the bytes, here a compound file.
    const Sheet s = openWorkbookBytes(xlsWith(c.cells, c.globals, c.system1904))->sheet(0);
    EXPECT_EQ(s.cell(c.row, c.column).type, c.type);
    EXPECT_EQ(str(s.cell(c.row, c.column).toText()), c.text);
}

using biff::kDate;
using biff::kGeneral;
using biff::number;
using T = Cell::Type;

// "A time is rounded" holds 9.5/24 − 1e-9 days, 34199.9999 seconds, which llround makes 34200,
// 09:30:00; 3000000 lies past the last valid serial, so dateOfSerial refuses it and the cell stays
// a number. The built-in Chinese case adds an XF for format 31 as style 18. A BOF of kind 0x0020
// opens an embedded chart: its cell at row 0 is not taken, the cell after its EOF is.
INSTANTIATE_TEST_SUITE_P(
    Xls, XlsCells,
    ::testing::Values(
        XlsCase{"a shared string continued in UTF-16", kSplitStrings,
                labelSst(0, 0, 0) + labelSst(0, 1, 1), 0, 0, "ab商品"},
        XlsCase{"the string after a continued one", kSplitStrings,
                labelSst(0, 0, 0) + labelSst(0, 1, 1), 0, 1, "x"},
        XlsCase{"rich-text runs and phonetic data are passed over", kRichStrings,
                labelSst(0, 0, 0) + labelSst(0, 1, 1), 0, 0, "红色"},
        XlsCase{"the string after runs continued in a CONTINUE record", kRichStrings,
                labelSst(0, 0, 0) + labelSst(0, 1, 1), 0, 1, "后"},
        XlsCase{"LABEL text in UTF-16",
                {},
                biff::cell(0x0204, 0, 0, kGeneral, le16(2) + "\x01" + utf16("标签")),
                0,
                0,
                "标签"},
        XlsCase{"RSTRING text without its runs",
                {},
                biff::cell(0x00D6, 0, 0, kGeneral, le16(3) + '\0' + "abc" + le16(1) + le32(0)),
                0,
                0,
                "abc"},
        XlsCase{"an integer RK", {}, kRkNumbers, 0, 0, "3", T::Number},
        XlsCase{"an integer RK in hundredths", {}, kRkNumbers, 0, 1, "1.25", T::Number},
        XlsCase{"a negative integer RK", {}, kRkNumbers, 0, 2, "-7", T::Number},
        XlsCase{"a double RK", {}, kRkNumbers, 0, 3, "0.5", T::Number},
        XlsCase{"a double RK in hundredths", {}, kRkNumbers, 0, 4, "0.125", T::Number},
        XlsCase{"a boolean is 1 or 0",
                {},
                biff::cell(0x0205, 0, 0, kGeneral, QByteArray("\x01\x00", 2)),
                0,
                0,
                "1",
                T::Number},
        XlsCase{
            "an error value", {}, biff::cell(0x0205, 0, 0, kGeneral, "\x07\x01"), 0, 0, "#DIV/0!"},
        XlsCase{"a formula's boolean",
                {},
                formulaOf(kGeneral, QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8)),
                0,
                0,
                "TRUE"},
        XlsCase{"a formula's number in a date format",
                {},
                formulaOf(kDate, doubleBytes(46027)),
                0,
                0,
                "2026-01-05",
                T::Date},
        XlsCase{"custom Chinese date format", ownFormat(R"(yyyy"年"m"月"d"日")"),
                number(0, 0, kOwnFormat, 46027), 0, 0, "2026-01-05", T::Date},
        XlsCase{"custom time format", ownFormat("h:mm"), number(0, 0, kOwnFormat, 0.75), 0, 0,
                "18:00:00", T::Date},
        XlsCase{"custom date and time format", ownFormat("yyyy-mm-dd hh:mm"),
                number(0, 0, kOwnFormat, 46027.75), 0, 0, "2026-01-05 18:00:00", T::Date},
        XlsCase{"a time is rounded to the second", ownFormat("h:mm:ss"),
                number(0, 0, kOwnFormat, 9.5 / 24 - 1e-9), 0, 0, "09:30:00", T::Date},
        XlsCase{"elapsed hours are a time", ownFormat("[h]:mm"), number(0, 0, kOwnFormat, 0.25), 0,
                0, "06:00:00", T::Date},
        XlsCase{"date letters in quoted text do not make a date", ownFormat(R"(0.00"元 day")"),
                number(0, 0, kOwnFormat, 12.5), 0, 0, "12.5", T::Number},
        XlsCase{"a date format shows the day alone",
                {},
                number(0, 0, kDate, 46027.75),
                0,
                0,
                "2026-01-05",
                T::Date},
        XlsCase{"a built-in Chinese date format", biff::xf(31, false),
                number(0, 0, kOwnFormat, 46027), 0, 0, "2026-01-05", T::Date},
        XlsCase{"the 1904 date system",
                {},
                number(0, 0, kDate, 44565),
                0,
                0,
                "2026-01-05",
                T::Date,
                true},
        XlsCase{"a number past the last date stays a number",
                {},
                number(0, 0, kDate, 3000000),
                0,
                0,
                "3000000",
                T::Number},
        XlsCase{"cells of a chart embedded in the sheet are not the sheet's",
                {},
                biff::bof(0x0020) + number(0, 0, kGeneral, 1) + biff::record(0x000A, {}) +
                    number(1, 0, kGeneral, 5),
                0,
                0,
                "",
                T::Empty},
        XlsCase{"the sheet goes on after an embedded chart",
                {},
                biff::bof(0x0020) + number(0, 0, kGeneral, 1) + biff::record(0x000A, {}) +
                    number(1, 0, kGeneral, 5),
                1,
                0,
                "5",
                T::Number}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// An Excel 5.0 workbook has no option bytes in its strings: the LABEL holds a length and then the
// bytes in the code page given by the CODEPAGE record, here GBK under 936.
TEST(Xls, AnExcel95WorkbookIsReadInItsCodePage) {
    QStringEncoder gbk("GBK");
    const QByteArray name = gbk.encode(QStringLiteral("商品"));
    const QByteArray text = gbk.encode(QStringLiteral("青岛啤酒"));
    QByteArray globals = biff::record(0x0042, le16(936));
    // Fifteen style XFs and one cell XF, number 15, in the general format, which the LABEL uses;
    // the XF added after the FORMAT is number 16, the date style of the NUMBER cell.
    for (int i = 0; i < 16; ++i)
        globals += biff::xf(0, i < 15);
    // FORMAT of Excel 5.0: the id, a one-byte length, the code in the code page.
    globals += biff::record(0x041E, le16(164) + char(10) + "yyyy-mm-dd") + biff::xf(164, false);
    const QByteArray cells =
        biff::cell(0x0204, 0, 0, 15, le16(quint16(text.size())) + text) + number(0, 1, 16, 46027);
    // Named "Book" as an Excel 5.0/95 stream is, and sheetName is stored as the raw GBK bytes.
    auto book = openWorkbookBytes(xlsFrom({.globals = globals,
                                           .cells = cells,
                                           .version = 0x0500,
                                           .sheetName = name,
                                           .streamName = "Book"}));
    EXPECT_EQ(book->sheetNames(), QStringList{"商品"});
    const Sheet s = book->sheet(0);
    EXPECT_EQ(s.cell(0, 0).toText(), "青岛啤酒");
    EXPECT_EQ(s.cell(0, 1).toText(), "2026-01-05");
}

// A BOUNDSHEET laid out as xlsFrom writes one, but with a type byte of 2 and the name "Ch"; only
// the worksheet S is to be listed.
TEST(Xls, ChartSheetsAreNotListed) {
    const QByteArray chart = le32(0) + '\0' + "\x02" + "\x02" + '\0' + "Ch";
    auto book = openWorkbookBytes(xlsWith(number(0, 0, kGeneral, 1), biff::record(0x0085, chart)));
    EXPECT_EQ(book->sheetNames(), QStringList{"S"});
}

// ---------- damaged files ----------

struct Damage {
    const char* what;
    // Built only when the case runs, so writing a damaged file costs nothing while the suite is
    // set up.
    std::function<QByteArray()> bytes;
    // One of the SheetError message constants, compared as text.
    const char* message;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

class DamagedFiles : public ::testing::TestWithParam<Damage> {};

// Every sheet is read too, because some damage shows only when the cells are read. An exception
// other than SheetError escapes the catch and fails the test; a crash ends the whole run.
TEST_P(DamagedFiles, GiveAClearErrorAndNoCrash) {
    const Damage& d = GetParam();
    try {
        auto book = openWorkbookBytes(d.bytes());
        for (int i = 0; i < book->sheetNames().size(); ++i)
            book->sheet(i);
        FAIL() << "read without an error";
    } catch (const SheetError& e) {
        EXPECT_EQ(str(e.message()), d.message);
    }
}

// A good one-sheet .xlsx; the truncated-zip case keeps its first half.
QByteArray good() {
    return xlsxOf({{"S", Rows{{"名称", 1}}}});
}
// Swaps one part of that same workbook, keeping everything else as written.
QByteArray replacedPart(const QString& part, const QByteArray& content) {
    QMap<QString, QByteArray> parts = xlsxParts({{"S", Rows{{"名称", 1}}}});
    parts[part] = content;
    return zipOf(parts);
}

// Bytes that are no workbook at all give kNotAWorkbook; a workbook whose parts or records do not
// hold together gives kDamagedWorkbook.
INSTANTIATE_TEST_SUITE_P(
    Sheet, DamagedFiles,
    ::testing::Values(
        Damage{"empty file", [] { return QByteArray(); }, kNotAWorkbook},
        Damage{"a text file", [] { return QByteArray("名称,进价\n啤酒,3\n"); }, kNotAWorkbook},
        Damage{"an HTML page saved as .xls",
               [] { return QByteArray("<html><table><tr><td>1</td></tr></table></html>"); },
               kNotAWorkbook},
        Damage{"a zip without a workbook",
               [] {
                   // A valid zip but with none of the workbook's parts.
                   return zipOf({{"a.txt", "x"}});
               },
               kNotAWorkbook},
        Damage{"a truncated zip", [] { return good().left(good().size() / 2); }, kNotAWorkbook},
        Damage{
            "malformed sheet XML",
            [] { return replacedPart("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"); },
            kDamagedWorkbook},
        Damage{"a shared string index out of range",
               [] {
                   // The workbook holds one shared string, so only index 0 exists.
                   return replacedPart(
                       "xl/worksheets/sheet1.xml",
                       sheetXml(R"(<row r="1"><c r="A1" t="s"><v>99</v></c></row>)"));
               },
               kDamagedWorkbook},
        Damage{"a bad cell reference",
               [] {
                   // Digits before the letters make no cell reference.
                   return replacedPart("xl/worksheets/sheet1.xml",
                                       sheetXml(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"));
               },
               kDamagedWorkbook},
        Damage{"a reference beyond the last column",
               [] {
                   // XFE is one column past XFD, the last one.
                   return replacedPart("xl/worksheets/sheet1.xml",
                                       sheetXml(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"));
               },
               kDamagedWorkbook},
        Damage{"a sheet part that is missing",
               [] {
                   // The relationship still names sheet1.xml, which the zip no longer holds.
                   QMap<QString, QByteArray> parts = xlsxParts({{"S", Rows{{"a"}}}});
                   parts.remove("xl/worksheets/sheet1.xml");
                   return zipOf(parts);
               },
               kDamagedWorkbook},
        Damage{"a workbook without sheets",
               [] {
                   // With no sheets, the workbook is damaged rather than no workbook at all.
                   return replacedPart("xl/workbook.xml",
                                       "<workbook xmlns=\"http://schemas.openxmlformats.org/"
                                       "spreadsheetml/2006/main\"><sheets/></workbook>");
               },
               kDamagedWorkbook},
        Damage{"an OLE2 header and nothing else",
               [] {
                   // compoundFile's header is exactly 512 bytes (8 + 16 + 10 + 6 + 9 × 4 + 109 ×
                   // 4), so only the header is left and every sector it names is missing.
                   return xlsOf({{"S", Rows{{"a"}}}}).left(512);
               },
               kDamagedWorkbook},
        Damage{"a truncated .xls",
               [] {
                   // The directory is the last 512 bytes, so cutting 600 removes it and 88 bytes
                   // of the stream before it.
                   const QByteArray b = xlsOf({{"S", Rows{{"a"}}}});
                   return b.left(b.size() - 600);
               },
               kDamagedWorkbook},
        // Found by fuzzing: a header whose counts and sector numbers are all 0xFF, which a
        // reader that trusts them follows far outside the file.
        Damage{"a compound file header of the largest values",
               [] {
                   // 536 bytes, every one 0xFF except the signature and the spans written from
                   // hex; the reader must refuse these values and not follow them.
                   QByteArray b(536, char(0xFF));
                   b.replace(0, 29,
                             QByteArray::fromHex("d0cf11e0a1b11ae100000000000000010000000000"
                                                 "0000003e000300fe"));
                   b.replace(30, 13, QByteArray::fromHex("09000600000000000000000000"));
                   b[463] = 1;
                   b.replace(518, 18, QByteArray(18, '\0'));
                   return b;
               },
               kDamagedWorkbook},
        Damage{"an .xls with its workbook stream overwritten",
               [] {
                   // This workbook is padded past 4096 bytes, so it has no mini FAT and a single
                   // FAT sector: bytes 0 to 1023 are the header and FAT, and the last 512 the
                   // directory. Only the workbook stream in between is filled with 0xFF.
                   QByteArray b = xlsOf({{"S", Rows{{"a"}}}});
                   for (int i = 512 * 2; i < b.size() - 512; ++i)
                       b[i] = char(0xFF);
                   return b;
               },
               kDamagedWorkbook},
        Damage{"an SST string longer than its record and CONTINUE",
               [] {
                   // The string claims 100 one-byte characters, but the SST record and its
                   // CONTINUE give only 10 each, 20 in all.
                   return xlsWith(labelSst(0, 0, 0), sst(1, {le16(100) + '\0' + "0123456789",
                                                             QByteArray(1, '\0') + "0123456789"}));
               },
               kDamagedWorkbook},
        Damage{"a shared string index out of range",
               [] { return xlsWith(labelSst(0, 0, 5), sst(1, {le16(1) + '\0' + "a"})); },
               kDamagedWorkbook},
        Damage{"a BOUNDSHEET offset past the stream",
               [] {
                   // Moves the BOUNDSHEET offset a million bytes past where the sheet's BOF lies,
                   // far past the end of the stream.
                   return xlsFrom({.globals = biff::styles(),
                                   .cells = number(0, 0, kGeneral, 1),
                                   .sheetOffsetShift = 1000000});
               },
               kDamagedWorkbook},
        Damage{
            "a LABEL of 65535 characters in a short record",
            [] { return xlsWith(biff::cell(0x0204, 0, 0, kGeneral, le16(0xFFFF) + '\0' + "abc")); },
            kDamagedWorkbook},
        Damage{"a MULRK with too few bytes",
               [] {
                   // One style and RK pair but no closing last-column field: 10 bytes where a
                   // MULRK of one value needs 12.
                   return xlsWith(
                       biff::record(0x00BD, le16(0) + le16(0) + le16(kGeneral) + le32(14)));
               },
               kDamagedWorkbook},
        Damage{"a record longer than the rest of the stream",
               [] { return xlsWith(le16(0x0203) + le16(200) + QByteArray(14, '\0')); },
               kDamagedWorkbook},
        Damage{"an encrypted workbook",
               [] { return xlsWith(number(0, 0, kGeneral, 1), biff::record(0x002F, le16(0))); },
               kProtectedWorkbook},
        Damage{"an Excel 4.0 workbook",
               [] { return xlsFrom({.cells = number(0, 0, 0, 1), .version = 0x0400}); },
               kNotAWorkbook},
        Damage{"a compound file without a workbook stream",
               [] { return xlsFrom({.cells = number(0, 0, 0, 1), .streamName = "WordDocument"}); },
               kNotAWorkbook},
        Damage{
            "an .xlsx saved with a password",
            [] { return xlsFrom({.cells = number(0, 0, 0, 1), .streamName = "EncryptedPackage"}); },
            kProtectedWorkbook},
        Damage{"an Excel 5.0 code page no codec knows",
               [] {
                   // The CODEPAGE record names 720, for which the test expects no codec; the
                   // LABEL's byte cannot be decoded.
                   return xlsFrom({.globals = biff::record(0x0042, le16(720)),
                                   .cells = biff::cell(0x0204, 0, 0, 0, le16(1) + "a"),
                                   .version = 0x0500});
               },
               kDamagedWorkbook}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A path that does not exist gets its own message, kNoWorkbookFile, apart from the ones for bad
// bytes.
TEST(Sheet, AMissingFileIsNamed) {
    try {
        openWorkbook("/nonexistent/goods.xls");
        FAIL();
    } catch (const SheetError& e) {
        EXPECT_EQ(str(e.message()), kNoWorkbookFile);
    }
}

// ---------- cell text ----------

TEST(Cell, TextOfNumbersAndDates) {
    struct Case {
        Cell cell;
        const char* text;
    };
    // 0.1 + 0.2 is 0.30000000000000004 as a double, shown with 15 significant digits as 0.3; large
    // and small numbers are written out without an exponent; a date at midnight shows the day
    // alone, any other time adds the seconds; text keeps its spaces; a default Cell has empty
    // text.
    const Case cases[] = {
        {Cell::fromNumber(12.5), "12.5"},
        {Cell::fromNumber(3.0), "3"},
        {Cell::fromNumber(-2.75), "-2.75"},
        {Cell::fromNumber(0.1 + 0.2), "0.3"},                  // 15 significant digits, as shown
        {Cell::fromNumber(6901234567890.0), "6901234567890"},  // no exponent for barcodes
        {Cell::fromNumber(1e20), "100000000000000000000"},
        {Cell::fromNumber(0.000001), "0.000001"},
        {Cell::fromDate(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), "2026-01-05"},
        {Cell::fromDate(QDateTime(QDate(2026, 1, 5), QTime(9, 30))), "2026-01-05 09:30:00"},
        {Cell::fromText(" 原样 "), " 原样 "},
        {Cell(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(c.cell.toText()), c.text);
}

}  // namespace

// Damaged copies of good workbooks (bytes overwritten at spread places, the same every run):
// each is read or refused with a SheetError, never a crash.
TEST(Sheet, DamagedCopiesAreReadOrRefusedNeverCrash) {
    // One sheet with text, numbers, a date and both kinds of formula result, so the damage can hit
    // every kind of record and part.
    const QList<TestSheet> book{{"商品", Rows{{"名称", "进价", "公式"},
                                              {"啤酒", 3.5, formula(7.0)},
                                              {"白酒", QDate(2026, 1, 5), formula("文本")}}}};
    for (const QByteArray& good : {xlsOf(book), xlsxOf(book)}) {
        // The seed restarts for each format, so both files get the same, repeatable sequence of
        // changes.
        quint32 seed = 12345;
        const auto nextRandom = [&seed] {
            // A linear congruential generator modulo 2^32; its low bits repeat quickly, so the
            // shift drops the lowest 8.
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        // 150 rounds per format, each a fresh copy of the good bytes with 1 to 8 bytes
        // overwritten.
        for (int round = 0; round < 150; ++round) {
            QByteArray bytes = good;
            const int changes = 1 + int(nextRandom() % 8);
            for (int i = 0; i < changes; ++i)
                bytes[qsizetype(nextRandom() % quint32(bytes.size()))] = char(nextRandom());
            try {
                auto opened = openWorkbookBytes(bytes);
                for (int s = 0; s < opened->sheetNames().size(); ++s)
                    opened->sheet(s);
            } catch (const SheetError& e) {
                // A SheetError is an accepted outcome, as long as it carries a message; reading
                // without error is accepted too.
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
    }
}
