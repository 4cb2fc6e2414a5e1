#pragma once
// The records of the stock counts.

#include <QDialog>

#include "core/db/resultset.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::inventory {

// Stocktaking records (kcpd_frm, "盘点明细"): the counts dated in a range with their book and
// counted quantities, the difference and its value at the unit cost recorded with each count.
class Tkcpd_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkcpd_frm(QWidget* parent = nullptr);

    QLabel* banner = nullptr;
    QDateEdit* fromDate = nullptr;      // "从："
    QDateEdit* toDate = nullptr;        // "到："
    QPushButton* findButton = nullptr;  // "查找"
    DataGrid* DBGridEh1 = nullptr;

    db::ResultSet& rows() { return rows_; }

    // "查找": the counts dated from .. to, both days included. A range that ends before it
    // starts is refused with a message and the rows stay as they were.
    void find();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::ResultSet rows_;
    db::ResultSet goods_;
    bool placed_ = false;
};

}  // namespace jxc::inventory
