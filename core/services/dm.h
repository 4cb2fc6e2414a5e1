#pragma once
// The data module: the one database connection, the settings file, the current user and the
// shared data services that every window calls.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "core/db/database.h"
#include "core/db/resultset.h"
#include "core/util/gridlayout.h"
#include "core/util/inifile.h"

namespace jxc {

// One entry of a drop-down list: the text shown and the value kept.
struct ListEntry {
    QString text;
    QString value;
    bool operator==(const ListEntry&) const = default;
};

// What became of the start-up of the data module.
struct StartupResult {
    // DatabaseDamaged: the file is there but damaged (or no database); a backup can replace it.
    enum class Status { Ok, DatabaseFailed, DatabaseDamaged, SettingsMissing };
    Status status = Status::Ok;
    QString message;  // the text to show the user; empty when Ok
};

// Data module of the process (Tdm): created first, before any window, and alive until the
// end. Everything a window does to the database goes through it.
class Tdm {
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Start-up in the program's order: the database path, OpenDatabase, the settings file
    // (its absence stops the program), and the skin choice. A database that cannot be opened
    // skips the remaining steps.
    StartupResult start(const QString& programFolder);

    // Closes the connection and opens the database at databasePath() again; then reads the
    // company record.
    void openDatabase();
    // Applies the busy time-out of the settings file, when it names one, to the connection.
    void applyBusyTimeout();

    const QString& programFolder() const { return folder_; }
    const QString& databasePath() const { return databasePath_; }
    db::Database& db() { return db_; }
    // Every settings read and write of the program goes through this accessor.
    IniFile& settings();
    // The skin file named by skindata/skin when it exists in data/skindata/, else empty.
    QString skinFile() const;

    // The company record (qrycompany) and the caption rule of the main window: the product
    // title, followed directly by the company name when there is one.
    db::ResultSet& company() { return company_; }
    QString companyName();
    QString caption(const QString& productTitle);

    // The logged-in user's id (log.id) and staff code, set by the login.
    int userId = 0;
    QString userStaffCode;
    // The logged-in user's name (log.name), empty before the login.
    QString userName();

    // Shared lookups (ADOQywy, ADOsp, ADOQck, ADOQgscc, adoqgy, ADOQkh), opened on first use;
    // refreshLookups() reads them again.
    db::ResultSet& staffLookup();
    db::ResultSet& goodsLookup();
    db::ResultSet& warehouseLookup();
    db::ResultSet& accountLookup();
    db::ResultSet& supplierLookup();
    db::ResultSet& customerLookup();
    void refreshLookups();

    // ---- services ----
    // Runs a query on the shared scratch query and returns it; the next call replaces it.
    db::ResultSet& openTemp(const QString& sql);
    void execTemp(const QString& sql);
    db::ResultSet& temp() { return temp_; }
    // prefix followed by the next value of the one counter of the database (XS101, JH102).
    QString nextNumber(const QString& prefix);
    // Weighted average cost of a goods item before stock qtyIn at costIn is added to kc.
    void updateAvgPrice(const QString& goods, double qtyIn, double costIn);
    // Takes a receipt of qtyOut at costOut back out of the average before its stock leaves kc:
    // the inverse weighted step. With no stock left afterwards, or when the step gives a cost
    // below zero (the goods moved meanwhile in ways an average cannot undo), the average stays
    // as it was.
    void takeBackAvgPrice(const QString& goods, double qtyOut, double costOut);
    // Drop-down contents.
    QList<ListEntry> fillDistinctList(const QString& column, const QString& table);
    // The same, with the drop-down's own name as the column (its objectName in the windows).
    QList<ListEntry> fillDistinctListByName(const QString& listName, const QString& table) {
        return fillDistinctList(listName, table);
    }
    QList<ListEntry> fillWarehouseList();
    QList<ListEntry> fillAccountList();
    // Permissions: no row for the user counts as granted.
    bool hasPermission(int userId, int permissionId);
    // pass.id of a permission key, -1 when there is none.
    int permissionIdOf(const QString& key);
    // Whether the current user may open the window or use the function of that key; a key
    // with no row in pass is refused.
    bool mayUse(const QString& key);
    // Reference checks before master data is deleted.
    bool canDeleteGoodsOrWarehouse(const QString& column, const QString& value);
    bool canDeleteCustomerOrStaff(const QString& column, const QString& value);
    bool canDeleteSupplierOrStaff(const QString& column, const QString& value);
    bool canDeleteAccount(const QString& column, const QString& value);
    // Grid layouts in code/sys.ini, a section per window.
    bool saveGridLayout(const QString& windowName, const GridLayout& layout);
    std::optional<GridLayout> restoreGridLayout(const QString& windowName);

private:
    bool noRowIn(const QStringList& tables, const QString& column, const QString& value);
    db::ResultSet& lookup(std::optional<db::ResultSet>& slot, const char* sql);

    QString folder_;
    QString databasePath_;
    db::Database db_;
    std::unique_ptr<IniFile> settings_;
    db::ResultSet company_;
    db::ResultSet temp_;
    std::optional<db::ResultSet> staff_, goods_, warehouses_, accounts_, suppliers_, customers_;
};

// Filters an open result on a keyword found in any of its text columns; an empty keyword, or
// one that matches nothing, leaves the whole list visible.
void applyKeywordFilter(db::ResultSet& rs, const QString& keyword);

// Whether the user may open the window or use the function of that key, read on db: refused
// only by a row of logpass for the user and the key's item whose enable is off, and always for
// a key that has no item in pass. Every check of a permission comes to this.
bool userMayUse(db::Database& db, int userId, const QString& key);

// The process's data module, set by the program entry (tests make their own).
Tdm& dm();
void setDm(Tdm* module);

}  // namespace jxc
