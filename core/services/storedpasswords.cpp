/*
 * Finds the log rows whose stored password is not yet a hash and rewrites each of them hashed, in
 * one transaction. All rows are read into a list before the first update runs, so the result set
 * is never walked while it is being changed.
 */
#include "core/services/storedpasswords.h"

#include <QList>
#include <QPair>

#include "core/db/database.h"
#include "core/util/password.h"

namespace jxc {

int hashPlainPasswords(db::Database& db) {
    // A database with no log table has nothing to convert and returns 0 without opening a
    // transaction.
    if (!db.tableExists(QStringLiteral("log"))) return 0;
    QList<QPair<qint64, QString>> plain;
    db::ResultSet rs = db.open(QStringLiteral("select id,password from log"));
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString stored = rs.asString("password");
        if (!isPasswordHash(stored)) plain.append({rs.asInt("id"), stored});
    }
    if (plain.isEmpty()) return 0;
    db::Transaction tx(db);
    for (const auto& [id, password] : plain)
        db.exec(QStringLiteral("update log set password=? where id=?"),
                {hashPassword(password), id});
    tx.commit();
    return int(plain.size());
}

}  // namespace jxc
