#pragma once
// Customer list, also the customer picker of the sales side.

#include "masterdata/partners_list.h"

class QTreeWidgetItem;

namespace jxc {

class CustomerRecordsPanel;

// Customer list window (kh_jiben_frm): customers grouped by region and price class in the left
// tree, the records panel of the current customer at the bottom.
class Tkh_jiben_frm : public PartnerListWindow {
    Q_OBJECT
public:
    explicit Tkh_jiben_frm(QWidget* parent = nullptr);

    CustomerRecordsPanel* recordsPanel;
    QAction* settlementsAction;        // "往来打款"
    QAction* settlementDetailsAction;  // "打款明细"
    QAction* pointsAction;             // "查看积分"

    // Two group nodes (region, price class) with one node per value in use.
    void rebuildTree();
    void showNode(QTreeWidgetItem* node);

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override;
    std::unique_ptr<QDialog> createTitleDialog() override;
    QList<PickTarget> pickTargets() const override { return customerPickTargets(); }

private:
    void followCurrentCustomer();
};

}  // namespace jxc
