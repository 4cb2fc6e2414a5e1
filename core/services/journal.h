#pragma once
// The journal: an append-only record of everything that changes the books or the rights, each
// entry chained to the one before it by a SHA-256, so that a row removed or edited by another tool
// is found. Entries are written in the transaction of the change they record.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace jxc::db {
class Database;
class ResultSet;
}  // namespace jxc::db

namespace jxc::journal {

// What an entry records (the lx column), as the journal window lists them.
namespace kind {
inline constexpr char Posting[] = "保存单据";
inline constexpr char Deletion[] = "删除单据";
inline constexpr char Settlement[] = "结算";
inline constexpr char OtherMoney[] = "其它收支";
inline constexpr char Account[] = "账户";
inline constexpr char Transfer[] = "调拨";
inline constexpr char Count[] = "盘点";
inline constexpr char Conversion[] = "组合拆分";
inline constexpr char Clearing[] = "清除数据";
inline constexpr char Restore[] = "恢复数据";
inline constexpr char Upgrade[] = "升级数据库";
inline constexpr char Login[] = "登录";
inline constexpr char LoginFailed[] = "登录失败";
inline constexpr char Rights[] = "权限";
inline constexpr char Users[] = "用户";
inline constexpr char Drawer[] = "打开钱箱";
inline constexpr char Price[] = "改价";
inline constexpr char BelowCost[] = "低于成本";
}  // namespace kind

// One entry as the caller gives it; who, where and when are added by append().
struct Entry {
    QString kind;      // one of kind::
    QString document;  // the document's kind as the windows name it ("销售单"), or empty
    QString number;    // the document's number, or empty
    QString partner;   // the customer's or supplier's name, or empty
    double amount = 0;
    QString detail;  // a sentence, or for a deletion the whole document (documentSnapshot)
};

// Whether the owner's page counts the entry as unusual: deletions, drawer openings without a sale,
// sales below cost, failed logins.
bool isUnusual(const Entry& entry);

// An entry as stored.
struct StoredEntry {
    qint64 id = 0;
    qint64 sequence = 0;  // place in the chain, from 1 after a new start
    QDateTime time;
    Entry entry;
    QString user;
    QString workstation;
    QString previousHash;
    QString hash;
};

// Who writes the entries of this process: the logged-in user's name (empty before the login) and
// the workstation (the machine's name unless set).
void setUser(const QString& name);
QString user();
void setWorkstation(const QString& name);
QString workstation();

// The time entries are stamped with: the clock of the machine, unless a test sets its own (an empty
// function sets the machine's back).
void setClock(std::function<QDateTime()> clock);

// Creates the journal's tables in a database made before they existed.
void ensureTables(db::Database& db);

// Appends the entry in the caller's transaction (in one of its own when there is none), after the
// last entry of the chain. Workstations sharing a server append one after another: the chain's
// head row is locked until the transaction ends. Returns the new entry's id.
qint64 append(db::Database& db, const Entry& entry);

// Empties the journal and starts a new chain whose first entry is the given one (a clearing);
// its detail is followed by the old chain's last hash and length. In the caller's transaction.
void restart(db::Database& db, const Entry& first);

// The result of walking the chain.
struct CheckResult {
    bool intact = true;
    qint64 entries = 0;
    qint64 brokenId = 0;  // the first entry whose link does not hold
    QDateTime brokenTime;
    QString reason;
};
// Walks the chain in order. progress (when given) gets the entries read so far and the total,
// and stops the walk by returning false (the result then counts as intact so far).
CheckResult verify(db::Database& db,
                   const std::function<bool(qint64 done, qint64 total)>& progress = {});
// "日志完整（n 条）" or where and why the chain breaks.
QString checkMessage(const CheckResult& result);

// The rows of a table whose column holds the value, each as column -> value, in the form
// documentSnapshot writes them.
QList<QJsonObject> rowsOf(db::Database& db, const QString& table, const QString& column,
                          const QVariant& value);
// The whole document as it stands: its header rows and its line rows, as JSON text that
// readSnapshot() turns back into rows.
QString documentSnapshot(db::Database& db, const QString& headerTable, const QString& lineTable,
                         const QVariant& number, const QString& numberColumn = "liushuihao");
// The same from the rows already read (select * of each table): a deletion reads them once.
QString documentSnapshot(const QString& headerTable, const db::ResultSet& header,
                         const QString& lineTable, const db::ResultSet& lines);

// A document read back from a deletion's entry: its tables and their rows (dates as dates).
struct Snapshot {
    QString headerTable;
    QString lineTable;
    QList<QVariantMap> header;
    QList<QVariantMap> lines;
    bool isValid() const { return !headerTable.isEmpty(); }
};
Snapshot readSnapshot(const QString& detail);

// The entries of one day, newest last, optionally only of one kind set.
QList<StoredEntry> entriesOf(db::Database& db, const QDate& from, const QDate& to);

}  // namespace jxc::journal
