#include "receipts/drawer.h"

#include "core/db/database.h"
#include "core/db/schema.h"

namespace jxc::receipts {

namespace {

void ensureLogTable(db::Database& db) {
    for (const QString& name : db.tables())
        if (name.compare(QLatin1String("qxjl"), Qt::CaseInsensitive) == 0) return;
    const db::schema::Table* table = db::schema::findTable(QStringLiteral("qxjl"));
    db::Transaction tx(db);
    db.exec(db::schema::createTableSql(*table));
    for (const QString& index : db::schema::createIndexSql(*table))
        db.exec(index);
    tx.commit();
}

}  // namespace

void logDrawerOpening(db::Database& db, const QDateTime& when, const QString& user,
                      const QString& reason, const QString& result) {
    ensureLogTable(db);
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
