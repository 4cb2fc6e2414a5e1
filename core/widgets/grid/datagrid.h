#pragma once
// The program's one grid: a table view over a GridModel with a footer row, column selection,
// hiding, saved layouts, a popup menu and export of every row.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/util/gridlayout.h"
#include "core/widgets/grid/gridexport.h"
#include "core/widgets/grid/gridmodel.h"

class QTableView;
class QTimer;
class QMenu;
class QLabel;
class QAction;
class QLineEdit;
class QKeyEvent;

namespace jxc {

class GridFooter;
class FilterHeader;

// Grid of a list, document or statistics window. Titles are centred; the titles of a grid
// without a saved layout get widths fitted to their content, on first showing at the latest.
// One column (the name column by default) stretches over the room the others leave; a cell
// too narrow for its text shows the whole text as its tooltip; an empty grid says "没有记录".
// A title click selects its column and sorts only when the window asks for it
// (setSortOnTitleClick).
// Rows a list window reads before it shows itself (Database::openFirstRows): more than a
// maximised window shows; the grid reads the rest while the window is already in use.
inline constexpr int kListFirstRows = 256;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Shows a result set (or another source) with the given columns; no columns: every
    // column of the source under its name. The window's cursor follows the grid's current
    // row and the other way round.
    void setResultSet(db::ResultSet rs, QList<GridColumnDef> columns = {});
    void setSource(std::shared_ptr<GridSource> source, QList<GridColumnDef> columns = {});
    GridSource* source() const;
    GridModel* model() const { return model_; }
    QTableView* view() const { return view_; }

    // Columns by field name (case-insensitive); -1 when there is none.
    int columnOf(const QString& field) const;
    QStringList fields() const;
    QString columnTitle(const QString& field) const;
    void setColumnTitle(const QString& field, const QString& title);
    // Every column's title from a section of the settings file (key = field name); fields
    // without a value there show defaultTitle(field), or the field name when none is given.
    void setTitlesFromSection(const QString& section,
                              const std::function<QString(const QString&)>& defaultTitle = {});
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    int columnWidth(const QString& field) const;
    // Fields of the visible columns in display order.
    QStringList visibleFieldsInOrder() const;

    // The column chosen by a title click or by the current cell; -1 when none.
    int selectedColumn() const { return selectedColumn_; }
    void selectColumn(int column);
    void hideSelectedColumn();
    void showAllColumns();

    void setReadOnly(bool on);
    bool isReadOnly() const;
    void setCellColors(GridModel::CellColorFunction fn);
    void setMoneyDecimals(int decimals);
    void setSortOnTitleClick(bool on);
    bool sortOnTitleClick() const { return sortOnTitleClick_; }
    // Orders the rows by a column and shows the sort marker; an empty field removes both.
    void sortByColumn(const QString& field, bool ascending);

    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    void setFooter(const QString& field, FooterKind kind, const QString& text = {});
    QString footerText(const QString& field) const;
    void setFooterColor(const QColor& color);
    // The footer as shown in a column: its own text, or "合计：" in the first visible column
    // when the footer has figures but no visible column says what they are.
    QString shownFooterText(const QString& field) const;

    // The column that takes the room the others leave (at least its own width). Without a
    // call: the first of the usual name columns the grid has (spmingcheng, mingcheng, ...).
    // An empty field: no column stretches.
    void setStretchField(const QString& field);
    QString stretchField() const;
    // The width a column needs for its cells and footer, without its title.
    int contentWidth(int column) const;
    // Makes room for the stretching column before it is cut: columns held wide only by a long
    // title show it on two lines and narrow to their content. True when any column narrowed.
    bool wrapLongTitles();
    // Whether a column's title shows whole in its column (on the lines the header has).
    bool titleFits(int column) const;
    // The whole text of a cell when the column is too narrow to show it, else empty.
    QString cellToolTip(int row, int column) const;
    // The "没有记录" sign over an empty grid.
    bool showsEmptySign() const;

    // The current row of the rows shown, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The rows with a selected cell, top to bottom; the current row alone when nothing is
    // selected; empty when the grid has no current row either.
    QList<int> selectedRows() const;

    // Column layout: order, widths, visibility and sort marker.
    GridLayout columnLayout() const;
    // Applies a layout; columns it does not name keep their place after the named ones. False
    // when the layout names none of the grid's columns (the grid is then left as it was).
    bool applyLayout(const GridLayout& layout);
    void fitColumnWidths();
    // Saves the layout under the window's name and says whether it worked.
    bool saveLayout(const QString& windowName);
    // The saved layout of the window, or fitted widths when there is none or it is unusable.
    void restoreLayout(const QString& windowName);
    // The window name the layout is kept under (the grid's window's name when empty). With
    // restoreOnActivation the grid restores it each time its window becomes active.
    void setLayoutName(const QString& windowName, bool restoreOnActivation = true);
    QString layoutName() const;

    // The popup menu: "隐藏选中列", "显示全部列", "保存布局"; windows add their own items.
    QMenu* popupMenu() const { return menu_; }

    // The filter row ("显示过滤"): a cell under each visible column's title, in step with its
    // column, that narrows the rows to those whose cell in that column matches what is typed
    // (see ColumnFilter: text is looked for, numbers compared); all cells must match. The
    // footer, the export and the rows a window reads through the grid follow the rows shown.
    // Showing the row puts the focus in its first cell; there Tab and Shift+Tab go from cell to
    // cell (Tab from the last cell into the rows), Esc clears a cell and Down goes into the
    // rows; Up from the first row comes back. Tab from the rows leaves the grid. Hiding the row
    // clears its filters, as does hiding a column its own.
    void setFilterRowVisible(bool on);
    bool filterRowVisible() const;
    void clearFilters();
    QString filterText(const QString& field) const;
    // Types into a column's cell (showing the row when it is hidden).
    void setFilterText(const QString& field, const QString& text);
    // The filter cell of a column, nullptr when there is none (the row was never shown).
    QLineEdit* filterCell(const QString& field) const;
    // The Delete key on a row does what the window's "删除" does.
    void setDeleteKey(std::function<void()> action) { deleteKey_ = std::move(action); }
    // A barcode scanned while the grid's window is in front finds its rows: the filter row
    // shows only that code in the column's cell, and the focus goes to the first row found (Enter
    // there does what the window does with a row).
    // redirect may send a code to another column: a further unit's barcode finds its goods by
    // their code. It gives the column and the text, or nothing to filter as scanned.
    using ScanRedirect = std::function<std::optional<std::pair<QString, QString>>(const QString&)>;
    void takeScansIn(const QString& field, ScanRedirect redirect = {});

    // Reads every row a list opened with its first rows only has left, under the busy cursor.
    // Printing and anything else that needs the whole list calls it first.
    void readAll();

    // Every row shown (not only those in view), visible columns in display order, with the
    // footer line; of a list still filling, the rows read so far.
    ExportTable exportData() const;
    // Writes every row shown; a list still filling reads the rest first.
    bool exportTo(const QString& path, ExportFormat format, QString* error = nullptr) const;

signals:
    void currentRowChanged(int row);
    void layoutRestored();
    void columnSelected(int column);
    // A list opened with its first rows only has shown every row (footers are now computed).
    void filled();
    // What the filter row lets pass changed.
    void filterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onTitleClicked(int column);
    void syncCurrentFromSource();
    void watchWindow();
    int fittedWidth(int column) const;
    // The leftmost column shown, -1 when every column is hidden.
    int firstShownColumn() const;
    int stretchColumn() const;
    void stretch();
    void updateEmptySign();
    int footerLabelColumn() const;
    void setHidden(int column, bool hidden);
    void rebuildFilterCells();
    void widenForFigures(int first, int last);
    bool filterKey(QLineEdit* cell, QKeyEvent* key);
    void enterRows();
    void focusBeforeGrid();

    QTableView* view_;
    GridModel* model_;
    FilterHeader* filterHeader_;
    std::function<void()> deleteKey_;
    bool fillingCells_ = false;  // the cells are being set from the model
    // Reads the rest of a list opened with its first rows only, a slice per turn of the event
    // loop, so that the window stays responsive while it fills.
    QTimer* fillTimer_;
    GridFooter* footer_;
    QMenu* menu_;
    int selectedColumn_ = -1;
    bool sortOnTitleClick_ = false;
    QString sortField_;
    bool sortAscending_ = true;
    QString layoutName_;
    bool restoreOnActivation_ = false;
    QPointer<QWidget> watchedWindow_;
    bool syncing_ = false;
    QHash<int, int> hiddenWidths_;
    QString stretchField_;
    bool stretchFieldSet_ = false;
    int stretchBase_ = -1;  // the stretching column's own width, before the room it takes
    bool stretching_ = false;
    bool widthsChosen_ = false;  // a layout was applied or widths were fitted
    QLabel* emptySign_ = nullptr;
    friend class GridFooter;
};

}  // namespace jxc
