#include "core/services/journal.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QSysInfo>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/db/database.h"
#include "core/db/schema.h"

namespace jxc::journal {

namespace {

QMutex actorLock;
QString actorName;
QString actorStation;
std::function<QDateTime()> entryClock;

// The machine's name, asked of the system once.
const QString& hostName() {
    static const QString name = QSysInfo::machineHostName();
    return name;
}

// The sizes of the text columns: a longer value is cut before it is hashed, so that what is
// stored is what was hashed on either engine.
QString fit(const QString& text, int size) {
    return text.size() > size ? text.left(size) : text;
}

Entry fitted(Entry e) {
    e.kind = fit(e.kind, 20);
    e.document = fit(e.document, 20);
    e.number = fit(e.number, 50);
    e.partner = fit(e.partner, 100);
    e.amount = db::roundMoney(e.amount);
    return e;
}

QString timeText(const QVariant& v) {
    const QDateTime t = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The hash of an entry: its place, time, content, author and the previous entry's hash, each
// field ended by a unit separator so that no two entries read alike. The fields are joined and
// encoded once (the same bytes as encoding each in turn).
QString hashOf(qint64 sequence, const QString& time, const Entry& e, const QString& user,
               const QString& station, const QString& previous) {
    const QString place = QString::number(sequence);
    const QString amount = QString::number(e.amount, 'f', 4);
    const QString* fields[] = {&place,  &time, &e.kind,  &e.document, &e.number, &e.partner,
                               &amount, &user, &station, &e.detail,   &previous};
    qsizetype size = 0;
    for (const QString* f : fields)
        size += f->size() + 1;
    QString joined;
    joined.reserve(size);
    for (const QString* f : fields) {
        joined += *f;
        joined += QChar(0x1f);
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).toHex());
}

const QString& appendSql() {
    static const QString sql = QStringLiteral(
        "insert into czrz(xh,sj,lx,dj,djh,dw,je,czy,gzz,nr,qhash,hash) "
        "values(?,?,?,?,?,?,?,?,?,?,?,?)");
    return sql;
}

// The head this connection last wrote, kept by the connection while no one else writes.
const QString& headKey() {
    static const QString key = QStringLiteral("journal.head");
    return key;
}

void ensureHead(db::Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from czrztou where id=1")).toInt() == 0)
        db.exec(QStringLiteral("insert into czrztou(id,xh,hash) values (1,0,'')"));
}

// Appends after the head as it stands (the caller holds the head's lock).
qint64 appendAfter(db::Database& db, qint64 sequence, const QString& previous, const Entry& given) {
    const Entry e = fitted(given);
    QString who, where;
    QDateTime time;
    QString text;
    {
        QMutexLocker lock(&actorLock);
        who = fit(actorName, 50);
        where = fit(actorStation.isEmpty() ? hostName() : actorStation, 100);
        if (entryClock) {
            const QDateTime now = entryClock();
            time = QDateTime(now.date(),
                             QTime(now.time().hour(), now.time().minute(), now.time().second()));
            text = timeText(time);
        } else {
            // The local time is worked out once a second: the time zone's rules are slow to
            // consult, and a busy counter writes several entries a second.
            static qint64 second = -1;
            static QDateTime secondTime;
            static QString secondText;
            const qint64 s = QDateTime::currentSecsSinceEpoch();
            if (s != second) {
                second = s;
                secondTime = QDateTime::fromSecsSinceEpoch(s);
                secondText = timeText(secondTime);
            }
            time = secondTime;
            text = secondText;
        }
    }
    const QString hash = hashOf(sequence, text, e, who, where, previous);
    // The file takes the time as the text it stores (a time at midnight as its day alone, as
    // every date column keeps it), which spares formatting it again.
    QVariant stored = time;
    if (!db.isServer())
        stored = time.time() == QTime(0, 0) ? time.date().toString(Qt::ISODate) : text;
    db.exec(appendSql(), {sequence, stored, e.kind, e.document, e.number, e.partner, e.amount, who,
                          where, e.detail, previous, hash});
    const qint64 id = db.lastInsertId();
    static const QString head = QStringLiteral("update czrztou set xh=?,hash=? where id=?");
    if (db.isServer())
        // The head's update goes to a server with the next statement (or the commit): a round
        // trip fewer. The hash is the program's own hexadecimal text.
        db.execWithNext(QStringLiteral("update czrztou set xh=%1,hash='%2' where id=1")
                            .arg(sequence)
                            .arg(hash));
    else
        db.exec(head, {sequence, hash, 1});
    db.keepWritten(headKey(), QVariantList{sequence, hash});
    return id;
}

QJsonValue jsonOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QJsonValue::Null;
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return v.toDouble();
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::QByteArray:
            return QString::fromLatin1(v.toByteArray().toBase64());
        default:
            return v.toString();
    }
}

QList<QVariantMap> rowsFrom(const QJsonArray& rows) {
    QList<QVariantMap> out;
    for (const QJsonValue& row : rows) {
        QVariantMap map;
        const QJsonObject o = row.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            QVariant v = it.value().toVariant();
            // Dates come back as dates, so that a document read back shows as it was saved.
            if (it.value().isString()) {
                const QString s = it.value().toString();
                if (s.size() == 10 && s[4] == u'-' && s[7] == u'-') {
                    const QDate d = QDate::fromString(s, Qt::ISODate);
                    if (d.isValid()) v = d;
                } else if (s.size() == 19 && s[4] == u'-' && s[10] == u'T') {
                    const QDateTime t = QDateTime::fromString(s, Qt::ISODate);
                    if (t.isValid()) v = t;
                }
            }
            map.insert(it.key(), v);
        }
        out << map;
    }
    return out;
}

}  // namespace

bool isUnusual(const Entry& e) {
    const auto is = [&e](const char* k) { return e.kind == QString::fromUtf8(k); };
    return is(kind::Deletion) || is(kind::BelowCost) || is(kind::LoginFailed) ||
           (is(kind::Drawer) && e.number.isEmpty());
}

void setUser(const QString& name) {
    QMutexLocker lock(&actorLock);
    actorName = name;
}

QString user() {
    QMutexLocker lock(&actorLock);
    return actorName;
}

void setClock(std::function<QDateTime()> clock) {
    QMutexLocker lock(&actorLock);
    entryClock = std::move(clock);
}

void setWorkstation(const QString& name) {
    QMutexLocker lock(&actorLock);
    actorStation = name;
}

QString workstation() {
    QMutexLocker lock(&actorLock);
    return actorStation.isEmpty() ? hostName() : actorStation;
}

void ensureTables(db::Database& db) {
    if (db.tableExists(QStringLiteral("czrz")) && db.tableExists(QStringLiteral("czrztou"))) return;
    db::Transaction tx(db);
    db::schema::ensureTable(db, QStringLiteral("czrz"));
    db::schema::ensureTable(db, QStringLiteral("czrztou"));
    ensureHead(db);
    tx.commit();
}

qint64 append(db::Database& db, const Entry& entry) {
    ensureTables(db);
    // Inside the change's own transaction no savepoint of its own: a failure here fails the
    // change, which rolls back whole.
    std::optional<db::Transaction> tx;
    if (db.transactionDepth() == 0) tx.emplace(db);
    // On a server the head is read and locked in one statement until the transaction ends, so the
    // next workstation reads the head this one leaves. The file's write transaction holds the
    // whole database already, and its connection reads the head back only when another program
    // may have written since it wrote it. The row's key is bound rather than written: the
    // statements are found prepared, and the journal's share of a sale stays small.
    static const QString head = QStringLiteral("select xh,hash from czrztou where id=?");
    static const QString lockedHead =
        QStringLiteral("select xh,hash from czrztou where id=? for update");
    qint64 sequence = 0;
    QString previous;
    QVariantList row;
    if (db.isServer()) {
        row = db.firstRow(lockedHead, {1});
    } else {
        row = db.written(headKey()).toList();
        if (row.size() != 2) row = db.firstRow(head, {1});
    }
    if (row.size() == 2) {
        sequence = row[0].toLongLong();
        previous = row[1].toString();
    } else {
        ensureHead(db);
    }
    const qint64 id = appendAfter(db, sequence + 1, previous, entry);
    if (tx) tx->commit();
    return id;
}

void restart(db::Database& db, const Entry& first) {
    ensureTables(db);
    db::Transaction tx(db);
    db::ResultSet rs =
        db.open(db.isServer() ? QStringLiteral("select xh,hash from czrztou where id=1 for update")
                              : QStringLiteral("select xh,hash from czrztou where id=1"));
    const qint64 length = rs.isEmpty() ? 0 : rs.valueAt(0, 0).toLongLong();
    const QString last = rs.isEmpty() ? QString() : rs.valueAt(0, 1).toString();
    db.exec(QStringLiteral("delete from czrz"));
    if (rs.isEmpty()) ensureHead(db);
    Entry e = first;
    e.detail += QStringLiteral("\n原日志 %1 条，末条校验值 %2").arg(length).arg(last);
    appendAfter(db, 1, last, e);
    tx.commit();
}

CheckResult verify(db::Database& db, const std::function<bool(qint64, qint64)>& progress) {
    CheckResult result;
    if (!db.tableExists(QStringLiteral("czrz"))) return result;
    const qint64 total = db.scalar(QStringLiteral("select count(*) from czrz")).toLongLong();
    // A page at a time, so that a journal of years is never held whole.
    constexpr int kPage = 2000;
    // Read in the order of the rows' keys: a journal is appended one entry after another, so
    // its places follow the keys, and an entry out of place is found as a gap.
    qint64 after = -1;
    qint64 lastSequence = 0;
    qint64 expected = 1;
    QString previous;
    bool first = true;
    const auto broken = [&](qint64 id, const QVariant& time, const QString& reason) {
        result.intact = false;
        result.brokenId = id;
        result.brokenTime =
            time.typeId() == QMetaType::QDate ? time.toDate().startOfDay() : time.toDateTime();
        result.reason = reason;
        return result;
    };
    for (;;) {
        db::ResultSet rs = db.open(
            QStringLiteral("select top %1 id,xh,sj,lx,dj,djh,dw,je,czy,gzz,nr,qhash,hash from czrz "
                           "where id > ? order by id")
                .arg(kPage),
            {after});
        if (rs.isEmpty()) break;
        for (int r = 0; r < rs.recordCount(); ++r) {
            const qint64 id = rs.valueAt(r, 0).toLongLong();
            const qint64 sequence = rs.valueAt(r, 1).toLongLong();
            const QVariant time = rs.valueAt(r, 2);
            Entry e;
            e.kind = rs.valueAt(r, 3).toString();
            e.document = rs.valueAt(r, 4).toString();
            e.number = rs.valueAt(r, 5).toString();
            e.partner = rs.valueAt(r, 6).toString();
            e.amount = rs.valueAt(r, 7).toDouble();
            const QString user = rs.valueAt(r, 8).toString();
            const QString station = rs.valueAt(r, 9).toString();
            e.detail = rs.valueAt(r, 10).toString();
            const QString linked = rs.valueAt(r, 11).toString();
            const QString hash = rs.valueAt(r, 12).toString();
            // The first entry of a chain that a clearing started carries the old chain's hash.
            const bool restarted = first && e.kind == QString::fromUtf8(kind::Clearing);
            if (sequence != expected)
                return broken(id, time,
                              QStringLiteral("此前缺少 %1 条记录").arg(sequence - expected));
            if (!restarted && linked != previous)
                return broken(id, time, QStringLiteral("与上一条记录的校验值不符"));
            if (hashOf(sequence, timeText(time), e, user, station, linked) != hash)
                return broken(id, time, QStringLiteral("记录内容已被改动"));
            previous = hash;
            first = false;
            ++expected;
            ++result.entries;
            after = id;
            lastSequence = sequence;
        }
        if (progress && !progress(result.entries, total)) return result;
        if (rs.recordCount() < kPage) break;
    }
    // The head keeps the last entry's place and hash: entries cut off the end leave it behind.
    db::ResultSet head = db.open(QStringLiteral("select xh,hash from czrztou where id=1"));
    const qint64 last = lastSequence;
    if (head.isEmpty()) return result;
    const qint64 headSequence = head.valueAt(0, 0).toLongLong();
    if (headSequence > last) {
        result.intact = false;
        result.reason = QStringLiteral("最后 %1 条记录不见了").arg(headSequence - last);
    } else if (headSequence != last || (last > 0 && head.valueAt(0, 1).toString() != previous)) {
        result.intact = false;
        result.reason = QStringLiteral("日志头与最后一条记录不符");
    }
    return result;
}

QString checkMessage(const CheckResult& r) {
    if (r.intact) return QStringLiteral("日志完整（共 %1 条记录）").arg(r.entries);
    if (r.brokenId == 0) return QStringLiteral("日志不完整：") + r.reason;
    return QStringLiteral("日志不完整：第 %1 条记录（%2）处断开，%3")
        .arg(r.brokenId)
        .arg(r.brokenTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), r.reason);
}

namespace {

// The rows of a table whose column holds the value.
db::ResultSet rowsWhere(db::Database& db, const QString& table, const QString& column,
                        const QVariant& value) {
    return db.open(QStringLiteral("select * from %1 where %2 = ?").arg(table, column), {value});
}

}  // namespace

QList<QJsonObject> rowsOf(db::Database& db, const QString& table, const QString& column,
                          const QVariant& value) {
    QList<QJsonObject> out;
    db::ResultSet rs = rowsWhere(db, table, column, value);
    const QStringList names = rs.columnNames();
    for (int r = 0; r < rs.recordCount(); ++r) {
        QJsonObject o;
        for (int c = 0; c < names.size(); ++c)
            o.insert(names[c].toLower(), jsonOf(rs.valueAt(r, c)));
        out << o;
    }
    return out;
}

namespace {

// A JSON string: the text in UTF-8 with the quote, the backslash and the control characters
// escaped. Plain ASCII text (codes, amounts, dates: most of a document) is copied as it stands;
// anything else goes through UTF-8 (none of the escaped characters is part of a longer sequence).
void appendJsonString(QByteArray& out, QStringView text) {
    out += '"';
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u < 0x20 || u == u'"' || u == u'\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* to = out.data() + at;
        for (const QChar c : text)
            *to++ = char(c.unicode());
        out += '"';
        return;
    }
    for (const char c : text.toUtf8()) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// A value as jsonOf gives it, written straight as JSON text.
void appendJson(QByteArray& out, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        out += "null";
        return;
    }
    const auto number = [&out](double d) {
        out += std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest)
                                : QByteArray("null");
    };
    switch (v.typeId()) {
        case QMetaType::QString:
            appendJsonString(out, *static_cast<const QString*>(v.constData()));
            return;
        case QMetaType::Double:
            number(*static_cast<const double*>(v.constData()));
            return;
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            number(v.toDouble());
            return;
        case QMetaType::Bool:
            out += v.toBool() ? "true" : "false";
            return;
        case QMetaType::QDate: {
            // yyyy-MM-dd, as jsonOf writes it, without the text's detour.
            int year = 0, month = 0, day = 0;
            static_cast<const QDate*>(v.constData())->getDate(&year, &month, &day);
            if (year >= 1000 && year <= 9999) {
                char text[16];
                std::snprintf(text, sizeof text, "\"%04d-%02d-%02d\"", year, month, day);
                out += text;
                return;
            }
            break;
        }
        default:
            break;
    }
    appendJsonString(out, jsonOf(v).toString());
}

// The rows of a result as a JSON array of objects keyed by the columns' names in lower case.
void appendRows(QByteArray& out, const db::ResultSet& rs) {
    QList<QByteArray> keys;
    for (const QString& name : rs.columnNames()) {
        QByteArray key;
        appendJsonString(key, name.toLower());
        keys << key + ':';
    }
    out += '[';
    for (int r = 0; r < rs.recordCount(); ++r) {
        if (r > 0) out += ',';
        out += '{';
        for (int c = 0; c < keys.size(); ++c) {
            if (c > 0) out += ',';
            out += keys[c];
            appendJson(out, rs.valueAt(r, c));
        }
        out += '}';
    }
    out += ']';
}

}  // namespace

QString documentSnapshot(db::Database& db, const QString& headerTable, const QString& lineTable,
                         const QVariant& number, const QString& numberColumn) {
    return documentSnapshot(
        headerTable, rowsWhere(db, headerTable, numberColumn, number), lineTable,
        lineTable.isEmpty() ? db::ResultSet() : rowsWhere(db, lineTable, numberColumn, number));
}

QString documentSnapshot(const QString& headerTable, const db::ResultSet& header,
                         const QString& lineTable, const db::ResultSet& lines) {
    // Written as JSON text directly: a deletion's record is part of the deletion's cost.
    QByteArray out;
    out.reserve(4096);
    out += "{\"headerTable\":";
    appendJsonString(out, headerTable);
    out += ",\"header\":";
    appendRows(out, header);
    if (!lineTable.isEmpty()) {
        out += ",\"lineTable\":";
        appendJsonString(out, lineTable);
        out += ",\"lines\":";
        appendRows(out, lines);
    }
    out += '}';
    return QString::fromUtf8(out);
}

Snapshot readSnapshot(const QString& detail) {
    Snapshot s;
    const QJsonDocument doc = QJsonDocument::fromJson(detail.toUtf8());
    if (!doc.isObject()) return s;
    const QJsonObject o = doc.object();
    s.headerTable = o.value(QStringLiteral("headerTable")).toString();
    s.lineTable = o.value(QStringLiteral("lineTable")).toString();
    s.header = rowsFrom(o.value(QStringLiteral("header")).toArray());
    s.lines = rowsFrom(o.value(QStringLiteral("lines")).toArray());
    return s;
}

QList<StoredEntry> entriesOf(db::Database& db, const QDate& from, const QDate& to) {
    QList<StoredEntry> out;
    if (!db.tableExists(QStringLiteral("czrz"))) return out;
    db::ResultSet rs =
        db.open(QStringLiteral("select id,xh,sj,lx,dj,djh,dw,je,czy,gzz,nr,qhash,hash from czrz "
                               "where sj >= ? and sj < ? order by xh"),
                {QVariant(from.startOfDay()), QVariant(to.addDays(1).startOfDay())});
    for (int r = 0; r < rs.recordCount(); ++r) {
        StoredEntry s;
        s.id = rs.valueAt(r, 0).toLongLong();
        s.sequence = rs.valueAt(r, 1).toLongLong();
        const QVariant t = rs.valueAt(r, 2);
        s.time = t.typeId() == QMetaType::QDate ? t.toDate().startOfDay() : t.toDateTime();
        s.entry.kind = rs.valueAt(r, 3).toString();
        s.entry.document = rs.valueAt(r, 4).toString();
        s.entry.number = rs.valueAt(r, 5).toString();
        s.entry.partner = rs.valueAt(r, 6).toString();
        s.entry.amount = rs.valueAt(r, 7).toDouble();
        s.user = rs.valueAt(r, 8).toString();
        s.workstation = rs.valueAt(r, 9).toString();
        s.entry.detail = rs.valueAt(r, 10).toString();
        s.previousHash = rs.valueAt(r, 11).toString();
        s.hash = rs.valueAt(r, 12).toString();
        out << s;
    }
    return out;
}

}  // namespace jxc::journal
