/*
 * Nets a partner's two balance columns through the caller's Database with parameterised
 * statements. money rounds every value to four decimals before it is compared or subtracted. The
 * row is written back only when netting changed something.
 */
#include "finance/balances.h"

#include <cmath>

#include "core/db/resultset.h"

namespace jxc::finance {

namespace {

double money(double value) {
    // 1.23456 × 10000 = 12345.6, rounds to 12346, giving 1.2346.
    return std::round(value * 10000) / 10000;
}

}  // namespace

void netPartnerBalances(db::Database& db, const QString& table, const QString& code) {
    // The table name is part of the statement: only the two partner tables are accepted.
    if (table != QLatin1String("khinfo") && table != QLatin1String("gy"))
        throw db::DbError(QStringLiteral("不是往来单位表：") + table);
    // Each text is written once per table (a posting nets on every save).
    const bool customers = table == QLatin1String("khinfo");
    // Indexed by the bool: customers (true, 1) selects khinfo and suppliers (false, 0) select gy.
    static const QString reads[2] = {
        QStringLiteral("select qiankuanje,yucunje from gy where bianhao = ?"),
        QStringLiteral("select qiankuanje,yucunje from khinfo where bianhao = ?")};
    static const QString writes[2] = {
        QStringLiteral("update gy set qiankuanje=? ,yucunje=? where bianhao=?"),
        QStringLiteral("update khinfo set qiankuanje=? ,yucunje=? where bianhao=?")};
    db::ResultSet rs = db.open(reads[customers], {code});
    // A partner code with no row is left alone and nothing is written.
    if (rs.isEmpty()) return;
    rs.first();
    const double owedBefore = money(rs.asDouble("qiankuanje"));
    const double heldBefore = money(rs.asDouble("yucunje"));
    double owes = owedBefore;
    double holds = heldBefore;
    // owes −30 and holds 50 become owes 0 and holds 80; the difference owes − holds stays −80.
    if (owes < 0) {
        holds = money(holds - owes);
        owes = 0;
    }
    if (holds < 0) {
        owes = money(owes - holds);
        holds = 0;
    }
    if (owes != 0 && holds != 0) {
        // owes 100 and holds 40 become owes 60 and holds 0; equal amounts both become 0.
        if (owes > holds) {
            owes = money(owes - holds);
            holds = 0;
        } else if (owes < holds) {
            holds = money(holds - owes);
            owes = 0;
        } else {
            owes = 0;
            holds = 0;
        }
    }
    // Compared with the rounded starting values, so balances that differ only beyond four decimals
    // count as unchanged.
    if (owes == owedBefore && holds == heldBefore) return;
    db.exec(writes[customers], {owes, holds, code});
}

}  // namespace jxc::finance
