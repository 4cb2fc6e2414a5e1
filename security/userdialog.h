#pragma once

#include <QDialog>

#include "security/users.h"

class QLineEdit;
class QPushButton;

namespace jxc::security {

// The fields shared by the add and modify user dialogs: name, password, remark and the linked
// staff member, with Enter moving on to the next field. Clicking the staff box opens the staff
// picker ywy_jiben_frm1, which hands the chosen member back into the box "ywy": the name as its
// text and the code in its dynamic property "hint".
class UserDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserDialog(QWidget* parent = nullptr);

    // The staff member linked to the user: the name shown in the box and the code kept.
    void setStaff(const QString& name, const QString& code);
    QString staffCode() const;
    // Opens the staff picker over the dialog.
    void pickStaff();

    // What the fields hold.
    UserRecord record() const;
    void setRecord(const UserRecord& user, const QString& staffName);

    // Saves the fields; the dialog closes when that succeeds.
    virtual void save() = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* memo_;
    QLineEdit* staff_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace jxc::security
