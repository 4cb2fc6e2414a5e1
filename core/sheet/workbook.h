#pragma once
// Reading spreadsheet files: the sheet names of a workbook and the cells of a sheet as text,
// numbers and dates. Excel 97-2003 workbooks (.xls) are read by our own reader of compound files
// and BIFF records, Office Open XML workbooks (.xlsx) with libzip and Qt's XML stream reader.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace jxc::sheet {

// A workbook that cannot be read: missing, not a spreadsheet, protected or damaged. message()
// is a sentence for the user.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// One cell's value as the workbook stores it. Formula cells hold their last computed value.
struct Cell {
    enum class Type { Empty, Text, Number, Date };
    Type type = Type::Empty;
    QString text;       // Text
    double number = 0;  // Number
    QDateTime date;     // Date (a time of day only when the cell shows one)

    static Cell fromText(const QString& text);
    static Cell fromNumber(double number);
    static Cell fromDate(const QDateTime& date);

    bool isEmpty() const { return type == Type::Empty; }
    // The value as text: text as it stands; a number with up to 15 significant digits,
    // without exponent or trailing zeros (a 13-digit barcode stays whole); a date as
    // yyyy-MM-dd, with HH:mm:ss when it has a time of day (only HH:mm:ss for a bare time).
    QString toText() const;
};

// The cells of one sheet, kept sparse: a cell far to the right or far down costs nothing for
// the cells in between. Rows and columns count from 0 (row 0 is the sheet's row 1).
class Sheet {
public:
    QString name;

    // One more than the last row and the last column holding a non-empty cell.
    int rowCount() const { return rows_.isEmpty() ? 0 : rows_.lastKey() + 1; }
    int columnCount() const { return columns_; }
    // The cell at a place; an empty cell outside the sheet or where nothing is stored.
    const Cell& cell(int row, int column) const;
    // Whether the row holds no non-empty cell.
    bool isRowEmpty(int row) const;
    // Number of non-empty cells.
    qsizetype cellCount() const { return cells_; }

    // Stores a cell (readers); an empty cell is not stored, a later cell replaces an earlier
    // one at the same place.
    void set(int row, int column, Cell cell);

private:
    struct Entry {
        int column;
        Cell cell;
    };
    QMap<int, QList<Entry>> rows_;  // only the rows that hold a cell
    int columns_ = 0;
    qsizetype cells_ = 0;
};

// The sheets of an open workbook.
class Workbook {
public:
    virtual ~Workbook() = default;
    virtual QStringList sheetNames() const = 0;
    // Reads one sheet whole. Throws SheetError when its part of the file is damaged.
    virtual Sheet sheet(int index) = 0;
};

// The largest sheets read: Excel's own limits, and a bound on the cells held so that a
// damaged or hostile file cannot take all the memory.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr qsizetype kMaxCells = 5'000'000;

// Opens a workbook by its content (not its name): an OLE2 file as .xls, a zip file as .xlsx.
// Throws SheetError when the file is missing, is neither, or cannot be read.
std::unique_ptr<Workbook> openWorkbook(const QString& path);
// The same from the file's bytes.
std::unique_ptr<Workbook> openWorkbookBytes(const QByteArray& bytes);
// An Office Open XML workbook from its bytes (the workbook keeps a copy).
std::unique_ptr<Workbook> openXlsx(const QByteArray& bytes);
// An Excel 97-2003 (BIFF8) or Excel 5.0/95 (BIFF5) workbook from its bytes, every sheet read
// at once.
std::unique_ptr<Workbook> openXls(const QByteArray& bytes);
// The same from a file.
std::unique_ptr<Workbook> openXls(const QString& path);

// Text for the user when reading fails.
inline constexpr char kNotAWorkbook[] = "所选文件不是Excel工作簿，不能读取";
inline constexpr char kDamagedWorkbook[] = "Excel文件已损坏，不能读取";
inline constexpr char kProtectedWorkbook[] = "Excel文件有密码保护，不能读取";
inline constexpr char kSheetTooLarge[] = "工作表太大，不能读取";
inline constexpr char kNoWorkbookFile[] = "文件不存在";

}  // namespace jxc::sheet
