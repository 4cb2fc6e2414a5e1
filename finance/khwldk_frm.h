#pragma once
// The settlement windows: the customer one here, the supplier one in ghswldk_frm.h.

#include <QDialog>
#include <QList>
#include <QVariantList>

#include "core/db/resultset.h"
#include "finance/settlements.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace jxc {

class DataGrid;

namespace reports {
class ReportEngine;
}

// A settlement window (往来打款): the partners with their two balances on the left; on the
// right the payment of the current partner in either direction and the netting of its
// balances. A double click on a partner opens its ledger.
class PartnerSettlementWindow : public QDialog {
    Q_OBJECT
public:
    finance::PartnerSide side() const { return side_; }

    QLabel* banner;
    QLineEdit* RzEdit1;  // "查找："
    QPushButton* findButton;
    QPushButton* allButton;
    DataGrid* DBGridEh1;  // the partners
    QLabel* currentName;  // after "当前客户："
    QTabWidget* tabs;
    // Tab "    打款    ".
    QDateEdit* DateTimePicker1;   // "还款日期："
    QLineEdit* RzDBEdit3;         // "欠款金额：", read-only
    QLineEdit* RzEdit5;           // "本次还款："
    QLineEdit* RzEdit6;           // "备注："
    QLineEdit* ywy;               // the staff picker hands the handler over
    QLineEdit* gscc;              // the account picker hands the account over
    QGroupBox* RzRadioGroup1;     // "往来类型："
    QRadioButton* reduceDebt;     // "减欠款"
    QRadioButton* reducePayable;  // "减应付"
    QPushButton* RzBitBtn2;       // "确认打款"
    // Tab "查看应收应付".
    QLineEdit* yucunje;          // "应付："
    QLineEdit* qiankuanje;       // "欠款："
    QPushButton* nettingButton;  // "抵冲"
    QPushButton* closeButton;    // "关闭"

    db::ResultSet& partners() { return partners_; }
    // The current partner's code; empty when the list is empty.
    QString currentCode() const;
    // Moves the list to the partner with this code, when it is listed.
    bool locate(const QString& code);

    // "查找" (and Enter in the search text): narrows the list and chooses its first partner;
    // "全部" shows every partner again, keeping the one chosen.
    void find();
    void showAll();
    // "确认打款": the checks, one question that names the partner and the amount, the booking,
    // the print question and the confirmation. The amount is emptied after a booking, so that a
    // second press books nothing twice, and the search text takes the focus for the next one.
    void confirmPayment();
    // "抵冲".
    void net();
    // Double click: the ledger of the current partner.
    void openLedger();
    // The receipt of the payment just booked.
    void fillReceipt(reports::ReportEngine& engine) const;

protected:
    PartnerSettlementWindow(finance::PartnerSide side, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showCurrent();

    finance::PartnerSide side_;
    db::ResultSet partners_;
    QString keyword_;
    bool busy_ = false;
    bool placed_ = false;
    // The ledger row of the payment just booked, for its receipt, and what it names.
    QList<QVariantList> lastPayment_;
    QString lastPartner_, lastStaff_, lastAccount_;
    double lastAmount_ = 0;
};

// Customer settlements (客户往来打款).
class Tkhwldk_frm : public PartnerSettlementWindow {
    Q_OBJECT
public:
    explicit Tkhwldk_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
