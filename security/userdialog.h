#pragma once

#include <QDialog>

#include "security/users.h"

class QLineEdit;
class QPushButton;

namespace jxc::security {

// The fields shared by the add and modify user dialogs: name, password, remark and the linked
// staff member, with Enter moving on to the next field.
class UserDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserDialog(QWidget* parent = nullptr);

    // The staff member linked to the user: the name shown in the box and the code kept.
    void setStaff(const QString& name, const QString& code);
    const QString& staffCode() const { return staffCode_; }

    // What the fields hold.
    UserRecord record() const;
    void setRecord(const UserRecord& user, const QString& staffName);

    // Saves the fields; the dialog closes when that succeeds.
    virtual void save() = 0;

protected:
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* memo_;
    QLineEdit* staff_;
    QPushButton* ok_;
    QPushButton* cancel_;

private:
    QString staffCode_;
};

}  // namespace jxc::security
