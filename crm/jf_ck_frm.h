#pragma once
// The points windows: the movement list and the movement by hand.

#include <QDialog>
#include <functional>

#include "core/db/resultset.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace jxc {

class DataGrid;

// Points movement list (jf_ck_frm): one customer's movements or all of them, with the sum of
// points, the keyword search and the way to a movement by hand.
class Tjf_ck_frm : public QDialog {
    Q_OBJECT
public:
    // customer: the code of the customer whose movements are listed; empty lists all.
    // An opener may also name the customer in the dynamic property "khbianhao".
    explicit Tjf_ck_frm(QWidget* parent = nullptr, const QString& customer = {});
    ~Tjf_ck_frm() override;

    QLabel* customerLabel;  // "客户：<name> 积分是<points>" or "全部"
    QLineEdit* RzEdit1;
    QPushButton* RzBitBtn1;        // "查找"
    QPushButton* RzBitBtn2;        // "全部"
    QPushButton* addPointsButton;  // "增减积分"
    QPushButton* customerButton;   // "客户信息"
    DataGrid* DBGridEh1;
    QAction* showFilterAction;  // "显示过滤" in the grid's popup menu: the grid's filter row

    // "客户信息": the customer edit of the open customers window (kh_jiben_frm), on the listed
    // customer or, when all are listed, on the customer of the current row. Greyed while the
    // customers window is not open.
    void openCustomerRecord();
    // The customer "客户信息" edits: the listed one, else the current row's; empty for none.
    QString customerForRecord() const;

    // Lists one customer's movements (empty: all).
    void setCustomer(const QString& code);
    void refresh();
    void search();
    void showAll();
    void addPoints();
    db::ResultSet& list() { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateCustomerButton();

    QString customer_;
    db::ResultSet list_;
    bool placed_ = false;
};

// Points movement by hand (jf_xs_frm): a customer found by card or chosen, the staff member,
// the date, the points to add or remove, the reason and a remark.
class Tjf_xs_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tjf_xs_frm(QWidget* parent = nullptr);

    QLineEdit* cardEdit;          // "按<card>查找客户"
    QLineEdit* ghshang;           // "客户：" (the name shown, the code kept as its hint)
    QPushButton* customerButton;  // opens the customer list to pick from
    QLineEdit* ywybh;             // "业务员："
    QPushButton* staffButton;     // opens the staff chooser
    QDateEdit* dateEdit;          // "日期："
    QLineEdit* pointsEdit;        // "积分："
    QRadioButton* increaseRadio;  // "增加"
    QRadioButton* decreaseRadio;  // "减少"
    QLineEdit* reasonEdit;        // "事由："
    QLineEdit* remarkEdit;        // "备注："
    QLabel* remainingLabel;       // "剩余积分："
    QPushButton* okButton;
    QPushButton* cancelButton;

    // Preselects a customer or the staff member by code.
    void setCustomer(const QString& code);
    void setStaff(const QString& code);
    void findByCard();
    void save();
    // A list used as a picker has filled one of the fields.
    Q_INVOKABLE void pickedInto(const QString& field, const QString& code);

private:
    void showRemaining();
};

}  // namespace jxc
