#pragma once

#include <QDialog>

#include "shell/clearing.h"

class QCheckBox;

namespace jxc {

// Options of "保留基本数据": what becomes of the stock and of the partner balances.
class Tjiben_qc_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tjiben_qc_frm(QWidget* parent = nullptr);

    // The ticked boxes.
    KeepBasicOptions options() const;

private:
    QCheckBox* box(const char* name, const QString& text);

    QCheckBox* removeStock_;
    QCheckBox* supplierReceivable_;
    QCheckBox* supplierPayable_;
    QCheckBox* supplierSettled_;
    QCheckBox* customerReceivable_;
    QCheckBox* customerPayable_;
    QCheckBox* customerSettled_;
};

}  // namespace jxc
