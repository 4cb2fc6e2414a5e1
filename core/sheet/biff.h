#pragma once
// The records of an Excel workbook stream (BIFF8, written by Excel 97-2003, and BIFF5, by
// Excel 5.0/95): the workbook's globals (shared strings, number formats, cell styles, the
// date system, the list of sheets), then one substream of records for each sheet.

#include <QByteArray>
#include <QList>

#include "core/sheet/workbook.h"

namespace jxc::sheet {

// The worksheets of a workbook stream in the workbook's order (chart sheets, macro sheets and
// modules are left out), with their cells: text, numbers, dates (numbers in a date or time
// format), booleans as 1 and 0, error values as their text, and the last computed values of
// formulas. Records are read with their lengths checked, so that a damaged stream is refused
// and never read past. Throws SheetError: kNotAWorkbook for the records of Excel 2.x-4.0,
// kProtectedWorkbook for an encrypted workbook, kDamagedWorkbook when a record, a string or a
// reference does not hold together, kSheetTooLarge past the limits of workbook.h.
QList<Sheet> readBiffSheets(const QByteArray& stream);

}  // namespace jxc::sheet
