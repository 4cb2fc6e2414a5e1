#include "inventory/gridoutput.h"

#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"

namespace jxc::inventory {

QString exportGridTo(const DataGrid* grid, const QString& baseName, ExportFormat format) {
    // A spreadsheet is written as .xlsx: an .xls name on .xlsx content makes spreadsheet
    // programs warn about the file.
    const char* ext = format == ExportFormat::Xlsx   ? "xlsx"
                      : format == ExportFormat::Html ? "htm"
                                                     : "txt";
    const QString path = baseName + QLatin1Char('.') + QLatin1String(ext);
    QString error;
    if (!grid->exportTo(path, format, &error)) {
        showWarning(QStringLiteral("导出失败：") + error);
        return {};
    }
    return path;
}

}  // namespace jxc::inventory
