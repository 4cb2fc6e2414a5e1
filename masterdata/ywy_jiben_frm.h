#pragma once
// Staff list and the staff picker.

#include "masterdata/partners_list.h"

class QTreeWidgetItem;

namespace jxc {

// Staff list window (ywy_jiben_frm): the staff grouped by business scope in the left tree.
class Tywy_jiben_frm : public PartnerListWindow {
    Q_OBJECT
public:
    explicit Tywy_jiben_frm(QWidget* parent = nullptr);

    // The business-scope tree: the group node, one node per scope in use, group selected.
    void rebuildTree();
    // A tree node chosen: its scope's staff, or everyone for the group node.
    void showNode(QTreeWidgetItem* node);

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override;
    std::unique_ptr<QDialog> createTitleDialog() override;
    QList<PickTarget> pickTargets() const override { return {}; }
};

// Staff picker (ywy_jiben_frm1): the staff list without its toolbar, from which the staff
// field of a document, settlement, user or points window is filled.
class Tywy_jiben_frm1 : public Tywy_jiben_frm {
    Q_OBJECT
public:
    explicit Tywy_jiben_frm1(QWidget* parent = nullptr);

protected:
    QList<PickTarget> pickTargets() const override { return staffPickTargets(); }
};

}  // namespace jxc
