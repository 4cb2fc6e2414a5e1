#pragma once
// The sales document window.

#include "documents/tb_xs_frm.h"

class QAction;
class QLabel;
class QPushButton;

namespace jxc::documents {

// Sales document window (xs_xs_frm, "销售单"): goods sold to a customer from one warehouse, in
// retail or wholesale mode, paid in full, in part or on credit. A sale can be parked ("临时保存")
// while its customer fetches one more thing, and taken back ("取单"); the next sales window opens
// with the sale parked last. It can be printed as a draft before saving.
class Txs_xs_frm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit Txs_xs_frm(QWidget* parent = nullptr);

    QLabel* salesModePane = nullptr;        // status pane 2: the sales mode
    QPushButton* parkButton = nullptr;      // "临时保存"
    QPushButton* takeButton = nullptr;      // "取单"
    QPushButton* draftButton = nullptr;     // "打印草稿"
    QAction* documentTypeAction = nullptr;  // "单据类型"
    QAction* remarkAction = nullptr;        // "修改备注"
    // The chosen customer's membership, under the header.
    QWidget* memberPanel = nullptr;
    QLabel* memberCard = nullptr;           // the member card number
    QLabel* memberPointsCaption = nullptr;  // "会员积分：" or "不是会员"
    QLabel* memberPoints = nullptr;         // the points of a member
    QLabel* memberLevelLabel = nullptr;     // "会员等级：" ...

    QString salesMode() const { return salesMode_; }
    // Shows the mode and writes it into sfpf of every line.
    Q_INVOKABLE void setSalesMode(const QString& mode);
    // A double click on the mode pane: "零售" ↔ "批发".
    void toggleSalesMode();
    // "临时保存": parks the sale at this workstation and closes; the window stays open with its
    // lines when the database refuses.
    void park();
    // "取单": takes a parked sale of this workstation back into the window; a window with lines
    // of its own parks them first, when the clerk agrees.
    void takeParked();
    // "取消": closes; a sale taken back from the parked ones is then gone, as a cancelled one.
    void cancelDocument();
    // "打印草稿": the unsaved document in the preview; nothing is written.
    void printDraft();
    // Pane 1: the template designer on the sales template.
    void openTemplateDesigner();
    // "单据类型": the default sales mode dialog.
    void openDocumentType();
    // "修改备注": the current line's remark.
    void editRemark();
    // Hides "客户积分" unless the points rule is "sp" (read each time the window is activated).
    void applyPointsRule();
    // Shows the membership of the customer in ghshang (card, points, level); empty without one.
    void showMembership();

protected:
    bool checkBeforeSave() override;
    bool confirmSave() override;
    void printAfterSaving(const DocumentHeader& header) override;
    QString barcodeQuery(const QString& barcode) const override;
    QString goodsCodeQuery(const QString& goods) const override;
    QString barcodeNotFoundMessage() const override;
    QString newLinePriceColumn() const override;
    void fillNewLine(db::ResultSet& line, const db::ResultSet& goods) override;
    bool allowScan(const db::ResultSet& goods, double quantity, const QString& unit = {}) override;
    void afterSave() override;
    QList<GridColumnDef> ownColumns() const override;
    QString salesWay() const override { return salesMode_; }
    void openCounterpartList() override;
    void counterpartChanged() override;
    void openPrintOptions() override;
    void openPromptOptions() override;

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Parks the window's lines; false (with the reason shown) when the database refuses.
    bool parkLines();
    // The window takes over parked lines with their warehouse and customer.
    void restoreParked(const QList<QHash<QString, QVariant>>& rows);
    void updateMenuItems();

    QString salesMode_;
    bool restored_ = false;
};

}  // namespace jxc::documents
