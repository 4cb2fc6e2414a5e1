/*
 * Writes an ExportTable to disk as tab-separated text, an HTML table or an xlsx workbook.
 * exportTable picks the writer from the format, which exportFormatForFile reads off the file's
 * extension. Every row is read through the table's value and text callbacks. Text and HTML output
 * use the shown text for each cell, while the workbook writes numbers and dates from the values
 * and falls back to the text for anything else. Each writer puts the titles first, then rowCount
 * rows, then the footer when it is not empty, and writes to a side file that reaches path only
 * after writing finished.
 */
#include "core/widgets/grid/gridexport.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace jxc {

namespace {

// True only for the built-in integer and floating types, the same set as isNumberValue; a string
// holding digits counts as text.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// The number format of a column shown with this many decimals; empty: as the value is. Money
// (two decimals) shows up to four when the amount has them, as the grid shows it, so that the
// sheet never shows a rounded figure.
QByteArray numberPattern(int decimals) {
    if (decimals < 0) return {};
    if (decimals == 0) return "0";
    if (decimals == 2) return "0.00##";
    // Other counts give fixed zeros: 3 becomes "0.000", so 1.5 shows as 1.500.
    return "0." + QByteArray(decimals, '0');
}

// A cell of a text file keeps to its line and column.
QString flatText(QString s) {
    // Tab separates columns, so it becomes a space. CRLF is replaced before the lone CR and LF so
    // that a Windows line break becomes one space, not two.
    s.replace('\t', ' ');
    s.replace("\r\n", " ");
    s.replace('\n', ' ');
    s.replace('\r', ' ');
    return s;
}

bool writeText(const ExportTable& t, const QString& path, bool html, QString* error) {
    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    // UTF-8 matches the charset the HTML head declares.
    out.setEncoding(QStringConverter::Utf8);
    // The titles decide the column count; values, texts and footer cells are read for this many
    // columns.
    const int columns = int(t.titles.size());
    if (html) {
        out << "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title></title>\n"
               "<style>table{border-collapse:collapse}td,th{border:1px solid #999;"
               "padding:2px 6px}td.n{text-align:right}th{text-align:center}</style>\n"
               "</head>\n<body>\n<table>\n<tr>";
        for (const QString& title : t.titles) {
            QString cell = title.toHtmlEscaped();
            // Escaping first and inserting <br> afterwards keeps the tag itself from being
            // escaped.
            cell.replace('\n', "<br>");
            out << "<th>" << cell << "</th>";
        }
        out << "</tr>\n";
        for (int r = 0; r < t.rowCount; ++r) {
            out << "<tr>";
            for (int c = 0; c < columns; ++c) {
                // Right alignment (class n) follows the value's type, not its text, so digits held
                // as a string stay left-aligned.
                const bool num = isNumber(t.value(r, c));
                out << (num ? "<td class=\"n\">" : "<td>") << t.text(r, c).toHtmlEscaped()
                    << "</td>";
            }
            out << "</tr>\n";
        }
        // footer.value(c) gives an empty string past the footer's end, so a short footer still
        // fills every cell of the line.
        if (!t.footer.isEmpty()) {
            out << "<tr>";
            for (int c = 0; c < columns; ++c)
                out << "<th>" << t.footer.value(c).toHtmlEscaped() << "</th>";
            out << "</tr>\n";
        }
        out << "</table>\n</body>\n</html>\n";
    } else {
        QStringList line;
        for (const QString& title : t.titles)
            line << flatText(title);
        // The title line is always written, even with zero rows.
        out << line.join('\t') << '\n';
        for (int r = 0; r < t.rowCount; ++r) {
            line.clear();
            for (int c = 0; c < columns; ++c)
                line << flatText(t.text(r, c));
            out << line.join('\t') << '\n';
        }
        if (!t.footer.isEmpty()) {
            line.clear();
            for (int c = 0; c < columns; ++c)
                line << flatText(t.footer.value(c));
            out << line.join('\t') << '\n';
        }
    }
    out.flush();
    // commit() fails when a write failed or the file could not be put in place; the error string
    // then says why.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool writeXlsx(const ExportTable& t, const QString& path, QString* error) {
    // The library writes the file itself; a half-written file must not replace a good one.
    const QString temp = path + QStringLiteral(".part");
    const QByteArray name = QFile::encodeName(temp);
    lxw_workbook_options options{};
    // Constant-memory mode streams each row to disk as it is written. In this mode rows must be
    // written in ascending order, which the loops below keep: titles at row 0, data rows 1 to
    // rowCount, then the footer.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    if (!book) {
        if (error) *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Titles are bold, centred and wrapped, so a title with a line break keeps it in the sheet.
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_text_wrap(head);
    lxw_format* date = workbook_add_format(book);
    // Dates are written as date values with these display formats, so the workbook can sort and
    // reckon with them.
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    const int columns = int(t.titles.size());
    // Per column: the number format of its cells and of its footer (bold, like the titles).
    QList<lxw_format*> numberFormats;
    QList<lxw_format*> footerFormats;
    // Every column gets a bold footer format, but a cell format only when its decimals give a
    // pattern. A null cell format leaves numbers in the workbook's default display. Example:
    // decimals [2, -1] gives column 0 the pattern "0.00##" and column 1 none.
    for (int c = 0; c < columns; ++c) {
        // A decimals list shorter than the titles reads as -1 for the missing columns.
        const QByteArray pattern = numberPattern(t.decimals.value(c, -1));
        lxw_format* cell = nullptr;
        lxw_format* foot = workbook_add_format(book);
        format_set_bold(foot);
        if (!pattern.isEmpty()) {
            cell = workbook_add_format(book);
            format_set_num_format(cell, pattern.constData());
            format_set_num_format(foot, pattern.constData());
        }
        numberFormats << cell;
        footerFormats << foot;
    }
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), t.titles[c].toUtf8().constData(), head);
    for (int r = 0; r < t.rowCount; ++r) {
        // Data rows start one below the titles: source row 0 is sheet row 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns; ++c) {
            const QVariant v = t.value(r, c);
            const lxw_col_t col = lxw_col_t(c);
            // Empty values leave the cell blank rather than writing an empty string.
            if (!v.isValid() || v.isNull()) continue;
            if (isNumber(v)) {
                worksheet_write_number(sheet, row, col, v.toDouble(), numberFormats[c]);
            } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                // A QDate turned into a QDateTime has midnight, so it gets the date-only format; a
                // date-time exactly at midnight is written as a date too.
                const QDateTime dt = v.toDateTime();
                lxw_datetime x{dt.date().year(), dt.date().month(),  dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(sheet, row, col, &x,
                                         dt.time() == QTime(0, 0) ? date : dateTime);
            } else {
                // Anything else, a bool for instance, is written as the grid shows it.
                const QString s = t.text(r, c);
                if (!s.isEmpty())
                    worksheet_write_string(sheet, row, col, s.toUtf8().constData(), nullptr);
            }
        }
    }
    if (!t.footer.isEmpty()) {
        // The footer sits right below the last data row: with 10 rows it is sheet row 11.
        const lxw_row_t row = lxw_row_t(t.rowCount + 1);
        for (int c = 0; c < columns; ++c) {
            // Sums and counts stay numbers, so that the workbook can reckon with them.
            const QVariant v = t.footerValues.value(c);
            if (isNumber(v)) {
                worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), footerFormats[c]);
                continue;
            }
            const QString s = t.footer.value(c);
            if (!s.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), s.toUtf8().constData(), head);
        }
    }
    // workbook_close writes the whole file. On failure only the .part file exists, and it is
    // deleted.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old one is removed first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        if (error) *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace

// The suffix is lowered first, so "Report.XLSX" gives Xlsx; "txt", "csv" or no extension at all
// give Text.
ExportFormat exportFormatForFile(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "xlsx" || ext == "xls") return ExportFormat::Xlsx;
    if (ext == "htm" || ext == "html") return ExportFormat::Html;
    return ExportFormat::Text;
}

bool exportTable(const ExportTable& table, const QString& path, ExportFormat format,
                 QString* error) {
    switch (format) {
        case ExportFormat::Xlsx:
            return writeXlsx(table, path, error);
        case ExportFormat::Text:
            return writeText(table, path, false, error);
        case ExportFormat::Html:
            return writeText(table, path, true, error);
    }
    // Reached only for a value outside the enum.
    return false;
}

}  // namespace jxc
