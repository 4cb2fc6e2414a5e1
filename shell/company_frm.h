#pragma once

#include <QDialog>

class QLineEdit;

namespace jxc {

// The company dialog: name, address, contact and telephone of the user's own organisation.
class TCompany_frm : public QDialog {
    Q_OBJECT
public:
    explicit TCompany_frm(QWidget* parent = nullptr);

private:
    void save();

    QLineEdit* edtName_;
    QLineEdit* edtAddr_;
    QLineEdit* edtContact_;
    QLineEdit* edtTel_;
};

}  // namespace jxc
