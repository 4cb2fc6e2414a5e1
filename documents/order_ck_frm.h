#pragma once
// The lists of customer reservations (khyd_ck_frm) and supplier orders (gsyd_ck_frm).

#include <QDialog>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "documents/orders.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::documents {

// The statement of the list: the rows dated in the range, of one partner when given, with the
// outstanding amount qkjine = yfjine − sfjine; allDates lists every row.
QString orderListQuery(OrderKind kind, const QDate& from, const QDate& to, const QString& partner,
                       bool allDates);

// Reservation / supplier order list: filters by partner and date, hides delivered (arrived)
// rows on request, prints, opens a record for editing, deletes, marks delivered and turns a
// record into a sale or a purchase receipt.
class TOrder_ck_frm : public QDialog {
    Q_OBJECT
public:
    explicit TOrder_ck_frm(OrderKind kind, QWidget* parent = nullptr);
    ~TOrder_ck_frm() override;

    OrderKind kind() const { return kind_; }

    QLabel* bannerLabel = nullptr;
    QLineEdit* ghshang = nullptr;  // "客户：" / "供货商：", filled by the partner pickers
    QToolButton* findPartnerButton = nullptr;
    QToolButton* clearPartnerButton = nullptr;
    QLineEdit* ck = nullptr;  // hidden: the warehouse chosen for a conversion
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QPushButton* queryButton = nullptr;   // "查询"
    QPushButton* allButton = nullptr;     // "全部"
    QPushButton* filterButton = nullptr;  // "过滤已发" / "过滤已到" ↔ "取消过滤"
    QPushButton* printButton = nullptr;   // "打印"
    DataGrid* DBGridEh1 = nullptr;
    QAction* viewAction = nullptr;     // "查看"
    QAction* deleteAction = nullptr;   // "删除"
    QAction* markAction = nullptr;     // "设置为已发" / "设置为已到"
    QAction* convertAction = nullptr;  // the conversion into a sale or purchase receipt
    QStatusBar* statusBar = nullptr;

    db::ResultSet& rows() { return rows_; }
    QString currentNumber() const;

    void query();
    void showAll();
    void toggleFilter();
    // Reads the list again with the last statement and the filter.
    Q_INVOKABLE void reread();
    void fillReport(reports::ReportEngine& engine) const;
    void print();
    void viewCurrent();
    void deleteCurrent();
    void markCurrent();
    // The conversion of the current row; true when the document made from it was saved.
    bool convertCurrent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const QString& sql);
    QList<GridColumnDef> columns() const;

    OrderKind kind_;
    db::ResultSet rows_;
    QString lastSql_;
    bool allDates_ = false;
    bool filtered_ = false;
    bool placed_ = false;
};

// Customer reservation list (khyd_ck_frm, "客户预定列表").
class Tkhyd_ck_frm : public TOrder_ck_frm {
    Q_OBJECT
public:
    explicit Tkhyd_ck_frm(QWidget* parent = nullptr)
        : TOrder_ck_frm(OrderKind::Reservation, parent) {}
};

// Supplier order list (gsyd_ck_frm, "公司预定列表").
class Tgsyd_ck_frm : public TOrder_ck_frm {
    Q_OBJECT
public:
    explicit Tgsyd_ck_frm(QWidget* parent = nullptr)
        : TOrder_ck_frm(OrderKind::SupplierOrder, parent) {}
};

}  // namespace jxc::documents
