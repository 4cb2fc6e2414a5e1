/*
 * Maps between the Jet column types, the words DDL uses for them, the declarations written to
 * SQLite and PostgreSQL, and the values stored. A column's type travels two ways.
 * sqliteDeclaration writes a declared name that jetTypeFromDeclared reads back by prefix, and
 * jetTypeComment writes a text that jetTypeFromComment and jetNameFromComment parse. toStorage
 * converts a value before it is written and fromStorage converts what is read back; both use
 * roundMoney for Currency, so money keeps four decimals.
 */
#include "core/db/jettype.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cmath>
#include <limits>

namespace jxc::db {

JetType jetTypeFromDdl(const QString& word) {
    // Built once on first use. 'text' maps to Memo, not Text, and the narrower numeric words
    // (single, float4, smallint, byte) widen into Double or Long.
    static const QHash<QString, JetType> types = {
        {"char", JetType::Text},
        {"varchar", JetType::Text},
        {"nchar", JetType::Text},
        {"nvarchar", JetType::Text},
        {"character", JetType::Text},
        {"string", JetType::Text},
        {"text", JetType::Memo},
        {"memo", JetType::Memo},
        {"longtext", JetType::Memo},
        {"longchar", JetType::Memo},
        {"ntext", JetType::Memo},
        {"money", JetType::Currency},
        {"currency", JetType::Currency},
        {"float", JetType::Double},
        {"double", JetType::Double},
        {"real", JetType::Double},
        {"float8", JetType::Double},
        {"number", JetType::Double},
        {"numeric", JetType::Double},
        {"decimal", JetType::Double},
        {"single", JetType::Double},
        {"float4", JetType::Double},
        {"datetime", JetType::DateTime},
        {"date", JetType::DateTime},
        {"time", JetType::DateTime},
        {"timestamp", JetType::DateTime},
        {"counter", JetType::AutoNumber},
        {"autoincrement", JetType::AutoNumber},
        {"identity", JetType::AutoNumber},
        {"integer", JetType::Long},
        {"int", JetType::Long},
        {"long", JetType::Long},
        {"smallint", JetType::Long},
        {"short", JetType::Long},
        {"tinyint", JetType::Long},
        {"byte", JetType::Long},
        {"integer4", JetType::Long},
        {"bit", JetType::YesNo},
        {"yesno", JetType::YesNo},
        {"logical", JetType::YesNo},
        {"boolean", JetType::YesNo},
        {"longbinary", JetType::Binary},
        {"binary", JetType::Binary},
        {"varbinary", JetType::Binary},
        {"image", JetType::Binary},
        {"oleobject", JetType::Binary},
        {"general", JetType::Binary},
    };
    // The word is lower-cased before the lookup, so 'VarChar' finds Text. A word with a length
    // attached, such as 'varchar(50)', is no key and gives Unknown.
    return types.value(word.toLower(), JetType::Unknown);
}

// The declared names carry the Jet type so that typed reads can recover it; each is chosen
// for its SQLite affinity: TEXT for texts and dates, REAL for doubles, NUMERIC for money.
QString sqliteDeclaration(JetType type, int size) {
    switch (type) {
        case JetType::Text:
            // A size of 0 or below gives VARCHAR(255). NOCASE makes comparisons and indexes on
            // these columns ignore ASCII case.
            return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size > 0 ? size : 255);
        case JetType::Memo:
            return QStringLiteral("LONGTEXT COLLATE NOCASE");
        case JetType::Currency:
            return QStringLiteral("CURRENCY");
        case JetType::Double:
            return QStringLiteral("DOUBLE");
        case JetType::DateTime:
            // DATETEXT contains TEXT, so SQLite gives it text affinity, and it starts with DATE,
            // so jetTypeFromDeclared reads it back as DateTime.
            return QStringLiteral("DATETEXT");
        case JetType::AutoNumber:
            // AutoNumber and Long share INTEGER, so the declared name alone reads back as Long;
            // jetTypeComment's text still names AutoNumber.
            return QStringLiteral("INTEGER");
        case JetType::Long:
            return QStringLiteral("INTEGER");
        case JetType::YesNo:
            return QStringLiteral("BOOLEAN");
        case JetType::Binary:
            return QStringLiteral("BLOB");
        case JetType::Unknown:
            break;
    }
    return {};
}

// The size is unused: texts of any length become citext, the PostgreSQL extension type that
// compares without case, like NOCASE on the SQLite side.
QString postgresDeclaration(JetType type, int) {
    switch (type) {
        case JetType::Text:
        case JetType::Memo:
            return QStringLiteral("citext");
        case JetType::Currency:
            // numeric(19,4) holds four decimals exactly, the precision roundMoney rounds to.
            return QStringLiteral("numeric(19,4)");
        case JetType::Double:
            return QStringLiteral("double precision");
        case JetType::DateTime:
            return QStringLiteral("timestamp(0)");
        case JetType::AutoNumber:
        case JetType::Long:
            return QStringLiteral("integer");
        case JetType::YesNo:
            return QStringLiteral("smallint");
        case JetType::Binary:
            return QStringLiteral("bytea");
        case JetType::Unknown:
            break;
    }
    return {};
}

QString jetTypeComment(JetType type, int size, const QString& declaredName) {
    // Example: Text of size 50 with declared name 'NVarChar' gives 'Text(50) NVarChar'. An
    // all-lower-case name such as 'varchar' is left out, giving 'Text(50)'.
    const QString t = type == JetType::Text ? QStringLiteral("Text(%1)").arg(size > 0 ? size : 255)
                                            : jetTypeName(type);
    if (declaredName.isEmpty() || declaredName == declaredName.toLower()) return t;
    return t + ' ' + declaredName;
}

QString jetNameFromComment(const QString& comment) {
    // Returns everything after the first space, or empty text when there is none: 'Text(50)
    // NVarChar' gives 'NVarChar'.
    const qsizetype space = comment.indexOf(' ');
    return space < 0 ? QString() : comment.mid(space + 1);
}

JetType jetTypeFromComment(const QString& text, int* size) {
    *size = 0;
    // Only the first word counts, and 'Text(50)' yields size 50 by dropping 'Text(' and the
    // closing bracket. Other types must equal jetTypeName exactly, case included, so a bare 'Text'
    // or 'Unknown' gives Unknown.
    const QString comment = text.section(' ', 0, 0);
    if (comment.startsWith(QLatin1String("Text("))) {
        *size = comment.mid(5).chopped(1).toInt();
        return JetType::Text;
    }
    for (JetType t : {JetType::Memo, JetType::Currency, JetType::Double, JetType::DateTime,
                      JetType::AutoNumber, JetType::Long, JetType::YesNo, JetType::Binary})
        if (comment == jetTypeName(t)) return t;
    return JetType::Unknown;
}

JetType jetTypeFromDeclared(const QString& declared) {
    // Read for every column of every result: compared in place, without an upper-case copy.
    const QStringView d = QStringView(declared).trimmed();
    if (d.isEmpty()) return JetType::Unknown;
    // Order matters: 'TEXT(' is tested before the exact word TEXT that means Memo, and LONGTEXT
    // before the LONG prefix of Long. The fold expression tries each prefix without case.
    const auto starts = [&](auto... prefixes) {
        return (d.startsWith(QLatin1StringView(prefixes), Qt::CaseInsensitive) || ...);
    };
    if (starts("VARCHAR", "CHAR", "NVARCHAR", "TEXT(")) return JetType::Text;
    if (starts("LONGTEXT", "MEMO") ||
        d.compare(QLatin1StringView("TEXT"), Qt::CaseInsensitive) == 0)
        return JetType::Memo;
    if (starts("CURRENCY", "MONEY")) return JetType::Currency;
    if (starts("DOUBLE", "FLOAT", "REAL")) return JetType::Double;
    if (starts("DATE", "TIMESTAMP")) return JetType::DateTime;
    // BIGINT needs its own prefix because it does not start with INT; INTEGER and INT(11) both
    // match INT.
    if (starts("INT", "LONG", "BIGINT")) return JetType::Long;
    if (starts("BOOL", "BIT")) return JetType::YesNo;
    if (starts("BLOB", "LONGBINARY")) return JetType::Binary;
    return JetType::Unknown;
}

QString jetTypeName(JetType type) {
    switch (type) {
        case JetType::Text:
            return QStringLiteral("Text");
        case JetType::Memo:
            return QStringLiteral("Memo");
        case JetType::Currency:
            return QStringLiteral("Currency");
        case JetType::Double:
            return QStringLiteral("Double");
        case JetType::DateTime:
            return QStringLiteral("DateTime");
        case JetType::AutoNumber:
            return QStringLiteral("AutoNumber");
        case JetType::Long:
            return QStringLiteral("Long");
        case JetType::YesNo:
            return QStringLiteral("YesNo");
        case JetType::Binary:
            return QStringLiteral("Binary");
        case JetType::Unknown:
            break;
    }
    return QStringLiteral("Unknown");
}

bool isTextType(JetType type) {
    return type == JetType::Text || type == JetType::Memo;
}

bool isNumericType(JetType type) {
    return type == JetType::Currency || type == JetType::Double || type == JetType::AutoNumber ||
           type == JetType::Long;
}

double roundMoney(double value) {
    // NaN and infinities come back unchanged, as do values whose scaled form reaches 9e15, near
    // 2^53.
    if (!std::isfinite(value)) return value;
    const double scaled = value * 10000.0;
    if (std::fabs(scaled) >= 9.0e15) return value;  // beyond exact integers; keep as is
    // A nudge of a few units in the last place, so that 1.00005 (stored as 1.0000499999...)
    // rounds the way it reads.
    const double nudge = std::fabs(scaled) * 8 * std::numeric_limits<double>::epsilon();
    // The nudge goes away from zero on both sides, and std::round rounds halves away from zero, so
    // -1.00005 gives -1.0001 just as 1.00005 gives 1.0001.
    const double r = std::round(scaled >= 0 ? scaled + nudge : scaled - nudge);
    return r / 10000.0;
}

namespace {

QVariant dateFromText(const QString& text) {
    // A 10-character ISO date becomes a QDate. Other text tries the stored date-time form and then
    // Qt's ISO form, and text fitting neither comes back unchanged as text.
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid()) return d;
    }
    QDateTime dt = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid()) return dt;
    return text;
}

}  // namespace

QVariant fromStorage(JetType type, const QVariant& raw) {
    // A null or invalid raw value becomes an invalid QVariant, whatever the type.
    if (!raw.isValid() || raw.isNull()) return {};
    switch (type) {
        case JetType::Currency: {
            bool ok = false;
            const double v = raw.toDouble(&ok);
            // Currency is rounded to four decimals on reading as well, and text that is no number
            // stays as it was.
            return ok ? QVariant(roundMoney(v)) : raw;
        }
        case JetType::Double:
            if (raw.typeId() == QMetaType::QString) {
                bool ok = false;
                const double v = raw.toDouble(&ok);
                return ok ? QVariant(v) : raw;
            }
            return raw.toDouble();
        case JetType::DateTime:
            // Dates stored as text become QDate or QDateTime; a number is returned as read.
            if (raw.typeId() == QMetaType::QString) return dateFromText(raw.toString());
            return raw;
        case JetType::YesNo:
            // Any nonzero number is true; text that is no number reads as 0, which is false.
            return raw.toLongLong() != 0;
        case JetType::Long:
        case JetType::AutoNumber:
            // A double stored in an integer column is kept as read, not cut down, so 2.5 stays
            // 2.5.
            if (raw.typeId() == QMetaType::Double) return raw;
            return raw.toLongLong();
        case JetType::Text:
        case JetType::Memo:
            // Bytes are decoded as UTF-8, so text stored as a blob still comes back as a string.
            if (raw.typeId() == QMetaType::QByteArray) return QString::fromUtf8(raw.toByteArray());
            return raw.toString();
        default:
            return raw;
    }
}

QVariant toStorage(JetType type, const QVariant& value) {
    // Null or invalid input is written as NULL for every type.
    if (!value.isValid() || value.isNull()) return {};
    switch (type) {
        case JetType::Currency: {
            bool ok = false;
            const double v = value.toDouble(&ok);
            // Money is rounded before it is written, so the stored value never has more than four
            // decimals.
            return ok ? QVariant(roundMoney(v)) : value;
        }
        case JetType::DateTime:
            // A QDate, or a QDateTime at midnight, is written as yyyy-MM-dd, the form
            // isPlainIsoDate passes straight through in jet_cdate. Other times add HH:mm:ss, and
            // text passes unchanged.
            if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
            if (value.typeId() == QMetaType::QDateTime) {
                const QDateTime dt = value.toDateTime();
                if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
                return dt.toString("yyyy-MM-dd HH:mm:ss");
            }
            return value;
        case JetType::YesNo:
            if (value.typeId() == QMetaType::QString) {
                const QString s = value.toString().trimmed().toLower();
                // Text is true only for the listed words after trimming and lower-casing, so ' YES
                // ' gives 1 while 'no' or 'abc' give 0. A number is true when nonzero.
                return int(s == "1" || s == "-1" || s == "true" || s == "yes" || s == "是");
            }
            return int(value.toDouble() != 0);
        case JetType::Double:
        case JetType::Long:
        case JetType::AutoNumber:
        case JetType::Text:
        case JetType::Memo:
        case JetType::Binary:
        case JetType::Unknown:
            // The remaining types are written as given, without conversion or checks.
            break;
    }
    return value;
}

}  // namespace jxc::db
