#pragma once
// Warehouse list.

#include "masterdata/partners_list.h"

namespace jxc {

// Warehouse list window (ck_jiben_frm), also the warehouse picker of the documents, bundles and
// transfers. The transfer window says which of its two fields the pick is for by setting
// transferField ("ck0" source, "ck1" target) before the list is shown.
class Tck_jiben_frm : public PartnerListWindow {
    Q_OBJECT
    Q_PROPERTY(QString transferField MEMBER transferField)
public:
    explicit Tck_jiben_frm(QWidget* parent = nullptr);
    QString transferField = QString::fromUtf8(kTransferSourceField);

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override;
    std::unique_ptr<QDialog> createTitleDialog() override;
    bool canDeleteRecord(const QString& code) override;
    QList<PickTarget> pickTargets() const override { return warehousePickTargets(); }
    OpenPickTarget adjustTarget(const OpenPickTarget& t) override;
    QString pickRefusal(const OpenPickTarget& t) override;
};

}  // namespace jxc
