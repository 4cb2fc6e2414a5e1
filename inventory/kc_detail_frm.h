#pragma once
// The special-model stock of one goods item.

#include <QDialog>

#include "core/db/resultset.h"

class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// Stock details (kc_detail_frm, "库存详细"): the quantities of the special models of one goods
// item in every warehouse. The opener sets the goods code (property goodsCode, or
// setGoodsCode) before showing it; a goods item without special models says so and the window
// closes.
class Tkc_detail_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkc_detail_frm(QWidget* parent = nullptr);

    DataGrid* DBGridEh1 = nullptr;
    QPushButton* backButton = nullptr;  // "返回"

    // Reads the special-model stock of the goods item; false when it has no special models.
    bool setGoodsCode(const QString& code);
    db::ResultSet& rows() { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::ResultSet rows_;
    db::ResultSet goods_;
    QString code_;
    bool hasModels_ = false;
};

}  // namespace jxc::inventory
