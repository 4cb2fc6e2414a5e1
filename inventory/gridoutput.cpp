#include "inventory/gridoutput.h"

#include <QDir>
#include <QFileDialog>
#include <cstring>

#include "core/services/dm.h"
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

void exportGridWithDialog(const DataGrid* grid, QWidget* parent) {
    const QString xlsx = QStringLiteral("xls (*.xlsx)");
    const QString txt = QStringLiteral("txt (*.txt)");
    const QString html = QStringLiteral("html (*.htm)");
    QString chosen;
    QString name =
        QFileDialog::getSaveFileName(parent, parent ? parent->windowTitle() : QString(), {},
                                     QStringList{xlsx, txt, html}.join(";;"), &chosen);
    // The file dialog may have moved the current directory; the program works from its own.
    QDir::setCurrent(dm().programFolder());
    if (name.isEmpty()) return;
    const ExportFormat format = chosen == txt    ? ExportFormat::Text
                                : chosen == html ? ExportFormat::Html
                                                 : ExportFormat::Xlsx;
    // The type's extension is added to the name as typed; one the dialog already put there
    // would be doubled.
    for (const char* ext : {".xlsx", ".txt", ".htm"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) name.chop(int(strlen(ext)));
    exportGridTo(grid, name, format);
}

}  // namespace jxc::inventory
