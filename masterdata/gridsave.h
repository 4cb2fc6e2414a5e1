#pragma once
// "导出" of the list windows: every row of a grid to a file whose name and type the user
// chooses in a save dialog.

#include <QString>

#include "core/widgets/grid/gridexport.h"

class QWidget;

namespace jxc {

class DataGrid;

// The types a list can be saved as, in the order the save dialog offers them, each named in
// Chinese: workbook, text, web page.
QString gridSaveFilters();

struct GridSaveTarget {
    QString path;
    ExportFormat format = ExportFormat::Xlsx;
};

// The file and the format for the name the save dialog returned and the filter chosen there. A
// name without an extension gets the filter's; a name that ends in one of the offered types
// keeps it and is written in that type, so the file's content always matches its name.
GridSaveTarget gridSaveTarget(const QString& name, const QString& chosenFilter);

// Asks for a file and its type and writes every row of the grid there. Returns the file
// written; empty when the user cancelled or the file could not be written (which is shown).
QString saveGridWithDialog(const DataGrid* grid, QWidget* parent);

}  // namespace jxc
