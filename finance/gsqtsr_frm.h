#pragma once
// The entry windows of other income (here) and other expenses (gsqtzc_frm.h).

#include <QDialog>
#include <QList>

#include "finance/otherrecords.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jxc {

namespace reports {
class ReportEngine;
}

// Entry of other income or expenses: each saved record moves its fund account and writes the
// account's movement; the item, date, handler and account stay for the next record.
class OtherEntryWindow : public QDialog {
    Q_OBJECT
public:
    // A window destroyed while shown lets go of the focus first, while the amount's own
    // handlers can still run.
    ~OtherEntryWindow() override { hide(); }
    finance::OtherSide side() const { return side_; }

    QLabel* banner;
    QLineEdit* rzedtCompany;     // "公司名称："
    QComboBox* item;             // srxm / zcxm: the items recorded so far, free text allowed
    QLineEdit* RzEdit2;          // "金额小写："
    QLineEdit* RzEdit3;          // "金额大写：", filled on leaving the amount
    QPlainTextEdit* RzMemo1;     // "摘　　要："
    QDateEdit* DateTimePicker1;  // "时　　间："
    QLineEdit* ywybh;            // "　经办人："
    QLineEdit* gscc;             // "支出帐户："
    QPushButton* RzBitBtn1;      // "确定"
    QPushButton* RzBitBtn2;      // "取消"

    // Leaving the amount: its capital numerals (0 when it is no number).
    void showAmountInWords();
    // "确定": the checks, the record, the print question, "添加成功". True when saved.
    bool save();
    // The receipt of the record just saved.
    void fillReceipt(reports::ReportEngine& engine) const;
    const QList<int>& savedIds() const { return saved_; }

protected:
    OtherEntryWindow(finance::OtherSide side, QWidget* parent);

private:
    finance::OtherSide side_;
    QList<int> saved_;
    bool busy_ = false;
};

// Other income (公司其它收入).
class Tgsqtsr_frm : public OtherEntryWindow {
    Q_OBJECT
public:
    explicit Tgsqtsr_frm(QWidget* parent = nullptr);
};

}  // namespace jxc
