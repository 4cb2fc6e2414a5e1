#pragma once
// "取单": the sales parked at this workstation, the newest first; one is taken back into the
// sales window, or thrown away.

#include <QDialog>

#include "core/db/resultset.h"

class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::documents {

class ParkedSales;

class Tqudan_frm : public QDialog {
    Q_OBJECT
public:
    Tqudan_frm(ParkedSales& store, QWidget* parent = nullptr);

    DataGrid* DBGridEh1 = nullptr;
    QPushButton* takeButton = nullptr;     // "取回"
    QPushButton* discardButton = nullptr;  // "删除"
    QPushButton* cancelButton = nullptr;   // "取消"

    // The parked sale chosen by "取回", Enter or a double click; 0 when none was.
    int chosen() const { return chosen_; }
    int rowCount() const;

private:
    void reload();
    int currentId() const;
    void takeCurrent();
    void discardCurrent();

    ParkedSales& store_;
    db::ResultSet rows_;
    int chosen_ = 0;
};

}  // namespace jxc::documents
