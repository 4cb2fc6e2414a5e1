#pragma once
// What every statistics window shares: list-window placement, the busy indicator of a long
// query, date fields, grid export, printing through the report templates and the chart.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"
#include "statistics/tradestats.h"

class QChartView;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QMenu;
class QVBoxLayout;

namespace jxc {
class DataGrid;
namespace reports {
class ReportEngine;
}
}  // namespace jxc

namespace jxc::statistics {

// Base of the statistics windows.
class StatsWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatsWindow(QWidget* parent = nullptr);

    QStatusBar* statusBar = nullptr;
    QProgressBar* progress = nullptr;  // shown while a query runs

    // Runs a query with the busy cursor and the progress bar showing; an engine error is shown
    // ("查询失败：" and its text) and gives nothing.
    std::optional<db::ResultSet> runQuery(const QString& sql);
    // The refusal of a period that ends before it starts, shown; true when the period is sound.
    bool checkPeriod(const QDate& from, const QDate& to);

    // Writes the grid's rows to an .xlsx file; the reason it failed is shown and returned,
    // empty on success.
    QString exportGridTo(const DataGrid* grid, const QString& path);
    // Asks for a file name and exports the grid there.
    void exportGrid(const DataGrid* grid);

    // The preview of a report that fill loads and fills; the designer of a template.
    using Fill = std::function<void(reports::ReportEngine&)>;
    void preview(const Fill& fill);
    void design(const QString& templateName);
    // Loads a template of the report folder (name without .fr3).
    static void loadTemplate(reports::ReportEngine& engine, const QString& templateName);

    // A date field as every window shows dates.
    QDateEdit* dateEdit(const char* name, const QDate& date);
    // A push button that is never pressed by Enter.
    QPushButton* button(const QString& text, const char* name);
    // A menu button whose items each preview or design a template; items: (text, name).
    QToolButton* menuButton(const QString& text, const char* name,
                            const QList<std::pair<QString, QString>>& items,
                            const std::function<void(const QString& name)>& chosen);
    // The banner line of the window.
    QLabel* banner(const QString& text);

    // Shows rows in a grid with its footer; the widths are those of the layout the user saved,
    // else fitted anew to the rows (and the footer's sums) of this query.
    void showRows(DataGrid* grid, const db::ResultSet& rows, const QList<GridColumnDef>& columns);

    // The rows shown so far as "共 n 条记录".
    void showCount(int rows);

protected:
    void showEvent(QShowEvent* event) override;
    QVBoxLayout* layout_ = nullptr;

private:
    bool placed_ = false;
};

// The names of a statistics dataset: each row of the result set with the readable names the
// templates read beside the codes (mingcheng, guige, xinghao, yanse, ckmc, khmc, ywymc).
// Money columns print as money. Every row is printed, whatever a grid's filter row hides.
void setNamedDataset(reports::ReportEngine& engine, const QString& datasetName,
                     const db::ResultSet& rows, const NameBook& names, Trade trade,
                     const QStringList& moneyColumns);

// The report variables of a statistics print: "开始日期" and "结束日期" as given, the company
// and the operator's staff name as the lists answer them.
std::function<std::optional<QString>(const QString&)> statsVariables(const QString& start,
                                                                     const QString& end);
QString fromText(const QDate& date);  // "从： yyyy-MM-dd"
QString toText(const QDate& date);    // "到： yyyy-MM-dd"

}  // namespace jxc::statistics
