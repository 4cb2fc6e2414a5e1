#include "inventory/pickfield.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/widgets/application.h"

namespace jxc::inventory {

QLineEdit* newPickedField(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(true);
    markPicked(e);
    return e;
}

QPushButton* newPickButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromUtf8(name));
    // Enter belongs to the fields; the button is reached by Tab and pressed with Space.
    b->setAutoDefault(false);
    b->setStyleSheet("padding: 4px 6px;");
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 18);
    return b;
}

}  // namespace jxc::inventory
