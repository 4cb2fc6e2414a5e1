#pragma once
// The two balances of a customer or supplier: qiankuanje (what the partner owes the company) and
// yucunje (what the company owes or holds for the partner).

#include <QString>

#include "core/db/database.h"

namespace jxc::finance {

// Nets the partner's two balances in `table` ("khinfo" or "gy"): a negative balance moves to the
// other column, then the larger of two non-zero balances keeps the difference and the other
// becomes 0. Afterwards both are non-negative and at most one is non-zero, while what the partner
// owes minus what the company owes (qiankuanje − yucunje) is unchanged. Amounts are compared on
// four decimals; nothing is written when the balances are already netted. A balance that was never
// set counts as 0. Runs inside the caller's transaction.
void netPartnerBalances(db::Database& db, const QString& table, const QString& code);

}  // namespace jxc::finance
