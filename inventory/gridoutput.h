#pragma once
// Writing a stock window's grid to a file of a given type; "导出xls" itself asks through
// saveGridWithDialog (masterdata/gridsave.h), as the list windows do.

#include <QString>

#include "core/widgets/grid/gridexport.h"

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// Writes every row of the grid to baseName + "." + the format's extension ("xlsx", "txt",
// "htm") and returns that path; on failure shows the reason and returns an empty text.
QString exportGridTo(const DataGrid* grid, const QString& baseName, ExportFormat format);

}  // namespace jxc::inventory
