// The server engine: the same dialect on a PostgreSQL database, through libpq.
//
// Values travel as text. Texts are citext (compared and matched without regard to case, as the
// dialect wants), money numeric(19,4), dates timestamp(0), yes/no smallint, a counter an
// identity column. Every write transaction takes one transaction-level advisory lock first, so
// writers follow each other as they do on the embedded file while readers never wait; a lock
// that cannot be had within the busy time-out fails with the same error as there.
//
// A server that goes away (restarted, or the session ended by an administrator) costs nothing but
// a moment: a statement outside a transaction connects again and runs once more; a transaction
// broken half way fails with kLostCode, so that its caller runs it again whole; a commit whose
// answer never came is looked up by the transaction's id on the new connection.

#include <libpq-fe.h>

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "core/db/database_p.h"
#include "core/db/engine.h"
#include "core/db/pgfunctions.h"
#include "core/db/quote.h"
#include "core/db/translator.h"

namespace jxc::db {

namespace {

// The key of the advisory lock every writer of the database takes.
constexpr qint64 kWriterLock = 0x6a78635f777269;  // "jxc_wri"
// The code of a lock held elsewhere for longer than the busy time-out: the embedded engine's
// own, so that DbError::isBusy() and the message read the same on both engines.
constexpr int kBusyCode = 5;
// How long a server that went away is waited for before the engine says it cannot be reached: a
// server that restarts is back within it. Once that wait failed, the next statements try once
// only, until the server answers again.
constexpr int kReconnectWindowMs = 3000;
// How often a statement outside a transaction, or a write of its own, is run again after the
// connection broke under it.
constexpr int kAttempts = 5;

// Object ids of the built-in types the reader tells apart.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kNumeric = 1700,
};

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

Result wrap(PGresult* r) {
    return Result(r, PQclear);
}

// "?" marks outside strings and quoted names become $1, $2, ...
QString numberedParameters(const QString& sql, int* count) {
    QString out;
    out.reserve(sql.size() + 8);
    int n = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    *count = n;
    return out;
}

// A value bound to a parameter, as text with the type the server should take it as. Numbers
// with a fraction go as numeric so that money rounds exactly; everything else leaves the type
// to the statement's context.
struct Bound {
    std::vector<QByteArray> text;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

Bound bindValues(const QVariantList& params, const QList<JetType>& jetTypes = {}) {
    Bound b;
    const int n = int(params.size());
    b.text.resize(size_t(n));
    b.values.resize(size_t(n), nullptr);
    b.lengths.resize(size_t(n), 0);
    b.formats.resize(size_t(n), 0);
    b.types.resize(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        QVariant v = params[i];
        if (i < jetTypes.size()) v = toStorage(jetTypes[i], v);
        if (!v.isValid() || v.isNull()) continue;
        QByteArray t;
        switch (v.typeId()) {
            case QMetaType::Bool:
                t = v.toBool() ? "1" : "0";
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                t = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                t = QByteArray::number(d, 'g', 17);
                if (std::isfinite(d)) b.types[size_t(i)] = kNumeric;
                break;
            }
            case QMetaType::QByteArray:
                t = v.toByteArray();
                b.formats[size_t(i)] = 1;
                b.types[size_t(i)] = kBytea;
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                t = toStorage(JetType::DateTime, v).toString().toUtf8();
                break;
            default:
                t = v.toString().toUtf8();
        }
        b.text[size_t(i)] = t;
        b.values[size_t(i)] = b.text[size_t(i)].constData();
        b.lengths[size_t(i)] = int(b.text[size_t(i)].size());
    }
    return b;
}

// A cell's text as the value a reader of a column of this type expects.
QVariant cellValue(const char* text, int length, JetType type, Oid oid) {
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (type) {
        case JetType::Text:
        case JetType::Memo:
            return QString::fromUtf8(text, length);
        case JetType::Currency:
            return roundMoney(raw.toDouble());
        case JetType::Double:
            return raw.toDouble();
        case JetType::Long:
        case JetType::AutoNumber: {
            bool ok = false;
            const qlonglong v = raw.toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(raw.toDouble());
        }
        case JetType::YesNo:
            return raw == "t" || (raw != "f" && raw.toDouble() != 0);
        case JetType::DateTime: {
            if (oid != kTimestamp && oid != kDate) break;
            QString s = QString::fromLatin1(text, length);
            if (s.endsWith(QLatin1String(" 00:00:00"))) s.chop(9);
            return fromStorage(JetType::DateTime, s);
        }
        case JetType::Binary:
            break;
        case JetType::Unknown:
            switch (oid) {
                case kInt2:
                case kInt4:
                case kInt8:
                    return raw.toLongLong();
                case kFloat4:
                case kFloat8:
                    return raw.toDouble();
                case kNumeric: {
                    bool ok = false;
                    const qlonglong v = raw.toLongLong(&ok);
                    return ok ? QVariant(v) : QVariant(raw.toDouble());
                }
                case kBool:
                    return raw == "t";
                case kDate:
                case kTimestamp:
                    return cellValue(text, length, JetType::DateTime, oid);
                default:
                    break;
            }
            break;
    }
    if (oid == kBytea) {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return out;
    }
    return fromStorage(type, QString::fromUtf8(text, length));
}

JetType jetTypeOfOid(Oid oid) {
    switch (oid) {
        case kInt2:
        case kInt4:
        case kInt8:
            return JetType::Long;
        case kFloat4:
        case kFloat8:
            return JetType::Double;
        case kBool:
            return JetType::YesNo;
        case kDate:
        case kTimestamp:
            return JetType::DateTime;
        case kBytea:
            return JetType::Binary;
        case kText:
        case kVarchar:
            return JetType::Text;
        default:
            return JetType::Unknown;
    }
}

// "insert into t ..." names t; empty for any other statement.
QString insertTarget(const QString& jetSql) {
    static const QRegularExpression re(R"(^\s*insert\s+into\s+(\[[^\]]+\]|[^\s(]+))",
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(jetSql);
    if (!m.hasMatch()) return {};
    QString t = m.captured(1);
    if (t.startsWith('[')) t = t.mid(1, t.size() - 2);
    return t;
}

// Whether an insert gives the counter column a value of its own: it names the column, or it
// lists no columns at all.
bool namesCounter(const QString& jetSql, const QString& table, const QString& counter) {
    const qsizetype at = jetSql.indexOf(table, 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    const QString rest = jetSql.mid(at + table.size()).trimmed();
    if (!rest.startsWith('(')) return true;
    const QString list = rest.mid(1, rest.indexOf(')') - 1);
    const QRegularExpression word(
        "(^|[\\s,\\[])" + QRegularExpression::escape(counter) + "($|[\\s,\\]])",
        QRegularExpression::CaseInsensitiveOption);
    return list.contains(word);
}

QString tidLiteral(qint64 rowid) {
    return QStringLiteral("'(%1,%2)'::tid").arg(rowid >> 16).arg(rowid & 0xffff);
}

const char* kRowIdExpr =
    "((ctid::text::point)[0]::bigint * 65536 + (ctid::text::point)[1]::bigint)";

class PgEngine final : public Engine {
public:
    PgEngine(const QString& conninfo, bool readOnly)
        : conninfo_(conninfo),
          readOnly_(readOnly),
          translator_(SchemaLookup{[this] { return tables(); },
                                   [this](const QString& t) { return columns(t); }},
                      Dialect::Postgres) {
        busyTimeout_ = Database::defaultBusyTimeout();
        connect();
    }
    ~PgEngine() override { close(); }

    void close() override {
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        depth_ = 0;
        lost_ = false;
        stale_ = false;
        owed_.clear();
        prepared_.clear();
    }
    bool isOpen() const override { return conn_ != nullptr; }
    const QString& name() const override { return conninfo_; }

    int exec(const QString& sql, const QVariantList& params) override {
        requireOpen(sql);
        // A statement run before goes by what was worked out for it then.
        if (const auto plan = plans_.constFind(sql); plan != plans_.constEnd())
            return run(*plan, sql, params);
        const Translation tr = translator_.translate(sql);
        switch (tr.kind) {
            case Translation::Kind::Transaction: {
                const QString w = sql.trimmed().section(QRegularExpression("\\s+"), 0, 0).toLower();
                if (w == "begin")
                    begin();
                else if (w == "commit")
                    commit();
                else
                    rollback();
                return 0;
            }
            case Translation::Kind::AlterColumn:
                alterColumn(tr, sql);
                return 0;
            case Translation::Kind::Ddl: {
                const bool own = depth_ == 0;
                if (own) begin();
                try {
                    simple(tr.sql, sql);
                } catch (...) {
                    if (own) rollback();
                    schemaChanged();
                    throw;
                }
                if (own) commit();
                schemaChanged();
                return 0;
            }
            default:
                break;
        }
        ExecPlan plan;
        plan.native = tr.sql;
        plan.modifies = tr.kind == Translation::Kind::Modify;
        // The counter of a new row is returned with it, for lastInsertId().
        plan.target = insertTarget(sql);
        if (!plan.target.isEmpty())
            for (const ColumnInfo& c : columns(plan.target))
                if (c.type == JetType::AutoNumber) plan.counter = c.name;
        if (!plan.counter.isEmpty()) {
            plan.native += " RETURNING " + quotedName(plan.counter.toLower());
            plan.namesCounter = namesCounter(sql, plan.target, plan.counter);
        }
        if (plans_.size() >= 1000) plans_.clear();
        plans_.insert(sql, plan);
        return run(plan, sql, params);
    }

    // What a statement that returns no rows comes to on the server, worked out once per text.
    struct ExecPlan {
        QString native;
        bool modifies = false;
        QString target;             // the table of an insert
        QString counter;            // its AutoNumber column, returned with the new row
        bool namesCounter = false;  // the insert gives the counter a value of its own
    };

    int run(const ExecPlan& plan, const QString& sql, const QVariantList& params) {
        // A write outside a transaction still waits for the other writers, in a transaction of
        // its own, which is run again whole when the connection broke before it was committed.
        const bool own = depth_ == 0 && plan.modifies;
        for (int attempt = 1;; ++attempt) {
            try {
                return runOnce(plan, sql, params, own);
            } catch (const DbError& e) {
                if (!own || !e.isRepeatable() || attempt >= kAttempts) throw;
            }
        }
    }

    int runOnce(const ExecPlan& plan, const QString& sql, const QVariantList& params, bool own) {
        if (own) begin();
        Result r = wrap(nullptr);
        try {
            r = run(plan.native, params, sql);
        } catch (...) {
            if (own) rollback();
            throw;
        }
        if (own) commit();
        const bool counter = !plan.counter.isEmpty();
        if (counter && PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, 0))
            lastId_ = QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
        // A row that brought its own counter value: the next new row numbers on from it, as
        // on the embedded file.
        if (counter && plan.namesCounter) syncCounters(plan.target);
        return QByteArray(PQcmdTuples(r.get())).toInt();
    }

    std::shared_ptr<ResultSet::Data> openRows(Database* owner, const QString& sql,
                                              const QVariantList& params, int) override {
        requireOpen(sql);
        const Translation tr = translator_.translate(sql);
        Result r = run(tr.sql, params, sql);
        auto data = std::make_shared<ResultSet::Data>();
        data->db = owner;
        data->sql = sql;
        data->params = params;
        PGresult* res = r.get();
        const int n = PQnfields(res);
        int rowIdColumn = -1;
        std::vector<JetType> types(size_t(n), JetType::Unknown);
        std::vector<Oid> oids(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            QString name = QString::fromUtf8(PQfname(res, i));
            oids[size_t(i)] = PQftype(res, i);
            if (name == QLatin1String(kRowIdColumn)) {
                rowIdColumn = i;
                continue;
            }
            const int visible = data->columns.size();
            // An expression without a name of its own is called as Jet calls it; the server
            // would call it by its function ("sum") or "?column?".
            if ((visible < tr.unnamedColumns.size() && tr.unnamedColumns[visible]) ||
                name == QLatin1String("?column?"))
                name = QStringLiteral("Expr%1").arg(1000 + visible);
            QString declared;
            JetType type = sourceColumnType(PQftable(res, i), PQftablecol(res, i), &declared);
            // A table's column comes back with its name as declared, as on the embedded file.
            if (!declared.isEmpty() && declared.toLower() == name) name = declared;
            if (type == JetType::Unknown && visible < tr.resultTypes.size())
                type = tr.resultTypes[visible];
            if (type == JetType::Unknown && oids[size_t(i)] == kNumeric &&
                PQfmod(res, i) == ((19 << 16) | 4) + 4)
                type = JetType::Currency;
            if (type == JetType::Unknown) type = jetTypeOfOid(oids[size_t(i)]);
            types[size_t(i)] = type;
            data->columns.push_back({name, type});
        }
        if (rowIdColumn >= 0) data->updateTable = tr.updateTable;
        data->resetStore();
        const int rows = PQntuples(res);
        for (ColumnStore& c : data->store)
            c.reserve(size_t(rows));
        data->rowids.reserve(size_t(rows));
        data->states.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            data->rowids.push_back(
                rowIdColumn >= 0 ? QByteArray(PQgetvalue(res, row, rowIdColumn)).toLongLong() : -1);
            data->states.push_back(ResultSet::RowState::Unchanged);
            for (int i = 0, c = 0; i < n; ++i) {
                if (i == rowIdColumn) continue;
                ColumnStore& col = data->store[size_t(c++)];
                if (PQgetisnull(res, row, i)) {
                    col.pushNull();
                    continue;
                }
                const JetType t = types[size_t(i)];
                const char* text = PQgetvalue(res, row, i);
                const int length = PQgetlength(res, row, i);
                if (t == JetType::Text || t == JetType::Memo ||
                    (t == JetType::Unknown && oids[size_t(i)] != kBytea &&
                     jetTypeOfOid(oids[size_t(i)]) == JetType::Text)) {
                    col.pushUtf8(text, length);
                    continue;
                }
                col.push(cellValue(text, length, t, oids[size_t(i)]));
            }
        }
        data->open = true;
        data->rebuildView();
        return data;
    }

    void execNative(const QString& nativeSql) override {
        requireOpen(nativeSql);
        // Native text may hold anything, a commit included: it is never run twice, but it runs
        // on a new connection when the last one broke.
        if (depth_ == 0 && broken()) reconnect();
        simple(nativeSql, nativeSql);
        static const QRegularExpression ddl("\\b(create|alter|drop)\\b",
                                            QRegularExpression::CaseInsensitiveOption);
        if (nativeSql.contains(ddl)) schemaChanged();
    }

    qint64 lastInsertId() override { return lastId_; }

    void begin() override {
        requireOpen("begin");
        if (lost_) throwLost(QStringLiteral("begin"));
        if (depth_ == 0) {
            // Nothing is lost when the connection breaks before the transaction began: it
            // begins on a new one.
            atRest([this] { beginWriting(); });
        } else {
            // The savepoint goes to the server with the next statement (a round trip saved).
            owed_.append(savepoint(depth_));
        }
        ++depth_;
    }

    void execWithNext(const QString& sql) override {
        requireOpen(sql);
        if (depth_ == 0 || lost_) {
            exec(sql, {});
            return;
        }
        owed_.append(translator_.translate(sql).sql.toUtf8());
    }

    void commit() override {
        requireOpen("commit");
        if (depth_ == 0) throw DbError(QStringLiteral("没有进行中的事务"), "commit");
        if (lost_) {
            // The level ends with the transaction that is gone already.
            if (--depth_ == 0) lost_ = false;
            throwLost(QStringLiteral("commit"));
        }
        if (depth_ == 1) {
            // Owed savepoints and releases: the commit ends them all. Owed writes go with it, in
            // the same round trip; should one fail, nothing is committed.
            QByteArray text = "COMMIT";
            const bool writes = std::any_of(owed_.cbegin(), owed_.cend(), [](const QByteArray& s) {
                return !s.startsWith("SAVEPOINT ") && !s.startsWith("RELEASE ");
            });
            if (writes) text = owed_.join("; ") + "; " + text;
            owed_.clear();
            Result r = wrap(PQexec(conn_, text.constData()));
            if (ok(r.get())) {
                depth_ = 0;
                return;
            }
            if (!sessionGone(r.get())) {
                abandon();
                depth_ = 0;
                fail(r.get(), QStringLiteral("commit"));
            }
            depth_ = 0;
            owed_.clear();
            prepared_.clear();
            settleLostCommit(errorText(r.get()));
            return;
        } else if (!owed_.isEmpty() && owed_.last() == savepoint(depth_ - 1)) {
            // Nothing ran inside the level: its savepoint need not be made at all.
            owed_.removeLast();
        } else {
            owed_.append("RELEASE jxc_" + QByteArray::number(depth_ - 1));
        }
        --depth_;
    }

    void rollback() override {
        requireOpen("rollback");
        if (depth_ == 0) return;
        if (lost_) {
            // The server undid the whole transaction when the connection broke.
            if (const qsizetype at = owed_.lastIndexOf(savepoint(depth_ - 1)); at >= 0)
                owed_.resize(at);
            if (--depth_ == 0) {
                lost_ = false;
                owed_.clear();
            }
            return;
        }
        if (depth_ == 1) {
            abandon();
        } else if (const qsizetype at = owed_.lastIndexOf(savepoint(depth_ - 1)); at >= 0) {
            // The savepoint was never made: nothing ran since it, nothing is to be undone.
            owed_.resize(at);
        } else {
            // Whatever is owed came after the savepoint and goes with it.
            owed_.clear();
            simple(QStringLiteral("ROLLBACK TO jxc_%1; RELEASE jxc_%1").arg(depth_ - 1),
                   QStringLiteral("rollback"));
        }
        --depth_;
    }

    int transactionDepth() const override { return depth_; }

    // Every writer takes the one lock first, so two programs never deadlock half way. The
    // transaction's id is kept, to ask the server after a lost commit whether it landed.
    void beginWriting() {
        try {
            // A reader's session may not give its transactions an id; it never writes.
            Result r = wrap(
                PQexec(conn_, QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1; "
                                             "SELECT pg_try_advisory_xact_lock(%2), %3")
                                  .arg(std::max(busyTimeout_, 1))
                                  .arg(kWriterLock)
                                  .arg(readOnly_ ? "txid_current_if_assigned()" : "txid_current()")
                                  .toUtf8()
                                  .constData()));
            if (!ok(r.get())) fail(r.get(), QStringLiteral("begin"));
            xid_ =
                PQgetisnull(r.get(), 0, 1) ? QByteArray() : QByteArray(PQgetvalue(r.get(), 0, 1));
            if (QByteArray(PQgetvalue(r.get(), 0, 0)) != "t") {
                // Another program writes just now: say so, then wait for it.
                announceBusyWait();
                simple(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriterLock),
                       QStringLiteral("begin"));
            }
        } catch (...) {
            abandon();
            throw;
        }
    }

    void beginSnapshot() override {
        requireOpen("begin");
        if (depth_ > 0) throw DbError(QStringLiteral("快照不能在事务之中开始"), "begin");
        atRest([this] {
            simple(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
                   QStringLiteral("begin"));
        });
        ++depth_;
    }

    void syncCounters(const QString& table) override {
        for (const ColumnInfo& c : columns(table)) {
            if (c.type != JetType::AutoNumber) continue;
            const QString t = quotedName(table.toLower()), col = quotedName(c.name);
            run(QStringLiteral("select setval(pg_get_serial_sequence(%1, %2), "
                               "coalesce((select max(%3) from %4), 0) + 1, false)")
                    .arg(quoted(t), quoted(c.name), col, t),
                {}, {});
        }
    }

    bool hasIndex(const QString& name) override {
        requireOpen({});
        Result r = run(QStringLiteral("select 1 from pg_indexes where schemaname = "
                                      "current_schema() and indexname = lower(%1)")
                           .arg(quoted(name)),
                       {}, {});
        return PQntuples(r.get()) > 0;
    }

    QStringList tables() override {
        requireOpen({});
        if (tablesValid_) return tables_;
        Result r =
            run(QStringLiteral("select table_name::text from information_schema.tables where "
                               "table_schema = current_schema() and table_type = 'BASE TABLE' "
                               "order by 1"),
                {}, {});
        tables_.clear();
        for (int i = 0; i < PQntuples(r.get()); ++i)
            tables_ << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        tablesValid_ = true;
        return tables_;
    }

    QList<ColumnInfo> columns(const QString& table) override {
        requireOpen({});
        const QString key = table.toLower();
        auto it = columns_.constFind(key);
        if (it != columns_.constEnd()) return it.value();
        QList<ColumnInfo> cols;
        QStringList declared;
        QList<int> numbers;
        Result r =
            run(QStringLiteral("select a.attname::text, a.atttypid::int8, "
                               "coalesce(col_description(a.attrelid, a.attnum), ''), "
                               "a.attidentity <> '', a.attrelid::int8, a.attnum::int4 "
                               "from pg_attribute a join pg_class c on c.oid = a.attrelid "
                               "where c.relname = ? and c.relnamespace = "
                               "(select oid from pg_namespace where nspname = current_schema()) "
                               "and a.attnum > 0 and not a.attisdropped order by a.attnum"),
                {key}, {});
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            const QString comment = QString::fromUtf8(PQgetvalue(r.get(), i, 2));
            c.type = jetTypeFromComment(comment, &c.size);
            declared << jetNameFromComment(comment);
            numbers << QByteArray(PQgetvalue(r.get(), i, 5)).toInt();
            if (c.type == JetType::Unknown) {
                const Oid oid = Oid(QByteArray(PQgetvalue(r.get(), i, 1)).toLongLong());
                c.type = oid == kNumeric ? JetType::Currency : jetTypeOfOid(oid);
                if (c.type == JetType::Unknown) c.type = JetType::Text;
                if (c.type == JetType::Text) c.size = 255;
            }
            if (QByteArray(PQgetvalue(r.get(), i, 3)) == "t") c.type = JetType::AutoNumber;
            cols << c;
            tableOids_.insert(QByteArray(PQgetvalue(r.get(), i, 4)).toLongLong(), key);
        }
        columns_.insert(key, cols);
        declared_.insert(key, declared);
        attnums_.insert(key, numbers);
        return cols;
    }

    QString translate(const QString& sql) override {
        requireOpen(sql);
        return translator_.translate(sql).sql;
    }

    void setBusyTimeout(int ms) override { busyTimeout_ = std::max(0, ms); }
    int busyTimeout() const override { return busyTimeout_; }

    void writeRow(ResultSet::Data& d, int row) override {
        const bool own = depth_ == 0;
        for (int attempt = 1;; ++attempt) {
            try {
                return writeRowOnce(d, row, own);
            } catch (const DbError& e) {
                if (!own || !e.isRepeatable() || attempt >= kAttempts) throw;
            }
        }
    }

    void writeRowOnce(ResultSet::Data& d, int row, bool own) {
        const QString table = d.updateTable.toLower();
        const QList<ColumnInfo> tableCols = columns(table);
        auto typeOf = [&](const QString& name) {
            for (const ColumnInfo& c : tableCols)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.type;
            return JetType::Unknown;
        };
        const auto q = [](const QString& n) { return quotedName(n.toLower()); };
        if (own) begin();
        try {
            const ResultSet::RowState state = d.states[size_t(row)];
            qint64& rowid = d.rowids[size_t(row)];
            QStringList names;
            QVariantList params;
            QList<JetType> types;
            for (int c = 0; c < d.columns.size(); ++c) {
                if (!d.store[size_t(c)].changed(size_t(row))) continue;
                const JetType t = typeOf(d.columns[c].name);
                if (t == JetType::Unknown) continue;
                names << q(d.columns[c].name);
                params << d.cell(row, c);
                types << t;
            }
            QString sql;
            if (state == ResultSet::RowState::Deleted) {
                if (rowid >= 0)
                    runTyped("DELETE FROM " + q(table) + " WHERE ctid = " + tidLiteral(rowid), {},
                             {}, d.sql);
                if (own) commit();
                return;
            }
            if (state == ResultSet::RowState::Inserted) {
                if (names.isEmpty()) {
                    sql = "INSERT INTO " + q(table) + " DEFAULT VALUES";
                } else {
                    QStringList marks;
                    for (int i = 0; i < names.size(); ++i)
                        marks << "?";
                    sql = "INSERT INTO " + q(table) + " (" + names.join(", ") + ") VALUES (" +
                          marks.join(", ") + ")";
                }
            } else if (!names.isEmpty()) {
                QStringList sets;
                for (const QString& n : names)
                    sets << n + "=?";
                sql = "UPDATE " + q(table) + " SET " + sets.join(", ") +
                      " WHERE ctid = " + tidLiteral(rowid);
            }
            if (!sql.isEmpty()) {
                Result r = runTyped(sql + " RETURNING " + kRowIdExpr, params, types, d.sql);
                if (PQntuples(r.get()) > 0)
                    rowid = QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
            }
            // Read back what the table holds now: the AutoNumber and anything the engine changed.
            QStringList cols;
            QVector<int> map;
            for (int c = 0; c < d.columns.size(); ++c) {
                const JetType t = typeOf(d.columns[c].name);
                if (t == JetType::Unknown) continue;
                cols << q(d.columns[c].name);
                map << c;
            }
            if (!cols.isEmpty()) {
                Result r = runTyped("SELECT " + cols.join(", ") + " FROM " + q(table) +
                                        " WHERE ctid = " + tidLiteral(rowid),
                                    {}, {}, d.sql);
                if (PQntuples(r.get()) > 0)
                    for (int i = 0; i < map.size(); ++i) {
                        const JetType t = d.columns[map[i]].type;
                        d.store[size_t(map[i])].set(
                            size_t(row),
                            PQgetisnull(r.get(), 0, i)
                                ? QVariant()
                                : cellValue(
                                      PQgetvalue(r.get(), 0, i), PQgetlength(r.get(), 0, i),
                                      t == JetType::Unknown ? typeOf(d.columns[map[i]].name) : t,
                                      PQftype(r.get(), i)));
                        if (typeOf(d.columns[map[i]].name) == JetType::AutoNumber &&
                            state == ResultSet::RowState::Inserted)
                            lastId_ = d.store[size_t(map[i])].value(size_t(row)).toLongLong();
                    }
            }
        } catch (...) {
            if (own) rollback();
            throw;
        }
        if (own) commit();
    }

    void finishReads() override {}
    void addReader(const std::shared_ptr<ResultSet::Data>&) override {}

private:
    void connect() {
        conn_ = PQconnectdb(conninfo_.toUtf8().constData());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed()
                                      : QStringLiteral("out of memory");
            close();
            throw DbError(QStringLiteral("连接数据库服务器失败: %1").arg(msg));
        }
        PQsetNoticeProcessor(conn_, &PgEngine::notice, nullptr);
        backendPid_ = PQbackendPID(conn_);
        try {
            // A session ended while it is being set up is set up again on a new connection.
            atRest([this] { simple(sessionSettings(), {}); });
            // The program's own connection has made the functions; a reader never writes.
            if (!readOnly_) atRest([this] { installFunctions(); });
        } catch (const DbError& e) {
            close();
            throw;
        }
    }

    // What every session of this connection starts with. A reader's session runs each of its
    // transactions, the implicit one of a single statement included, read only; the server
    // refuses any write in them.
    QString sessionSettings() const {
        QString sql = QStringLiteral(
            "SET client_encoding = 'UTF8'; SET datestyle = 'ISO, MDY'; "
            "SET extra_float_digits = 1; SET client_min_messages = warning");
        if (readOnly_)
            sql += QStringLiteral(
                "; SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"
                "; SET default_transaction_read_only = on");
        return sql;
    }

    // The dialect's functions are made once per database, by whichever program comes first.
    void installFunctions() {
        Result r = run(QStringLiteral("select count(*) from pg_proc where proname = "
                                      "'jet_functions_v2'"),
                       {}, {});
        if (QByteArray(PQgetvalue(r.get(), 0, 0)).toInt() > 0) return;
        begin();
        try {
            simple(QString::fromUtf8(kServerFunctions), QStringLiteral("create functions"));
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

    void requireOpen(const QString& sql) const {
        if (!conn_) throw DbError(QStringLiteral("数据库没有打开"), sql);
    }

    // What the server says outside a statement (its notices, and the reason it ends a session)
    // goes to the program's log, never to standard error.
    static void notice(void*, const char* message) {
        writeEngineLog(QStringLiteral("数据库服务器：") + QString::fromUtf8(message).trimmed());
    }

    bool broken() const { return stale_ || PQstatus(conn_) != CONNECTION_OK; }

    // Whether a failure means the session is gone: the connection broke, or the server said it
    // ends the session (an administrator's command, a shutdown, a crash) before libpq noticed.
    bool sessionGone(PGresult* res) const {
        if (broken()) return true;
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const QByteArray s = state ? QByteArray(state) : QByteArray();
        return s.startsWith("57P0") || s.startsWith("08");
    }

    // Runs work, a step that may be repeated, outside any transaction; when the connection broke
    // under it, connects again and repeats it.
    template <class F>
    auto atRest(F&& work) -> decltype(work()) {
        for (int attempt = 1;; ++attempt) {
            if (broken()) reconnect();
            try {
                return work();
            } catch (const DbError& e) {
                if (!e.isRepeatable() || attempt >= kAttempts) throw;
            }
        }
    }

    // Connects again to a server that went away, waiting a little for one that restarts; fails
    // with kDownCode when it cannot be reached.
    void reconnect() {
        using Clock = std::chrono::steady_clock;
        const auto deadline =
            Clock::now() + std::chrono::milliseconds(down_ ? 0 : kReconnectWindowMs);
        auto pause = std::chrono::milliseconds(50);
        owed_.clear();
        prepared_.clear();
        for (;;) {
            PQreset(conn_);
            stale_ = false;
            if (!broken()) {
                try {
                    simple(sessionSettings(), {});
                    writeEngineLog(QStringLiteral("已重新连接数据库服务器"));
                    down_ = false;
                    backendPid_ = PQbackendPID(conn_);
                    return;
                } catch (const DbError&) {
                    // Gone again at once: one more try while the wait lasts.
                }
            }
            if (Clock::now() + pause > deadline) break;
            announceBusyWait();
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(500));
        }
        const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        if (!down_) writeEngineLog(kServerDownText + QStringLiteral("：") + why);
        down_ = true;
        throw DbError(kServerDownText + QStringLiteral("：") + why, {}, kDownCode);
    }

    // The connection broke while a commit was on its way. On a new connection the server says
    // what became of the transaction: committed (the caller goes on as if nothing happened) or
    // undone (kLostCode: running it again is safe). When it cannot be asked, kCommitUnknownCode.
    void settleLostCommit(const QString& why) {
        const QByteArray xid = std::exchange(xid_, {});
        const int oldPid = backendPid_;
        const QString unknown =
            QStringLiteral("不能确定刚才的保存是否已完成，请查看单据后再试：") + why;
        try {
            reconnect();
        } catch (const DbError& e) {
            throw DbError(e.message() + QStringLiteral("\n") + unknown, "commit",
                          kCommitUnknownCode);
        }
        if (xid.isEmpty()) throw DbError(unknown, "commit", kCommitUnknownCode);
        for (int i = 0; i < 50; ++i) {
            Result r =
                run(QStringLiteral("select txid_status(%1)").arg(QString::fromLatin1(xid)), {}, {});
            const QByteArray status =
                PQgetisnull(r.get(), 0, 0) ? QByteArray() : QByteArray(PQgetvalue(r.get(), 0, 0));
            if (status == "committed") {
                writeEngineLog(QStringLiteral("提交时连接断开，事务 %1 已提交").arg(xid));
                return;
            }
            if (status == "aborted")
                throw DbError(kConnectionLostText + QStringLiteral("：") + why, "commit",
                              kLostCode);
            if (status != "in progress") break;
            // The old session is still at it: it may be finishing the commit (a slow disk, the
            // checks deferred to the commit), and is given two seconds to; then it is ended, so
            // that its transaction is decided one way or the other.
            if (i >= 20) run(QStringLiteral("select pg_terminate_backend(%1)").arg(oldPid), {}, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        throw DbError(unknown, "commit", kCommitUnknownCode);
    }

    [[noreturn]] void throwLost(const QString& statement) const {
        throw DbError(kConnectionLostText, statement, kLostCode);
    }

    QString errorText(PGresult* res) const {
        QString msg;
        if (res) {
            const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
            msg = QString::fromUtf8(primary ? primary : PQresultErrorMessage(res)).trimmed();
        }
        if (msg.isEmpty()) msg = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        return msg;
    }

    // Ends the open transaction without a word; nothing more can be done when it fails.
    void abandon() {
        owed_.clear();
        PQclear(PQexec(conn_, "ROLLBACK"));
    }

    static QByteArray savepoint(int level) { return "SAVEPOINT jxc_" + QByteArray::number(level); }

    [[noreturn]] void fail(PGresult* res, const QString& statement) {
        const QString msg = errorText(res);
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const QByteArray s = state ? QByteArray(state) : QByteArray();
        // lock_not_available, deadlock_detected: another program holds the data.
        const int code = s == "55P03" || s == "40P01" ? kBusyCode : 0;
        if (sessionGone(res)) {
            stale_ = true;
            // The server is gone, and the open transaction with it: every statement of it fails
            // at once until it is rolled back; the next one outside connects again.
            lost_ = depth_ > 0;
            owed_.clear();
            prepared_.clear();
            writeEngineLog(kConnectionLostText + QStringLiteral("：") + msg);
            throw DbError(kConnectionLostText + QStringLiteral("：") + msg, statement, kLostCode);
        }
        throw DbError(msg, statement, code);
    }

    static bool ok(PGresult* res) {
        const ExecStatusType st = PQresultStatus(res);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    }

    // Several statements without parameters, in one round trip.
    void simple(const QString& sql, const QString& statement) {
        if (lost_) throwLost(statement.isEmpty() ? sql : statement);
        QByteArray text = sql.toUtf8();
        if (!owed_.isEmpty()) text = owed_.join("; ") + "; " + text;
        owed_.clear();
        Result r = wrap(PQexec(conn_, text.constData()));
        if (!ok(r.get())) fail(r.get(), statement.isEmpty() ? sql : statement);
    }

    Result run(const QString& nativeSql, const QVariantList& params, const QString& jetSql) {
        return runTyped(nativeSql, params, {}, jetSql);
    }

    // One statement with "?" parameters. A statement with parameters is prepared once and
    // kept: postings run the same statements for every document.
    Result runTyped(const QString& nativeSql, const QVariantList& params,
                    const QList<JetType>& types, const QString& jetSql) {
        if (lost_) throwLost(jetSql.isEmpty() ? nativeSql : jetSql);
        // A statement outside a transaction reads (writes have transactions of their own): it
        // is simply run again on a new connection.
        if (depth_ == 0)
            return atRest([&] { return runTypedOnce(nativeSql, params, types, jetSql); });
        return runTypedOnce(nativeSql, params, types, jetSql);
    }

    Result runTypedOnce(const QString& nativeSql, const QVariantList& params,
                        const QList<JetType>& types, const QString& jetSql) {
        auto numbered = numbered_.constFind(nativeSql);
        if (numbered == numbered_.constEnd()) {
            if (numbered_.size() >= 1000) numbered_.clear();
            int n = 0;
            const QByteArray text = numberedParameters(nativeSql, &n).toUtf8();
            numbered = numbered_.insert(nativeSql, {text, n});
        }
        const int count = numbered->second;
        const QString statement = jetSql.isEmpty() ? nativeSql : jetSql;
        if (count != params.size())
            throw DbError(QStringLiteral("参数个数不对: 需要 %1 个, 给了 %2 个")
                              .arg(count)
                              .arg(params.size()),
                          statement);
        const Bound b = bindValues(params, types);
        const QByteArray text = numbered->first;
        QByteArray name;
        bool prepare = false;
        if (count > 0) {
            const QByteArray key = text + '\x01' +
                                   QByteArray(reinterpret_cast<const char*>(b.types.data()),
                                              qsizetype(b.types.size() * sizeof(Oid)));
            auto it = prepared_.constFind(key);
            if (it == prepared_.constEnd()) {
                if (prepared_.size() >= 300) {
                    simple(QStringLiteral("DEALLOCATE ALL"), {});
                    prepared_.clear();
                }
                name = "jxc" + QByteArray::number(++preparedCount_);
                prepared_.insert(key, name);
                prepare = true;
            } else {
                name = it.value();
            }
        }
        if (!owed_.isEmpty()) return pipelined(text, count, b, name, prepare, statement);
        if (count == 0) {
            Result r = wrap(
                PQexecParams(conn_, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0));
            if (!ok(r.get())) fail(r.get(), statement);
            return r;
        }
        if (prepare) {
            Result p =
                wrap(PQprepare(conn_, name.constData(), text.constData(), count, b.types.data()));
            if (!ok(p.get())) {
                prepared_.remove(prepared_.key(name));
                fail(p.get(), statement);
            }
        }
        Result r = wrap(PQexecPrepared(conn_, name.constData(), count, b.values.data(),
                                       b.lengths.data(), b.formats.data(), 0));
        if (!ok(r.get())) fail(r.get(), statement);
        return r;
    }

    // The owed savepoints and releases, the preparation of a new statement and the statement
    // itself, sent in one round trip. Returns the statement's result, or fails with the first
    // error of the lot (what follows an error is not run).
    Result pipelined(const QByteArray& text, int count, const Bound& b, const QByteArray& name,
                     bool prepare, const QString& statement) {
        const QList<QByteArray> owed = std::exchange(owed_, {});
        if (!PQenterPipelineMode(conn_)) fail(nullptr, statement);
        bool sent = true;
        for (const QByteArray& s : owed)
            sent = sent && PQsendQueryParams(conn_, s.constData(), 0, nullptr, nullptr, nullptr,
                                             nullptr, 0);
        if (prepare)
            sent = sent &&
                   PQsendPrepare(conn_, name.constData(), text.constData(), count, b.types.data());
        if (count == 0)
            sent = sent && PQsendQueryParams(conn_, text.constData(), 0, nullptr, nullptr, nullptr,
                                             nullptr, 0);
        else
            sent = sent && PQsendQueryPrepared(conn_, name.constData(), count, b.values.data(),
                                               b.lengths.data(), b.formats.data(), 0);
        sent = sent && PQpipelineSync(conn_);
        const int commands = int(owed.size()) + (prepare ? 1 : 0) + 1;
        Result result = wrap(nullptr), error = wrap(nullptr);
        // Each command's results end with a null; the sync ends the lot.
        for (int index = 0; sent;) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                if (PQstatus(conn_) != CONNECTION_OK || ++index > commands) break;
                continue;
            }
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (!error && !ok(r) && st != PGRES_PIPELINE_ABORTED)
                error = wrap(r);
            else if (index == commands - 1 && ok(r))
                result = wrap(r);
            else
                PQclear(r);
        }
        PQexitPipelineMode(conn_);
        if (!sent || (!error && !result)) fail(nullptr, statement);
        if (error) {
            if (prepare) prepared_.remove(prepared_.key(name));
            fail(error.get(), statement);
        }
        return result;
    }

    JetType sourceColumnType(Oid table, int column, QString* declared = nullptr) {
        if (table == InvalidOid || column <= 0) return JetType::Unknown;
        auto it = tableOids_.constFind(qint64(table));
        if (it == tableOids_.constEnd()) {
            Result r = run(QStringLiteral("select relname::text from pg_class where oid = %1")
                               .arg(qint64(table)),
                           {}, {});
            if (PQntuples(r.get()) == 0) return JetType::Unknown;
            columns(QString::fromUtf8(PQgetvalue(r.get(), 0, 0)));
            it = tableOids_.constFind(qint64(table));
            if (it == tableOids_.constEnd()) return JetType::Unknown;
        }
        const QList<ColumnInfo> cols = columns(it.value());
        // The server numbers a table's columns for good: a dropped column leaves a gap.
        const qsizetype index = attnums_.value(it.value()).indexOf(column);
        if (index < 0 || index >= cols.size()) return JetType::Unknown;
        if (declared) *declared = declared_.value(it.value()).value(index);
        const JetType t = cols[index].type;
        return t == JetType::AutoNumber ? JetType::AutoNumber : t;
    }

    void schemaChanged() {
        plans_.clear();
        columns_.clear();
        declared_.clear();
        attnums_.clear();
        tableOids_.clear();
        tables_.clear();
        tablesValid_ = false;
        translator_.schemaChanged();
        // Prepared statements outside a transaction are dropped with the old schema; inside
        // one the server plans them again as needed.
        if (conn_ && PQstatus(conn_) == CONNECTION_OK && !prepared_.isEmpty() && depth_ == 0) {
            PQclear(PQexec(conn_, "DEALLOCATE ALL"));
            prepared_.clear();
        }
    }

    // The column's type changes in place; the rows stay, converted.
    void alterColumn(const Translation& tr, const QString& jetSql) {
        const QList<ColumnInfo> cols = columns(tr.alterTable);
        if (cols.isEmpty())
            throw DbError(QStringLiteral("没有这个表: %1").arg(tr.alterTable), jetSql);
        bool found = false;
        for (const ColumnInfo& c : cols)
            found = found || c.name.compare(tr.alterColumn, Qt::CaseInsensitive) == 0;
        if (!found)
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(tr.alterTable, tr.alterColumn),
                          jetSql);
        if (tr.alterType == JetType::AutoNumber)
            throw DbError(QStringLiteral("不能把字段改为自动编号"), jetSql);
        const QString t = quotedName(tr.alterTable.toLower());
        const QString c = quotedName(tr.alterColumn.toLower());
        const QString text = "nullif(" + c + "::text, '')";
        QString conv;
        switch (tr.alterType) {
            case JetType::Currency:
                conv = "round(" + text + "::numeric, 4)";
                break;
            case JetType::DateTime:
                conv = "jet_cdate(" + c + "::text)";
                break;
            case JetType::YesNo:
                conv = "jet_bool(" + c + "::text)";
                break;
            case JetType::Double:
                conv = text + "::double precision";
                break;
            case JetType::Long:
                conv = "round(" + text + "::numeric)::integer";
                break;
            case JetType::Binary:
                conv = c + "::text::bytea";
                break;
            default:
                conv = c + "::text";
        }
        const QString sql = "ALTER TABLE " + t + " ALTER COLUMN " + c + " TYPE " +
                            postgresDeclaration(tr.alterType, tr.alterSize) + " USING " + conv +
                            "; COMMENT ON COLUMN " + t + '.' + c + " IS " +
                            quoted(jetTypeComment(tr.alterType, tr.alterSize));
        const bool own = depth_ == 0;
        if (own) begin();
        try {
            simple(sql, jetSql);
        } catch (...) {
            if (own) rollback();
            schemaChanged();
            throw;
        }
        if (own) commit();
        schemaChanged();
    }

    QString conninfo_;
    bool readOnly_ = false;
    PGconn* conn_ = nullptr;
    JetTranslator translator_;
    int depth_ = 0;
    // The connection broke inside the open transaction, which the server has undone.
    bool lost_ = false;
    // The last attempt to reach the server failed: the next statement tries once, not for the
    // whole wait.
    bool down_ = false;
    // The session is known to be gone although libpq may not have noticed yet.
    bool stale_ = false;
    // The id of the open write transaction, and the server process of the session.
    QByteArray xid_;
    int backendPid_ = 0;
    int busyTimeout_ = 30000;
    qint64 lastId_ = 0;
    // Statements without values that the server is owed (savepoints made and released inside a
    // transaction): they go with the next statement, or not at all when nothing ran between.
    QList<QByteArray> owed_;
    QHash<QByteArray, QByteArray> prepared_;
    // By the Jet text of a statement without rows; cleared when the schema changes.
    QHash<QString, ExecPlan> plans_;
    // The server's text of a statement, with "$n" for each "?", and the number of them.
    QHash<QString, std::pair<QByteArray, int>> numbered_;
    int preparedCount_ = 0;
    QHash<QString, QList<ColumnInfo>> columns_;
    // The columns' names as declared (empty when all lower case), in the order of columns_.
    QHash<QString, QStringList> declared_;
    // The server's numbers of the columns (attnum), in the order of columns_.
    QHash<QString, QList<int>> attnums_;
    QHash<qint64, QString> tableOids_;
    QStringList tables_;
    bool tablesValid_ = false;
};

}  // namespace

std::unique_ptr<Engine> openServerEngine(const QString& conninfo, bool readOnly) {
    return std::make_unique<PgEngine>(conninfo, readOnly);
}

}  // namespace jxc::db
