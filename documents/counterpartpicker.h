#pragma once
// The counterpart picker that drops down under the supplier or customer field of the purchase
// and sales windows.

#include <QFrame>

#include "core/db/resultset.h"

class QLineEdit;
class QPushButton;

namespace jxc {
class DataGrid;
}

namespace jxc::documents {

enum class CounterpartKind { Supplier, Customer };

// The statement of the picker's rows.
QString counterpartPickerSql(CounterpartKind kind);
// The name its grid layout is kept under: "Frame11" (suppliers) or "kh_frame_frm" (customers).
QString counterpartLayoutName(CounterpartKind kind);
// The data/sys.ini section of its column titles: ghshang or sjk.
QString counterpartTitleSection(CounterpartKind kind);
// The master table: gy or khinfo.
QString counterpartTable(CounterpartKind kind);
// The name of the counterpart with this code, empty when there is none.
QString counterpartName(CounterpartKind kind, const QString& code);

// Counterpart picker (TFrame1 for suppliers, Tkh_frame_frm for customers): a grid over the
// suppliers or customers, narrowed by the text typed into the field it serves. Up/Down move its
// row, Enter, a double click or "确定" hand the row to the field (name shown, code as hint),
// Escape or "取消" restore the field's previous choice.
class CounterpartPicker : public QFrame {
    Q_OBJECT
public:
    CounterpartPicker(CounterpartKind kind, QLineEdit* field, QWidget* parent);

    CounterpartKind kind() const { return kind_; }
    db::ResultSet& rows() { return rows_; }

    DataGrid* grid = nullptr;
    QPushButton* okButton = nullptr;      // "确定"
    QPushButton* cancelButton = nullptr;  // "取消"

    // Shows the frame under the field, opening its rows and restoring its layout.
    void drop();
    // Narrows the rows by a keyword (a word matching nothing leaves all of them).
    void filterBy(const QString& text);
    // Moves the current row by delta.
    void moveRow(int delta);
    // Hands the current row to the field (an empty result clears it) and hides.
    void acceptRow();
    // Restores the field's previous choice from its hint and hides.
    void cancel();

signals:
    // After acceptRow() or cancel(): the field's hint may name another record.
    void choiceMade();
    // A row was chosen (Enter, a double click, "确定"); not sent when the choice was restored.
    void rowAccepted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();

    CounterpartKind kind_;
    QLineEdit* field_;
    db::ResultSet rows_;
    bool layoutRestored_ = false;
};

}  // namespace jxc::documents
