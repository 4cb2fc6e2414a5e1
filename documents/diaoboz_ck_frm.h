#pragma once
// The transfer list.

#include "documents/tb_ck_frm.h"

namespace jxc::documents {

// Transfer list (diaoboz_ck_frm, "调拨单列表"): the transfers between two dates, their print,
// their view and their deletion, which moves the goods back (deleteTransfer).
class Tdiaoboz_ck_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tdiaoboz_ck_frm(QWidget* parent = nullptr);

    void fillReport(reports::ReportEngine& engine) const override;

protected:
    QList<GridColumnDef> columns() const override;
    QString filterQuery() const override;
    void openView(const QString& number) override;
    void deleteDocument(const QString& number) override;
};

}  // namespace jxc::documents
