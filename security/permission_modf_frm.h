#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jxc {

// Dialog that changes a folder or an item of the permission tree, including the folder an item
// belongs to (for the program's own maintenance).
class Tpermission_modf_frm : public QDialog {
    Q_OBJECT
public:
    Tpermission_modf_frm(int id, QWidget* parent = nullptr);

    // Makes the folder at that index of the list the item's parent (folders keep theirs).
    void chooseFolder(int index);
    int parentId() const { return parentId_; }
    // Writes the row and closes.
    void save();

private:
    int id_;
    int parentId_ = 0;
    QLineEdit* parent_;
    QComboBox* folders_;
    QLineEdit* name_;
    QLineEdit* key_;
    QLineEdit* remark_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace jxc
