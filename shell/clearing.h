#pragma once
// Data clearing for a fresh start: completely, or keeping the master data. No widgets: the main
// window's actions ask, check the permission and call these.

#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

namespace db {
class Database;
}

// The tables each clearing empties, in the order they are emptied.
// All data but the permission items (pass) and the number counter (tceshi).
const QStringList& fullClearingTables();
// The documents, movements and records; the master data stays. The permission rows of the
// users (logpass) stay as well: without them every user could open every window.
const QStringList& businessClearingTables();
// The business tables up to the stocktaking, without other income, expenses and points.
const QStringList& shortBusinessClearingTables();

// The choices of the options dialog jiben_qc_frm.
struct KeepBasicOptions {
    bool removeStock = false;         // remove the stock rows; otherwise set them to zero
    bool supplierReceivable = false;  // gy.qiankuanje = 0
    bool supplierPayable = false;     // gy.yucunje = 0
    bool supplierSettled = false;     // gy.jiesuanje = 0
    bool customerReceivable = false;  // khinfo.qiankuanje = 0
    bool customerPayable = false;     // khinfo.yucunje = 0
    bool customerSettled = false;     // khinfo.jiesuanje = 0
};

// Told before each table is emptied: how many are done, and how many there are.
using ClearingProgress = std::function<void(int done, int total)>;

// Each clearing runs in one transaction: on any error (a missing table, a database held by
// another program) nothing is cleared and DbError is thrown with the engine's text. The
// number counter (tceshi) is never cleared, so numbers drawn later never repeat.

// Empties every table of the full list. The built-in account stays, with an empty password,
// and the members' stored-value account of a new database is put back.
void clearAllData(db::Database& db, const ClearingProgress& progress = {});
// Empties the business tables, then sets the stock (and the sized stock and the assembled
// count of bundles with it) and the chosen partner balances as the options say.
void clearBusinessData(db::Database& db, const KeepBasicOptions& options,
                       const ClearingProgress& progress = {});
// Empties the short business list and sets every fund account balance to zero.
void clearBusinessDataAndAccounts(db::Database& db, const ClearingProgress& progress = {});

// The access code of the hidden clearing area of the main window, fixed when the program is
// built.
QString clearingAccessCode();

}  // namespace jxc
