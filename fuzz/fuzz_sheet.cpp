// Any file chosen for the goods import is read as a workbook or refused with SheetError, never
// a crash or a hang. Built twice: fuzz_xls (our reader of Excel 97-2003 compound files and BIFF
// records) and fuzz_xlsx (our Office Open XML reader).

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/sheet/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace jxc::sheet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
#ifdef JXC_FUZZ_XLS
        std::unique_ptr<Workbook> book = openXls(bytes);
#else
        std::unique_ptr<Workbook> book = openXlsx(bytes);
#endif
        const QStringList names = book->sheetNames();
        for (int i = 0; i < names.size(); ++i) {
            try {
                const Sheet sheet = book->sheet(i);
                // A corner of the sheet: a cell far out makes the sheet's bounds huge.
                for (int r = 0; r < std::min(sheet.rowCount(), 64); ++r)
                    for (int c = 0; c < std::min(sheet.columnCount(), 64); ++c)
                        sheet.cell(r, c).toText();
            } catch (const SheetError&) {
            }
        }
    } catch (const SheetError&) {
    }
    return 0;
}
