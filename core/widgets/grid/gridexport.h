#pragma once
// Writing a grid's rows to a spreadsheet (.xlsx), tab-separated text or an HTML table.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace jxc {

enum class ExportFormat { Xlsx, Text, Html };

// The table to write: titles, every row, and the footer line when there is one.
struct ExportTable {
    QStringList titles;
    int rowCount = 0;
    // The value as read (numbers stay numbers in a spreadsheet) and the text as shown.
    std::function<QVariant(int row, int column)> value;
    std::function<QString(int row, int column)> text;
    QList<int> decimals;  // per column: digits after the point, -1 when shown as read
    QStringList footer;   // empty: no footer line
    // The footer's values beside its texts: numbers for sums and counts, so that a spreadsheet
    // holds them as numbers.
    QVariantList footerValues;
};

// The format a file name's extension asks for ("xlsx"/"xls", "txt", "htm"/"html"); Text for
// anything else.
ExportFormat exportFormatForFile(const QString& path);

// Writes the table to path, replacing the file. False with *error set when the file cannot be
// written.
bool exportTable(const ExportTable& table, const QString& path, ExportFormat format,
                 QString* error = nullptr);

}  // namespace jxc
