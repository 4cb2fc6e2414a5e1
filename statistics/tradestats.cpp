/*
 * Holds the two TradeSide tables and builds, from them, the SQL text for the report, the detail,
 * the summary and the per-day document counts. It also holds NameBook, which loads code-to-name
 * lookups. Each builder splices in the side's table and column names and an inclusive date range.
 * Return rows come from the return table with quantity, amount and, for sales, profit and
 * commission negated, and are joined to the lines with union all. Filters are raw SQL fragments
 * that callers pass in already formed. NameBook::read loads every lookup table once into hashes
 * keyed by lower-cased code.
 */
#include "statistics/tradestats.h"

#include <algorithm>

#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/units.h"

namespace jxc::statistics {

namespace {

// The values are positional and follow TradeSide's member order, so reordering or inserting a
// member shifts every later value of both tables.
constexpr TradeSide kSales{Trade::Sales,
                           "yewuc",
                           "thc",
                           "danjia",
                           "danjia",
                           "xsrq",
                           "thrq",
                           "khinfo",
                           true,
                           "tj_frm",
                           "实际销售报表",
                           "实际销售",
                           "pageindex",
                           "统计天月销售",
                           "tj_fl_frm",
                           "统计销售汇总",
                           "销售汇总",
                           "加退货",
                           "按客户",
                           "客户名称",
                           "客户名称前10名排行",
                           true,
                           "tj_mx_frm",
                           "统计销售明细",
                           "销售",
                           "实际销售",
                           "按客户",
                           "复件统计天月销售",
                           "销售日期",
                           "按客户"};

// Purchases read jinjia on lines but danjia on returns. With hasProfit false, no statement selects
// avgprice, profit, tcds, zdyms or commission.
constexpr TradeSide kPurchases{Trade::Purchases,
                               "jhc",
                               "gsthc",
                               "jinjia",
                               "danjia",
                               "jhrq",
                               "rq",
                               "gy",
                               false,
                               "tj_jh_frm",
                               "实际进货报表",
                               "实际进货",
                               "tj_jh_frm",
                               "统计天月进货",
                               "tj_jhfl_frm",
                               "进货汇总查询",
                               "进货汇总",
                               "减退货",
                               "按供货商",
                               "供货商",
                               "供货商前10名排行",
                               false,
                               "tj_jhmx_frm",
                               "统计进货明细",
                               "进货",
                               "实际进货",
                               "按供货商",
                               "复件统计天月进货",
                               "日期",
                               "按供货商"};

QString text(const char* s) {
    return QString::fromUtf8(s);
}

QString between(const char* column, const QDate& from, const QDate& to) {
    // SQL between includes both ends, so a one-day period has from equal to to.
    return text(column) + " between " + db::dateLiteral(from) + " and " + db::dateLiteral(to);
}

// The profit of a stored sales line: the amount less the cost at the average cost recorded on
// the line, sized goods counted with their size factor.
constexpr char kProfit[] = "(xjjine-avgprice*shuliang*xhsl)";

// The date range is parenthesized and the caller's filter follows "and" as given. Example: filter
// " khbianhao=…" gives " where (xsrq between … and …) and  khbianhao=…".
QString where(const char* dateColumn, const QDate& from, const QDate& to, const QString& filter) {
    if (filter.isEmpty()) return " where " + between(dateColumn, from, to);
    return " where (" + between(dateColumn, from, to) + ") and " + filter;
}

}  // namespace

const TradeSide& tradeSide(Trade trade) {
    // Any value other than Sales selects purchases. Both tables have static storage, so callers
    // may keep the returned reference, as the windows do in side_.
    return trade == Trade::Sales ? kSales : kPurchases;
}

QString reportSql(const TradeSide& side, const QDate& from, const QDate& to) {
    const QString price = text(side.priceColumn);
    // union all takes its column names from the first select, so the return select must keep the
    // same number and order of columns; its negated columns stay unnamed.
    QString lines = "select liushuihao,spbianhao,ckbianhao," + price +
                    ",shuliang,zhekou,xjjine,ywybianhao,khbianhao," + text(side.dateColumn) +
                    ",xh,xhsl";
    QString returns = "select liushuihao,spbianhao,ckbianhao," + text(side.returnPrice) +
                      ",0-shuliang,zhekou,0-xjjine,ywybianhao,khbianhao," + text(side.returnDate) +
                      ",xh,xhsl";
    if (side.hasProfit) {
        lines += QStringLiteral(",avgprice,%1 as mltj").arg(kProfit);
        returns += QStringLiteral(",avgprice,0-%1").arg(kProfit);
    }
    // Each half filters on its own table's date column.
    lines += " from " + text(side.lineTable) + " where " + between(side.dateColumn, from, to);
    returns += " from " + text(side.returnTable) + " where " + between(side.returnDate, from, to);
    return "(" + lines + ") union all (" + returns + ")";
}

QString detailSql(const TradeSide& side, DetailType type, const QDate& from, const QDate& to,
                  const QString& filter) {
    const QString date = text(side.dateColumn);
    const QString price = text(side.priceColumn);
    QString lines = "select liushuihao,spbianhao,ckbianhao," + price +
                    ",shuliang,zhekou,xjjine,ywybianhao,khbianhao," + date + ",xh";
    // Returns are aliased to the line names so that DetailType::Returns, which runs this select
    // alone, yields the same column names as Lines.
    QString returns = "select liushuihao,spbianhao,ckbianhao," + text(side.returnPrice) + " as " +
                      price +
                      ",0-shuliang as shuliang,zhekou,0-xjjine as xjjine,ywybianhao,khbianhao," +
                      text(side.returnDate) + " as " + date + ",xh";
    if (side.hasProfit) {
        // tcje is the commission, tcds × shuliang; on returns both it and mltj are negated.
        lines +=
            QStringLiteral(",tcds,avgprice,%1 as mltj,zdyms,tcds*shuliang as tcje").arg(kProfit);
        returns += QStringLiteral(",tcds,avgprice,0-%1 as mltj,zdyms,0-tcds*shuliang as tcje")
                       .arg(kProfit);
    }
    lines += " from " + text(side.lineTable) + where(side.dateColumn, from, to, filter);
    // The same filter runs against both tables, so it may use only columns both have, such as
    // spbianhao, khbianhao or ywybianhao.
    returns += " from " + text(side.returnTable) + where(side.returnDate, from, to, filter);
    switch (type) {
        case DetailType::Lines:
            return lines;
        case DetailType::Returns:
            return returns;
        case DetailType::Both:
            break;
    }
    // Only Both reaches here.
    return "(" + lines + ") union all (" + returns + ")";
}

QString categoryFilter(const QString& quotedKeys) {
    // The keys arrive already quoted and comma-joined. Example: '01','0101' gives " spbianhao in
    // (select bianhao from sp where spfl in ('01','0101') )".
    return " spbianhao in (select bianhao from sp where spfl in (" + quotedKeys + ") )";
}

QString partnerFilter(const QString& code) {
    // The code goes through db::quoted and is compared for equality; handlerFilter does the same
    // on ywybianhao.
    return " khbianhao=" + db::quoted(code);
}

QString handlerFilter(const QString& code) {
    return " ywybianhao=" + db::quoted(code);
}

QString groupKey(Grouping grouping) {
    switch (grouping) {
        case Grouping::Partner:
            return QStringLiteral("khbianhao");
        case Grouping::Warehouse:
            return QStringLiteral("ckbianhao");
        case Grouping::Goods:
            return QStringLiteral("spbianhao");
        case Grouping::Staff:
            return QStringLiteral("ywybianhao");
        case Grouping::Date:
            break;
    }
    // "rq" is the alias summarySql gives the date column, so the outer grouping can name it.
    return QStringLiteral("rq");
}

QString rankColumn(RankValue value) {
    switch (value) {
        case RankValue::Amount:
            return QStringLiteral("金额");
        case RankValue::Quantity:
            return QStringLiteral("数量");
        case RankValue::Profit:
            break;
    }
    // These names match the sum aliases in summarySql, which lets topTen find the column by name.
    return QStringLiteral("毛利");
}

QString summarySql(const TradeSide& side, Grouping grouping, const QDate& from, const QDate& to,
                   bool withReturns, std::optional<RankValue> order) {
    const QString key = groupKey(grouping);
    const bool byDate = grouping == Grouping::Date;
    // One grouping over the period's lines (and the returns, negated): the engine reads every
    // line once and sums as it goes. Without the returns the inner select is merged into the
    // grouping, which is then a plain group by over the line table.
    const auto rows = [&](const char* table, const char* dateColumn, bool negate) {
        const QString sign = negate ? QStringLiteral("0-") : QString();
        // With a date grouping only the line select aliases its date column to rq; union all takes
        // names from the first select, so the returns need no alias. The other keys have the same
        // name in both tables.
        QString sql = "select " + (byDate ? text(dateColumn) + (negate ? "" : " as rq") : key) +
                      "," + sign + "xjjine as xjjine," + sign + "shuliang as shuliang";
        // cb is the row's cost, negated for returns, so sum(xjjine)-sum(cb) nets the returns out
        // of the profit.
        if (side.hasProfit) sql += "," + sign + "avgprice*shuliang*xhsl as cb";
        return sql + " from " + text(table) + " where " + between(dateColumn, from, to);
    };
    QString source = rows(side.lineTable, side.dateColumn, false);
    if (withReturns) source += " union all " + rows(side.returnTable, side.returnDate, true);
    QString sql = "select " + key + ",sum(xjjine) as 金额,sum(shuliang) as 数量";
    if (side.hasProfit) sql += ",sum(xjjine)-sum(cb) as 毛利";
    sql += " from (" + source + ") as t group by " + key;
    // Ordering by profit on a side without profit has no cb column to sum, so it falls back to key
    // order. Example: purchases with Profit end in " order by khbianhao".
    if (order && (*order != RankValue::Profit || side.hasProfit)) {
        const QString value = *order == RankValue::Amount ? QStringLiteral("sum(xjjine)")
                              : *order == RankValue::Quantity
                                  ? QStringLiteral("sum(shuliang)")
                                  : QStringLiteral("sum(xjjine)-sum(cb)");
        // The key breaks ties, so equal values come out in a fixed order.
        sql += " order by " + value + " desc," + key;
    } else {
        sql += " order by " + key;
    }
    return sql;
}

QList<RankedGroup> topTen(const db::ResultSet& summary, RankValue value) {
    // A missing column gives -1 and an empty ranking. The key is read from column 0, where
    // summarySql places it.
    const int column = summary.columnIndex(rankColumn(value));
    if (column < 0 || summary.columnCount() == 0) return {};
    QList<RankedGroup> groups;
    groups.reserve(summary.recordCount());
    for (int r = 0; r < summary.recordCount(); ++r) {
        groups << RankedGroup{NameBook::keyText(summary.valueAt(r, 0)),
                              summary.valueAt(r, column).toDouble()};
    }
    // stable_sort keeps rows with equal values in their incoming order, which is key order when
    // the rows come from summarySql.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const RankedGroup& a, const RankedGroup& b) { return a.value > b.value; });
    // Example: 12 groups keep the first 10; fewer than 10 are all returned.
    if (groups.size() > 10) groups.resize(10);
    return groups;
}

QString documentsPerDaySql(const TradeSide& side, bool returns, const QDate& from,
                           const QDate& to) {
    const char* table = returns ? side.returnTable : side.lineTable;
    const QString date = text(returns ? side.returnDate : side.dateColumn);
    // The inner distinct counts a document once per day however many lines it has; a document
    // whose lines carry two dates counts on both days.
    return "select " + date + " as rq,count(*) as 单据数 from (select distinct liushuihao," + date +
           " from " + text(table) + " where " +
           between(returns ? side.returnDate : side.dateColumn, from, to) + ") as t group by " +
           date + " order by " + date;
}

std::shared_ptr<NameBook> NameBook::read(Tdm& dm) {
    return read(dm.db());
}

std::shared_ptr<NameBook> NameBook::read(db::Database& db) {
    auto book = std::make_shared<NameBook>();
    // Column 0, lower-cased, is the key and the remaining columns form the list in select order.
    // That order is the index the header's accessors use, such as 0 for mingcheng and 4 for
    // danwei. Codes differing only in case collapse into one entry, the later row replacing the
    // earlier.
    const auto fill = [&db](Table& table, const QString& sql) {
        db::ResultSet rs = db.open(sql);
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList values;
            for (int c = 1; c < rs.columnCount(); ++c)
                values << rs.valueAt(r, c).toString();
            table.insert(rs.valueAt(r, 0).toString().toLower(), values);
        }
    };
    fill(book->goods_,
         QStringLiteral("select bianhao,mingcheng,guige,xinghao,yanse,danwei from sp"));
    book->packs_ = largestUnits(db);
    fill(book->warehouses_, QStringLiteral("select bianhao,mingcheng from ck"));
    fill(book->customers_, QStringLiteral("select bianhao,mingcheng from khinfo"));
    fill(book->suppliers_, QStringLiteral("select bianhao,mingcheng from gy"));
    fill(book->staff_, QStringLiteral("select bianhao,mingcheng from yewuyuan"));
    fill(book->accounts_, QStringLiteral("select bianhao,leixing,kahao from gscc"));
    return book;
}

QString NameBook::packed(const QString& code, double quantity) const {
    // Goods without an entry give an empty string; otherwise both parts of the pair and the goods'
    // unit go to packedQuantityText.
    const auto it = packs_.constFind(code.toLower());
    if (it == packs_.constEnd()) return {};
    return packedQuantityText(quantity, it->first, it->second, goodsUnit(code));
}

QString NameBook::field(const Table& t, const QString& code, int i) {
    const auto it = t.constFind(code.toLower());
    // An unknown code or an index past the stored list gives an empty string, which groupName and
    // the windows replace with the code.
    if (it == t.constEnd() || i >= it->size()) return {};
    return it->at(i);
}

QString NameBook::keyText(const QVariant& key) {
    // Dates use the fixed yyyy-MM-dd format so date keys read the same in rankings as in
    // groupName.
    return key.typeId() == QMetaType::QDate ? key.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                            : key.toString();
}

QString NameBook::groupName(Trade trade, Grouping grouping, const QVariant& key) const {
    if (grouping == Grouping::Date) {
        const QDate d = key.toDate();
        // A key that does not convert to a valid date is shown as its raw text.
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : key.toString();
    }
    const QString code = key.toString();
    QString name;
    switch (grouping) {
        case Grouping::Partner:
            // The trade decides whether the code is looked up among customers or suppliers.
            name = partner(trade, code);
            break;
        case Grouping::Warehouse:
            name = warehouse(code);
            break;
        case Grouping::Goods:
            name = goods(code);
            break;
        case Grouping::Staff:
            name = staff(code);
            break;
        case Grouping::Date:
            break;
    }
    return name.isEmpty() ? code : name;
}

}  // namespace jxc::statistics
