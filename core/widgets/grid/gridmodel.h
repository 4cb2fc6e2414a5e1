#pragma once
// Table model of the program's grid: one model over any GridSource, with lookup and computed
// columns, formatting, per-cell colours, editing and the footer row.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridfilter.h"
#include "core/widgets/grid/gridsource.h"

namespace jxc {

// What the footer cell under a column shows.
enum class FooterKind { None, Text, Count, Sum };

// Colours of one cell; an invalid colour keeps the grid's own.
struct CellColors {
    QColor background;
    QColor foreground;
};

// One column of a grid: a field of the source, a lookup or a computed value.
struct GridColumnDef {
    enum class Kind { Data, Lookup, Computed };

    QString field;  // the source column (Data), or the column's own name
    QString title;  // '|' or a line break starts a new title line; empty: the field name
    Kind kind = Kind::Data;
    // Lookup: the lookupResult of the row of lookupRows whose lookupKey equals keyField.
    QString keyField;
    db::ResultSet lookupRows;
    QString lookupKey;
    QString lookupResult;
    // Computed: the value of a row, read from the source.
    std::function<QVariant(const GridSource&, int row)> compute;
    bool readOnly = false;
    // Digits after the point; -1: money with the currency's, others as read. Two is money: shown
    // as every window shows money, two decimals and up to four when the amount has them.
    int decimals = -1;
    FooterKind footer = FooterKind::None;
    QString footerText;
    bool visible = true;

    static GridColumnDef data(const QString& field, const QString& title = {});
    static GridColumnDef lookup(const QString& field, const QString& title, const QString& keyField,
                                db::ResultSet rows, const QString& lookupKey,
                                const QString& lookupResult);
    static GridColumnDef computed(const QString& field, const QString& title,
                                  std::function<QVariant(const GridSource&, int)> compute,
                                  int decimals = -1);
};

// Rows come straight from the source on demand: opening a model does no per-row work, so a
// list of 100 000 rows opens as fast as its result set was read. Only the footer sums, a
// lookup's index and the filter row walk the rows, and only when first shown after a change.
//
// Row numbers of the model are those of the rows shown: with a filter set in the filter row
// they skip the source's rows it hides (sourceRow() maps them); without one they are the
// source's rows. The footer, the export and the record count follow the rows shown.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Shows a source with the given columns; no columns: every source column under its name.
    void setSource(std::shared_ptr<GridSource> source, QList<GridColumnDef> columns = {});
    GridSource* source() const { return source_.get(); }

    const QList<GridColumnDef>& columns() const { return columns_; }
    const GridColumnDef& column(int index) const { return columns_[index]; }
    // Index of a column by field name (case-insensitive), -1 when there is none.
    int columnOf(const QString& field) const;
    void setColumnTitle(int column, const QString& title);
    void setFooter(int column, FooterKind kind, const QString& text = {});

    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }
    void setMoneyDecimals(int decimals);
    int moneyDecimals() const { return moneyDecimals_; }
    // Called with the row shown (sourceRow() gives the source's).
    using CellColorFunction = std::function<std::optional<CellColors>(int row, int column)>;
    void setCellColors(CellColorFunction fn);
    // Rows shown that the footer's sums and counts leave out (a list's greyed rows of deleted
    // documents), by the row shown; none without a function.
    void setFooterLeavesOut(std::function<bool(int row)> leftOut);

    // The value of a cell of a row shown, as read (lookups and computed columns resolved) and
    // as shown.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    // The type that decides a column's formatting.
    db::JetType columnType(int column) const;
    // Decimals a column is shown with, -1 when shown as read.
    int shownDecimals(int column) const;
    // The footer cell's text, computed over every row shown.
    QString footer(int column) const;
    // The footer cell's value: the sum (a double) or the count (an int) as a number, the text
    // of a text footer; empty where the footer shows nothing.
    QVariant footerValue(int column) const;

    // The filter row: what is typed in a column's cell (see ColumnFilter); the conditions of all
    // columns must hold. A filter is kept by the column's field when the source changes, so
    // that a new query of the window is narrowed as the old one was.
    void setFilterText(int column, const QString& text);
    QString filterText(int column) const;
    void clearFilters();
    bool isFiltered() const { return filtered_; }
    // Whether a column holds numbers (its filter compares them).
    bool isNumericColumn(int column) const;
    // The source's row of a row shown, and the row shown of a source row (-1 when hidden).
    int sourceRow(int row) const { return filtered_ ? rowMap_.value(row, -1) : row; }
    int rowOfSource(int sourceRow) const;

    // Whether the source still has rows to read (a list opened with its first rows only). The
    // footers stay empty until every row is read.
    bool isFilling() const { return shown_ >= 0; }
    // Reads further rows of a filling source for about budgetMs and shows them; returns whether
    // rows are left.
    bool readMore(int budgetMs);
    // Reads every row a filling source has left and shows them.
    void readAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The footer's figures may have changed.
    void footerChanged();
    // The source changed under the model (rows, order, filter): the view was reset.
    void sourceReset();
    // Every row of a filling source has been read.
    void filled();
    // A filter of the filter row changed: the rows shown were reset.
    void filterChanged();

private:
    void detach();
    void resolveColumns();
    void invalidate();
    int sourceRowCount() const;
    QVariant sourceValue(int sourceRow, int column) const;
    bool passes(int sourceRow) const;
    // Compiles the filters of the current columns from filterTexts_.
    void compileFilters();
    // Selects the rows shown from every row read.
    void selectRows();
    // Shows the rows a filling source has read beyond those shown.
    void showReadRows();
    double sum(int column) const;
    QString format(const QVariant& v, db::JetType type, int decimals) const;
    const QHash<QString, QVariant>& lookupIndex(int column) const;

    std::shared_ptr<GridSource> source_;
    int subscription_ = -1;
    QList<GridColumnDef> columns_;
    QList<int> sourceIndex_;  // per column: the source column (Data) or the key column (Lookup)
    QList<int> lookupSubscriptions_;
    mutable QHash<int, QHash<QString, QVariant>> lookupCache_;
    mutable QHash<int, double> sumCache_;
    bool readOnly_ = true;
    bool writing_ = false;
    // Rows announced to the views while the source is still reading; -1 once it has read all.
    int shown_ = -1;
    int moneyDecimals_ = 2;
    CellColorFunction cellColors_;
    std::function<bool(int row)> footerLeavesOut_;
    // Typed filters by field (lower case), the compiled ones by column, and the source rows
    // they let pass, in the source's order.
    QHash<QString, QString> filterTexts_;
    struct ActiveFilter {
        int column;
        ColumnFilter filter;
        db::JetType type;
        int decimals;
    };
    QList<ActiveFilter> filters_;
    bool filtered_ = false;
    QList<int> rowMap_;
};

}  // namespace jxc
