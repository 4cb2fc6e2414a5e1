#pragma once
// Fund account movements (gsccmx): writing one together with its balance change, and the
// statements and filters of the movement list. No widgets.

#include <QDate>
#include <QString>
#include <functional>

#include "core/db/database.h"

class QWidget;

namespace jxc::finance {

// One movement of money into (amount > 0) or out of (amount < 0) a fund account.
struct FundMovement {
    QString account;      // gscc.bianhao
    double amount = 0;    // signed
    QString kind;         // one of the texts of finance/movementkinds.h
    QString staff;        // yewuyuan.bianhao of the handler
    QString counterpart;  // customer or supplier name, or the income or expense item
    QString table;        // gl: the document table, empty without a document
    QString number;       // lsh: the document number, or the income or expense row id
    QDate date;
};

// Writes the movement row and moves the account's balance by the same amount, both or
// neither: the account's balance stays its entered balance plus the sum of its movements.
// Runs inside the caller's transaction when there is one. An unknown account and database
// errors are thrown, and nothing is written.
void recordMovement(db::Database& db, const FundMovement& movement);

// The value of the account choice list that stands for every account.
inline constexpr char kAllAccounts[] = "all";

// The movement list's statement for the two filters: an account code ("all" or empty for
// every account) and a staff code (empty for every handler).
QString movementQuery(const QString& account, const QString& staff);

// The local date filter of the movement list: movements from `from` to `to`, both included.
QString movementDateFilter(const QDate& from, const QDate& to);

// Opens the read-only view of a document named by a movement's gl (table) and lsh (number).
// The document lists install it once they have their views; until then a movement opens
// nothing.
using DocumentViewOpener =
    std::function<void(QWidget* parent, const QString& table, const QString& number)>;
void setDocumentViewOpener(DocumentViewOpener opener);
const DocumentViewOpener& documentViewOpener();

}  // namespace jxc::finance
