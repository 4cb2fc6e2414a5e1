#pragma once
// The line dialogs of the reservation and supplier order windows: khyd_xz_frm / gsyd_xz_frm add
// a line for a goods item chosen in the goods picker, khyd_xg_frm / gsyd_xg_frm change the
// current line. They change only the window's line set; nothing is written before the save.

#include <QDialog>

#include "core/db/resultset.h"
#include "documents/orders.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc::documents {

// The price a new line starts with: the customer's price level (lsjia, pfjia .. pfjia4) for a
// reservation, the purchase price jinjia for a supplier order.
double orderLinePrice(OrderKind kind, const db::ResultSet& goods, int priceLevel);

// Appends a line to the line set (khydc or gsydc, batch cached): number, goods, price,
// discount, quantity, amount = price × quantity × discount, partner and sdsl 0.
void appendOrderLine(db::ResultSet& lines, const QString& number, const QString& partner,
                     const QString& goods, double price, double discount, double quantity);

// Line-entry dialog (khyd_xz_frm, gsyd_xz_frm): price, discount (four decimals, default 1) and
// quantity (default 1) of one goods item; no sizes and no stock check.
class TOrderLine_xz_frm : public QDialog {
    Q_OBJECT
public:
    TOrderLine_xz_frm(OrderKind kind, db::ResultSet lines, const db::ResultSet& goods,
                      const QString& number, const QString& partner, int priceLevel,
                      QWidget* parent = nullptr);

    QLabel* banner = nullptr;
    QLineEdit* RzEdit1 = nullptr;  // "单价：" / "进价："
    QLineEdit* RzEdit3 = nullptr;  // "折扣："
    QLineEdit* RzEdit2 = nullptr;  // "数量："
    QLineEdit* RzEdit4 = nullptr;  // "总价：", read-only
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void recomputeTotal();
    // "确定": appends the line and closes; false (and still open) when a field is unreadable.
    bool confirm();

private:
    db::ResultSet lines_;
    QString goods_;
    QString number_;
    QString partner_;
};

// Line edit dialog (khyd_xg_frm, gsyd_xg_frm): the current line's price, quantity, discount and
// delivered quantity.
class TOrderLine_xg_frm : public QDialog {
    Q_OBJECT
public:
    TOrderLine_xg_frm(OrderKind kind, db::ResultSet lines, QWidget* parent = nullptr);

    QLabel* banner = nullptr;
    QLineEdit* RzEdit1 = nullptr;  // "单价：" / "进价："
    QLineEdit* RzEdit2 = nullptr;  // "数量："
    QLineEdit* RzEdit3 = nullptr;  // "折扣："
    QLineEdit* RzEdit4 = nullptr;  // "实际到货数量："
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // "确定": writes the four values back, the amount recomputed; false when refused.
    bool confirm();

private:
    db::ResultSet lines_;
};

}  // namespace jxc::documents
