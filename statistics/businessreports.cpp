/*
 * Builds the SQL text for the financial statistics and for the business report. The movement
 * queries share one select on gsccmx, limited by a date period and ordered by date and number,
 * with one quoted condition added per filter. The counterpart query uses lists of movement kinds
 * to tell a customer's movements from a supplier's of the same name. The business report unions
 * five per-table sums into one shared column layout and then adds them up per goods item.
 */
#include "statistics/businessreports.h"

#include <QStringList>

#include "core/db/quote.h"
#include "finance/movementkinds.h"

namespace jxc::statistics {

namespace {

// between includes both days; the dates are written as database literals by db::dateLiteral.
QString period(const QDate& from, const QDate& to) {
    return "(rq between " + db::dateLiteral(from) + " and " + db::dateLiteral(to) + ")";
}

// Each kind is quoted and the kinds are comma-joined, ready for an in (...) list.
QString kindList(std::initializer_list<const char*> kinds) {
    QStringList quoted;
    for (const char* k : kinds)
        quoted << db::quoted(QString::fromUtf8(k));
    return quoted.join(',');
}

// The movement kinds that only a customer's documents and payments write.
QString customerKinds() {
    using namespace movement;
    return kindList({kSale, kSaleDiscounted, kSaleOnCredit, kSaleOverpaid, kCustomerReturn,
                     kCustomerReturnDiscounted, kCustomerReturnOnDebt, kCustomerReturnOverpaid,
                     kCustomerPays, kCompanyPaysCustomer, kCustomerRepaysDocument});
}

// The movement kinds that only a supplier's documents and payments write.
QString supplierKinds() {
    using namespace movement;
    return kindList({kPurchase, kPurchaseDiscounted, kPurchaseOnCredit, kPurchaseOverpaid,
                     kSupplierReturn, kSupplierReturnDiscounted, kSupplierReturnOnDebt,
                     kSupplierReturnOverpaid, kSupplierPays, kCompanyPaysSupplier});
}

constexpr char kMovements[] = "select * from gsccmx where ";
constexpr char kOrder[] = " order by rq,编号";

}  // namespace

QString movementsSql(const QDate& from, const QDate& to) {
    return kMovements + period(from, to) + kOrder;
}

QString accountMovementsSql(const QDate& from, const QDate& to, const QString& account) {
    return kMovements + period(from, to) + " and (kahao=" + db::quoted(account) + ")" + kOrder;
}

QString handlerMovementsSql(const QDate& from, const QDate& to, const QString& staff) {
    return kMovements + period(from, to) + " and (ywybianhao=" + db::quoted(staff) + ")" + kOrder;
}

QString counterpartMovementsSql(const QDate& from, const QDate& to, Counterpart side,
                                const QString& code, const QString& name) {
    // A customer's query excludes the supplier kinds, and a supplier's query excludes the customer
    // kinds. For example, a purchase under the customer's name is left out.
    const QString otherKinds = side == Counterpart::Customer ? supplierKinds() : customerKinds();
    // A movement that carries its counterpart's code is matched by the code.
    return kMovements + period(from, to) + " and (khmc=" + db::quoted(name) +
           ") and (mx is null or mx not in (" + otherKinds +
           ")) and (khbianhao is null or khbianhao='' or khbianhao=" + db::quoted(code) + ")" +
           kOrder;
}

QString accountTotalsSql(const QDate& from, const QDate& to) {
    // Positive amounts sum into 收入 and negative ones, negated, into 支出. For example, a day with
    // +100 and -30 gives 100, 30 and 70.
    return "select kahao,rq,sum(iif(jine>0,jine,0)) as 收入,sum(iif(jine<0,0-jine,0)) as 支出,"
           "sum(jine) as 净额 from gsccmx where " +
           period(from, to) + " group by kahao,rq order by kahao,rq";
}

bool isSupplierCode(const QString& code) {
    return code.contains(QLatin1String("GHS"), Qt::CaseInsensitive);
}

QString businessReportSql(const QDate& from, const QDate& to, const QString& warehouse) {
    // One warehouse only when a warehouse is given and it is not the value standing for all of
    // them.
    const bool one = !warehouse.isEmpty() && warehouse != QLatin1String(kAllWarehouses);
    const QString dates = " between " + db::dateLiteral(from) + " and " + db::dateLiteral(to);
    // One source per table: its sums go into its own pair of columns and 0 into the others.
    const auto source = [&](const char* table, const char* dateColumn, int slot) {
        QStringList columns{"spbianhao as cpbh"};
        const QStringList names{"gsjh", "gsth", "khxf", "khth", "kc"};
        const QStringList amounts{"gsjhje", "gsthje", "khxfje", "khthje"};
        // Stock (slot 4) sums kcshuliang, has no amount column of its own, and takes no date
        // condition, since it is today's stock.
        const bool stock = slot == 4;
        for (int i = 0; i < names.size(); ++i)
            columns << (i != slot ? QStringLiteral("0")
                        : stock   ? QStringLiteral("sum(kcshuliang)")
                                  : QStringLiteral("sum(shuliang)")) +
                           " as " + names[i];
        for (int i = 0; i < amounts.size(); ++i)
            columns << (i == slot ? QStringLiteral("sum(xjjine)") : QStringLiteral("0")) + " as " +
                           amounts[i];
        QStringList conditions;
        if (one) conditions << "(ckbianhao=" + db::quoted(warehouse) + ")";
        if (!stock) conditions << "(" + QString::fromLatin1(dateColumn) + dates + ")";
        QString sql = "select " + columns.join(',') + " from " + QString::fromLatin1(table);
        // With all warehouses the stock source has no condition at all, so where is added only
        // when there is one.
        if (!conditions.isEmpty()) sql += " where " + conditions.join(" and ");
        return sql + " group by spbianhao";
    };
    const QString sources =
        QStringList{source("jhc", "jhrq", 0), source("gsthc", "rq", 1), source("yewuc", "xsrq", 2),
                    source("thc", "thrq", 3), source("kc", nullptr, 4)}
            .join(" union all ");
    // The outer query adds up each goods item's rows from all five sources. A goods item found in
    // any one of them gets a row.
    return "select cpbh,sum(gsjh) as 进货,sum(gsjhje) as 进货金额,sum(gsth) as 公司退货,"
           "sum(gsthje) as 退货金额,sum(khxf) as 销售,sum(khxfje) as 销售金额,sum(khth) as "
           "客户退货,sum(khthje) as 客户退货金额,sum(kc) as 库存 from (" +
           sources + ") as t group by cpbh order by cpbh";
}

}  // namespace jxc::statistics
