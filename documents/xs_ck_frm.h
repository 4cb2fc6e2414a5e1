#pragma once
// The xs_ck_frm window.

#include "documents/tb_ck_frm.h"

namespace jxc::documents {

// Sales list (xs_ck_frm, "销售列表"): the shared list columns with the sales mode, the amount
// still owed and the repayment mark, and the repayment of the current sale. Deleting a sale needs
// its own permission and is refused once a repayment was recorded against it.
class Txs_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Txs_ck_frm(QWidget* parent = nullptr);

    QAction* repayAction = nullptr;  // "按单据还款"

    // "按单据还款": the repayment window for the current sale; nothing on an empty list. The
    // list is read again after a repayment.
    void repayCurrent();

protected:
    bool mayDelete(const QString& number) override;
};

}  // namespace jxc::documents
