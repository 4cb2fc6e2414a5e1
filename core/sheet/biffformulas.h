#pragma once
// The last computed values of the formula cells of an Excel 97-2003 workbook. FreeXL reads
// every other kind of cell but leaves formula cells empty, so a price computed in the sheet
// would be read as nothing; this small scan of the workbook stream fills them in.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "core/sheet/workbook.h"

namespace jxc::sheet {

struct FormulaResult {
    int row;
    int column;
    Cell value;
};

// The cached results of the formula cells of each worksheet, by sheet name, read from the
// bytes of an .xls file (a BIFF8 workbook in an OLE2 compound file). A file it cannot follow,
// damaged or of another BIFF version, gives what was found up to that point (nothing at
// worst); it never reads outside the bytes given.
QHash<QString, QList<FormulaResult>> biffFormulaResults(const QByteArray& file);

// Whether the bytes are an OLE2 compound file whose header and directory hold together and
// that has a workbook stream. FreeXL trusts these fields and reads outside its buffers when
// they are wrong, so an .xls file is shown to it only when this holds.
bool soundCompoundFile(const QByteArray& file);

}  // namespace jxc::sheet
