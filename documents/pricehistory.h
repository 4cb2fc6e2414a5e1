#pragma once
// The price history dialogs opened from the line dialogs: past purchase prices of a goods item
// (lsjj_frm) and past sales prices (lssj_frm).

#include <QDialog>

#include "core/db/resultset.h"

class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::documents {

enum class PriceHistoryKind { Purchase, Sales };

// The distinct past prices of a goods item with the partner that got them: of one supplier or
// customer, or of all of them when partner is empty.
QString priceHistorySql(PriceHistoryKind kind, const QString& goods, const QString& partner);

// Price history (lsjj_frm "历史进价" / lssj_frm "历史售价"). The opener sets the dynamic
// properties "goods" and "partner" before it is shown; "所有供货商" / "所有客户" lists every
// partner's prices, "当前供货商" / "当前客户" returns to the current one.
class Tlsjj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tlsjj_frm(PriceHistoryKind kind, QWidget* parent = nullptr);

    DataGrid* DBGridEh1 = nullptr;
    QPushButton* allButton = nullptr;      // "所有供货商" / "所有客户"
    QPushButton* currentButton = nullptr;  // "当前供货商" / "当前客户"
    QPushButton* closeButton = nullptr;    // "关闭"

    // Lists the prices of the current partner (all partners when there is none).
    void showCurrent();
    void showAll();
    db::ResultSet& prices() { return prices_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPrices(const QString& partner);

    PriceHistoryKind kind_;
    db::ResultSet prices_;
    db::ResultSet partners_;
    bool shown_ = false;
};

}  // namespace jxc::documents
