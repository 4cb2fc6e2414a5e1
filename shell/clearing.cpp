#include "shell/clearing.h"

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/services/journal.h"

namespace jxc {

namespace {

// The lists are fixed texts with the table names joined by '@'.
QStringList split(const char* list) {
    return QString::fromUtf8(list).split(u'@');
}

constexpr char kFullList[] =
    "cfptsp@cfsp@chengjiaojl@ck@company@dbsp@diaoboc@diaoboz@djjf@djjf1@fd@floor@gscc@gsccmx@"
    "gsth@gsthc@gsydc@gsydjh@gy@gyhk@jh@jhc@kc@khcanpin@khhk@khinfo@khyd@khydc@lianxiren@log@"
    "logpass@shhuifang@shiwutixing@sp@spbaojia@spch@spdz@spwx@spwxc@spxh@spys@temp@tempjh@th@"
    "thc@thc1@toushufankui@warning@wlspwx@wxsp@yewuc@yewulianxi@yewuyuan@yewuzhu@kcpd@gsqtsr@"
    "gsqtzc@spfl@myole@jfmx";

constexpr char kBusinessList[] =
    "cfsp@chengjiaojl@diaoboc@diaoboz@djjf1@gsccmx@gsth@gsthc@gsydc@gsydjh@gyhk@jh@jhc@"
    "khcanpin@khhk@khyd@khydc@lianxiren@shhuifang@shiwutixing@spbaojia@spch@spwx@spwxc@spxh@"
    "spys@temp@tempjh@th@thc@thc1@toushufankui@warning@wlspwx@yewuc@yewulianxi@yewuzhu@kcpd@"
    "gsqtsr@gsqtzc@jfmx";

constexpr char kShortBusinessList[] =
    "cfsp@chengjiaojl@diaoboc@diaoboz@djjf1@gsccmx@gsth@gsthc@gsydc@gsydjh@gyhk@jh@jhc@"
    "khcanpin@khhk@khyd@khydc@lianxiren@shhuifang@shiwutixing@spbaojia@spch@spwx@spwxc@spxh@"
    "spys@temp@tempjh@th@thc@thc1@toushufankui@warning@wlspwx@yewuc@yewulianxi@yewuzhu@kcpd";

// Empties the tables of the list in order, inside the caller's transaction.
void clearTables(db::Database& db, const QStringList& tables, const ClearingProgress& progress) {
    bool accounts = false;
    for (const QString& table : tables) {
        if (progress) progress(int(&table - tables.data()), int(tables.size()));
        if (table == QLatin1String("log")) {
            // Only the built-in account (qx = 'a') stays; accounts made in the user window
            // carry an empty qx and go with the rest.
            db.exec("delete * from log where [qx] is null or [qx]<>'a'");
            accounts = true;
        } else {
            db.exec("delete * from " + table);
        }
    }
    // Sales parked at the workstations go with every clearing: their goods and customers may
    // be gone. The table is there only once a sale was parked.
    for (const QString& name : db.tables())
        if (name.compare(QLatin1String("gdxs"), Qt::CaseInsensitive) == 0)
            db.exec(QStringLiteral("delete * from gdxs"));
    if (accounts) db.exec("update log set [password]= \"\" ");
}

// A clearing starts the journal afresh; its first entry says which clearing, by whom, and carries
// the old chain's last hash.
void restartJournal(db::Database& db, const char* what) {
    journal::restart(
        db, {QString::fromUtf8(journal::kind::Clearing), {}, {}, {}, 0, QString::fromUtf8(what)});
}

}  // namespace

const QStringList& fullClearingTables() {
    static const QStringList tables = split(kFullList);
    return tables;
}

const QStringList& businessClearingTables() {
    static const QStringList tables = split(kBusinessList);
    return tables;
}

const QStringList& shortBusinessClearingTables() {
    static const QStringList tables = split(kShortBusinessList);
    return tables;
}

void clearAllData(db::Database& db, const ClearingProgress& progress) {
    db::Transaction tx(db);
    clearTables(db, fullClearingTables(), progress);
    // The sales window offers the members' account by its fixed code; a new database holds it.
    db::schema::insertMemberAccount(db);
    restartJournal(db, "清除所有数据");
    tx.commit();
}

void clearBusinessData(db::Database& db, const KeepBasicOptions& options,
                       const ClearingProgress& progress) {
    db::Transaction tx(db);
    clearTables(db, businessClearingTables(), progress);
    // The sized stock of the warehouses and the assembled count of bundles describe the stock
    // that is removed or zeroed here; kept, they would bring back stock that no longer exists
    // when a bundle is taken apart or a size is sold. The size definitions (no warehouse) stay.
    if (options.removeStock) {
        db.exec("delete * from kc");
        db.exec("delete * from floor where ckbianhao is not null and ckbianhao<>''");
    } else {
        db.exec("update kc set kcshuliang = 0 ");
        db.exec("update floor set sl = 0 where ckbianhao is not null and ckbianhao<>''");
    }
    db.exec("update dbsp set chushi = 0 ");
    if (options.supplierReceivable) db.exec("update gy set qiankuanje = 0 ");
    if (options.supplierPayable) db.exec("update gy set yucunje = 0 ");
    if (options.supplierSettled) db.exec("update gy set jiesuanje = 0 ");
    if (options.customerReceivable) db.exec("update khinfo set qiankuanje = 0 ");
    if (options.customerPayable) db.exec("update khinfo set yucunje = 0 ");
    if (options.customerSettled) db.exec("update khinfo set jiesuanje = 0 ");
    restartJournal(db, "清除业务数据，保留基本数据");
    tx.commit();
}

void clearBusinessDataAndAccounts(db::Database& db, const ClearingProgress& progress) {
    db::Transaction tx(db);
    clearTables(db, shortBusinessClearingTables(), progress);
    db.exec("update gscc set jine = 0 ");
    restartJournal(db, "清除业务数据，账户余额清零");
    tx.commit();
}

QString clearingAccessCode() {
    return QStringLiteral(JXC_CLEAR_ACCESS_CODE);
}

}  // namespace jxc
