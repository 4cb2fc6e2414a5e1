/*
 * Turns statements written in the Jet dialect into SQLite text, or server text for the Postgres
 * dialect. A statement is cut into tokens, which Stmt indexes by bracket depth and matching
 * bracket; the Rewriter passes then change only the text of tokens in place, and Stmt::text joins
 * them again. translate first swaps each literal for a two-character marker, so statements that
 * differ only in their values share one cached Translation, and then splices the literals back;
 * bind returns that cached form with the values as parameters. Column types come from the schema
 * lookup and are cached until schemaChanged clears them.
 */
#include "core/db/translator.h"

#include <algorithm>

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/quote.h"

namespace jxc::db {

namespace {

// Op holds any punctuation not named here, the two-character operators and the "||" that rewrites
// produce.
enum class T { Space, Word, Name, String, Number, Op, LParen, RParen, Comma, Dot, Semi, Param };

// Passes change only text; an emptied text drops the token from the output while its place, depth
// and match stay.
struct Tok {
    T type;
    QString text;   // SQLite text written out
    QString word;   // lower-case word for Word tokens, unquoted name for Name tokens
    QString value;  // unquoted value of String tokens
};

// Any character above 0x7F counts as a letter, so names in Chinese and other scripts read as
// words; "$" may continue a name but not start one.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == '_' || c.unicode() >= 0x80;
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$' || c.unicode() >= 0x80;
}

// For example O'Brien becomes 'O''Brien'.
QString quoteString(const QString& v) {
    QString s = v;
    s.replace('\'', "''");
    return '\'' + s + '\'';
}

// Names compare without regard to case in the dialect; the server keeps quoted names as
// written, so there they are written in the lower case that unquoted names fold to.
QString quoteName(const QString& v, Dialect dialect) {
    return quotedName(dialect == Dialect::Postgres ? v.toLower() : v);
}

// Tokens of punctuation share these strings instead of allocating their own.
const QString& constant(QChar c) {
    // Static, so the references handed out stay valid for the whole run; an unknown character gets
    // an empty string, which the tokenizer checks before falling back to a string of its own.
    static const QString space(" "), lparen("("), rparen(")"), comma(","), dot("."), semi(";"),
        param("?"), eq("="), lt("<"), gt(">"), plus("+"), minus("-"), star("*"), slash("/"),
        amp("&");
    switch (c.unicode()) {
        case ' ':
            return space;
        case '(':
            return lparen;
        case ')':
            return rparen;
        case ',':
            return comma;
        case '.':
            return dot;
        case ';':
            return semi;
        case '?':
            return param;
        case '=':
            return eq;
        case '<':
            return lt;
        case '>':
            return gt;
        case '+':
            return plus;
        case '-':
            return minus;
        case '*':
            return star;
        case '/':
            return slash;
        case '&':
            return amp;
        default:
            break;
    }
    static const QString none;
    return none;
}

// One pass from left to right; each branch takes exactly one token and moves i past it. It throws
// a DbError for an unclosed string, bracket, backquote or date, and for a date that
// isoFromDateLiteral refuses.
std::vector<Tok> tokenize(const QString& sql, Dialect dialect) {
    std::vector<Tok> out;
    out.reserve(sql.size() / 3);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // The marker keeps its two characters as text so that splice finds it again after the
        // rewrites. N becomes a Number, so topN and the other passes treat it as a number; S and D
        // become String tokens, as real strings and dates do.
        if (c.unicode() == 1 && i + 1 < n) {
            // A literal taken out of the statement by the shape cache: S text, D date, N number.
            const QChar kind = sql[i + 1];
            out.push_back({kind == 'N' ? T::Number : T::String, sql.mid(i, 2), {}, {}});
            i += 2;
        } else if (c.isSpace()) {
            int j = i;
            while (j < n && sql[j].isSpace())
                ++j;
            // White space between tokens carries no meaning; one space keeps tokens apart.
            out.push_back({T::Space, constant(' '), {}, {}});
            i = j;
        } else if (c == '\'' || c == '"') {
            // Jet takes both quote kinds as string delimiters; a doubled quote stands for one.
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += sql[j++];
            }
            if (!closed) throw DbError(QStringLiteral("字符串没有结束引号"), sql);
            out.push_back({T::String, quoteString(value), {}, value});
            i = j;
        } else if (c == '[') {
            // Brackets neither nest nor escape: the first ] ends the name. word keeps the name in
            // lower case for comparisons, value keeps it as written.
            const int close = sql.indexOf(']', i + 1);
            if (close < 0) throw DbError(QStringLiteral("名称没有结束的 ]"), sql);
            const QString name = sql.mid(i + 1, close - i - 1);
            out.push_back({T::Name, quoteName(name, dialect), name.toLower(), name});
            i = close + 1;
        } else if (c == '`') {
            const int close = sql.indexOf('`', i + 1);
            if (close < 0) throw DbError(QStringLiteral("名称没有结束的 `"), sql);
            const QString name = sql.mid(i + 1, close - i - 1);
            out.push_back({T::Name, quoteName(name, dialect), name.toLower(), name});
            i = close + 1;
        } else if (c == '#') {
            const int close = sql.indexOf('#', i + 1);
            if (close < 0) throw DbError(QStringLiteral("日期没有结束的 #"), sql);
            const QString body = sql.mid(i + 1, close - i - 1);
            const QString iso = isoFromDateLiteral(body);
            if (iso.isEmpty()) throw DbError(QStringLiteral("无效的日期: #%1#").arg(body), sql);
            out.push_back({T::String, quoteString(iso), {}, iso});
            i = close + 1;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == '.') {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                int k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            out.push_back({T::Number, sql.mid(i, j - i), {}, {}});
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            const QString w = sql.mid(i, j - i);
            // Lower-casing is skipped when the word holds no capital, which saves a copy for the
            // most common case.
            bool lower = true;
            for (QChar ch : w)
                lower = lower && !ch.isUpper();
            out.push_back({T::Word, w, lower ? w : w.toLower(), {}});
            i = j;
        } else if (c == '(') {
            out.push_back({T::LParen, constant('('), {}, {}});
            ++i;
        } else if (c == ')') {
            out.push_back({T::RParen, constant(')'), {}, {}});
            ++i;
        } else if (c == ',') {
            out.push_back({T::Comma, constant(','), {}, {}});
            ++i;
        } else if (c == '.') {
            out.push_back({T::Dot, constant('.'), {}, {}});
            ++i;
        } else if (c == ';') {
            out.push_back({T::Semi, constant(';'), {}, {}});
            ++i;
        } else if (c == '?') {
            out.push_back({T::Param, constant('?'), {}, {}});
            ++i;
        } else {
            // Two-character operators are tried first, so "<>" stays one Op; any other character,
            // such as "%", becomes an Op of its own.
            static const QStringList twoChar = {"<=", ">=", "<>", "!=", "||", "=="};
            const QString two = sql.mid(i, 2);
            if (twoChar.contains(two)) {
                out.push_back({T::Op, two, {}, {}});
                i += 2;
            } else {
                const QString& k = constant(c);
                out.push_back({T::Op, k.isEmpty() ? QString(c) : k, {}, {}});
                ++i;
            }
        }
    }
    return out;
}

// The statement as a token list with its paren structure.
class Stmt {
public:
    // Indexed once here; passes only change text afterwards, so depth and match stay valid for the
    // statement's whole life.
    explicit Stmt(std::vector<Tok> toks) : t(std::move(toks)) { index(); }

    std::vector<Tok> t;
    std::vector<int> depth;  // depth of each token; a paren has the depth outside it
    std::vector<int> match;  // index of the matching paren, -1 for others

    // For "f(a)" the depths are 0,0,1,0 and the brackets at 1 and 3 match each other. An unmatched
    // ")" is skipped and keeps match -1; an unmatched "(" also keeps -1 and leaves every later
    // token one level deeper.
    void index() {
        depth.assign(t.size(), 0);
        match.assign(t.size(), -1);
        std::vector<int> stack;
        for (int i = 0; i < size(); ++i) {
            depth[i] = int(stack.size());
            if (t[i].type == T::LParen) {
                stack.push_back(i);
            } else if (t[i].type == T::RParen) {
                if (stack.empty()) continue;
                const int open = stack.back();
                stack.pop_back();
                depth[i] = int(stack.size());
                match[i] = open;
                match[open] = i;
            }
        }
    }

    int size() const { return int(t.size()); }
    // Indices off either end, such as -1 from prev or size() from next, give false, so callers can
    // chain next and prev without bound checks.
    bool isWord(int i, const char* w) const {
        return i >= 0 && i < size() && t[i].type == T::Word && t[i].word == QLatin1String(w);
    }
    // Next token that is not white space, or size().
    int next(int i) const {
        ++i;
        while (i < size() && t[i].type == T::Space)
            ++i;
        return i;
    }
    // -1 when only white space lies before.
    int prev(int i) const {
        --i;
        while (i >= 0 && t[i].type == T::Space)
            --i;
        return i;
    }
    // One extra character per token is reserved for the separating spaces added below.
    QString text() const {
        qsizetype size = 0;
        for (const Tok& k : t)
            size += k.text.size() + 1;
        QString s;
        s.reserve(size);
        for (const Tok& k : t) {
            // Jet has no comments: "a--1" is a minus and a negative number, which SQLite would
            // read as the start of a comment unless the two signs are kept apart.
            if (!s.isEmpty() && !k.text.isEmpty()) {
                const QChar last = s.back(), first = k.text.front();
                // For example the tokens of "a--1" come out as "a- -1"; "/" followed by "*"
                // likewise gets a space so it cannot open a block comment.
                if ((last == '-' && first == '-') || (last == '/' && first == '*')) s += ' ';
            }
            s += k.text;
        }
        return s;
    }
    // First token at or after from that is the word w at the given depth, before end; -1.
    int findWord(int from, int end, const char* w, int d) const {
        for (int i = from; i < end; ++i)
            if (depth[i] == d && isWord(i, w)) return i;
        return -1;
    }
};

// Words that end an operand of a "+" chain; they also never count as a table, alias or column name
// when select lists and from clauses are read.
const QSet<QString>& boundaryWords() {
    static const QSet<QString> words = {
        "select", "from",    "where", "and",   "or",     "not",   "as",   "when",
        "then",   "else",    "end",   "set",   "values", "by",    "on",   "having",
        "like",   "between", "in",    "is",    "case",   "union", "all",  "distinct",
        "top",    "into",    "group", "order", "join",   "inner", "left", "right",
        "outer",  "asc",     "desc",  "limit", "exists", "escape"};
    return words;
}

// Comparisons end a "+" chain, so in "a+1=b" only "a+1" is looked at.
bool isComparison(const Tok& k) {
    if (k.type != T::Op) return false;
    static const QSet<QString> ops = {"=", "<", ">", "<=", ">=", "<>", "!=", "=="};
    return ops.contains(k.text);
}

// Function names of the dialect that SQLite spells differently or lacks.
const QHash<QString, QString>& functionRenames() {
    // Applied only to an unqualified word directly followed by "(", so a column called len is left
    // alone. cint and clng share one target, as do cdate and datevalue.
    static const QHash<QString, QString> names = {
        {"isnull", "jet_isnull"},   {"len", "length"},
        {"mid", "substr"},          {"ucase", "upper"},
        {"lcase", "lower"},         {"left", "jet_left"},
        {"right", "jet_right"},     {"now", "jet_now"},
        {"year", "jet_year"},       {"month", "jet_month"},
        {"day", "jet_day"},         {"format", "jet_format"},
        {"cstr", "jet_cstr"},       {"cdbl", "jet_cdbl"},
        {"ccur", "jet_ccur"},       {"clng", "jet_clng"},
        {"cint", "jet_clng"},       {"val", "jet_val"},
        {"int", "jet_int"},         {"fix", "jet_fix"},
        {"nz", "jet_nz"},           {"cdate", "jet_cdate"},
        {"datevalue", "jet_cdate"}, {"space", "jet_space"},
        {"string", "jet_string"},   {"sgn", "sign"},
        {"weekday", "jet_weekday"}};
    return names;
}

QString declaration(JetType type, int size, Dialect dialect) {
    return dialect == Dialect::Postgres ? postgresDeclaration(type, size)
                                        : sqliteDeclaration(type, size);
}

}  // namespace

// Accepts year first (four digits, then month and day joined by -, / or .) or month first with a
// four-digit year last, then optionally a space or T and h:mm or h:mm:ss. Anything else gives an
// empty string. For example "1/5/2026" has parts 1,5,2026 with 1,1,4 digits, so it reads as month
// 1, day 5, year 2026 and gives "2026-01-05"; "2026-1-5 8:30" gives "2026-01-05 08:30:00".
QString isoFromDateLiteral(const QString& body) {
    // Numbers of the literal in order: three date parts, then up to three time parts.
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int digits[6] = {0, 0, 0, 0, 0, 0};
    int n = 0;
    int i = 0;
    const int size = int(body.size());
    while (i < size && body[i].isSpace())
        ++i;
    int end = size;
    while (end > i && body[end - 1].isSpace())
        --end;
    // An empty or all-space body is no date.
    if (i >= end) return {};
    while (i < end) {
        // At most six numbers of at most four digits each, so no part can overflow.
        if (n >= 6) return {};
        if (!body[i].isDigit()) return {};
        while (i < end && body[i].isDigit()) {
            if (digits[n] >= 4) return {};
            parts[n] = parts[n] * 10 + body[i].digitValue();
            ++digits[n];
            ++i;
        }
        ++n;
        if (i >= end) break;
        const QChar sep = body[i];
        // The separator depends on how many numbers came before it; one or more spaces or T's may
        // follow the date. Different date separators may be mixed, as in "2026-1/5".
        if (n < 3) {
            if (sep != '-' && sep != '/' && sep != '.') return {};
            ++i;
        } else if (n == 3) {
            if (sep != ' ' && sep != 'T') return {};
            while (i < end && (body[i] == ' ' || body[i] == 'T'))
                ++i;
        } else {
            if (sep != ':') return {};
            ++i;
        }
    }
    // Three numbers are a date, five add hours and minutes, six add seconds; four (an hour alone)
    // is refused.
    if (n != 3 && n != 5 && n != 6) return {};
    int y, m, d;
    // With the year first the month and day take at most two digits, so "2026-001-05" is refused.
    if (digits[0] == 4) {
        y = parts[0];
        m = parts[1];
        d = parts[2];
        if (digits[1] > 2 || digits[2] > 2) return {};
    } else if (digits[2] == 4 && digits[0] <= 2 && digits[1] <= 2) {
        m = parts[0];  // month first, as Jet reads a literal with the year last
        d = parts[1];
        y = parts[2];
    } else {
        return {};
    }
    // QDate::isValid refuses month 13 and February 30; a year below 1000 is refused so that the
    // output always has four year digits.
    if (!QDate::isValid(y, m, d) || y < 1000) return {};
    char buf[20];
    // The text is written at fixed places; the year goes out as two halves, 2026 as "20" and "26".
    auto put2 = [&buf](int at, int v) {
        buf[at] = char('0' + v / 10);
        buf[at + 1] = char('0' + v % 10);
    };
    put2(0, y / 100);
    put2(2, y % 100);
    buf[4] = '-';
    put2(5, m);
    buf[7] = '-';
    put2(8, d);
    int length = 10;
    if (n > 3) {
        // The hour takes one or two digits, minutes and seconds exactly two: "8:30" passes, "8:3"
        // does not. With five numbers the seconds part is still 0.
        if (digits[3] > 2 || digits[4] != 2 || (n == 6 && digits[5] != 2)) return {};
        if (!QTime::isValid(parts[3], parts[4], parts[5])) return {};
        // Midnight is dropped: "2026-1-5 0:00" gives just "2026-01-05".
        if (parts[3] || parts[4] || parts[5]) {
            buf[10] = ' ';
            put2(11, parts[3]);
            buf[13] = ':';
            put2(14, parts[4]);
            buf[16] = ':';
            put2(17, parts[5]);
            length = 19;
        }
    }
    return QString::fromLatin1(buf, length);
}

JetTranslator::JetTranslator(SchemaLookup schema, Dialect dialect)
    : schema_(std::move(schema)), dialect_(dialect) {}

// Clears everything the schema shaped: cached shapes (their text depends on column types) and both
// column caches; the map of column names to types is built again on its next use.
void JetTranslator::schemaChanged() {
    cache_.clear();
    columnTypes_.clear();
    columnTypesLoaded_ = false;
    tableColumns_.clear();
}

// Kept per lower-case table name, empty answers included, so a missing table is asked about once
// until schemaChanged; without a column lookup every table has no columns.
QList<ColumnInfo> JetTranslator::columnsOf(const QString& table) {
    const QString key = table.toLower();
    auto it = tableColumns_.find(key);
    if (it == tableColumns_.end())
        it = tableColumns_.insert(key,
                                  schema_.columns ? schema_.columns(table) : QList<ColumnInfo>{});
    return it.value();
}

// Built lazily on first use by reading every table's columns. A name gets a type only when all
// tables holding it agree; two text types count as agreeing and the first one seen is kept. For
// example bianhao is Text in both sp and khinfo, so it maps to Text; a name that is Long in one
// table and Currency in another maps to Unknown.
JetType JetTranslator::typeOfColumnName(const QString& column) {
    if (!columnTypesLoaded_) {
        columnTypesLoaded_ = true;
        if (schema_.tables) {
            QHash<QString, JetType> seen;
            QSet<QString> ambiguous;
            for (const QString& table : schema_.tables()) {
                for (const ColumnInfo& c : columnsOf(table)) {
                    const QString key = c.name.toLower();
                    auto it = seen.find(key);
                    if (it == seen.end())
                        seen.insert(key, c.type);
                    else if (it.value() != c.type &&
                             !(isTextType(it.value()) && isTextType(c.type)))
                        ambiguous.insert(key);
                }
            }
            for (auto it = seen.begin(); it != seen.end(); ++it)
                if (!ambiguous.contains(it.key())) columnTypes_.insert(it.key(), it.value());
        }
    }
    return columnTypes_.value(column.toLower(), JetType::Unknown);
}

namespace {

// Where the literals of a statement stand, so that statements differing only in their values
// share one translation.
struct Shape {
    struct Literal {
        char kind;          // 'S' text, 'D' date, 'N' number
        int start, length;  // in the statement, delimiters included
    };
    QString key;
    QVector<Literal> literals;
};

// The key is the statement with each literal replaced by character 1 and a kind letter; text
// between literals is copied once, as the scan reaches the next literal. Names in brackets or
// backquotes are skipped whole so their contents never count as literals. lastWordStart/End mark
// the word just before, reset by any other non-space character. For example "select top 2 * from t
// where a=5" gives the key "select top 2 * from t where a=" plus the marker, and one literal: the
// 2 follows top and stays.
Shape scanLiterals(const QString& sql) {
    Shape shape;
    const int n = int(sql.size());
    const QChar* p = sql.constData();
    int copied = 0;  // the statement up to here is in the key
    auto literal = [&](char kind, int start, int end) {
        shape.key += QStringView(p + copied, start - copied);
        shape.key += QChar(1);
        shape.key += QLatin1Char(kind);
        shape.literals.push_back({kind, start, end - start});
        copied = end;
    };
    if (n > 0) shape.key.reserve(n);
    int lastWordStart = -1, lastWordEnd = -1;
    bool ordering = false, afterComma = false;
    for (int i = 0; i < n;) {
        const QChar c = p[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            for (;;) {
                if (j >= n) throw DbError(QStringLiteral("字符串没有结束引号"), sql);
                if (p[j] == c) {
                    if (j + 1 < n && p[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            literal('S', i, j + 1);
            i = j + 1;
            lastWordStart = lastWordEnd = -1;
        } else if (c == '#') {
            const int close = int(sql.indexOf('#', i + 1));
            if (close < 0) throw DbError(QStringLiteral("日期没有结束的 #"), sql);
            literal('D', i, close + 1);
            i = close + 1;
            lastWordStart = lastWordEnd = -1;
        } else if (c == '[' || c == '`') {
            const int close = int(sql.indexOf(c == '[' ? ']' : '`', i + 1));
            if (close < 0)
                throw DbError(QStringLiteral("名称没有结束的 %1").arg(c == '[' ? ']' : '`'), sql);
            i = close + 1;
            lastWordStart = lastWordEnd = -1;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && p[i + 1].isDigit())) {
            int j = i;
            while (j < n && (p[j].isDigit() || p[j] == '.'))
                ++j;
            if (j < n && (p[j] == 'e' || p[j] == 'E')) {
                int k = j + 1;
                if (k < n && (p[k] == '+' || p[k] == '-')) ++k;
                if (k < n && p[k].isDigit()) {
                    while (k < n && p[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            // The count of "top n" and column numbers of "order by" / "group by" shape the
            // statement; other numbers are values.
            const bool topCount = lastWordEnd - lastWordStart == 3 &&
                                  QStringView(p + lastWordStart, 3)
                                          .compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
            // Inside an order by or group by list a number right after "by" or after a comma is a
            // column position: "order by 2, 1" keeps both in the key.
            const bool position =
                ordering &&
                (afterComma || (lastWordEnd - lastWordStart == 2 &&
                                QStringView(p + lastWordStart, 2)
                                        .compare(QLatin1String("by"), Qt::CaseInsensitive) == 0));
            if (!topCount && !position) literal('N', i, j);
            afterComma = false;
            i = j;
            lastWordStart = lastWordEnd = -1;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(p[j]))
                ++j;
            const QStringView w(p + i, j - i);
            // "by" right after "order" or "group" starts such a list; having, union or limit end
            // it.
            if (w.compare(QLatin1String("by"), Qt::CaseInsensitive) == 0 &&
                lastWordEnd - lastWordStart == 5 &&
                (QStringView(p + lastWordStart, 5)
                         .compare(QLatin1String("order"), Qt::CaseInsensitive) == 0 ||
                 QStringView(p + lastWordStart, 5)
                         .compare(QLatin1String("group"), Qt::CaseInsensitive) == 0))
                ordering = true;
            else if (w.compare(QLatin1String("having"), Qt::CaseInsensitive) == 0 ||
                     w.compare(QLatin1String("union"), Qt::CaseInsensitive) == 0 ||
                     w.compare(QLatin1String("limit"), Qt::CaseInsensitive) == 0)
                ordering = false;
            afterComma = false;
            lastWordStart = i;
            lastWordEnd = j;
            i = j;
        } else {
            // A closing bracket ends a list, so an order by inside a sub-select does not reach
            // past it.
            if (c == ')') ordering = false;
            if (!c.isSpace()) {
                // Spaces leave afterComma as it is, so "order by 1, 2" still sees the comma before
                // 2.
                afterComma = c == ',';
                lastWordStart = lastWordEnd = -1;
            }
            ++i;
        }
    }
    // With no literals the key is the statement itself.
    if (shape.literals.isEmpty()) {
        shape.key = sql;
    } else {
        shape.key += QStringView(p + copied, n - copied);
    }
    return shape;
}

// The SQLite text of one literal.
void appendLiteral(QString& out, const Shape::Literal& lit, const QString& sql) {
    const QStringView raw = QStringView(sql).mid(lit.start, lit.length);
    // Numbers go back verbatim; dates are checked again here, since the cached shape never saw
    // this value, and an invalid one throws.
    if (lit.kind == 'N') {
        out += raw;
    } else if (lit.kind == 'D') {
        const QString iso = isoFromDateLiteral(raw.mid(1, raw.size() - 2).toString());
        if (iso.isEmpty()) throw DbError(QStringLiteral("无效的日期: %1").arg(raw), sql);
        out += '\'';
        out += iso;
        out += '\'';
    } else if (raw.front() == '\'') {
        out += raw;  // already in SQLite's form
    } else {
        // For example "a""b" gives a"b and then 'a"b'.
        QString value = raw.mid(1, raw.size() - 2).toString();
        value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        out += quoteString(value);
    }
}

// The n-th marker in the translated text gets the n-th literal of the statement. Passes only add
// text before or after tokens and never move them, so the markers keep the order of the literals;
// a marker past the last literal is left as it is.
QString splice(const QString& translated, const Shape& shape, const QString& sql) {
    QString out;
    out.reserve(translated.size() + sql.size());
    int next = 0;
    int from = 0;
    const int n = int(translated.size());
    for (int i = 0; i < n; ++i) {
        if (translated[i].unicode() == 1 && i + 1 < n && next < shape.literals.size()) {
            out += QStringView(translated).mid(from, i - from);
            appendLiteral(out, shape.literals[next++], sql);
            ++i;
            from = i + 1;
        }
    }
    out += QStringView(translated).mid(from);
    return out;
}

// Leading spaces and brackets are skipped and the first run of letters is compared without regard
// to case, so "  (CREATE table" counts. These statements bypass the shape cache, which keeps sizes
// such as varchar(50) as numbers that the DDL translation reads with toInt, rather than markers.
bool isDdlOrControl(const QString& sql) {
    int i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == '('))
        ++i;
    int j = i;
    while (j < sql.size() && sql[j].isLetter())
        ++j;
    const QStringView head = QStringView(sql).mid(i, j - i);
    for (const char* w : {"create", "alter", "drop", "begin", "commit", "rollback"})
        if (head.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The cache is emptied whole, not trimmed, once it holds more than 5000 shapes. boundSql turns
// each two-character marker into one "?". The reference is only good until the cache changes
// again, so translate and bind copy it at once.
const Translation& JetTranslator::shapeTranslation(const QString& key) {
    auto it = cache_.constFind(key);
    if (it == cache_.constEnd()) {
        if (cache_.size() > 5000) cache_.clear();
        Translation tr = translateUncached(key);
        // The bound form: each literal marker becomes a parameter.
        QString bound = tr.sql;
        for (qsizetype i = bound.indexOf(QChar(1)); i >= 0; i = bound.indexOf(QChar(1), i + 1))
            bound.replace(i, 2, QStringLiteral("?"));
        tr.boundSql = bound;
        tr.shapeKey = key;
        it = cache_.insert(key, tr);
    }
    return it.value();
}

bool isDdlOrControlStatement(const QString& sql) {
    return isDdlOrControl(sql);
}

Translation JetTranslator::translate(const QString& jetSql) {
    if (isDdlOrControl(jetSql)) return translateUncached(jetSql);
    // Statements differing only in their values share one translation: the values are taken
    // out, the shape is translated once, and the values are put back in.
    const Shape shape = scanLiterals(jetSql);
    Translation tr = shapeTranslation(shape.key);
    if (!shape.literals.isEmpty()) tr.sql = splice(tr.sql, shape, jetSql);
    return tr;
}

// The values come in literal order, the same order as the "?" of boundSql. A number becomes an
// integer when it parses as one ("12" gives 12) and a double otherwise ("1.5"); a date becomes its
// ISO text; a string loses its quotes, and a doubled quote of its own kind is halved, so 'O''B'
// gives O'B.
BoundForm JetTranslator::bind(const QString& jetSql) {
    const Shape shape = scanLiterals(jetSql);
    BoundForm form{shapeTranslation(shape.key), {}};
    form.values.reserve(shape.literals.size());
    for (const Shape::Literal& lit : shape.literals) {
        const QStringView raw = QStringView(jetSql).mid(lit.start, lit.length);
        if (lit.kind == 'N') {
            bool ok = false;
            const qlonglong i = raw.toLongLong(&ok);
            form.values.push_back(ok ? QVariant(i) : QVariant(raw.toDouble()));
        } else if (lit.kind == 'D') {
            const QString iso = isoFromDateLiteral(raw.mid(1, raw.size() - 2).toString());
            if (iso.isEmpty()) throw DbError(QStringLiteral("无效的日期: %1").arg(raw), jetSql);
            form.values.push_back(iso);
        } else {
            const QChar q = raw.front();
            QString value = raw.mid(1, raw.size() - 2).toString();
            if (value.contains(q)) value.replace(QString(2, q), QString(q));
            form.values.push_back(value);
        }
    }
    return form;
}

namespace {

// The passes run in the order translateUncached calls them; the type and column lookups call back
// into the translator's caches.
class Rewriter {
public:
    Rewriter(Stmt& s, std::function<JetType(const QString&)> typeOfName,
             std::function<QList<ColumnInfo>(const QString&)> columnsOf, Dialect dialect)
        : s(s),
          typeOfName(std::move(typeOfName)),
          columnsOf(std::move(columnsOf)),
          dialect(dialect) {}

    Stmt& s;
    std::function<JetType(const QString&)> typeOfName;
    std::function<QList<ColumnInfo>(const QString&)> columnsOf;
    Dialect dialect;
    // Zero-based ordinals among all "?" of the statement, counted from its start.
    QVector<int> moneyParams;  // see Translation::moneyParams

    // "delete * from" loses the "*"; "delete t.* from" loses the table name, dot and star, with
    // the spaces between them.
    void deleteStar() {
        for (int i = 0; i < s.size(); ++i) {
            if (!s.isWord(i, "delete")) continue;
            int j = s.next(i);
            // delete t.* from t
            if (j < s.size() && (s.t[j].type == T::Word || s.t[j].type == T::Name)) {
                const int dot = s.next(j);
                const int star = s.next(dot);
                if (dot < s.size() && s.t[dot].type == T::Dot && star < s.size() &&
                    s.t[star].text == "*") {
                    for (int k = j; k <= star; ++k)
                        s.t[k].text.clear();
                }
            } else if (j < s.size() && s.t[j].type == T::Op && s.t[j].text == "*") {
                s.t[j].text.clear();
            }
        }
    }

    // "&" becomes "||", true and false become 1 and 0, and a word directly followed by "(" may be
    // renamed. A word after a dot is a column of a table, so t.left stays. date() and time()
    // become jet_today and jet_time only with empty brackets; date(x) is left as it is.
    void literalsAndFunctions() {
        for (int i = 0; i < s.size(); ++i) {
            Tok& k = s.t[i];
            if (k.type == T::Op && k.text == "&") {
                k.text = "||";
            } else if (k.type == T::Word) {
                const int p = s.prev(i);
                const bool qualified = p >= 0 && s.t[p].type == T::Dot;
                if (qualified) continue;
                if (k.word == "true") {
                    k.text = "1";
                } else if (k.word == "false") {
                    k.text = "0";
                } else {
                    const int n = s.next(i);
                    if (n < s.size() && s.t[n].type == T::LParen) {
                        auto it = functionRenames().constFind(k.word);
                        if (it != functionRenames().constEnd()) {
                            // date() without arguments is today's date in Jet.
                            k.text = it.value();
                        } else if (k.word == "date" && s.next(n) < s.size() &&
                                   s.t[s.next(n)].type == T::RParen) {
                            k.text = "jet_today";
                        } else if (k.word == "time" && s.next(n) < s.size() &&
                                   s.t[s.next(n)].type == T::RParen) {
                            k.text = "jet_time";
                        }
                    }
                }
            }
        }
    }

    // Whether an operand (tokens from..to inclusive) is text: a string literal, a text
    // column, or a call of a function that gives text.
    bool operandIsText(int from, int to) {
        // Only the first token of the operand decides; a bracket around it is looked into, so
        // "('a')" counts as text.
        int i = from;
        while (i <= to && s.t[i].type == T::Space)
            ++i;
        if (i > to) return false;
        const Tok& k = s.t[i];
        if (k.type == T::String) return true;
        if (k.type == T::LParen && s.match[i] >= 0) return operandIsText(i + 1, s.match[i] - 1);
        if (k.type == T::Word || k.type == T::Name) {
            int n = s.next(i);
            if (n <= to && s.t[n].type == T::LParen) {
                static const QSet<QString> textFunctions = {
                    "trim",  "ltrim", "rtrim", "mid",    "substr", "left",  "right",  "ucase",
                    "lcase", "upper", "lower", "format", "cstr",   "space", "string", "replace"};
                // A call counts as text only for a function known to give text; any other call
                // does not.
                return k.type == T::Word && textFunctions.contains(k.word);
            }
            QString column = k.type == T::Word ? k.word : k.value;
            // t.col: the column is the last name
            while (n <= to && s.t[n].type == T::Dot) {
                const int c = s.next(n);
                if (c > to) break;
                column = s.t[c].type == T::Word ? s.t[c].word : s.t[c].value;
                n = s.next(c);
            }
            // The type comes from the name alone across all tables, so a name whose tables
            // disagree gives Unknown and counts as not text.
            return isTextType(typeOfName(column));
        }
        return false;
    }

    bool isBoundary(int i) {
        const Tok& k = s.t[i];
        if (k.type == T::Comma || k.type == T::Semi || isComparison(k)) return true;
        if (k.type == T::Word && boundaryWords().contains(k.word)) return true;
        return false;
    }

    // For each "+" not yet handled, the chain around it is taken at the same depth up to a
    // boundary token or the enclosing bracket, with whole bracketed groups skipped. The chain is
    // split into operands at "+" and "-"; if any operand is text every "+" of the chain becomes
    // "||", while "-" stays. So 'a'+qtriqi+'b' joins throughout and jifen+2 stays an addition. The
    // chain's pluses are marked done so they are not looked at again.
    void plusJoinsText() {
        std::vector<bool> done(s.size(), false);
        for (int i = 0; i < s.size(); ++i) {
            if (done[i] || s.t[i].type != T::Op || s.t[i].text != "+") continue;
            const int d = s.depth[i];
            // Chain bounds at this depth.
            int start = i;
            // A ")" jumps to its "(", so a call such as iif(...) before the "+" belongs to the
            // first operand.
            for (int j = i - 1; j >= 0; --j) {
                if (s.depth[j] < d) break;
                if (s.t[j].type == T::RParen && s.depth[j] == d && s.match[j] >= 0) {
                    j = s.match[j];
                    start = j;
                    continue;
                }
                if (s.depth[j] == d && isBoundary(j)) break;
                start = j;
            }
            int end = i;
            for (int j = i + 1; j < s.size(); ++j) {
                if (s.depth[j] < d) break;
                if (s.t[j].type == T::LParen && s.depth[j] == d && s.match[j] >= 0) {
                    j = s.match[j];
                    end = j;
                    continue;
                }
                if (s.depth[j] == d && isBoundary(j)) break;
                end = j;
            }
            // Split into operands at + and - of this depth.
            std::vector<int> pluses;
            bool text = false;
            int opStart = start;
            for (int j = start; j <= end + 1; ++j) {
                const bool atEnd = j == end + 1;
                const bool sep = !atEnd && s.depth[j] == d && s.t[j].type == T::Op &&
                                 (s.t[j].text == "+" || s.t[j].text == "-");
                if (!atEnd && s.t[j].type == T::LParen && s.depth[j] == d && s.match[j] >= 0) {
                    j = s.match[j];
                    continue;
                }
                if (sep || atEnd) {
                    if (j - 1 >= opStart && operandIsText(opStart, j - 1)) text = true;
                    if (sep && s.t[j].text == "+") pluses.push_back(j);
                    opStart = j + 1;
                }
            }
            for (int p : pluses) {
                done[p] = true;
                if (text) s.t[p].text = "||";
            }
        }
    }

    // SQLite divides two integers to an integer; multiplying by 1.0 first makes it real, so 10/3
    // gives 3.333… rather than 3. The product binds first, so a/b reads as (a*1.0)/b.
    void realDivision() {
        for (Tok& k : s.t)
            if (k.type == T::Op && k.text == "/") k.text = "* 1.0 /";
    }

    // (select ...) union all (select ...): SQLite takes no parentheses around the members of
    // a compound select, so each becomes "select * from (...)".
    void unionMembers() {
        // The server takes bracketed members as they are.
        if (dialect == Dialect::Postgres) return;
        // Only the "(" text changes; its ")" stays and closes the subquery. A bracketed select
        // that is the whole statement is wrapped too.
        for (int i = 0; i < s.size(); ++i) {
            if (s.t[i].type != T::LParen || s.match[i] < 0) continue;
            const int n = s.next(i);
            if (!s.isWord(n, "select")) continue;
            const int p = s.prev(i);
            const int after = s.next(s.match[i]);
            const bool statementStart = p < 0;
            const bool afterUnion = p >= 0 && (s.isWord(p, "union") || s.isWord(p, "all"));
            // A bracketed select that opens a member stands at the start of the statement or
            // of an enclosing bracket; one after "in", "from" or an operator is a sub-select
            // of the member before the union and keeps its brackets.
            const bool opensMember = statementStart || s.t[p].type == T::LParen;
            const bool beforeUnion = opensMember && s.isWord(after, "union");
            if (afterUnion || beforeUnion || (statementStart && after >= s.size()))
                s.t[i].text = "select * from (";
        }
    }

    // select top n: limit n at the end of that select, or, for a member of a compound
    // select, the member wrapped as a subquery of its own.
    void topN() {
        // Each "top n" right after select, or after select distinct, loses the word and the count,
        // and "percent" after them is dropped. The select ends where a token leaves its depth, at
        // a ";" of its depth or at a union of its depth. In "select * from t where a in (select
        // top 1 a from u order by b desc) and c=1" the inner select ends at its ")", so "limit 1"
        // follows "desc".
        for (int i = 0; i < s.size(); ++i) {
            if (!s.isWord(i, "top")) continue;
            const int sel = s.prev(i);
            int selectTok = sel;
            if (s.isWord(sel, "distinct") || s.isWord(sel, "distinctrow")) {
                selectTok = s.prev(sel);
            }
            if (!s.isWord(selectTok, "select")) continue;
            const int num = s.next(i);
            if (num >= s.size() || s.t[num].type != T::Number) continue;
            const QString count = s.t[num].text;
            s.t[i].text.clear();
            s.t[num].text.clear();
            int after = s.next(num);
            if (s.isWord(after, "percent")) {
                // Not meaningful without a count of rows; take it as a plain row count.
                s.t[after].text.clear();
            }
            const int d = s.depth[selectTok];
            int end = s.size();
            bool endsAtUnion = false;
            for (int j = i + 1; j < s.size(); ++j) {
                // The closing paren of an enclosing sub-select lies one level further out.
                if (s.depth[j] < d || (s.depth[j] == d && s.t[j].type == T::Semi)) {
                    end = j;
                    break;
                }
                if (s.depth[j] == d && s.isWord(j, "union")) {
                    end = j;
                    endsAtUnion = true;
                    break;
                }
            }
            const int before = s.prev(selectTok);
            const bool afterUnion = before >= 0 && s.depth[before] == d &&
                                    (s.isWord(before, "union") || s.isWord(before, "all"));
            // A member of a compound select cannot carry its own limit, so the member becomes a
            // bracketed select (server) or a subquery (SQLite) and the limit goes inside.
            if ((endsAtUnion || afterUnion) && dialect == Dialect::Postgres) {
                s.t[selectTok].text = "(" + s.t[selectTok].text;
                insertBefore(end, " limit " + count + ")");
            } else if (endsAtUnion || afterUnion) {
                s.t[selectTok].text = "select * from (" + s.t[selectTok].text;
                insertBefore(end, " limit " + count + ")");
            } else {
                insertBefore(end, " limit " + count);
            }
        }
    }

    // Appends text to the last non-space token before index end.
    void insertBefore(int end, const QString& text) {
        int k = end - 1;
        while (k >= 0 && s.t[k].type == T::Space)
            --k;
        if (k < 0) return;
        s.t[k].text += text;
    }

    // Wraps the expression tokens from..to (inclusive) so that the value written to a column
    // of this type is stored as the engine keeps it.
    void wrapForColumn(int from, int to, JetType type) {
        while (from <= to && s.t[from].type == T::Space)
            ++from;
        while (to >= from && s.t[to].type == T::Space)
            --to;
        if (from > to) return;
        if (from == to) {
            Tok& k = s.t[from];
            if (k.type == T::Word && k.word == "null") return;
            // Bound yes/no values are converted before binding; money is rounded here, since
            // callers bind plain doubles, except by the file engine, which rounds a bound amount
            // as it binds it, the way round() would.
            if (type == JetType::YesNo && k.type == T::Param) return;
            if (type == JetType::DateTime && k.type == T::Param) return;
            if (type == JetType::Currency && k.type == T::Param && dialect == Dialect::Sqlite) {
                // For "update sp set jinjia=? where bianhao=?" the first "?" has ordinal 0.
                int ordinal = 0;
                for (int j = 0; j < from; ++j)
                    ordinal += s.t[j].type == T::Param;
                moneyParams.push_back(ordinal);
                return;
            }
        }
        switch (type) {
            case JetType::Currency:
                s.t[from].text = "round((" + s.t[from].text;
                s.t[to].text += "),4)";
                break;
            case JetType::DateTime:
                s.t[from].text = "jet_cdate((" + s.t[from].text;
                s.t[to].text += "))";
                break;
            case JetType::YesNo:
                s.t[from].text = "jet_bool((" + s.t[from].text;
                s.t[to].text += "))";
                break;
            default:
                break;
        }
    }

    static bool needsWrap(JetType t) {
        return t == JetType::Currency || t == JetType::DateTime || t == JetType::YesNo;
    }

    JetType columnType(const QList<ColumnInfo>& cols, const QString& name) {
        for (const ColumnInfo& c : cols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.type;
        return JetType::Unknown;
    }

    // A Word gives its text as written, not in lower case; a bracketed Name gives its unquoted
    // value; any other token gives an empty string.
    QString nameAt(int i) const {
        if (i < 0 || i >= s.size()) return {};
        if (s.t[i].type == T::Word) return s.t[i].text;
        if (s.t[i].type == T::Name) return s.t[i].value;
        return {};
    }

    // Splits tokens from..to (exclusive) at commas of depth d.
    std::vector<std::pair<int, int>> splitCommas(int from, int to, int d) const {
        std::vector<std::pair<int, int>> parts;
        int start = from;
        for (int i = from; i < to; ++i) {
            if (s.t[i].type == T::Comma && s.depth[i] == d) {
                parts.push_back({start, i - 1});
                start = i + 1;
            }
        }
        parts.push_back({start, to - 1});
        return parts;
    }

    // Only "update T set" and "insert into T" are handled, and only when the schema knows columns
    // of T. For update, the assignments before a top-level where are split at top-level commas,
    // and the value of each "col = ..." or "t.col = ..." is wrapped when the column is money, date
    // or yes/no: "set qiankuanje=qiankuanje+0.1" gives round((qiankuanje+0.1),4). For insert,
    // targets come from the column list, or from all the table's columns in order, and are matched
    // with values rows or the items of a select by position.
    void writesToTypedColumns() {
        const int first = s.next(-1);
        if (s.isWord(first, "update")) {
            const int table = s.next(first);
            const QString tableName = nameAt(table);
            const int set = s.next(table);
            if (tableName.isEmpty() || !s.isWord(set, "set")) return;
            const QList<ColumnInfo> cols = columnsOf(tableName);
            if (cols.isEmpty()) return;
            int end = s.findWord(set + 1, s.size(), "where", 0);
            if (end < 0) end = s.size();
            for (auto [a, b] : splitCommas(set + 1, end, 0)) {
                int col = a;
                while (col <= b && s.t[col].type == T::Space)
                    ++col;
                int eq = s.next(col);
                // t.col = ...
                if (eq <= b && s.t[eq].type == T::Dot) {
                    col = s.next(eq);
                    eq = s.next(col);
                }
                if (eq > b || s.t[eq].text != "=") continue;
                const JetType type = columnType(cols, nameAt(col));
                if (needsWrap(type)) wrapForColumn(eq + 1, b, type);
            }
        } else if (s.isWord(first, "insert")) {
            const int into = s.next(first);
            if (!s.isWord(into, "into")) return;
            const int table = s.next(into);
            const QString tableName = nameAt(table);
            if (tableName.isEmpty()) return;
            const QList<ColumnInfo> cols = columnsOf(tableName);
            if (cols.isEmpty()) return;
            QList<JetType> targets;
            int i = s.next(table);
            // The column list sits inside the statement's first bracket, so its commas have depth
            // 1.
            if (i < s.size() && s.t[i].type == T::LParen && s.match[i] > 0) {
                for (auto [a, b] : splitCommas(i + 1, s.match[i], 1)) {
                    int c = a;
                    while (c <= b && s.t[c].type == T::Space)
                        ++c;
                    targets.push_back(columnType(cols, nameAt(c)));
                }
                i = s.next(s.match[i]);
            } else {
                for (const ColumnInfo& c : cols)
                    targets.push_back(c.type);
            }
            bool any = false;
            for (JetType t : targets)
                any = any || needsWrap(t);
            if (!any) return;
            if (s.isWord(i, "values")) {
                int v = s.next(i);
                while (v < s.size() && s.t[v].type == T::LParen && s.match[v] > 0) {
                    // Every values row is handled, each split at the commas directly inside its
                    // own bracket.
                    const auto parts = splitCommas(v + 1, s.match[v], s.depth[v] + 1);
                    for (int k = 0; k < int(parts.size()) && k < targets.size(); ++k)
                        if (needsWrap(targets[k]))
                            wrapForColumn(parts[k].first, parts[k].second, targets[k]);
                    v = s.next(s.match[v]);
                    if (v < s.size() && s.t[v].type == T::Comma) v = s.next(v);
                }
            } else if (s.isWord(i, "select")) {
                wrapSelectItems(i, targets);
            }
        }
    }

    // Items are matched with targets by position. An alias after "as" is left outside the
    // wrapping; a "*" item stops all wrapping, since past it the positions of the columns are not
    // known.
    void wrapSelectItems(int select, const QList<JetType>& targets) {
        const int d = s.depth[select];
        int from = s.findWord(select + 1, s.size(), "from", d);
        if (from < 0) from = s.size();
        int start = s.next(select);
        if (s.isWord(start, "distinct")) start = s.next(start);
        if (s.isWord(start, "top")) start = s.next(s.next(start));
        const auto items = splitCommas(start, from, d);
        for (int k = 0; k < int(items.size()) && k < targets.size(); ++k) {
            if (!needsWrap(targets[k])) continue;
            auto [a, b] = items[k];
            // Leave an alias outside the wrapping: expr as name, or expr name.
            const int as = s.findWord(a, b + 1, "as", d);
            if (as >= 0) b = as - 1;
            int x = a;
            while (x <= b && s.t[x].type == T::Space)
                ++x;
            if (x <= b && s.t[x].type == T::Op && s.t[x].text == "*") return;
            wrapForColumn(a, b, targets[k]);
        }
    }
};

// What translateUncached needs of a statement that starts with select: the select list items, the
// tables of its from clause, and whether the query is grouped, distinct or compound.
struct SelectShape {
    bool valid = false;
    int selectTok = -1, listStart = -1, fromTok = -1;
    std::vector<std::pair<int, int>> items;
    QStringList tables;  // tables named in the from clause
    bool singleTable = false;
    bool grouped = false, distinct = false, compound = false;
};

// A statement that starts with a bracket is not valid here. Union and group are looked for at
// depth 0 anywhere in the statement. The from clause runs to the first top-level where, group,
// order, having or union; a comma, a join or a top-level bracket marks it joined, and only the
// first name after from, a comma or a join is a table, so the alias a in "from sp a" is not
// counted. singleTable needs exactly one table and no join: "from sp, khinfo" is not single.
SelectShape analyseSelect(const Stmt& s) {
    SelectShape shape;
    const int sel = s.next(-1);
    if (!s.isWord(sel, "select")) return shape;
    shape.valid = true;
    shape.selectTok = sel;
    int start = s.next(sel);
    if (s.isWord(start, "distinct") || s.isWord(start, "distinctrow")) {
        shape.distinct = true;
        start = s.next(start);
    }
    if (s.isWord(start, "top")) start = s.next(s.next(start));
    shape.listStart = start;
    const int from = s.findWord(start, s.size(), "from", 0);
    shape.fromTok = from;
    const int listEnd = from < 0 ? s.size() : from;
    int itemStart = start;
    for (int i = start; i <= listEnd; ++i) {
        if (i == listEnd || (s.t[i].type == T::Comma && s.depth[i] == 0)) {
            shape.items.push_back({itemStart, i - 1});
            itemStart = i + 1;
        }
    }
    shape.compound = s.findWord(0, s.size(), "union", 0) >= 0;
    shape.grouped = s.findWord(0, s.size(), "group", 0) >= 0;
    if (from >= 0) {
        static const QSet<QString> ends = {"where", "group", "order", "having", "union"};
        int end = s.size();
        for (int i = from + 1; i < s.size(); ++i)
            if (s.depth[i] == 0 && s.t[i].type == T::Word && ends.contains(s.t[i].word)) {
                end = i;
                break;
            }
        bool joined = false;
        int names = 0;
        bool expectTable = true;
        for (int i = from + 1; i < end; ++i) {
            const Tok& k = s.t[i];
            if (k.type == T::Space) continue;
            if (k.type == T::Comma || (k.type == T::Word && k.word == "join")) {
                joined = true;
                expectTable = true;
                continue;
            }
            if (k.type == T::LParen) {
                joined = joined || s.depth[i] == 0;
                continue;
            }
            if ((k.type == T::Word || k.type == T::Name) && expectTable &&
                (k.type == T::Name || !boundaryWords().contains(k.word))) {
                shape.tables.push_back(k.type == T::Word ? k.text : k.value);
                ++names;
                expectTable = false;
            }
        }
        shape.singleTable = !joined && names == 1;
    }
    return shape;
}

// The select list that names a query's result: that of the first select, also when the
// statement is a union whose members stand in parentheses. Items as token ranges.
std::vector<std::pair<int, int>> resultList(const Stmt& s) {
    // Leading brackets are skipped, so in "(select a from t) union all (select b from u)" the list
    // of the first member is read. The list ends at one of the words below at its depth, at a ";",
    // where its bracket closes, or at the end.
    int sel = s.next(-1);
    while (sel < s.size() && s.t[sel].type == T::LParen)
        sel = s.next(sel);
    if (!s.isWord(sel, "select")) return {};
    const int d = s.depth[sel];
    int start = s.next(sel);
    if (s.isWord(start, "distinct") || s.isWord(start, "distinctrow")) start = s.next(start);
    if (s.isWord(start, "top")) {
        start = s.next(s.next(start));
        if (s.isWord(start, "percent")) start = s.next(start);
    }
    static const QSet<QString> ends = {"from",  "into",   "where", "group",
                                       "order", "having", "union"};
    std::vector<std::pair<int, int>> items;
    int itemStart = start;
    for (int i = start;; ++i) {
        const bool end = i >= s.size() || s.depth[i] < d || s.t[i].type == T::Semi ||
                         (s.depth[i] == d && s.t[i].type == T::Word && ends.contains(s.t[i].word));
        if (end || (s.t[i].type == T::Comma && s.depth[i] == d)) {
            items.push_back({itemStart, i - 1});
            itemStart = i + 1;
        }
        if (end) break;
    }
    return items;
}

enum class ItemKind { Named, Expression, Star };

// What a select list item gives its result column: a name (a column, or an alias), none (an
// expression), or the columns of a table (* or t.*).
ItemKind itemKind(const Stmt& s, int a, int b) {
    int i = a, j = b;
    while (i <= j && s.t[i].type == T::Space)
        ++i;
    while (j >= i && s.t[j].type == T::Space)
        --j;
    if (i > j) return ItemKind::Named;
    // Words that end an expression rather than name it.
    static const QSet<QString> notNames = {"null", "true", "false", "mod"};
    const auto isName = [&](int k) {
        return k >= i && k <= j &&
               (s.t[k].type == T::Name ||
                (s.t[k].type == T::Word && !boundaryWords().contains(s.t[k].word) &&
                 !notNames.contains(s.t[k].word)));
    };
    // "expression as alias", or the alias written without as.
    if (j > i && isName(j)) {
        const int p = s.prev(j);
        if (s.isWord(p, "as")) return ItemKind::Named;
        const T pt = s.t[p].type;
        if (isName(p) || pt == T::RParen || pt == T::String || pt == T::Number || pt == T::Param)
            return ItemKind::Named;
    }
    // Only brackets around the whole item are stripped, so "(a)+(b)" stays an Expression.
    while (s.t[i].type == T::LParen && s.match[i] == j) {
        i = s.next(i);
        j = s.prev(j);
        if (i > j) return ItemKind::Expression;
    }
    const auto isStar = [&](int k) { return s.t[k].type == T::Op && s.t[k].text == "*"; };
    if (i == j) {
        if (isStar(i)) return ItemKind::Star;
        return isName(i) ? ItemKind::Named : ItemKind::Expression;
    }
    const int dot = s.next(i);
    if (isName(i) && s.t[dot].type == T::Dot && s.next(dot) == j) {
        if (isStar(j)) return ItemKind::Star;
        if (isName(j)) return ItemKind::Named;
    }
    return ItemKind::Expression;
}

// create table name (defs): Jet column types become their SQLite declarations; an AutoNumber
// becomes SQLite's own row number. False when the statement is no create table.
bool translateCreateTable(Stmt& s, Rewriter& rw, int second, const QString& jetSql,
                          Translation& tr) {
    const int name = s.next(second);
    const int open = s.next(name);
    if (open < s.size() && s.t[open].type == T::LParen && s.match[open] > 0) {
        const int close = s.match[open];
        const auto defs = rw.splitCommas(open + 1, close, 1);
        struct Def {
            QString name;
            JetType type = JetType::Unknown;
            int size = 0;
            QString rest;
            QString declared;  // the name as written, with its capitals
            bool column = false;
            bool counter = false;
            bool primary = false;
            QString raw;
        };
        std::vector<Def> out;
        bool haveCounter = false;
        for (auto [a, b] : defs) {
            Def def;
            for (int i = a; i <= b; ++i)
                def.raw += s.t[i].text;
            int i = a;
            while (i <= b && s.t[i].type == T::Space)
                ++i;
            if (i > b) continue;
            static const QSet<QString> constraintWords = {"constraint", "primary", "unique",
                                                          "foreign", "check"};
            if (s.t[i].type == T::Word && constraintWords.contains(s.t[i].word)) {
                out.push_back(def);
                continue;
            }
            def.column = true;
            def.name = s.t[i].text;
            def.declared = s.t[i].type == T::Name ? s.t[i].value : s.t[i].text;
            int ty = s.next(i);
            if (ty > b) {
                out.push_back(def);
                continue;
            }
            const QString typeWord = s.t[ty].word;
            int after = s.next(ty);
            QStringList args;
            if (after <= b && s.t[after].type == T::LParen && s.match[after] > 0) {
                for (int k = after + 1; k < s.match[after]; ++k)
                    if (s.t[k].type == T::Number) args << s.t[k].text;
                after = s.match[after] + 1;
            }
            // Two-word types: "double precision", "long binary".
            if (typeWord == "double" && s.isWord(after, "precision")) ++after;
            def.type = jetTypeFromDdl(typeWord);
            if (def.type == JetType::Unknown)
                throw DbError(QStringLiteral("不认识的字段类型: %1").arg(s.t[ty].text), jetSql);
            def.size = def.type == JetType::Text ? (args.isEmpty() ? 255 : args[0].toInt()) : 0;
            def.counter = def.type == JetType::AutoNumber;
            haveCounter = haveCounter || def.counter;
            QString rest;
            for (int k = after; k <= b; ++k)
                rest += s.t[k].text;
            static const QRegularExpression pk(R"(\bprimary\s+key\b)",
                                               QRegularExpression::CaseInsensitiveOption);
            // The words "primary key" are taken out of the rest and written again at a fixed
            // place, after the type.
            def.primary = rest.contains(pk);
            rest.remove(pk);
            def.rest = rest.trimmed();
            out.push_back(def);
        }
        QStringList parts;
        for (const Def& def : out) {
            if (!def.column) {
                QString raw = def.raw.trimmed();
                if (haveCounter)
                    raw.replace(QRegularExpression(R"(\bprimary\s+key\b)",
                                                   QRegularExpression::CaseInsensitiveOption),
                                "UNIQUE");
                parts << raw;
                continue;
            }
            QString decl = def.name + ' ';
            if (def.counter && rw.dialect == Dialect::Postgres)
                decl += "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            else if (def.counter)
                decl += "INTEGER PRIMARY KEY AUTOINCREMENT";
            else
                decl += declaration(def.type, def.size, rw.dialect);
            // A counter already declares its primary key and gets none added.
            if (def.primary && !def.counter) decl += haveCounter ? " UNIQUE" : " PRIMARY KEY";
            if (!def.rest.isEmpty()) decl += ' ' + def.rest;
            parts << decl;
        }
        // The tokens up to the "(" and from the ")" on are copied as they are; only the
        // definitions between them are rebuilt.
        QString sql;
        for (int i = 0; i <= open; ++i)
            sql += s.t[i].text;
        sql += parts.join(", ");
        for (int i = close; i < s.size(); ++i)
            sql += s.t[i].text;
        if (rw.dialect == Dialect::Postgres) {
            // The server's types do not tell every Jet type apart (Text and Memo are both
            // case-insensitive text, and a Text keeps no size): each column says its own.
            for (const Def& def : out)
                if (def.column)
                    sql += "; COMMENT ON COLUMN " + s.t[name].text + '.' + def.name + " IS " +
                           quoteString(jetTypeComment(def.type, def.size, def.declared));
        }
        tr.sql = sql;
        return true;
    }
    return false;
}

// alter table t add c type / alter column c type. False when the statement is neither.
bool translateAlterTable(Stmt& s, Rewriter& rw, int second, const QString& jetSql,
                         Translation& tr) {
    // "alter table T add [column] C type[(n)] rest" becomes an add of a column with the dialect's
    // declaration; alter column yields no SQL, only the table, column, type and size set on tr. A
    // missing type or an unknown one throws, and a counter cannot be added to an existing table.
    // For example " ALTER TABLE sp ADD pfjia2 Currency " gives "ALTER TABLE sp ADD COLUMN pfjia2
    // CURRENCY".
    const int table = s.next(second);
    const int verb = s.next(table);
    int col = s.next(verb);
    const bool add = s.isWord(verb, "add");
    const bool alter = s.isWord(verb, "alter");
    if ((add || alter) && s.isWord(col, "column")) col = s.next(col);
    if (add || alter) {
        const int ty = s.next(col);
        if (ty >= s.size()) throw DbError(QStringLiteral("缺少字段类型"), jetSql);
        const JetType type = jetTypeFromDdl(s.t[ty].word);
        if (type == JetType::Unknown)
            throw DbError(QStringLiteral("不认识的字段类型: %1").arg(s.t[ty].text), jetSql);
        int size = 0;
        int after = s.next(ty);
        if (after < s.size() && s.t[after].type == T::LParen && s.match[after] > 0) {
            const int num = s.next(after);
            if (num < s.size() && s.t[num].type == T::Number) size = s.t[num].text.toInt();
            after = s.match[after] + 1;
        }
        if (type == JetType::Text && size == 0) size = 255;
        const QString tableName = rw.nameAt(table);
        const QString colName = rw.nameAt(col);
        if (alter) {
            tr.kind = Translation::Kind::AlterColumn;
            tr.alterTable = tableName;
            tr.alterColumn = colName;
            tr.alterType = type;
            tr.alterSize = size;
            return true;
        }
        if (type == JetType::AutoNumber)
            throw DbError(QStringLiteral("不能给已有的表添加自动编号字段"), jetSql);
        QString rest;
        for (int k = after; k < s.size(); ++k)
            rest += s.t[k].text;
        tr.sql = "ALTER TABLE " + s.t[table].text + " ADD COLUMN " + s.t[col].text + ' ' +
                 declaration(type, size, rw.dialect) + ' ' + rest.trimmed();
        if (rw.dialect == Dialect::Postgres)
            tr.sql += "; COMMENT ON COLUMN " + s.t[table].text + '.' + s.t[col].text + " IS " +
                      quoteString(jetTypeComment(type, size, colName));
        return true;
    }
    return false;
}

}  // namespace

// The kind comes from the first word: create, alter or drop is DDL; select or a leading bracket a
// query; begin, commit or rollback a transaction; anything else a change. Other DDL than create or
// alter table, such as drop, gets only the literal and function rewrites, and a transaction
// statement is copied as it is. Every other statement goes through the passes in a fixed order,
// with the writes handled for changes, names and types of the result for queries, and topN for
// both.
Translation JetTranslator::translateUncached(const QString& jetSql) {
    Stmt s(tokenize(jetSql, dialect_));
    Translation tr;
    const int first = s.next(-1);
    const QString head = first < s.size() ? s.t[first].word : QString();
    if (head == "create" || head == "alter" || head == "drop") {
        tr.kind = Translation::Kind::Ddl;
    } else if (head == "select" || (first < s.size() && s.t[first].type == T::LParen)) {
        tr.kind = Translation::Kind::Query;
    } else if (head == "begin" || head == "commit" || head == "rollback") {
        tr.kind = Translation::Kind::Transaction;
    } else {
        tr.kind = Translation::Kind::Modify;
    }

    Rewriter rw(
        s, [this](const QString& c) { return typeOfColumnName(c); },
        [this](const QString& t) { return columnsOf(t); }, dialect_);

    if (tr.kind == Translation::Kind::Ddl) {
        const int second = s.next(first);
        if (head == "create" && s.isWord(second, "table") &&
            translateCreateTable(s, rw, second, jetSql, tr))
            return tr;
        if (head == "alter" && s.isWord(second, "table") &&
            translateAlterTable(s, rw, second, jetSql, tr))
            return tr;
        rw.literalsAndFunctions();
        tr.sql = s.text();
        return tr;
    }

    if (tr.kind == Translation::Kind::Transaction) {
        tr.sql = s.text();
        return tr;
    }

    rw.deleteStar();
    rw.literalsAndFunctions();
    rw.plusJoinsText();
    rw.realDivision();
    rw.unionMembers();
    if (tr.kind == Translation::Kind::Modify) {
        rw.writesToTypedColumns();
        // Ascending, whatever order the assignments or values put them in.
        tr.moneyParams = rw.moneyParams;
        std::sort(tr.moneyParams.begin(), tr.moneyParams.end());
    }

    if (tr.kind == Translation::Kind::Query) {
        // One flag per result item up to any star: true for an expression that gives its column no
        // name.
        for (auto [a, b] : resultList(s)) {
            const ItemKind kind = itemKind(s, a, b);
            // Past a * the positions of the columns are not known here.
            if (kind == ItemKind::Star) break;
            tr.unnamedColumns.push_back(kind == ItemKind::Expression);
        }
        const SelectShape shape = analyseSelect(s);
        if (shape.valid) {
            // Types of the result columns that the select list shows directly.
            bool star = false;
            for (auto [a, b] : shape.items) {
                int i = a;
                while (i <= b && s.t[i].type == T::Space)
                    ++i;
                if (i <= b && s.t[i].type == T::Op && s.t[i].text == "*") star = true;
                if (i <= b && s.next(i) <= b && s.t[s.next(i)].type == T::Dot) {
                    const int st = s.next(s.next(i));
                    if (st <= b && s.t[st].text == "*") star = true;
                }
            }
            if (!star) {
                // These aggregates keep the type of their argument; avg gives Double unless its
                // argument is money, an AutoNumber gives Long, and count gives Long. Any other
                // item is typed as a plain column: the first table of the from clause that has it,
                // then the name across all tables. In the test, sum(jinjia) is Currency and
                // max(jifen) Double.
                static const QSet<QString> keepType = {"sum",  "min",      "max", "first",
                                                       "last", "distinct", "avg"};
                for (auto [a, b] : shape.items) {
                    int i = a;
                    while (i <= b && s.t[i].type == T::Space)
                        ++i;
                    JetType type = JetType::Unknown;
                    auto columnAt = [&](int k, int end) -> JetType {
                        // col or t.col followed only by an alias
                        if (k > end || (s.t[k].type != T::Word && s.t[k].type != T::Name))
                            return JetType::Unknown;
                        QString name = rw.nameAt(k);
                        int n = s.next(k);
                        if (n <= end && s.t[n].type == T::Dot) {
                            name = rw.nameAt(s.next(n));
                            n = s.next(s.next(n));
                        }
                        // After the column only "as", an alias or the ")" of an aggregate may
                        // follow; anything else makes it an expression of unknown type.
                        if (n <= end && !s.isWord(n, "as") && s.t[n].type != T::Word &&
                            s.t[n].type != T::Name && s.t[n].type != T::RParen)
                            return JetType::Unknown;
                        for (const QString& t : shape.tables) {
                            const JetType ct = rw.columnType(columnsOf(t), name);
                            if (ct != JetType::Unknown) return ct;
                        }
                        return typeOfColumnName(name);
                    };
                    if (i <= b && s.t[i].type == T::Word && keepType.contains(s.t[i].word)) {
                        const int open = s.next(i);
                        if (open <= b && s.t[open].type == T::LParen && s.match[open] > 0) {
                            type = columnAt(s.next(open), s.match[open] - 1);
                            if (s.t[i].word == "avg" && type != JetType::Currency)
                                type = JetType::Double;
                            if (type == JetType::AutoNumber) type = JetType::Long;
                        }
                    } else if (i <= b && s.t[i].type == T::Word && s.t[i].word == "count") {
                        type = JetType::Long;
                    } else {
                        type = columnAt(i, b);
                    }
                    tr.resultTypes.push_back(type);
                }
            }
            // A select of plain columns from one table can be edited through its rows.
            bool plain = true;
            for (auto [a, b] : shape.items) {
                for (int i = a; i <= b; ++i) {
                    const Tok& k = s.t[i];
                    if (k.type == T::LParen || k.type == T::String || k.type == T::Number ||
                        (k.type == T::Op && k.text != "*") || s.isWord(i, "as"))
                        plain = false;
                }
            }
            if (plain && shape.singleTable && !shape.grouped && !shape.distinct &&
                !shape.compound && !shape.tables.isEmpty() &&
                !columnsOf(shape.tables[0]).isEmpty()) {
                tr.updateTable = shape.tables[0];
                // The alias, if any, follows the table name in the from clause.
                QString ref = quoteName(shape.tables[0], dialect_);
                // The token after the table is its alias when it is a name and no boundary word:
                // "from sp a where" gives a, while in "from sp where" the table name itself is
                // used.
                for (int i = shape.fromTok + 1; i < s.size(); ++i) {
                    if (s.t[i].type == T::Space) continue;
                    const int alias = s.next(i);
                    if (alias < s.size() &&
                        (s.t[alias].type == T::Word || s.t[alias].type == T::Name) &&
                        !boundaryWords().contains(s.t[alias].word))
                        ref = s.t[alias].text;
                    break;
                }
                // The server has no row numbers; a row's place (ctid) serves, as one number.
                s.t[shape.selectTok].text +=
                    dialect_ == Dialect::Postgres
                        ? QStringLiteral(
                              " ((%1.ctid::text::point)[0]::bigint * 65536 + "
                              "(%1.ctid::text::point)[1]::bigint) AS %2,")
                              .arg(ref, kRowIdColumn)
                        : QStringLiteral(" %1.rowid AS %2,").arg(ref, kRowIdColumn);
            }
        }
    }
    // "top n" is turned into a limit for every statement kind that reaches here, queries and
    // changes alike.
    rw.topN();
    tr.sql = s.text();
    return tr;
}

}  // namespace jxc::db
