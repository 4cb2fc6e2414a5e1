#pragma once
// Internals shared by Database and ResultSet.

#include <sqlite3.h>

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/db/database.h"
#include "core/db/engine.h"
#include "core/db/translator.h"

namespace jxc::db {

// Tells the windows that a statement has started to wait for another program's lock.
void announceBusyWait();
// Hands what the server said outside any statement (a notice, the reason it ended a session) to
// the program's log.
void writeEngineLog(const QString& text);

// Binds values to "?" in order, converting each to what a column of the given type stores. The
// parameters listed in money (from 0, ascending) are bound as round(value, 4) gives them.
void bindValues(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params, const QString& jetSql,
                const QList<JetType>& types = {}, const QVector<int>& money = {});

// SQLite's round(v, 4), when it can be told for certain without asking SQLite: nearly always, but
// not for an amount within a hair of a half of the fourth decimal, nor beyond 7 000 000 000.
std::optional<double> certainRound4(double v);

// A prepared SQLite statement, finalized on destruction.
class Statement {
public:
    Statement(sqlite3* db, const QString& sqliteSql, const QString& jetSql);
    // Uses a statement kept by the connection's cache; it is reset, not finalized, at the end.
    Statement(sqlite3* db, sqlite3_stmt* cached, const QString& jetSql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantList& params, const QList<JetType>& types = {},
              const QVector<int>& money = {});
    // Steps once; true when a row is ready.
    bool step();
    int columnCount() const;
    QString columnName(int i) const;
    QString declaredType(int i) const;
    QVariant raw(int i) const;
    sqlite3_stmt* handle() const { return stmt_; }
    bool empty() const { return stmt_ == nullptr; }
    // Whether the statement is one of the connection's caches (kept for the next use).
    bool isCached() const { return cached_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
    QString jetSql_;
};

// The embedded engine: one SQLite file.
struct SqliteEngine final : Engine {
    sqlite3* db = nullptr;
    // How long a statement waits for another program's lock before it fails, in ms.
    int busyTimeoutMs = 30000;
    QString path;
    JetTranslator translator;
    int depth = 0;
    QHash<QString, QList<ColumnInfo>> columnCache;
    QStringList tableCache;
    bool tableCacheValid = false;
    // Prepared statements by the shape of their Jet text; values are bound, so a statement
    // that comes again with other values is not prepared again.
    QHash<QString, sqlite3_stmt*> statements;
    // Statements with the caller's "?" parameters, by their exact text, with their translation.
    struct ParamStatement {
        sqlite3_stmt* stmt = nullptr;
        Translation translation;
    };
    QHash<QString, ParamStatement> paramStatements;
    // The statements of paramStatements run last, by the very text they were run with: a caller
    // that runs one text again and again (the lines of a document) finds its statement by the
    // address of that text, without hashing and comparing it. The copy held here keeps the text
    // alive, so no other text can come to that address meanwhile.
    struct RecentStatement {
        QString sql;
        sqlite3_stmt* stmt = nullptr;
        QVector<int> money;
    };
    std::array<RecentStatement, 16> recentStatements;
    // Kept values (keepWritten). One kept in the open transaction holds until a rollback (of
    // any level) or the transaction's end; once committed it holds while the file has not
    // changed but by this connection's own transactions: SQLite's data version is then as this
    // connection's last commit left it.
    struct Kept {
        QVariant value;
        bool committed = false;
    };
    QHash<QString, Kept> kept;
    unsigned ownVersion = 0;  // the data version right after this connection's last commit
    void forgetKept(bool committed);
    size_t nextRecent = 0;
    QHash<QString, sqlite3_stmt*> repeatedStatements;
    // The columns a statement of the caches returns, worked out when it first returned rows: a
    // posting reads the same few queries again and again. An entry holds while SQLite has not
    // prepared its statement again (another program may have changed the table meanwhile).
    struct StatementColumns {
        QVector<ResultColumn> columns;
        QVector<JetType> types;
        int rowIdColumn = -1;
        QString updateTable;
        int reprepared = 0;
    };
    QHash<sqlite3_stmt*, StatementColumns> statementColumns;
    // Results opened with their first rows only whose statement is still reading. They are read
    // to the end before the connection writes anything, so that a write never meets a read in
    // progress (nor a stale read snapshot) on the same connection.
    std::vector<std::weak_ptr<ResultSet::Data>> readers;

    SqliteEngine();
    ~SqliteEngine() override { close(); }

    // Opens the database file. A missing file is an error unless create is true; a file that
    // is not a database is an error. A read-only connection can never write (see
    // Database::openReadOnly).
    void openFile(const QString& file, bool create, bool readOnly = false);
    void close() override;
    bool isOpen() const override;
    const QString& name() const override;
    int exec(const QString& sql, const QVariantList& params) override;
    std::shared_ptr<ResultSet::Data> openRows(Database* owner, const QString& sql,
                                              const QVariantList& params, int firstRows) override;
    void execNative(const QString& nativeSql) override;
    // The first row's values (at most maxColumns of them, all when it is negative), read without
    // a result set; empty when there is no row.
    QVariantList firstRow(const QString& sql, const QVariantList& params, int maxColumns);
    // How a statement's result columns read: kept for a statement of the caches, else written
    // into scratch.
    const StatementColumns& describe(const Statement& st, const Translation& tr,
                                     StatementColumns* scratch);
    qint64 lastInsertId() override;
    void begin() override;
    void commit() override;
    void rollback() override;
    int transactionDepth() const override;
    void keepWritten(const QString& key, const QVariant& value) override;
    QVariant written(const QString& key) override;
    // SQLite's count of changes to the file seen by this connection: its own commits and every
    // other connection's.
    unsigned dataVersion() const;
    qint64 schemaVersion();
    void beginSnapshot() override;
    void syncCounters(const QString&) override {}
    QStringList tables() override;
    bool hasIndex(const QString& name) override;
    QList<ColumnInfo> columns(const QString& table) override;
    QString translate(const QString& sql) override;
    void setBusyTimeout(int ms) override;
    int busyTimeout() const override;
    void writeRow(ResultSet::Data& d, int row) override;
    void finishReads() override;
    void addReader(const std::shared_ptr<ResultSet::Data>& data) override;
    void backupTo(const QString& path, const std::function<bool(int, int)>& progress);
    sqlite3* handle() const;

    [[noreturn]] void fail(const QString& statement) const;
    void execSqlite(const QString& sql, const QString& jetSql = {});
    // Runs one statement without values that comes again and again (BEGIN, COMMIT, SAVEPOINT
    // and RELEASE of nested transactions), prepared once.
    void execRepeated(const QString& sql);
    QList<ColumnInfo> readColumns(const QString& table);
    QStringList readTables();
    void schemaChanged();
    void alterColumn(const Translation& tr, const QString& jetSql);
    // A prepared statement for a Jet statement, with its literal values bound (or the caller's
    // parameters); tr receives the translation.
    // With own set the statement is prepared for the caller alone, outside the cache, so that
    // it can stay open while other statements run.
    std::unique_ptr<Statement> prepare(const QString& jetSql, const QVariantList& params,
                                       Translation* tr, bool own = false);
    void clearStatements();
    // Runs a statement of the cache with the caller's values; returns rows changed.
    int runPrepared(sqlite3_stmt* st, const QString& jetSql, const QVariantList& params,
                    const QVector<int>& money);
    // Steps a bound statement to its end; returns rows changed.
    int stepToEnd(sqlite3_stmt* st, const QString& jetSql);
    // Runs a translated statement that may be several; returns rows changed.
    int run(const QString& sqliteSql, const QString& jetSql, const QVariantList& params,
            const QVector<int>& money = {});
    // Stops every result that is still reading (before the connection closes).
    void dropReaders();
    // After a failed statement SQLite may have rolled the transaction back on its own.
    void syncTransactionState();
};

// Large blocks that the columns of results on this thread gave back, kept for the next result to
// fill: a long list opened again writes into memory the program already has, instead of taking
// fresh pages from the system one fault at a time. At most 32 MB is kept.
namespace spareblocks {
inline constexpr size_t kLarge = 256 * 1024;
// A kept block of at least bytes and at most twice as many, or null; got receives its size.
void* take(size_t bytes, size_t* got);
// Frees a block, or keeps it when it is large and there is room.
void release(void* block, size_t bytes);
}  // namespace spareblocks

// A growable array of plain values that grows in place where the allocator can (realloc), so
// reading a large result does not copy its columns over and over as they grow.
template <typename T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray& o) { *this = o; }
    PodArray(PodArray&& o) noexcept { swap(o); }
    PodArray& operator=(const PodArray& o) {
        if (this != &o) {
            resize(0);
            reserve(o.size_);
            if (o.size_) std::memcpy(data_, o.data_, o.size_ * sizeof(T));
            size_ = o.size_;
        }
        return *this;
    }
    PodArray& operator=(PodArray&& o) noexcept {
        PodArray tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    ~PodArray() { spareblocks::release(data_, capacity_ * sizeof(T)); }
    void swap(PodArray& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        if (n * sizeof(T) >= spareblocks::kLarge) {
            size_t got = 0;
            if (void* block = spareblocks::take(n * sizeof(T), &got)) {
                if (size_) std::memcpy(block, static_cast<const void*>(data_), size_ * sizeof(T));
                spareblocks::release(data_, capacity_ * sizeof(T));
                data_ = static_cast<T*>(block);
                capacity_ = got / sizeof(T);
                return;
            }
        }
        T* p = static_cast<T*>(std::realloc(data_, n * sizeof(T)));
        if (!p) throw std::bad_alloc();
        data_ = p;
        capacity_ = n;
    }
    // New elements are zero.
    void resize(size_t n) {
        if (n > capacity_) reserve(std::max(n, capacity_ + capacity_ / 2 + 16));
        if (n > size_) std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
    }
    void push_back(T v) {
        if (size_ == capacity_) reserve(capacity_ + capacity_ / 2 + 16);
        data_[size_++] = v;
    }
    // Room for n more elements, left as they are, for the caller to fill at once; shrink back
    // with resize() to what was filled.
    T* extend(size_t n) {
        if (size_ + n > capacity_) reserve(std::max(size_ + n, capacity_ + capacity_ / 2 + 16));
        T* at = data_ + size_;
        size_ += n;
        return at;
    }
    void erase(size_t i) {
        std::memmove(static_cast<void*>(data_ + i), data_ + i + 1, (size_ - i - 1) * sizeof(T));
        --size_;
    }
    void append(const T* p, size_t n) {
        const size_t at = size_;
        resize(size_ + n);
        if (n) std::memcpy(static_cast<void*>(data_ + at), p, n * sizeof(T));
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The values of one result column, stored by type: a kind byte per row (which also serves as the
// null mask and marks a value changed by an edit) and one 64-bit word per row holding an
// integer, a double's bits, a yes/no, a date as its Julian day, a date and time in milliseconds
// from the Julian epoch, or where the row's text lies in the column's character pool. Values of
// any other kind (blobs, the odd exotic variant) are kept aside as they are. Reading a cell gives
// the same QVariant a per-cell store would have held.
class ColumnStore {
public:
    enum Kind : quint8 { Null, Int, Double, Bool, Date, DateTime, Text, Other };
    static constexpr quint8 kChanged = 0x80;

    size_t size() const { return kind_.size(); }
    void reserve(size_t rows);
    void clear();

    Kind kind(size_t row) const { return Kind(kind_[row] & ~kChanged); }
    bool changed(size_t row) const { return kind_[row] & kChanged; }
    void setChanged(size_t row, bool on);

    // Appending, for the tight read loop and new rows.
    void pushNull() { push(Null, 0); }
    void pushInt(qint64 v) { push(Int, v); }
    void pushDouble(double v);
    void pushBool(bool v) { push(Bool, v ? 1 : 0); }
    void pushDate(qint64 julianDay) { push(Date, julianDay); }
    // UTF-8 text decoded straight into the pool, as QString::fromUtf8 would decode it.
    void pushUtf8(const char* text, int bytes);
    void push(const QVariant& v);

    QVariant value(size_t row) const;
    void set(size_t row, const QVariant& v);  // keeps the row's changed mark
    void erase(size_t row);
    // Keeps the rows whose flag is set, in order.
    void keep(const std::vector<char>& flags);

    // Typed reads without a QVariant; valid for the kinds they name.
    QStringView text(size_t row) const;
    // The case-folded text, for case-insensitive matching by plain comparison.
    QStringView foldedText(size_t row) const;
    // Brings the folded pool up to date with the text pool.
    void fold() const;
    double number(size_t row) const;  // Int, Double, Bool
    qint64 word(size_t row) const {
        if (row >= words()) return 0;
        return isWide_ ? wide_[row] : unpack(kind(row), narrow_[row]);
    }

private:
    // The words stop after the last row that is not null: a column of nulls takes a byte a row.
    void push(Kind k, qint64 w) {
        if (k != Null) {
            resizeWords(kind_.size());
            appendWord(k, w);
        }
        kind_.push_back(k);
    }
    qint64 encode(const QVariant& v, Kind* k);

    // A column keeps its words in 32 bits each while every one of them fits there, which is
    // nearly always: integers, yes/no and dates as they are, an amount of at most four decimals
    // below 214 748 as ten-thousandths (when that gives back exactly the same double), and a
    // text of up to 255 characters in the first 8 M characters of the pool as its place and
    // length. The first word that does not fit (a time of day, a computed amount, a long text)
    // turns the column to 64-bit words. A list of 100 000 goods holds its rows in two thirds of
    // the memory that way.
    static bool pack(Kind k, qint64 w, qint32* packed);
    static qint64 unpack(Kind k, qint32 packed) {
        if (k == Double) {
            const double v = double(packed) / 10000.0;
            qint64 w;
            std::memcpy(&w, &v, sizeof w);
            return w;
        }
        if (k == Text) {
            const quint32 u = quint32(packed);
            return (qint64(u >> 8) << 24) | qint64(u & 0xFF);
        }
        return packed;
    }
    size_t words() const { return isWide_ ? wide_.size() : narrow_.size(); }
    void resizeWords(size_t n) {
        if (isWide_)
            wide_.resize(n);
        else
            narrow_.resize(n);
    }
    void appendWord(Kind k, qint64 w);
    void setWord(size_t row, Kind k, qint64 w);
    void goWide();

    PodArray<quint8> kind_;
    PodArray<qint32> narrow_;
    PodArray<qint64> wide_;
    bool isWide_ = false;
    PodArray<char16_t> chars_;
    mutable std::vector<char16_t> folded_;
    std::vector<QVariant> others_;
};

// The rows and state behind a ResultSet handle.
struct ResultSet::Data {
    // One row copied out, to restore an edit that is cancelled or a write that failed.
    struct RowCopy {
        QVector<QVariant> values;
        QVector<bool> changed;
        qint64 rowid = -1;
        RowState state = ResultSet::RowState::Unchanged;
    };
    struct Term {
        int column = -1;
        enum class Op {
            Contains,
            StartsWith,
            EndsWith,
            Equals,
            NotEquals,
            Less,
            Greater,
            LessEq,
            GreaterEq
        } op = Op::Contains;
        QString text;
        bool joinAnd = false;  // joined to the previous term by "and"
        // Worked out once per filtering pass.
        QString folded;
        double number = 0;
        bool isNumber = false;
    };

    Database* db = nullptr;
    QString sql;
    QVariantList params;
    bool open = false;
    QVector<ResultColumn> columns;
    // The rows, by column; rowids and states by row.
    std::vector<ColumnStore> store;
    std::vector<qint64> rowids;
    std::vector<RowState> states;
    std::vector<int> view;
    int cursor = 0;
    bool bof = true;
    QString filterText;
    QVector<Term> terms;
    bool filtered = false;
    QString sortColumn;
    bool sortAscending = true;
    QString updateTable;
    bool batch = false;
    EditState state = EditState::Browse;
    RowCopy editBackup;
    int editRow = -1;
    std::map<int, Listener> listeners;
    int nextListener = 1;

    // Set while a result opened with its first rows only still has rows to read: reads at most
    // the given number of further rows into the stores and returns whether any are left.
    std::function<bool(Data&, int)> reader;

    int rowCount() const { return int(rowids.size()); }
    // Reads up to maxRows further rows and shows them (no filter or order can be set while
    // rows are still being read); returns whether rows are left.
    bool readMore(int maxRows);
    // Reads every row still to be read; the listeners hear of the new rows.
    void readAll();
    // Stops reading (closing the result or the connection): the rows read so far stay.
    void dropReader();
    // Sets up one empty column store per column.
    void resetStore();
    void appendRow();
    void eraseRow(int row);
    // Keeps the rows whose flag is set, in order.
    void keepRows(const std::vector<char>& flags);
    RowCopy copyRow(int row) const;
    void restoreRow(int row, const RowCopy& copy);
    QVariant cell(int row, int column) const { return store[column].value(row); }

    // Recomputes the visible rows; the cursor stays on the current row or goes to the first.
    void rebuildView(bool keepCurrent = true);
    // Orders the visible rows by a column that holds only text and nulls; false for any other.
    bool sortText(const ColumnStore& c);
    bool passes(int row) const;
    void notify();
    int currentRow() const;  // index into rows, -1 when none
};

}  // namespace jxc::db
