#pragma once
// Template style window: chooses the paper style and unpacks its templates into report/.

#include <QDialog>

class QButtonGroup;
class QCheckBox;

namespace jxc {

// Report print settings window (print_option_frm).
class Tprint_option_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tprint_option_frm(QWidget* parent = nullptr);

    // 0 A4 paper, 1 continuous paper, 2 document style.
    int style() const;
    void setStyle(int style);
    bool receipt() const;
    void setReceipt(bool on);

    // Writes the choice, unpacks the chosen style (and the receipt style over it) and closes.
    void confirm();

private:
    QButtonGroup* style_;
    QCheckBox* receipt_;
};

}  // namespace jxc
