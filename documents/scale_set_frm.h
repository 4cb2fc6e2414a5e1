#pragma once
// "条码秤设置": how the shop's label scale lays out the codes it prints on weighed goods.

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace jxc::documents {

class Tscale_set_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tscale_set_frm(QWidget* parent = nullptr);

    QLineEdit* flags = nullptr;        // "21,22,28"; empty: no scale
    QSpinBox* pluLength = nullptr;     // 4..6
    QRadioButton* byPrice = nullptr;   // "金额（分）"
    QRadioButton* byWeight = nullptr;  // "重量（克）"
    QLineEdit* sample = nullptr;       // a code to try the layout on
    QLabel* sampleReading = nullptr;   // what the layout reads from it

    // Writes the layout to data/sys.ini and closes; refused with a message for flags that are
    // not two digits each.
    bool confirm();

private:
    void showSample();
};

}  // namespace jxc::documents
