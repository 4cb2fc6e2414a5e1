#pragma once
// The sales and purchase statistics: one machinery for both trades, driven by the table of
// what differs between them (TradeSide). Every statement is set-based and reads the stored
// lines directly, so two programs running statistics at once never see each other's rows.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/db/resultset.h"

namespace jxc {
class Tdm;
}

namespace jxc::statistics {

enum class Trade { Sales, Purchases };

// What differs between the sales and the purchase statistics.
struct TradeSide {
    Trade trade;
    const char* lineTable;     // yewuc / jhc
    const char* returnTable;   // thc / gsthc
    const char* priceColumn;   // danjia / jinjia: the price column of the rows read
    const char* returnPrice;   // danjia in both return tables
    const char* dateColumn;    // xsrq / jhrq: the date column of the rows read
    const char* returnDate;    // thrq / rq
    const char* partnerTable;  // khinfo / gy
    bool hasProfit;            // profit, commission and description exist on sales only
    // The actual report (tj_frm / tj_jh_frm).
    const char* reportWindow;
    const char* reportCaption;   // "实际销售报表" / "实际进货报表"
    const char* reportTab;       // "实际销售" / "实际进货"
    const char* pageIndexKey;    // [tj_frm] pageindex / tj_jh_frm
    const char* reportTemplate;  // 统计天月销售 / 统计天月进货
    // The summary (tj_fl_frm / tj_jhfl_frm).
    const char* summaryWindow;
    const char* summaryCaption;    // "统计销售汇总" / "进货汇总查询"
    const char* summaryBanner;     // "销售汇总" / "进货汇总"
    const char* returnsOption;     // "加退货" / "减退货"
    const char* partnerGrouping;   // "按客户" / "按供货商"
    const char* partnerKeyTitle;   // "客户名称" / "供货商"
    const char* partnerRankTitle;  // "客户名称前10名排行" / "供货商前10名排行"
    bool summaryPrints;            // only the sales summary prints
    // The detail (tj_mx_frm / tj_jhmx_frm).
    const char* detailWindow;
    const char* detailCaption;    // "统计销售明细" / "统计进货明细"
    const char* linesType;        // "销售" / "进货"
    const char* bothType;         // "实际销售" / "实际进货"
    const char* partnerTab;       // "按客户" / "按供货商"
    const char* detailTemplate;   // 复件统计天月销售 / 复件统计天月进货
    const char* detailDateTitle;  // "销售日期" / "日期"
    // The partner item of the "统计打印" menus: "按客户" / "按供货商".
    const char* partnerPrint;
};
const TradeSide& tradeSide(Trade trade);

// ---- the actual report: every line and return line of a period ----

// Lines and return lines of the period (both days included), returns with quantity, amount,
// profit and commission negated. Columns: liushuihao, spbianhao, ckbianhao, the price column,
// shuliang, zhekou, xjjine, ywybianhao, khbianhao, the date column, xh, xhsl, and for sales
// avgprice and mltj (xjjine − avgprice × shuliang × xhsl).
QString reportSql(const TradeSide& side, const QDate& from, const QDate& to);

// ---- the detail: lines, return lines or both, narrowed by a filter ----

enum class DetailType { Lines, Returns, Both };

// The rows of the detail; filter is a condition over the line columns (empty: none). Sales
// rows add tcds, zdyms, avgprice, mltj and tcje (the commission tcds × shuliang).
QString detailSql(const TradeSide& side, DetailType type, const QDate& from, const QDate& to,
                  const QString& filter = {});

// The goods filter of a category node: its key and every key below it, quoted and joined.
QString categoryFilter(const QString& quotedKeys);
// The filter of a partner (customer or supplier) or of a handler (staff member).
QString partnerFilter(const QString& code);
QString handlerFilter(const QString& code);

// ---- the summary ----

enum class Grouping { Partner, Warehouse, Goods, Staff, Date };
// The value the ranking and the order follow.
enum class RankValue { Amount, Quantity, Profit };

// The key column of a grouping: khbianhao, ckbianhao, spbianhao, ywybianhao or rq.
QString groupKey(Grouping grouping);

// Totals of the period per group: the key column, 金额, 数量 and (sales) 毛利, with the
// returns of the period subtracted when withReturns. ordered: by the value, largest first;
// otherwise in the key's order. Profit is the amount less avgprice × shuliang × xhsl.
QString summarySql(const TradeSide& side, Grouping grouping, const QDate& from, const QDate& to,
                   bool withReturns, std::optional<RankValue> order = std::nullopt);

// One bar of a ranking.
struct RankedGroup {
    QString key;  // the group's code or date
    double value = 0;
};
// The ten groups with the largest value, largest first (equal values keep the rows' order).
// The value column is 金额, 数量 or 毛利; a column the rows lack ranks nothing.
QList<RankedGroup> topTen(const db::ResultSet& summary, RankValue value);
QString rankColumn(RankValue value);

// ---- documents ----

// How many documents of the trade (returns: of its returns) have lines dated in the period,
// per day: rq and 单据数, by date.
QString documentsPerDaySql(const TradeSide& side, bool returns, const QDate& from, const QDate& to);

// ---- names ----

// Readable names of the codes the statistics show, read once per query. Codes compare
// without regard to letter case, as the database compares them. A code whose record is gone
// (goods deleted after they were sold) has no name; the windows then show the code.
class NameBook {
public:
    static std::shared_ptr<NameBook> read(Tdm& dm);
    static std::shared_ptr<NameBook> read(db::Database& db);

    QString goods(const QString& code) const { return field(goods_, code, 0); }
    QString goodsSize(const QString& code) const { return field(goods_, code, 1); }
    QString goodsModel(const QString& code) const { return field(goods_, code, 2); }
    QString goodsColour(const QString& code) const { return field(goods_, code, 3); }
    QString goodsUnit(const QString& code) const { return field(goods_, code, 4); }
    // A quantity of the goods in its largest further unit ("2箱12瓶"); empty for goods without
    // one, or below one of it. hasPacks: whether any goods item has one.
    QString packed(const QString& code, double quantity) const;
    bool hasPacks() const { return !packs_.isEmpty(); }
    QString warehouse(const QString& code) const { return field(warehouses_, code, 0); }
    QString customer(const QString& code) const { return field(customers_, code, 0); }
    QString supplier(const QString& code) const { return field(suppliers_, code, 0); }
    QString staff(const QString& code) const { return field(staff_, code, 0); }
    QString accountType(const QString& code) const { return field(accounts_, code, 0); }
    QString accountNumber(const QString& code) const { return field(accounts_, code, 1); }
    QString partner(Trade trade, const QString& code) const {
        return trade == Trade::Sales ? customer(code) : supplier(code);
    }
    // A group key as text: a date as yyyy-MM-dd, anything else as it reads.
    static QString keyText(const QVariant& key);
    // The name of a group key (a date reads as yyyy-MM-dd); the code itself when it has none.
    QString groupName(Trade trade, Grouping grouping, const QVariant& key) const;

private:
    using Table = QHash<QString, QStringList>;
    static QString field(const Table& t, const QString& code, int i);
    Table goods_, warehouses_, customers_, suppliers_, staff_, accounts_;
    QHash<QString, std::pair<QString, double>> packs_;
};

}  // namespace jxc::statistics
