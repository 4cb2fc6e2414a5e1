#pragma once
// The count of one stock row.

#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc::inventory {

// The stock row being counted, as the stock view shows it.
struct CountTarget {
    QString goods;
    QString warehouse;
    QString goodsName;
    QString warehouseName;
    double book = 0;
};

// Stock count (kcpandian_frm, "库存盘点"): the counted quantity of the stock view's current row;
// "确定" records the count and sets the stock to it.
class Tkcpandian_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkcpandian_frm(QWidget* parent = nullptr);

    QLabel* goodsName = nullptr;          // after "商品名称："
    QLabel* warehouseName = nullptr;      // after "仓库名称："
    QLabel* bookQuantity = nullptr;       // after "库存："
    QLineEdit* RzEdit1 = nullptr;         // "实际库存："
    QDateTimeEdit* pdrq = nullptr;        // "盘点日期："
    QPushButton* okButton = nullptr;      // "确定"
    QPushButton* cancelButton = nullptr;  // "取消"

    // Set by the stock view before the window is shown.
    void setTarget(const CountTarget& target);
    const CountTarget& target() const { return target_; }

    // "确定": refuses an empty or non-numeric count with a message and stays open; otherwise
    // records the count and closes. A failed save is shown and the window stays open with what
    // was typed. True when the count was recorded.
    bool confirm();

private:
    CountTarget target_;
};

}  // namespace jxc::inventory
