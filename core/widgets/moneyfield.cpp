/*
 * Reads a line edit's text as an amount with moneyOf and writes it back through moneyText, then
 * repeats this each time editing of the field finishes.
 */
#include "core/widgets/moneyfield.h"

#include <QLineEdit>

#include "core/util/money.h"

namespace jxc {

void showAsMoney(QLineEdit* field) {
    if (field->text().trimmed().isEmpty()) return;
    const QString shown = moneyText(moneyOf(field->text()));
    if (shown != field->text()) field->setText(shown);
}

void keepAsMoney(QLineEdit* field) {
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showAsMoney(field);
    // Using the field as context object ends the connection when the field is destroyed.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] { showAsMoney(field); });
}

}  // namespace jxc
