#pragma once
// The transfer line dialog.

#include <QDialog>

#include "core/db/resultset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc::documents {

// What a transfer line takes from its window: the line set (diaoboc columns, batch cached) and
// the header values.
struct TransferLineContext {
    db::ResultSet lines;
    QString number;      // liushuihao as shown
    QString source;      // ckbianhao0
    QString sourceName;  // for messages
    QString target;      // ckbianhao1
    QString staff;       // ywybianhao
};

// Appends a line of the goods with the quantity and size to the line set; no stock is touched
// before the transfer is saved.
void appendTransferLine(TransferLineContext& context, const QString& goods, double quantity,
                        const QString& size);

// Transfer line dialog (diaoboxg_frm, "调拨单修改"): "数量：" and "附加规格：". In add mode
// (row -1) "确定" appends a line of the goods; in change mode it writes the new quantity into
// that row. A quantity above what the source warehouse has left (its kc count less the other
// lines of the same goods) is asked about first ("库存数量不足是否继续添加?"); No keeps the
// dialog open.
class Tdiaoboxg_frm : public QDialog {
    Q_OBJECT
public:
    Tdiaoboxg_frm(TransferLineContext& context, const QString& goods, int row = -1,
                  QWidget* parent = nullptr);

    QLabel* banner = nullptr;
    QLineEdit* RzEdit2 = nullptr;  // "数量："
    QComboBox* sizeBox = nullptr;  // "附加规格：": empty entry, then the goods' sizes
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // "确定": checks, writes the line and closes; false (and still open) when refused.
    bool confirm();

private:
    TransferLineContext& context_;
    QString goods_;
    int row_;
};

}  // namespace jxc::documents
