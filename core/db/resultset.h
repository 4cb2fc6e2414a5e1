#pragma once
// Client-side result of a query: walked, read, filtered, sorted and, for a single-table select,
// edited with immediate or batched writes.

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "core/db/jettype.h"

namespace jxc::db {

class Database;

struct ResultColumn {
    QString name;
    JetType type = JetType::Unknown;
};

// A handle on one client-side result. Copies share the same rows, cursor and filter, so a grid
// and the window that opened the query see one state, as with a dataset bound to a grid.
class ResultSet {
public:
    enum class EditState { Browse, Edit, Insert };
    enum class RowState { Unchanged, Inserted, Modified, Deleted };

    // Notified after rows, filter, order or values change, so views can refresh.
    using Listener = std::function<void()>;

    ResultSet();

    bool isOpen() const;
    // Empties the result; an open result that is closed reads as empty.
    void close();
    const QString& sql() const;

    // Columns as the query named them; the row identity the engine adds is not among them.
    int columnCount() const;
    const ResultColumn& column(int index) const;
    QStringList columnNames() const;
    // Index of a column by name (case-insensitive), -1 when there is none.
    int columnIndex(const QString& name) const;

    // Rows that pass the filter, in the current order.
    int recordCount() const;
    // A result opened with its first rows only (Database::openFirstRows) reads the rest on
    // demand: recordCount() and everything that needs every row read it all first. These three
    // let a grid show the rows read so far and read on in steps: the rows shown so far, whether
    // every row is read, and reading up to maxRows more (returns whether rows are left).
    int loadedCount() const;
    bool isComplete() const;
    bool readMore(int maxRows);
    bool isEmpty() const;

    // Cursor over the visible rows; eof() is true after next() on the last row or when empty.
    int position() const;
    bool setPosition(int row);
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;

    // Reads of the current row by column name; an unknown name throws DbError. A null value
    // reads as an invalid QVariant, and the typed reads give empty text, 0, false or a null date.
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    bool isNull(const QString& name) const;
    QString asString(const QString& name) const;
    double asDouble(const QString& name) const;
    qint64 asInt(const QString& name) const;
    bool asBool(const QString& name) const;
    QDate asDate(const QString& name) const;
    QDateTime asDateTime(const QString& name) const;

    // Reads by visible row index, for grid models.
    QVariant valueAt(int row, int column) const;

    // Client-side filter. Accepts terms "[col] like %word%" (or "col like '%word%'") and
    // "col = 'value'" (or a number), joined by "or" / "and", with any whitespace and line
    // breaks between them. Matching is case-insensitive; "like" tests that the column's text
    // contains the word (the word is taken literally). setFilter() does not switch it on.
    void setFilter(const QString& filter);
    const QString& filter() const;
    void setFiltered(bool on);
    bool isFiltered() const;
    // Filters on a word contained in any of the given columns (case-insensitive); the same
    // as setFilter() with "[col] like %word%" terms, without going through the text form.
    void setKeywordFilter(const QStringList& columns, const QString& word);

    // Orders the rows by one column (nulls first ascending); an empty name restores the
    // query's own order.
    void sortBy(const QString& column, bool ascending = true);
    const QString& sortColumn() const;
    bool sortAscending() const;

    // Editing. Only results of "select ... from oneTable ..." are updatable.
    bool isUpdatable() const;
    const QString& updateTable() const;
    // In batch mode post() and remove() only cache; applyUpdates() writes every cached change
    // in one transaction, cancelUpdates() drops them.
    void setBatchUpdates(bool on);
    bool batchUpdates() const;
    EditState state() const;
    // Adds an empty row at the end and makes it current, in insert state.
    void append();
    // Puts the current row in edit state (setValue() does this on its own).
    void edit();
    void setValue(const QString& name, const QVariant& value);
    // Writes the row being inserted or edited (or caches it in batch mode). After posting an
    // insert the row holds what the database gave it, AutoNumber and defaults included.
    void post();
    // Drops the unposted changes of the current row.
    void cancel();
    // Deletes the current row (or caches the deletion in batch mode).
    void remove();
    bool hasPendingUpdates() const;
    void applyUpdates();
    void cancelUpdates();

    // Runs the query again, keeping filter and order.
    void requery();

    int subscribe(Listener listener);
    void unsubscribe(int id);

    struct Data;

private:
    friend class Database;
    explicit ResultSet(std::shared_ptr<Data> data);
    std::shared_ptr<Data> d_;
};

}  // namespace jxc::db
