#pragma once
// The chooser among goods that share one barcode.

#include <QDialog>

#include "core/db/resultset.h"

class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::documents {

// Barcode chooser (txmxz_frm, "条形码相同项选择"): the goods found by one barcode; "确定", Enter
// or a double click adds the chosen goods to every open window that takes goods by barcode
// (the document windows and the transfer window), "取消" adds nothing.
class Ttxmxz_frm : public QDialog {
    Q_OBJECT
public:
    Ttxmxz_frm(db::ResultSet goods, QWidget* parent = nullptr);

    DataGrid* DBGridEh1 = nullptr;
    QPushButton* RzBitBtn1 = nullptr;  // "确定"
    QPushButton* RzBitBtn2 = nullptr;  // "取消"

    // Adds the current goods to the open document windows and closes.
    void choose();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::ResultSet goods_;
};

}  // namespace jxc::documents
