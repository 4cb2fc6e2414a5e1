#pragma once
// Column types of the Jet dialect and how they are declared on SQLite.

#include <QString>
#include <QVariant>

namespace jxc::db {

enum class JetType {
    Unknown,     // computed column whose type could not be inferred
    Text,        // Text(n): char(n), varchar(n)
    Memo,        // long text: text, memo
    Currency,    // money, exact to four decimals: Money, Currency
    Double,      // Float, Double, Real
    DateTime,    // datetime, date
    AutoNumber,  // counter(1,1)
    Long,        // integer, long, int, smallint, byte
    YesNo,       // bit, yesno, logical
    Binary,      // LONGBINARY, image, oleobject
};

// The type name a Jet DDL word maps to (size from "char(50)" goes to *size), Unknown when
// the word is not a Jet type.
JetType jetTypeFromDdl(const QString& word);

// The declared SQLite type used for a Jet type; the declared names are chosen so that SQLite's
// type affinity keeps each kind of value as it is written (text stays text, money numeric).
QString sqliteDeclaration(JetType type, int size);

// The type a PostgreSQL server declares for a Jet type: citext for texts (compared and matched
// without regard to case), numeric(19,4) for money, smallint for yes/no.
QString postgresDeclaration(JetType type, int size);

// The comment a server column carries to keep its Jet type ("Text(50)", "Memo"), and back.
// The comment a server column carries: its Jet type, then its name as declared when that has
// capitals (the server keeps names in lower case; results give them back as declared).
QString jetTypeComment(JetType type, int size, const QString& declaredName = {});
JetType jetTypeFromComment(const QString& comment, int* size);
// The declared name in a column comment, empty when it has none.
QString jetNameFromComment(const QString& comment);

// The Jet type of a column declared on SQLite by sqliteDeclaration(); Unknown otherwise.
JetType jetTypeFromDeclared(const QString& declared);

// A short English name of the type ("Text", "Currency", ...), as columns() reports it.
QString jetTypeName(JetType type);

bool isTextType(JetType type);
bool isNumericType(JetType type);

// Converts a raw SQLite value to the QVariant a reader of a column of this type expects:
// money rounded to four decimals (double), dates as QDate or QDateTime, yes/no as bool.
QVariant fromStorage(JetType type, const QVariant& raw);

// Converts a value written to a column of this type to what is stored: money rounded to four
// decimals, dates as ISO text, yes/no as 0/1.
QVariant toStorage(JetType type, const QVariant& value);

// Money rounded to four decimals the way the engine stores it.
double roundMoney(double value);

}  // namespace jxc::db
