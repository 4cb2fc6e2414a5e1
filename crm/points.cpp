/*
 * Turns the settings into a points rule, works out the points a document earns under that rule,
 * and records movements. Posting inserts a jfmx row and adds the same points to khinfo.jifen in
 * one transaction, so the balance and the movement list move together. Manual movements carry
 * their sign from the chosen direction, and the balance is read back from khinfo.
 */
#include "crm/points.h"

#include <cmath>

#include "core/db/quote.h"
#include "core/db/resultset.h"

namespace jxc::crm {

// The kind is compared in lower case and defaults to "sp" (PerGoods); any other text gives
// Unknown. dh defaults to 100 yuan per point.
PointsRule readPointsRule(const IniFile& settings) {
    PointsRule rule;
    const QString kind =
        settings.readString(QStringLiteral("xtbl"), QStringLiteral("khjf"), QStringLiteral("sp"))
            .toLower();
    rule.kind = kind == QLatin1String("sp")   ? PointsRule::PerGoods
                : kind == QLatin1String("ze") ? PointsRule::PerAmount
                : kind == QLatin1String("bj") ? PointsRule::NoPoints
                                              : PointsRule::Unknown;
    rule.yuanPerPoint = settings.readInteger(QStringLiteral("xtbl"), QStringLiteral("dh"), 100);
    return rule;
}

// Example: with 100 yuan per point, paid 250.5 gives 2505000 / 1000000 = 2.505, truncated to 2,
// and 99.99 gives 0.9999, truncated to 0. Negative amounts truncate toward zero. An Unknown kind
// yields no value.
std::optional<double> documentPoints(const PointsRule& rule, double goodsPoints, double paid) {
    switch (rule.kind) {
        case PointsRule::PerGoods:
            return goodsPoints;
        case PointsRule::PerAmount:
            if (rule.yuanPerPoint <= 0) return 0.0;
            // Money is exact to four decimals: 99.99 must not round up to a whole point.
            return std::trunc(std::round(paid * 10000) / (rule.yuanPerPoint * 10000.0));
        case PointsRule::NoPoints:
            return 0.0;
        default:
            return std::nullopt;
    }
}

bool postsPoints(const PointsRule& rule) {
    return rule.kind == PointsRule::PerGoods || rule.kind == PointsRule::PerAmount;
}

void postPointsMovement(db::Database& db, const PointsMovement& m) {
    db::Transaction tx(db);
    // An empty direction is derived from the sign, so -5 records "减少" and 0 records "增加".
    db.exec(QStringLiteral("insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) "
                           "values (?,?,?,?,?,?,?,?)"),
            {m.customer, m.staff, m.date, m.points, m.reason, m.remark,
             !m.direction.isEmpty() ? m.direction
             : m.points < 0         ? QStringLiteral("减少")
                                    : QStringLiteral("增加"),
             m.document});
    // A null jifen counts as 0, so a customer's first movement starts the balance from zero. The
    // commit is reached only when both statements succeed.
    db.exec(QStringLiteral("update khinfo set jifen = iif(jifen is null, 0, jifen) + ? where "
                           "bianhao = ?"),
            {m.points, m.customer});
    tx.commit();
}

PointsMovement manualMovement(const QString& customer, const QString& staff, const QDate& date,
                              double amount, bool decrease, const QString& reason,
                              const QString& remark) {
    // A decrease negates the amount, for example 30 becomes -30, and the document number is left
    // empty for movements entered by hand.
    return PointsMovement{
        customer, staff,  date, decrease ? -amount : amount,
        reason,   remark, {},   decrease ? QStringLiteral("减少") : QStringLiteral("增加")};
}

double customerPoints(db::Database& db, const QString& customer) {
    return db
        .scalar(QStringLiteral("select jifen from khinfo where bianhao = ") + db::quoted(customer))
        .toDouble();
}

}  // namespace jxc::crm
