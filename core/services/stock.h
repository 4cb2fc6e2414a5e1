#pragma once
// The one way to move stock in kc: every document, transfer and stock correction goes through it.

#include <QString>

#include "core/db/database.h"

namespace jxc {

// Adds delta (negative takes stock out) to the kc row of (goods, warehouse); a row that is not
// there is created with delta as its quantity, so stock taken out of a warehouse that never held
// the goods shows as negative instead of being lost. A quantity that was never set counts as 0.
// Runs inside the caller's transaction.
void addStock(db::Database& db, const QString& goods, const QString& warehouse, double delta);

}  // namespace jxc
