#pragma once
// Event reminders about members: what falls due on a day, and adding and deleting reminders.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace jxc::crm {

// Kinds of reminder, as stored in ohterhytixing.fs.
enum ReminderKind { OneOff = 0, Weekly = 1, Monthly = 2 };

// The reminders due on a day: one-off reminders of that date, weekly reminders naming its
// weekday ("1" Monday … "7" Sunday), monthly reminders of its day of the month. Columns:
// context, id, hymc, hycard, content, qtriqi, riqi, fs and the description addfs.
QString todayRemindersSql(const QDate& day);
// Every reminder, with the same columns.
QString allRemindersSql();

// A reminder as the add dialog gathers it.
struct NewReminder {
    QString memberName;  // hymc
    QString memberCard;  // hycard
    QString title;       // content; required
    QString text;        // context
    QDate date;          // riqi: the due date of a one-off reminder
    ReminderKind kind = OneOff;
    QString when;  // qtriqi: the date text, the weekday digits or the day of the month
};

// The when-text of a one-off reminder: the date in the short date format.
QString oneOffWhen(const QDate& date);
// Weekday digits of the ticked days, Monday first ({true,false,true} -> "13").
QString weekdayDigits(const QList<bool>& ticked);

// Stores a reminder; returns its id.
int addReminder(db::Database& db, const NewReminder& reminder);
void deleteReminder(db::Database& db, int id);

// A member found by card number.
struct Member {
    QString name;  // khinfo.mingcheng
    QString card;  // khinfo.zbianhao
};
std::optional<Member> findMemberByCard(db::Database& db, const QString& card);

}  // namespace jxc::crm
