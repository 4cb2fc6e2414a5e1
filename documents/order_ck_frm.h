#pragma once
// The lists of customer reservations (khyd_ck_frm) and supplier orders (gsyd_ck_frm).

#include "documents/orders.h"
#include "documents/tb_ck_frm.h"

namespace jxc::documents {

// The statement of the list: the rows dated in the range, of one partner when given, with the
// outstanding amount qkjine = yfjine − sfjine; allDates lists every row.
QString orderListQuery(OrderKind kind, const QDate& from, const QDate& to, const QString& partner,
                       bool allDates);

// Reservation / supplier order list on the list base: filters by partner and date, hides
// delivered (arrived) rows on request, prints, opens a record for editing, deletes, marks
// delivered and turns a record into a sale or a purchase receipt.
class TOrder_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit TOrder_ck_frm(OrderKind kind, QWidget* parent = nullptr);
    ~TOrder_ck_frm() override;

    OrderKind orderKind() const { return kind_; }

    QLineEdit* chosenWarehouse = nullptr;  // "ck", hidden: the warehouse chosen for a conversion
    QPushButton* filterButton = nullptr;   // "过滤已发" / "过滤已到" ↔ "取消过滤"
    QAction* markAction = nullptr;         // "设置为已发" / "设置为已到"
    QAction* convertAction = nullptr;      // the conversion into a sale or purchase receipt

    void toggleFilter();
    void fillReport(reports::ReportEngine& engine) const override;
    void markCurrent();
    // The conversion of the current row; true when the document made from it was saved.
    bool convertCurrent();

protected:
    QList<GridColumnDef> columns() const override;
    QString filterQuery() const override;
    QString allQuery() const override;
    QString rowFilter() const override;
    void nothingToDelete() override {}
    void openView(const QString& number) override;
    void deleteDocument(const QString& number) override;

private:
    OrderKind kind_;
    bool filtered_ = false;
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
