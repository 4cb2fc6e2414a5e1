#include "receipts/drawer.h"

#include "core/db/database.h"
#include "core/db/schema.h"

namespace jxc::receipts {

void logDrawerOpening(db::Database& db, const QDateTime& when, const QString& user,
                      const QString& reason, const QString& result) {
    db::schema::ensureTable(db, QStringLiteral("qxjl"));
    db.exec(QStringLiteral("insert into qxjl(rq,czy,yy,jg) values(?,?,?,?)"),
            {when, user, reason, result});
}

QString drawerLogQuery(const QDate& from, const QDate& to) {
    return QStringLiteral(
               "select rq,czy,yy,jg from qxjl where rq >= #%1# and rq < #%2# "
               "order by id desc")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")),
             to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace jxc::receipts
