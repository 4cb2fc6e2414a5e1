/*
 * Books money moving between the company and its customers or suppliers outside trade documents,
 * validates typed amounts and builds ledger statements. PartnerSide selects the partner and ledger
 * tables. A settlement (payOnce) and a sale repayment (repayOnce) each run in one transaction:
 * they adjust a partner balance relative to its stored value, move customer points when the rule
 * posts them, record a fund account movement, write a ledger row and append a journal entry.
 * Settlements then net the partner's two balances. Repayments instead lower the sale's outstanding
 * amount and extend its note. The public entry points retry the whole attempt through
 * repeatWhenLost.
 */
#include "finance/settlements.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/db/resultset.h"
#include "core/services/journal.h"
#include "core/util/numerickey.h"
#include "finance/balances.h"
#include "finance/movementkinds.h"
#include "finance/movements.h"

namespace jxc::finance {

using db::quoted;

QString partnerTable(PartnerSide side) {
    return side == PartnerSide::Customer ? QStringLiteral("khinfo") : QStringLiteral("gy");
}

QString ledgerTable(PartnerSide side) {
    return side == PartnerSide::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk");
}

std::optional<double> paymentAmount(const QString& typed) {
    const QString text = typed.trimmed();
    // The same rule as the key filter of the field, so that a pasted "-50" or "1e3" is refused
    // here even though the field never lets it be typed.
    for (int i = 0; i < text.size(); ++i)
        if (!numericKeyFilter(text.left(i), i, text.at(i))) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // Rounds to four decimals: "12.34567" gives 123456.7, rounded to 123457, which is 12.3457.
    // "0.00004" rounds to 0 and is refused below.
    const double money = std::round(value * 10000) / 10000;
    if (money <= 0) return std::nullopt;
    return money;
}

QString paymentRefusal(const QString& amountText, const QString& staff, const QString& account) {
    // An empty amount is checked first so it gets its own message rather than kAmountInvalid.
    if (amountText.trimmed().isEmpty()) return QString::fromUtf8(kAmountMissing);
    if (staff.isEmpty()) return QString::fromUtf8(kHandlerMissing);
    if (account.isEmpty()) return QString::fromUtf8(kAccountMissing);
    if (!paymentAmount(amountText)) return QString::fromUtf8(kAmountInvalid);
    return {};
}

double paymentPoints(const crm::PointsRule& rule, double amount) {
    if (rule.kind != crm::PointsRule::PerAmount) return 0;
    // Passes 0 as documentPoints' second argument, and a missing result counts as 0 points.
    return crm::documentPoints(rule, 0, amount).value_or(0);
}

namespace {

QString partnerMissing(PartnerSide side, const QString& code) {
    return (side == PartnerSide::Customer ? QStringLiteral("没有这个客户：")
                                          : QStringLiteral("没有这个供货商：")) +
           code;
}

// Adds to one balance column of the partner, relative to what is stored now, so that a payment
// booked by another program in between is kept. Throws when the partner is gone.
void addToBalance(db::Database& db, PartnerSide side, const QString& partner, const QString& column,
                  double amount) {
    // iif treats a null column as 0, so the first payment onto an empty balance stores the amount
    // itself.
    const QString sql = "update " + partnerTable(side) + " set " + column + " = iif(" + column +
                        " is null,0," + column + ") + ? where bianhao = ?";
    // No row updated means no partner with this code, and throwing rolls back the transaction.
    if (db.exec(sql, {amount, partner}) == 0) throw db::DbError(partnerMissing(side, partner), sql);
}

QString partnerName(db::Database& db, PartnerSide side, const QString& partner) {
    return db
        .scalar("select mingcheng from " + partnerTable(side) + " where bianhao = ?", {partner})
        .toString();
}

void movePoints(db::Database& db, const crm::PointsRule& rule, const QString& customer,
                const QString& staff, const QDate& date, double points, const char* reason) {
    // Nothing is posted for 0 points or when the rule does not post points.
    if (points == 0 || !crm::postsPoints(rule)) return;
    crm::postPointsMovement(db,
                            {customer, staff, date, points, QString::fromUtf8(reason), {}, {}, {}});
}

}  // namespace

static void payOnce(db::Database& db, const crm::PointsRule& rule, const PartnerPayment& p) {
    const bool customer = p.side == PartnerSide::Customer;
    const bool partnerPays = p.kind == PartnerPayment::ReduceDebt;
    const char* kind =
        customer ? (partnerPays ? movement::kCustomerPays : movement::kCompanyPaysCustomer)
                 : (partnerPays ? movement::kSupplierPays : movement::kCompanyPaysSupplier);
    db::Transaction tx(db);
    // Both branches add the positive amount: a partner paying raises yucunje, and the company
    // paying raises qiankuanje.
    addToBalance(db, p.side, p.partner, partnerPays ? "yucunje" : "qiankuanje", p.amount);
    if (customer) {
        const double points = paymentPoints(rule, p.amount);
        // A customer paying gains the points, and the company paying the customer takes them back.
        movePoints(db, rule, p.partner, p.staff, p.date, partnerPays ? points : -points, kind);
    }
    // The account gains the amount when the partner pays and loses it when the company pays.
    recordMovement(db, {p.account,
                        partnerPays ? p.amount : -p.amount,
                        QString::fromUtf8(kind),
                        p.staff,
                        partnerName(db, p.side, p.partner),
                        {},
                        {},
                        p.date});
    db.exec(
        "insert into " + ledgerTable(p.side) +
            "(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu,zhanghao) "
            "values(?,?,?,?,?,'',?,?)",
        {p.date, p.partner, p.staff, QString::fromUtf8(partnerPays ? kReduceDebt : kReducePayable),
         p.amount, p.remark, p.account});
    // Runs after the balance update, so the new amount is netted against the other balance.
    netPartnerBalances(db, partnerTable(p.side), p.partner);
    journal::append(db, {QString::fromUtf8(journal::kind::Settlement),
                         {},
                         {},
                         partnerName(db, p.side, p.partner),
                         p.amount,
                         QString::fromUtf8(kind)});
    tx.commit();
}

std::optional<SaleDebt> saleDebt(db::Database& db, const QString& number) {
    // The left join keeps a sale even without a matching customer row.
    db::ResultSet rs = db.open(
        "select z.khbianhao,z.djzhuangtai,k.mingcheng from yewuzhu z left join khinfo k on "
        "k.bianhao = z.khbianhao where z.liushuihao = ?",
        {number});
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    return SaleDebt{rs.asString("khbianhao"), rs.asString("mingcheng"), rs.asDouble("djzhuangtai")};
}

static void repayOnce(db::Database& db, const crm::PointsRule& rule, const DocumentRepayment& r) {
    db::Transaction tx(db);
    db::ResultSet sale =
        db.open("select khbianhao,sfshangchuan from yewuzhu where liushuihao = ?", {r.number});
    if (sale.isEmpty()) throw db::DbError(QStringLiteral("单据已被删除：") + r.number);
    sale.first();
    const QString customer = sale.asString("khbianhao");
    const QString note = sale.asString("sfshangchuan");

    addToBalance(db, PartnerSide::Customer, customer, "yucunje", r.amount);
    movePoints(db, rule, customer, r.staff, r.date, paymentPoints(rule, r.amount),
               movement::kCustomerRepaysDocument);
    recordMovement(db, {r.account,
                        r.amount,
                        QString::fromUtf8(movement::kCustomerRepaysDocument),
                        r.staff,
                        partnerName(db, PartnerSide::Customer, customer),
                        {},
                        {},
                        r.date});
    // Unlike a settlement row, this one carries no account, and no netting follows.
    db.exec(
        "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) "
        "values(?,?,?,?,?,'','')",
        {r.date, customer, r.staff, QString::fromUtf8(kRepaidByDocument), r.amount});
    // Both columns change together. The note gains the date (yyyy-MM-dd), "还款" and the amount as
    // typed, so " 30 " is quoted as "30". The outstanding amount falls by the number: 100 becomes
    // 70, and a null is treated as 0.
    db.exec(
        "update yewuzhu set sfshangchuan = ?, djzhuangtai = iif(djzhuangtai is null,0,"
        "djzhuangtai) - ? where liushuihao = ?",
        {note + r.date.toString("yyyy-MM-dd") + QStringLiteral("还款") + r.amountText.trimmed(),
         r.amount, r.number});
    journal::append(db, {QString::fromUtf8(journal::kind::Settlement), QStringLiteral("销售单"),
                         r.number, partnerName(db, PartnerSide::Customer, customer), r.amount,
                         QString::fromUtf8(movement::kCustomerRepaysDocument)});
    tx.commit();
}

void netPartner(db::Database& db, PartnerSide side, const QString& partner) {
    db::Transaction tx(db);
    netPartnerBalances(db, partnerTable(side), partner);
    tx.commit();
}

QString ledgerQuery(PartnerSide side, const QString& partner) {
    // The partner code is inlined through quoted. Ordering by id descending puts the newest row
    // first.
    return "select * from " + ledgerTable(side) + " where khbianhao=" + quoted(partner) +
           " order by id desc";
}

QString ledgerQuery(PartnerSide side, const QString& partner, const QDate& from, const QDate& to) {
    return "select * from " + ledgerTable(side) + " where khbianhao=" + quoted(partner) +
           " and riqi between #" + from.toString("yyyy-MM-dd") + "# and #" +
           to.toString("yyyy-MM-dd") + "# order by id desc";
}

// A payment or repayment broken off by a lost connection runs again, whole, on a new one.
void payPartner(db::Database& db, const crm::PointsRule& rule, const PartnerPayment& p) {
    db::repeatWhenLost(db, [&] { payOnce(db, rule, p); });
}

void repayDocument(db::Database& db, const crm::PointsRule& rule, const DocumentRepayment& r) {
    db::repeatWhenLost(db, [&] { repayOnce(db, rule, r); });
}

}  // namespace jxc::finance
