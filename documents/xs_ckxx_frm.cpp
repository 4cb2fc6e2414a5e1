/*
 * Sales document view: the shared view in sale mode, with a sales-mode column and an export button
 * placed before the last button of the row. Each export menu entry calls exportAs with its kind.
 * exportAs asks for a file name with the matching filter, makes the program folder current again,
 * and passes a non-empty path to exportTo. exportTo fills a report engine through fillReport,
 * prepares it, and writes it as xlsx, odt or jpeg; any failure is both shown and returned.
 */
#include "documents/xs_ckxx_frm.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "core/services/dm.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "documents/sales_data.h"
#include "reports/reportengine.h"

namespace jxc::documents {

Txs_ckxx_frm::Txs_ckxx_frm(QWidget* parent) : TB_xx_frm(DocumentKind::Sale, parent) {
    qkjineLabel->setText(QStringLiteral("此单欠款："));

    exportButton = new QToolButton(this);
    exportButton->setObjectName("exportButton");
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(exportButton);
    // The inner lambda captures the kind by value, so each of the three actions keeps its own
    // export kind after this helper returns.
    const auto item = [this, menu](const QString& text, const char* name, ExportKind kind) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, kind] { exportAs(kind); });
    };
    item(QStringLiteral("excel格式"), "exportExcel", ExportKind::Excel);
    item(QStringLiteral("word 格式"), "exportWord", ExportKind::Word);
    item(QStringLiteral("jpg  格式"), "exportJpeg", ExportKind::Jpeg);
    exportButton->setMenu(menu);
    // Before "返回", the last button of the row.
    if (auto* row = qobject_cast<QHBoxLayout*>(buttonRow()))
        row->insertWidget(row->count() - 1, exportButton);
}

QList<GridColumnDef> Txs_ckxx_frm::ownColumns() const {
    return {GridColumnDef::data("sfpf", salesModeTitle(dm().settings()))};
}

void Txs_ckxx_frm::exportAs(ExportKind kind) {
    // The same filter also supplies the suffix that withFilterSuffix adds. A Word export uses the
    // odt filter and is written through exportOdt.
    const QString filter = kind == ExportKind::Excel  ? filefilters::excel()
                           : kind == ExportKind::Word ? filefilters::odt()
                                                      : filefilters::jpeg();
    // A name typed without its extension is written with it.
    const QString path = filefilters::withFilterSuffix(
        QFileDialog::getSaveFileName(this, QStringLiteral("导出"), number(), filter), filter);
    // The file dialog may have moved the current folder; the program works from its own.
    QDir::setCurrent(dm().programFolder());
    // An empty path ends the export without a message. The folder was already reset above, so
    // cancelling restores it too.
    if (path.isEmpty()) return;
    exportTo(path, kind);
}

QString Txs_ckxx_frm::exportTo(const QString& path, ExportKind kind) {
    reports::ReportEngine engine;
    fillReport(engine);
    const reports::PreparedReport report = engine.prepare();
    const QString error = kind == ExportKind::Excel  ? report.exportXlsx(path)
                          : kind == ExportKind::Word ? report.exportOdt(path)
                                                     : report.exportJpeg(path);
    // The folder is reset whether or not the export failed, so callers of exportTo always find the
    // program folder current.
    QDir::setCurrent(dm().programFolder());
    if (!error.isEmpty()) showWarning(QStringLiteral("导出失败：") + error);
    return error;
}

}  // namespace jxc::documents
