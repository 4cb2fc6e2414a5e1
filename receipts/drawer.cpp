/*
 * Logs each opening of the cash drawer as one row in table qxjl and as one journal entry, both
 * inside a single transaction, and builds the query that lists the openings of a date range. The
 * table is made before the transaction starts, so books that do not have it yet still take the
 * first opening.
 */
#include "receipts/drawer.h"

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/services/journal.h"

namespace jxc::receipts {

void logDrawerOpening(db::Database& db, const QDateTime& when, const QString& user,
                      const QString& reason, const QString& result) {
    db::schema::ensureTable(db, QStringLiteral("qxjl"));
    db::Transaction tx(db);
    db.exec(QStringLiteral("insert into qxjl(rq,czy,yy,jg) values(?,?,?,?)"),
            {when, user, reason, result});
    // An opening for a document carries its number; one without (a manual opening) none, which
    // is what the owner's page counts.
    const bool forDocument = reason != QString::fromUtf8(kManualOpening);
    journal::append(db, {QString::fromUtf8(journal::kind::Drawer),
                         {},
                         forDocument ? reason : QString(),
                         {},
                         0,
                         reason + u' ' + result});
    tx.commit();
}

QString drawerLogQuery(const QDate& from, const QDate& to) {
    // The end is the day after `to`, compared with strict less-than, so openings at any time on
    // `to` itself are included.
    return QStringLiteral(
               "select rq,czy,yy,jg from qxjl where rq >= #%1# and rq < #%2# "
               "order by id desc")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")),
             to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace jxc::receipts
