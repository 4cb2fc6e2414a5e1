#pragma once
// The lists of other income (here) and other expenses (gsqtzclb_frm.h).

#include <QDialog>

#include "core/db/resultset.h"
#include "finance/otherrecords.h"

class QAction;
class QDateEdit;
class QLabel;
class QPushButton;

namespace jxc {

class DataGrid;

namespace reports {
class ReportEngine;
}

// The records of a period with their sum; a record's receipt, the printed list and its design,
// and the deletion of a record together with its movement and its account's balance.
class OtherListWindow : public QDialog {
    Q_OBJECT
public:
    finance::OtherSide side() const { return side_; }

    QLabel* banner;
    QDateEdit* fromDate;        // "从："
    QDateEdit* toDate;          // "到："
    QPushButton* queryButton;   // "查询"
    QPushButton* printButton;   // "打印列表"
    QPushButton* designButton;  // "打印设计"
    DataGrid* DBGridEh1;
    QAction* viewAction;    // "查看"
    QAction* deleteAction;  // "删除"

    db::ResultSet& rows() { return rows_; }
    // "查询": the records dated in the range.
    void query();
    // "查看": the receipt of the current record.
    void fillReceipt(reports::ReportEngine& engine) const;
    void viewCurrent();
    // "打印列表" and "打印设计".
    void fillList(reports::ReportEngine& engine) const;
    void printList();
    void designList();
    // "删除": asks, then deletes the current record; true when it was deleted.
    bool deleteCurrent();

protected:
    OtherListWindow(finance::OtherSide side, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    int currentRow() const;
    QVariant currentValue(const QString& column) const;

    finance::OtherSide side_;
    db::ResultSet rows_;
    bool placed_ = false;
};

// Other income list (公司收入列表).
class Tgsqtsrlb_frm : public OtherListWindow {
    Q_OBJECT
public:
    explicit Tgsqtsrlb_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
