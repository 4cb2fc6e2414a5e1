#pragma once
// The stock alarm window.

#include <QDialog>
#include <QHash>

#include "core/db/resultset.h"
#include "inventory/alarm.h"

class QLabel;
class QPushButton;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::inventory {

// Stock alarm (warning_frm, "库存报警"): the goods whose stock over all warehouses lies above
// their upper limit (in red) or below their lower limit (in blue), with the latest supplier.
// The totals are those of the moment the window opened.
class Twarning_frm : public QDialog {
    Q_OBJECT
public:
    explicit Twarning_frm(QWidget* parent = nullptr);

    QLabel* banner = nullptr;
    QPushButton* aboveButton = nullptr;   // "仅上线"
    QPushButton* belowButton = nullptr;   // "仅下线"
    QPushButton* allButton = nullptr;     // "全部"
    QPushButton* designButton = nullptr;  // "打印设计"
    QPushButton* printButton = nullptr;   // "打印"
    QPushButton* exportButton = nullptr;  // "导出xls"
    DataGrid* DBGridEh1 = nullptr;

    db::ResultSet& rows() { return rows_; }
    AlarmFilter shownFilter() const { return filter_; }

    // The three filter buttons: the list again from the totals read at opening.
    void showFiltered(AlarmFilter filter);
    // Whether a row is drawn red (its total above its upper limit); else it is blue.
    bool isAboveUpper(int row) const;

    void fillReport(reports::ReportEngine& engine) const;
    void print();
    void design();
    void exportList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void open(db::ResultSet rows);

    db::ResultSet rows_;
    QHash<QString, QString> suppliers_;
    AlarmFilter filter_ = AlarmFilter::Both;
    bool placed_ = false;
};

}  // namespace jxc::inventory
