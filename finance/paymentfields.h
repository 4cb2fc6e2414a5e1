#pragma once
// The fields every payment and income or expense window shares: the handler and the fund
// account, each a read-only field that shows the picked record's name and keeps its code and
// opens its picker on a click or from the small button beside it, and the amount field that
// takes only digits and one point.

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace jxc::finance {

// A picked-record field with its button, laid out in one row.
struct PickField {
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    QHBoxLayout* row = nullptr;
};

// The picker window is run over the field's window, which receives the pick by its own name.
PickField makePickField(QWidget* parent, const QString& name, const QString& pickerWindow);
inline PickField makeStaffField(QWidget* parent, const QString& name) {
    return makePickField(parent, name, QStringLiteral("ywy_jiben_frm1"));
}
inline PickField makeAccountField(QWidget* parent) {
    return makePickField(parent, QStringLiteral("gscc"), QStringLiteral("gscc_jiben_frm"));
}

// The money field: digits and one point, right-aligned; when the user leaves it, it shows the
// amount as every amount is shown ("567.50").
QLineEdit* makeAmountEdit(QWidget* parent, const QString& name);
// The amount of such a field as the user typed it ("30" while the field shows "30.00"); the
// field's text when it was set by the program.
QString typedAmount(const QLineEdit* field);

// Presets the default fund account, when there is one.
void presetDefaultAccount(QLineEdit* field);
// Presets the staff member linked to the logged-in user, when there is one.
void presetOperatorStaff(QLineEdit* field);

// The name of a staff member, empty when unknown.
QString staffName(const QString& code);

}  // namespace jxc::finance
