#pragma once
// The dialog that changes the default sales mode of new sales documents.

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace jxc::documents {

// Default sales mode dialog (Form2, "修改默认销售方式"): "零售" or "批发", stored in the settings
// file; an open sales window showing the other mode is switched as well.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1 = nullptr;         // "当前的默认状态是" + the stored mode
    QRadioButton* retailButton = nullptr;     // "零售"
    QRadioButton* wholesaleButton = nullptr;  // "批发"
    QPushButton* okButton = nullptr;          // "确定"
    QPushButton* cancelButton = nullptr;      // "取消"

    // The chosen mode.
    QString chosenMode() const;
    // "确定": stores the choice and switches an open sales window; then closes.
    void confirm();
};

}  // namespace jxc::documents
