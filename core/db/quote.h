#pragma once
// The one way values enter SQL text.

#include <QDate>
#include <QString>

namespace jxc::db {

// 'value' with every single quote doubled; O'Brien becomes 'O''Brien'.
QString quoted(const QString& value);

// "name" with every double quote doubled, for names that SQLite text refers to.
QString quotedName(const QString& name);

// #yyyy-MM-dd# date literal of the dialect.
QString dateLiteral(const QDate& date);

// A real written with six decimals, as the dialect's callers format them ("%f").
QString realText(double value);

}  // namespace jxc::db
