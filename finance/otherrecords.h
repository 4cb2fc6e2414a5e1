#pragma once
// Other income (gsqtsr) and other expenses (gsqtzc): recording one with its fund account
// movement, deleting one with its movement, and the statements of their lists. No widgets.

#include <QDate>
#include <QList>
#include <QString>

#include "core/db/database.h"

namespace jxc::finance {

inline constexpr char kOtherHandlerMissing[] = "业务员数据必须添加";
inline constexpr char kOtherAccountMissing[] = "公司收支帐号必须添加";
inline constexpr char kOtherAdded[] = "添加成功";
inline constexpr char kOtherAddFailed[] = "添加失败";
inline constexpr char kOtherDeleteFailed[] = "删除失败";

// Income or expense: the table, its item column and its movement kind.
enum class OtherSide { Income, Expense };
QString otherTable(OtherSide side);       // gsqtsr / gsqtzc
QString otherItemColumn(OtherSide side);  // srxm / zcxm
QString otherKind(OtherSide side);        // 公司其他收入 / 公司其他支出

// One record as the entry window gathers it.
struct OtherRecord {
    OtherSide side = OtherSide::Income;
    QString item;
    QString company;  // gsmc
    double amount = 0;
    QString remark;   // bz
    QString staff;    // ywybh
    QString account;  // gscc
    QDate date;
};

// The refusal of a record in the order the user is told: no handler, no account, then an
// amount that is not a number greater than 0. Empty when it may be saved.
QString otherRefusal(const QString& amountText, const QString& staff, const QString& account);

// Saves the record, its movement (lsh = the new id, the amount signed by the side) and the
// account's new balance in one transaction; returns the new id. An account that no longer
// exists and database errors are thrown; nothing is then written.
int addOtherRecord(db::Database& db, const OtherRecord& record);

// Deletes the record with its movement and takes its amount back from (income) or gives it
// back to (expense) its account, in one transaction. When the account was deleted meanwhile the
// record and its movement are deleted all the same (the money has no account to go back to) and
// the return value says so ("账号已不存在：…"); empty otherwise. A record deleted meanwhile and
// database errors are thrown; nothing is then changed.
QString deleteOtherRecord(db::Database& db, OtherSide side, int id);

// The list of the records dated from..to, both days included, with the handler's name
// (ywymc), the account's type (zhlx), card number (zhkh) and text (zhmc) beside the codes.
QString otherListQuery(OtherSide side, const QDate& from, const QDate& to);
// The same columns for the records of these ids (the ones an entry window saved).
QString otherRecordsQuery(OtherSide side, const QList<int>& ids);

}  // namespace jxc::finance
