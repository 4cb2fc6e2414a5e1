#pragma once
// Widget pieces shared by the sales window and the two return windows: placing their extra
// controls into the frame's rows, the points column, printing and the print option dialog.

#include <QHash>
#include <QString>
#include <memory>

#include "core/widgets/grid/gridmodel.h"
#include "documents/documentdata.h"

class QWidget;

namespace jxc::documents {

// Puts widget into the row of the frame that holds anchor, right after it (or before it).
void placeBeside(QWidget* anchor, QWidget* widget, bool after = true);

// The computed column xjjf: sp.jifen × shuliang of each line (the points a line earns or takes
// back), with its footer sum, shown as a plain number (points are not money). The points per
// unit are read once per goods item.
GridColumnDef linePointsColumn(const QString& title);

// After a save, by the window's print option: the saved document in the kind's template with
// the amounts in capitals, shown in the preview.
void printSavedDocument(QWidget* parent, DocumentKind kind, const DocumentHeader& header);
// "打印选项": the print option dialog of the window with its title and key.
void openDocumentPrintOptions(QWidget* parent, DocumentKind kind);

}  // namespace jxc::documents
