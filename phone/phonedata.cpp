/*
 * Reads the data the phone page shows: what a user may see, the sales and fund account figures of
 * a day, its yesterday and its month, a goods search with units and stock, the stock alarm,
 * unsettled partner balances, the latest documents and the day's unusual journal entries. Each
 * reader is called on its own with the database and returns plain structs. Most open a Snapshot
 * first, so all their statements read one state of the data, which is rolled back when the reader
 * returns. Codes are matched without regard to case through hashes keyed by the lower-cased code.
 */
#include "phone/phonedata.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/services/units.h"
#include "documents/documentlists.h"
#include "inventory/alarm.h"
#include "inventory/stock.h"
#include "statistics/businessreports.h"
#include "statistics/tradestats.h"

namespace jxc::phone {

using documents::DocumentKind;

namespace {

// Everything a page reads comes from one snapshot, so its figures agree with each other while
// the counter goes on selling.
class Snapshot {
public:
    // The snapshot starts on construction and is always rolled back, as the readers write nothing;
    // a DbError from the rollback is swallowed so the destructor never throws, also while an
    // exception unwinds.
    explicit Snapshot(db::Database& db) : db_(db) { db_.beginSnapshot(); }
    ~Snapshot() {
        try {
            db_.rollback();
        } catch (const db::DbError&) {
        }
    }
    // A copy would roll the same snapshot back twice.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    db::Database& db_;
};

// The document kinds the page can list; readAccess grants each one whose list window the user may
// use, in this order.
const DocumentKind kKinds[] = {DocumentKind::Sale, DocumentKind::CustomerReturn,
                               DocumentKind::Purchase, DocumentKind::SupplierReturn};

// Both ends are included.
bool inPeriod(const QDate& d, const QDate& from, const QDate& to) {
    return d >= from && d <= to;
}

// Adds the summary's per-day rows (rq, 金额, 毛利) that fall in each period.
struct Periods {
    QDate day, yesterday, monthStart;
    // A date can fall in more than one period. On the 15th, the 14th adds to yesterday (1) and the
    // month (2); on the 1st, the day adds to today (0) and the month, while yesterday lies in the
    // previous month and adds only to index 1.
    template <typename Fn>
    void each(const QDate& d, Fn&& fn) const {
        if (d == day) fn(0);
        if (d == yesterday) fn(1);
        if (inPeriod(d, monthStart, day)) fn(2);
    }
};

}  // namespace

// Every flag is userMayUse of a window key. Sale prices need the goods window or any goods picker;
// the purchase price needs the goods window, or a picker together with the "xs_xs_frm_price"
// right.
Access readAccess(db::Database& db, int userId) {
    const auto may = [&](const char* key) {
        return userMayUse(db, userId, QString::fromLatin1(key));
    };
    Access a;
    a.sales = may("tj_fl_frm");
    a.accounts = may("tj_cwtj_frm");
    a.stock = may("kc_frm");
    const bool goodsWindow = may("sp_jiben_frm");
    const bool picker =
        std::any_of(std::begin(kGoodsPickerWindows), std::end(kGoodsPickerWindows), may);
    a.salePrices = goodsWindow || picker;
    a.purchasePrice = goodsWindow || (picker && may("xs_xs_frm_price"));
    // 库存 reads kcjine as a value shown unless a row of the user refuses it, also when the
    // item itself is missing.
    const bool stockValues =
        db.open(QStringLiteral("select id from pass where compass='kcjine'")).isEmpty() ||
        may("kcjine");
    // The average cost is also shown to a stock user when kcjine is allowed. Example: a user with
    // only kc_frm, and no pass row for kcjine, gets averageCost true.
    a.averageCost = goodsWindow || picker || (a.stock && stockValues);
    a.alarm = may("warning_frm");
    a.customers = may("khwldk_frm");
    a.suppliers = may("ghswldk_frm");
    a.journal = may("czrz_frm");
    for (DocumentKind kind : kKinds)
        if (may(documents::listInfo(kind).listWindow)) a.documents << kind;
    return a;
}

TodayFigures readToday(db::Database& db, const QDate& day) {
    using namespace statistics;
    TodayFigures t;
    t.day = day;
    const Periods p{day, day.addDays(-1), QDate(day.year(), day.month(), 1)};
    // The earliest date any period needs: yesterday on the 1st of a month, otherwise the month
    // start.
    const QDate from = std::min(p.yesterday, p.monthStart);
    // Indices 0, 1 and 2 are the ones Periods::each hands out.
    SalesFigures* sales[] = {&t.today, &t.yesterday, &t.month};
    const TradeSide& side = tradeSide(Trade::Sales);
    Snapshot snapshot(db);

    // The sales lines and the return lines of the days, each read once by its day index (which
    // holds every column read here): per day the amount, the cost and the documents, summed as
    // the sales statistics sum them (their summary by date, their documents per day). Reading the
    // lines once instead of once for each statistic keeps a month's figures fast.
    const auto perDay = [&](const char* table, const char* dateColumn, bool returns) {
        const QString date = QString::fromLatin1(dateColumn);
        // One row per date: the amount, the cost as avgprice×shuliang×xhsl and the number of
        // distinct documents.
        db::ResultSet rs =
            db.open("select " + date +
                    ",sum(xjjine),sum(avgprice*shuliang*xhsl),count(distinct liushuihao) from " +
                    QLatin1String(table) + " where " + date + " between " + db::dateLiteral(from) +
                    " and " + db::dateLiteral(day) + " group by " + date);
        for (int r = 0; r < rs.recordCount(); ++r) {
            const double amount = rs.valueAt(r, 1).toDouble(), cost = rs.valueAt(r, 2).toDouble();
            const int documents = rs.valueAt(r, 3).toInt();
            p.each(rs.valueAt(r, 0).toDate(), [&](int i) {
                // A return takes its margin back from profit: a return of 100 with a cost of 70
                // lowers profit by 30 and raises returns by 100.
                if (returns) {
                    sales[i]->returns += amount;
                    sales[i]->profit -= amount - cost;
                    sales[i]->returnDocuments += documents;
                } else {
                    sales[i]->sales += amount;
                    sales[i]->profit += amount - cost;
                    sales[i]->saleDocuments += documents;
                }
            });
        }
    };
    // Sales lines first, then return lines, into the same three figures.
    perDay(side.lineTable, side.dateColumn, false);
    perDay(side.returnTable, side.returnDate, true);

    // The fund accounts, as the financial statistics sum their movements.
    QHash<QString, QString> names;
    // Account names are the type followed by the card number, keyed by lower-cased code.
    db::ResultSet gscc = db.open(QStringLiteral("select bianhao,leixing,kahao from gscc"));
    for (gscc.first(); !gscc.eof(); gscc.next())
        names.insert(gscc.asString("bianhao").toLower(),
                     gscc.asString("leixing") + gscc.asString("kahao"));
    QHash<QString, int> index;
    // Column 0 is read as the account code and column 1 as the date; the three totals are found by
    // their Chinese names.
    db::ResultSet money = db.open(accountTotalsSql(from, day));
    const int in = money.columnIndex(QStringLiteral("收入"));
    const int out = money.columnIndex(QStringLiteral("支出"));
    const int net = money.columnIndex(QStringLiteral("净额"));
    for (int r = 0; r < money.recordCount(); ++r) {
        const QString code = money.valueAt(r, 0).toString();
        auto it = index.constFind(code.toLower());
        // The first row of an account appends its entry, so accounts keep the order they first
        // appear in; an account without a name shows its code.
        if (it == index.constEnd()) {
            const QString name = names.value(code.toLower());
            it = index.insert(code.toLower(), int(t.accounts.size()));
            t.accounts.push_back({code, name.isEmpty() ? code : name});
        }
        AccountFigures& a = t.accounts[*it];
        const QDate d = money.valueAt(r, 1).toDate();
        const double n = money.valueAt(r, net).toDouble();
        // Income and expense are kept for the day alone; the net amount also goes into yesterday
        // and the month.
        if (d == day) {
            a.in += money.valueAt(r, in).toDouble();
            a.out += money.valueAt(r, out).toDouble();
            a.net += n;
        }
        if (d == p.yesterday) a.yesterday += n;
        if (inPeriod(d, p.monthStart, day)) a.month += n;
    }
    return t;
}

QList<GoodsHit> searchGoods(db::Database& db, const QString& typed) {
    // The text is looked for as typed: the wildcards of a pattern have no meaning in it.
    QString text = typed.trimmed();
    // Wildcard characters are removed rather than escaped: "50%" is searched as "50", and a text
    // of wildcards alone finds nothing.
    text.remove('%').remove('_').remove('*').remove('?');
    if (text.isEmpty()) return {};
    // The stock view's own search conditions, joined: barcode, name and pinyin initials.
    QStringList conditions;
    for (const char* column : {"tiaoxingma", "mingcheng", "pinyin"})
        conditions << inventory::searchCondition(QString::fromLatin1(column), text);
    const QString quotedText = db::quoted(text);
    // An exact code match, ORed with each search condition from its "bianhao in" part onward.
    QString matching = "(bianhao=" + quotedText;
    for (const QString& c : std::as_const(conditions))
        matching += " or " + c.mid(c.indexOf(QLatin1String("bianhao in")));
    // When the unit table exists, a unit's barcode also finds its goods, and the units of each hit
    // are read below.
    const bool units = db.tableExists(QStringLiteral("spdw"));
    if (units)
        matching +=
            " or bianhao in (select spbianhao from spdw where tiaoxingma=" + quotedText + ")";
    matching += ")";
    Snapshot snapshot(db);
    db::ResultSet goods =
        db.open(QStringLiteral("select top %1 bianhao,mingcheng,tiaoxingma,guige,xinghao,yanse,"
                               "danwei,lsjia,pfjia,jinjia,avgPrice from sp where ")
                    .arg(kMaxGoodsHits + 1) +
                matching + " order by mingcheng,bianhao");
    QList<GoodsHit> hits;
    QHash<QString, int> index;
    QStringList codes;
    // At most kMaxGoodsHits goods are kept.
    for (goods.first(); !goods.eof() && hits.size() < kMaxGoodsHits; goods.next()) {
        GoodsHit h;
        h.code = goods.asString("bianhao");
        h.name = goods.asString("mingcheng");
        h.barcode = goods.asString("tiaoxingma");
        h.size = goods.asString("guige");
        h.model = goods.asString("xinghao");
        h.colour = goods.asString("yanse");
        h.unit = goods.asString("danwei");
        h.retail = goods.asDouble("lsjia");
        h.wholesale = goods.asDouble("pfjia");
        h.purchase = goods.asDouble("jinjia");
        h.averageCost = goods.asDouble("avgPrice");
        // Maps each hit's lower-cased code to its position, so stock rows can be attached to it.
        index.insert(h.code.toLower(), int(hits.size()));
        codes << db::quoted(h.code);
        hits << h;
    }
    // Returning here also keeps the in-list of the stock query below from being empty.
    if (hits.isEmpty()) return hits;
    for (GoodsHit& h : hits) {
        if (!units) break;
        // Each unit's prices are asked for by column, with the goods' own price passed along.
        for (const GoodsUnit& u : unitsOf(db, h.code))
            h.units.push_back({u.name, u.barcode, u.factor,
                               u.priceIn(QStringLiteral("lsjia"), h.retail),
                               u.priceIn(QStringLiteral("pfjia"), h.wholesale),
                               u.priceIn(QStringLiteral("jinjia"), h.purchase)});
    }
    // Their stock rows, as the stock view reads them, with the warehouses' names.
    QHash<QString, QString> warehouses;
    // A stock row whose warehouse has no name shows the warehouse code.
    for (const inventory::WarehouseEntry& w : inventory::stockWarehouses(db))
        warehouses.insert(w.code.toLower(), w.name);
    inventory::StockFilter filter;
    filter.goodsCondition = "spbianhao in (" + codes.join(',') + ")";
    db::ResultSet stock = db.open(inventory::stockListSql(filter));
    for (stock.first(); !stock.eof(); stock.next()) {
        const auto it = index.constFind(stock.asString("spbianhao").toLower());
        if (it == index.constEnd()) continue;
        GoodsHit& h = hits[*it];
        const QString code = stock.asString("ckbianhao");
        const double q = stock.asDouble("kcshuliang");
        // total sums the quantity over all warehouses of the goods.
        h.stock.push_back({warehouses.value(code.toLower(), code), q});
        h.total += q;
    }
    // Each hit's warehouses are ordered by name.
    for (GoodsHit& h : hits)
        std::sort(h.stock.begin(), h.stock.end(),
                  [](const GoodsHit::Stock& a, const GoodsHit::Stock& b) {
                      return a.warehouse < b.warehouse;
                  });
    return hits;
}

// Rows over or under their limits, ordered by goods name and read by the alarm query's Chinese
// column names; the supplier is the one latestSuppliers gives for the goods code, empty when it
// gives none.
QList<AlarmLine> readAlarm(db::Database& db) {
    Snapshot snapshot(db);
    const QHash<QString, QString> suppliers = inventory::latestSuppliers(db);
    db::ResultSet rs =
        db.open(inventory::currentAlarmSql(inventory::AlarmFilter::Both) + " order by mingcheng");
    QList<AlarmLine> out;
    for (rs.first(); !rs.eof(); rs.next()) {
        AlarmLine l;
        l.name = rs.asString(QStringLiteral("商品名称"));
        l.model = rs.asString(QStringLiteral("商品型号"));
        l.size = rs.asString(QStringLiteral("商品规格"));
        l.colour = rs.asString(QStringLiteral("商品颜色"));
        l.stock = rs.asDouble(QStringLiteral("库存数量"));
        l.upper = rs.asDouble(QStringLiteral("库存上限"));
        l.lower = rs.asDouble(QStringLiteral("库存下限"));
        // The alarm window draws a row red when it is over the upper limit, else blue.
        l.above = l.stock > l.upper;
        l.supplier = suppliers.value(rs.asString(QStringLiteral("商品编号")).toLower());
        out << l;
    }
    return out;
}

// Reads the customer table when customers is true, else the supplier table; only partners with a
// debt or a prepayment appear, the largest debts first.
QList<PartnerBalance> readBalances(db::Database& db, bool customers) {
    // The partners of the settlement windows, those whose balances are not settled.
    db::ResultSet rs = db.open(
        QStringLiteral("select mingcheng,yucunje,qiankuanje from %1 where (qiankuanje<>0 or "
                       "yucunje<>0) order by qiankuanje desc,yucunje desc,mingcheng")
            .arg(customers ? "khinfo" : "gy"));
    QList<PartnerBalance> out;
    for (rs.first(); !rs.eof(); rs.next())
        out.push_back(
            {rs.asString("mingcheng"), rs.asDouble("qiankuanje"), rs.asDouble("yucunje")});
    return out;
}

// SupplierReturn, and any value outside the four cases, is named "退货单".
QString kindName(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Sale:
            return QStringLiteral("销售单");
        case DocumentKind::CustomerReturn:
            return QStringLiteral("客户退货单");
        case DocumentKind::Purchase:
            return QStringLiteral("进货单");
        case DocumentKind::SupplierReturn:
            break;
    }
    return QStringLiteral("退货单");
}

namespace {

// The counter part of a document number: numbers are a prefix and the next value of one
// counter, so this orders documents as they were drawn.
qint64 counterOf(const QString& number) {
    // Walks back over the trailing digits: "XS00123" gives 123, and a number without trailing
    // digits gives 0.
    qsizetype start = number.size();
    while (start > 0 && number.at(start - 1).isDigit())
        --start;
    return number.mid(start).toLongLong();
}

// Names of the codes in a master table, read for those codes only.
QHash<QString, QString> namesOf(db::Database& db, const char* table, const QSet<QString>& codes) {
    QHash<QString, QString> out;
    // An empty set returns at once, since the in-list of the query would be empty.
    if (codes.isEmpty()) return out;
    QStringList quoted;
    for (const QString& c : codes)
        quoted << db::quoted(c);
    db::ResultSet rs = db.open(QStringLiteral("select bianhao,mingcheng from %1 where bianhao in "
                                              "(%2)")
                                   .arg(QString::fromLatin1(table), quoted.join(',')));
    for (rs.first(); !rs.eof(); rs.next())
        out.insert(rs.asString("bianhao").toLower(), rs.asString("mingcheng"));
    return out;
}

// Falls back to the code when the code has no name.
QString nameOr(const QHash<QString, QString>& names, const QString& code) {
    const QString name = names.value(code.toLower());
    return name.isEmpty() ? code : name;
}

}  // namespace

// The latest count documents over all kinds together, newest first, with their lines and with
// names in place of codes. Nothing is read when kinds is empty or count is not positive.
QList<DocumentSummary> readLastDocuments(db::Database& db, const QList<DocumentKind>& kinds,
                                         int count) {
    QList<DocumentSummary> docs;
    if (kinds.isEmpty() || count <= 0) return docs;
    Snapshot snapshot(db);
    // The codes first; their names once the documents are chosen.
    for (DocumentKind kind : kinds) {
        const documents::KindInfo& k = documents::kindInfo(kind);
        // Up to count headers per kind. Ordering by length before text puts XS100 ahead of XS99
        // when the prefixes have the same length.
        db::ResultSet rs = db.open(
            QStringLiteral("select top %1 liushuihao,riqi,khbianhao,ckbianhao,jbywybianhao,zjine,"
                           "sfjine,qkjine,beizhu from %2 order by riqi desc,len(liushuihao) desc,"
                           "liushuihao desc")
                .arg(count)
                .arg(QString::fromLatin1(k.headerTable)));
        for (rs.first(); !rs.eof(); rs.next()) {
            DocumentSummary d;
            d.kind = kind;
            d.number = rs.asString("liushuihao");
            d.date = rs.value("riqi").toDate();
            d.partner = rs.asString("khbianhao");
            d.warehouse = rs.asString("ckbianhao");
            d.staff = rs.asString("jbywybianhao");
            d.amount = rs.asDouble("zjine");
            d.paid = rs.asDouble("sfjine");
            d.owed = rs.asDouble("qkjine");
            d.remark = rs.asString("beizhu");
            docs << d;
        }
    }
    // Headers of all kinds are merged, ordered by date and then by counter; ties keep the order of
    // kinds, being a stable sort. Example: count 5 with two kinds reads up to 10 headers and keeps
    // 5.
    std::stable_sort(docs.begin(), docs.end(),
                     [](const DocumentSummary& a, const DocumentSummary& b) {
                         if (a.date != b.date) return a.date > b.date;
                         return counterOf(a.number) > counterOf(b.number);
                     });
    if (docs.size() > count) docs.resize(count);
    // Their lines, one statement per kind.
    for (DocumentKind kind : kinds) {
        // Lines are read only for the documents kept, one statement per kind, matched back through
        // the lower-cased number.
        const documents::KindInfo& k = documents::kindInfo(kind);
        QStringList numbers;
        QHash<QString, int> index;
        for (int i = 0; i < docs.size(); ++i)
            if (docs[i].kind == kind) {
                numbers << db::quoted(docs[i].number);
                index.insert(docs[i].number.toLower(), i);
            }
        if (numbers.isEmpty()) continue;
        // Each kind names its own price column, read under the alias price.
        db::ResultSet lines =
            db.open(QStringLiteral("select liushuihao,spbianhao,%1 as price,"
                                   "shuliang,xjjine from %2 where liushuihao "
                                   "in (%3)")
                        .arg(QString::fromLatin1(k.priceColumn), QString::fromLatin1(k.lineTable),
                             numbers.join(',')));
        for (lines.first(); !lines.eof(); lines.next()) {
            const auto it = index.constFind(lines.asString("liushuihao").toLower());
            if (it == index.constEnd()) continue;
            docs[*it].lines.push_back({lines.asString("spbianhao"), lines.asDouble("price"),
                                       lines.asDouble("shuliang"), lines.asDouble("xjjine")});
        }
    }
    // Codes are gathered per master table, so each table is queried once; a partner goes to the
    // customers or the suppliers as its kind's list says.
    QSet<QString> customers, suppliers, warehouses, staff, goods;
    for (const DocumentSummary& d : std::as_const(docs)) {
        (documents::listInfo(d.kind).customers ? customers : suppliers) << d.partner;
        warehouses << d.warehouse;
        staff << d.staff;
        for (const DocumentSummary::Line& l : d.lines)
            goods << l.goods;
    }
    const auto customerNames = namesOf(db, "khinfo", customers);
    const auto supplierNames = namesOf(db, "gy", suppliers);
    const auto warehouseNames = namesOf(db, "ck", warehouses);
    const auto staffNames = namesOf(db, "yewuyuan", staff);
    const auto goodsNames = namesOf(db, "sp", goods);
    // Partners and goods fall back to their codes; a warehouse or member of staff without a name
    // becomes empty.
    for (DocumentSummary& d : docs) {
        d.partner = nameOr(documents::listInfo(d.kind).customers ? customerNames : supplierNames,
                           d.partner);
        d.warehouse = warehouseNames.value(d.warehouse.toLower());
        d.staff = staffNames.value(d.staff.toLower());
        for (DocumentSummary::Line& l : d.lines)
            l.goods = nameOr(goodsNames, l.goods);
    }
    return docs;
}

// The journal entries of that one day that isUnusual picks, in the order entriesOf returns them.
QList<UnusualEntry> readUnusual(db::Database& db, const QDate& day) {
    QList<UnusualEntry> out;
    for (const journal::StoredEntry& e : journal::entriesOf(db, day, day)) {
        if (!journal::isUnusual(e.entry)) continue;
        UnusualEntry u{e.time,         e.entry.kind,    e.entry.document,
                       e.entry.number, e.entry.partner, e.entry.amount,
                       e.user,         e.workstation,   e.entry.detail};
        // A deletion keeps the whole document; the page names it, the window shows it.
        if (e.entry.kind == QString::fromUtf8(journal::kind::Deletion)) u.detail.clear();
        out << u;
    }
    return out;
}

}  // namespace jxc::phone
