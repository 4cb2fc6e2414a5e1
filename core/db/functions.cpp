/*
 * Implements the dialect's SQL functions against SQLite's C function API, and registerFunctions
 * attaches them to one connection. Small helpers convert between sqlite3_value and QString.
 * dateArg turns numbers, date literals or ISO text into a QDateTime that the date functions share.
 * The sum, first and last aggregates keep their state in SQLite's per-group aggregate memory: step
 * functions update it row by row, and the final function reads it once and gives the result. Most
 * scalar functions give NULL for a NULL first argument, while jet_val, jet_nz, jet_space and
 * jet_string handle NULL their own way.
 */
#include "core/db/functions.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <cstring>

#include "core/db/jettype.h"
#include "core/db/translator.h"

namespace jxc::db {

namespace {

// The text is fetched before the byte count, so the count is that of the UTF-8 form. Embedded NUL
// bytes keep the full length, and a NULL value gives a null QString.
QString textArg(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed when
    // this helper returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// A value as a date: ISO text as the engine stores it, any date literal form, or a Jet day
// number (days since 1899-12-30).
QDateTime dateArg(sqlite3_value* v, bool* ok) {
    *ok = false;
    if (isNull(v)) return {};
    // Example: 45000.5 gives days 45000 and secs round(0.5 * 86400) = 43200, so the result is noon
    // on the day 45000 days after the base.
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double serial = sqlite3_value_double(v);
        const QDate base(1899, 12, 30);
        const qint64 days = qint64(std::floor(serial));
        const qint64 secs = qint64(std::llround((serial - double(days)) * 86400.0));
        *ok = true;
        return QDateTime(base.addDays(days), QTime(0, 0)).addSecs(secs);
    }
    const QString text = textArg(v).trimmed();
    // A 10-character result is a date alone and becomes midnight; a longer one is parsed in the
    // yyyy-MM-dd HH:mm:ss form.
    const QString iso = isoFromDateLiteral(text);
    if (!iso.isEmpty()) {
        *ok = true;
        if (iso.size() == 10) return QDateTime(QDate::fromString(iso, Qt::ISODate), QTime(0, 0));
        return QDateTime::fromString(iso, "yyyy-MM-dd HH:mm:ss");
    }
    // Text in no literal form still passes when Qt reads it as ISO 8601, for example with a T
    // between date and time. Anything else leaves ok false and returns an invalid QDateTime.
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid()) {
        *ok = true;
        return dt;
    }
    return {};
}

QString isoText(const QDateTime& dt) {
    // A value at exactly 00:00:00 is written as yyyy-MM-dd alone; any other time adds HH:mm:ss, so
    // dates and date-times keep the stored forms.
    if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
    return dt.toString("yyyy-MM-dd HH:mm:ss");
}

// Exact sum: values that are whole numbers of ten-thousandths (all money, most quantities)
// add as integers; any other value makes the sum a compensated floating-point sum.
// SQLite hands out aggregate memory zero-filled but only 8-byte aligned, so the state is
// copied in and out of it, and all-zero bytes are the starting state.
struct SumState {
    // Running sum in ten-thousandths; integers add as i * 10000, so 3 and 0.25 together make
    // 32500.
    __int128 fixed;
    // Plain running sum of every value, used together with compensation once fixed can no longer
    // hold the exact sum.
    long double approx;
    long double compensation;
    // Set by the first non-NULL value; without it the result is NULL, as for a group with no rows.
    bool any;
    // Set by any non-integer value, after which the result can no longer be returned as an
    // integer.
    bool notInteger;
    // Set once a value is not a whole number of ten-thousandths or is too large; it is never
    // cleared, so fixed stops counting from then on.
    bool notFixed;
};

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // sqlite3_aggregate_context gives NULL when it cannot allocate, and the row is then skipped.
    void* mem = sqlite3_aggregate_context(ctx, sizeof(SumState));
    if (!mem) return;
    sqlite3_value* v = argv[0];
    // The numeric type applies numeric conversion first, so the text '12' counts as the integer 12
    // rather than taking the floating-point branch.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL) return;
    SumState st;
    std::memcpy(&st, mem, sizeof st);
    st.any = true;
    long double x;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        st.fixed += __int128(i) * 10000;
        x = i;
    } else {
        const double d = sqlite3_value_double(v);  // text that is no number counts as 0
        st.notInteger = true;
        const double scaled = d * 10000.0;
        const double r = std::round(scaled);
        // The tolerance is a millionth of a unit up to about 1e9 units and then grows with size,
        // absorbing the binary error of scaling. 0.1 and 0.2 add as 1000 and 2000, while 0.00005
        // scales to about 0.5 and sets notFixed for good. The 9e15 bound keeps r below 2^53, where
        // doubles still hold every integer.
        if (!st.notFixed && std::fabs(scaled) < 9.0e15 &&
            std::fabs(scaled - r) <= 1e-6 * std::max(1.0, std::fabs(scaled) * 1e-9))
            st.fixed += __int128(r);
        else
            st.notFixed = true;
        x = d;
    }
    // Neumaier's compensated sum, used when a value is not a whole number of ten-thousandths.
    const long double t = st.approx + x;
    // The larger magnitude decides the formula, so the low bits lost from the smaller operand in t
    // are recovered into compensation.
    if (std::fabs(st.approx) >= std::fabs(x))
        st.compensation += (st.approx - t) + x;
    else
        st.compensation += (x - t) + st.approx;
    st.approx = t;
    std::memcpy(mem, &st, sizeof st);
}

void sumFinal(sqlite3_context* ctx) {
    // Size 0 only asks for memory that already exists. With no row stepped it gives NULL, st stays
    // zero, any is false, and the result is NULL.
    void* mem = sqlite3_aggregate_context(ctx, 0);
    SumState st{};
    if (mem) std::memcpy(&st, mem, sizeof st);
    if (!st.any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!st.notInteger) {
        // With integer inputs only, fixed is a multiple of 10000, so the division restores the
        // exact sum. A sum outside int64 falls through to the next branch.
        const __int128 whole = st.fixed / 10000;
        if (whole >= __int128(INT64_MIN) && whole <= __int128(INT64_MAX)) {
            sqlite3_result_int64(ctx, sqlite3_int64(whole));
            return;
        }
    }
    if (!st.notFixed) {
        // Example: 0.1 + 0.2 gives fixed 3000 and the result 0.3, not the 0.30000000000000004 of
        // plain double addition.
        sqlite3_result_double(ctx, double(st.fixed) / 10000.0);
        return;
    }
    // Values that are not whole ten-thousandths give the compensated floating-point sum.
    sqlite3_result_double(ctx, double(st.approx + st.compensation));
}

// Zero-filled aggregate memory equals these defaults: no value held and nothing seen.
struct PickState {
    sqlite3_value* value = nullptr;
    bool seen = false;
};

// A private copy is kept because argv values live only for this call. NULL values are taken like
// any other, and once seen is set, later rows are ignored.
void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* st = static_cast<PickState*>(sqlite3_aggregate_context(ctx, sizeof(PickState)));
    if (!st || st->seen) return;
    st->seen = true;
    st->value = sqlite3_value_dup(argv[0]);
}

// The copy is replaced on every row and the previous one is freed, so the value of the last row to
// arrive remains. Freeing the initial nullptr does nothing.
void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* st = static_cast<PickState*>(sqlite3_aggregate_context(ctx, sizeof(PickState)));
    if (!st) return;
    st->seen = true;
    sqlite3_value_free(st->value);
    st->value = sqlite3_value_dup(argv[0]);
}

// sqlite3_result_value copies the value, so the kept copy can be freed right after. A group with
// no rows, whose memory was never made, gives NULL.
void pickFinal(sqlite3_context* ctx) {
    auto* st = static_cast<PickState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->value) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, st->value);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, isNull(argv[0]) ? 1 : 0);
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A negative count becomes 0 and gives empty text; a count past the end gives the whole text.
    // Counts are in UTF-16 units, as QString counts.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}

// Reads the local clock; it is registered as non-deterministic, so SQLite never treats the call as
// a constant.
void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
}

void fnToday(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDate::currentDate().toString(Qt::ISODate));
}

void fnTime(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QTime::currentTime().toString("HH:mm:ss"));
}

template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Part picks the field. For the weekday, Qt counts Monday 1 to Sunday 7, and % 7 + 1 turns
    // that into Sunday 1, Monday 2 and so on to Saturday 7.
    bool ok = false;
    const QDateTime dt = dateArg(argv[0], &ok);
    if (!ok) return sqlite3_result_null(ctx);
    const QDate d = dt.date();
    sqlite3_result_int(ctx, Part == 0   ? d.year()
                            : Part == 1 ? d.month()
                            : Part == 2 ? d.day()
                                        : (d.dayOfWeek() % 7) + 1);
}

// A plain yyyy-mm-dd text, the form every date literal and bound date arrives in, is already
// the stored form: checking it by hand spares the date parser on every row a document writes.
bool isPlainIsoDate(sqlite3_value* v) {
    // The text must be exactly 10 bytes with dashes at positions 4 and 7. digits() gives -1 on any
    // non-digit, which the > 0 checks reject. QDate rejects days that do not exist, such as day 30
    // of month 02.
    if (sqlite3_value_type(v) != SQLITE_TEXT || sqlite3_value_bytes(v) != 10) return false;
    const unsigned char* t = sqlite3_value_text(v);
    auto digits = [t](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    if (t[4] != '-' || t[7] != '-') return false;
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y > 0 && m > 0 && d > 0 && QDate(y, m, d).isValid();
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Plain ISO dates come back unchanged without parsing, and blank text becomes NULL rather than
    // an error.
    if (isPlainIsoDate(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && textArg(argv[0]).trimmed().isEmpty())
        return sqlite3_result_null(ctx);
    bool ok = false;
    const QDateTime dt = dateArg(argv[0], &ok);
    // Input that no form accepts raises an SQL error quoting that input, so the statement fails
    // instead of storing it.
    if (!ok) {
        const QString msg = QStringLiteral("数据类型不匹配: \"%1\" 不是日期").arg(textArg(argv[0]));
        const QByteArray b = msg.toUtf8();
        return sqlite3_result_error(ctx, b.constData(), int(b.size()));
    }
    // Example: the number 45000.25 becomes the date 45000 days after the base, with the time
    // 06:00:00.
    resultText(ctx, isoText(dt));
}

void fnBool(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Text goes through toStorage's word list; a number gives 1 when it is nonzero, so 0.5 gives
    // 1.
    sqlite3_result_int(ctx, toStorage(JetType::YesNo, sqlite3_value_type(argv[0]) == SQLITE_TEXT
                                                          ? QVariant(textArg(argv[0]))
                                                          : QVariant(sqlite3_value_double(argv[0])))
                                .toInt());
}

QString numberText(sqlite3_value* v) {
    // Integers are printed exactly. With 15 significant digits a double loses its binary tail, so
    // 0.1 + 0.2 prints as 0.3; other kinds come through as their text.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return QString::number(sqlite3_value_double(v), 'g', 15);
    return textArg(v);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, numberText(argv[0]));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Text that does not read as a number gives 0.0, the value sqlite3_value_double converts it
    // to.
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // The value is rounded to four decimals, so 1.23456 gives 1.2346.
    sqlite3_result_double(ctx, roundMoney(sqlite3_value_double(argv[0])));
}

// Example: with the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Jet rounds halves to the even neighbour when it converts to an integer.
    sqlite3_result_int64(ctx, sqlite3_int64(std::nearbyint(sqlite3_value_double(argv[0]))));
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A non-text argument converts directly, so a NULL gives 0.0 rather than NULL.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    const QString s = textArg(argv[0]).trimmed();
    int end = 0;
    bool dot = false;
    // Reads an optional sign, then digits with at most one point, and stops at the first other
    // character. '12.5kg' gives 12.5, '1.2.3' gives 1.2, and text with no leading digits gives 0.
    if (end < s.size() && (s[end] == '-' || s[end] == '+')) ++end;
    while (end < s.size() && (s[end].isDigit() || (s[end] == '.' && !dot))) {
        dot = dot || s[end] == '.';
        ++end;
    }
    sqlite3_result_double(ctx, s.left(end).toDouble());
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // floor goes towards minus infinity, so -2.5 gives -3, while jet_fix below gives -2.
    sqlite3_result_int64(ctx, sqlite3_int64(std::floor(sqlite3_value_double(argv[0]))));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, sqlite3_int64(std::trunc(sqlite3_value_double(argv[0]))));
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL first argument gives the second argument when there is one, else 0. Both arities are
    // registered to this same function.
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_int(ctx, 0);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The count is clamped to 0..1048576 characters, so a negative count gives empty text and a
    // very large one stays bounded.
    resultText(ctx, QString(std::clamp(sqlite3_value_int(argv[0]), 0, 1 << 20), ' '));
}

void fnString(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString c = textArg(argv[1]);
    // Only the first character of the second argument is used; an empty or NULL text repeats a
    // space.
    resultText(ctx, QString(std::clamp(sqlite3_value_int(argv[0]), 0, 1 << 20),
                            c.isEmpty() ? QChar(' ') : c[0]));
}

void fnInstr3(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    // A start below 1 counts as 1. Qt's 0-based index becomes a 1-based position, and not found
    // (-1) becomes 0. Example: instr(3, 'abcabc', 'B') searches from index 2, finds index 4 and
    // returns 5.
    const int start = std::max(1, sqlite3_value_int(argv[0]));
    const int at = textArg(argv[1]).indexOf(textArg(argv[2]), start - 1, Qt::CaseInsensitive);
    sqlite3_result_int(ctx, at + 1);
}

// Format(value, pattern) for the date and number patterns the statements use.
void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString pattern = argc > 1 ? textArg(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    // Only a text value with a date-like pattern (y, d, or a doubled m) tries the date path. Text
    // that does not parse as a date falls through and comes back unchanged.
    if (type == SQLITE_TEXT && !pattern.isEmpty() &&
        pattern.contains(QRegularExpression("[yYdD]|mm|MM"))) {
        bool ok = false;
        const QDateTime dt = dateArg(argv[0], &ok);
        if (ok) {
            // Jet: m is month, n is minute; Qt: M is month, m is minute.
            QString qt;
            // Example: 'yyyy-mm-dd hh:nn' becomes Qt's 'yyyy-MM-dd hh:mm'.
            for (QChar c : pattern) {
                if (c == 'm' || c == 'M')
                    qt += 'M';
                else if (c == 'n' || c == 'N')
                    qt += 'm';
                else if (c == 'Y')
                    qt += 'y';
                else if (c == 'D')
                    qt += 'd';
                else
                    qt += c;
            }
            return resultText(ctx, dt.toString(qt));
        }
    }
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double v = sqlite3_value_double(argv[0]);
        if (pattern.isEmpty()) return resultText(ctx, numberText(argv[0]));
        const int dot = pattern.indexOf('.');
        // The decimals are the characters after the first point: '0.00' gives 2 and '#,##0.000'
        // gives 3. Without a point the number is rounded to a whole.
        const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
        QString s = QString::number(v, 'f', decimals);
        // A comma asks for grouping, which the English locale supplies: 1234.5 with '#,##0.00'
        // gives '1,234.50'.
        if (pattern.contains(',')) {
            QLocale c(QLocale::English);
            c.setNumberOptions(QLocale::DefaultNumberOptions);
            s = c.toString(v, 'f', decimals);
        }
        return resultText(ctx, s);
    }
    // Left here are text with a non-date pattern, text that failed to parse as a date, and blobs,
    // all returned as their text.
    resultText(ctx, textArg(argv[0]));
}

void scalar(sqlite3* db, const char* name, int args,
            void (*fn)(sqlite3_context*, int, sqlite3_value**), bool deterministic = true) {
    // Registered with no user data and no destructor. The deterministic flag lets SQLite treat
    // equal arguments as giving equal results, which the clock functions must not claim.
    sqlite3_create_function_v2(db, name, args,
                               SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                               fn, nullptr, nullptr, nullptr);
}

}  // namespace

void registerFunctions(sqlite3* db) {
    // An application function named sum with one argument replaces SQLite's built-in sum on this
    // connection, so every SUM in a statement becomes the exact one.
    sqlite3_create_function_v2(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               sumStep, sumFinal, nullptr);
    // first and last are not marked deterministic, since their result depends on the order in
    // which rows reach them.
    sqlite3_create_function_v2(db, "first", 1, SQLITE_UTF8, nullptr, nullptr, firstStep, pickFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "last", 1, SQLITE_UTF8, nullptr, nullptr, lastStep, pickFinal,
                               nullptr);
    scalar(db, "jet_isnull", 1, fnIsNull);
    scalar(db, "jet_left", 2, fnLeft);
    scalar(db, "jet_right", 2, fnRight);
    scalar(db, "jet_now", 0, fnNow, false);
    scalar(db, "jet_today", 0, fnToday, false);
    scalar(db, "jet_time", 0, fnTime, false);
    scalar(db, "jet_year", 1, fnDatePart<0>);
    scalar(db, "jet_month", 1, fnDatePart<1>);
    scalar(db, "jet_day", 1, fnDatePart<2>);
    scalar(db, "jet_weekday", 1, fnDatePart<3>);
    scalar(db, "jet_cdate", 1, fnCDate);
    scalar(db, "jet_bool", 1, fnBool);
    scalar(db, "jet_cstr", 1, fnCStr);
    scalar(db, "jet_cdbl", 1, fnCDbl);
    scalar(db, "jet_ccur", 1, fnCCur);
    scalar(db, "jet_clng", 1, fnCLng);
    scalar(db, "jet_val", 1, fnVal);
    scalar(db, "jet_int", 1, fnInt);
    scalar(db, "jet_fix", 1, fnFix);
    // Two registrations by arity give jet_nz an optional second argument; jet_format below works
    // the same way.
    scalar(db, "jet_nz", 1, fnNz);
    scalar(db, "jet_nz", 2, fnNz);
    scalar(db, "jet_space", 1, fnSpace);
    scalar(db, "jet_string", 2, fnString);
    // SQLite's own two-argument instr stays; this adds the form that takes a start position first.
    scalar(db, "instr", 3, fnInstr3);
    scalar(db, "jet_format", 1, fnFormat);
    scalar(db, "jet_format", 2, fnFormat);
}

}  // namespace jxc::db
