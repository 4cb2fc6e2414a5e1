// The postings of the four trade documents. One transaction per document, so that stock, balances,
// money and points never disagree with the document that moved them.

#include "documents/documentdata.h"
#include "documents/postingrules.h"

#include <QSet>
#include <cmath>
#include <map>
#include <vector>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/services/stock.h"
#include "core/util/money.h"
#include "crm/points.h"
#include "finance/balances.h"
#include "finance/movementkinds.h"
#include "finance/movements.h"

namespace jxc::documents {

using namespace Qt::StringLiterals;

const Rules& rulesOf(DocumentKind kind) {
    static const Rules rules[] = {
        {.fund = movement::Document::Purchase,
         .partnerTable = "gy",
         .movements = "gyhk",
         .missing = "供货商已不存在：",
         .remark = "进货",
         .settledSign = 1,
         .owingColumn = "yucunje",
         .owingSign = 1,
         .owingType = kCompanyOwesMore,
         .overpaidColumn = "qiankuanje",
         .overpaidType = kPartnerOwesMore,
         .stockSign = 1,
         .pointsSign = 0,
         .pointsReason = ""},
        {.fund = movement::Document::Sale,
         .partnerTable = "khinfo",
         .movements = "khhk",
         .missing = "客户已不存在：",
         .remark = "销售",
         .settledSign = 1,
         .owingColumn = "qiankuanje",
         .owingSign = 1,
         .owingType = kPartnerOwesMore,
         .overpaidColumn = "yucunje",
         .overpaidType = kCompanyOwesMore,
         .stockSign = -1,
         .pointsSign = 1,
         .pointsReason = "销售"},
        // A return refunded less than due takes the rest off what the customer owes; one refunded
        // more adds the excess to it.
        {.fund = movement::Document::CustomerReturn,
         .partnerTable = "khinfo",
         .movements = "khhk",
         .missing = "客户已不存在：",
         .remark = "客户退货",
         .settledSign = -1,
         .owingColumn = "qiankuanje",
         .owingSign = -1,
         .owingType = kCompanyOwesMore,
         .overpaidColumn = "qiankuanje",
         .overpaidType = kPartnerOwesMore,
         .stockSign = 1,
         .pointsSign = -1,
         .pointsReason = "退货"},
        {.fund = movement::Document::SupplierReturn,
         .partnerTable = "gy",
         .movements = "gyhk",
         .missing = "供货商已不存在：",
         .remark = "公司退货",
         .settledSign = -1,
         .owingColumn = "qiankuanje",
         .owingSign = 1,
         .owingType = kPartnerOwesMore,
         .overpaidColumn = "yucunje",
         .overpaidType = kCompanyOwesMore,
         .stockSign = -1,
         .pointsSign = 0,
         .pointsReason = ""},
    };
    return rules[static_cast<int>(kind)];
}

namespace {

// The facts of the codes given, read in one query; a code not in the goods table is left out.
void readGoodsFacts(db::Database& db, const QVariantList& codes, CodeMap& into) {
    // The codes are bound, so a document of n different goods reuses the statement prepared for
    // the last one of that many; the text for each number of codes is written once.
    thread_local std::vector<QString> texts;
    if (texts.size() <= size_t(codes.size())) texts.resize(size_t(codes.size()) + 1);
    QString& sql = texts[size_t(codes.size())];
    if (sql.isEmpty())
        sql = "select bianhao,jifen,sfjkc from sp where bianhao in (?" +
              QStringLiteral(",?").repeated(codes.size() - 1) + ")";
    db::ResultSet rs = db.open(sql, codes);
    for (int row = 0; row < rs.recordCount(); ++row)
        into[rs.valueAt(row, 0).toString()] = {rs.valueAt(row, 1).toDouble(),
                                               rs.valueAt(row, 2).toString() == u"否"};
}

// The goods' facts a file's connection has read, kept while the goods' stamp stands (see
// schema::ensureGoodsStamp), so that a posting reads one small row instead of each of its goods
// again after every other workstation's sale: another connection's commit empties the file
// engine's page cache, and each goods row would be read from the file again. The stamp's triggers
// are checked again whenever the file's schema has changed.
struct KeptGoods {
    const db::Database* db = nullptr;
    QString file;
    qint64 schema = -1;  // the schema version the stamp's triggers were found under
    QVariant stamp;
    CodeMap facts;
};

}  // namespace

GoodsFactsMap goodsFacts(db::Database& db, const QList<DocumentLine>& lines) {
    GoodsFactsMap result;
    auto& facts = result.facts_;
    facts.reserve(size_t(lines.size()));
    QVariantList codes;
    codes.reserve(lines.size());
    for (const DocumentLine& l : lines)
        if (facts.try_emplace(l.goods).second) codes << l.goods;
    if (codes.isEmpty()) return result;
    if (db.isServer()) {
        readGoodsFacts(db, codes, facts);
        return result;
    }
    thread_local KeptGoods kept;
    if (kept.db != &db || kept.file != db.fileName()) kept = KeptGoods{&db, db.fileName()};
    static const QString stampSql = QStringLiteral("select bb from spbb where id = ?");
    QVariantList stamp;
    for (int attempt = 0; attempt < 2 && stamp.isEmpty(); ++attempt) {
        const qint64 schema = db.schemaVersion();
        if (schema != kept.schema || attempt > 0) {
            db::schema::ensureGoodsStamp(db);
            kept.schema = db.schemaVersion();
        }
        try {
            stamp = db.firstRow(stampSql, {1});
        } catch (const db::DbError&) {
            // The stamp went with a transaction that was rolled back: made again.
            kept.schema = -1;
            if (attempt > 0) throw;
        }
    }
    if (stamp.isEmpty()) {
        // No stamp to keep anything under (its row cleared away): read as a server does.
        kept.stamp.clear();
        kept.facts.clear();
        readGoodsFacts(db, codes, facts);
        return result;
    }
    if (stamp[0] != kept.stamp) {
        kept.facts.clear();
        kept.stamp = stamp[0];
    }
    // Only the codes not kept yet are read (a code missing from the goods table is read each
    // time: it may be added by the next write).
    QVariantList unread;
    for (const QVariant& code : std::as_const(codes))
        if (!kept.facts.contains(*static_cast<const QString*>(code.constData()))) unread << code;
    if (!unread.isEmpty()) {
        try {
            readGoodsFacts(db, unread, kept.facts);
        } catch (...) {
            kept.stamp.clear();
            throw;
        }
    }
    for (auto& [key, f] : facts) {
        const auto it = kept.facts.find(key);
        if (it != kept.facts.end()) f = it->second;
    }
    return result;
}

namespace {

// What the document's money comes to, worked out before anything is written.
struct Settlement {
    double quantity = 0;   // zshuliang
    double lineTotal = 0;  // zjine
    double paid = 0;       // S
    double owed = 0;       // D, 0 when the difference is a discount
    double discount = 0;   // zdyouhui
    QString treatment;     // chae
    movement::Payment payment = movement::Payment::Exact;
    std::optional<double> points;  // jifen; none under an unknown points rule
};

// Several tenders add up to what was paid, each into an account, the first into the header's.
void checkTenders(const QList<Tender>& tenders, const DocumentHeader& h, double paid) {
    if (tenders.size() < 2) return;
    double sum = 0;
    for (const Tender& t : tenders) {
        if (t.account.isEmpty() || !(t.amount > 0))
            throw db::DbError(
                QStringLiteral("收款方式有误：%1 %2").arg(t.accountText, moneyText(t.amount)));
        sum += money(t.amount);
    }
    if (std::abs(money(sum) - money(paid)) > 0.00005)
        throw db::DbError(QStringLiteral("各收款方式合计 %1 元，与实收金额 %2 元不符")
                              .arg(moneyText(sum), moneyText(paid)));
    if (tenders.first().account != h.account)
        throw db::DbError(QStringLiteral("第一种收款方式应为单据的账号"));
}

Settlement settle(const DocumentHeader& h, const QList<DocumentLine>& lines) {
    Settlement s;
    for (const DocumentLine& l : lines) {
        s.quantity += l.quantity;
        s.lineTotal += l.amount;
    }
    s.paid = money(h.paid);
    if (h.owedIsDiscount) {
        s.discount = money(s.lineTotal - s.paid);
        s.treatment = QStringLiteral("优惠");
        s.payment = movement::Payment::Discounted;
    } else {
        s.owed = money(h.owed);
        s.discount = money(s.lineTotal - h.due);
        s.treatment = QStringLiteral("处理");
        s.payment = s.owed > 0   ? movement::Payment::Owing
                    : s.owed < 0 ? movement::Payment::Overpaid
                                 : movement::Payment::Exact;
    }
    return s;
}

// The document must not exist yet and its warehouse must still exist: a second save of the same
// number, or a warehouse deleted by another program meanwhile, would leave rows nobody can find or
// reverse.
void checkDocument(db::Database& db, DocumentKind kind, const DocumentHeader& h) {
    const KindInfo& info = kindInfo(kind);
    if (h.number.isEmpty()) throw db::DbError(QStringLiteral("单据没有编号"));
    thread_local QString sql[4];
    QString& existing = sql[static_cast<int>(kind)];
    if (existing.isEmpty())
        existing = QStringLiteral("select count(*) from %1 where liushuihao = ?")
                       .arg(QLatin1String(info.headerTable));
    if (db.scalar(existing, {h.number}).toInt() > 0)
        throw db::DbError(QStringLiteral("单据号已存在：") + h.number, existing);
    const QString warehouse = QStringLiteral("select count(*) from ck where bianhao = ?");
    if (db.scalar(warehouse, {h.warehouse}).toInt() == 0)
        throw db::DbError(QStringLiteral("仓库已不存在：") + h.warehouse, warehouse);
}

// A column list with the value of each, for the inserts of headers and lines. The values are
// bound, so the insert of a kind is prepared once however many lines a document has, and its text
// is written once for all the lines of a document.
class Row {
public:
    Row& text(const char* column, const QString& value) {
        return value.isNull() ? add(column, QVariant(u""_s)) : add(column, QVariant(value));
    }
    Row& real(const char* column, double value) { return add(column, QVariant(value)); }
    Row& date(const char* column, const QDate& value) { return add(column, QVariant(value)); }
    Row& null(const char* column) { return add(column, QVariant()); }
    Row() {
        columns_.reserve(24);
        values_.reserve(24);
    }
    // Empties the row for the next one, keeping its room.
    void clear() {
        columns_.clear();
        values_.clear();
    }
    QString insertSql(const char* table) const {
        QString sql;
        sql.reserve(qsizetype(columns_.size()) * 14 + 40);
        sql += QStringLiteral("insert into ") + QLatin1String(table) + u'(';
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i) sql += u',';
            sql += QLatin1String(columns_[i]);
        }
        sql += QStringLiteral(") values(?");
        sql += QStringLiteral(",?").repeated(qsizetype(columns_.size()) - 1);
        return sql + u')';
    }
    const QVariantList& values() const { return values_; }

private:
    Row& add(const char* column, QVariant&& value) {
        columns_.push_back(column);
        values_.push_back(std::move(value));
        return *this;
    }
    std::vector<const char*> columns_;
    QVariantList values_;
};

void insertHeader(db::Database& db, DocumentKind kind, const DocumentHeader& h,
                  const Settlement& s) {
    bool readable = false;
    const double discount = h.discountText.trimmed().toDouble(&readable);
    Row row;
    row.text("fdbianhao", h.store)
        .text("liushuihao", h.number)
        .text("zddanjuhao", h.ownNumber)
        .date("riqi", h.date)
        .text("khbianhao", h.partner)
        .text("ckbianhao", h.warehouse)
        .text("jbywybianhao", h.staff)
        .real("zshuliang", s.quantity)
        .real("zjine", s.lineTotal)
        .real("yfjine", h.due)
        .real("sfjine", h.paid)
        .real("qkjine", s.owed)
        .real("zhekou", readable ? discount : 0)
        .real("qita", h.other)
        .text("gscc", h.account)
        .text("chae", s.treatment)
        .real("zdyouhui", s.discount)
        .text("beizhu", h.remark);
    if (kind == DocumentKind::Sale)
        row.text("sfpf", h.salesWay).real("djzhuangtai", s.owed).text("sfshangchuan", {});
    if (kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn) {
        if (s.points)
            row.real("jifen", *s.points);
        else
            row.null("jifen");
    }
    // The columns of a kind never change, so neither does the text: written once, and found by
    // the engine by its address from then on.
    thread_local QString sql[4];
    QString& insert = sql[static_cast<int>(kind)];
    if (insert.isEmpty()) insert = row.insertSql(kindInfo(kind).headerTable);
    db.exec(insert, row.values());
}

// Points the customer earns with a sale or gives back with a return, by the rule of the settings
// file.
std::optional<double> earnPoints(Tdm& dm, const Rules& r, const DocumentHeader& h,
                                 const QList<DocumentLine>& lines, const GoodsFactsMap& goods) {
    const crm::PointsRule rule = crm::readPointsRule(dm.settings());
    double goodsPoints = 0;
    for (const DocumentLine& l : lines)
        goodsPoints += goods.of(l.goods).points * l.quantity;
    std::optional<double> points = crm::documentPoints(rule, goodsPoints, h.paid);
    if (points && crm::postsPoints(rule))
        crm::postPointsMovement(
            dm.db(), {h.partner, h.staff, h.date, r.pointsSign * *points,
                      QString::fromUtf8(r.pointsReason), h.number, h.number,
                      r.pointsSign > 0 ? QStringLiteral("增加") : QStringLiteral("减少")});
    return points;
}

// The partner's running total and balances, the partner movement of a difference, and the netting
// that leaves at most one of qiankuanje and yucunje non-zero.
void settlePartner(db::Database& db, const Rules& r, const DocumentHeader& h, const Settlement& s) {
    const QString table = QString::fromLatin1(r.partnerTable);
    // "col=iif(col is null,0,col)+?": a balance that was never set counts as 0 instead of
    // swallowing the change. The amounts are bound, so each shape is prepared once, and its text
    // written once.
    const auto adding = [](const char* column) {
        const QLatin1String c(column);
        return c + QStringLiteral("=iif(") + c + QStringLiteral(" is null,0,") + c +
               QStringLiteral(")+?");
    };
    const int shape = s.owed > 0 ? 1 : s.owed < 0 ? 2 : 0;
    thread_local std::map<std::pair<const Rules*, int>, QString> texts;
    QString& update = texts[{&r, shape}];
    if (update.isEmpty()) {
        update = "update " + table + " set " + adding("jiesuanje");
        if (shape == 1) update += " ," + adding(r.owingColumn);
        if (shape == 2) update += " ," + adding(r.overpaidColumn);
        update += QStringLiteral(" where bianhao = ?");
    }
    QVariantList values{r.settledSign * s.paid};
    if (shape == 1) values << r.owingSign * s.owed;
    if (shape == 2) values << -s.owed;
    values << h.partner;
    if (db.exec(update, values) == 0)
        throw db::DbError(QString::fromUtf8(r.missing) + h.partner, update);
    if (s.payment == movement::Payment::Discounted) return;
    if (s.owed != 0) {
        QString& movement = texts[{&r, 3}];
        if (movement.isEmpty())
            movement = QStringLiteral(
                           "insert into %1(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) "
                           "values(?,?,?,?,?,?,?)")
                           .arg(QLatin1String(r.movements));
        db.exec(movement, {h.date, h.partner, h.staff,
                           QString::fromUtf8(s.owed > 0 ? r.owingType : r.overpaidType),
                           std::abs(s.owed), h.number, QString::fromUtf8(r.remark)});
    }

    finance::netPartnerBalances(db, table, h.partner);
}

// Each line with the document's number, staff, partner and date, then its stock: the purchase first
// moves the average cost (before the line's stock is added, so a second line of the same goods sees
// the first), a sale leaves services alone.
void insertLines(Tdm& dm, DocumentKind kind, const Rules& r, const DocumentHeader& h,
                 const QList<DocumentLine>& lines, const GoodsFactsMap& goods) {
    db::Database& db = dm.db();
    const KindInfo& info = kindInfo(kind);
    double otherPerUnit = 0;
    if (kind == DocumentKind::Purchase) {
        double quantity = 0;
        for (const DocumentLine& l : lines)
            quantity += l.quantity;
        otherPerUnit = otherCostPerUnit(h.other, quantity);
    }
    // The same columns for every line of a kind; a line in a further unit adds the unit's.
    thread_local QString sql[4][2];
    bool unitColumnsChecked = false;
    Row row;
    for (const DocumentLine& l : lines) {
        const QString warehouse = l.warehouse.isEmpty() ? h.warehouse : l.warehouse;
        row.clear();
        row.text("liushuihao", h.number)
            .text("spbianhao", l.goods)
            .text("ckbianhao", warehouse)
            .real(info.priceColumn, l.price)
            .real("zhekou", l.discount)
            .real("shuliang", l.quantity)
            .real("xjjine", l.amount)
            .text("ywybianhao", h.staff)
            .text("khbianhao", h.partner)
            .date(info.dateColumn, h.date)
            .text("xh", l.size)
            .real("xhsl", l.sizeFactor);
        if (kind != DocumentKind::Purchase) row.real("avgprice", l.avgPrice);
        if (kind == DocumentKind::Sale)
            row.text("sfpf", l.salesWay.isEmpty() ? h.salesWay : l.salesWay);
        if (kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn)
            row.text("zdyms", l.remark).real("tcds", l.commission);
        const bool inUnit = !l.unit.isEmpty();
        if (inUnit) {
            if (!unitColumnsChecked)
                db::schema::ensureColumns(db, QString::fromLatin1(info.lineTable),
                                          db::schema::lineUnitColumns());
            unitColumnsChecked = true;
            row.text("dw", l.unit).real("dwsl", l.unitCount).real("dwjia", l.unitPrice);
        }
        QString& insert = sql[static_cast<int>(kind)][inUnit ? 1 : 0];
        if (insert.isEmpty()) insert = row.insertSql(info.lineTable);
        db.exec(insert, row.values());

        if (kind == DocumentKind::Purchase)
            dm.updateAvgPrice(l.goods, l.quantity * l.sizeFactor,
                              l.price * l.discount + otherPerUnit);
        if (kind == DocumentKind::Sale && goods.of(l.goods).service) continue;
        addStock(db, l.goods, warehouse, r.stockSign * l.quantity);
    }
}

// The posting's journal entry, and for a sale one more naming the lines sold below the goods'
// average cost.
void journalPosting(db::Database& db, DocumentKind kind, const DocumentHeader& h,
                    const QList<DocumentLine>& lines, const Settlement& s) {
    const QString name = QString::fromUtf8(kindInfo(kind).name);
    journal::append(db, {QString::fromUtf8(journal::kind::Posting), name, h.number, h.partnerName,
                         s.lineTotal, QStringLiteral("%1 行").arg(lines.size())});
    if (kind != DocumentKind::Sale) return;
    QStringList below;
    double loss = 0;
    for (const DocumentLine& l : lines) {
        const double net = l.price * l.discount;
        if (l.avgPrice > 0 && net < l.avgPrice - 0.00005) {
            below << QStringLiteral("%1 售价 %2 成本 %3 数量 %4")
                         .arg(l.goods, moneyText(net), moneyText(l.avgPrice),
                              quantityText(l.quantity));
            loss += (l.avgPrice - net) * l.quantity;
        }
    }
    if (!below.isEmpty())
        journal::append(db, {QString::fromUtf8(journal::kind::BelowCost), name, h.number,
                             h.partnerName, loss, below.join(u'\n')});
}

}  // namespace

const KindInfo& kindInfo(DocumentKind kind) {
    static const KindInfo infos[] = {
        {"jh", "jhc", "JH", "jinjia", "jhrq", "jinhuo_xs_frm", "进货单"},
        {"yewuzhu", "yewuc", "XS", "danjia", "xsrq", "xs_xs_frm", "销售单"},
        {"th", "thc", "KHTH", "danjia", "thrq", "khth_xs_frm", "客户退货单"},
        {"gsth", "gsthc", "GSTH", "danjia", "rq", "gsth_xs_frm", "公司退货单"},
    };
    return infos[static_cast<int>(kind)];
}

QList<DocumentLine> linesFrom(DocumentKind kind, const db::ResultSet& lines) {
    const KindInfo& info = kindInfo(kind);
    auto column = [&](const char* name) { return lines.columnIndex(QString::fromLatin1(name)); };
    const int goods = column("spbianhao"), warehouse = column("ckbianhao"),
              price = column(info.priceColumn), discount = column("zhekou"),
              quantity = column("shuliang"), amount = column("xjjine"), size = column("xh"),
              factor = column("xhsl"), avg = column("avgprice"), commission = column("tcds"),
              remark = column("zdyms"), way = column("sfpf"), unit = column("dw"),
              unitCount = column("dwsl"), unitPrice = column("dwjia");
    QList<DocumentLine> result;
    for (int row = 0; row < lines.recordCount(); ++row) {
        auto value = [&](int c) { return c < 0 ? QVariant() : lines.valueAt(row, c); };
        auto number = [&](int c, double fallback) {
            const QVariant v = value(c);
            return v.isNull() || !v.isValid() ? fallback : v.toDouble();
        };
        DocumentLine l;
        l.goods = value(goods).toString();
        l.warehouse = value(warehouse).toString();
        l.price = number(price, 0);
        l.discount = number(discount, 1);
        l.quantity = number(quantity, 0);
        l.amount = number(amount, 0);
        l.size = value(size).toString();
        l.sizeFactor = number(factor, 1);
        l.avgPrice = number(avg, 0);
        l.commission = number(commission, 0);
        l.remark = value(remark).toString();
        l.salesWay = value(way).toString();
        l.unit = value(unit).toString();
        if (!l.unit.isEmpty()) {
            l.unitCount = number(unitCount, 0);
            l.unitPrice = number(unitPrice, 0);
        }
        result << l;
    }
    return result;
}

namespace {

PostingResult postOnce(DocumentKind kind, Tdm& dm, const DocumentHeader& header,
                       const QList<DocumentLine>& lines, const SizedStock& sizes) {
    db::Database& db = dm.db();
    const Rules& r = rulesOf(kind);
    db::Transaction tx(db);
    checkDocument(db, kind, header);
    Settlement s = settle(header, lines);
    const bool needsGoods = kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn;
    const GoodsFactsMap goods = needsGoods ? goodsFacts(db, lines) : GoodsFactsMap();
    PostingResult result;
    if (r.pointsSign != 0) {
        s.points = earnPoints(dm, r, header, lines, goods);
        result.points = s.points.value_or(0);
        result.pointsStored = s.points.has_value();
    }
    insertHeader(db, kind, header, s);
    settlePartner(db, r, header, s);

    // Each tender goes into its own account; the first bears the other charges.
    const QList<Tender> tenders = header.tenders.size() >= 2
                                      ? header.tenders
                                      : QList<Tender>{{header.account, header.accountText, s.paid}};
    checkTenders(tenders, header, s.paid);
    const QString table = QString::fromLatin1(movement::documentTable(r.fund));
    QStringList moved;
    for (qsizetype i = 0; i < tenders.size(); ++i) {
        const double change = money(movement::documentSign(r.fund) * money(tenders[i].amount) -
                                    (i == 0 ? header.other : 0));
        finance::recordMovement(
            db, {tenders[i].account, change,
                 QString::fromUtf8(movement::documentKind(r.fund, s.payment)), header.staff,
                 header.partnerName, table, header.number, header.date});
        result.accountChange += change;
        // The verb follows the way the money went: other charges above a sale's payment take
        // money out of the account, and the text says so instead of "加上了-5.00".
        const int direction = change == 0 ? movement::documentSign(r.fund) : change < 0 ? -1 : 1;
        moved << QStringLiteral("账号") + tenders[i].accountText +
                     (direction < 0 ? QStringLiteral("减去了") : QStringLiteral("加上了")) +
                     moneyText(std::abs(change));
    }
    result.accountChange = money(result.accountChange);
    if (tenders.size() >= 2) {
        db::schema::ensureTable(db, QStringLiteral("zfmx"));
        for (const Tender& t : tenders)
            db.exec(QStringLiteral("insert into zfmx(gl,liushuihao,zhanghao,zhmc,jine) "
                                   "values(?,?,?,?,?)"),
                    {table, header.number, t.account, t.accountText, money(t.amount)});
    }

    applySizedStock(db, sizes.changes());
    insertLines(dm, kind, r, header, lines, goods);
    journalPosting(db, kind, header, lines, s);
    tx.commit();
    result.statusText = moved.join(QStringLiteral("，"));
    return result;
}

}  // namespace

PostingResult post(DocumentKind kind, Tdm& dm, const DocumentHeader& header,
                   const QList<DocumentLine>& lines, const SizedStock& sizes) {
    return db::repeatWhenLost(dm.db(), [&] { return postOnce(kind, dm, header, lines, sizes); });
}

PostingResult postPurchase(Tdm& dm, const DocumentHeader& header, const QList<DocumentLine>& lines,
                           const SizedStock& sizes) {
    return post(DocumentKind::Purchase, dm, header, lines, sizes);
}

PostingResult postSale(Tdm& dm, const DocumentHeader& header, const QList<DocumentLine>& lines,
                       const SizedStock& sizes) {
    return post(DocumentKind::Sale, dm, header, lines, sizes);
}

PostingResult postCustomerReturn(Tdm& dm, const DocumentHeader& header,
                                 const QList<DocumentLine>& lines, const SizedStock& sizes) {
    return post(DocumentKind::CustomerReturn, dm, header, lines, sizes);
}

PostingResult postSupplierReturn(Tdm& dm, const DocumentHeader& header,
                                 const QList<DocumentLine>& lines, const SizedStock& sizes) {
    return post(DocumentKind::SupplierReturn, dm, header, lines, sizes);
}

}  // namespace jxc::documents
