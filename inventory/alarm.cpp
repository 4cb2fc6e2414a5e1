/*
 * Builds the stock alarm query in two forms that share one select list. Both take per-goods stock
 * totals from kc, join them to sp on the goods code, and keep rows whose total lies strictly
 * outside the limits. alarmSql reads the totals from the work table warning. currentAlarmSql puts
 * the totals query inline under the same alias, so the column references still resolve without
 * writing anything. refillAndOpenAlarm rebuilds warning and opens the list inside one transaction,
 * and latestSuppliers reads the purchase lines on their own.
 */
#include "inventory/alarm.h"

namespace jxc::inventory {

namespace {

// The stock total of every goods item that has a stock row, as the work table holds it.
constexpr char kTotals[] =
    "select sum(kcshuliang) as 库存数量, spbianhao as 商品编号 from kc group by spbianhao";

// The comparisons are strict. With a total of 10, an upper limit of 10 and a lower limit of 2,
// Both and AboveUpper leave the item out, while a total of 11 puts it in. totals is pasted in as
// the source after from, so it can be a table name or an aliased subquery.
QString listSql(AlarmFilter filter, const QString& totals) {
    QString condition;
    switch (filter) {
        case AlarmFilter::AboveUpper:
            condition = QStringLiteral("(库存数量>shangxian)");
            break;
        case AlarmFilter::BelowLower:
            condition = QStringLiteral("(库存数量<xianxian)");
            break;
        case AlarmFilter::Both:
            condition = QStringLiteral("((库存数量>shangxian) or (库存数量<xianxian))");
            break;
    }
    return QStringLiteral(
               "select 库存数量, 商品编号,bianhao,mingcheng as 商品名称,xinghao as 商品型号, "
               "yanse as 商品颜色,guige as 商品规格, shangxian as 库存上限, xianxian as 库存下限 "
               "from ") +
           totals + QStringLiteral(", sp where 商品编号 = bianhao and ") + condition;
}

}  // namespace

QString alarmSql(AlarmFilter filter) {
    return listSql(filter, QStringLiteral("warning"));
}

QString currentAlarmSql(AlarmFilter filter) {
    // The alias warning lets the same select list and condition run against the inline totals as
    // against the work table.
    return listSql(filter, "(" + QString::fromUtf8(kTotals) + ") as warning");
}

db::ResultSet refillAndOpenAlarm(db::Database& db, AlarmFilter filter) {
    db::Transaction tx(db);
    // The work table is emptied first, so the refill does not add a second row per goods item. The
    // list is opened before commit, so it reads the totals written inside this transaction.
    db.exec(QStringLiteral("delete * from warning"));
    db.exec("insert into warning " + QString::fromUtf8(kTotals));
    db::ResultSet rs = db.open(alarmSql(filter));
    tx.commit();
    return rs;
}

// Supplier names are keyed by lower-case code, so the lookup finds them in whatever case jhc
// stores the code. An unknown code falls back to the code itself.
QHash<QString, QString> latestSuppliers(db::Database& db) {
    QHash<QString, QString> names;
    db::ResultSet gy = db.open(QStringLiteral("select bianhao,mingcheng from gy"));
    for (gy.first(); !gy.eof(); gy.next())
        names.insert(gy.asString("bianhao").toLower(), gy.asString("mingcheng"));
    QHash<QString, QString> out;
    db::ResultSet rs = db.open(
        QStringLiteral("select distinct spbianhao,khbianhao,jhrq from jhc order by jhrq desc"));
    // The first line of a goods item is its most recent purchase.
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString goods = rs.asString("spbianhao").toLower();
        // Rows arrive newest jhrq first, so only the first row per goods item is kept. If two
        // suppliers share the latest date, the one the query returns first wins.
        if (out.contains(goods)) continue;
        const QString supplier = rs.asString("khbianhao");
        out.insert(goods, names.value(supplier.toLower(), supplier));
    }
    return out;
}

}  // namespace jxc::inventory
