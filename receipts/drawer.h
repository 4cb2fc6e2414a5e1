#pragma once
// The cash drawer's log: every opening, by whom, when and why, in table qxjl. A shop's books
// made before the drawer was known get the table on the first opening.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace jxc::db {
class Database;
}

namespace jxc::receipts {

inline constexpr char kManualOpening[] = "手动";
inline constexpr char kDrawerOpened[] = "已打开";

// Writes one opening: result is kDrawerOpened or why the printer did not take the pulse.
void logDrawerOpening(db::Database& db, const QDateTime& when, const QString& user,
                      const QString& reason, const QString& result);
// The openings of a period, newest first: rq, czy, yy, jg.
QString drawerLogQuery(const QDate& from, const QDate& to);

}  // namespace jxc::receipts
