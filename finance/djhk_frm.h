#pragma once
// The djhk_frm window.

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

// Repayment of one sales document (客户还款): the customer pays part or all of what a credit
// sale left owing. The sales list names the document with setDocument.
class Tdjhk_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tdjhk_frm(QWidget* parent = nullptr);

    QLabel* banner;
    QLineEdit* RzDBEdit3;        // "欠款金额：", read-only
    QLineEdit* RzEdit5;          // "本次还款："
    QDateEdit* DateTimePicker1;  // "还款日期："
    QLineEdit* ywy;              // "业务员："
    QLineEdit* gscc;             // "卡号："
    QPushButton* RzBitBtn2;      // "确认打款"

    // The sale to repay; shows what it still owes. False when it no longer exists.
    bool setDocument(const QString& number);
    const QString& document() const { return number_; }

    // "确认打款": the checks, the booking, "打款成功" and the window closes.
    void confirmPayment();

private:
    QString number_;
    bool busy_ = false;
};

}  // namespace jxc
