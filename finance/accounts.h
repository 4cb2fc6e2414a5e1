#pragma once
// Fund accounts (gscc): saving and deleting an account, the default account and the text an
// account is shown as. No widgets: the account windows and every payment window call these.

#include <QDate>
#include <QString>
#include <optional>

#include "core/db/resultset.h"

namespace jxc::finance {

inline constexpr char kTypeRequired[] = "类型为必填项目";
inline constexpr char kDuplicateAccount[] = "公司账号的类型和卡号 合起来必须是唯一的";
inline constexpr char kAccountReferenced[] = "此帐号有相关连接，不能删除";
// The account offered only to the sales document window; other lists leave it out.
inline constexpr char kSalesOnlyAccount[] = "FD000001KH000000";
// Prefix of account codes drawn with nextNumber.
inline constexpr char kAccountPrefix[] = "KH";

// An account as the edit dialog gathers it.
struct AccountInput {
    QString type;        // leixing
    QString cardNumber;  // kahao; stored as "0" when empty
    QString amount;      // jine as typed; not a number counts as 0
    QString isDefault;   // sfmr, "是" or "否"
    QDate opened;        // jdrq
};

enum class AccountSaveResult { Saved, TypeMissing, Duplicate };

// The message of a refused save; empty for Saved.
QString messageOf(AccountSaveResult result);

// Adds an account to the list's query (adding) or writes the query's current row (editing),
// after the checks: a type is required and the pair (type, card number) must be unique among
// accounts. A new account gets the first free code "KH" + number (nextFreeCode). The shared account
// lookup of the data module is read again after a save. Database errors are thrown.
AccountSaveResult saveAccount(db::ResultSet& list, bool adding, const AccountInput& input);

// The card number as stored: "0" for an empty one.
QString storedCardNumber(const QString& typed);

// Whether the account may be deleted: no sales, purchase or return document names it.
bool canDeleteAccount(const QString& code);

// An account as a payment field holds it: the text shown and the code kept.
struct AccountRef {
    QString code;
    QString text;
    bool operator==(const AccountRef&) const = default;
};

// How an account is shown: its type followed by its card number.
inline QString accountText(const QString& type, const QString& cardNumber) {
    return type + cardNumber;
}

// The default account that payment windows preset: the first account the database returns
// whose sfmr is "是"; nothing when there is none.
std::optional<AccountRef> defaultAccount();

// The account of a code as shown, or nothing when no account has that code.
std::optional<AccountRef> accountOf(const QString& code);
// Every account in the order of their codes, with whether it is a cash account (type 现金).
struct AccountChoice {
    AccountRef ref;
    bool cash = false;
};
QList<AccountChoice> allAccounts();

}  // namespace jxc::finance
