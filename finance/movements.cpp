/*
 * Writes fund movements and builds the movement list's SQL text. recordMovement pairs the gsccmx
 * insert with the gscc balance update in one transaction, and the view opener is a single
 * process-wide callback shared by its setter and getter.
 */
#include "finance/movements.h"

#include "core/db/dberror.h"
#include "core/db/quote.h"

namespace jxc::finance {

using db::quoted;

namespace {

QString dateLiteral(const QDate& date) {
    return "#" + date.toString("yyyy-MM-dd") + "#";
}

// A function-local static holds the one opener; it stays empty until setDocumentViewOpener is
// called.
DocumentViewOpener& viewOpener() {
    static DocumentViewOpener opener;
    return opener;
}

}  // namespace

void recordMovement(db::Database& db, const FundMovement& m) {
    db::Transaction tx(db);
    db.exec(
        QStringLiteral(
            "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values(?,?,?,?,?,?,?,?)"),
        {m.account, m.amount, m.kind, m.staff, m.counterpart, m.table, m.number, m.date});
    // A movement of an account that does not exist would be money nobody can find again.
    const QString update = QStringLiteral("update gscc set jine = jine + ? where bianhao=?");
    // exec returns the number of rows changed, so zero means no gscc row has this code; throwing
    // before commit leaves the insert above uncommitted.
    if (db.exec(update, {m.amount, m.account}) == 0)
        throw db::DbError(QStringLiteral("没有这个账号：%1").arg(m.account), update);
    tx.commit();
}

QString movementQuery(const QString& account, const QString& staff) {
    // With account "A1" and staff empty, only the kahao term is added, giving one where clause;
    // with both empty there is no where clause at all.
    const bool allAccounts = account.isEmpty() || account == QLatin1String(kAllAccounts);
    QStringList terms;
    if (!allAccounts) terms << "kahao=" + quoted(account);
    if (!staff.isEmpty()) terms << "ywybianhao=" + quoted(staff);
    QString sql = QStringLiteral("select * from gsccmx");
    if (!terms.isEmpty()) sql += " where " + terms.join(" and ");
    return sql;
}

QString movementDateFilter(const QDate& from, const QDate& to) {
    return "rq >= " + dateLiteral(from) + " and rq <=" + dateLiteral(to);
}

void setDocumentViewOpener(DocumentViewOpener opener) {
    viewOpener() = std::move(opener);
}

const DocumentViewOpener& documentViewOpener() {
    return viewOpener();
}

}  // namespace jxc::finance
