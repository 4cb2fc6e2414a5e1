#pragma once
// The rows a grid shows: a result set, or any other table of rows (a document's line cache).

#include <QString>
#include <QVariant>
#include <functional>

#include "core/db/jettype.h"
#include "core/db/resultset.h"

namespace jxc {

// Rows and columns as a grid reads and edits them. Row indexes are those of the rows shown
// (after the source's own filter and order).
class GridSource {
public:
    virtual ~GridSource() = default;

    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual db::JetType columnType(int column) const = 0;
    // Index of a column by name (case-insensitive), -1 when there is none.
    virtual int columnIndex(const QString& name) const;
    virtual QVariant value(int row, int column) const = 0;
    // Writes one value; throws what the source throws when the value is refused.
    virtual void setValue(int row, int column, const QVariant& value) = 0;
    virtual bool isEditable() const { return true; }

    // The row the window works on (its cursor); -1 when there is none.
    virtual int currentRow() const { return -1; }
    virtual void setCurrentRow(int) {}

    // Sorting when a window asks for it; an empty name restores the source's own order.
    virtual bool canSort() const { return false; }
    virtual void sortBy(const QString&, bool) {}

    // A source that reads its rows in steps (a list opened with its first rows only):
    // rowCount() is what is read so far; readMore() reads up to maxRows more and returns
    // whether rows are left.
    virtual bool isComplete() const { return true; }
    virtual bool readMore(int) { return false; }

    // Called after any change of rows, order, filter or values that the grid did not make.
    virtual int subscribe(std::function<void()> listener) = 0;
    virtual void unsubscribe(int id) = 0;
};

// A result set as grid rows; the grid and the window share its cursor, filter and order.
class ResultSetSource : public GridSource {
public:
    explicit ResultSetSource(db::ResultSet rs) : rs_(std::move(rs)) {}

    int rowCount() const override { return rs_.loadedCount(); }
    bool isComplete() const override { return rs_.isComplete(); }
    bool readMore(int maxRows) override { return rs_.readMore(maxRows); }
    int columnCount() const override { return rs_.columnCount(); }
    QString columnName(int column) const override { return rs_.column(column).name; }
    db::JetType columnType(int column) const override { return rs_.column(column).type; }
    int columnIndex(const QString& name) const override { return rs_.columnIndex(name); }
    QVariant value(int row, int column) const override { return rs_.valueAt(row, column); }
    // Writes through the result set: immediately, or into its cache in batch mode.
    void setValue(int row, int column, const QVariant& value) override;
    bool isEditable() const override { return rs_.isUpdatable(); }
    int currentRow() const override { return rs_.isEmpty() ? -1 : rs_.position(); }
    void setCurrentRow(int row) override { rs_.setPosition(row); }
    bool canSort() const override { return true; }
    void sortBy(const QString& column, bool ascending) override { rs_.sortBy(column, ascending); }
    int subscribe(std::function<void()> listener) override {
        return rs_.subscribe(std::move(listener));
    }
    void unsubscribe(int id) override { rs_.unsubscribe(id); }

    db::ResultSet& resultSet() { return rs_; }

private:
    db::ResultSet rs_;
};

}  // namespace jxc
