#pragma once
// The opening stock of one goods item.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc::inventory {

// Opening stock (sp_chushikc_frm, "设置期初库存"): one quantity box per warehouse for the goods
// item whose code the goods list sets (property goodsCode) before showing it.
class Tsp_chushikc_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tsp_chushikc_frm(QWidget* parent = nullptr);

    QLabel* goodsLabel = nullptr;  // the goods item's name
    // One box per warehouse in the order of ck; each carries its warehouse code as the
    // property "warehouse".
    QList<QLineEdit*> quantityEdits;
    QPushButton* okButton = nullptr;      // "确定"
    QPushButton* cancelButton = nullptr;  // "取消"

    QString goodsCode() const;
    // "确定": refuses a box that holds no number greater than 0 (nothing is written and the
    // window stays open); otherwise adds the quantities to the stock in one transaction and
    // closes. True when the window closed.
    bool confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList warehouseNames_;
};

}  // namespace jxc::inventory
