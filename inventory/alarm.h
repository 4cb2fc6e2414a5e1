#pragma once
// The stock alarm: goods whose stock over all warehouses lies above their upper or below their
// lower limit.

#include <QHash>
#include <QString>

#include "core/db/database.h"
#include "core/db/resultset.h"

namespace jxc::inventory {

enum class AlarmFilter { Both, AboveUpper, BelowLower };

// The alarm list over the work table warning for the filter: 库存数量, 商品编号, bianhao,
// 商品名称, 商品型号, 商品颜色, 商品规格, 库存上限, 库存下限. A total equal to a limit is not
// listed.
QString alarmSql(AlarmFilter filter);

// The same list in one statement that totals the stock as it reads, without the work table:
// for a reader that may not write (the pages read from a phone), and always of this moment.
QString currentAlarmSql(AlarmFilter filter);

// Refills warning with the stock total of every goods item that has a stock row and opens the
// list, in one transaction, so that another program refilling the same work table at the same
// time cannot mix its totals into this list. Throws db::DbError.
db::ResultSet refillAndOpenAlarm(db::Database& db, AlarmFilter filter = AlarmFilter::Both);

// The supplier name of each goods item's most recent purchase line (by jhrq), by lower-case
// goods code; goods never bought are missing. A supplier that has gone shows its code.
QHash<QString, QString> latestSuppliers(db::Database& db);

}  // namespace jxc::inventory
