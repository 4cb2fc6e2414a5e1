#pragma once
// "导出xls" of the stock windows: every row of a grid to a spreadsheet, tab text or HTML file.

#include <QString>

#include "core/widgets/grid/gridexport.h"

class QWidget;

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// Writes every row of the grid to baseName + "." + the format's extension ("xlsx", "txt",
// "htm") and returns that path; on failure shows the reason and returns an empty text.
QString exportGridTo(const DataGrid* grid, const QString& baseName, ExportFormat format);

// Asks for a file name and a type (xls, txt, html) and writes the grid there.
void exportGridWithDialog(const DataGrid* grid, QWidget* parent);

}  // namespace jxc::inventory
