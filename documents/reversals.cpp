// Deleting a stored trade document. Each deletion runs the steps of the document's posting
// backwards from the stored header and lines, in one transaction, so that a document is either
// stored with all its effects or gone with all of them undone.

#include "documents/reversals.h"

#include <array>
#include <map>
#include <tuple>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/services/stock.h"
#include "documents/postingrules.h"
#include "finance/balances.h"
#include "finance/movementkinds.h"

namespace jxc::documents {

using db::quoted;

namespace {

// The header values a reversal works from, as the posting stored them.
struct StoredHeader {
    QString partner;      // khbianhao
    QString account;      // gscc
    double paid = 0;      // sfjine
    double owed = 0;      // qkjine: signed, 0 when the difference was a discount
    double other = 0;     // qita
    double quantity = 0;  // zshuliang
    double points = 0;    // jifen; a document that stored none counts as 0
    QString repayment;    // sfshangchuan of a sale
    double total = 0;     // zjine
};

// The header of the document as it is now, inside the deletion's transaction. A document another
// program deleted meanwhile is reported as gone.
// The statements of a deletion for each kind, written once: a deletion runs them for every
// document, and the engine finds a text it has run before without translating it again.
struct KindStatements {
    QString header, lines, deleteHeader, deleteLines, deleteLedger;
};
const KindStatements& statementsOf(DocumentKind kind) {
    static const auto all = [] {
        std::array<KindStatements, 4> s;
        for (DocumentKind k : {DocumentKind::Purchase, DocumentKind::Sale,
                               DocumentKind::CustomerReturn, DocumentKind::SupplierReturn}) {
            const KindInfo& info = kindInfo(k);
            const QLatin1String header(info.headerTable), lines(info.lineTable);
            s[size_t(k)] = {QStringLiteral("select * from %1 where liushuihao = ?").arg(header),
                            QStringLiteral("select * from %1 where liushuihao = ?").arg(lines),
                            QStringLiteral("delete from %1 where liushuihao = ?").arg(header),
                            QStringLiteral("delete from %1 where liushuihao = ?").arg(lines),
                            QStringLiteral("delete from %1 where caozuo = ?")
                                .arg(QLatin1String(rulesOf(k).movements))};
        }
        return s;
    }();
    return all[size_t(kind)];
}

// The header's facts from its row (rs holds the document's header row, read whole).
StoredHeader readHeader(db::ResultSet& rs, DocumentKind kind, const QString& number) {
    if (rs.isEmpty())
        throw db::DbError(QString::fromUtf8(kDocumentGone) + number, statementsOf(kind).header);
    rs.first();
    StoredHeader h;
    h.partner = rs.asString("khbianhao");
    h.account = rs.asString("gscc");
    h.paid = rs.asDouble("sfjine");
    h.owed = rs.asDouble("qkjine");
    h.other = rs.asDouble("qita");
    h.quantity = rs.asDouble("zshuliang");
    h.total = rs.asDouble("zjine");
    if (kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn)
        h.points = rs.isNull("jifen") ? 0 : rs.asDouble("jifen");
    if (kind == DocumentKind::Sale) h.repayment = rs.asString("sfshangchuan");
    return h;
}

// The partner's name for the journal; the code when the partner is gone.
QString partnerName(db::Database& db, const Rules& r, const QString& partner) {
    const QVariant name = db.scalar(QStringLiteral("select mingcheng from %1 where bianhao = ?")
                                        .arg(QLatin1String(r.partnerTable)),
                                    {partner});
    return name.isValid() && !name.toString().isEmpty() ? name.toString() : partner;
}

// The partner's running total, the balance the difference went to and the points, taken back;
// then the balances are netted as the posting netted them.
void restorePartner(db::Database& db, const Rules& r, const StoredHeader& h) {
    const QString table = QString::fromLatin1(r.partnerTable);
    const double owed = money(h.owed);
    QVariantList values;
    // "col=iif(col is null,0,col)+?": a balance that was never set counts as 0. The values are
    // bound, so the few shapes of this statement are prepared once, and their texts written once.
    const char* columns[3] = {"jiesuanje", nullptr, nullptr};
    values << -r.settledSign * h.paid;
    if (owed > 0) {
        columns[1] = r.owingColumn;
        values << -r.owingSign * owed;
    } else if (owed < 0) {
        columns[1] = r.overpaidColumn;
        values << owed;
    }
    const bool points = r.pointsSign != 0 && h.points != 0;
    if (points) values << -r.pointsSign * h.points;
    values << h.partner;
    thread_local std::map<std::tuple<const Rules*, const char*, bool>, QString> texts;
    QString& update = texts[{&r, columns[1], points}];
    if (update.isEmpty()) {
        if (points) columns[columns[1] ? 2 : 1] = "jifen";
        QStringList changes;
        for (const char* column : columns) {
            if (!column) break;
            const QString c = QString::fromLatin1(column);
            changes << c + "=iif(" + c + " is null,0," + c + ")+?";
        }
        update = "update " + table + " set " + changes.join(',') + " where bianhao = ?";
    }
    if (db.exec(update, values) == 0)
        throw db::DbError(QString::fromUtf8(r.missing) + h.partner, update);
    finance::netPartnerBalances(db, table, h.partner);
}

// The tenders of a document paid into several accounts, the first first; none for a document
// paid into its header's account alone.
QList<Tender> storedTenders(db::Database& db, const Rules& r, const QString& number) {
    QList<Tender> out;
    if (!db.tableExists(QStringLiteral("zfmx"))) return out;
    db::ResultSet rs =
        db.open(QStringLiteral("select zhanghao,zhmc,jine from zfmx where gl=? and liushuihao=? "
                               "order by id"),
                {QString::fromLatin1(movement::documentTable(r.fund)), number});
    for (rs.first(); !rs.eof(); rs.next())
        out << Tender{rs.asString("zhanghao"), rs.asString("zhmc"), rs.asDouble("jine")};
    return out;
}

// Each fund account gives back what the posting's movement put in or took out: the header's
// account all of it, or each tender's account its part (the first also the other charges).
void restoreAccount(db::Database& db, const Rules& r, const StoredHeader& h,
                    const QString& number) {
    QList<Tender> tenders = storedTenders(db, r, number);
    if (tenders.size() < 2) tenders = {{h.account, {}, h.paid}};
    const QString update = QStringLiteral("update gscc set jine = jine - ? where bianhao=?");
    for (qsizetype i = 0; i < tenders.size(); ++i) {
        const double change = money(movement::documentSign(r.fund) * money(tenders[i].amount) -
                                    (i == 0 ? h.other : 0));
        if (db.exec(update, {change, tenders[i].account}) == 0)
            throw db::DbError(QStringLiteral("没有这个账号：%1").arg(tenders[i].account), update);
    }
}

// The js of a size as the goods defines it, for a sized-stock row that has to be created again.
double sizePieces(db::Database& db, const QString& goods, const QString& size) {
    db::ResultSet rs = db.open(
        QStringLiteral("select js from floor where spbianhao = ? and guige = ?"), {goods, size});
    if (rs.isEmpty()) return 0;
    rs.first();
    return rs.asDouble("js");
}

// Each line's stock goes back, in the lines' order: a purchase first takes its cost out of the
// average (while the stock still holds the line), a sale's services never moved stock, a line
// with a size moves its sized stock back; rows that are missing are created.
void restoreLines(Tdm& dm, DocumentKind kind, const Rules& r, const StoredHeader& h,
                  const QList<DocumentLine>& lines) {
    db::Database& db = dm.db();
    const GoodsFactsMap goods =
        kind == DocumentKind::Sale ? goodsFacts(db, lines) : GoodsFactsMap();
    const double otherPerUnit =
        kind == DocumentKind::Purchase ? otherCostPerUnit(h.other, h.quantity) : 0;
    for (const DocumentLine& l : lines) {
        const double change = -r.stockSign * l.quantity;
        if (kind == DocumentKind::Purchase)
            dm.takeBackAvgPrice(l.goods, l.quantity * l.sizeFactor,
                                l.price * l.discount + otherPerUnit);
        if (!(kind == DocumentKind::Sale && goods.of(l.goods).service))
            addStock(db, l.goods, l.warehouse, change);
        if (!l.size.isEmpty())
            applySizedStock(
                db, {{l.goods, l.size, l.warehouse, sizePieces(db, l.goods, l.size), change}});
    }
}

// The document's rows and the movement rows its posting wrote. The header must still be there to be
// deleted: a second program deleting the same document finds it gone and undoes nothing.
void deleteRows(db::Database& db, DocumentKind kind, const Rules& r, const QString& number) {
    const KindStatements& sql = statementsOf(kind);
    const int deleted = db.exec(sql.deleteHeader, {number});
    if (deleted == 0)
        throw db::DbError(QString::fromUtf8(kDocumentGone) + number, sql.deleteHeader);
    if (deleted > 1) throw db::DbError(QStringLiteral("单据号重复：") + number, sql.deleteHeader);
    db.exec(sql.deleteLines, {number});
    db.exec(sql.deleteLedger, {number});
    static const QString movements = QStringLiteral("delete from gsccmx where gl = ? and lsh = ?");
    db.exec(movements, {QString::fromLatin1(movement::documentTable(r.fund)), number});
    static const QString tenders =
        QStringLiteral("delete from zfmx where gl = ? and liushuihao = ?");
    if (db.tableExists(QStringLiteral("zfmx")))
        db.exec(tenders, {QString::fromLatin1(movement::documentTable(r.fund)), number});
    static const QString points = QStringLiteral("delete from jfmx where djh = ?");
    if (r.pointsSign != 0) db.exec(points, {number});
}

}  // namespace

bool saleHasRepayment(Tdm& dm, const QString& number) {
    const QVariant note = dm.db().scalar(
        QStringLiteral("select sfshangchuan from yewuzhu where liushuihao = ?"), {number});
    return !note.isNull() && !note.toString().isEmpty();
}

static void reverseOnce(DocumentKind kind, Tdm& dm, const QString& number) {
    db::Database& db = dm.db();
    const Rules& r = rulesOf(kind);
    db::Transaction tx(db);
    // The header and the lines are read once: for what is undone and for the journal's record.
    db::ResultSet headerRows = db.open(statementsOf(kind).header, {number});
    const StoredHeader h = readHeader(headerRows, kind, number);
    if (kind == DocumentKind::Sale && !h.repayment.isEmpty())
        throw db::DbError(QString::fromUtf8(kSaleHasRepayment));
    const db::ResultSet lineRows = db.open(statementsOf(kind).lines, {number});
    const QList<DocumentLine> lines = linesFrom(kind, lineRows);
    const KindInfo& info = kindInfo(kind);
    journal::append(
        db, {QString::fromUtf8(journal::kind::Deletion), QString::fromUtf8(info.name), number,
             partnerName(db, r, h.partner), h.total,
             journal::documentSnapshot(QString::fromLatin1(info.headerTable), headerRows,
                                       QString::fromLatin1(info.lineTable), lineRows)});
    restorePartner(db, r, h);
    restoreAccount(db, r, h, number);
    restoreLines(dm, kind, r, h, lines);
    deleteRows(db, kind, r, number);
    tx.commit();
}

void reverseDocument(DocumentKind kind, Tdm& dm, const QString& number) {
    db::repeatWhenLost(dm.db(), [&] { reverseOnce(kind, dm, number); });
}

}  // namespace jxc::documents
