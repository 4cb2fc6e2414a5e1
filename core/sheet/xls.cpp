// Excel 97-2003 workbooks through FreeXL.

#include <freexl.h>

#include <QFile>

#include "core/sheet/biffformulas.h"
#include "core/sheet/workbook.h"

namespace jxc::sheet {

namespace {

QString errorText(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return QString::fromUtf8(kNoWorkbookFile);
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        case FREEXL_BIFF_INVALID_BOF:
            return QString::fromUtf8(kNotAWorkbook);
        case FREEXL_INSUFFICIENT_MEMORY:
            return QString::fromUtf8(kSheetTooLarge);
        default:
            return QString::fromUtf8(kDamagedWorkbook);
    }
}

// Closes the FreeXL handle on every way out.
struct Handle {
    const void* h = nullptr;
    ~Handle() {
        if (h) freexl_close(h);
    }
};

QDateTime dateOf(const char* text, int type) {
    const QString s = QString::fromUtf8(text);
    switch (type) {
        case FREEXL_CELL_DATE:
            return QDateTime(QDate::fromString(s, "yyyy-MM-dd"), QTime(0, 0));
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(s, "yyyy-MM-dd HH:mm:ss");
        default:  // FREEXL_CELL_TIME
            return QDateTime(QDate(1899, 12, 30), QTime::fromString(s, "HH:mm:ss"));
    }
}

Cell cellOf(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT:
            return Cell::fromNumber(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return Cell::fromNumber(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return v.value.text_value ? Cell::fromText(QString::fromUtf8(v.value.text_value))
                                      : Cell();
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            if (!v.value.text_value) return {};
            const QDateTime d = dateOf(v.value.text_value, v.type);
            // A date the library could not write sensibly is kept as the text it gave.
            return d.isValid() ? Cell::fromDate(d)
                               : Cell::fromText(QString::fromUtf8(v.value.text_value));
        }
        default:
            return {};
    }
}

// Every sheet is read when the file is opened, so the file is not needed afterwards.
class XlsWorkbook : public Workbook {
public:
    explicit XlsWorkbook(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw SheetError(QString::fromUtf8(file.exists() ? kDamagedWorkbook : kNoWorkbookFile));
        const QByteArray bytes = file.readAll();
        file.close();
        // A file that is no compound file at all is FreeXL's to name; a damaged one never
        // reaches it.
        if (bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) &&
            !soundCompoundFile(bytes))
            throw SheetError(QString::fromUtf8(kDamagedWorkbook));
        Handle handle;
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle.h);
        if (rc != FREEXL_OK) {
            handle.h = nullptr;
            throw SheetError(errorText(rc));
        }
        unsigned int info = 0;
        if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED)
            throw SheetError(QString::fromUtf8(kProtectedWorkbook));
        unsigned int count = 0;
        if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
            throw SheetError(QString::fromUtf8(kDamagedWorkbook));
        qsizetype cells = 0;
        for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
            const auto index = static_cast<unsigned short>(i);
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle.h, index, &name) != FREEXL_OK ||
                freexl_select_active_worksheet(handle.h, index) != FREEXL_OK)
                throw SheetError(QString::fromUtf8(kDamagedWorkbook));
            Sheet sheet;
            sheet.name = name ? QString::fromUtf8(name) : QString();
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK)
                throw SheetError(QString::fromUtf8(kDamagedWorkbook));
            if (rows > unsigned(kMaxRows) || columns > kMaxColumns ||
                qsizetype(rows) * columns > kMaxCells * 4)
                throw SheetError(QString::fromUtf8(kSheetTooLarge));
            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(handle.h, r, c, &v) != FREEXL_OK)
                        throw SheetError(QString::fromUtf8(kDamagedWorkbook));
                    Cell cell = cellOf(v);
                    if (cell.isEmpty()) continue;
                    if (++cells > kMaxCells) throw SheetError(QString::fromUtf8(kSheetTooLarge));
                    sheet.set(int(r), int(c), std::move(cell));
                }
            }
            sheets_.append(std::move(sheet));
        }

        // Formula cells, which FreeXL leaves empty, get their last computed values.
        const QHash<QString, QList<FormulaResult>> formulas = biffFormulaResults(bytes);
        for (Sheet& sheet : sheets_) {
            for (const FormulaResult& f : formulas.value(sheet.name)) {
                if (!sheet.cell(f.row, f.column).isEmpty()) continue;
                if (++cells > kMaxCells) throw SheetError(QString::fromUtf8(kSheetTooLarge));
                sheet.set(f.row, f.column, f.value);
            }
        }
    }

    QStringList sheetNames() const override {
        QStringList names;
        for (const Sheet& s : sheets_)
            names << s.name;
        return names;
    }

    Sheet sheet(int index) override {
        if (index < 0 || index >= sheets_.size())
            throw SheetError(QString::fromUtf8(kDamagedWorkbook));
        return sheets_[index];
    }

private:
    QList<Sheet> sheets_;
};

}  // namespace

std::unique_ptr<Workbook> openXls(const QString& path) {
    return std::make_unique<XlsWorkbook>(path);
}

}  // namespace jxc::sheet
