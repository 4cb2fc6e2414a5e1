#include "core/db/resultset.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/db/database.h"
#include "core/db/database_p.h"
#include "core/db/quote.h"
#include "core/db/translator.h"

namespace jxc::db {

using Data = ResultSet::Data;
using Term = Data::Term;

namespace {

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
    const QString& s;
    int pos = 0;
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
    bool word(const char* w) {
        skipSpace();
        const QLatin1String lw(w);
        if (s.mid(pos, lw.size()).compare(lw, Qt::CaseInsensitive) != 0) return false;
        const int after = pos + int(lw.size());
        if (after < s.size() && (s[after].isLetterOrNumber() || s[after] == '_')) return false;
        pos = after;
        return true;
    }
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
            pos = std::min<int>(i + 1, s.size());
            *quotedOut = true;
            return v;
        }
        int end;
        if (multiline) {
            end = s.indexOf('\n', pos);
            if (end < 0) end = s.size();
        } else {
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
                const auto m = joiner.match(s, pos);
                if (m.hasMatch()) end = m.capturedStart();
            }
        }
        const QString v = s.mid(pos, end - pos).trimmed();
        pos = end;
        return v;
    }
};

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
// Data

int Data::currentRow() const {
    if (cursor < 0 || cursor >= int(view.size())) return -1;
    return view[cursor];
}

void Data::notify() {
    const auto copy = listeners;
    for (const auto& [id, fn] : copy)
        fn();
}

bool Data::passes(const Row& row) const {
    if (!filtered || terms.isEmpty()) return true;
    bool result = false;
    bool first = true;
    for (const Term& t : terms) {
        bool ok;
        if (t.column < 0) {
            ok = false;
        } else {
            const QVariant& v = row.values[t.column];
            const QString text = displayText(v);
            switch (t.op) {
                case Term::Op::Contains:
                    ok = text.contains(t.text, Qt::CaseInsensitive);
                    break;
                case Term::Op::StartsWith:
                    ok = text.startsWith(t.text, Qt::CaseInsensitive);
                    break;
                case Term::Op::EndsWith:
                    ok = text.endsWith(t.text, Qt::CaseInsensitive);
                    break;
                default: {
                    int c;
                    bool isNumber = false;
                    const double n = t.text.toDouble(&isNumber);
                    const int type = v.typeId();
                    if (isNumber && (type == QMetaType::Double || type == QMetaType::LongLong ||
                                     type == QMetaType::Bool)) {
                        const double x = v.toDouble();
                        c = x < n ? -1 : (x > n ? 1 : 0);
                    } else if (v.typeId() == QMetaType::QDate ||
                               v.typeId() == QMetaType::QDateTime) {
                        c = QString::compare(displayText(v), t.text);
                    } else {
                        c = QString::compare(text, t.text, Qt::CaseInsensitive);
                    }
                    switch (t.op) {
                        case Term::Op::Equals:
                            ok = c == 0;
                            break;
                        case Term::Op::NotEquals:
                            ok = c != 0;
                            break;
                        case Term::Op::Less:
                            ok = c < 0;
                            break;
                        case Term::Op::Greater:
                            ok = c > 0;
                            break;
                        case Term::Op::LessEq:
                            ok = c <= 0;
                            break;
                        default:
                            ok = c >= 0;
                            break;
                    }
                }
            }
        }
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

void Data::rebuildView(bool keepCurrent) {
    const int keep = keepCurrent ? currentRow() : -1;
    view.clear();
    view.reserve(rows.size());
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& r = rows[i];
        if (r.state == ResultSet::RowState::Deleted) continue;
        // A row being inserted stays visible whatever the filter says, until it is posted.
        if (i == editRow && state == EditState::Insert) {
            view.push_back(i);
            continue;
        }
        if (passes(r)) view.push_back(i);
    }
    if (!sortColumn.isEmpty()) {
        int col = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(sortColumn, Qt::CaseInsensitive) == 0) col = i;
        if (col >= 0) {
            const bool asc = sortAscending;
            std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
                const int c = compareValues(rows[a].values[col], rows[b].values[col]);
                return asc ? c < 0 : c > 0;
            });
        }
    }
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

ResultSet::ResultSet(std::shared_ptr<Data> data) : d_(std::move(data)) {}

bool ResultSet::isOpen() const {
    return d_->open;
}

void ResultSet::close() {
    d_->open = false;
    d_->rows.clear();
    d_->view.clear();
    d_->columns.clear();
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

int ResultSet::recordCount() const {
    return int(d_->view.size());
}

bool ResultSet::isEmpty() const {
    return d_->view.empty();
}

int ResultSet::position() const {
    return d_->cursor;
}

bool ResultSet::setPosition(int row) {
    if (row < 0 || row >= int(d_->view.size())) return false;
    d_->cursor = row;
    d_->bof = false;
    return true;
}

void ResultSet::first() {
    d_->cursor = 0;
    d_->bof = d_->view.empty();
}

void ResultSet::next() {
    if (d_->cursor < int(d_->view.size())) ++d_->cursor;
    d_->bof = false;
}

void ResultSet::prior() {
    if (d_->cursor > 0) {
        --d_->cursor;
    } else {
        d_->bof = true;
    }
}

void ResultSet::last() {
    d_->cursor = d_->view.empty() ? 0 : int(d_->view.size()) - 1;
    d_->bof = d_->view.empty();
}

bool ResultSet::eof() const {
    return d_->cursor >= int(d_->view.size());
}

bool ResultSet::bof() const {
    return d_->bof;
}

QVariant ResultSet::value(int column) const {
    const int r = d_->currentRow();
    if (r < 0 || column < 0 || column >= d_->columns.size()) return {};
    return d_->rows[r].values[column];
}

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

qint64 ResultSet::asInt(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

bool ResultSet::asBool(const QString& name) const {
    const QVariant v = value(name);
    if (!v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == "true" || s == "1" || s == "-1" || s == "yes" || s == QStringLiteral("是");
    }
    return v.toDouble() != 0;
}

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

QDateTime ResultSet::asDateTime(const QString& name) const {
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QDate d = asDate(name);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QVariant ResultSet::valueAt(int row, int column) const {
    if (row < 0 || row >= int(d_->view.size()) || column < 0 || column >= d_->columns.size())
        return {};
    return d_->rows[d_->view[row]].values[column];
}

void ResultSet::setFilter(const QString& filter) {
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
    if (d_->filtered) {
        d_->rebuildView(false);
        d_->notify();
    }
}

const QString& ResultSet::filter() const {
    return d_->filterText;
}

void ResultSet::setFiltered(bool on) {
    d_->filtered = on;
    d_->rebuildView(false);
    d_->notify();
}

bool ResultSet::isFiltered() const {
    return d_->filtered;
}

void ResultSet::setKeywordFilter(const QStringList& columns, const QString& word) {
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

void ResultSet::sortBy(const QString& column, bool ascending) {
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

void ResultSet::append() {
    requireUpdatable(*this, *d_);
    if (d_->state != EditState::Browse) post();
    Data::Row row;
    row.values.resize(d_->columns.size());
    row.changed.fill(false, d_->columns.size());
    row.state = ResultSet::RowState::Inserted;
    d_->rows.push_back(row);
    d_->editRow = int(d_->rows.size()) - 1;
    d_->state = EditState::Insert;
    d_->view.push_back(d_->editRow);
    d_->cursor = int(d_->view.size()) - 1;
    d_->bof = false;
    d_->notify();
}

void ResultSet::edit() {
    requireUpdatable(*this, *d_);
    if (d_->state != EditState::Browse) return;
    const int r = d_->currentRow();
    if (r < 0) throw DbError(QStringLiteral("没有当前记录"), d_->sql);
    d_->editRow = r;
    d_->editBackup = d_->rows[r];
    if (d_->rows[r].changed.size() != d_->columns.size())
        d_->rows[r].changed.fill(false, d_->columns.size());
    d_->state = EditState::Edit;
}

void ResultSet::setValue(const QString& name, const QVariant& value) {
    const int c = columnIndex(name);
    if (c < 0) throw DbError(QStringLiteral("没有字段: %1").arg(name), d_->sql);
    if (d_->state == EditState::Browse) edit();
    Data::Row& row = d_->rows[d_->editRow];
    // Values are kept as a read would return them, so the row reads back what was written.
    const JetType type = d_->columns[c].type;
    row.values[c] = fromStorage(type, toStorage(type, value));
    row.changed[c] = true;
    d_->notify();
}

namespace {

// Writes one row's change to the table; refreshes an inserted row from what was stored.
void writeRow(Data& d, Data::Row& row) {
    Database& db = *d.db;
    const auto q = quotedName;
    const QList<ColumnInfo> tableCols = db.columns(d.updateTable);
    auto typeOf = [&](const QString& name) {
        for (const ColumnInfo& c : tableCols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.type;
        return JetType::Unknown;
    };
    sqlite3* h = db.handle();
    auto runNative = [&](const QString& sql, const QVariantList& params,
                         const QList<JetType>& types) {
        Statement st(h, sql, d.sql);
        st.bind(params, types);
        st.step();
    };
    if (row.state == ResultSet::RowState::Deleted) {
        if (row.rowid >= 0)
            runNative("DELETE FROM " + q(d.updateTable) + " WHERE rowid=?", {row.rowid}, {});
        return;
    }
    QStringList names;
    QVariantList params;
    QList<JetType> types;
    for (int c = 0; c < d.columns.size(); ++c) {
        if (!row.changed.value(c)) continue;
        const JetType t = typeOf(d.columns[c].name);
        if (t == JetType::Unknown) continue;  // not a column of the table
        names << q(d.columns[c].name);
        params << row.values[c];
        types << t;
    }
    if (row.state == ResultSet::RowState::Inserted) {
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
        row.rowid = sqlite3_last_insert_rowid(h);
    } else if (row.state == ResultSet::RowState::Modified) {
        if (names.isEmpty()) return;
        QStringList sets;
        for (const QString& n : names)
            sets << n + "=?";
        params << row.rowid;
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
    st.bind({row.rowid});
    if (st.step())
        for (int i = 0; i < map.size(); ++i)
            row.values[map[i]] = fromStorage(d.columns[map[i]].type, st.raw(i));
}

}  // namespace

void ResultSet::post() {
    if (d_->state == EditState::Browse) return;
    Data::Row& row = d_->rows[d_->editRow];
    if (d_->state == EditState::Insert) {
        row.state = ResultSet::RowState::Inserted;
    } else if (row.state == ResultSet::RowState::Unchanged) {
        row.state = ResultSet::RowState::Modified;
    }
    if (!d_->batch) {
        try {
            writeRow(*d_, row);
        } catch (...) {
            // The row stays in its edit state so the caller can correct it or cancel.
            if (d_->state == EditState::Edit &&
                d_->editBackup.state == ResultSet::RowState::Unchanged)
                row.state = ResultSet::RowState::Unchanged;
            throw;
        }
        row.state = ResultSet::RowState::Unchanged;
        row.changed.fill(false, d_->columns.size());
    }
    d_->state = EditState::Browse;
    d_->editRow = -1;
    d_->notify();
}

void ResultSet::cancel() {
    if (d_->state == EditState::Browse) return;
    if (d_->state == EditState::Insert) {
        const int r = d_->editRow;
        d_->rows.erase(d_->rows.begin() + r);
        d_->state = EditState::Browse;
        d_->editRow = -1;
        d_->rebuildView();
        d_->cursor = d_->view.empty() ? 0 : int(d_->view.size()) - 1;
    } else {
        d_->rows[d_->editRow] = d_->editBackup;
        d_->state = EditState::Browse;
        d_->editRow = -1;
    }
    d_->notify();
}

void ResultSet::remove() {
    requireUpdatable(*this, *d_);
    if (d_->state == EditState::Insert) {
        cancel();
        return;
    }
    if (d_->state == EditState::Edit) cancel();
    const int r = d_->currentRow();
    if (r < 0) throw DbError(QStringLiteral("没有当前记录"), d_->sql);
    Data::Row& row = d_->rows[r];
    if (row.state == ResultSet::RowState::Inserted && row.rowid < 0) {
        d_->rows.erase(d_->rows.begin() + r);
    } else if (d_->batch) {
        row.state = ResultSet::RowState::Deleted;
    } else {
        row.state = ResultSet::RowState::Deleted;
        try {
            writeRow(*d_, row);
        } catch (...) {
            row.state = ResultSet::RowState::Unchanged;
            throw;
        }
        d_->rows.erase(d_->rows.begin() + r);
    }
    const int cursor = d_->cursor;
    // rebuildView() keeps the current row; the deleted row is gone, so put the cursor where it
    // was (the next row), as a dataset does after a deletion.
    d_->rebuildView();
    d_->cursor = std::min(cursor, std::max(0, int(d_->view.size()) - 1));
    if (d_->view.empty()) d_->cursor = 0;
    d_->notify();
}

bool ResultSet::hasPendingUpdates() const {
    for (const Data::Row& r : d_->rows)
        if (r.state != ResultSet::RowState::Unchanged) return true;
    return false;
}

void ResultSet::applyUpdates() {
    if (d_->state != EditState::Browse) post();
    if (!hasPendingUpdates()) return;
    requireUpdatable(*this, *d_);
    std::vector<Data::Row> saved = d_->rows;
    {
        Transaction tx(*d_->db);
        try {
            for (Data::Row& r : d_->rows)
                if (r.state != ResultSet::RowState::Unchanged) writeRow(*d_, r);
        } catch (...) {
            d_->rows = std::move(saved);  // the cache stays as it was, to apply again
            throw;
        }
        tx.commit();
    }
    std::vector<Data::Row> kept;
    for (Data::Row& r : d_->rows) {
        if (r.state == ResultSet::RowState::Deleted) continue;
        r.state = ResultSet::RowState::Unchanged;
        r.changed.fill(false, d_->columns.size());
        kept.push_back(std::move(r));
    }
    d_->rows = std::move(kept);
    d_->rebuildView();
    d_->notify();
}

void ResultSet::cancelUpdates() {
    if (d_->state != EditState::Browse) cancel();
    std::vector<Data::Row> kept;
    for (Data::Row& r : d_->rows) {
        if (r.state == ResultSet::RowState::Inserted) continue;
        // Edited rows cannot be restored from the cache alone: reread them below.
        kept.push_back(r);
    }
    const bool modified = std::any_of(kept.begin(), kept.end(), [](const Data::Row& r) {
        return r.state == ResultSet::RowState::Modified;
    });
    d_->rows = std::move(kept);
    for (Data::Row& r : d_->rows)
        if (r.state == ResultSet::RowState::Deleted) r.state = ResultSet::RowState::Unchanged;
    if (modified) {
        requery();
        return;
    }
    d_->rebuildView();
    d_->notify();
}

void ResultSet::requery() {
    if (!d_->db) return;
    ResultSet fresh = d_->db->open(d_->sql, d_->params);
    d_->columns = fresh.d_->columns;
    d_->rows = std::move(fresh.d_->rows);
    d_->updateTable = fresh.d_->updateTable;
    d_->state = EditState::Browse;
    d_->editRow = -1;
    d_->open = true;
    // Filter terms refer to columns by index; the columns are the same after a requery.
    d_->rebuildView();
    d_->cursor = 0;
    d_->notify();
}

int ResultSet::subscribe(Listener listener) {
    const int id = d_->nextListener++;
    d_->listeners[id] = std::move(listener);
    return id;
}

void ResultSet::unsubscribe(int id) {
    d_->listeners.erase(id);
}

}  // namespace jxc::db
