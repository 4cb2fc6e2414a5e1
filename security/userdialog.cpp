#include "security/userdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/windowopener.h"

namespace jxc::security {

namespace {

// The property in which a picked field keeps the code of the record it shows; the pickers of
// the master data hand over into it.
constexpr char kHint[] = "hint";

}  // namespace

UserDialog::UserDialog(QWidget* parent) : QDialog(parent) {
    name_ = new QLineEdit(this);
    name_->setObjectName("name");
    password_ = new QLineEdit(this);
    password_->setObjectName("password");
    // What is typed stays hidden, as in the login window.
    password_->setEchoMode(QLineEdit::Password);
    memo_ = new QLineEdit(this);
    memo_->setObjectName("memo");
    // Filled by the staff picker only; until one is linked the box takes no staff.
    staff_ = new QLineEdit(this);
    staff_->setObjectName("ywy");
    staff_->setReadOnly(true);
    staff_->setCursor(Qt::PointingHandCursor);
    staff_->setPlaceholderText(QStringLiteral("单击或按空格键选择"));
    staff_->installEventFilter(this);

    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName("okButton");
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName("cancelButton");
    // Enter moves between the fields; only a click (or Space) on a button acts.
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QLineEdit* edit : {name_, password_, memo_, staff_})
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("用户名："), name_);
    form->addRow(QStringLiteral("密码："), password_);
    form->addRow(QStringLiteral("备注："), memo_);
    form->addRow(QStringLiteral("关联业务员："), staff_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    // Names and remarks are read in full.
    setMinimumWidth(420);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void UserDialog::setStaff(const QString& name, const QString& code) {
    staff_->setText(name);
    staff_->setProperty(kHint, code);
}

QString UserDialog::staffCode() const {
    return staff_->property(kHint).toString();
}

void UserDialog::pickStaff() {
    // By name: the picker belongs to the master data, which this library does not link.
    WindowOpener::instance().run(QStringLiteral("ywy_jiben_frm1"), this);
}

bool UserDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == staff_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pickStaff();
        return true;
    }
    // Without the mouse: Space or F4 in the box opens the picker as a click does.
    if (watched == staff_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_F4) {
            pickStaff();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

UserRecord UserDialog::record() const {
    return UserRecord{name_->text(), password_->text(), memo_->text(), staffCode()};
}

void UserDialog::setRecord(const UserRecord& user, const QString& staffName) {
    name_->setText(user.name);
    password_->setText(user.password);
    memo_->setText(user.memo);
    // A code that names no staff member shows an empty box and is not kept.
    setStaff(staffName, staffName.isEmpty() ? QString() : user.staffCode);
}

}  // namespace jxc::security
