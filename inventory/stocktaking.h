#pragma once
// Stocktaking: correcting the book quantity of one goods item in one warehouse to the counted
// quantity, with a record of every count in kcpd.

#include <QDate>
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace jxc::inventory {

// What one count recorded.
struct CountRecord {
    double book = 0;        // sl1: the stock before the count
    double counted = 0;     // sl2
    double difference = 0;  // slcha = counted - book
    double unitCost = 0;    // jine: the average cost at the time of the count
};

// The counted quantity as typed: a number of 0 or more; nothing for an empty text, a text that is
// no number, or a negative one.
std::optional<double> parseCount(const QString& text);

// The refusal of a typed count, empty when it is a sound number.
QString countRefusal(const QString& text);

// Counts the stock of (goods, warehouse) as `counted` on the date, in one transaction: reads the
// book quantity and the average cost inside it, appends the kcpd row (ywy stays empty) and sets
// the stock to the counted quantity. Several stock rows of the pair (left by older versions) are
// counted as their sum and become one row. A goods item without any stock row in the warehouse
// counts from 0. Average cost, balances and sized stock are left alone. Throws db::DbError (the
// counted quantity must not be negative), after which nothing was written.
CountRecord countStock(db::Database& db, const QString& goods, const QString& warehouse,
                       double counted, const QDate& date);

// The records of the counts dated from .. to, both days included.
QString countRecordsSql(const QDate& from, const QDate& to);

}  // namespace jxc::inventory
