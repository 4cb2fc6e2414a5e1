#pragma once
// New record codes for the master-data tables.

#include <QString>

namespace jxc {

// The next code lead + prefix + counter value (nextNumber) that no row of the table holds yet
// in bianhao. Rows added by hand or imported ahead of the counter are stepped over, so a new
// record never takes a code a row already has.
QString nextFreeCode(const QString& table, const QString& prefix, const QString& lead = {});

}  // namespace jxc
