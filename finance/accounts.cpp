/*
 * Saves, checks and reads fund accounts in table gscc. A save first requires a type, then refuses
 * a second account with the same type and stored card number. It then writes through the caller's
 * result set and refreshes the data module's lookups. Reads use quoted literals on dm().db().
 * firstAccount serves both defaultAccount and accountOf, and turns the first matching row into a
 * code plus display text.
 */
#include "finance/accounts.h"

#include "core/db/quote.h"
#include "core/services/dm.h"
#include "masterdata/codes.h"

namespace jxc::finance {

using db::quoted;

QString messageOf(AccountSaveResult result) {
    // Saved has no message and falls through to an empty string; the two refusals convert their
    // UTF-8 constants.
    switch (result) {
        case AccountSaveResult::TypeMissing:
            return QString::fromUtf8(kTypeRequired);
        case AccountSaveResult::Duplicate:
            return QString::fromUtf8(kDuplicateAccount);
        case AccountSaveResult::Saved:
            break;
    }
    return {};
}

QString storedCardNumber(const QString& typed) {
    return typed.isEmpty() ? QStringLiteral("0") : typed;
}

AccountSaveResult saveAccount(db::ResultSet& list, bool adding, const AccountInput& input) {
    // Checked before any query, so a save without a type never reaches the database.
    if (input.type.isEmpty()) return AccountSaveResult::TypeMissing;
    // The card number is compared as it will be stored, so that a second account of the same
    // type without a card number meets the first one's "0".
    const QString card = storedCardNumber(input.cardNumber);
    QString sql =
        "select * from gscc where leixing=" + quoted(input.type) + " and kahao=" + quoted(card);
    // Editing an account without changing its type and card number finds only itself.
    if (!adding) sql += " and bianhao<>" + quoted(list.asString("bianhao"));
    // A separate query over the whole table, so accounts that the list's own query leaves out
    // still count as duplicates.
    if (!dm().db().open(sql).isEmpty()) return AccountSaveResult::Duplicate;

    bool ok = false;
    // " 12.5 " trims and parses to 12.5; "abc" fails, leaving ok false, and is stored as 0.
    double amount = input.amount.trimmed().toDouble(&ok);
    if (!ok) amount = 0;
    if (adding) {
        list.append();
        // Only a new row draws a code; an edited row keeps its bianhao.
        list.setValue("bianhao", nextFreeCode("gscc", kAccountPrefix));
    } else {
        list.edit();
    }
    try {
        list.setValue("leixing", input.type);
        list.setValue("kahao", card);
        list.setValue("jine", amount);
        list.setValue("sfmr", input.isDefault);
        list.setValue("jdrq", input.opened);
        list.post();
    } catch (...) {
        list.cancel();
        throw;
    }
    // Runs only after a successful post, so other windows' account lookups show the new values.
    dm().refreshLookups();
    return AccountSaveResult::Saved;
}

bool canDeleteAccount(const QString& code) {
    return dm().canDeleteAccount("gscc", code);
}

namespace {

std::optional<AccountRef> firstAccount(const QString& sql) {
    db::ResultSet rs = dm().db().open(sql);
    // An empty result gives nothing; otherwise only the first row returned is used.
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    return AccountRef{rs.asString("bianhao"),
                      accountText(rs.asString("leixing"), rs.asString("kahao"))};
}

}  // namespace

std::optional<AccountRef> defaultAccount() {
    // Matches "是" exactly; with several default accounts, whichever row the database returns first
    // wins.
    return firstAccount("select * from gscc where sfmr=" + quoted(QStringLiteral("是")));
}

std::optional<AccountRef> accountOf(const QString& code) {
    return firstAccount("select * from gscc where bianhao=" + quoted(code));
}

QList<AccountChoice> allAccounts() {
    QList<AccountChoice> out;
    db::ResultSet rs = dm().db().open(QStringLiteral("select * from gscc order by bianhao"));
    // The cash flag compares the trimmed type, so " 现金 " also counts as cash.
    for (rs.first(); !rs.eof(); rs.next())
        out << AccountChoice{
            {rs.asString("bianhao"), accountText(rs.asString("leixing"), rs.asString("kahao"))},
            rs.asString("leixing").trimmed() == QStringLiteral("现金")};
    return out;
}

}  // namespace jxc::finance
