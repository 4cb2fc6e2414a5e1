/*
 * Builds a date field under the given object name and parent that starts at today, shows
 * yyyy-MM-dd and opens a calendar popup.
 */
#include "core/widgets/dateedit.h"

#include <QDate>
#include <QDateEdit>

namespace jxc {

QDateEdit* makeDateEdit(const char* objectName, QWidget* parent) {
    auto* e = new QDateEdit(QDate::currentDate(), parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

}  // namespace jxc
