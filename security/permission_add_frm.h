#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace jxc {

// Dialog that adds a folder or an item to the permission tree (for the program's own
// maintenance).
class Tpermission_add_frm : public QDialog {
    Q_OBJECT
public:
    Tpermission_add_frm(int parentId, const QString& parentName, QWidget* parent = nullptr);

    // Appends the row and closes.
    void save();

private:
    int parentId_;
    QLineEdit* parent_;
    QLineEdit* name_;
    QLineEdit* key_;
    QLineEdit* remark_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace jxc
