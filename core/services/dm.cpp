#include "core/services/dm.h"

#include "core/db/schema.h"

#include <QFileInfo>
#include <algorithm>

#include "core/db/quote.h"
#include "core/services/storedpasswords.h"
#include "core/util/programfolder.h"

namespace jxc {

using db::quoted;
using db::ResultSet;

namespace {
Tdm* current = nullptr;
}  // namespace

Tdm& dm() {
    Q_ASSERT(current);
    return *current;
}

void setDm(Tdm* module) {
    current = module;
}

Tdm::Tdm() = default;
Tdm::~Tdm() {
    if (current == this) current = nullptr;
}

StartupResult Tdm::start(const QString& programFolder) {
    folder_ = programFolder;
    databasePath_ = jxc::databasePath(programFolder);
    try {
        openDatabase();
    } catch (const db::DbError& e) {
        db_.close();
        return {e.isDamaged() ? StartupResult::Status::DatabaseDamaged
                              : StartupResult::Status::DatabaseFailed,
                e.message()};
    }
    if (settingsFileMissing(programFolder))
        return {StartupResult::Status::SettingsMissing, QString::fromUtf8(kMissingIniMessage)};
    settings_ = std::make_unique<IniFile>(settingsPath(programFolder));
    applyBusyTimeout();
    return {};
}

void Tdm::applyBusyTimeout() {
    // How long a statement waits for another workstation's lock: [database] busytimeout in ms.
    if (!settings_) return;
    const int ms = settings_->readInteger("database", "busytimeout", -1);
    if (ms >= 0) db_.setBusyTimeout(ms);
}

void Tdm::openDatabase() {
    db_.close();
    staff_.reset();
    goods_.reset();
    warehouses_.reset();
    accounts_.reset();
    suppliers_.reset();
    customers_.reset();
    temp_ = ResultSet();
    // [database] server= points the program at a PostgreSQL server (a libpq connection
    // string; passwords stay in the user's password or service file); empty means the file.
    const QString server =
        settingsFileMissing(folder_)
            ? QString()
            : IniFile(settingsPath(folder_)).readString("database", "server").trimmed();
    if (server.isEmpty()) {
        db_.openFile(databasePath_);
    } else {
        db_.openServer(server);
        if (!db_.tableExists("company") || !db_.tableExists("pass")) {
            db_.close();
            throw db::DbError(
                QStringLiteral("服务器上的数据库不是本程序的数据库 (没有 company 表): %1\n"
                               "请先用 jxcsql --new 或 jxcsql --copy 准备数据")
                    .arg(server));
        }
    }
    applyBusyTimeout();
    company_ = db_.open("select * from company");
    // A database of an older version keeps its passwords as typed; they become hashes on the
    // first open. Should another program hold the database just now, the login still checks
    // such a row as typed and the next start hashes it.
    try {
        hashPlainPasswords(db_);
    } catch (const db::DbError&) {
    }
    // Lines in a further unit of their goods need the unit columns; a file made before them
    // gets them here rather than only through the upgrade. Should another program hold the
    // file just now, the next start adds them.
    try {
        db::schema::ensureLineUnits(db_);
        db::schema::ensureGoodsStamp(db_);
    } catch (const db::DbError&) {
    }
}

IniFile& Tdm::settings() {
    if (!settings_) settings_ = std::make_unique<IniFile>(settingsPath(folder_));
    return *settings_;
}

QString Tdm::skinFile() const {
    if (!settings_) return {};
    const QString name = settings_->readString("skindata", "skin");
    if (name.isEmpty()) return {};
    const QString path = folder_ + "/data/skindata/" + name;
    return QFileInfo(path).isFile() ? path : QString();
}

QString Tdm::companyName() {
    if (!company_.isOpen() || company_.isEmpty()) return {};
    company_.first();
    return company_.asString("userunitname");
}

QString Tdm::caption(const QString& productTitle) {
    return productTitle + companyName();
}

ResultSet& Tdm::lookup(std::optional<ResultSet>& slot, const char* sql) {
    if (!slot) slot = db_.open(QString::fromUtf8(sql));
    return *slot;
}

ResultSet& Tdm::staffLookup() {
    return lookup(staff_, "select bianhao,mingcheng from yewuyuan");
}
ResultSet& Tdm::goodsLookup() {
    return lookup(goods_, "select * from sp");
}
ResultSet& Tdm::warehouseLookup() {
    return lookup(warehouses_, "select * from ck");
}
ResultSet& Tdm::accountLookup() {
    return lookup(accounts_, "select * from gscc");
}
ResultSet& Tdm::supplierLookup() {
    return lookup(suppliers_, "select bianhao,mingcheng from gy");
}
ResultSet& Tdm::customerLookup() {
    return lookup(customers_, "select * from khinfo");
}

void Tdm::refreshLookups() {
    for (auto* slot : {&staff_, &goods_, &warehouses_, &accounts_, &suppliers_, &customers_})
        if (*slot) (*slot)->requery();
}

ResultSet& Tdm::openTemp(const QString& sql) {
    temp_.close();
    temp_ = db_.open(sql);
    return temp_;
}

void Tdm::execTemp(const QString& sql) {
    temp_.close();
    db_.exec(sql);
}

QString Tdm::userName() {
    return db().scalar(QStringLiteral("select name from log where id=?"), {userId}).toString();
}

QString Tdm::nextNumber(const QString& prefix) {
    // One row per number drawn: the AutoNumber of tceshi is the one counter of the database,
    // so numbers never repeat across kinds of documents. A window draws its number when it
    // opens, in a transaction of its own, so that two workstations never show the same number;
    // the insert is one prepared statement, found again by its text on every draw.
    static const QString insert = QStringLiteral("insert into tceshi(t) values(?)");
    db_.exec(insert, {QStringLiteral("1")});
    return prefix + QString::number(db_.lastInsertId());
}

void Tdm::updateAvgPrice(const QString& goods, double qtyIn, double costIn) {
    const double stock =
        openTemp(QStringLiteral("select sum(kcshuliang) from kc where  spbianhao = %1")
                     .arg(quoted(goods)))
            .value(0)
            .toDouble();
    if (stock + qtyIn == 0) {
        execTemp("update sp set AvgPrice=0 where bianhao=" + quoted(goods));
    } else if (!(stock > 0)) {
        execTemp(QStringLiteral("update sp set AvgPrice= %1  where bianhao= %2")
                     .arg(db::realText(costIn), quoted(goods)));
    } else {
        execTemp(QStringLiteral(" UPDATE sp SET    AvgPrice = ((AvgPrice * %1) +  (%2 * %3)) / "
                                "(%4 + %5)  where bianhao = %6 ")
                     .arg(db::realText(stock), db::realText(costIn), db::realText(qtyIn),
                          db::realText(stock), db::realText(qtyIn), quoted(goods)));
    }
}

void Tdm::takeBackAvgPrice(const QString& goods, double qtyOut, double costOut) {
    const double stock =
        openTemp(QStringLiteral("select sum(kcshuliang) from kc where spbianhao = %1")
                     .arg(quoted(goods)))
            .value(0)
            .toDouble();
    const double left = stock - qtyOut;
    if (!(left > 0)) return;
    const double average =
        openTemp(QStringLiteral("select AvgPrice from sp where bianhao = %1").arg(quoted(goods)))
            .value(0)
            .toDouble();
    const double inverse = (average * stock - costOut * qtyOut) / left;
    // The stored average carries four decimals, and a step multiplies the rounding of the steps
    // before it by stock / left: a value only that little below zero is 0, not a negative cost.
    const double rounding = 0.0005 * stock / left;
    if (inverse < -rounding) return;
    execTemp(QStringLiteral("update sp set AvgPrice = %1 where bianhao = %2")
                 .arg(db::realText(std::max(inverse, 0.0)), quoted(goods)));
}

QList<ListEntry> Tdm::fillDistinctList(const QString& column, const QString& table) {
    QList<ListEntry> out;
    ResultSet& rs = openTemp("select distinct " + column + " from " + table);
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString v = rs.asString(rs.column(0).name);
        out.push_back({v, v});
    }
    return out;
}

QList<ListEntry> Tdm::fillWarehouseList() {
    QList<ListEntry> out{{QStringLiteral("全部"), QStringLiteral("all")}};
    ResultSet& rs = openTemp("select * from ck");
    for (rs.first(); !rs.eof(); rs.next())
        out.push_back({rs.asString("mingcheng"), rs.asString("bianhao")});
    return out;
}

QList<ListEntry> Tdm::fillAccountList() {
    QList<ListEntry> out{{QStringLiteral("全部"), QStringLiteral("all")}};
    ResultSet& rs = openTemp("select * from gscc");
    for (rs.first(); !rs.eof(); rs.next())
        out.push_back({rs.asString("leixing") + rs.asString("kahao"), rs.asString("bianhao")});
    return out;
}

bool Tdm::hasPermission(int userId, int permissionId) {
    ResultSet& rs = openTemp(QStringLiteral("select * from logpass where logid=%1 and passid=%2")
                                 .arg(userId)
                                 .arg(permissionId));
    if (rs.isEmpty()) return true;
    rs.first();
    return rs.isNull("enable") || rs.asBool("enable");
}

int Tdm::permissionIdOf(const QString& key) {
    ResultSet& rs = openTemp("select * from pass where compass=" + quoted(key));
    if (rs.isEmpty()) return -1;
    rs.first();
    return int(rs.asInt("id"));
}

bool Tdm::mayUse(const QString& key) {
    return userMayUse(db_, userId, key);
}

bool userMayUse(db::Database& db, int userId, const QString& key) {
    // Every key the program checks has its row in pass; a key without one is refused, so a
    // missing row can never open a guarded window to everyone.
    ResultSet item = db.open("select id from pass where compass=" + quoted(key));
    if (item.isEmpty()) return false;
    item.first();
    ResultSet grant = db.open(QStringLiteral("select enable from logpass where logid=%1 and "
                                             "passid=%2")
                                  .arg(userId)
                                  .arg(item.asInt("id")));
    if (grant.isEmpty()) return true;
    grant.first();
    return grant.isNull("enable") || grant.asBool("enable");
}

bool Tdm::noRowIn(const QStringList& tables, const QString& column, const QString& value) {
    for (const QString& table : tables)
        if (!openTemp("select top 1 * from " + table + " where " + column + "=" + quoted(value))
                 .isEmpty())
            return false;
    return true;
}

bool Tdm::canDeleteGoodsOrWarehouse(const QString& column, const QString& value) {
    return noRowIn({"yewuc", "jhc", "thc", "gsthc", "kc"}, column, value);
}

bool Tdm::canDeleteCustomerOrStaff(const QString& column, const QString& value) {
    return noRowIn({"yewuc", "thc"}, column, value);
}

bool Tdm::canDeleteSupplierOrStaff(const QString& column, const QString& value) {
    return noRowIn({"jhc", "gsthc"}, column, value);
}

bool Tdm::canDeleteAccount(const QString& column, const QString& value) {
    return noRowIn({"yewuzhu", "jh", "th", "gsth"}, column, value);
}

bool Tdm::saveGridLayout(const QString& windowName, const GridLayout& layout) {
    return GridLayoutStore(gridLayoutPath(folder_)).save(windowName, layout);
}

std::optional<GridLayout> Tdm::restoreGridLayout(const QString& windowName) {
    return GridLayoutStore(gridLayoutPath(folder_)).restore(windowName);
}

void applyKeywordFilter(ResultSet& rs, const QString& keyword) {
    if (!rs.isOpen()) return;
    if (rs.isEmpty() && !rs.isFiltered()) return;
    const QString word = keyword.trimmed();
    if (word.isEmpty()) {
        rs.setFiltered(false);
        return;
    }
    QStringList columns;
    for (int i = 0; i < rs.columnCount(); ++i)
        if (db::isTextType(rs.column(i).type)) columns << rs.column(i).name;
    rs.setKeywordFilter(columns, word);
    // A word that matches nothing leaves the whole list in view.
    if (rs.isEmpty()) rs.setFiltered(false);
}

}  // namespace jxc
