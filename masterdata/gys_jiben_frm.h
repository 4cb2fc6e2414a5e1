#pragma once
// Supplier list and supplier record dialog.

#include <QDate>

#include "masterdata/partners_form.h"
#include "masterdata/partners_list.h"

namespace jxc {

// Supplier record dialog (ghs_caozuo_frm): own code, name, pinyin, contact (kept in shouji),
// telephone, the opening balances and the default flag.
class Tghs_caozuo_frm : public PartnerRecordDialog {
    Q_OBJECT
public:
    Tghs_caozuo_frm(db::ResultSet list, int mode, QWidget* parent = nullptr);
    // "确定": false when refused (the message has been shown; the dialog stays open).
    bool save();

private:
    db::ResultSet list_;
    QDate jdrq_ = QDate::currentDate();
    QString staffCode_;
};

// Supplier list window (ghs_jiben_frm), also the supplier picker of the purchase side.
class Tghs_jiben_frm : public PartnerListWindow {
    Q_OBJECT
public:
    explicit Tghs_jiben_frm(QWidget* parent = nullptr);
    QAction* settlementsAction;  // "往来打款"

protected:
    std::unique_ptr<QDialog> createRecordDialog(int mode) override;
    std::unique_ptr<QDialog> createTitleDialog() override;
    bool canDeleteRecord(const QString& code) override;
    QString deleteRefusal() const override;
    QList<PickTarget> pickTargets() const override { return supplierPickTargets(); }
};

}  // namespace jxc
