#pragma once
// The saving prompt of the purchase and sales windows and its options.

#include <QDialog>
#include <optional>

#include "documents/documentdata.h"
#include "finance/accounts.h"

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace jxc::documents {

enum class PromptKind { Purchase, Sales };

// The settings section of the prompt option: jinhuo_ts_pas or xs_ts_pas (key ts).
QString promptSection(PromptKind kind);
// The stored prompt option: 0 always, 1 when due and paid differ (the default), 2 never.
int promptOption(PromptKind kind);
void setPromptOption(PromptKind kind, int option);
// Whether the save shows the prompt: option 0 always, 1 when the trimmed texts of due and paid
// differ, any other value never.
bool shouldPrompt(int option, const QString& dueText, const QString& paidText);
// What is tendered beyond the amount due (exact to four decimals), 0 when nothing is.
double changeFor(const QString& dueText, const QString& paidText);

// A sale paid into several accounts: the amount received (paid) less what went into the other
// accounts is the document account's part; the change (paid beyond due) comes out of the cash
// part. The tenders as they are booked (the document account first, only parts above zero), or
// the reason in Chinese why they cannot be: the others exceed what was received, or the change
// exceeds the cash received.
struct TenderSplit {
    QList<Tender> tenders;
    double change = 0;
    QString refusal;
};
TenderSplit splitTenders(double due, double paid, const Tender& documentAccount,
                         bool documentAccountIsCash, const QList<Tender>& others,
                         const QStringList& cashAccounts);
// The same, the cash accounts being those of type 现金 in the database.
TenderSplit splitSaleTenders(double due, double paid, const Tender& documentAccount,
                             const QList<Tender>& others);

// What the prompt shows and gives back.
struct PromptValues {
    double total = 0;             // the footer sum of line amounts
    QString discount;             // "折扣："
    QString due;                  // "应收金额：" ("应付金额：" for a purchase)
    QString paid;                 // "实收金额：" ("实付金额：" for a purchase)
    bool owedIsDiscount = false;  // "差额为优惠"
    QString owed;                 // "此单欠款："
    // A sale's tenders: the document's account takes what was received less the others.
    QString account, accountText;
    QList<Tender> others;  // the other accounts' parts, as typed (above zero only)
};

// Saving prompt (jinhuo_ts_frm "进货提示" / xs_ts_frm "销售提示"): page 1 shows the totals of the
// document before it is saved and lets the user change discount, due, paid and "差额为优惠";
// page 2 holds the prompt option.
class Tjinhuo_ts_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tjinhuo_ts_frm(PromptKind kind, QWidget* parent = nullptr);

    QStackedWidget* pages = nullptr;
    // Page 1.
    QLineEdit* zjine = nullptr;        // "总金额：", read-only
    QLineEdit* zk = nullptr;           // "折扣："
    QLineEdit* yfjine = nullptr;       // "应收金额：" / purchase "应付金额："
    QLineEdit* sfjine = nullptr;       // "实收金额：" / purchase "实付金额："
    QLabel* qkjine = nullptr;          // "此单欠款："
    QLabel* zhaoling = nullptr;        // "找零：" of a sale: what is tendered beyond the due
    QCheckBox* RzCheckBox1 = nullptr;  // "差额为优惠"
    // A sale's other accounts: one amount field each (objectName "tender_" and the code), and
    // the document account's part of what was received.
    QList<QLineEdit*> tenderFields;
    QLabel* firstTender = nullptr;
    QPushButton* RzBitBtn1 = nullptr;  // "确定"
    QPushButton* RzBitBtn2 = nullptr;  // "取消"
    // Page 2.
    QRadioButton* alwaysButton = nullptr;        // "总是提示"
    QRadioButton* differButton = nullptr;        // "应收和应付不相等"
    QRadioButton* neverButton = nullptr;         // "不提示"
    QButtonGroup* RzRadioGroup1 = nullptr;       // "提示选择"
    QPushButton* optionsOkButton = nullptr;      // "确定"
    QPushButton* optionsCancelButton = nullptr;  // "取消"

    void showPrompt(const PromptValues& values);
    PromptValues values() const;
    void showOptions();
    // Due := total × discount (1 when unreadable), then the owed label.
    void recomputeDue();
    // The owed label: "0" when "差额为优惠" is ticked, else due − paid.
    void recomputeOwed();
    // "找零：" from due and paid as they are typed.
    void showChange();
    // Page 1's "确定": the amounts as the fields show them, then closes.
    void confirm();
    // Page 2's "确定": stores the option and closes.
    void storeOption();

private:
    // The sale's tenders as typed: the prompt stays open with the reason when they cannot be.
    TenderSplit currentSplit() const;
    void showTenders();

    PromptKind kind_;
    QString account_, accountText_;
    QList<finance::AccountChoice> others_;
    QGroupBox* tendersGroup_ = nullptr;
    QFormLayout* tendersForm_ = nullptr;
    double total_ = 0;
    QString discountApplied_;  // the discount text the due amount was last computed with
};

// Runs page 1 modally; the values as confirmed, nothing when the user cancelled.
std::optional<PromptValues> runSavePrompt(PromptKind kind, const PromptValues& values,
                                          QWidget* parent);
// Runs page 2 modally ("单据提交选项").
void runPromptOptions(PromptKind kind, QWidget* parent);

}  // namespace jxc::documents
