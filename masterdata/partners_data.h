#pragma once
// What the supplier, staff and warehouse windows do to the database: saving a record with its
// checks and defaults, the reference checks before a deletion, and the shared small helpers.

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/db/resultset.h"

namespace jxc {

inline constexpr char kYes[] = "是";
inline constexpr char kNo[] = "否";
inline constexpr char kNoRecordSelected[] = "您没有选中记录";

// Money typed into a field: 0 when empty or not a number.
double moneyFromText(const QString& text);
// The title stored for a column in a title section, or the fallback when none is stored.
QString storedTitle(const QString& section, const QString& column, const QString& fallback);
// Distinct values of a column in the database's order (the lookup lists of the dialogs and
// the grouping trees).
QStringList distinctValues(const QString& column, const QString& table);
// The mobile numbers (shouji) of the rows as they are shown, filter and order included, empty
// ones kept; the row that was current stays current.
QStringList mobileNumbersOf(db::ResultSet& rows);

// What the supplier dialog gathers.
struct SupplierInput {
    QString zbianhao, mingcheng, pinyin, shouji, dianhua, sfmr = kNo;
    QString qiankuanje, yucunje;  // opening balances, as typed; used only when adding
    QDate jdrq = QDate::currentDate();
    QString staffCode;  // jbywyxm
};

// Each save writes into the list window's own query (a select * of the table), so the list
// shows the row at once. Adding appends a row with the first code no row holds yet
// (nextFreeCode); editing changes the current row. Returns the refusal to show, empty when the
// row was written.

// Suppliers: code "GHS" + number. Balances are set only when adding (jiesuanje 0); an edited
// supplier keeps its balances and the columns the dialog does not show.
QString saveSupplier(db::ResultSet& list, bool adding, const SupplierInput& in);
// The refusal before deleting a supplier that purchase or supplier-return lines name; empty
// when it may go.
QString supplierDeleteRefusal(const QString& code);

// What the staff dialog gathers.
struct StaffInput {
    QString zbianhao, mingcheng, pinyin, xingbie = "男", yiewufw, dianhua, sfzaigang = kYes;
    QDate ruzhiriqi = QDate::currentDate();
};
// Staff: code "YWY" + number; name and business scope required, refused with their titles.
QString saveStaff(db::ResultSet& list, bool adding, const StaffInput& in);
// Refused while any sales, customer-return, purchase or supplier-return line names the staff
// member.
QString staffDeleteRefusal(const QString& code);

// What the warehouse dialog gathers.
struct WarehouseInput {
    QString zbianhao, mingcheng, pinyin, lianxiren, dianhua, shouji, dizhi, sfmr = kNo;
};
// Warehouses: code = the store's code + "CK" + number; a new name must not be in use yet.
QString saveWarehouse(db::ResultSet& list, bool adding, const WarehouseInput& in);
// Refused while any document line or stock row names the warehouse.
QString warehouseDeleteRefusal(const QString& code);

}  // namespace jxc
