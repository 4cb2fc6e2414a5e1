/*
 * A login dialog: it fills a combo box with login names from the database, and a login attempt,
 * from the OK button or from Enter in the password box, checks the name and password through
 * security::logIn. Success stores the user id and staff code on dm() and accepts the dialog; any
 * other outcome, or a database error, shows a warning and leaves the dialog open. A double click
 * on the dialog asks for the built-in account's password and, if it is right, runs the user list
 * window and then reloads the names.
 */
#include "security/form5.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "security/logpass_frm.h"
#include "security/nestedwindow.h"
#include "security/users.h"

namespace jxc {

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName("Form5");
    setWindowTitle(QStringLiteral("登陆"));
    // No close button: the window is left by logging in or by ending the program.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    banner_ = new QLabel(this);
    banner_->setObjectName("banner");
    const QPixmap picture(QDir(dm().programFolder()).filePath("data/image/log.jpg"));
    // A missing or unreadable picture leaves the banner empty rather than failing.
    if (!picture.isNull()) banner_->setPixmap(picture);

    userName_ = new QComboBox(this);
    userName_->setObjectName("userName");
    password_ = new QLineEdit(this);
    password_->setObjectName("password");
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'

    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName("okButton");
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName("cancelButton");
    // Enter is handled by the password box alone, so one key press is one login attempt.
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("用户名："), userName_);
    form->addRow(QStringLiteral("密码："), password_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &TForm5::logIn);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(password_, &QLineEdit::returnPressed, this, &TForm5::logIn);

    loadNames();
    // Focus starts in the password box, where Enter triggers the login.
    password_->setFocus();
}

void TForm5::loadNames() {
    // The previous choice is kept across reloads: if it is still listed it stays selected,
    // otherwise the first name is, or none when the list is empty.
    const QString previous = userName_->currentText();
    userName_->clear();
    try {
        userName_->addItems(security::loginNames(dm().db()));
    } catch (const db::DbError& e) {
        // On a database error the list stays empty and a warning is shown.
        showWarning(e.message());
    }
    const int kept = previous.isEmpty() ? -1 : userName_->findText(previous);
    userName_->setCurrentIndex(kept >= 0 ? kept : (userName_->count() > 0 ? 0 : -1));
}

void TForm5::logIn() {
    try {
        const security::LoginCheck check =
            security::logIn(dm().db(), userName_->currentText(), password_->text());
        if (check.outcome != security::LoginCheck::Outcome::LoggedIn) {
            showWarning(security::loginMessage(check.outcome));
            return;
        }
        // Both are stored before accept, so code that reads dm() after the dialog closes sees the
        // logged-in user.
        dm().userId = check.userId;
        dm().userStaffCode = check.staffCode;
        accept();
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
}

void TForm5::openUserList() {
    // Nobody has logged in yet: only whoever knows the built-in account's password may manage
    // the users from here.
    const std::optional<QString> password =
        MessageService::current().inputPassword(windowTitle(), security::kBuiltInPasswordPrompt);
    // A cancelled prompt gives no value, and nothing happens.
    if (!password) return;
    try {
        if (!security::checkBuiltInPassword(dm().db(), *password)) {
            showWarning(security::kBuiltInPasswordWrong);
            return;
        }
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    // Created with this dialog as parent; afterwards the names are reloaded, because the user list
    // window can change the login names.
    Tlogpass_frm users(this);
    security::runNestedWindow(&users);
    loadNames();
}

void TForm5::mouseDoubleClickEvent(QMouseEvent* event) {
    // Accepted here, so the event goes no further.
    event->accept();
    openUserList();
}

}  // namespace jxc
