#pragma once
// The xs_ckxx_frm window.

#include "documents/tb_xx_frm.h"

class QToolButton;

namespace jxc::documents {

// Sales document view (xs_ckxx_frm, "销售单查看"): the view with the sales mode of each line
// and the export of the printed document as a spreadsheet, a word-processor file or pictures.
class Txs_ckxx_frm : public TB_xx_frm {
    Q_OBJECT
public:
    explicit Txs_ckxx_frm(QWidget* parent = nullptr);

    enum class ExportKind { Excel, Word, Jpeg };

    QToolButton* exportButton = nullptr;  // "导出": "excel格式", "word 格式", "jpg  格式"

    // Asks for a file and exports the printed document there.
    void exportAs(ExportKind kind);
    // Exports the printed document to path; a failure is shown ("导出失败：" and the reason)
    // and returned, empty on success. The program's folder is the current folder afterwards.
    QString exportTo(const QString& path, ExportKind kind);

protected:
    QList<GridColumnDef> ownColumns() const override;
};

}  // namespace jxc::documents
