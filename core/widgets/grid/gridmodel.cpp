/*
 * Presents a GridSource as a Qt table model with typed columns, filters, footers and editing in
 * place. A column is a data field, a lookup that maps a key field through another result set, or a
 * computed value, and resolveColumns maps each one to a source column index. While the source is
 * still being read, shown_ counts the rows exposed so far and readMore or readAll append rows in
 * batches; once the source is complete, shown_ is -1. With filters active, rowMap_ holds the
 * passing source rows in ascending order and view rows index into it. Subscriptions to the source
 * and to lookup sets reset or repaint the view, and detach drops them before the source or columns
 * are replaced.
 */
#include "core/widgets/grid/gridmodel.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/db/dberror.h"
#include "core/util/money.h"
#include "core/widgets/messageservice.h"

namespace jxc {

namespace {
// The decimals that mark a money column: shown by moneyText().
constexpr int kMoneyShown = 2;
}  // namespace

GridColumnDef GridColumnDef::data(const QString& field, const QString& title) {
    GridColumnDef c;
    c.field = field;
    c.title = title;
    return c;
}

// Shows lookupResult from the first row of rows whose lookupKey equals this row's keyField,
// compared as lower-case text; the column is always read-only.
GridColumnDef GridColumnDef::lookup(const QString& field, const QString& title,
                                    const QString& keyField, db::ResultSet rows,
                                    const QString& lookupKey, const QString& lookupResult) {
    GridColumnDef c;
    c.field = field;
    c.title = title;
    c.kind = Kind::Lookup;
    c.keyField = keyField;
    c.lookupRows = std::move(rows);
    c.lookupKey = lookupKey;
    c.lookupResult = lookupResult;
    c.readOnly = true;
    return c;
}

// compute receives the source and a source row index, not a view row. The column is read-only
// since it has no field to write.
GridColumnDef GridColumnDef::computed(const QString& field, const QString& title,
                                      std::function<QVariant(const GridSource&, int)> compute,
                                      int decimals) {
    GridColumnDef c;
    c.field = field;
    c.title = title;
    c.kind = Kind::Computed;
    c.compute = std::move(compute);
    c.readOnly = true;
    c.decimals = decimals;
    return c;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The subscription callbacks capture this, so they are dropped before the model goes away.
GridModel::~GridModel() {
    detach();
}

// lookupSubscriptions_ runs parallel to columns_ by index, so it is used and cleared here while
// columns_ still matches it.
void GridModel::detach() {
    if (source_ && subscription_ >= 0) source_->unsubscribe(subscription_);
    subscription_ = -1;
    for (int i = 0; i < lookupSubscriptions_.size(); ++i)
        if (lookupSubscriptions_[i] >= 0)
            columns_[i].lookupRows.unsubscribe(lookupSubscriptions_[i]);
    lookupSubscriptions_.clear();
}

// The whole change is one model reset. With no columns given, every source column becomes a data
// column with a null title, shown as its field name.
void GridModel::setSource(std::shared_ptr<GridSource> source, QList<GridColumnDef> columns) {
    beginResetModel();
    detach();
    source_ = std::move(source);
    columns_ = std::move(columns);
    if (columns_.isEmpty() && source_) {
        for (int i = 0; i < source_->columnCount(); ++i)
            columns_ << GridColumnDef::data(source_->columnName(i));
    }
    resolveColumns();
    if (source_) {
        // Runs when the source reports a change: the caches drop, shown_ restarts from the rows
        // already read (or -1 once complete), and rows are filtered again.
        subscription_ = source_->subscribe([this] {
            // Our own writes report the changed row themselves; a reset would lose the
            // current cell while the user is typing.
            if (writing_) return;
            beginResetModel();
            invalidate();
            const bool wasFilling = shown_ >= 0;
            shown_ = source_->isComplete() ? -1 : source_->rowCount();
            selectRows();
            endResetModel();
            // filled is emitted only on the step from still reading to complete.
            if (wasFilling && shown_ < 0) emit filled();
            emit sourceReset();
            emit footerChanged();
        });
    }
    for (int i = 0; i < columns_.size(); ++i) {
        int id = -1;
        if (columns_[i].kind == GridColumnDef::Kind::Lookup && columns_[i].lookupRows.isOpen()) {
            // Captures the column index i, which stays valid because columns_ is replaced only
            // after detach has removed this subscription.
            id = columns_[i].lookupRows.subscribe([this, i] {
                lookupCache_.remove(i);
                sumCache_.remove(i);
                // Only a filter on this column can change which rows pass; without one the column
                // is just repainted.
                const bool filteredHere =
                    std::any_of(filters_.begin(), filters_.end(),
                                [i](const ActiveFilter& f) { return f.column == i; });
                if (filteredHere) {
                    // The names changed: so may the rows the filter lets pass.
                    beginResetModel();
                    selectRows();
                    sumCache_.clear();
                    endResetModel();
                    emit filterChanged();
                    emit footerChanged();
                } else if (rowCount() > 0) {
                    emit dataChanged(index(0, i), index(rowCount() - 1, i));
                }
            });
        }
        // -1 keeps the list aligned with columns_ for columns without a subscription.
        lookupSubscriptions_ << id;
    }
    invalidate();
    // A source still reading starts with the rows it already has; -1 means everything is shown,
    // including when there is no source.
    shown_ = source_ && !source_->isComplete() ? source_->rowCount() : -1;
    // compileFilters must run after resolveColumns, since isNumericColumn reads values; selectRows
    // needs shown_ set first.
    compileFilters();
    selectRows();
    endResetModel();
    emit footerChanged();
}

// Reads batches of 2048 rows until the source has no more or budgetMs has passed, then exposes
// them. Returns whether more remains.
bool GridModel::readMore(int budgetMs) {
    // shown_ is -1 when the source is complete or absent, so source_ is not touched then.
    if (shown_ < 0) return false;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    while (more && clock.elapsed() < budgetMs)
        more = source_->readMore(2048);
    showReadRows();
    return more;
}

void GridModel::readAll() {
    if (shown_ < 0) return;
    while (source_->readMore(4096)) {
    }
    showReadRows();
}

// When filtered, only the newly read rows are tested and the passing ones are appended, which
// keeps rowMap_ ascending since new source rows follow old ones. When not filtered, view rows
// equal source rows, so the new range is inserted as it is.
void GridModel::showReadRows() {
    const int now = source_->rowCount();
    if (now > shown_) {
        if (filtered_) {
            QList<int> passing;
            for (int r = shown_; r < now; ++r)
                if (passes(r)) passing << r;
            // shown_ moves on even when nothing passes, so those rows are not tested again.
            shown_ = now;
            if (!passing.isEmpty()) {
                beginInsertRows({}, int(rowMap_.size()), int(rowMap_.size() + passing.size()) - 1);
                rowMap_ << passing;
                endInsertRows();
            }
        } else {
            // beginInsertRows must see the old count, so shown_ changes only between begin and
            // end.
            beginInsertRows({}, shown_, now - 1);
            shown_ = now;
            endInsertRows();
        }
    }
    // Sums and counts are held back while reading, so completion clears the cache and asks for a
    // new footer.
    if (source_->isComplete()) {
        shown_ = -1;
        sumCache_.clear();
        emit footerChanged();
        emit filled();
    }
}

// A lookup column indexes the source by its key field; computed columns get -1.
void GridModel::resolveColumns() {
    sourceIndex_.clear();
    for (const GridColumnDef& c : columns_) {
        int idx = -1;
        if (source_) {
            if (c.kind == GridColumnDef::Kind::Data) idx = source_->columnIndex(c.field);
            if (c.kind == GridColumnDef::Kind::Lookup) idx = source_->columnIndex(c.keyField);
        }
        sourceIndex_ << idx;
    }
}

void GridModel::invalidate() {
    lookupCache_.clear();
    sumCache_.clear();
}

int GridModel::sourceRowCount() const {
    if (!source_) return 0;
    return shown_ >= 0 ? shown_ : source_->rowCount();
}

// The binary search relies on rowMap_ being ascending. Example: with rowMap_ [2, 5, 9], source row
// 5 gives view row 1 and source row 6 gives -1.
int GridModel::rowOfSource(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= sourceRowCount()) return -1;
    if (!filtered_) return sourceRow;
    const auto it = std::lower_bound(rowMap_.begin(), rowMap_.end(), sourceRow);
    return it != rowMap_.end() && *it == sourceRow ? int(it - rowMap_.begin()) : -1;
}

// Checked in order: declared type, then fixed decimals, then a sample of up to the first 50 rows,
// where the first non-null value decides.
bool GridModel::isNumericColumn(int column) const {
    if (column < 0 || column >= columns_.size()) return false;
    const db::JetType type = columnType(column);
    if (db::isNumericType(type)) return true;
    if (type != db::JetType::Unknown) return false;
    if (columns_[column].decimals >= 0) return true;
    // A computed column, or one the engine could not type: as its first values are.
    const int rows = std::min(sourceRowCount(), 50);
    for (int r = 0; r < rows; ++r) {
        const QVariant v = sourceValue(r, column);
        if (!v.isValid() || v.isNull()) continue;
        return isNumberValue(v);
    }
    return false;
}

// Filter texts are kept by lower-case field name, so they follow their field when setSource
// reorders the columns; a text whose field is gone is dropped.
void GridModel::compileFilters() {
    filters_.clear();
    QHash<QString, QString> kept;
    for (int c = 0; c < columns_.size(); ++c) {
        const QString key = columns_[c].field.toLower();
        const auto it = filterTexts_.constFind(key);
        if (it == filterTexts_.constEnd()) continue;
        kept.insert(key, *it);
        // Each text is read again against the column's current kind, so "10" is Equal in a number
        // column but a text search in a text column.
        ColumnFilter filter(*it, isNumericColumn(c));
        if (!filter.isEmpty())
            filters_.append({c, std::move(filter), columnType(c), shownDecimals(c)});
    }
    // A filter on a column the grid no longer has would narrow rows nobody can see it narrow.
    filterTexts_ = kept;
    filtered_ = !filters_.isEmpty();
}

// Every filter must accept the row. The shown text is formatted only for text searches, since
// number conditions read only the value.
bool GridModel::passes(int sourceRow) const {
    for (const ActiveFilter& f : filters_) {
        const QVariant v = sourceValue(sourceRow, f.column);
        const QString shown =
            f.filter.comparesNumbers() ? QString() : format(v, f.type, f.decimals);
        if (!f.filter.accepts(v, shown)) return false;
    }
    return true;
}

// Unfiltered, rowMap_ stays empty and rowCount uses the source rows directly.
void GridModel::selectRows() {
    rowMap_.clear();
    if (!filtered_ || !source_) return;
    const int n = sourceRowCount();
    for (int r = 0; r < n; ++r)
        if (passes(r)) rowMap_ << r;
}

// The stored text is trimmed, and an unchanged text returns before any reset.
void GridModel::setFilterText(int column, const QString& text) {
    if (column < 0 || column >= columns_.size()) return;
    const QString key = columns_[column].field.toLower();
    const QString typed = text.trimmed();
    if (filterTexts_.value(key) == typed) return;
    // before stays empty when the column had no filter yet. Anything narrows an empty filter, so
    // adding a filter only re-checks the rows already shown.
    ColumnFilter before;
    for (const ActiveFilter& f : filters_)
        if (f.column == column) before = f.filter;
    if (typed.isEmpty())
        filterTexts_.remove(key);
    else
        filterTexts_.insert(key, typed);
    const ColumnFilter after(typed, isNumericColumn(column));
    const bool wasFiltered = filtered_;
    beginResetModel();
    compileFilters();
    if (!filtered_) {
        rowMap_.clear();
    } else if (wasFiltered && after.narrows(before)) {
        // Typing on narrows the rows already shown; only those need looking at again.
        QList<int> kept;
        kept.reserve(rowMap_.size());
        for (int r : std::as_const(rowMap_))
            if (passes(r)) kept << r;
        rowMap_ = std::move(kept);
    } else {
        selectRows();
    }
    // Sums follow the rows now shown.
    sumCache_.clear();
    endResetModel();
    emit filterChanged();
    emit footerChanged();
}

QString GridModel::filterText(int column) const {
    if (column < 0 || column >= columns_.size()) return {};
    return filterTexts_.value(columns_[column].field.toLower());
}

void GridModel::clearFilters() {
    // Returns without a reset when nothing is set.
    if (filterTexts_.isEmpty() && !filtered_) return;
    beginResetModel();
    filterTexts_.clear();
    filters_.clear();
    filtered_ = false;
    rowMap_.clear();
    sumCache_.clear();
    endResetModel();
    emit filterChanged();
    emit footerChanged();
}

int GridModel::columnOf(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void GridModel::setColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= columns_.size()) return;
    // An empty title stays empty; only a column never titled shows its field name.
    columns_[column].title = title.isNull() ? QStringLiteral("") : title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Only this column's sum is dropped from the cache; the other columns keep theirs.
void GridModel::setFooter(int column, FooterKind kind, const QString& text) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].footer = kind;
    columns_[column].footerText = text;
    sumCache_.remove(column);
    emit footerChanged();
}

// Changes how currency columns show and sum, so every cell and the footer are refreshed.
void GridModel::setMoneyDecimals(int decimals) {
    moneyDecimals_ = decimals;
    sumCache_.clear();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit footerChanged();
}

void GridModel::setCellColors(CellColorFunction fn) {
    cellColors_ = std::move(fn);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// leftOut receives view rows, since sums and counts loop over rowCount.
void GridModel::setFooterLeavesOut(std::function<bool(int row)> leftOut) {
    footerLeavesOut_ = std::move(leftOut);
    sumCache_.clear();
    emit footerChanged();
}

// Built once per column and cached until the lookup set or the source changes. Keys are lowered
// text, so key 7 and "7" find the same row. The returned reference points into lookupCache_ and
// lasts until that entry is removed.
const QHash<QString, QVariant>& GridModel::lookupIndex(int column) const {
    auto it = lookupCache_.find(column);
    if (it != lookupCache_.end()) return it.value();
    QHash<QString, QVariant> index;
    const GridColumnDef& c = columns_[column];
    db::ResultSet rows = c.lookupRows;
    const int key = rows.isOpen() ? rows.columnIndex(c.lookupKey) : -1;
    const int result = rows.isOpen() ? rows.columnIndex(c.lookupResult) : -1;
    if (key >= 0 && result >= 0) {
        const int n = rows.recordCount();
        for (int r = 0; r < n; ++r) {
            // The first row of a key wins, as a lookup finds the first match.
            const QString k = rows.valueAt(r, key).toString().toLower();
            if (!index.contains(k)) index.insert(k, rows.valueAt(r, result));
        }
    }
    return lookupCache_.insert(column, std::move(index)).value();
}

QVariant GridModel::value(int row, int column) const {
    const int source = sourceRow(row);
    return source < 0 ? QVariant() : sourceValue(source, column);
}

QVariant GridModel::sourceValue(int row, int column) const {
    if (!source_ || column < 0 || column >= columns_.size()) return {};
    const GridColumnDef& c = columns_[column];
    switch (c.kind) {
        case GridColumnDef::Kind::Data:
            return sourceIndex_[column] < 0 ? QVariant()
                                            : source_->value(row, sourceIndex_[column]);
        case GridColumnDef::Kind::Lookup: {
            if (sourceIndex_[column] < 0) return {};
            const QVariant key = source_->value(row, sourceIndex_[column]);
            if (!key.isValid() || key.isNull()) return {};
            // A key without a match gives an invalid value, which shows as empty.
            return lookupIndex(column).value(key.toString().toLower());
        }
        case GridColumnDef::Kind::Computed:
            return c.compute ? c.compute(*source_, row) : QVariant();
    }
    return {};
}

// Computed columns are always Unknown; a lookup takes the type of its result field.
db::JetType GridModel::columnType(int column) const {
    if (!source_ || column < 0 || column >= columns_.size()) return db::JetType::Unknown;
    const GridColumnDef& c = columns_[column];
    if (c.kind == GridColumnDef::Kind::Data && sourceIndex_[column] >= 0)
        return source_->columnType(sourceIndex_[column]);
    if (c.kind == GridColumnDef::Kind::Lookup && c.lookupRows.isOpen()) {
        const int idx = c.lookupRows.columnIndex(c.lookupResult);
        if (idx >= 0) return c.lookupRows.column(idx).type;
    }
    return db::JetType::Unknown;
}

// Explicit decimals win, currency fields fall back to moneyDecimals_, and everything else gives
// -1.
int GridModel::shownDecimals(int column) const {
    if (column < 0 || column >= columns_.size()) return -1;
    if (columns_[column].decimals >= 0) return columns_[column].decimals;
    return columnType(column) == db::JetType::Currency ? moneyDecimals_ : -1;
}

// Examples: decimals 3 turns 12.5 into "12.500"; with no decimals, 15 significant digits turn
// 0.1+0.2 into "0.3".
QString GridModel::format(const QVariant& v, db::JetType type, int decimals) const {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // Money reads as it does in every field and printout: two decimals, up to four
            // when the amount has them.
            if (decimals == kMoneyShown) return moneyText(v.toDouble());
            if (decimals >= 0) return QString::number(v.toDouble(), 'f', decimals);
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Integers of Long or AutoNumber fields stay plain even when decimals are set; other
            // integer values get the decimals.
            if (decimals >= 0 && type != db::JetType::Long && type != db::JetType::AutoNumber)
                return decimals == kMoneyShown ? moneyText(v.toDouble())
                                               : QString::number(v.toDouble(), 'f', decimals);
            return v.toString();
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        case QMetaType::Bool:
            // A bool shows as one of two fixed words.
            return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
        default:
            return v.toString();
    }
}

QString GridModel::text(int row, int column) const {
    return format(value(row, column), columnType(column), shownDecimals(column));
}

// Sums over view rows, so it follows the filter, and the result stays cached until a change clears
// it.
double GridModel::sum(int column) const {
    auto it = sumCache_.find(column);
    if (it != sumCache_.end()) return it.value();
    const int n = rowCount();
    double total = 0;
    // Example: 0.1 and 0.2 become 1000 and 2000 units, and their total of 3000 turns back into
    // exactly 0.3.
    if (columnType(column) == db::JetType::Currency || shownDecimals(column) >= 0) {
        // Summed in ten-thousandths so that money adds up exactly, as the engine stores it.
        qint64 units = 0;
        for (int r = 0; r < n; ++r)
            if (!footerLeavesOut_ || !footerLeavesOut_(r))
                units += qint64(std::llround(value(r, column).toDouble() * 10000.0));
        total = double(units) / 10000.0;
    } else {
        for (int r = 0; r < n; ++r)
            if (!footerLeavesOut_ || !footerLeavesOut_(r)) total += value(r, column).toDouble();
        // Six decimals are enough for quantities and hide the binary noise of the sum.
        total = std::round(total * 1e6) / 1e6;
    }
    sumCache_.insert(column, total);
    return total;
}

// Count and Sum give nothing while the source is still being read, so a partial total is never
// shown.
QVariant GridModel::footerValue(int column) const {
    if (column < 0 || column >= columns_.size()) return {};
    const GridColumnDef& c = columns_[column];
    switch (c.footer) {
        case FooterKind::None:
            return {};
        case FooterKind::Text:
            return c.footerText;
        case FooterKind::Count: {
            if (shown_ >= 0) return {};
            int counted = rowCount();
            if (footerLeavesOut_)
                for (int r = 0; r < rowCount(); ++r)
                    if (footerLeavesOut_(r)) --counted;
            return counted;
        }
        case FooterKind::Sum:
            return shown_ >= 0 ? QVariant() : QVariant(sum(column));
    }
    return {};
}

QString GridModel::footer(int column) const {
    if (column < 0 || column >= columns_.size()) return {};
    const QVariant v = footerValue(column);
    if (!v.isValid()) return {};
    // Only sums get number formatting; counts and texts are shown through toString.
    if (columns_[column].footer != FooterKind::Sum) return v.toString();
    const double total = v.toDouble();
    const int decimals = shownDecimals(column);
    if (decimals == kMoneyShown) return moneyText(total);
    if (decimals >= 0) return QString::number(total, 'f', decimals);
    return QString::number(total, 'g', 15);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !source_) return 0;
    // Filtered, the view has as many rows as passed; otherwise it has every row read so far.
    return filtered_ ? int(rowMap_.size()) : sourceRowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::EditRole:
            return value(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            const db::JetType t = columnType(index.column());
            // Computed and untyped columns are right-aligned cell by cell, when the value is a
            // double.
            const bool numeric = db::isNumericType(t) || t == db::JetType::AutoNumber ||
                                 (t == db::JetType::Unknown &&
                                  value(index.row(), index.column()).typeId() == QMetaType::Double);
            return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (!cellColors_) return {};
            const auto colors = cellColors_(index.row(), index.column());
            if (!colors) return {};
            const QColor& c = role == Qt::BackgroundRole ? colors->background : colors->foreground;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        // Row headers count from 1.
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= columns_.size()) return {};
    if (role == Qt::DisplayRole) {
        const GridColumnDef& c = columns_[section];
        // A null title shows the field name, while an empty title stays empty; '|' in a title
        // becomes a line break.
        QString title = c.title.isNull() ? c.field : c.title;
        title.replace('|', '\n');
        return title;
    }
    // A title narrower than its column may take a second line (the grid makes room for it).
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter | Qt::TextWordWrap);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editable only when the model and source allow it and the column is a writable data field
    // found in the source.
    if (!index.isValid() || readOnly_ || !source_ || !source_->isEditable()) return f;
    const GridColumnDef& c = columns_[index.column()];
    if (c.kind == GridColumnDef::Kind::Data && !c.readOnly && sourceIndex_[index.column()] >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // writing_ makes the source's change callback skip its reset, so the current cell survives the
    // write.
    writing_ = true;
    try {
        source_->setValue(sourceRow(index.row()), sourceIndex_[index.column()], value);
    } catch (const db::DbError& e) {
        // The flag is reset before the warning is shown, and false tells the view nothing was
        // written.
        writing_ = false;
        showWarning(e.message());
        return false;
    }
    writing_ = false;
    sumCache_.clear();
    // Computed columns of the row may read the changed value.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit footerChanged();
    return true;
}

}  // namespace jxc
