/*
 * Builds SQL text fragments: single-quoted string literals and double-quoted names with their
 * quote characters doubled, #-delimited ISO date literals, and fixed six-decimal reals.
 */
#include "core/db/quote.h"

namespace jxc::db {

QString quoted(const QString& value) {
    QString s = value;
    s.replace('\'', QStringLiteral("''"));
    return '\'' + s + '\'';
}

QString quotedName(const QString& name) {
    QString s = name;
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}

QString dateLiteral(const QDate& date) {
    return '#' + date.toString(Qt::ISODate) + '#';
}

QString realText(double value) {
    return QString::number(value, 'f', 6);
}

}  // namespace jxc::db
