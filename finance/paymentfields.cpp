#include "finance/paymentfields.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "core/services/dm.h"
#include "core/util/money.h"
#include "core/widgets/moneyfield.h"
#include "core/widgets/windowopener.h"
#include "finance/accounts.h"
#include "masterdata/partners_form.h"
#include "masterdata/pickers.h"

namespace jxc::finance {

namespace {

constexpr char kTypedProperty[] = "jxcTypedAmount";

// Opens the picker when the read-only field is clicked.
class PickOnClick : public QObject {
public:
    PickOnClick(QLineEdit* edit, QString picker) : QObject(edit), picker_(std::move(picker)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* edit = static_cast<QLineEdit*>(watched);
            WindowOpener::instance().run(picker_, edit->window());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString picker_;
};

}  // namespace

PickField makePickField(QWidget* parent, const QString& name, const QString& pickerWindow) {
    PickField f;
    f.edit = new QLineEdit(parent);
    f.edit->setObjectName(name);
    f.edit->setReadOnly(true);
    // Tab skips the read-only field and reaches its button.
    f.edit->setFocusPolicy(Qt::ClickFocus);
    f.edit->installEventFilter(new PickOnClick(f.edit, pickerWindow));
    f.button = new QToolButton(parent);
    f.button->setObjectName(name + "Button");
    f.button->setText(QStringLiteral("..."));
    f.button->setToolTip(QStringLiteral("选择"));
    QObject::connect(f.button, &QToolButton::clicked, f.button, [pickerWindow, parent] {
        WindowOpener::instance().run(pickerWindow, parent->window());
    });
    f.row = new QHBoxLayout;
    f.row->setContentsMargins(0, 0, 0, 0);
    f.row->addWidget(f.edit, 1);
    f.row->addWidget(f.button);
    return f;
}

QLineEdit* makeAmountEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    NumericKeyGuard::install(e);
    // The user's own text is kept aside: the field shows it the way every amount is shown once
    // the user leaves it, but a note that quotes the amount quotes what was typed.
    QObject::connect(e, &QLineEdit::textEdited, e,
                     [e](const QString& text) { e->setProperty(kTypedProperty, text); });
    keepAsMoney(e);
    return e;
}

QString typedAmount(const QLineEdit* field) {
    const QVariant typed = field->property(kTypedProperty);
    // Text set by the program rather than typed is its own typed form.
    if (!typed.isValid() || moneyOf(typed.toString()) != moneyOf(field->text()))
        return field->text().trimmed();
    return typed.toString().trimmed();
}

void presetDefaultAccount(QLineEdit* field) {
    if (const auto account = defaultAccount()) handOver(field, account->text, account->code);
}

void presetOperatorStaff(QLineEdit* field) {
    const QString code = dm().userStaffCode;
    if (code.isEmpty()) return;
    const QString name = staffName(code);
    if (!name.isEmpty()) handOver(field, name, code);
}

QString staffName(const QString& code) {
    return dm().db().scalar("select mingcheng from yewuyuan where bianhao = ?", {code}).toString();
}

}  // namespace jxc::finance
