#pragma once
// OLE2 compound files, the container of Excel 97-2003 workbooks: a small file system whose
// sectors are chained through a table (the FAT), with a directory of named streams; streams
// under a size cut-off live in 64-byte sectors of a "mini stream" chained by a mini FAT.

#include <QByteArray>

namespace jxc::sheet {

// The workbook stream of a compound file: "Workbook" (Excel 97-2003), or else "Book" (Excel
// 5.0/95). Every sector number and chain is checked against the file, so that a damaged file
// is refused and never read past. Throws SheetError: kNotAWorkbook when the bytes are no
// compound file or it holds no workbook stream (a Word document, say), kProtectedWorkbook for
// a password-protected workbook of Excel 2007 and later (an encrypted package), and
// kDamagedWorkbook when its header, FAT, directory or the stream's chain do not hold together.
QByteArray workbookStream(const QByteArray& file);

}  // namespace jxc::sheet
