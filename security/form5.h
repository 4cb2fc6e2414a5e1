#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

// Login window: the user picks his name and types his password. Accepted after a successful
// login, rejected when the user chooses to end the program.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Checks what is entered; on success makes that user the current one and closes.
    void logIn();
    // Opens the user list without logging in, once the built-in account's password is given;
    // then reads the login names again.
    void openUserList();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void loadNames();

    QLabel* banner_;
    QComboBox* userName_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace jxc
