/*
 * Decides from a number format's id or code whether a stored number is shown as a date, a time of
 * day or both, and turns such a serial number into a QDateTime. dateKindOf asks builtInKind about
 * the id first and scans the format code only when the id is no built-in date or time format.
 * dateOfSerial stands apart and takes the date system from its caller.
 */
#include "core/sheet/numberformat.h"

#include <cmath>

namespace jxc::sheet {

namespace {

// Every id not listed here, such as the plain number formats below 14, gives None, which sends
// dateKindOf on to the format code.
DateKind builtInKind(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
        id == 57 || id == 58)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
        id == 56)
        return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return DateKind::None;
}

// Whether the text of a [section] is elapsed time: [h], [mm], [ss] and the like.
bool isElapsed(const QString& inner) {
    // Lower-cased so that [H] and [h] count alike; the text must be one letter repeated, so [hh]
    // and [mm] are elapsed time while [Red] is not.
    const QString s = inner.toLower();
    return !s.isEmpty() &&
           (s.count('h') == s.size() || s.count('m') == s.size() || s.count('s') == s.size());
}

}  // namespace

DateKind dateKindOf(int id, const QString& code) {
    const DateKind builtIn = builtInKind(id);
    if (builtIn != DateKind::None) return builtIn;
    bool year = false, month = false, day = false, hour = false, second = false;
    bool elapsed = false, quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The skipped character is never looked at, so an escaped d or a padding y sets no
            // flag.
            ++i;  // the next character is shown as it stands (or is padding)
        } else if (c == '[') {
            const qsizetype close = code.indexOf(']', i);
            // An unclosed [ ends the scan, and letters after it are not counted.
            if (close < 0) break;
            elapsed = elapsed || isElapsed(code.mid(i + 1, close - i - 1));
            i = close;  // colours and locales are no date
        } else if (c == ';') {
            break;
        } else {
            switch (c.toLower().unicode()) {
                case 'y':
                    year = true;
                    break;
                case 'm':
                    month = true;
                    break;
                case 'd':
                    day = true;
                    break;
                case 'h':
                    hour = true;
                    break;
                case 's':
                    second = true;
                    break;
                default:
                    break;
            }
        }
    }
    const bool time = hour || second || elapsed;
    // An m alone counts as a month only when no hour, second or elapsed section is present: "h:mm"
    // gives hour and month, so time is true and date false, giving Time; "yyyy-mm-dd hh:mm" gives
    // DateTime.
    const bool date = year || day || (month && !time);
    if (date && time) return DateKind::DateTime;
    if (date) return DateKind::Date;
    return time ? DateKind::Time : DateKind::None;
}

QDateTime dateOfSerial(double serial, bool system1904) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(serial >= 0 && serial < 2958466)) return {};
    qint64 day = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(day)) * 86400.0);
    // Rounding can reach a whole day: 0.9999999 of a day rounds to 86400 seconds, which becomes
    // midnight of the next day.
    if (seconds >= 86400) {
        ++day;
        seconds = 0;
    }
    QDate date;
    // Checked before the date system, so a bare time in the 1904 system also lands on 1899-12-30.
    if (day == 0) {
        date = QDate(1899, 12, 30);  // a bare time of day
    } else if (system1904) {
        date = QDate(1904, 1, 1).addDays(day);
    } else if (day < 60) {
        date = QDate(1899, 12, 31).addDays(day);
    } else if (day == 60) {
        date = QDate(1900, 2, 28);
    } else {
        // Past the fake leap day the offset is one day less: serial 61 is 1900-03-01, and 46027 is
        // 2026-01-05.
        date = QDate(1899, 12, 30).addDays(day);
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

}  // namespace jxc::sheet
