/*
 * Builds a table widget out of a QTableView showing a GridModel, a header with an optional row of
 * filter line edits under the titles, and a painted footer row of totals. The model holds rows
 * read from a GridSource; a zero-interval timer pulls more rows while the source is still filling,
 * and the view's current row and the source's current row are kept in step both ways. Column
 * widths are fitted from titles and sampled rows, or taken from a saved layout, and one column
 * stretches over the room the others leave. Header signals keep the footer cells and filter cells
 * placed under their columns.
 */
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/scanrouter.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "core/services/dm.h"
#include "core/widgets/grid/gridfilter.h"
#include "core/widgets/messageservice.h"

namespace jxc {

namespace {
constexpr int kFitSampleRows = 200;  // rows measured when fitting widths; all would be slow
constexpr int kMinWidth = 24;
// Fitted widths stay between kMinWidth and this; a saved width is accepted from half of kMinWidth
// up to kMaxSavedWidth.
constexpr int kMaxFittedWidth = 360;
constexpr int kMaxSavedWidth = 4000;
// Painted in the footer's label column, and compared with footer texts to tell whether a column
// already holds the label.
constexpr char kTotalLabel[] = "合计：";
// Fields that name what a row is about, in the order they are looked for as the column that
// stretches.
// A grid without a name column stretches its remark.
const char* const kNameFields[] = {"spmingcheng", "mingcheng", "khmingcheng", "gysmingcheng",
                                   "spname",      "name",      "beizhu",      "bz"};
}  // namespace

// The footer row: one cell under each visible column, kept in step with the title row.
class GridFooter : public QWidget {
public:
    // The footer is one row plus 4 pixels tall so its cells line up with the rows; its colour
    // stays until setColor repaints with another.
    GridFooter(QTableView* view, GridModel* model, DataGrid* grid)
        : QWidget(grid), view_(view), model_(model), grid_(grid) {
        setFixedHeight(view->verticalHeader()->defaultSectionSize() + 4);
        color_ = QColor(0xF4, 0xFF, 0xCA);
    }
    void setColor(const QColor& c) {
        color_ = c;
        update();
    }

protected:
    // Walks the header's sections in visual order so the footer follows moved columns; the offset
    // adds the view's frame and any shown vertical header because section positions are relative
    // to the viewport. Cells wholly outside the widget are skipped.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color_);
        const QHeaderView* header = view_->horizontalHeader();
        const int offset =
            view_->frameWidth() +
            (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
        p.setPen(palette().color(QPalette::Mid));
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical)) continue;
            const int x = offset + header->sectionViewportPosition(logical);
            const int w = header->sectionSize(logical);
            if (x + w < 0 || x > width()) continue;
            const QRect cell(x, 0, w, height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // The grid's label column shows 合计： in place of its own footer text.
            const QString text = logical == grid_->footerLabelColumn()
                                     ? QString::fromUtf8(kTotalLabel)
                                     : model_->footer(logical);
            if (text.isEmpty()) continue;
            p.setPen(palette().color(QPalette::WindowText));
            // Sum footers are right-aligned like figures; other kinds are centred.
            const bool sum = model_->column(logical).footer == FooterKind::Sum;
            p.drawText(cell.adjusted(3, 0, -3, 0),
                       (sum ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter, text);
        }
    }

private:
    QTableView* view_;
    GridModel* model_;
    DataGrid* grid_;
    QColor color_;
};

// The title row with the filter row under it: one filter cell under each visible column, placed
// and sized with its column as columns are resized, moved, hidden or scrolled. The titles keep
// the upper part of the header; the cells take a strip below it.
class FilterHeader : public QHeaderView {
public:
    // The cell height is the size hint of a default line edit, measured once from a temporary
    // probe.
    explicit FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        const QLineEdit probe;
        cellHeight_ = probe.sizeHint().height();
    }

    // Filled by DataGrid::rebuildFilterCells; empty until the filter row is first shown.
    QList<QLineEdit*> cells;  // by logical column

    // A bottom viewport margin of the filter height pushes the titles up to leave the strip; then
    // the view is told to lay the header out again and the cells are placed.
    void setFilterVisible(bool on) {
        if (on == visible_) return;
        visible_ = on;
        setViewportMargins(0, 0, 0, filterHeight());
        updateGeometry();
        // The table view lays out its header again on this signal.
        emit geometriesChanged();
        place();
    }
    bool filterVisible() const { return visible_; }
    int filterHeight() const { return visible_ ? cellHeight_ : 0; }

    // The title part is at least the header's minimum height, which wrapLongTitles raises for
    // two-line titles, and the filter strip is added below it.
    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        if (visible_) size.setHeight(std::max(size.height(), minimumHeight()) + cellHeight_);
        return size;
    }

    void place() {
        // Cells sit in the bottom cellHeight_ pixels of the header.
        const int top = height() - cellHeight_;
        for (int logical = 0; logical < cells.size(); ++logical) {
            QLineEdit* cell = cells[logical];
            // Cells of hidden sections, or of columns beyond the header's count, are hidden rather
            // than left at old geometry.
            const bool shown = visible_ && logical < count() && !isSectionHidden(logical);
            if (shown)
                cell->setGeometry(sectionViewportPosition(logical), top, sectionSize(logical),
                                  cellHeight_);
            cell->setVisible(shown);
        }
    }

    // The cells shown, in the order of their columns on screen.
    QList<QLineEdit*> cellsInOrder() const {
        QList<QLineEdit*> out;
        // Empty while the filter row is hidden, so callers find no cell to focus.
        if (!visible_) return out;
        for (int visual = 0; visual < count(); ++visual) {
            const int logical = logicalIndex(visual);
            if (logical < cells.size() && !isSectionHidden(logical)) out << cells[logical];
        }
        return out;
    }

protected:
    // Runs when sections change geometry, so the cells follow resizes and scrolling of the header.
    void updateGeometries() override {
        QHeaderView::updateGeometries();
        place();
    }
    void resizeEvent(QResizeEvent* event) override {
        QHeaderView::resizeEvent(event);
        place();
    }

private:
    bool visible_ = false;
    int cellHeight_ = 0;
};

// The model is parented to the grid, and the filter header replaces the view's own horizontal
// header before any column exists.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QTableView(this);
    model_ = new GridModel(this);
    view_->setModel(model_);
    filterHeader_ = new FilterHeader(view_);
    view_->setHorizontalHeader(filterHeader_);
    view_->setAlternatingRowColors(true);
    // Alternate rows in the tooltip background colour.
    QPalette pal = view_->palette();
    pal.setColor(QPalette::AlternateBase, QPalette().color(QPalette::ToolTipBase));
    view_->setPalette(pal);
    view_->setSortingEnabled(false);
    view_->setWordWrap(false);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setVisible(false);
    // Fixed row heights: the view never measures rows, whatever their number.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's height plus 6 pixels; the footer takes this height plus 4.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    header->setSortIndicatorShown(false);
    // The last section does not stretch: stretch() chooses which column takes the spare room.
    header->setStretchLastSection(false);
    layout->addWidget(view_);
    footer_ = new GridFooter(view_, model_, this);
    layout->addWidget(footer_);
    footer_->hide();

    // Any change of header geometry, scroll position or footer values repaints the footer and
    // places the filter cells again so both stay under their columns.
    const auto refreshFooter = [this] {
        footer_->update();
        filterHeader_->place();
    };
    connect(header, &QHeaderView::sectionResized, this, refreshFooter);
    connect(header, &QHeaderView::sectionMoved, this, refreshFooter);
    connect(header, &QHeaderView::geometriesChanged, this, refreshFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, refreshFooter);
    connect(model_, &GridModel::footerChanged, this, refreshFooter);
    // When the source resets, the view's current index follows the source's current row.
    connect(model_, &GridModel::sourceReset, this, [this] { syncCurrentFromSource(); });
    connect(model_, &GridModel::filterChanged, this, [this] {
        // The rows were reset: the current row is the window's again, or the first shown, or
        // none when nothing is shown.
        syncCurrentFromSource();
        emit currentRowChanged(currentRow());
        emit filterChanged();
    });
    // A zero-interval timer fires whenever the event loop is idle; each turn reads up to 15 rows
    // and it stops when readMore returns false or the model reports filled.
    fillTimer_ = new QTimer(this);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, [this] {
        // About one frame's worth of rows per turn: input and painting go on in between.
        if (!model_->readMore(15)) fillTimer_->stop();
    });
    connect(model_, &GridModel::filled, this, [this] {
        fillTimer_->stop();
        emit filled();
    });
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
    // A drag of the stretching column sets its own width; a drag of another gives it room.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // stretching_ marks resizes made by stretch() itself so they are not taken for drags;
        // dragging the stretching column records its width as the new base, dragging another makes
        // stretch() recompute the spare room.
        if (stretching_) return;
        if (logical == stretchColumn())
            stretchBase_ = size;
        else
            stretch();
    });
    // After a reset the empty sign and the stretched width are computed again for the new rows.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        updateEmptySign();
        stretch();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &DataGrid::updateEmptySign);
    // A figure is never shown cut ("100…" for 10001): its column grows to show it whole.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { widenForFigures(first, last); });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                widenForFigures(from.row(), to.row());
            });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &DataGrid::updateEmptySign);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &DataGrid::updateEmptySign);
    // The no-records label lives in the viewport and lets mouse events through to the view;
    // updateEmptySign sizes it over the viewport.
    emptySign_ = new QLabel(QStringLiteral("没有记录"), view_->viewport());
    emptySign_->setObjectName("emptySign");
    emptySign_->setAlignment(Qt::AlignCenter);
    emptySign_->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptySign_->setStyleSheet("color: gray;");
    emptySign_->hide();
    // The viewport filter handles resizes and cell tooltips; the view filter handles Delete, the
    // menu keys and Up into the filter row.
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The arrow keys do not move from a cell of a hidden column (a list that hides
                // its code column would not answer Down): the row's first shown cell is current.
                const int shown = firstShownColumn();
                // The move re-enters this handler with the shown cell, which records the column;
                // its row is unchanged, so only the outer call passes the row on.
                if (current.isValid() && view_->isColumnHidden(current.column()) && shown >= 0)
                    view_->selectionModel()->setCurrentIndex(model_->index(current.row(), shown),
                                                             QItemSelectionModel::NoUpdate);
                else if (current.isValid() && current.column() != previous.column())
                    selectedColumn_ = current.column();
                // syncing_ is set while syncCurrentFromSource moves the index, so a move that came
                // from the source is not written back to it; a move within one row is not reported
                // either.
                if (syncing_ || current.row() == previous.row()) return;
                if (current.isValid() && model_->source())
                    model_->source()->setCurrentRow(model_->sourceRow(current.row()));
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });

    // The actions carry object names so they can be found by name.
    menu_ = new QMenu(this);
    QAction* hide = menu_->addAction(QStringLiteral("隐藏选中列"));
    hide->setObjectName("hideColumnAction");
    connect(hide, &QAction::triggered, this, &DataGrid::hideSelectedColumn);
    QAction* showAll = menu_->addAction(QStringLiteral("显示全部列"));
    showAll->setObjectName("showAllColumnsAction");
    connect(showAll, &QAction::triggered, this, &DataGrid::showAllColumns);
    QAction* save = menu_->addAction(QStringLiteral("保存布局"));
    save->setObjectName("saveLayoutAction");
    connect(save, &QAction::triggered, this, [this] { saveLayout(layoutName()); });
    // The custom policy sends right clicks to the lambda below, which opens the menu at the click
    // point.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu_->popup(view_->viewport()->mapToGlobal(pos)); });
}

DataGrid::~DataGrid() {
    // Closing the window hides the header and the view after this destructor has run: nothing
    // they signal then may call back into what is left of the grid.
    view_->horizontalHeader()->disconnect(this);
    view_->horizontalScrollBar()->disconnect(this);
    model_->disconnect(this);
}

// The result set is moved into a ResultSetSource held by the shared pointer.
void DataGrid::setResultSet(db::ResultSet rs, QList<GridColumnDef> columns) {
    setSource(std::make_shared<ResultSetSource>(std::move(rs)), std::move(columns));
}

// The sort, the selected column and the remembered hidden widths belong to the old columns and are
// dropped before the model takes the new source.
void DataGrid::setSource(std::shared_ptr<GridSource> source, QList<GridColumnDef> columns) {
    sortField_.clear();
    selectedColumn_ = -1;
    hiddenWidths_.clear();
    model_->setSource(std::move(source), std::move(columns));
    // Filter cells are rebuilt first, so setHidden below can clear the cell of each column the
    // definitions hide.
    rebuildFilterCells();
    QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i)
        setHidden(i, !model_->column(i).visible);
    header->setSortIndicatorShown(false);
    syncCurrentFromSource();
    // Widths are fitted once per grid and only while it is shown; a grid not yet shown fits in
    // showEvent.
    if (!widthsChosen_ && isVisible()) fitColumnWidths();
    // The stretch base is read again from the new column's width.
    stretchBase_ = -1;
    stretch();
    updateEmptySign();
    footer_->update();
    // A source still filling keeps reading through the timer.
    if (model_->isFilling())
        fillTimer_->start();
    else
        fillTimer_->stop();
}

GridSource* DataGrid::source() const {
    return model_->source();
}

int DataGrid::columnOf(const QString& field) const {
    return model_->columnOf(field);
}

QStringList DataGrid::fields() const {
    QStringList out;
    for (const GridColumnDef& c : model_->columns())
        out << c.field;
    return out;
}

QString DataGrid::columnTitle(const QString& field) const {
    const int c = columnOf(field);
    // An unknown field gives an empty title.
    return c < 0 ? QString() : model_->headerData(c, Qt::Horizontal).toString();
}

void DataGrid::setColumnTitle(const QString& field, const QString& title) {
    model_->setColumnTitle(columnOf(field), title);
}

// Each column starts with defaultTitle of its field, or the field itself when none is given; a
// settings entry whose key matches the field ignoring case replaces it, the last match winning.
void DataGrid::setTitlesFromSection(const QString& section,
                                    const std::function<QString(const QString&)>& defaultTitle) {
    const IniPairs pairs = dm().settings().readSection(section);
    for (const GridColumnDef& c : model_->columns()) {
        QString title = defaultTitle ? defaultTitle(c.field) : c.field;
        for (const auto& [key, value] : pairs)
            if (key.compare(c.field, Qt::CaseInsensitive) == 0) title = value;
        setColumnTitle(c.field, title);
    }
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    const int c = columnOf(field);
    if (c >= 0) setHidden(c, !visible);
    stretch();
    footer_->update();
}

bool DataGrid::isColumnVisible(const QString& field) const {
    const int c = columnOf(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

int DataGrid::columnWidth(const QString& field) const {
    const int c = columnOf(field);
    return c < 0 ? 0 : view_->horizontalHeader()->sectionSize(c);
}

QStringList DataGrid::visibleFieldsInOrder() const {
    QStringList out;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) out << model_->column(logical).field;
    }
    return out;
}

void DataGrid::selectColumn(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    selectedColumn_ = column;
    // The view selects the column's cells only when rows exist; the column is recorded and
    // signalled in every case.
    if (model_->rowCount() > 0) view_->selectColumn(column);
    selectedColumn_ = column;
    emit columnSelected(column);
}

// A click on the sorted column flips its direction; a click on any other data column sorts
// ascending, so two clicks on one column give ascending then descending.
void DataGrid::onTitleClicked(int column) {
    selectedColumn_ = column;
    emit columnSelected(column);
    if (!sortOnTitleClick_ || !model_->source() || !model_->source()->canSort()) return;
    // Only data columns sort.
    if (model_->column(column).kind != GridColumnDef::Kind::Data) return;
    const QString& field = model_->column(column).field;
    const bool ascending =
        field.compare(sortField_, Qt::CaseInsensitive) == 0 ? !sortAscending_ : true;
    sortByColumn(field, ascending);
}

void DataGrid::hideSelectedColumn() {
    if (selectedColumn_ < 0 || selectedColumn_ >= model_->columnCount()) return;
    setHidden(selectedColumn_, true);
    stretch();
    footer_->update();
}

void DataGrid::showAllColumns() {
    for (int i = 0; i < model_->columnCount(); ++i)
        setHidden(i, false);
    stretch();
    footer_->update();
}

void DataGrid::setReadOnly(bool on) {
    model_->setReadOnly(on);
    // Editable grids open an editor on double click, the edit key or any typed key.
    view_->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
}

bool DataGrid::isReadOnly() const {
    return model_->isReadOnly();
}

void DataGrid::setCellColors(GridModel::CellColorFunction fn) {
    model_->setCellColors(std::move(fn));
}

void DataGrid::setMoneyDecimals(int decimals) {
    model_->setMoneyDecimals(decimals);
}

void DataGrid::setSortOnTitleClick(bool on) {
    sortOnTitleClick_ = on;
    // The indicator shows only while title clicks sort and a sort field is set.
    view_->horizontalHeader()->setSortIndicatorShown(on && !sortField_.isEmpty());
}

void DataGrid::sortByColumn(const QString& field, bool ascending) {
    GridSource* src = model_->source();
    if (!src || !src->canSort()) return;
    const int column = columnOf(field);
    QHeaderView* header = view_->horizontalHeader();
    // An empty or unknown field clears sorting in the source with an empty key; otherwise the
    // column's own spelling of the field is stored, and later comparisons ignore case.
    if (field.isEmpty() || column < 0) {
        sortField_.clear();
        src->sortBy({}, true);
        header->setSortIndicatorShown(false);
        return;
    }
    sortField_ = model_->column(column).field;
    sortAscending_ = ascending;
    src->sortBy(sortField_, ascending);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
}

void DataGrid::setFooterVisible(bool on) {
    footer_->setVisible(on);
}

bool DataGrid::isFooterVisible() const {
    return !footer_->isHidden();
}

void DataGrid::setFooter(const QString& field, FooterKind kind, const QString& text) {
    model_->setFooter(columnOf(field), kind, text);
}

QString DataGrid::footerText(const QString& field) const {
    return model_->footer(columnOf(field));
}

// The first shown column becomes the label column only when no footer already reads 合计：, at least
// one shown footer has text, and the first column's own footer is empty: shown footers "", "",
// "120" give the first column, while "件", "", "120" give -1.
int DataGrid::footerLabelColumn() const {
    const QHeaderView* header = view_->horizontalHeader();
    int first = -1;
    bool figures = false;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        if (first < 0) first = logical;
        const QString text = model_->footer(logical);
        if (text == QString::fromUtf8(kTotalLabel)) return -1;
        figures = figures || !text.isEmpty();
    }
    if (first < 0 || !figures || !model_->footer(first).isEmpty()) return -1;
    return first;
}

QString DataGrid::shownFooterText(const QString& field) const {
    const int c = columnOf(field);
    if (c < 0) return {};
    return c == footerLabelColumn() ? QString::fromUtf8(kTotalLabel) : model_->footer(c);
}

void DataGrid::setStretchField(const QString& field) {
    // The column that stretched so far goes back to its own width.
    const int before = stretchColumn();
    if (before >= 0 && stretchBase_ > 0) {
        // stretching_ keeps the sectionResized handler from taking this restored width as a drag.
        stretching_ = true;
        view_->horizontalHeader()->resizeSection(before, stretchBase_);
        stretching_ = false;
    }
    stretchField_ = field;
    // stretchFieldSet_ makes an explicit choice win over the name-field search, including an empty
    // field, which turns stretching off.
    stretchFieldSet_ = true;
    stretchBase_ = -1;
    stretch();
}

QString DataGrid::stretchField() const {
    const int c = stretchColumn();
    return c < 0 ? QString() : model_->column(c).field;
}

// Without an explicit field, the first of kNameFields present is used: a grid with both mingcheng
// and beizhu stretches mingcheng.
int DataGrid::stretchColumn() const {
    if (stretchFieldSet_) return stretchField_.isEmpty() ? -1 : columnOf(stretchField_);
    for (const char* f : kNameFields)
        if (const int c = columnOf(QLatin1String(f)); c >= 0) return c;
    return -1;
}

void DataGrid::stretch() {
    const int column = stretchColumn();
    QHeaderView* header = view_->horizontalHeader();
    if (column < 0 || header->isSectionHidden(column)) return;
    // The base is the column's own width, taken the first time it stretches; the column never
    // shrinks below it.
    if (stretchBase_ < 0) stretchBase_ = header->sectionSize(column);
    int others = 0;
    for (int i = 0; i < header->count(); ++i)
        if (i != column && !header->isSectionHidden(i)) others += header->sectionSize(i);
    // With a viewport of 800, other shown columns of 500 and a base of 150 the column gets 300;
    // with others of 700 it stays at 150.
    const int target = std::max(stretchBase_, view_->viewport()->width() - others);
    // Returning when nothing changes keeps the resize from signalling again.
    if (target == header->sectionSize(column)) return;
    stretching_ = true;
    header->resizeSection(column, target);
    stretching_ = false;
}

// Gives the cell's text only when it is wider than its column, so a tooltip appears just for cut
// text.
QString DataGrid::cellToolTip(int row, int column) const {
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount())
        return {};
    const QString text = model_->text(row, column);
    if (text.isEmpty()) return {};
    // The delegate keeps a margin on either side of the text.
    const int margin =
        view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    const int needed = view_->fontMetrics().horizontalAdvance(text) + 2 * margin;
    return needed > view_->horizontalHeader()->sectionSize(column) ? text : QString();
}

void DataGrid::widenForFigures(int first, int last) {
    // Lines entered one by one, not a whole list: a list's columns are fitted when it opens.
    if (first < 0 || last < first || last - first > 50) return;
    QHeaderView* header = view_->horizontalHeader();
    const int stretch = stretchColumn();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (c == stretch || view_->isColumnHidden(c)) continue;
        for (int r = first; r <= last && r < model_->rowCount(); ++r) {
            QString text = model_->text(r, c);
            bool figure = false;
            // Thousands separators are removed before testing for a number; only figures that
            // cellToolTip reports as cut are widened.
            text.remove(',').toDouble(&figure);
            if (!figure || cellToolTip(r, c).isEmpty()) continue;
            const int margin =
                view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
            // The text was wider than the column, so this width of text plus margins plus 4 only
            // ever grows it.
            header->resizeSection(
                c, view_->fontMetrics().horizontalAdvance(model_->text(r, c)) + 2 * margin + 4);
        }
    }
}

// Visibility is asked relative to the viewport, so it holds while the window itself is hidden.
bool DataGrid::showsEmptySign() const {
    return emptySign_->isVisibleTo(view_->viewport());
}

void DataGrid::updateEmptySign() {
    // A grid without columns shows no sign; the geometry is set every time because the viewport
    // may have resized.
    const bool empty = model_->columnCount() > 0 && model_->rowCount() == 0;
    emptySign_->setGeometry(view_->viewport()->rect());
    emptySign_->setVisible(empty);
}

void DataGrid::setFooterColor(const QColor& color) {
    footer_->setColor(color);
}

int DataGrid::currentRow() const {
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataGrid::firstShownColumn() const {
    const QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v))) return header->logicalIndex(v);
    return -1;
}

QList<int> DataGrid::selectedRows() const {
    QList<int> rows;
    // By ranges: a whole list selected is one range, not a cell index per cell.
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    // Ranges may overlap, so the rows are sorted and duplicates dropped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // With nothing selected, the current row counts as the selection.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    return rows;
}

void DataGrid::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // The current column is kept; with no current index it is column 0.
    const int column = std::max(0, view_->currentIndex().column());
    view_->setCurrentIndex(model_->index(row, column));
}

void DataGrid::syncCurrentFromSource() {
    GridSource* src = model_->source();
    if (!src) return;
    // The source's current row is mapped to a shown row, or -1 when it is not shown.
    int row = model_->rowOfSource(src->currentRow());
    if (row < 0 && model_->isFiltered() && model_->rowCount() > 0) {
        // The window's row is filtered out: the first row shown takes its place, so that what
        // the window does to its current row is done to a row the user sees.
        row = 0;
        src->setCurrentRow(model_->sourceRow(0));
    }
    if (row < 0 || row >= model_->rowCount()) return;
    syncing_ = true;
    // The column the user was in is kept; -1 becomes column 0.
    const int column = std::max(0, selectedColumn_);
    // NoUpdate moves the current index without changing the selection.
    view_->selectionModel()->setCurrentIndex(model_->index(row, column),
                                             QItemSelectionModel::NoUpdate);
    syncing_ = false;
}

void DataGrid::setHidden(int column, bool hidden) {
    QHeaderView* header = view_->horizontalHeader();
    // A hidden section reports no width; the layout keeps the one it will show with again.
    if (hidden && !header->isSectionHidden(column))
        hiddenWidths_.insert(column, header->sectionSize(column));
    if (!hidden) hiddenWidths_.remove(column);
    view_->setColumnHidden(column, hidden);
    // A filter nobody can see must not narrow the rows.
    if (hidden && column < filterHeader_->cells.size()) filterHeader_->cells[column]->clear();
    if (hidden) model_->setFilterText(column, {});
    filterHeader_->place();
    const QModelIndex current = view_->currentIndex();
    // The current cell leaves a column being hidden for the row's first shown column, so the arrow
    // keys keep working.
    if (hidden && current.isValid() && current.column() == column && firstShownColumn() >= 0)
        view_->selectionModel()->setCurrentIndex(model_->index(current.row(), firstShownColumn()),
                                                 QItemSelectionModel::NoUpdate);
}

// Lists every column in visual order, hidden ones too, with the width each would show with; a
// hidden column takes its remembered width or a freshly fitted one.
GridLayout DataGrid::columnLayout() const {
    GridLayout out;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        GridColumn c;
        c.field = model_->column(logical).field;
        c.visible = !header->isSectionHidden(logical);
        c.width = c.visible ? header->sectionSize(logical)
                            : hiddenWidths_.value(logical, fittedWidth(logical));
        // The room the stretching column takes depends on the window; its own width is kept.
        if (c.visible && logical == stretchColumn() && stretchBase_ > 0)
            c.width = std::min(c.width, stretchBase_);
        if (!sortField_.isEmpty() && c.field.compare(sortField_, Qt::CaseInsensitive) == 0)
            c.sort = sortAscending_ ? SortMarker::Ascending : SortMarker::Descending;
        out << c;
    }
    return out;
}

// First collects the grid's columns named in the layout; a layout naming none of them is refused
// so the caller fits widths instead.
bool DataGrid::applyLayout(const GridLayout& layout) {
    QHeaderView* header = view_->horizontalHeader();
    QList<int> placed;
    for (const GridColumn& c : layout) {
        const int logical = columnOf(c.field);
        if (logical >= 0 && !placed.contains(logical)) placed << logical;
    }
    if (placed.isEmpty()) return false;
    int visual = 0;
    QString sortField;
    bool ascending = true;
    for (const GridColumn& c : layout) {
        const int logical = columnOf(c.field);
        // Fields not in this grid, and a field named twice (already placed left of the cursor),
        // are skipped.
        if (logical < 0 || header->visualIndex(logical) < visual) continue;
        header->moveSection(header->visualIndex(logical), visual++);
        // A width nobody could have dragged is damage, not a choice.
        const bool sane = c.width >= kMinWidth / 2 && c.width <= kMaxSavedWidth;
        // The column is shown before it is resized and hidden again afterwards, so that setHidden
        // records the new width in hiddenWidths_ for columnLayout.
        setHidden(logical, false);
        // A saved width of 5 or 5000 falls outside 12 to 4000 and is replaced by the fitted width.
        header->resizeSection(logical, sane ? c.width : fittedWidth(logical));
        setHidden(logical, !c.visible);
        // The first column with a sort marker decides the sort.
        if (c.sort != SortMarker::None && sortField.isEmpty()) {
            sortField = model_->column(logical).field;
            ascending = c.sort == SortMarker::Ascending;
        }
    }
    // Columns the layout does not name get fitted widths, remembered as well when they are hidden.
    for (int logical = 0; logical < model_->columnCount(); ++logical)
        if (!placed.contains(logical)) {
            const int width = fittedWidth(logical);
            if (header->isSectionHidden(logical)) hiddenWidths_.insert(logical, width);
            header->resizeSection(logical, width);
        }
    // Widths count as chosen, so showEvent and setSource do not fit over them.
    widthsChosen_ = true;
    stretch();
    // A marker is only ever saved from a window that sorts; sorting again on every activation
    // is skipped when the rows are already in that order.
    if (!sortField.isEmpty() &&
        (sortField.compare(sortField_, Qt::CaseInsensitive) != 0 || ascending != sortAscending_))
        sortByColumn(sortField, ascending);
    footer_->update();
    return true;
}

// Measures at most the first kFitSampleRows rows and the footer text, adds 16 pixels and clamps to
// 24 to 360: a widest text of 100 px gives 116, one of 500 px gives 360.
int DataGrid::contentWidth(int column) const {
    const QFontMetrics cellMetrics(view_->font());
    int width = 0;
    const int rows = std::min(model_->rowCount(), kFitSampleRows);
    for (int r = 0; r < rows; ++r)
        width = std::max(width, cellMetrics.horizontalAdvance(model_->text(r, column)));
    const QString footer = model_->footer(column);
    if (!footer.isEmpty()) width = std::max(width, cellMetrics.horizontalAdvance(footer));
    return std::clamp(width + 16, kMinWidth, kMaxFittedWidth);
}

// A title of several lines is measured by its widest line; the result is the larger of the clamped
// title width and the content width.
int DataGrid::fittedWidth(int column) const {
    const QFontMetrics titleMetrics(view_->horizontalHeader()->font());
    int width = 0;
    const QString title = model_->headerData(column, Qt::Horizontal).toString();
    for (const QString& line : title.split('\n'))
        width = std::max(width, titleMetrics.horizontalAdvance(line));
    return std::max(std::clamp(width + 16, kMinWidth, kMaxFittedWidth), contentWidth(column));
}

// The title area is the section width less the style margin on both sides and the header height
// less the filter strip.
bool DataGrid::titleFits(int column) const {
    QHeaderView* header = view_->horizontalHeader();
    const QString title = model_->headerData(column, Qt::Horizontal).toString();
    const QFontMetrics metrics(header->font());
    // The style keeps a margin on either side of the title.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QRect room(0, 0, header->sectionSize(column) - 2 * margin,
                     header->height() - filterHeader_->filterHeight());
    // Painted with the model's alignment, word wrap included or not.
    const QVariant alignment = model_->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    const int flags = alignment.isValid() ? alignment.toInt() : int(header->defaultAlignment());
    const QRect needed = metrics.boundingRect(room, flags, title);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Narrows columns whose titles of four or more characters make them wider than their content, down
// to half the title plus 16 pixels, and lets the header wrap titles onto two lines; a
// six-character title at 14 px a character gives a slim width of at least 42 + 16 = 58.
bool DataGrid::wrapLongTitles() {
    QHeaderView* header = view_->horizontalHeader();
    const QFontMetrics titleMetrics(header->font());
    const int name = stretchColumn();
    bool narrowed = false;
    for (int i = 0; i < header->count(); ++i) {
        if (i == name || header->isSectionHidden(i)) continue;
        const QString title = model_->headerData(i, Qt::Horizontal).toString();
        // Short titles and titles already broken by hand are left alone.
        if (title.size() < 4 || title.contains('\n')) continue;
        // Two lines of a Chinese title break between any two characters.
        const int halfTitle = titleMetrics.horizontalAdvance(title.left((title.size() + 1) / 2));
        const int slim = std::max(contentWidth(i), halfTitle + 16);
        // Columns already at or below the slim width keep theirs.
        if (slim >= header->sectionSize(i)) continue;
        header->resizeSection(i, slim);
        narrowed = true;
    }
    if (narrowed) {
        header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
        // The header grows to two lines of the title font plus 8 pixels; sizeHint adds the filter
        // strip on top of that.
        const int twoLines = 2 * titleMetrics.lineSpacing() + 8;
        if (header->minimumHeight() < twoLines) header->setMinimumHeight(twoLines);
        footer_->update();
    }
    return narrowed;
}

// Hidden columns also get their fitted width remembered, so showing them later gives that width.
void DataGrid::fitColumnWidths() {
    QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i) {
        const int width = fittedWidth(i);
        if (header->isSectionHidden(i)) hiddenWidths_.insert(i, width);
        header->resizeSection(i, width);
    }
    widthsChosen_ = true;
    stretch();
    footer_->update();
}

// An empty window name, a false result and an exception all count as failure; the user is told
// either way.
bool DataGrid::saveLayout(const QString& windowName) {
    bool ok = false;
    try {
        ok = !windowName.isEmpty() && dm().saveGridLayout(windowName, columnLayout());
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok)
        showInfo(QString::fromUtf8(kLayoutSavedMessage));
    else
        showWarning(QString::fromUtf8(kLayoutSaveFailedMessage));
    return ok;
}

// Falls back to fitted widths when nothing is saved, reading throws, or the layout names none of
// the grid's fields; layoutRestored is emitted in every case.
void DataGrid::restoreLayout(const QString& windowName) {
    std::optional<GridLayout> saved;
    try {
        if (!windowName.isEmpty()) saved = dm().restoreGridLayout(windowName);
    } catch (const std::exception&) {
        saved.reset();
    }
    if (!saved || !applyLayout(*saved)) fitColumnWidths();
    emit layoutRestored();
}

void DataGrid::setLayoutName(const QString& windowName, bool restoreOnActivation) {
    layoutName_ = windowName;
    restoreOnActivation_ = restoreOnActivation;
    watchWindow();
}

// Without a set name the window's object name is used; a grid that is its own window uses its own.
QString DataGrid::layoutName() const {
    if (!layoutName_.isEmpty()) return layoutName_;
    return window() == this ? objectName() : window()->objectName();
}

// The window changes when the grid is reparented, so the filter moves from the old window to the
// new one; a grid that is its own window is not filtered on itself.
void DataGrid::watchWindow() {
    QWidget* w = window();
    if (w == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = w;
    if (w && w != this) w->installEventFilter(this);
}

// Showing is where the viewport first has its real width, so widths are fitted and stretched here.
void DataGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    if (!widthsChosen_ && model_->columnCount() > 0) fitColumnWidths();
    stretch();
    updateEmptySign();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // Key presses in a filter cell, a child of the filter header, go to filterKey first.
    if (event->type() == QEvent::KeyPress && watched->parent() == filterHeader_) {
        if (auto* cell = qobject_cast<QLineEdit*>(watched))
            return filterKey(cell, static_cast<QKeyEvent*>(event)) ||
                   QWidget::eventFilter(watched, event);
    }
    // Delete without modifiers calls the delete callback when a row is current, and the key goes
    // no further.
    if (watched == view_ && event->type() == QEvent::KeyPress && deleteKey_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && currentRow() >= 0) {
        deleteKey_();
        return true;
    }
    // The menu key (the window system sends it as a keyboard context menu) and Shift+F10 open
    // the grid's menu under the current cell, where the keyboard is, not where the mouse is.
    const bool menuByKeys =
        watched == view_ &&
        ((event->type() == QEvent::ContextMenu &&
          static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) ||
         (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10 &&
          static_cast<QKeyEvent*>(event)->modifiers() == Qt::ShiftModifier));
    if (menuByKeys) {
        const QRect cell = view_->visualRect(view_->currentIndex());
        // Without a current cell the menu opens at the viewport's top-left.
        const QPoint at = cell.isValid() ? cell.bottomLeft() : QPoint(0, 0);
        menu_->popup(view_->viewport()->mapToGlobal(at));
        return true;
    }
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && filterRowVisible() &&
        currentRow() <= 0) {
        // Up from the first row goes back to the filter of the column the cursor is in.
        const int column = view_->currentIndex().column();
        QLineEdit* cell = column >= 0 && column < filterHeader_->cells.size()
                              ? filterHeader_->cells[column]
                              : nullptr;
        // When the cursor's column has no shown cell, the first shown cell in screen order takes
        // focus.
        if (!cell || !cell->isVisible()) cell = filterHeader_->cellsInOrder().value(0);
        if (cell) {
            cell->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // Viewport resizes stretch the column and the empty sign again; tooltips are answered here and
    // never reach the view, so only cut text gets one.
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::Resize) {
            stretch();
            updateEmptySign();
        } else if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = view_->indexAt(help->pos());
            const QString tip = cellToolTip(index.row(), index.column());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, view_->viewport());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // With restoreOnActivation set, each activation of the watched window applies the saved layout
    // again.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowActivate &&
        restoreOnActivation_)
        restoreLayout(layoutName());
    return QWidget::eventFilter(watched, event);
}

// Exports the shown columns in screen order; the value and text functions capture the model
// pointer and the column list and read the model when called, so the table is usable only while
// the model exists.
ExportTable DataGrid::exportData() const {
    ExportTable t;
    QList<int> columns;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) columns << logical;
    }
    for (int c : columns) {
        t.titles << model_->headerData(c, Qt::Horizontal).toString();
        t.decimals << model_->shownDecimals(c);
    }
    t.rowCount = model_->rowCount();
    const GridModel* model = model_;
    t.value = [model, columns](int r, int c) { return model->value(r, columns[c]); };
    t.text = [model, columns](int r, int c) { return model->text(r, columns[c]); };
    // A footer whose every cell is empty is dropped, so the export gets no blank total line.
    if (isFooterVisible()) {
        bool any = false;
        const int label = footerLabelColumn();
        for (int c : columns) {
            if (c == label) {
                t.footer << QString::fromUtf8(kTotalLabel);
                t.footerValues << QVariant(QString::fromUtf8(kTotalLabel));
            } else {
                t.footer << model_->footer(c);
                t.footerValues << model_->footerValue(c);
            }
            any = any || !t.footer.last().isEmpty();
        }
        if (!any) {
            t.footer.clear();
            t.footerValues.clear();
        }
    }
    return t;
}

namespace {

// Reads the rest of a list still filling, under the busy cursor: a large list takes a moment.
void readRest(GridModel* model) {
    // The scope guard restores the cursor also when readAll throws.
    if (!model->isFilling()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    model->readAll();
}

}  // namespace

void DataGrid::readAll() {
    readRest(model_);
}

bool DataGrid::exportTo(const QString& path, ExportFormat format, QString* error) const {
    // The file holds every row, also those of a list still filling.
    readRest(model_);
    return exportTable(exportData(), path, format, error);
}

void DataGrid::rebuildFilterCells() {
    QList<QLineEdit*>& cells = filterHeader_->cells;
    // Most grids never show the row: their cells are made when it is first shown.
    if (cells.isEmpty() && !filterHeader_->filterVisible()) return;
    // Cells are trimmed or added to match the column count; each new cell's lambda captures its
    // column index, which stays right because cells are only removed from the end.
    while (cells.size() > model_->columnCount())
        delete cells.takeLast();
    while (cells.size() < model_->columnCount()) {
        auto* cell = new QLineEdit(filterHeader_);
        cell->setPlaceholderText(QStringLiteral("过滤"));
        // Tab reaches the rows, and leaves the grid from there; the cells are reached by the
        // menu, a click, or Up from the first row.
        cell->setFocusPolicy(Qt::ClickFocus);
        cell->installEventFilter(this);
        cell->hide();
        const int column = int(cells.size());
        connect(cell, &QLineEdit::textChanged, this, [this, column](const QString& text) {
            // fillingCells_ stops the texts set below from reaching the model as new filters.
            if (!fillingCells_) model_->setFilterText(column, text);
        });
        cells << cell;
    }
    fillingCells_ = true;
    for (int c = 0; c < cells.size(); ++c) {
        cells[c]->setObjectName(QStringLiteral("filter_") + model_->column(c).field);
        const bool numeric = model_->isNumericColumn(c);
        cells[c]->setToolTip(filterCellHint(numeric));
        // Typed where the column's own figures stand.
        cells[c]->setAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // Each cell shows the filter the model already holds for its column.
        cells[c]->setText(model_->filterText(c));
    }
    fillingCells_ = false;
    filterHeader_->place();
}

void DataGrid::setFilterRowVisible(bool on) {
    if (!on) {
        // Focus is checked before the cells are hidden; if it was in a cell, it goes back to the
        // rows.
        const bool hadFocus = filterHeader_->isAncestorOf(QApplication::focusWidget());
        // Hiding the row clears every filter, so no unseen filter narrows the rows.
        clearFilters();
        filterHeader_->setFilterVisible(false);
        if (hadFocus) view_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Cells are made after the row turns visible, since rebuildFilterCells skips a grid whose row
    // was never shown.
    if (!filterHeader_->filterVisible()) {
        filterHeader_->setFilterVisible(true);
        rebuildFilterCells();
    }
    const QList<QLineEdit*> cells = filterHeader_->cellsInOrder();
    if (!cells.isEmpty()) cells.first()->setFocus(Qt::OtherFocusReason);
}

bool DataGrid::filterRowVisible() const {
    return filterHeader_->filterVisible();
}

// Cells are cleared silently, then the model drops all filters at once instead of once per cell.
void DataGrid::clearFilters() {
    fillingCells_ = true;
    for (QLineEdit* cell : std::as_const(filterHeader_->cells))
        cell->clear();
    fillingCells_ = false;
    model_->clearFilters();
}

QString DataGrid::filterText(const QString& field) const {
    return model_->filterText(columnOf(field));
}

void DataGrid::setFilterText(const QString& field, const QString& text) {
    const int c = columnOf(field);
    if (c < 0) return;
    // A filter is always seen where it is typed.
    if (!filterHeader_->filterVisible()) {
        filterHeader_->setFilterVisible(true);
        rebuildFilterCells();
    }
    // Setting the cell's text fires textChanged, which passes the filter to the model.
    filterHeader_->cells[c]->setText(text);
}

QLineEdit* DataGrid::filterCell(const QString& field) const {
    const int c = columnOf(field);
    return c >= 0 && c < filterHeader_->cells.size() ? filterHeader_->cells[c] : nullptr;
}

// A scanned code clears every filter and filters by the code in the given field, or by the field
// and text the redirect returns; focus then goes to the first row.
void DataGrid::takeScansIn(const QString& field, ScanRedirect redirect) {
    ScanRouter::instance().setScanField(this, [this, field, redirect](const QString& code) {
        clearFilters();
        const auto elsewhere = redirect ? redirect(code) : std::nullopt;
        if (elsewhere)
            setFilterText(elsewhere->first, elsewhere->second);
        else
            setFilterText(field, code);
        view_->setFocus(Qt::OtherFocusReason);
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, firstShownColumn()));
    });
}

// Keys with Ctrl or Alt pass through; Tab and Shift+Tab move between the shown cells, past the
// last into the rows and before the first to the widget before the grid.
bool DataGrid::filterKey(QLineEdit* cell, QKeyEvent* key) {
    const QList<QLineEdit*> cells = filterHeader_->cellsInOrder();
    const int at = int(cells.indexOf(cell));
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            const int next = at + (back ? -1 : 1);
            // at is -1 for a cell not among the shown ones, which then acts like an end of the
            // row.
            if (at >= 0 && next >= 0 && next < cells.size()) {
                cells[next]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                cells[next]->selectAll();
            } else if (!back) {
                enterRows();
            } else {
                focusBeforeGrid();
            }
            return true;
        }
        case Qt::Key_Escape:
            // An empty cell lets Esc do what it does in the window.
            if (cell->text().isEmpty()) return false;
            cell->clear();
            return true;
        case Qt::Key_Down:
            enterRows();
            return true;
        default:
            return false;
    }
}

// With no current index the first row becomes current, so the keyboard has a cell to act on.
void DataGrid::enterRows() {
    view_->setFocus(Qt::TabFocusReason);
    if (!view_->currentIndex().isValid() && model_->rowCount() > 0) setCurrentRow(0);
}

// Walks back along the focus chain, skipping widgets inside the grid or in other windows, and
// focuses the first visible, enabled one that takes Tab focus; it stops on reaching the grid.
void DataGrid::focusBeforeGrid() {
    for (QWidget* w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace jxc
