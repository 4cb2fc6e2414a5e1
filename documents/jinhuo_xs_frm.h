#pragma once
// The purchase receipt window.

#include <QStringList>

#include "documents/tb_xs_frm.h"

namespace jxc::reports {
class ReportEngine;
}

namespace jxc::documents {

// The first failed check of a purchase receipt before saving, empty when all pass: the
// warehouse, supplier, staff and account fields (filled when their text is not empty), then
// the lines.
QString purchaseCheckMessage(const QString& warehouse, const QString& supplier,
                             const QString& staff, const QString& account, int lineCount);
// Why a goods row (a row of sp) cannot be received, empty when it can: bundle goods and
// service goods are refused.
QString purchaseGoodsRefusal(const db::ResultSet& goods);
// Fills a report engine with the stored purchase receipt of that number: the header
// (frxDBDatasetz, with khmc, ckmc, ywymc, zhmc) and its lines (frxDBDatasetc, with the goods'
// mingcheng, guige, xinghao, yanse, danwei), and the variables of the purchase template.
void fillPurchaseReport(reports::ReportEngine& engine, const QString& number);
// The template of the purchase receipt.
inline constexpr char kPurchaseTemplate[] = "进货单.fr3";
inline constexpr char kPurchasePrintKey[] = "jinhuo_xs_pas";

// Purchase receipt window (jinhuo_xs_frm): goods bought from a supplier into one warehouse.
class Tjinhuo_xs_frm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit Tjinhuo_xs_frm(QWidget* parent = nullptr);

protected:
    bool checkBeforeSave() override;
    bool confirmSave() override;
    PostingResult postDocument(const DocumentHeader& header,
                               const QList<DocumentLine>& lines) override;
    void printAfterSaving(const DocumentHeader& header) override;
    bool acceptGoods(const db::ResultSet& goods) override;
    QString newLinePriceColumn() const override;
    void openCounterpartList() override;
    void openPrintOptions() override;
    void openPromptOptions() override;
};

}  // namespace jxc::documents
