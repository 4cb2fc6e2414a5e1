/*
 * Builds the SQL text that lists member reminders, either those due on one day or all of them, and
 * leaves opening it to the caller. It also adds, deletes and looks up rows directly through the
 * database object.
 */
#include "crm/reminders.h"

#include "core/db/quote.h"
#include "core/db/resultset.h"

namespace jxc::crm {

namespace {

// This select is shared by both lists. addfs describes each row by its fs value, and %1 is the
// text placed after the day of a monthly reminder: empty for the day's list and 号 for the full
// list.
const QString kSelect = QStringLiteral(
    "select context,id, hymc, hycard, content,qtriqi, riqi,fs ,"
    "iif(fs=0,'一次提醒：日期'+qtriqi,iif(fs=1,'每周'+qtriqi+'提醒','每月'+qtriqi+'%1提醒')) as "
    "addfs from ohterhytixing ");

}  // namespace

QString oneOffWhen(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString todayRemindersSql(const QDate& day) {
    const QString weekday = QString::number(day.dayOfWeek());  // 1 Monday … 7 Sunday
    const QString dayOfMonth = QString::number(day.day());
    // Take a Wednesday the 15th. One-off rows match when riqi equals that date, weekly rows when
    // qtriqi contains "3" (so "135" matches), and monthly rows only when qtriqi is exactly "15".
    return kSelect.arg(QString()) + QStringLiteral("where (fs = 0 and riqi = #") + oneOffWhen(day) +
           QStringLiteral("#) or (fs = 1 and instr(qtriqi,") + db::quoted(weekday) +
           QStringLiteral(")>0) or (fs = 2 and qtriqi = ") + db::quoted(dayOfMonth) +
           QStringLiteral(")");
}

QString allRemindersSql() {
    return kSelect.arg(QStringLiteral("号"));
}

// Entries past the seventh are ignored, and the digits have no separators, so the weekly test can
// search them for one digit.
QString weekdayDigits(const QList<bool>& ticked) {
    QString digits;
    for (int i = 0; i < ticked.size() && i < 7; ++i)
        if (ticked[i]) digits += QString::number(i + 1);
    return digits;
}

int addReminder(db::Database& db, const NewReminder& r) {
    db::Transaction tx(db);
    db.exec(QStringLiteral("insert into ohterhytixing(hymc,hycard,content,context,riqi,fs,qtriqi) "
                           "values (?,?,?,?,?,?,?)"),
            {r.memberName, r.memberCard, r.title, r.text, r.date, int(r.kind), r.when});
    // The id is read inside the same transaction as the insert, before the commit.
    const int id = int(db.lastInsertId());
    tx.commit();
    return id;
}

void deleteReminder(db::Database& db, int id) {
    db.exec(QStringLiteral("delete * from ohterhytixing where id = %1").arg(id));
}

std::optional<Member> findMemberByCard(db::Database& db, const QString& card) {
    db::ResultSet rs =
        db.open(QStringLiteral("select * from khinfo where zbianhao=") + db::quoted(card));
    if (rs.eof()) return std::nullopt;
    return Member{rs.asString(QStringLiteral("mingcheng")),
                  rs.asString(QStringLiteral("zbianhao"))};
}

}  // namespace jxc::crm
