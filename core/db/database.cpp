/*
 * Runs Jet-style SQL on an SQLite connection behind Database. Statement owns or borrows a prepared
 * sqlite3_stmt; SqliteEngine translates the text, caches prepared statements by literal shape or
 * by exact text, binds values converted for the target columns with money rounded as SQLite rounds
 * it, and reads results into column stores, all at once or in parts for openFirstRows.
 * Transactions nest by depth: the outermost is BEGIN IMMEDIATE, inner ones numbered savepoints,
 * and values kept by keepWritten outlive a commit only while the file's data version stays
 * unchanged. Database forwards to its Engine, switching to a fresh SqliteEngine for file work;
 * schemaChanged clears every cache tied to the schema.
 */
#include "core/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/db/copy.h"
#include "core/db/database_p.h"
#include "core/db/functions.h"
#include "core/db/quote.h"

namespace jxc::db {

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement(sqlite3* db, const QString& sqliteSql, const QString& jetSql)
    : db_(db), jetSql_(jetSql) {
    // Only the first statement of the text is prepared. A blank text leaves stmt_ null, after
    // which bind, step and columnCount do nothing; a failure reports the Jet text the caller
    // wrote, not the translated one.
    const QByteArray utf8 = sqliteSql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, &tail) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), jetSql, sqlite3_extended_errcode(db));
}

// Borrows a statement owned by an engine cache; the destructor does not finalize it, since the
// cache still holds it.
Statement::Statement(sqlite3* db, sqlite3_stmt* cached, const QString& jetSql)
    : db_(db), stmt_(cached), cached_(true), jetSql_(jetSql) {}

Statement::~Statement() {
    if (!cached_) {
        sqlite3_finalize(stmt_);
        return;
    }
    // A borrowed statement is reset and its bindings cleared, so the next user of the cache starts
    // from a clean statement and no bound text buffer is kept.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

namespace {

// Text goes to SQLite in a buffer from its own allocator, which it frees when it is done with the
// value: one allocation and no copy for each value bound. Text with surrogates takes
// QString::toUtf8(), which writes a broken pair as "?", so that such text is stored as it always
// was.
int bindText(sqlite3_stmt* stmt, int i, QStringView s) {
    // Empty text is bound as a zero-length string, so it is stored as an empty text and not as
    // null.
    if (s.isEmpty()) return sqlite3_bind_text(stmt, i, "", 0, SQLITE_STATIC);
    // Short text (codes, names, dates: nearly all) is encoded on the stack; SQLite copies it into
    // the value's own buffer, which it keeps from one binding of the statement to the next.
    if (s.size() <= 80) {
        // A UTF-16 unit without surrogates takes at most three UTF-8 bytes, so 80 units fill at
        // most the 240 bytes here, for example 80 Chinese characters take exactly 240.
        char buf[240];
        char* out = buf;
        bool plain = true;
        // Encoded by hand: below 0x80 one byte, below 0x800 two, any other non-surrogate three;
        // the first surrogate stops this loop and the text goes on to the paths below.
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                *out++ = char(u);
            } else if (u < 0x800) {
                *out++ = char(0xC0 | (u >> 6));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (!c.isSurrogate()) {
                *out++ = char(0xE0 | (u >> 12));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else {
                plain = false;
                break;
            }
        }
        // The buffer lives on the stack, so SQLite is told to copy it before this returns.
        if (plain) return sqlite3_bind_text(stmt, i, buf, int(out - buf), SQLITE_TRANSIENT);
    }
    // Any text holding a surrogate, short or long, goes through toUtf8 so that broken pairs are
    // written the same way as before.
    for (const QChar c : s)
        if (c.isSurrogate()) {
            const QByteArray utf8 = s.toUtf8();
            return sqlite3_bind_text64(stmt, i, utf8.constData(), quint64(utf8.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    // Three bytes per unit is the most surrogate-free text can need, so this buffer is large
    // enough; SQLite releases it with sqlite3_free once done with the value.
    char* buf = static_cast<char*>(sqlite3_malloc64(quint64(s.size()) * 3));
    // Out of memory comes back as a result code, which bindValues turns into a DbError.
    if (!buf) return SQLITE_NOMEM;
    // Stateless, so nothing carries over from one call into the next.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const char* end = utf8.appendToBuffer(buf, s);
    return sqlite3_bind_text64(stmt, i, buf, quint64(end - buf), sqlite3_free, SQLITE_UTF8);
}

// A date as the file stores it ("2026-12-13"), without going through a formatted string.
int bindDate(sqlite3_stmt* stmt, int i, const QDate& d) {
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // A year outside 1 to 9999 cannot be written as four digits and takes Qt's ISO text instead.
    if (year < 1 || year > 9999) return bindText(stmt, i, d.toString(Qt::ISODate));
    char text[10];
    const auto two = [](char* at, int v) {
        at[0] = char('0' + v / 10);
        at[1] = char('0' + v % 10);
    };
    // The year is written as two digit pairs: year 987 gives 09 and 87, so every year keeps four
    // digits and the text stays exactly 10 characters.
    two(text, year / 100);
    two(text + 2, year % 100);
    text[4] = '-';
    two(text + 5, month);
    text[7] = '-';
    two(text + 8, day);
    // The text is on the stack, so SQLite copies it.
    return sqlite3_bind_text(stmt, i, text, 10, SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt* stmt, int i, const QVariant& v) {
    // An invalid or null QVariant is stored as SQL null.
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, i);
    // The two kinds nearly every value is, told apart by their type's address.
    const QMetaType type = v.metaType();
    // QString and double are matched by meta type before the switch and read in place, with no
    // conversion through QVariant.
    if (type == QMetaType::fromType<QString>())
        return bindText(stmt, i, *static_cast<const QString*>(v.constData()));
    if (type == QMetaType::fromType<double>())
        return sqlite3_bind_double(stmt, i, *static_cast<const double*>(v.constData()));
    switch (type.id()) {
        case QMetaType::Float:
            return sqlite3_bind_double(stmt, i, v.toDouble());
        case QMetaType::Bool:
            // Booleans are stored as the integers 0 and 1.
            return sqlite3_bind_int(stmt, i, v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
            // Every integer kind goes through toLongLong and is stored as a 64-bit integer.
            return sqlite3_bind_int64(stmt, i, v.toLongLong());
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob64(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
        case QMetaType::QDate:
            return bindDate(stmt, i, *static_cast<const QDate*>(v.constData()));
        // Date-times go through toStorage's DateTime form, so they are stored as that text.
        case QMetaType::QDateTime:
            return bindText(stmt, i, toStorage(JetType::DateTime, v).toString());
        default:
            // Every other kind is stored as its toString text.
            return bindText(stmt, i, v.toString());
    }
}

// What round(value, 4) gives on this connection, asked of SQLite itself.
QVariant roundedBySqlite(sqlite3* db, const QVariant& value) {
    // Runs SQLite's own round on this connection, so the value bound is the one round(?,4) in SQL
    // would give. If prepare, bind or step fails, the value comes back unrounded and is bound as
    // it is.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select round(?,4)", -1, &st, nullptr) != SQLITE_OK) return value;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    if (bindValue(st, 1, value) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) return value;
    // A null result stays null; anything else is read back as a double.
    return sqlite3_column_type(st, 0) == SQLITE_NULL ? QVariant()
                                                     : QVariant(sqlite3_column_double(st, 0));
}

// An amount for a Currency column, bound as round(value, 4) would store it.
int bindMoney(sqlite3* db, sqlite3_stmt* stmt, int i, const QVariant& v) {
    // A null amount stays null and is not rounded.
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, i);
    double d = 0;
    bool number = true;
    // Only double and int are rounded in C++; any other kind, text included, is rounded by SQLite.
    switch (v.typeId()) {
        case QMetaType::Double:
            d = *static_cast<const double*>(v.constData());
            break;
        case QMetaType::Int:
            d = *static_cast<const int*>(v.constData());
            break;
        default:
            number = false;
    }
    // certainRound4 gives no value for the cases it cannot settle, and those take the slower query
    // through SQLite.
    if (number)
        if (const std::optional<double> r = certainRound4(d))
            return sqlite3_bind_double(stmt, i, *r);
    return bindValue(stmt, i, roundedBySqlite(db, v));
}

}  // namespace

std::optional<double> certainRound4(double v) {
    // SQLite prints |v| + 0.00005 (and a nudge of v * 3e-16) with four decimals and reads the
    // text back: the digits are those of v * 10^4 rounded half up, and the text reads back as
    // that integer divided by 10^4 in long double, then as a double. Both steps are done here
    // where nothing can tip them the other way: v * 10^4 is exact in long double (53 + 10 bits)
    // and far enough from a half; the rest (a tie, a huge amount, -0.0001 < v < 0) goes to SQLite.
    if (!std::isfinite(v)) return std::nullopt;
    if (v == 0) return 0.0;
    // Example: v = 1.23456 gives n near 12345.6, whole 12345 and fraction near 0.6, so k is 12346
    // and the result 1.2346.
    const long double n = static_cast<long double>(std::fabs(v)) * 10000.0L;
    // n at or above 7e13 means an amount of 7e9 or more; such amounts are left to SQLite.
    if (n >= 7.0e13L) return std::nullopt;
    const long double whole = std::floor(n);
    const long double fraction = n - whole;
    // A fraction within 1e-6, plus a margin that grows with n, of one half counts as a tie:
    // 1.00005 gives n near 10000.5, so no value is returned.
    if (std::fabs(fraction - 0.5L) <= 1e-6L + n * 1e-15L) return std::nullopt;
    // The magnitude is rounded half up and the sign put back at the end, so -1.23456 gives
    // -1.2346.
    const long double k = whole + (fraction > 0.5L ? 1 : 0);
    if (k == 0 && v < 0) return std::nullopt;
    // Divided in long double and only then narrowed to double, the same two steps SQLite takes
    // when it reads its text back.
    const double r = static_cast<double>(k / 10000.0L);
    return v < 0 ? -r : r;
}

// Checks the count before binding anything: a statement with 3 placeholders given 2 values throws
// at once. money holds parameter indexes in ascending order and is walked with one iterator beside
// i; a money index is rounded as money even when types also covers it. types, when given, converts
// the first types.size() parameters through toStorage, and the rest are bound as given. Parameters
// are 1-based in SQLite, hence i + 1.
void bindValues(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params, const QString& jetSql,
                const QList<JetType>& types, const QVector<int>& money) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size())
        throw DbError(
            QStringLiteral("参数个数不对: 需要 %1 个, 给了 %2 个").arg(expected).arg(params.size()),
            jetSql);
    auto nextMoney = money.cbegin();
    for (int i = 0; i < params.size(); ++i) {
        const bool isMoney = nextMoney != money.cend() && *nextMoney == i;
        if (isMoney) ++nextMoney;
        const int rc = isMoney            ? bindMoney(db, stmt, i + 1, params[i])
                       : i < types.size() ? bindValue(stmt, i + 1, toStorage(types[i], params[i]))
                                          : bindValue(stmt, i + 1, params[i]);
        if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), jetSql, rc);
    }
}

void Statement::bind(const QVariantList& params, const QList<JetType>& types,
                     const QVector<int>& money) {
    // A blank statement binds nothing.
    if (stmt_) bindValues(db_, stmt_, params, jetSql_, types, money);
}

// Returns true for each row and false at the end or for a blank statement; any other code throws
// with the Jet text.
bool Statement::step() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), jetSql_, sqlite3_extended_errcode(db_));
}

int Statement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QString Statement::declaredType(int i) const {
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

// Returns the stored value with no declared-type conversion: integers as qlonglong, text decoded
// from UTF-8 by its byte length, blobs as bytes, null as an invalid QVariant.
QVariant Statement::raw(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                  sqlite3_column_bytes(stmt_, i)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                       sqlite3_column_bytes(stmt_, i)));
        default:
            return {};
    }
}

// ---------------------------------------------------------------------------------------------
// SqliteEngine

SqliteEngine::SqliteEngine()
    : translator(SchemaLookup{[this] { return readTables(); },
                              [this](const QString& t) { return readColumns(t); }}) {}

// Throws with the connection's last error; callers that may have lost a transaction call
// syncTransactionState before this.
void SqliteEngine::fail(const QString& statement) const {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), statement, sqlite3_extended_errcode(db));
}

// SQLite may end a transaction on its own after some errors. When the connection is back in
// autocommit while depth says a transaction is open, depth drops to 0 and the values kept in it
// are forgotten, so the next begin issues a real BEGIN again.
void SqliteEngine::syncTransactionState() {
    if (db && depth > 0 && sqlite3_get_autocommit(db)) {
        depth = 0;
        forgetKept(false);
    }
}

// Compared with ownVersion, which commit records just after this connection commits, to tell
// whether the file has changed since then.
unsigned SqliteEngine::dataVersion() const {
    unsigned version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

// Removes the entries whose committed flag equals the argument: false drops the values kept in the
// open transaction, true those kept before earlier commits.
void SqliteEngine::forgetKept(bool committed) {
    for (auto it = kept.begin(); it != kept.end();)
        it = it->committed == committed ? kept.erase(it) : std::next(it);
}

void SqliteEngine::keepWritten(const QString& key, const QVariant& value) {
    // Kept only inside a transaction, and marked uncommitted until the outermost commit succeeds.
    if (db && depth > 0) kept.insert(key, {value, false});
}

// An uncommitted value is returned as kept. A committed one counts only while the file's data
// version equals the one recorded at this connection's last commit; otherwise, or with no
// connection, it is erased and an invalid QVariant returned.
QVariant SqliteEngine::written(const QString& key) {
    const auto it = kept.constFind(key);
    if (it == kept.constEnd()) return {};
    if (it->committed && (!db || dataVersion() != ownVersion)) {
        kept.erase(it);
        return {};
    }
    return it->value;
}

// Runs every statement of a native text in turn. On error the message from exec itself is
// preferred, the code is read before syncTransactionState, and the Jet text is named when one is
// given.
void SqliteEngine::execSqlite(const QString& sql, const QString& jetSql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(err);
        const int code = sqlite3_extended_errcode(db);
        syncTransactionState();
        throw DbError(msg, jetSql.isEmpty() ? sql : jetSql, code);
    }
}

// Keeps one persistent prepared statement per text for the transaction commands, which run again
// and again. The statement is reset after every step, success or not, so it never holds the
// connection in the middle of a step.
void SqliteEngine::execRepeated(const QString& sql) {
    sqlite3_stmt* st = repeatedStatements.value(sql, nullptr);
    if (!st) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, nullptr) != SQLITE_OK) {
            // Code and message are read before syncTransactionState and before anything else runs
            // on the connection, as either could change them.
            const int code = sqlite3_extended_errcode(db);
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
            syncTransactionState();
            throw DbError(msg, sql, code);
        }
        repeatedStatements.insert(sql, st);
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const int code = sqlite3_extended_errcode(db);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(st);
        syncTransactionState();
        throw DbError(msg, sql, code);
    }
    sqlite3_reset(st);
}

// Lists the user tables sorted by name; the underscore is escaped so that only names starting with
// sqlite_ are left out. The list is cached until schemaChanged.
QStringList SqliteEngine::readTables() {
    if (tableCacheValid) return tableCache;
    tableCache.clear();
    Statement st(db,
                 "select name from sqlite_master where type='table' and name not like 'sqlite\\_%' "
                 "escape '\\' order by name",
                 {});
    while (st.step())
        tableCache << st.raw(0).toString();
    tableCacheValid = true;
    return tableCache;
}

QList<ColumnInfo> SqliteEngine::readColumns(const QString& table) {
    // Keyed by the lowered name, so Goods and goods share one entry; an unknown table caches an
    // empty list too, until the next schema change.
    const QString key = table.toLower();
    auto it = columnCache.constFind(key);
    if (it != columnCache.constEnd()) return it.value();
    QList<ColumnInfo> cols;
    QString createSql;
    {
        Statement st(
            db, "select sql from sqlite_master where type='table' and name=? collate nocase", {});
        st.bind({table});
        if (st.step()) createSql = st.raw(0).toString();
    }
    if (!createSql.isEmpty()) {
        // AUTOINCREMENT anywhere in the create text makes the Long column that is the table's
        // primary key, column 5 of table_info equal to 1, an AutoNumber.
        const bool autoinc = createSql.contains("AUTOINCREMENT", Qt::CaseInsensitive);
        Statement st(db, "pragma table_info(" + quotedName(table) + ")", {});
        static const QRegularExpression size(R"(\((\d+)\))");
        while (st.step()) {
            ColumnInfo c;
            c.name = st.raw(1).toString();
            const QString decl = st.raw(2).toString();
            c.type = jetTypeFromDeclared(decl);
            if (c.type == JetType::Long && autoinc && st.raw(5).toInt() == 1)
                c.type = JetType::AutoNumber;
            if (c.type == JetType::Text) {
                const auto m = size.match(decl);
                // The size is the number in parentheses of the declared type, e.g. TEXT(50) gives
                // 50; without one it is 255.
                c.size = m.hasMatch() ? m.captured(1).toInt() : 255;
            }
            cols << c;
        }
    }
    columnCache.insert(key, cols);
    return cols;
}

// Finalizes every statement the caches own. The recent ring is emptied too, since its entries
// point at statements of paramStatements; Statements that borrow from the caches must not be used
// after this.
void SqliteEngine::clearStatements() {
    for (sqlite3_stmt* st : std::as_const(statements))
        sqlite3_finalize(st);
    statements.clear();
    for (const ParamStatement& ps : std::as_const(paramStatements))
        sqlite3_finalize(ps.stmt);
    paramStatements.clear();
    recentStatements.fill({});
    statementColumns.clear();
    for (sqlite3_stmt* st : std::as_const(repeatedStatements))
        sqlite3_finalize(st);
    repeatedStatements.clear();
}

// Returns a Statement ready to step, or nullptr when the text holds more than one statement, or
// none, and must run through run. Without params the translator turns the literals into bound
// values and the statement is cached by shape, so texts that differ only in their values share it;
// with params it is cached by the exact Jet text. With own set, the statement is prepared apart
// from both caches.
std::unique_ptr<Statement> SqliteEngine::prepare(const QString& jetSql, const QVariantList& params,
                                                 Translation* tr, bool own) {
    if (own) {
        // Prepared apart from the cache: the cache may reset or finalize its statements while
        // this one is still reading.
        std::unique_ptr<Statement> stmt;
        if (params.isEmpty()) {
            BoundForm form = translator.bind(jetSql);
            *tr = form.translation;
            stmt = std::make_unique<Statement>(db, tr->boundSql, jetSql);
            if (!stmt->empty()) stmt->bind(form.values);
        } else {
            *tr = translator.translate(jetSql);
            stmt = std::make_unique<Statement>(db, tr->sql, jetSql);
            if (!stmt->empty()) stmt->bind(params, {}, tr->moneyParams);
        }
        // A blank text gives nullptr.
        return stmt->empty() ? nullptr : std::move(stmt);
    }
    if (params.isEmpty()) {
        BoundForm form = translator.bind(jetSql);
        *tr = form.translation;
        sqlite3_stmt* st = statements.value(tr->shapeKey, nullptr);
        if (!st) {
            const QByteArray utf8 = tr->boundSql.toUtf8();
            const char* tail = nullptr;
            if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                   SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK) {
                syncTransactionState();
                fail(jetSql);
            }
            // The statement is cached only when nothing but white space or semicolons follows it.
            bool single = st != nullptr;
            for (const char* p = tail; single && p && *p; ++p)
                single = *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ';';
            if (!single) {
                // Several statements in one text run through the plain path.
                sqlite3_finalize(st);
                return nullptr;
            }
            // At 300 entries every cache is emptied at once rather than trimmed.
            if (statements.size() >= 300) clearStatements();
            statements.insert(tr->shapeKey, st);
        }
        auto stmt = std::make_unique<Statement>(db, st, jetSql);
        // Binds the values the translator took out of the text, the literals of this particular
        // call.
        bindValues(db, st, form.values, jetSql);
        return stmt;
    }
    // Postings run the same parameterised statements for every document: prepare them once.
    auto cached = paramStatements.constFind(jetSql);
    if (cached != paramStatements.constEnd()) {
        *tr = cached->translation;
        auto stmt = std::make_unique<Statement>(db, cached->stmt, jetSql);
        stmt->bind(params, {}, tr->moneyParams);
        return stmt;
    }
    *tr = translator.translate(jetSql);
    // Only queries and plain modifications are cached; other kinds, and texts with several
    // statements, are prepared uncached below.
    if (tr->kind == Translation::Kind::Query || tr->kind == Translation::Kind::Modify) {
        const QByteArray utf8 = tr->sql.toUtf8();
        const char* tail = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, &tail) != SQLITE_OK) {
            syncTransactionState();
            fail(jetSql);
        }
        bool single = st != nullptr;
        for (const char* p = tail; single && p && *p; ++p)
            single = *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ';';
        if (single) {
            if (paramStatements.size() >= 300) clearStatements();
            paramStatements.insert(jetSql, {st, *tr});
            auto stmt = std::make_unique<Statement>(db, st, jetSql);
            stmt->bind(params, {}, tr->moneyParams);
            return stmt;
        }
        sqlite3_finalize(st);
    }
    auto stmt = std::make_unique<Statement>(db, tr->sql, jetSql);
    if (stmt->empty()) return nullptr;
    stmt->bind(params);
    return stmt;
}

// Runs a cached statement with new values and returns the rows changed.
int SqliteEngine::runPrepared(sqlite3_stmt* st, const QString& jetSql, const QVariantList& params,
                              const QVector<int>& money) {
    // Every parameter is bound again on the next use, so the values need not be cleared.
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() { sqlite3_reset(st); }
    } reset{st};
    bindValues(db, st, params, jetSql, {}, money);
    return stepToEnd(st, jetSql);
}

// Any rows are stepped past and discarded; the count returned is sqlite3_changes, that of the last
// insert, update or delete completed.
int SqliteEngine::stepToEnd(sqlite3_stmt* st, const QString& jetSql) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        const int code = sqlite3_extended_errcode(db);
        syncTransactionState();
        throw DbError(msg, jetSql, code);
    }
    return sqlite3_changes(db);
}

// Drops everything derived from the schema: prepared statements, the column and table caches and
// the translator's own lookup. Open, close and every schema change call it.
void SqliteEngine::schemaChanged() {
    clearStatements();
    columnCache.clear();
    tableCache.clear();
    tableCacheValid = false;
    translator.schemaChanged();
}

// Runs a text of several statements one by one, each prepared from the tail the previous one left.
// For 'delete from a; insert into b values (?)' with one value, the value goes to the insert, the
// first statement with placeholders, and the result is the sum of both counts.
int SqliteEngine::run(const QString& sqliteSql, const QString& jetSql, const QVariantList& params,
                      const QVector<int>& money) {
    const QByteArray utf8 = sqliteSql.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    int changes = 0;
    bool bound = false;
    while (p < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, p, int(end - p), &raw, &tail) != SQLITE_OK) {
            syncTransactionState();
            fail(jetSql);
        }
        p = tail;
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ';'))
            ++p;
        if (!raw) continue;  // white space or a lone semicolon
        // The guard finalizes the statement even when stepping throws.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(raw, sqlite3_finalize);
        // Parameters belong to the first statement that has any.
        if (!bound && sqlite3_bind_parameter_count(raw) > 0) {
            bound = true;
            bindValues(db, raw, params, jetSql, {}, money);
        }
        changes += stepToEnd(raw, jetSql);
    }
    return changes;
}

// Changes one column's type by rebuilding the table: reads the create text, the index texts and
// the AUTOINCREMENT counter, creates a temporary table with the new declaration, copies the rows
// converting only that column, drops the old table, renames, recreates the indexes and restores
// the counter.
void SqliteEngine::alterColumn(const Translation& tr, const QString& jetSql) {
    const QList<ColumnInfo> cols = readColumns(tr.alterTable);
    // readColumns gives an empty list for a table that does not exist.
    if (cols.isEmpty()) throw DbError(QStringLiteral("没有这个表: %1").arg(tr.alterTable), jetSql);
    bool found = false;
    for (const ColumnInfo& c : cols)
        found = found || c.name.compare(tr.alterColumn, Qt::CaseInsensitive) == 0;
    if (!found)
        throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(tr.alterTable, tr.alterColumn),
                      jetSql);

    QString createSql;
    QStringList indexSql;
    // -1 means no counter to restore, also for an AUTOINCREMENT table that has no row in
    // sqlite_sequence yet.
    qint64 sequence = -1;
    QString table;
    {
        Statement st(
            db, "select name, sql from sqlite_master where type='table' and name=? collate nocase",
            jetSql);
        st.bind({tr.alterTable});
        if (st.step()) {
            table = st.raw(0).toString();
            createSql = st.raw(1).toString();
        }
    }
    {
        Statement st(
            db,
            "select sql from sqlite_master where type='index' and tbl_name=? and sql is not null",
            jetSql);
        st.bind({table});
        while (st.step())
            indexSql << st.raw(0).toString();
    }
    if (createSql.contains("AUTOINCREMENT", Qt::CaseInsensitive)) {
        Statement st(db, "select seq from sqlite_sequence where name=?", jetSql);
        st.bind({table});
        if (st.step()) sequence = st.raw(0).toLongLong();
    }
    const auto quote = quotedName;
    // Every AutoNumber column of an AUTOINCREMENT table keeps that declaration in the rebuilt
    // table.
    const bool counterPk = createSql.contains("AUTOINCREMENT", Qt::CaseInsensitive);
    QStringList defs, selects;
    for (const ColumnInfo& c : cols) {
        const bool target = c.name.compare(tr.alterColumn, Qt::CaseInsensitive) == 0;
        const JetType type = target ? tr.alterType : c.type;
        const int size = target ? tr.alterSize : c.size;
        QString def = quote(c.name) + ' ';
        if (type == JetType::AutoNumber || (c.type == JetType::AutoNumber && counterPk))
            def += "INTEGER PRIMARY KEY AUTOINCREMENT";
        else
            def += sqliteDeclaration(type, size);
        defs << def;
        QString sel = quote(c.name);
        // Only the changed column is converted while the rows are copied, e.g. to Currency through
        // round(x,4), so 1.23456 becomes 1.2346; the others are copied as stored.
        if (target) {
            if (type == JetType::Currency)
                sel = "round(" + sel + ",4)";
            else if (type == JetType::DateTime)
                sel = "jet_cdate(" + sel + ")";
            else if (type == JetType::YesNo)
                sel = "jet_bool(" + sel + ")";
            else if (isTextType(type))
                sel = "cast(" + sel + " as text)";
            else if (type == JetType::Double)
                sel = "cast(" + sel + " as real)";
            else if (type == JetType::Long)
                sel = "cast(" + sel + " as integer)";
        }
        selects << sel;
    }
    // The rebuilt table takes the old table's name under a prefix until the rename.
    const QString temp = "__jxc_alter_" + table;
    // The table is rebuilt with the new column type, inside one savepoint so that a failure
    // leaves the old table as it was.
    execSqlite("SAVEPOINT jxc_alter", jetSql);
    try {
        execSqlite("CREATE TABLE " + quote(temp) + " (" + defs.join(", ") + ")", jetSql);
        execSqlite("INSERT INTO " + quote(temp) + " SELECT " + selects.join(", ") + " FROM " +
                       quote(table),
                   jetSql);
        execSqlite("DROP TABLE " + quote(table), jetSql);
        execSqlite("ALTER TABLE " + quote(temp) + " RENAME TO " + quote(table), jetSql);
        for (const QString& ix : indexSql)
            execSqlite(ix, jetSql);
        // The counter row is written again after the rename, so numbering goes on from the old
        // counter, which can be above the highest id left after deletions.
        if (sequence >= 0) {
            execSqlite(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=%1")
                           .arg("'" + QString(table).replace('\'', "''") + "'"),
                       jetSql);
            execSqlite(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES (%1, %2)")
                           .arg("'" + QString(table).replace('\'', "''") + "'")
                           .arg(sequence),
                       jetSql);
        }
        execSqlite("RELEASE jxc_alter", jetSql);
    } catch (...) {
        // Rolls back to the savepoint only while a transaction is still open; if SQLite has
        // already ended it, there is nothing to undo.
        if (!sqlite3_get_autocommit(db) || depth > 0) {
            char* err = nullptr;
            sqlite3_exec(db, "ROLLBACK TO jxc_alter; RELEASE jxc_alter", nullptr, nullptr, &err);
            sqlite3_free(err);
        }
        // The caches are cleared on failure as on success, since the schema may have changed part
        // of the way.
        schemaChanged();
        throw;
    }
    schemaChanged();
}

// ---------------------------------------------------------------------------------------------
// Database

namespace {

// Copied to each connection as it opens, so setDefaultBusyTimeout does not change connections
// already open.
int defaultTimeout = 30000;
// Called on the first sleep of every lock wait and by announceBusyWait.
std::function<void()> busyWaitHook;

// SQLite's own back-off (short sleeps first, then 100 ms) up to the connection's time-out; the
// hook hears of the first sleep of every wait.
int waitForLock(void* timeoutMs, int count) {
    // totals[i] is the sum of the delays before call i. Call 3 sleeps 10 ms after 8 ms; past the
    // table every call sleeps 100 ms, so call 14 counts 228 + 300 = 528 ms before it.
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static const int totals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int n = int(sizeof(delays) / sizeof(delays[0]));
    // Points at the engine's busyTimeoutMs, so a later setBusyTimeout counts from the next wait
    // on.
    const int timeout = *static_cast<int*>(timeoutMs);
    int delay = count < n ? delays[count] : delays[n - 1];
    const int prior = count < n ? totals[count] : totals[n - 1] + delay * (count - (n - 1));
    // With a time-out of 5 ms: call 2 would reach 8 ms, so it sleeps 2; call 3 finds 8 already
    // past, returns 0, and SQLite gives up as busy.
    if (prior + delay > timeout) {
        delay = timeout - prior;
        if (delay <= 0) return 0;
    }
    if (count == 0 && busyWaitHook) busyWaitHook();
    sqlite3_sleep(delay);
    return 1;
}

}  // namespace

void SqliteEngine::setBusyTimeout(int ms) {
    // Negative values become 0, with which the first call of waitForLock already gets a delay of 0
    // and gives up.
    busyTimeoutMs = std::max(0, ms);
}

int SqliteEngine::busyTimeout() const {
    return busyTimeoutMs;
}

void Database::setDefaultBusyTimeout(int ms) {
    defaultTimeout = std::max(0, ms);
}

int Database::defaultBusyTimeout() {
    return defaultTimeout;
}

// Lets code that waits for the database by other means tell the same hook.
void announceBusyWait() {
    if (busyWaitHook) busyWaitHook();
}

void Database::setBusyWaitHook(std::function<void()> hook) {
    busyWaitHook = std::move(hook);
}

namespace {
std::mutex logMutex;
std::function<void(const QString&)> logHook;
}  // namespace

void writeEngineLog(const QString& text) {
    // The hook is copied under the lock and called outside it, so a hook that logs again, or a
    // setLogHook from another thread, does not wait on logMutex.
    std::function<void(const QString&)> hook;
    {
        std::lock_guard lock(logMutex);
        hook = logHook;
    }
    if (hook) hook(text);
}

void Database::setLogHook(std::function<void(const QString&)> hook) {
    std::lock_guard lock(logMutex);
    logHook = std::move(hook);
}

namespace {

// Why the file at path cannot be an SQLite database, judged by its first 100 bytes (the
// database header); empty when the header is sound.
QString headerFault(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("不能读取数据库文件: %1").arg(file.errorString());
    const QByteArray header = file.read(100);
    // An empty file is refused here, before SQLite would take it for a new database.
    if (header.isEmpty()) return QStringLiteral("数据库文件是空的");
    static const QByteArray magic("SQLite format 3\0", 16);
    // A file shorter than the 100-byte header, or one not starting with SQLite's magic string, is
    // not a database.
    if (header.size() < 100 || !header.startsWith(magic))
        return QStringLiteral("文件不是数据库 (file is not a database)");
    // The page size: a power of two from 512 to 65536, where 1 stands for 65536.
    const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    // Bytes 0x10 0x00 give 4096, which passes; 0x03 0x00 give 768, which is not a power of two and
    // is refused.
    const bool powerOfTwo = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    if (!powerOfTwo) return QStringLiteral("数据库文件头已损坏 (page size %1)").arg(pageSize);
    return {};
}

// Reads every table name, then steps once into each table, so a schema that cannot be read or a
// damaged first page throws at open, naming the select that failed.
void probeTables(sqlite3* db) {
    const auto fail = [db](const char* sql) {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql),
                      sqlite3_extended_errcode(db));
    };
    QStringList tables;
    {
        const char* sql = "select name from sqlite_master where type='table'";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) fail(sql);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail(sql);
    }
    for (const QString& table : std::as_const(tables)) {
        const QByteArray sql = ("select 1 from " + quotedName(table) + " limit 1").toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(sql.constData());
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(sql.constData());
    }
}

}  // namespace

namespace {

// What a read-only connection may do: read, call functions, hold a read transaction (one
// snapshot for several statements) and ask for a table's columns. Anything else (a write, a
// schema change, any other pragma, attaching another file) is refused before it runs.
int readOnlyAuthorizer(void*, int action, const char* arg1, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return SQLITE_OK;
        case SQLITE_PRAGMA:
            return arg1 && (std::strcmp(arg1, "table_info") == 0 ||
                            std::strcmp(arg1, "table_xinfo") == 0)
                       ? SQLITE_OK
                       : SQLITE_DENY;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace

// Closes whatever was open, checks the file, opens it, then configures and probes the connection;
// any DbError after opening closes it again and adds the file name to the message.
void SqliteEngine::openFile(const QString& file, bool create, bool readOnly) {
    close();
    // A read-only open never creates a file.
    if (readOnly) create = false;
    const QFileInfo info(file);
    if (!create && !info.exists()) throw DbError(QStringLiteral("数据库文件不存在: %1").arg(file));
    if (info.exists() && !info.isFile())
        throw DbError(QStringLiteral("不是数据库文件: %1").arg(file));
    // An existing file is looked at before SQLite opens it: SQLite takes an empty file for a new
    // database and would write its own header into it.
    if (info.exists()) {
        const QString fault = headerFault(file);
        if (!fault.isEmpty()) throw DbError(fault + ": " + file, {}, SQLITE_NOTADB);
    }
    // A connection belongs to one thread at a time, so SQLite need not lock it per call.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &opened, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a connection even on failure; its message is preferred,
        // and it is closed either way.
        const QString msg = opened ? QString::fromUtf8(sqlite3_errmsg(opened))
                                   : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(opened);
        throw DbError(msg + ": " + file, {}, rc);
    }
    db = opened;
    path = file;
    try {
        // Writers wait for each other instead of failing at once.
        busyTimeoutMs = defaultTimeout;
        // The handler gets the address of busyTimeoutMs and reads the time-out again at each wait.
        sqlite3_busy_handler(db, &waitForLock, &busyTimeoutMs);
        // Extended codes let DbError tell, for example, a busy file apart from other I/O faults.
        sqlite3_extended_result_codes(db, 1);
        // Reading the schema tells a database from any other file, and reading the first page
        // of every table finds a file cut short or overwritten before any window trips on it.
        probeTables(db);
        if (readOnly) {
            // Three locks on one door: the file opened for reading, the connection's own
            // query_only switch, and an authorizer that lets nothing but reads through, so
            // that not even a pragma can open it again.
            execSqlite("pragma query_only=1");
            // A reader goes over the same pages of the day and the month again and again: it
            // keeps them in its cache and maps the file instead of copying every page it reads.
            execSqlite("pragma cache_size=-32768");
            // Up to 256 MiB of the file is mapped into memory.
            execSqlite("pragma mmap_size=268435456");
            sqlite3_set_authorizer(db, &readOnlyAuthorizer, nullptr);
        } else {
            // With WAL, readers keep reading while one writer writes.
            execSqlite("pragma journal_mode=WAL");
            // A committed sale must survive a power cut.
            execSqlite("pragma synchronous=FULL");
            execSqlite("pragma foreign_keys=OFF");
        }
        registerFunctions(db);
    } catch (const DbError& e) {
        close();
        throw DbError(e.message() + ": " + file, {}, e.code());
    }
    // Clears the caches of any file open before.
    schemaChanged();
}

// Before anything that writes or changes transaction state, every result still reading in parts is
// read to its end, so none of its statements stays in the middle of a step.
void SqliteEngine::finishReads() {
    if (readers.empty()) return;
    // Reading may throw; the results still reading stay registered until they are done.
    const auto pending = readers;
    for (const std::weak_ptr<ResultSet::Data>& w : pending)
        if (const auto data = w.lock()) data->readAll();
    readers.clear();
}

// On close, results still reading stop instead of reading on, so no statement outlives the
// connection.
void SqliteEngine::dropReaders() {
    for (const std::weak_ptr<ResultSet::Data>& w : readers)
        if (const auto data = w.lock()) data->dropReader();
    readers.clear();
}

// Results are dropped and statements finalized before the connection closes; depth and kept are
// reset, since any transaction ends with the connection.
void SqliteEngine::close() {
    if (!db) return;
    dropReaders();
    clearStatements();
    sqlite3_close_v2(db);
    db = nullptr;
    depth = 0;
    kept.clear();
    ownVersion = 0;
    path.clear();
    schemaChanged();
}

bool SqliteEngine::isOpen() const {
    return db != nullptr;
}

const QString& SqliteEngine::name() const {
    return path;
}

sqlite3* SqliteEngine::handle() const {
    return db;
}

namespace {
void requireOpen(const SqliteEngine& d, const QString& sql) {
    if (!d.db) throw DbError(QStringLiteral("数据库没有打开"), sql);
}
}  // namespace

QString SqliteEngine::translate(const QString& sql) {
    requireOpen(*this, sql);
    return translator.translate(sql).sql;
}

// A call with values whose text is the very same QString buffer as an entry of the recent ring
// runs that entry's statement at once; comparing data pointers avoids hashing the text. A text
// found in paramStatements goes into the ring, overwriting its oldest entry.
int SqliteEngine::exec(const QString& sql, const QVariantList& params) {
    requireOpen(*this, sql);
    finishReads();
    // Postings run the same statements with new values again and again: one prepared before goes
    // straight to the engine.
    if (!params.isEmpty()) {
        for (const RecentStatement& r : recentStatements)
            if (r.sql.constData() == sql.constData() && r.sql.size() == sql.size() && r.stmt)
                return runPrepared(r.stmt, sql, params, r.money);
        const auto cached = paramStatements.constFind(sql);
        if (cached != paramStatements.constEnd()) {
            recentStatements[nextRecent] = {sql, cached->stmt, cached->translation.moneyParams};
            nextRecent = (nextRecent + 1) % recentStatements.size();
            return runPrepared(cached->stmt, sql, params, cached->translation.moneyParams);
        }
    }
    Translation tr;
    // Only texts isDdlOrControlStatement accepts are translated here to choose a branch of the
    // switch; everything else goes to prepare.
    if (isDdlOrControlStatement(sql)) tr = translator.translate(sql);
    switch (tr.kind) {
        case Translation::Kind::AlterColumn:
            alterColumn(tr, sql);
            return 0;
        case Translation::Kind::Transaction: {
            // The first word decides: begin, commit, and anything else rolls back; 'COMMIT
            // TRANSACTION' gives commit.
            const QString w = sql.trimmed().section(QRegularExpression("\\s+"), 0, 0).toLower();
            if (w == "begin")
                begin();
            else if (w == "commit")
                commit();
            else
                rollback();
            return 0;
        }
        // The schema caches are cleared whether the statement succeeds or throws.
        case Translation::Kind::Ddl: {
            int n = 0;
            try {
                n = run(tr.sql, sql, params);
            } catch (...) {
                schemaChanged();
                throw;
            }
            schemaChanged();
            return n;
        }
        default:
            break;
    }
    Translation prepared;
    std::unique_ptr<Statement> st = prepare(sql, params, &prepared);
    // Several statements, or none, run through run from the full translation.
    if (!st) {
        const Translation whole = translator.translate(sql);
        return run(whole.sql, sql, params, whole.moneyParams);
    }
    try {
        while (st->step()) {
        }
    } catch (...) {
        // A failed step may have ended the transaction; depth follows SQLite before the error goes
        // on.
        syncTransactionState();
        throw;
    }
    return sqlite3_changes(db);
}

// Runs SQLite's own SQL with no translation. A create, alter or drop anywhere in the text, even
// inside a quoted string, clears the schema caches.
void SqliteEngine::execNative(const QString& sqliteSql) {
    requireOpen(*this, sqliteSql);
    finishReads();
    execSqlite(sqliteSql);
    if (sqliteSql.contains(QRegularExpression("\\b(create|alter|drop)\\b",
                                              QRegularExpression::CaseInsensitiveOption)))
        schemaChanged();
}

qint64 SqliteEngine::lastInsertId() {
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

namespace {

// "yyyy-MM-dd" as a Julian day; false when the text is not exactly such a date.
bool isoDateDay(const unsigned char* t, int n, qint64* day) {
    // Accepts digits at positions 0 to 3, 5 to 6 and 8 to 9 with dashes at 4 and 7; a text in that
    // form with an impossible month or day fails QDate's check, and the cell takes the general
    // conversion.
    if (n != 10 || t[4] != '-' || t[7] != '-') return false;
    int v[8];
    static constexpr int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const unsigned char c = t[at[i]];
        if (c < '0' || c > '9') return false;
        v[i] = c - '0';
    }
    const QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    if (!d.isValid()) return false;
    *day = d.toJulianDay();
    return true;
}

// Reads every row into the result's column stores: one pass of sqlite3_step with typed column
// reads. The common pairs of declared type and stored value go straight to the store; the rest
// take the general conversion, so every cell reads as fromStorage() would give it.
// With maxRows >= 0 it stops after that many rows and returns whether rows may be left.
// Appends cell i of the statement's current row to a column store: the common pairs of declared
// type and stored value go straight to the store; the rest take the general conversion, so every
// cell reads as fromStorage() would give it.
void pushCell(ColumnStore* col, sqlite3_stmt* h, const Statement& st, int i, JetType t) {
    const int stored = sqlite3_column_type(h, i);
    if (stored == SQLITE_NULL) {
        col->pushNull();
        return;
    }
    switch (t) {
        case JetType::Text:
        case JetType::Memo:
            if (stored == SQLITE_TEXT) {
                const auto* text = sqlite3_column_text(h, i);
                col->pushUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(h, i));
                return;
            }
            break;
        case JetType::Currency:
            if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) {
                // A Currency value is rounded to money precision as it is read, whatever the file
                // holds.
                col->pushDouble(roundMoney(sqlite3_column_double(h, i)));
                return;
            }
            break;
        case JetType::Double:
            if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) {
                col->pushDouble(sqlite3_column_double(h, i));
                return;
            }
            break;
        case JetType::Long:
        case JetType::AutoNumber:
        case JetType::Unknown:
            if (stored == SQLITE_INTEGER) {
                col->pushInt(sqlite3_column_int64(h, i));
                return;
            }
            if (stored == SQLITE_FLOAT) {
                col->pushDouble(sqlite3_column_double(h, i));
                return;
            }
            // An expression's text stays text.
            if (t == JetType::Unknown && stored == SQLITE_TEXT) {
                const auto* text = sqlite3_column_text(h, i);
                col->pushUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(h, i));
                return;
            }
            break;
        case JetType::YesNo:
            if (stored == SQLITE_INTEGER) {
                col->pushBool(sqlite3_column_int64(h, i) != 0);
                return;
            }
            break;
        case JetType::DateTime:
            // Only a plain date takes the quick path; a date with a time part falls to
            // fromStorage.
            if (stored == SQLITE_TEXT) {
                qint64 day;
                if (isoDateDay(sqlite3_column_text(h, i), sqlite3_column_bytes(h, i), &day)) {
                    col->pushDate(day);
                    return;
                }
            }
            break;
        default:
            break;
    }
    col->push(fromStorage(t, st.raw(i)));
}

bool readRows(sqlite3_stmt* h, Statement& st, int rowIdColumn, const QVector<JetType>& types,
              ResultSet::Data& data, const QString& jetSql, int maxRows = -1) {
    // Statement column i is mapped to store c with the row-id column left out: with the row id at
    // 0 and three columns, statement columns 1 and 2 fill stores 0 and 1.
    const int n = sqlite3_column_count(h);
    std::vector<ColumnStore*> out(size_t(n), nullptr);
    std::vector<JetType> type(size_t(n), JetType::Unknown);
    for (int i = 0, c = 0; i < n; ++i) {
        if (i == rowIdColumn) continue;
        out[size_t(i)] = &data.store[size_t(c)];
        type[size_t(i)] = types[c];
        ++c;
    }
    for (int done = 0;; ++done) {
        // The check comes before stepping, so after exactly maxRows rows it reports rows may be
        // left even when none are; maxRows 0 reads nothing and returns true.
        if (maxRows >= 0 && done >= maxRows) return true;
        const int rc = sqlite3_step(h);
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) {
            sqlite3* db = sqlite3_db_handle(h);
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), jetSql,
                          sqlite3_extended_errcode(db));
        }
        // -1 marks a row with no row id, which writeRow does not delete.
        data.rowids.push_back(rowIdColumn >= 0 ? sqlite3_column_int64(h, rowIdColumn) : -1);
        data.states.push_back(ResultSet::RowState::Unchanged);
        for (int i = 0; i < n; ++i) {
            ColumnStore* col = out[size_t(i)];
            if (!col) continue;
            pushCell(col, h, st, i, type[size_t(i)]);
        }
    }
}

}  // namespace

// Separates the hidden row-id column, names expressions Jet's way in visible order starting at
// Expr1000, and types each column by its declared type or, for expressions, by the translator's
// result types. A cached statement's description is kept in statementColumns under its handle; any
// other is moved into scratch, which the caller must keep alive while it uses the reference.
const SqliteEngine::StatementColumns& SqliteEngine::describe(const Statement& st,
                                                             const Translation& tr,
                                                             StatementColumns* scratch) {
    // A statement of the caches describes its columns as it did the last time, unless SQLite has
    // prepared it again since (another program may have changed the table).
    const int reprepared = sqlite3_stmt_status(st.handle(), SQLITE_STMTSTATUS_REPREPARE, 0);
    if (st.isCached()) {
        const auto known = statementColumns.constFind(st.handle());
        if (known != statementColumns.constEnd() && known->reprepared == reprepared) return *known;
    }
    StatementColumns described;
    described.reprepared = reprepared;
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        QString name = st.columnName(i);
        if (name == QLatin1String(kRowIdColumn)) {
            described.rowIdColumn = i;
            continue;
        }
        const int visible = described.columns.size();
        // An expression without a name of its own is called as Jet calls it; SQLite would call
        // it by its text.
        if ((visible < tr.unnamedColumns.size() && tr.unnamedColumns[visible]) ||
            name.contains('?'))
            name = QStringLiteral("Expr%1").arg(1000 + visible);
        JetType type = jetTypeFromDeclared(st.declaredType(i));
        if (type == JetType::Unknown && visible < tr.resultTypes.size())
            type = tr.resultTypes[visible];
        described.columns.push_back({name, type});
        described.types.push_back(type);
    }
    // Rows can be written back only when the row id was selected.
    if (described.rowIdColumn >= 0) described.updateTable = tr.updateTable;
    if (st.isCached()) return *statementColumns.insert(st.handle(), described);
    *scratch = std::move(described);
    return *scratch;
}

// SQLite raises this number on every schema change, by any connection; the prepared statement is
// kept and reset after each read.
qint64 SqliteEngine::schemaVersion() {
    static const QString sql = QStringLiteral("pragma schema_version");
    requireOpen(*this, sql);
    sqlite3_stmt* st = repeatedStatements.value(sql, nullptr);
    if (!st) {
        if (sqlite3_prepare_v3(db, "pragma schema_version", -1, SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK)
            fail(sql);
        repeatedStatements.insert(sql, st);
    }
    const int rc = sqlite3_step(st);
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) fail(sql);
    return version;
}

// Reads the first row only, with no result set, through pushCell so each value converts as a
// result would give it. No columns or no row gives an empty list; scalar passes maxColumns 1.
QVariantList SqliteEngine::firstRow(const QString& sql, const QVariantList& params,
                                    int maxColumns) {
    requireOpen(*this, sql);
    Translation tr;
    std::unique_ptr<Statement> st = prepare(sql, params, &tr);
    if (!st) throw DbError(QStringLiteral("查询只能是一条语句"), sql);
    try {
        StatementColumns scratch;
        const StatementColumns& c = describe(*st, tr, &scratch);
        if (c.types.isEmpty() || !st->step()) return {};
        // Each value read as a result would read it.
        const int n =
            maxColumns < 0 ? int(c.types.size()) : std::min<int>(maxColumns, c.types.size());
        QVariantList row;
        row.reserve(n);
        for (int v = 0; v < n; ++v) {
            // Values after the row-id column shift by one: with the row id at 0, value 0 reads
            // column 1.
            const int column = c.rowIdColumn >= 0 && c.rowIdColumn <= v ? v + 1 : v;
            ColumnStore cell;
            pushCell(&cell, st->handle(), *st, column, c.types[v]);
            // A one-cell store yields the value exactly as a result column would.
            row << cell.value(0);
        }
        return row;
    } catch (...) {
        syncTransactionState();
        throw;
    }
}

std::shared_ptr<ResultSet::Data> SqliteEngine::openRows(Database* owner, const QString& sql,
                                                        const QVariantList& params, int firstRows) {
    requireOpen(*this, sql);
    Translation tr;
    // firstRows > 0 prepares apart from the caches, because the statement goes on reading later;
    // -1 reads everything now and the cached statement is reset when prepared goes out of scope.
    std::unique_ptr<Statement> prepared = prepare(sql, params, &tr, firstRows > 0);
    if (!prepared) throw DbError(QStringLiteral("查询只能是一条语句"), sql);
    Statement& st = *prepared;
    auto data = std::make_shared<ResultSet::Data>();
    data->db = owner;
    data->sql = sql;
    data->params = params;
    try {
        StatementColumns scratch;
        const StatementColumns* c = &describe(st, tr, &scratch);
        data->columns = c->columns;
        data->updateTable = c->updateTable;
        const int rowIdColumn = c->rowIdColumn;
        // Copied, since c points into scratch or the cache, which a later describe or
        // clearStatements can change; the reader keeps its own copy.
        const QVector<JetType> types = c->types;
        data->resetStore();
        if (readRows(st.handle(), st, rowIdColumn, types, *data, sql, firstRows)) {
            // The rest is read when the grid asks for it, or as soon as anything needs it all.
            std::shared_ptr<Statement> reading(std::move(prepared));
            data->reader = [reading, rowIdColumn, types, sql](ResultSet::Data& d, int maxRows) {
                return readRows(reading->handle(), *reading, rowIdColumn, types, d, sql, maxRows);
            };
            readers.push_back(data);
        }
    } catch (...) {
        syncTransactionState();
        throw;
    }
    data->open = true;
    data->rebuildView();
    return data;
}

// Depth 0 runs BEGIN IMMEDIATE, which takes the write lock at once, waiting through the busy
// handler, rather than at the first write. Deeper levels are savepoints named by depth: the second
// begin makes jxc_1, the third jxc_2.
void SqliteEngine::begin() {
    requireOpen(*this, "begin");
    finishReads();
    if (depth == 0)
        execRepeated(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execRepeated(QStringLiteral("SAVEPOINT jxc_%1").arg(depth));
    ++depth;
}

// Depth 1 commits to the file; deeper levels release the savepoint their begin made, so at depth 3
// jxc_2 is released.
void SqliteEngine::commit() {
    requireOpen(*this, "commit");
    if (depth == 0) throw DbError(QStringLiteral("没有进行中的事务"), "commit");
    if (depth == 1) {
        // What was kept before this transaction no longer holds when another program (or this
        // connection outside its transactions) changed the file since the last commit.
        if (dataVersion() != ownVersion) forgetKept(true);
        try {
            execRepeated(QStringLiteral("COMMIT"));
        } catch (...) {
            // A commit that cannot finish leaves nothing half written.
            char* err = nullptr;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, &err);
            sqlite3_free(err);
            depth = 0;
            forgetKept(false);
            throw;
        }
        // Values kept in the committed transaction now count as committed, trusted while
        // dataVersion stays at the ownVersion recorded next.
        for (Kept& k : kept)
            k.committed = true;
        ownVersion = dataVersion();
    } else {
        execRepeated(QStringLiteral("RELEASE jxc_%1").arg(depth - 1));
    }
    --depth;
}

// Does nothing with no transaction open, also when SQLite has ended one on its own, which
// syncTransactionState notices first. Values kept in the open transaction are forgotten at any
// depth.
void SqliteEngine::rollback() {
    requireOpen(*this, "rollback");
    syncTransactionState();
    if (depth == 0) return;
    forgetKept(false);
    if (depth == 1) {
        char* err = nullptr;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, &err);
        sqlite3_free(err);
    } else {
        // ROLLBACK TO leaves the savepoint open, so it is released as well.
        execSqlite(QStringLiteral("ROLLBACK TO jxc_%1; RELEASE jxc_%1").arg(depth - 1));
    }
    --depth;
}

// The read fixes the snapshot at once; depth 1 then lets commit and rollback end it like any
// transaction.
void SqliteEngine::beginSnapshot() {
    requireOpen(*this, "begin");
    if (depth > 0) throw DbError(QStringLiteral("快照不能在事务之中开始"), "begin");
    finishReads();
    // A deferred transaction reads from the one snapshot its first read takes; writers go on.
    execRepeated(QStringLiteral("BEGIN"));
    execSqlite("select count(*) from sqlite_master");
    ++depth;
}

int SqliteEngine::transactionDepth() const {
    return depth;
}

QStringList SqliteEngine::tables() {
    requireOpen(*this, {});
    return readTables();
}

bool SqliteEngine::hasIndex(const QString& name) {
    // Index names match in any case.
    requireOpen(*this, {});
    Statement st(db,
                 QStringLiteral("select 1 from sqlite_master where type='index' and name=? "
                                "collate nocase"),
                 {});
    st.bind({name});
    return st.step();
}

QList<ColumnInfo> SqliteEngine::columns(const QString& table) {
    requireOpen(*this, {});
    return readColumns(table);
}

// Copies the open file with SQLite's online backup. Without progress all pages go in one step
// (-1); a busy or locked step sleeps 50 ms and retries. A false from progress stops the copy, and
// a stopped or failed copy deletes the destination with its side files and throws. Example: 1000
// pages, 744 left after the first step, reports progress(256, 1000).
void SqliteEngine::backupTo(const QString& path, const std::function<bool(int, int)>& progress) {
    requireOpen(*this, {});
    sqlite3* dest = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &dest,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close_v2(dest);
        throw DbError(msg + ": " + path);
    }
    // The destination waits up to 30 s for its own locks.
    sqlite3_busy_timeout(dest, 30000);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", db, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close_v2(dest);
        throw DbError(msg + ": " + path);
    }
    int rc;
    bool stopped = false;
    // With someone to tell, the copy goes a few pages at a time and lets go of the source
    // between steps, so that a sale is never kept waiting by a long copy.
    const int pages = progress ? 256 : -1;
    do {
        rc = sqlite3_backup_step(b, pages);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
        if (progress) {
            const int total = sqlite3_backup_pagecount(b);
            const int done = rc == SQLITE_DONE ? total : total - sqlite3_backup_remaining(b);
            if (!progress(done, total) && rc != SQLITE_DONE) {
                stopped = true;
                break;
            }
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    // The destination's error code is read after the backup is finished, before the connection
    // closes.
    const int finalRc = sqlite3_errcode(dest);
    const QString msg =
        stopped ? QStringLiteral("备份已取消") : QString::fromUtf8(sqlite3_errmsg(dest));
    // The copy is a single self-contained file.
    if (rc == SQLITE_DONE)
        sqlite3_exec(dest, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close_v2(dest);
    if (stopped || rc != SQLITE_DONE) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + suffix);
        throw DbError(msg + ": " + path, {}, stopped ? 0 : finalRc);
    }
}

void SqliteEngine::addReader(const std::shared_ptr<ResultSet::Data>& data) {
    readers.push_back(data);
}

// Writes one row's change to the table; refreshes an inserted row from what was stored.
void SqliteEngine::writeRow(ResultSet::Data& d, int row) {
    const auto q = quotedName;
    // A result column whose name, in any case, is not a column of the table is never written, and
    // its cell keeps what the grid holds.
    const QList<ColumnInfo> tableCols = readColumns(d.updateTable);
    auto typeOf = [&](const QString& name) {
        for (const ColumnInfo& c : tableCols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.type;
        return JetType::Unknown;
    };
    sqlite3* h = db;
    auto runNative = [&](const QString& sql, const QVariantList& params,
                         const QList<JetType>& types) {
        Statement st(h, sql, d.sql);
        // Each value is converted through toStorage for the table column's type.
        st.bind(params, types);
        st.step();
    };
    const ResultSet::RowState state = d.states[size_t(row)];
    qint64& rowid = d.rowids[size_t(row)];
    if (state == ResultSet::RowState::Deleted) {
        // A deleted row that never reached the table, row id -1, needs no statement.
        if (rowid >= 0)
            runNative("DELETE FROM " + q(d.updateTable) + " WHERE rowid=?", {rowid}, {});
        return;
    }
    QStringList names;
    QVariantList params;
    QList<JetType> types;
    for (int c = 0; c < d.columns.size(); ++c) {
        // Only changed cells are written; an inserted row with none goes in with DEFAULT VALUES.
        if (!d.store[size_t(c)].changed(size_t(row))) continue;
        const JetType t = typeOf(d.columns[c].name);
        if (t == JetType::Unknown) continue;  // not a column of the table
        names << q(d.columns[c].name);
        params << d.cell(row, c);
        types << t;
    }
    if (state == ResultSet::RowState::Inserted) {
        QString sql;
        if (names.isEmpty()) {
            sql = "INSERT INTO " + q(d.updateTable) + " DEFAULT VALUES";
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << "?";
            sql = "INSERT INTO " + q(d.updateTable) + " (" + names.join(", ") + ") VALUES (" +
                  marks.join(", ") + ")";
        }
        runNative(sql, params, types);
        // The new row id, used to read the row back below and for later updates and deletes.
        rowid = sqlite3_last_insert_rowid(h);
    } else if (state == ResultSet::RowState::Modified) {
        // A modified row with no changed table column is neither written nor read back.
        if (names.isEmpty()) return;
        QStringList sets;
        for (const QString& n : names)
            sets << n + "=?";
        params << rowid;
        types << JetType::Unknown;
        runNative("UPDATE " + q(d.updateTable) + " SET " + sets.join(", ") + " WHERE rowid=?",
                  params, types);
    }
    // Read back what the table holds now: the AutoNumber and anything the engine changed.
    QStringList cols;
    QVector<int> map;
    for (int c = 0; c < d.columns.size(); ++c) {
        if (typeOf(d.columns[c].name) == JetType::Unknown) continue;
        cols << q(d.columns[c].name);
        map << c;
    }
    if (cols.isEmpty()) return;
    Statement st(h, "SELECT " + cols.join(", ") + " FROM " + q(d.updateTable) + " WHERE rowid=?",
                 d.sql);
    st.bind({rowid});
    if (st.step())
        for (int i = 0; i < map.size(); ++i)
            d.store[size_t(map[i])].set(size_t(row),
                                        fromStorage(d.columns[map[i]].type, st.raw(i)));
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() : e_(std::make_unique<SqliteEngine>()) {}

Database::~Database() {
    // Closing here ends any open transaction with the connection.
    close();
}

qint64 Database::schemaVersion() {
    // -1 on a server engine.
    return isServer() ? -1 : embedded().schemaVersion();
}

// Returns the SQLite engine; a server engine is closed and replaced by a new SqliteEngine, so
// openFile after a server connection switches engines.
SqliteEngine& Database::embedded() {
    auto* s = dynamic_cast<SqliteEngine*>(e_.get());
    if (!s) {
        e_->close();
        auto fresh = std::make_unique<SqliteEngine>();
        s = fresh.get();
        e_ = std::move(fresh);
    }
    return *s;
}

void Database::openFile(const QString& path, bool create) {
    close();
    embedded().openFile(path, create);
}

void Database::openServer(const QString& conninfo) {
    close();
    e_ = openServerEngine(conninfo);
}

// A server address opens a read-only server engine; anything else opens the file read-only.
void Database::openReadOnly(const QString& name) {
    close();
    if (isServerAddress(name))
        e_ = openServerEngine(name, true);
    else
        embedded().openFile(name, false, true);
}

bool Database::isServerAddress(const QString& name) {
    const QString s = name.trimmed();
    return s.startsWith(QLatin1String("postgresql://")) ||
           s.startsWith(QLatin1String("postgres://")) ||
           (s.contains('=') && !s.contains('/') && !s.contains('\\')) ||
           s.contains(QRegularExpression("(^|\\s)(host|dbname|service)\\s*="));
}

void Database::openAny(const QString& name, bool create) {
    if (isServerAddress(name))
        openServer(name);
    else
        openFile(name, create);
}

bool Database::isServer() const {
    // Any engine that is not a SqliteEngine counts as a server, open or not.
    return dynamic_cast<const SqliteEngine*>(e_.get()) == nullptr;
}

void Database::close() {
    // Known tables belong to the connection being closed.
    knownTables_.clear();
    e_->close();
}

bool Database::isOpen() const {
    return e_->isOpen();
}

const QString& Database::fileName() const {
    return e_->name();
}

int Database::exec(const QString& sql, const QVariantList& params) {
    return e_->exec(sql, params);
}

void Database::execWithNext(const QString& sql) {
    e_->execWithNext(sql);
}

ResultSet Database::open(const QString& sql, const QVariantList& params) {
    return ResultSet(e_->openRows(this, sql, params, -1));
}

ResultSet Database::openFirstRows(const QString& sql, int firstRows, const QVariantList& params) {
    // At least one row, so openRows reads in parts; -1 would read everything.
    return ResultSet(e_->openRows(this, sql, params, std::max(firstRows, 1)));
}

// On the embedded engine only the first column of the first row is read, with no result set; on a
// server the whole result is opened.
QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    if (!isServer()) {
        const QVariantList row = embedded().firstRow(sql, params, 1);
        return row.isEmpty() ? QVariant() : row.first();
    }
    ResultSet rs = open(sql, params);
    if (rs.isEmpty() || rs.columnCount() == 0) return {};
    return rs.value(0);
}

QVariantList Database::firstRow(const QString& sql, const QVariantList& params) {
    if (!isServer()) return embedded().firstRow(sql, params, -1);
    ResultSet rs = open(sql, params);
    QVariantList row;
    if (rs.isEmpty()) return row;
    for (int c = 0; c < rs.columnCount(); ++c)
        row << rs.valueAt(0, c);
    return row;
}

void Database::keepWritten(const QString& key, const QVariant& value) {
    e_->keepWritten(key, value);
}

QVariant Database::written(const QString& key) {
    return e_->written(key);
}

void Database::execNative(const QString& nativeSql) {
    e_->execNative(nativeSql);
}

qint64 Database::lastInsertId() const {
    return e_->lastInsertId();
}

void Database::begin() {
    e_->begin();
}

void Database::commit() {
    e_->commit();
}

void Database::rollback() {
    e_->rollback();
}

int Database::transactionDepth() const {
    return e_->transactionDepth();
}

void Database::beginSnapshot() {
    e_->beginSnapshot();
}

void Database::syncCounters(const QString& table) {
    e_->syncCounters(table);
}

QStringList Database::tables() {
    return e_->tables();
}

QList<ColumnInfo> Database::columns(const QString& table) {
    return e_->columns(table);
}

bool Database::indexExists(const QString& name) {
    return e_->hasIndex(name);
}

bool Database::tableExists(const QString& table) {
    // Tables are added, never dropped, while a connection is open: one found stays known, one
    // missing is looked for again (another workstation may add it). A name asked for as it was
    // found is known without lowering its case.
    if (knownTables_.contains(table)) return true;
    // Only lowered names are stored, so the first lookup hits when the name is asked in lower case
    // and this one for any other case.
    const QString key = table.toLower();
    if (knownTables_.contains(key)) return true;
    for (const QString& t : tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) {
            knownTables_.insert(key);
            return true;
        }
    return false;
}

QString Database::translate(const QString& sql) {
    return e_->translate(sql);
}

void Database::setBusyTimeout(int ms) {
    e_->setBusyTimeout(ms);
}

int Database::busyTimeout() const {
    return e_->busyTimeout();
}

void Database::backupTo(const QString& path, const std::function<bool(int, int)>& progress) {
    if (auto* s = dynamic_cast<SqliteEngine*>(e_.get())) {
        s->backupTo(path, progress);
        return;
    }
    if (!e_->isOpen()) throw DbError(QStringLiteral("数据库没有打开"));
    // A server's data goes into a new file of the embedded engine with the same schema, read in
    // one snapshot: a backup looks the same and restores the same whichever engine it came from.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + suffix);
    // Old files at path were removed first, so openFile with create starts an empty database for
    // copyDatabase to fill.
    try {
        Database file;
        file.openFile(path, true);
        copyDatabase(*this, file);
        // The copy is a single self-contained file.
        file.execNative(QStringLiteral("pragma journal_mode=DELETE"));
    } catch (const DbError&) {
        // file has already closed, having left the try block, when its files are removed.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + suffix);
        throw;
    }
}

sqlite3* Database::handle() const {
    auto* s = dynamic_cast<const SqliteEngine*>(e_.get());
    // nullptr on a server engine.
    return s ? s->handle() : nullptr;
}

Engine& Database::engine() {
    return *e_;
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db) : db_(db) {
    // A begin that throws leaves no Transaction, so nothing is rolled back for it.
    db_.begin();
}

Transaction::~Transaction() {
    // Rolls back only when commit was never called.
    if (!open_) return;
    try {
        db_.rollback();
    } catch (...) {
        // Nothing more can be done from a destructor; the connection rolls back on close.
    }
}

void Transaction::commit() {
    if (!open_) return;
    // Cleared before committing, so a commit that throws is not rolled back again by the
    // destructor; SqliteEngine::commit already rolls back on failure.
    open_ = false;
    db_.commit();
}

}  // namespace jxc::db
