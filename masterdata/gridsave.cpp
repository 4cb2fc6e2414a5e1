/*
 * Saves a grid's rows to a file the user names. saveGridWithDialog asks for the name through the
 * save dialog, gridSaveTarget settles the path and format from that name and the chosen filter,
 * and the grid's own exportTo writes the file. Any failure is shown as a warning.
 */
#include "masterdata/gridsave.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "core/services/dm.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"

namespace jxc {

QString gridSaveFilters() {
    return filefilters::join({filefilters::excel(), filefilters::text(), filefilters::html()});
}

GridSaveTarget gridSaveTarget(const QString& name, const QString& chosenFilter) {
    struct Type {
        QString filter;
        ExportFormat format;
        QLatin1String suffix;
    };
    const Type types[] = {
        {filefilters::excel(), ExportFormat::Xlsx, QLatin1String("xlsx")},
        {filefilters::text(), ExportFormat::Text, QLatin1String("txt")},
        {filefilters::html(), ExportFormat::Html, QLatin1String("htm")},
    };
    // An unmatched filter falls back to the first type, the workbook.
    const Type* chosen = &types[0];
    for (const Type& t : types)
        if (t.filter == chosenFilter) chosen = &t;
    // The suffix is compared in lower case, so "A.XLSX" keeps its name and is written as a
    // workbook.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix.isEmpty())
        return {filefilters::withFilterSuffix(name, chosen->filter), chosen->format};
    for (const Type& t : types)
        if (suffix == t.suffix) return {name, t.format};
    // The longer web suffix is also accepted, although types lists only "htm".
    if (suffix == QLatin1String("html")) return {name, ExportFormat::Html};
    // A dot inside the name ("报表 1.5") names no type: the chosen one is added.
    return {name + '.' + chosen->suffix, chosen->format};
}

QString saveGridWithDialog(const DataGrid* grid, QWidget* parent) {
    QString chosen;
    const QString name =
        QFileDialog::getSaveFileName(parent, parent ? parent->window()->windowTitle() : QString(),
                                     {}, gridSaveFilters(), &chosen);
    // The file dialog may have moved the current directory; the program works from its own.
    QDir::setCurrent(dm().programFolder());
    // A cancelled dialog returns an empty name. The folder has already been restored by this
    // point, so it is restored on cancel as well.
    if (name.isEmpty()) return {};
    const GridSaveTarget target = gridSaveTarget(name, chosen);
    QString error;
    if (!grid->exportTo(target.path, target.format, &error)) {
        showWarning(QStringLiteral("导出失败：") + error);
        return {};
    }
    return target.path;
}

}  // namespace jxc
