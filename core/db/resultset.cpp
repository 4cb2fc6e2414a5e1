/*
 * Holds a query's rows in memory and serves them through a cursor, with client-side filtering,
 * sorting and row editing. Each column is a ColumnStore: a kind byte per row plus a 32-bit word
 * while every value packs, or a 64-bit word once one does not, with texts kept in one shared
 * UTF-16 pool and a case-folded twin built on demand. Data owns the stores, row ids, row states
 * and a view of visible row indices that filtering and sorting rebuild. Rows arrive lazily through
 * a reader callback, and calls that need the full count read the rest first. ResultSet is a handle
 * to shared Data: edits go through edit, setValue and post or append, are written one by one or
 * held for applyUpdates in batch mode, and changes are announced to subscribed listeners.
 */
#include "core/db/resultset.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/db/database.h"
#include "core/db/database_p.h"
#include "core/db/quote.h"
#include "core/db/translator.h"

namespace jxc::db {

using Data = ResultSet::Data;
using Term = Data::Term;

namespace {

// Renders a value as the text that filters match and asString() returns: ISO dates, date-times to
// the second, doubles with up to 15 significant digits (2.50 shows as "2.5"), booleans as
// True/False; an invalid or null value gives an empty string.
QString displayText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime:
            return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

// Three-way order for sorting by value: nulls come before everything and equal each other, numbers
// and booleans compare numerically (true as 1), dates and date-times compare as points in time,
// and everything else compares by display text ignoring case.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int ||
               t == QMetaType::Bool;
    };
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) &&
        (b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(displayText(a), displayText(b), Qt::CaseInsensitive);
}

// Reads one term's value at pos: 'quoted', %raw pattern% or a bare word/number.
struct FilterParser {
    // The filter string is held by reference, so it must outlive the parser; pos is the next
    // unread character.
    const QString& s;
    int pos = 0;
    // Set once from whether the text has a line break; value() uses it to choose where an unquoted
    // value ends.
    bool multiline;

    explicit FilterParser(const QString& text) : s(text), multiline(text.contains('\n')) {}

    void skipSpace() {
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
    }
    bool atEnd() {
        skipSpace();
        return pos >= s.size();
    }
    // Matches a keyword case-insensitively and only as a whole word: "or" matches in "or [Qty]"
    // but not at the start of "order", because a following letter, digit or underscore fails the
    // match; pos moves only on success.
    bool word(const char* w) {
        skipSpace();
        const QLatin1String lw(w);
        if (s.mid(pos, lw.size()).compare(lw, Qt::CaseInsensitive) != 0) return false;
        const int after = pos + int(lw.size());
        if (after < s.size() && (s[after].isLetterOrNumber() || s[after] == '_')) return false;
        pos = after;
        return true;
    }
    // Reads a column name: everything between [ and the next ] (spaces allowed, no escaping), or a
    // run of letters, digits, underscores and non-ASCII characters; an unclosed [ or no name
    // character yields an empty name, which setFilter() rejects.
    QString name() {
        skipSpace();
        if (pos < s.size() && s[pos] == '[') {
            const int close = s.indexOf(']', pos + 1);
            if (close < 0) return {};
            const QString n = s.mid(pos + 1, close - pos - 1);
            pos = close + 1;
            return n;
        }
        const int start = pos;
        while (pos < s.size() &&
               (s[pos].isLetterOrNumber() || s[pos] == '_' || s[pos].unicode() >= 0x80))
            ++pos;
        return s.mid(start, pos - start);
    }
    QString op() {
        skipSpace();
        // Two-character operators are tried first so that "<=" is not read as "<" followed by "=";
        // when no symbol fits, the keyword like is tried.
        static const QStringList ops = {"<>", "<=", ">=", "=", "<", ">"};
        for (const QString& o : ops)
            if (s.mid(pos, o.size()) == o) {
                pos += o.size();
                return o;
            }
        if (word("like")) return QStringLiteral("like");
        return {};
    }
    // The value of a term; raw patterns written without quotes run to the end of the line, or,
    // in a one-line filter, to the next " or " / " and " that follows a closing %.
    QString value(bool* quotedOut) {
        skipSpace();
        *quotedOut = false;
        // Either quote character opens a value and the same one closes it, and a doubled quote
        // stands for one, so 'O''Brien' reads as O'Brien; a missing closing quote takes the rest
        // of the text.
        if (pos < s.size() && (s[pos] == '\'' || s[pos] == '"')) {
            const QChar q = s[pos];
            QString v;
            int i = pos + 1;
            while (i < s.size()) {
                if (s[i] == q) {
                    if (i + 1 < s.size() && s[i + 1] == q) {
                        v += q;
                        i += 2;
                        continue;
                    }
                    break;
                }
                v += s[i++];
            }
            // Steps past the closing quote; the min keeps pos at the end when the text ran out
            // without one.
            pos = std::min<int>(i + 1, s.size());
            *quotedOut = true;
            return v;
        }
        int end;
        if (multiline) {
            end = s.indexOf('\n', pos);
            if (end < 0) end = s.size();
        } else {
            // A joiner is or/and between spaces followed by what looks like the next term, a [ or
            // a word and an operator; in "Name = a and b" the words "and b" stay in the value
            // because no operator follows b.
            static const QRegularExpression joiner(R"(\s+(or|and)\s+(\[|[\w]+\s*(like|=|<>|<|>)))",
                                                   QRegularExpression::CaseInsensitiveOption);
            end = s.size();
            if (pos < s.size() && s[pos] == '%') {
                // Raw pattern: the joiner must follow a closing %.
                auto it = joiner.globalMatch(s, pos + 1);
                while (it.hasNext()) {
                    const auto m = it.next();
                    if (m.capturedStart() > 0 && s[m.capturedStart() - 1] == '%') {
                        end = m.capturedStart();
                        break;
                    }
                }
            } else {
                // Example: "Qty > 5 and [Name] = x" gives the value "5", since the joiner match
                // starts at the space before and.
                const auto m = joiner.match(s, pos);
                if (m.hasMatch()) end = m.capturedStart();
            }
        }
        // Unquoted values are trimmed; pos is left at the joiner for setFilter() to read.
        const QString v = s.mid(pos, end - pos).trimmed();
        pos = end;
        return v;
    }
};

// Turns a like pattern into a term: a leading and/or trailing % or * selects contains, ends-with
// or starts-with, and one character is removed from each such end; "%ab%" gives Contains "ab",
// "ab*" StartsWith "ab", "ab" Equals "ab". A lone "%" counts as leading only and gives EndsWith
// "", which every value passes. Wildcards inside the pattern stay literal.
Term likeTerm(int column, const QString& pattern) {
    Term t;
    t.column = column;
    const bool lead = pattern.startsWith('%') || pattern.startsWith('*');
    const bool trail = pattern.size() > 1 && (pattern.endsWith('%') || pattern.endsWith('*'));
    QString core = pattern;
    if (lead) core.remove(0, 1);
    if (trail && !core.isEmpty()) core.chop(1);
    t.text = core;
    t.op = lead && trail ? Term::Op::Contains
           : lead        ? Term::Op::EndsWith
           : trail       ? Term::Op::StartsWith
                         : Term::Op::Equals;
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ColumnStore

namespace {

// Milliseconds per day; a DateTime word is Julian day times kMsPerDay plus milliseconds since
// midnight.
constexpr qint64 kMsPerDay = 86400000;
// Largest text length a word can carry: the low 24 bits of a Text word hold the length (up to
// 16,777,215 units) and the bits above hold the pool offset.
constexpr qint64 kMaxTextLength = (qint64(1) << 24) - 1;

// Reinterprets a double's bits as a 64-bit word so doubles share the word array with integers;
// bitsDouble() is the exact inverse.
qint64 doubleBits(double v) {
    qint64 w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

double bitsDouble(qint64 w) {
    double v;
    std::memcpy(&v, &w, sizeof v);
    return v;
}

// Division rounded toward negative infinity instead of C++ truncation: floorDiv(-1, 86400000) is
// -1, not 0, so DateTime words before Julian day 0 still decode to a time within the day.
qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// Only the array in use is reserved, since a column is either narrow or wide at any time.
void ColumnStore::reserve(size_t rows) {
    kind_.reserve(rows);
    if (isWide_)
        wide_.reserve(rows);
    else
        narrow_.reserve(rows);
}

// Returns the column to its empty narrow state, dropping the text pools and out-of-line values
// along with the rows.
void ColumnStore::clear() {
    kind_ = {};
    narrow_ = {};
    wide_ = {};
    isWide_ = false;
    chars_ = {};
    folded_ = {};
    others_ = {};
}

bool ColumnStore::pack(Kind k, qint64 w, qint32* packed) {
    switch (k) {
        case Double: {
            const double v = bitsDouble(w);
            if (!(std::abs(v) < 214748.0)) return false;  // NaN and infinities too
            const qint64 n = std::llround(v * 10000.0);
            if (doubleBits(double(n) / 10000.0) != w) return false;  // -0.0, more decimals
            *packed = qint32(n);
            return true;
        }
        case Text: {
            // A narrow Text word holds the offset above the low 8 bits and the length in them, so
            // only texts of at most 255 units at an offset below 2^23 pack; offset 1000, length 12
            // becomes 1000 × 256 + 12 = 256012. The offset bound keeps the packed word
            // non-negative.
            const qint64 offset = w >> 24, length = w & kMaxTextLength;
            if (length > 0xFF || offset >= (qint64(1) << 23)) return false;
            *packed = qint32((quint32(offset) << 8) | quint32(length));
            return true;
        }
        // Every other kind packs when its word fits a signed 32-bit value; a DateTime word rarely
        // does, since present-day Julian days (about 2.4 million) times kMsPerDay are far beyond
        // that range.
        default:
            if (w < std::numeric_limits<qint32>::min() || w > std::numeric_limits<qint32>::max())
                return false;
            *packed = qint32(w);
            return true;
    }
}

// Switches the column to 64-bit words for good (within this file only clear() makes it narrow
// again): each packed word is expanded using its row's kind.
void ColumnStore::goWide() {
    wide_.resize(narrow_.size());
    for (size_t row = 0; row < narrow_.size(); ++row)
        wide_[row] = unpack(kind(row), narrow_[row]);
    narrow_ = {};
    isWide_ = true;
}

// Appends in narrow form while values pack; the first word that does not fit converts all earlier
// rows and is then appended wide.
void ColumnStore::appendWord(Kind k, qint64 w) {
    if (!isWide_) {
        qint32 packed;
        if (pack(k, w, &packed)) {
            narrow_.push_back(packed);
            return;
        }
        goWide();
    }
    wide_.push_back(w);
}

// Same rule for overwriting: one oversized value widens the entire column, not just its row. In
// narrow form the row must already have a word.
void ColumnStore::setWord(size_t row, Kind k, qint64 w) {
    if (!isWide_) {
        qint32 packed;
        if (pack(k, w, &packed)) {
            narrow_[row] = packed;
            return;
        }
        goWide();
    }
    wide_[row] = w;
}

// The changed flag is a bit of the row's kind byte; set() carries it over when it replaces the
// value.
void ColumnStore::setChanged(size_t row, bool on) {
    if (on)
        kind_[row] |= kChanged;
    else
        kind_[row] &= quint8(~kChanged);
}

namespace spareblocks {
namespace {

// Spare heap blocks held back per thread for reuse, with their sizes and running total; any still
// held are freed when the thread ends.
struct Kept {
    std::vector<std::pair<void*, size_t>> blocks;
    size_t bytes = 0;
    ~Kept() {
        for (const auto& b : blocks)
            std::free(b.first);
    }
};

Kept& kept() {
    thread_local Kept k;
    return k;
}

// At most 32 MiB of spare blocks are held per thread; blocks released beyond that are freed.
constexpr size_t kMostKept = size_t(32) << 20;

}  // namespace

// Hands out the smallest spare that is at least bytes but at most twice that, reporting its real
// size in got: with spares of 150 KB and 300 KB a 100 KB request gets the 150 KB one; with only
// the 300 KB spare a 120 KB request gets nullptr, since 300 / 2 = 150 exceeds 120.
void* take(size_t bytes, size_t* got) {
    Kept& k = kept();
    size_t best = k.blocks.size();
    for (size_t i = 0; i < k.blocks.size(); ++i) {
        const size_t size = k.blocks[i].second;
        if (size >= bytes && size / 2 <= bytes &&
            (best == k.blocks.size() || size < k.blocks[best].second))
            best = i;
    }
    if (best == k.blocks.size()) return nullptr;
    void* block = k.blocks[best].first;
    *got = k.blocks[best].second;
    k.bytes -= *got;
    // The chosen entry is removed by moving the last entry into its place; the order of spares
    // does not matter.
    k.blocks[best] = k.blocks.back();
    k.blocks.pop_back();
    return block;
}

// Keeps blocks of at least kLarge bytes while the thread's total stays within the cap and frees
// the rest; bytes must be the block's real size, since take() reports it as such.
void release(void* block, size_t bytes) {
    if (!block) return;
    Kept& k = kept();
    if (bytes >= kLarge && k.bytes + bytes <= kMostKept) {
        k.blocks.emplace_back(block, bytes);
        k.bytes += bytes;
        return;
    }
    std::free(block);
}

}  // namespace spareblocks

// Doubles go in as raw bits; pack() decides whether the column can stay narrow.
void ColumnStore::pushDouble(double v) {
    push(Double, doubleBits(v));
}

// Decodes UTF-8 straight into the column's text pool without a temporary QString: room for bytes
// units is claimed first, then the pool is cut back to what was written.
void ColumnStore::pushUtf8(const char* text, int bytes) {
    const size_t offset = chars_.size();
    // UTF-8 never takes fewer bytes than the UTF-16 units it decodes to.
    char16_t* const out = chars_.extend(size_t(bytes));
    char16_t* o = out;
    const auto* const start = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = start + bytes;
    const unsigned char* p = start;
    // Eight ASCII bytes at a time while they last.
    while (end - p >= 8) {
        quint64 eight;
        std::memcpy(&eight, p, 8);
        // A byte with its top bit set ends the fast path; those eight bytes are then handled one
        // by one below.
        if (eight & 0x8080808080808080ull) break;
        for (int k = 0; k < 8; ++k)
            o[k] = char16_t(p[k]);
        o += 8;
        p += 8;
    }
    // Well-formed sequences of one to three bytes (every code and every Chinese name) are decoded
    // here. From anything else on (four bytes, a damaged sequence, a byte order mark opening the
    // text) Qt decodes the rest, exactly as QString::fromUtf8 would.
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
                   (p[2] & 0xC0) == 0x80) {
            const char16_t u = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            // Overlong three-byte forms, surrogate code points and a byte order mark at the very
            // start stop the loop, so Qt applies its own replacement and BOM rules from there on.
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (u == 0xFEFF && p == start)) break;
            *o++ = u;
            p += 3;
        } else {
            break;
        }
    }
    // Units written by hand; replaced by Qt's count when a tail is left over.
    size_t length = size_t(o - out);
    if (p < end) {
        // As QString::fromUtf8: a byte order mark opening the text is dropped, one inside kept.
        static thread_local QStringDecoder atStart(QStringConverter::Utf8,
                                                   QStringConverter::Flag::Stateless);
        static thread_local QStringDecoder inside(
            QStringConverter::Utf8,
            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        // Only a tail beginning at the first byte may open with a BOM to drop; a tail starting
        // later keeps U+FEFF as a character. Both decoders are stateless, so nothing carries over
        // between texts.
        QStringDecoder& decoder = p == start ? atStart : inside;
        QChar* begin = reinterpret_cast<QChar*>(out);
        QChar* done =
            decoder.appendToBuffer(reinterpret_cast<QChar*>(o), QByteArrayView(p, end - p));
        // Measured from out, so it counts the hand-decoded units plus Qt's.
        length = size_t(done - begin);
    }
    chars_.resize(offset + length);
    // Texts longer than the 24-bit length field are copied into a QString kept among the
    // out-of-line values, and their characters are taken back out of the pool.
    if (qint64(length) > kMaxTextLength) {
        const QString s(reinterpret_cast<const QChar*>(chars_.data() + offset), qsizetype(length));
        chars_.resize(offset);
        others_.push_back(s);
        push(Other, qint64(others_.size()) - 1);
        return;
    }
    // Example: 5 units at pool offset 1000 give the word (1000 << 24) | 5.
    push(Text, (qint64(offset) << 24) | qint64(length));
}

// Maps a value to a kind and word: an invalid value as Null, integers and booleans as themselves,
// doubles as their bits, dates as Julian days, local date-times as milliseconds, strings as pool
// offset and length. Only LongLong counts as Int; a plain int, an invalid date, a non-local
// date-time, an over-long string and any other type are kept whole in others_, with their index as
// the word.
qint64 ColumnStore::encode(const QVariant& v, Kind* k) {
    switch (v.isValid() ? v.typeId() : QMetaType::UnknownType) {
        case QMetaType::UnknownType:
            *k = Null;
            return 0;
        case QMetaType::LongLong:
            *k = Int;
            return v.toLongLong();
        case QMetaType::Double:
            *k = Double;
            return doubleBits(v.toDouble());
        case QMetaType::Bool:
            *k = Bool;
            return v.toBool() ? 1 : 0;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid()) break;
            *k = Date;
            return d.toJulianDay();
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime) break;
            *k = DateTime;
            // Example: Julian day 2,460,000 at 00:00:01 gives 2,460,000 × 86,400,000 + 1000.
            return dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
        }
        case QMetaType::QString: {
            const QString s = v.toString();
            if (s.size() > kMaxTextLength) break;
            const size_t offset = chars_.size();
            // Each string is appended to the pool even when an earlier row holds the same text.
            chars_.append(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
            *k = Text;
            return (qint64(offset) << 24) | qint64(s.size());
        }
        default:
            break;
    }
    others_.push_back(v);
    *k = Other;
    return qint64(others_.size()) - 1;
}

void ColumnStore::push(const QVariant& v) {
    Kind k;
    const qint64 w = encode(v, &k);
    push(k, w);
}

// Overwrites one row's value while keeping its changed flag; the old characters stay unused in the
// pool.
void ColumnStore::set(size_t row, const QVariant& v) {
    Kind k;
    const qint64 w = encode(v, &k);
    // Rows past words() have a kind but no stored word (erase() and keep() allow for this too), so
    // the words are first extended to cover every row.
    if (row >= words()) resizeWords(kind_.size());
    setWord(row, k, w);
    kind_[row] = quint8(k) | (kind_[row] & kChanged);
}

// Rebuilds a QVariant from kind and word; Text returns a copy of its characters and Other returns
// the stored QVariant.
QVariant ColumnStore::value(size_t row) const {
    const qint64 w = word(row);
    switch (kind(row)) {
        case Null:
            return {};
        case Int:
            return QVariant(qlonglong(w));
        case Double:
            return QVariant(bitsDouble(w));
        case Bool:
            return QVariant(w != 0);
        case Date:
            return QVariant(QDate::fromJulianDay(w));
        case DateTime: {
            // floorDiv keeps the millisecond part within 0 to 86399999 for negative words: w = -1
            // gives day -1 and 86399999 ms.
            const qint64 day = floorDiv(w, kMsPerDay);
            return QVariant(QDateTime(QDate::fromJulianDay(day),
                                      QTime::fromMSecsSinceStartOfDay(int(w - day * kMsPerDay))));
        }
        case Text:
            return QVariant(text(row).toString());
        case Other:
            return others_[size_t(w)];
    }
    return {};
}

// The row must hold Text; the returned view points into the pool, unpacking offset and length as
// pack() built them.
QStringView ColumnStore::text(size_t row) const {
    if (!isWide_ && row < narrow_.size()) {
        const quint32 u = quint32(narrow_[row]);
        return QStringView(chars_.data() + (u >> 8), qsizetype(u & 0xFF));
    }
    const qint64 w = word(row);
    return QStringView(chars_.data() + (w >> 24), qsizetype(w & kMaxTextLength));
}

// Same offsets read into folded_, which is valid only after fold() has covered the row's
// characters.
QStringView ColumnStore::foldedText(size_t row) const {
    if (!isWide_ && row < narrow_.size()) {
        const quint32 u = quint32(narrow_[row]);
        return QStringView(folded_.data() + (u >> 8), qsizetype(u & 0xFF));
    }
    const qint64 w = word(row);
    return QStringView(folded_.data() + (w >> 24), qsizetype(w & kMaxTextLength));
}

void ColumnStore::fold() const {
    // The pool only grows (edits append), so only its new end needs folding. Folding keeps
    // each character's length, so folded text lies where its text lies.
    size_t i = folded_.size();
    const size_t n = chars_.size();
    if (i > n) i = 0;  // the pool was rebuilt
    folded_.resize(n);
    while (i < n) {
        const char16_t c = chars_[i];
        // A surrogate pair is folded as one code point; if its folded form needs no pair, the
        // original pair is kept so the length stays the same.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(chars_[i + 1])) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, chars_[i + 1]));
            if (QChar::requiresSurrogates(f)) {
                folded_[i] = QChar::highSurrogate(f);
                folded_[i + 1] = QChar::lowSurrogate(f);
            } else {
                folded_[i] = c;
                folded_[i + 1] = chars_[i + 1];
            }
            i += 2;
            continue;
        }
        // ASCII is folded by hand (A to Z become a to z); other single units go through QChar's
        // simple case folding.
        folded_[i] = c < 0x80 ? ((c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c)
                              : char16_t(QChar::toCaseFolded(char32_t(c)));
        ++i;
    }
}

double ColumnStore::number(size_t row) const {
    const qint64 w = word(row);
    switch (kind(row)) {
        case Int:
        case Bool:
            return double(w);
        case Double:
            return bitsDouble(w);
        default:
            return value(row).toDouble();
    }
}

// The kind byte always goes; the word only if the row has one.
void ColumnStore::erase(size_t row) {
    kind_.erase(row);
    if (row < words()) {
        if (isWide_)
            wide_.erase(row);
        else
            narrow_.erase(row);
    }
}

// flags holds one entry per row, nonzero to keep; rows are compacted in place in order, and the
// word array ends just after the last kept row that had a word.
void ColumnStore::keep(const std::vector<char>& flags) {
    // A word moves with its row as it is stored: its form does not depend on where it lies.
    size_t out = 0, kept = 0;
    const size_t stored = words();
    for (size_t i = 0; i < kind_.size(); ++i) {
        if (!flags[i]) continue;
        kind_[out] = kind_[i];
        if (i < stored) {
            if (isWide_)
                wide_[out] = wide_[i];
            else
                narrow_[out] = narrow_[i];
            kept = out + 1;
        }
        ++out;
    }
    kind_.resize(out);
    resizeWords(kept);
}

// ---------------------------------------------------------------------------------------------
// Data

void Data::resetStore() {
    // One empty store per column; columns must already be set, since stores are addressed by
    // column index.
    store.assign(size_t(columns.size()), ColumnStore());
    rowids.clear();
    states.clear();
}

// A new row is null in every column, has no rowid (-1) and counts as Inserted until it is written.
void Data::appendRow() {
    for (ColumnStore& c : store)
        c.pushNull();
    rowids.push_back(-1);
    states.push_back(ResultSet::RowState::Inserted);
}

void Data::eraseRow(int row) {
    for (ColumnStore& c : store)
        c.erase(size_t(row));
    rowids.erase(rowids.begin() + row);
    states.erase(states.begin() + row);
}

// The same compaction runs over stores, rowids and states, so a row keeps one index across all of
// them.
void Data::keepRows(const std::vector<char>& flags) {
    for (ColumnStore& c : store)
        c.keep(flags);
    size_t out = 0;
    for (size_t i = 0; i < rowids.size(); ++i) {
        if (!flags[i]) continue;
        rowids[out] = rowids[i];
        states[out] = states[i];
        ++out;
    }
    rowids.resize(out);
    states.resize(out);
}

// Snapshot of one row's values, changed flags, rowid and state, used to undo an edit or a failed
// write.
Data::RowCopy Data::copyRow(int row) const {
    RowCopy copy;
    copy.values.reserve(int(store.size()));
    copy.changed.reserve(int(store.size()));
    for (const ColumnStore& c : store) {
        copy.values.push_back(c.value(size_t(row)));
        copy.changed.push_back(c.changed(size_t(row)));
    }
    copy.rowid = rowids[size_t(row)];
    copy.state = states[size_t(row)];
    return copy;
}

// Entries missing from copy read as an invalid value and false, so a copy with fewer columns nulls
// the rest.
void Data::restoreRow(int row, const RowCopy& copy) {
    for (size_t c = 0; c < store.size(); ++c) {
        store[c].set(size_t(row), copy.values.value(int(c)));
        store[c].setChanged(size_t(row), copy.changed.value(int(c)));
    }
    rowids[size_t(row)] = copy.rowid;
    states[size_t(row)] = copy.state;
}

// The cursor indexes the view, not the stores; -1 means no visible row is current.
int Data::currentRow() const {
    if (cursor < 0 || cursor >= int(view.size())) return -1;
    return view[cursor];
}

// reader appends rows (given maxRows) and returns true while more remain; new rows join the view
// in read order, without filtering or sorting.
bool Data::readMore(int maxRows) {
    if (!reader) return false;
    const int before = rowCount();
    bool more = false;
    try {
        more = reader(*this, maxRows);
    } catch (...) {
        // The rows read so far stay; the statement is given up.
        reader = nullptr;
        for (int i = before; i < rowCount(); ++i)
            view.push_back(i);
        throw;
    }
    for (int i = before; i < rowCount(); ++i)
        view.push_back(i);
    // Once the reader reports the end it is dropped, so isComplete() turns true and later reads do
    // nothing.
    if (!more) reader = nullptr;
    return more;
}

// Reads in batches of 4096 rows until the end, then tells listeners once.
void Data::readAll() {
    if (!reader) return;
    while (readMore(4096)) {
    }
    notify();
}

void Data::dropReader() {
    reader = nullptr;
}

void Data::notify() {
    // Iterates over a copy, so a listener may subscribe or unsubscribe during notification without
    // breaking the loop.
    const auto copy = listeners;
    for (const auto& [id, fn] : copy)
        fn();
}

namespace {

int sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Maps a three-way result to the operator; GreaterEq falls to the default, which like operators
// never reach because the callers handle them first.
bool compareOk(Term::Op op, int c) {
    switch (op) {
        case Term::Op::Equals:
            return c == 0;
        case Term::Op::NotEquals:
            return c != 0;
        case Term::Op::Less:
            return c < 0;
        case Term::Op::Greater:
            return c > 0;
        case Term::Op::LessEq:
            return c <= 0;
        default:
            return c >= 0;
    }
}

// One term against a value of any kind, as read.
bool matchesValue(const Term& t, const QVariant& v) {
    // Like operators match the display text ignoring case, so "%2.5%" finds the double 2.5 through
    // its text "2.5".
    const QString text = displayText(v);
    switch (t.op) {
        case Term::Op::Contains:
            return text.contains(t.text, Qt::CaseInsensitive);
        case Term::Op::StartsWith:
            return text.startsWith(t.text, Qt::CaseInsensitive);
        case Term::Op::EndsWith:
            return text.endsWith(t.text, Qt::CaseInsensitive);
        default:
            break;
    }
    int c;
    const int type = v.typeId();
    // Numeric comparison only when the term text parsed as a number and the value is numeric;
    // dates compare as ISO text, which orders as the dates do.
    if (t.isNumber &&
        (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Bool)) {
        const double x = v.toDouble();
        c = x < t.number ? -1 : (x > t.number ? 1 : 0);
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        c = QString::compare(text, t.text);
    } else {
        c = QString::compare(text, t.text, Qt::CaseInsensitive);
    }
    return compareOk(t.op, c);
}

}  // namespace

// Terms combine strictly left to right without precedence: "a = 1 or b = 2 and c = 3" is (a or b)
// and c. Relies on rebuildView() having set each term's folded text and number and folded the
// columns.
bool Data::passes(int row) const {
    if (!filtered || terms.isEmpty()) return true;
    bool result = false;
    bool first = true;
    for (const Term& t : terms) {
        bool ok;
        // A term on an unknown column, possible from setKeywordFilter(), never matches.
        if (t.column < 0) {
            ok = false;
        } else {
            // Texts and numbers are matched on the stored column; other kinds as read.
            const ColumnStore& col = store[size_t(t.column)];
            const ColumnStore::Kind k = col.kind(size_t(row));
            // Stored texts compare folded against the folded term text, ordinally, so case is
            // ignored without converting each row.
            if (k == ColumnStore::Text) {
                const QStringView h = col.foldedText(size_t(row));
                switch (t.op) {
                    case Term::Op::Contains:
                        ok = h.contains(t.folded);
                        break;
                    case Term::Op::StartsWith:
                        ok = h.startsWith(t.folded);
                        break;
                    case Term::Op::EndsWith:
                        ok = h.endsWith(t.folded);
                        break;
                    default:
                        ok = compareOk(t.op, sign(h.compare(t.folded)));
                        break;
                }
            } else if (t.isNumber &&
                       (k == ColumnStore::Int || k == ColumnStore::Double ||
                        k == ColumnStore::Bool) &&
                       t.op != Term::Op::Contains && t.op != Term::Op::StartsWith &&
                       t.op != Term::Op::EndsWith) {
                // Example: term "Qty > 5" on the Int 7 compares 7.0 with 5.0, so Greater holds.
                const double x = col.number(size_t(row));
                ok = compareOk(t.op, x < t.number ? -1 : (x > t.number ? 1 : 0));
            } else {
                ok = matchesValue(t, col.value(size_t(row)));
            }
        }
        // The first term's joinAnd is ignored; it only starts the result.
        if (first)
            result = ok;
        else if (t.joinAnd)
            result = result && ok;
        else
            result = result || ok;
        first = false;
    }
    return result;
}

namespace {

// Orders two rows of one column as compareValues() orders their values, reading the stored
// kinds directly where it can.
int compareCells(const ColumnStore& col, int a, int b) {
    using K = ColumnStore::Kind;
    const K ka = col.kind(size_t(a)), kb = col.kind(size_t(b));
    // Nulls sort first and equal each other.
    if (ka == K::Null || kb == K::Null) return ka == kb ? 0 : (ka == K::Null ? -1 : 1);
    const auto numeric = [](K k) { return k == K::Int || k == K::Double || k == K::Bool; };
    if (numeric(ka) && numeric(kb)) {
        const double x = col.number(size_t(a)), y = col.number(size_t(b));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ka == K::Text && kb == K::Text)
        return sign(col.foldedText(size_t(a)).compare(col.foldedText(size_t(b))));
    if ((ka == K::Date || ka == K::DateTime) && (kb == K::Date || kb == K::DateTime)) {
        const auto ms = [&](K k, int r) {
            // A Date word is a Julian day; times 86400000 it lines up with DateTime words, so a
            // date equals midnight of that day.
            return k == K::Date ? col.word(size_t(r)) * 86400000 : col.word(size_t(r));
        };
        const qint64 x = ms(ka, a), y = ms(kb, b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return compareValues(col.value(size_t(a)), col.value(size_t(b)));
}

}  // namespace

// Fast path only when every visible row is Text or Null; false lets the general comparison run.
// The column must already be folded.
bool Data::sortText(const ColumnStore& c) {
    using K = ColumnStore::Kind;
    for (const int r : view)
        if (c.kind(size_t(r)) != K::Text && c.kind(size_t(r)) != K::Null) return false;
    // A column of text (a name, a code) sorts on its folded texts taken out once, so that each
    // comparison is a plain one of characters; nulls come first, as compareCells() has them.
    const size_t rows = size_t(rowCount());
    // Keys and null flags are indexed by row number, not view position, so they span every stored
    // row though only visible ones are filled.
    std::vector<std::u16string_view> keys(rows);
    std::vector<char> null(rows, 1);
    for (const int r : view)
        if (c.kind(size_t(r)) == K::Text) {
            const QStringView t = c.foldedText(size_t(r));
            keys[size_t(r)] = std::u16string_view(t.utf16(), size_t(t.size()));
            null[size_t(r)] = 0;
        }
    // Nulls come before texts; descending swaps the arguments, so nulls then come last.
    // stable_sort keeps equal keys in their earlier order.
    const auto less = [&](int a, int b) {
        if (null[size_t(a)] || null[size_t(b)]) return null[size_t(a)] && !null[size_t(b)];
        return keys[size_t(a)] < keys[size_t(b)];
    };
    if (sortAscending)
        std::stable_sort(view.begin(), view.end(), less);
    else
        std::stable_sort(view.begin(), view.end(), [&](int a, int b) { return less(b, a); });
    return true;
}

// Recomputes the visible rows: deleted rows are dropped, the row being inserted stays, the filter
// applies when on, and an optional sort reorders the row indices. Each term's folded text and
// number are prepared here and the filtered and sorted columns are folded first, since passes()
// and the comparisons read folded text.
void Data::rebuildView(bool keepCurrent) {
    const int keep = keepCurrent ? currentRow() : -1;
    view.clear();
    const int n = rowCount();
    view.reserve(size_t(n));
    const bool filtering = filtered && !terms.isEmpty();
    if (filtering) {
        for (Term& t : terms) {
            t.folded = t.text.toCaseFolded();
            t.number = t.text.toDouble(&t.isNumber);
            if (t.column >= 0 && t.column < int(store.size())) store[size_t(t.column)].fold();
        }
    }
    for (int i = 0; i < n; ++i) {
        if (states[size_t(i)] == ResultSet::RowState::Deleted) continue;
        // A row being inserted stays visible whatever the filter says, until it is posted.
        if (i == editRow && state == EditState::Insert) {
            view.push_back(i);
            continue;
        }
        if (!filtering || passes(i)) view.push_back(i);
    }
    if (!sortColumn.isEmpty()) {
        int col = -1;
        // Column lookup ignores case; with duplicate names the last match wins, as the loop does
        // not stop.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(sortColumn, Qt::CaseInsensitive) == 0) col = i;
        if (col >= 0) {
            // The rows stay where they are; only their order in the view changes.
            const ColumnStore& c = store[size_t(col)];
            c.fold();
            if (sortText(c)) {
            } else if (sortAscending) {
                std::stable_sort(view.begin(), view.end(),
                                 [&](int a, int b) { return compareCells(c, a, b) < 0; });
            } else {
                std::stable_sort(view.begin(), view.end(),
                                 [&](int a, int b) { return compareCells(c, a, b) > 0; });
            }
        }
    }
    // The cursor goes to the first visible row unless the kept row is still visible; bof marks an
    // empty view.
    cursor = 0;
    if (keep >= 0) {
        const auto it = std::find(view.begin(), view.end(), keep);
        if (it != view.end()) cursor = int(it - view.begin());
    }
    bof = view.empty();
}

// ---------------------------------------------------------------------------------------------
// ResultSet

ResultSet::ResultSet() : d_(std::make_shared<Data>()) {}

// Copies of a ResultSet share one Data through this pointer, so a change through one is seen by
// all.
ResultSet::ResultSet(std::shared_ptr<Data> data) : d_(std::move(data)) {}

bool ResultSet::isOpen() const {
    return d_->open;
}

// The reader is dropped first so no rows are read into the cleared store; listeners are told once
// everything is reset.
void ResultSet::close() {
    d_->dropReader();
    d_->open = false;
    d_->columns.clear();
    d_->resetStore();
    d_->view.clear();
    d_->state = EditState::Browse;
    d_->editRow = -1;
    d_->notify();
}

const QString& ResultSet::sql() const {
    return d_->sql;
}

int ResultSet::columnCount() const {
    return d_->columns.size();
}

const ResultColumn& ResultSet::column(int index) const {
    return d_->columns.at(index);
}

QStringList ResultSet::columnNames() const {
    QStringList names;
    for (const ResultColumn& c : d_->columns)
        names << c.name;
    return names;
}

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < d_->columns.size(); ++i)
        if (d_->columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The number of visible rows, which needs every remaining row read first.
int ResultSet::recordCount() const {
    d_->readAll();
    return int(d_->view.size());
}

// Reads the rest only while nothing is visible, so a result with a loaded row answers without
// reading further.
bool ResultSet::isEmpty() const {
    if (d_->view.empty()) d_->readAll();
    return d_->view.empty();
}

// Visible rows loaded so far, without reading more.
int ResultSet::loadedCount() const {
    return int(d_->view.size());
}

bool ResultSet::isComplete() const {
    return !d_->reader;
}

bool ResultSet::readMore(int maxRows) {
    return d_->readMore(maxRows);
}

int ResultSet::position() const {
    return d_->cursor;
}

// A position beyond the loaded rows reads all the rest before the range check; out-of-range
// positions return false and leave the cursor alone.
bool ResultSet::setPosition(int row) {
    if (row >= int(d_->view.size())) d_->readAll();
    if (row < 0 || row >= int(d_->view.size())) return false;
    d_->cursor = row;
    d_->bof = false;
    return true;
}

void ResultSet::first() {
    d_->cursor = 0;
    d_->bof = d_->view.empty();
}

// Reaching the last loaded row reads all remaining rows, not one batch; the cursor can then stop
// at view.size(), which eof() reports.
void ResultSet::next() {
    if (d_->cursor + 1 >= int(d_->view.size())) d_->readAll();
    if (d_->cursor < int(d_->view.size())) ++d_->cursor;
    d_->bof = false;
}

// At the first row the cursor stays and bof turns on, so a backward loop ends on bof().
void ResultSet::prior() {
    if (d_->cursor > 0) {
        --d_->cursor;
    } else {
        d_->bof = true;
    }
}

void ResultSet::last() {
    d_->readAll();
    d_->cursor = d_->view.empty() ? 0 : int(d_->view.size()) - 1;
    d_->bof = d_->view.empty();
}

// Past the loaded rows it reads the rest before answering, so eof() is true only at the real end.
bool ResultSet::eof() const {
    if (d_->cursor >= int(d_->view.size())) d_->readAll();
    return d_->cursor >= int(d_->view.size());
}

bool ResultSet::bof() const {
    return d_->bof;
}

QVariant ResultSet::value(int column) const {
    const int r = d_->currentRow();
    if (r < 0 || column < 0 || column >= d_->columns.size()) return {};
    return d_->cell(r, column);
}

// An unknown name throws DbError with the name and the SQL, while value(int) returns an invalid
// value for a bad index.
QVariant ResultSet::value(const QString& name) const {
    const int c = columnIndex(name);
    if (c < 0) throw DbError(QStringLiteral("没有字段: %1").arg(name), d_->sql);
    return value(c);
}

bool ResultSet::isNull(const QString& name) const {
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

QString ResultSet::asString(const QString& name) const {
    return displayText(value(name));
}

double ResultSet::asDouble(const QString& name) const {
    const QVariant v = value(name);
    return v.isValid() ? v.toDouble() : 0.0;
}

// Doubles round to nearest with halves away from zero: 2.5 gives 3, -2.5 gives -3.
qint64 ResultSet::asInt(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

// Strings are compared, trimmed and lowercased, against the listed words, and any other string is
// false; other values are true when nonzero as a double.
bool ResultSet::asBool(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == "true" || s == "1" || s == "-1" || s == "yes" || s == QStringLiteral("是");
    }
    return v.toDouble() != 0;
}

// Strings are read through isoFromDateLiteral(); only the first ten characters (yyyy-MM-dd) of its
// result are used, so a time part is ignored. Any other type gives an invalid date.
QDate ResultSet::asDate(const QString& name) const {
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        const QString iso = isoFromDateLiteral(v.toString());
        return iso.isEmpty() ? QDate() : QDate::fromString(iso.left(10), Qt::ISODate);
    }
    return {};
}

// A date without a time becomes midnight of that day.
QDateTime ResultSet::asDateTime(const QString& name) const {
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QDate d = asDate(name);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// row indexes the view, in filtered and sorted order, not the stored rows.
QVariant ResultSet::valueAt(int row, int column) const {
    if (row >= int(d_->view.size())) d_->readAll();
    if (row < 0 || row >= int(d_->view.size()) || column < 0 || column >= d_->columns.size())
        return {};
    return d_->cell(d_->view[size_t(row)], column);
}

// Grammar is name, operator, value, joined by and/or: "[Code] like %ab% and Qty > 5" gives a
// Contains "ab" term and a Greater "5" term with joinAnd set. All rows are read first since the
// filter covers them all.
void ResultSet::setFilter(const QString& filter) {
    d_->readAll();
    d_->filterText = filter;
    d_->terms.clear();
    FilterParser p(filter);
    bool joinAnd = false;
    while (!p.atEnd()) {
        const QString name = p.name();
        const QString op = p.op();
        if (name.isEmpty() || op.isEmpty())
            throw DbError(QStringLiteral("过滤条件写法不对: %1").arg(filter));
        bool quoted = false;
        QString v = p.value(&quoted);
        // Unquoted #...# values become ISO text so they compare with the display text of dates.
        if (!quoted && v.size() > 1 && v.startsWith('#') && v.endsWith('#')) {
            const QString iso = isoFromDateLiteral(v.mid(1, v.size() - 2));
            if (iso.isEmpty()) throw DbError(QStringLiteral("无效的日期: %1").arg(v), filter);
            v = iso;
        }
        const int col = columnIndex(name);
        if (col < 0) throw DbError(QStringLiteral("没有字段: %1").arg(name), filter);
        Term t;
        if (op == "like") {
            t = likeTerm(col, v);
        } else {
            t.column = col;
            t.text = v;
            t.op = op == "="    ? Term::Op::Equals
                   : op == "<>" ? Term::Op::NotEquals
                   : op == "<"  ? Term::Op::Less
                   : op == ">"  ? Term::Op::Greater
                   : op == "<=" ? Term::Op::LessEq
                                : Term::Op::GreaterEq;
        }
        t.joinAnd = joinAnd;
        d_->terms.push_back(t);
        if (p.atEnd()) break;
        if (p.word("or"))
            joinAnd = false;
        else if (p.word("and"))
            joinAnd = true;
        else
            throw DbError(QStringLiteral("过滤条件写法不对: %1").arg(filter));
    }
    // With filtering off the terms are only stored; setFiltered(true) applies them later.
    if (d_->filtered) {
        d_->rebuildView(false);
        d_->notify();
    }
}

const QString& ResultSet::filter() const {
    return d_->filterText;
}

// Rebuilds even when turning filtering off, so hidden rows come back.
void ResultSet::setFiltered(bool on) {
    d_->readAll();
    d_->filtered = on;
    d_->rebuildView(false);
    d_->notify();
}

bool ResultSet::isFiltered() const {
    return d_->filtered;
}

// One Contains term per column, each matching word ignoring case, and filtering is switched on.
// The text for filter() is one line per column; columns not found get index -1 and never match.
void ResultSet::setKeywordFilter(const QStringList& columns, const QString& word) {
    d_->readAll();
    QStringList lines;
    d_->terms.clear();
    for (const QString& c : columns) {
        Term t;
        t.column = columnIndex(c);
        t.op = Term::Op::Contains;
        t.text = word;
        d_->terms.push_back(t);
        lines << (lines.isEmpty() ? QStringLiteral("  ") : QStringLiteral(" or ")) + '[' + c +
                     "] like %" + word + '%';
    }
    d_->filterText = lines.join('\n');
    d_->filtered = true;
    d_->rebuildView(false);
    d_->notify();
}

// The sort holds for every later rebuild of the view until the next sortBy(); an empty or unknown
// column name leaves the read order.
void ResultSet::sortBy(const QString& column, bool ascending) {
    d_->readAll();
    d_->sortColumn = column;
    d_->sortAscending = ascending;
    d_->rebuildView(false);
    d_->notify();
}

const QString& ResultSet::sortColumn() const {
    return d_->sortColumn;
}

bool ResultSet::sortAscending() const {
    return d_->sortAscending;
}

// Editable only with a target table and a database to write to.
bool ResultSet::isUpdatable() const {
    return !d_->updateTable.isEmpty() && d_->db;
}

const QString& ResultSet::updateTable() const {
    return d_->updateTable;
}

void ResultSet::setBatchUpdates(bool on) {
    d_->batch = on;
}

bool ResultSet::batchUpdates() const {
    return d_->batch;
}

ResultSet::EditState ResultSet::state() const {
    return d_->state;
}

namespace {
void requireUpdatable(const ResultSet& rs, const Data& d) {
    if (!rs.isUpdatable()) throw DbError(QStringLiteral("这个查询结果不能修改"), d.sql);
}
}  // namespace

// An open edit or insert is posted first, which writes it unless batch updates are on; the new row
// goes at the end of the view with the cursor on it.
void ResultSet::append() {
    d_->readAll();
    requireUpdatable(*this, *d_);
    if (d_->state != EditState::Browse) post();
    d_->appendRow();
    d_->editRow = d_->rowCount() - 1;
    d_->state = EditState::Insert;
    d_->view.push_back(d_->editRow);
    d_->cursor = int(d_->view.size()) - 1;
    d_->bof = false;
    d_->notify();
}

// Does nothing while already editing or inserting; otherwise the current row is copied so cancel()
// can restore it.
void ResultSet::edit() {
    d_->readAll();
    requireUpdatable(*this, *d_);
    if (d_->state != EditState::Browse) return;
    const int r = d_->currentRow();
    if (r < 0) throw DbError(QStringLiteral("没有当前记录"), d_->sql);
    d_->editRow = r;
    d_->editBackup = d_->copyRow(r);
    d_->state = EditState::Edit;
}

void ResultSet::setValue(const QString& name, const QVariant& value) {
    d_->readAll();
    const int c = columnIndex(name);
    if (c < 0) throw DbError(QStringLiteral("没有字段: %1").arg(name), d_->sql);
    // Writing to a browsed row implicitly starts an edit on the current row.
    if (d_->state == EditState::Browse) edit();
    // Values are kept as a read would return them, so the row reads back what was written.
    const JetType type = d_->columns[c].type;
    ColumnStore& col = d_->store[size_t(c)];
    col.set(size_t(d_->editRow), fromStorage(type, toStorage(type, value)));
    // The flag stays until the row is written or cancel() restores the saved flags.
    col.setChanged(size_t(d_->editRow), true);
    d_->notify();
}

namespace {

void writeRow(Data& d, int row) {
    d.db->engine().writeRow(d, row);
}

}  // namespace

// Marks the row Inserted or Modified (an Inserted row stays Inserted); without batch updates it is
// written at once and becomes Unchanged with its changed flags cleared, while in batch mode it
// waits for applyUpdates().
void ResultSet::post() {
    if (d_->state == EditState::Browse) return;
    const int r = d_->editRow;
    RowState& rowState = d_->states[size_t(r)];
    if (d_->state == EditState::Insert) {
        rowState = ResultSet::RowState::Inserted;
    } else if (rowState == ResultSet::RowState::Unchanged) {
        rowState = ResultSet::RowState::Modified;
    }
    if (!d_->batch) {
        // On failure only the Modified mark of a row that was Unchanged before the edit is undone.
        try {
            writeRow(*d_, r);
        } catch (...) {
            // The row stays in its edit state so the caller can correct it or cancel.
            if (d_->state == EditState::Edit &&
                d_->editBackup.state == ResultSet::RowState::Unchanged)
                d_->states[size_t(r)] = ResultSet::RowState::Unchanged;
            throw;
        }
        d_->states[size_t(r)] = ResultSet::RowState::Unchanged;
        for (ColumnStore& c : d_->store)
            c.setChanged(size_t(r), false);
    }
    d_->state = EditState::Browse;
    d_->editRow = -1;
    d_->notify();
}

// An inserted row is erased and the cursor moves to the last visible row; an edited row gets its
// saved values, flags, rowid and state back.
void ResultSet::cancel() {
    if (d_->state == EditState::Browse) return;
    if (d_->state == EditState::Insert) {
        const int r = d_->editRow;
        d_->eraseRow(r);
        d_->state = EditState::Browse;
        d_->editRow = -1;
        d_->rebuildView();
        d_->cursor = d_->view.empty() ? 0 : int(d_->view.size()) - 1;
    } else {
        d_->restoreRow(d_->editRow, d_->editBackup);
        d_->state = EditState::Browse;
        d_->editRow = -1;
    }
    d_->notify();
}

// Removing during an insert just cancels it; a pending edit is cancelled before the current row is
// removed.
void ResultSet::remove() {
    d_->readAll();
    requireUpdatable(*this, *d_);
    if (d_->state == EditState::Insert) {
        cancel();
        return;
    }
    if (d_->state == EditState::Edit) cancel();
    const int r = d_->currentRow();
    if (r < 0) throw DbError(QStringLiteral("没有当前记录"), d_->sql);
    RowState& rowState = d_->states[size_t(r)];
    // A row inserted in batch mode and never written has no rowid, so it just disappears.
    if (rowState == ResultSet::RowState::Inserted && d_->rowids[size_t(r)] < 0) {
        d_->eraseRow(r);
    } else if (d_->batch) {
        // In batch mode the row stays stored as Deleted, hidden from the view until applyUpdates()
        // or cancelUpdates().
        rowState = ResultSet::RowState::Deleted;
    } else {
        rowState = ResultSet::RowState::Deleted;
        try {
            writeRow(*d_, r);
        } catch (...) {
            d_->states[size_t(r)] = ResultSet::RowState::Unchanged;
            throw;
        }
        d_->eraseRow(r);
    }
    const int cursor = d_->cursor;
    // rebuildView() keeps the current row; the deleted row is gone, so put the cursor where it
    // was (the next row), as a dataset does after a deletion.
    d_->rebuildView();
    // Example: five visible rows with the cursor on the last; after the delete four remain and the
    // cursor becomes min(4, 3) = 3.
    d_->cursor = std::min(cursor, std::max(0, int(d_->view.size()) - 1));
    if (d_->view.empty()) d_->cursor = 0;
    d_->notify();
}

// Any row not Unchanged counts, including Deleted rows hidden from the view.
bool ResultSet::hasPendingUpdates() const {
    for (RowState s : d_->states)
        if (s != ResultSet::RowState::Unchanged) return true;
    return false;
}

// Posts an open edit, then writes every pending row inside one transaction, committing only when
// all writes succeed.
void ResultSet::applyUpdates() {
    if (d_->state != EditState::Browse) post();
    if (!hasPendingUpdates()) return;
    requireUpdatable(*this, *d_);
    // Only the cached rows change while writing; copies of them restore the cache on failure.
    std::vector<std::pair<int, Data::RowCopy>> saved;
    for (int r = 0; r < d_->rowCount(); ++r)
        if (d_->states[size_t(r)] != ResultSet::RowState::Unchanged)
            saved.emplace_back(r, d_->copyRow(r));
    {
        Transaction tx(*d_->db);
        try {
            for (const auto& [r, copy] : saved)
                writeRow(*d_, r);
        } catch (...) {
            for (const auto& [r, copy] : saved)
                d_->restoreRow(r, copy);  // the cache stays as it was, to apply again
            throw;
        }
        tx.commit();
    }
    // After the commit, Deleted rows leave the cache and the rest become Unchanged with their
    // changed flags cleared.
    std::vector<char> keep(size_t(d_->rowCount()), 1);
    for (const auto& [r, copy] : saved) {
        if (d_->states[size_t(r)] == ResultSet::RowState::Deleted) {
            keep[size_t(r)] = 0;
            continue;
        }
        d_->states[size_t(r)] = ResultSet::RowState::Unchanged;
        for (ColumnStore& c : d_->store)
            c.setChanged(size_t(r), false);
    }
    d_->keepRows(keep);
    d_->rebuildView();
    d_->notify();
}

// Inserted rows are dropped and Deleted rows restored from the cache; any Modified row forces a
// requery, which rereads every row.
void ResultSet::cancelUpdates() {
    if (d_->state != EditState::Browse) cancel();
    std::vector<char> keep(size_t(d_->rowCount()), 1);
    bool modified = false;
    for (int r = 0; r < d_->rowCount(); ++r) {
        RowState& s = d_->states[size_t(r)];
        if (s == ResultSet::RowState::Inserted) {
            keep[size_t(r)] = 0;
        } else if (s == ResultSet::RowState::Deleted) {
            s = ResultSet::RowState::Unchanged;
        } else if (s == ResultSet::RowState::Modified) {
            // Edited rows cannot be restored from the cache alone: reread them below.
            modified = true;
        }
    }
    d_->keepRows(keep);
    if (modified) {
        requery();
        return;
    }
    d_->rebuildView();
    d_->notify();
}

// Reruns the same SQL with the same parameters and takes the new columns, rows and target table,
// keeping filter, sort and listeners; pending changes are lost and the cursor returns to the first
// row. Without a database it does nothing.
void ResultSet::requery() {
    if (!d_->db) return;
    d_->dropReader();
    ResultSet fresh = d_->db->open(d_->sql, d_->params);
    d_->columns = fresh.d_->columns;
    d_->store = std::move(fresh.d_->store);
    d_->rowids = std::move(fresh.d_->rowids);
    d_->states = std::move(fresh.d_->states);
    d_->updateTable = fresh.d_->updateTable;
    d_->state = EditState::Browse;
    d_->editRow = -1;
    d_->open = true;
    // Filter terms refer to columns by index; the columns are the same after a requery.
    d_->rebuildView();
    d_->cursor = 0;
    d_->notify();
}

// Ids count up from nextListener and are not reused.
int ResultSet::subscribe(Listener listener) {
    const int id = d_->nextListener++;
    d_->listeners[id] = std::move(listener);
    return id;
}

void ResultSet::unsubscribe(int id) {
    d_->listeners.erase(id);
}

}  // namespace jxc::db
