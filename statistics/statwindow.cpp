/*
 * Provides the shared base dialog of the statistics windows and two helpers for their printouts.
 * The constructor builds a status bar holding a hidden busy bar. runQuery shows that bar and a
 * wait cursor around a synchronous database query, and it turns an engine error into a warning and
 * an empty result. Export asks for a path and writes the grid as xlsx, while preview and design
 * each build a ReportEngine that lives for one call. setNamedDataset widens a result set with
 * looked-up names for a report dataset, and statsVariables builds the lookup that answers report
 * variables.
 */
#include "statistics/statwindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/documentlists.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::statistics {

// Every widget made here and in the factory methods below is parented to the dialog, which owns
// them. Constructing layout_ with this installs it as the dialog's layout, but the status bar is
// not added to it here.
StatsWindow::StatsWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    layout_ = new QVBoxLayout(this);
    statusBar = new QStatusBar(this);
    statusBar->setObjectName("statusBar");
    statusBar->setSizeGripEnabled(false);
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    // A range of 0 to 0 makes QProgressBar run its busy animation instead of a percentage, since a
    // query reports no progress.
    progress->setRange(0, 0);
    progress->setMaximumWidth(200);
    progress->setFormat(QStringLiteral("正在统计…"));
    progress->setTextVisible(true);
    progress->hide();
    statusBar->addPermanentWidget(progress);
}

void StatsWindow::showEvent(QShowEvent* event) {
    // placed_ lets placeAsList run on the first show only, so a window the user moved or resized
    // keeps its geometry when it is shown again.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

std::optional<db::ResultSet> StatsWindow::runQuery(const QString& sql) {
    // The query runs on the window thread: the bar and the cursor are painted before it
    // starts, so that a long period never looks like a window that stopped answering.
    progress->show();
    statusBar->showMessage(QStringLiteral("正在统计，请稍候…"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // While the window is hidden nothing is painted. Once it is visible, the repaint plus
    // processEvents without user input draws the bar and message before the blocking open, without
    // letting a click or key start a second query meanwhile.
    if (isVisible()) {
        statusBar->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    std::optional<db::ResultSet> rows;
    QString failure;
    // Only DbError becomes a message; rows then stays empty, so the caller receives nullopt.
    try {
        rows = dm().db().open(sql);
    } catch (const db::DbError& e) {
        failure = e.message();
    }
    // The cursor and bar are reset before the warning, so the message box appears with the normal
    // cursor.
    QApplication::restoreOverrideCursor();
    progress->hide();
    statusBar->clearMessage();
    if (!failure.isEmpty()) showWarning(QStringLiteral("查询失败：") + failure);
    return rows;
}

bool StatsWindow::checkPeriod(const QDate& from, const QDate& to) {
    // An empty text from dateRangeMessage means the period is accepted; any other text is the
    // reason shown to the user.
    const QString refusal = documents::dateRangeMessage(from, to);
    if (refusal.isEmpty()) return true;
    showWarning(refusal);
    return false;
}

QString StatsWindow::exportGridTo(const DataGrid* grid, const QString& path) {
    QString error;
    if (!grid->exportTo(path, ExportFormat::Xlsx, &error)) {
        // When the grid fails without a reason, the path itself becomes the error text, so a
        // failure never returns empty. For example, a failed write to out.xlsx that gives no text
        // returns "out.xlsx".
        if (error.isEmpty()) error = path;
        showWarning(QStringLiteral("导出失败：") + error);
        return error;
    }
    return {};
}

void StatsWindow::exportGrid(const DataGrid* grid) {
    const QString filter = filefilters::excel();
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出xls"), windowTitle(), filter);
    // The file dialog may have moved the current folder; the program works from its own.
    QDir::setCurrent(dm().programFolder());
    // A cancelled dialog gives an empty path; the folder was restored just before, so it is reset
    // even then.
    if (path.isEmpty()) return;
    path = filefilters::withFilterSuffix(path, filter);
    // Success goes to the status bar; on failure exportGridTo has already shown the warning.
    if (exportGridTo(grid, path).isEmpty())
        statusBar->showMessage(QStringLiteral("已导出：") + path);
}

void StatsWindow::loadTemplate(reports::ReportEngine& engine, const QString& templateName) {
    // The file is templateName plus ".fr3", resolved by reportPath against the program folder, so
    // callers pass the bare name.
    engine.load(reports::reportPath(dm().programFolder(), templateName + ".fr3"));
}

void StatsWindow::preview(const Fill& fill) {
    // The engine lives only for this call: fill must load a template and set every dataset before
    // show, and all of it is dropped when preview returns.
    reports::ReportEngine engine;
    fill(engine);
    engine.show(this);
}

void StatsWindow::design(const QString& templateName) {
    reports::ReportEngine engine;
    engine.load(reports::reportPath(dm().programFolder(), templateName + ".fr3"));
    engine.design(this);
}

QDateEdit* StatsWindow::dateEdit(const char* name, const QDate& date) {
    auto* e = new QDateEdit(date, this);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

QPushButton* StatsWindow::button(const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Turning off both autoDefault and default keeps Enter in a date field from pressing this
    // button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QToolButton* StatsWindow::menuButton(const QString& text, const char* name,
                                     const QList<std::pair<QString, QString>>& items,
                                     const std::function<void(const QString&)>& chosen) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    // InstantPopup opens the menu on any click, so the button itself triggers no action.
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(b);
    for (const auto& [itemText, itemName] : items) {
        QAction* a = menu->addAction(itemText);
        a->setObjectName(itemName);
        // Each lambda copies chosen and the item's name, so it does not depend on items after this
        // returns. With this as the context object, the connection ends when the window is
        // destroyed.
        connect(a, &QAction::triggered, this, [chosen, itemName] { chosen(itemName); });
    }
    b->setMenu(menu);
    return b;
}

QLabel* StatsWindow::banner(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName("bannerLabel");
    label->setAlignment(Qt::AlignCenter);
    styleAsBanner(label);
    return label;
}

void StatsWindow::showRows(DataGrid* grid, const db::ResultSet& rows,
                           const QList<GridColumnDef>& columns) {
    // The result set and columns go in first, then the footer with its sums is switched on, and
    // the saved layout is restored last, once the columns it applies to exist.
    grid->setResultSet(rows, columns);
    grid->setFooterVisible(true);
    grid->restoreLayout(grid->layoutName());
}

void StatsWindow::showCount(int rows) {
    statusBar->showMessage(QStringLiteral("共 %1 条记录").arg(rows));
}

void setNamedDataset(reports::ReportEngine& engine, const QString& datasetName,
                     const db::ResultSet& rows, const NameBook& names, Trade trade,
                     const QStringList& moneyColumns) {
    QStringList columns = rows.columnNames();
    const QStringList added{"mingcheng", "guige", "xinghao", "yanse", "ckmc", "khmc", "ywymc"};
    for (const QString& name : added)
        if (!columns.contains(name, Qt::CaseInsensitive)) columns << name;
    // own is counted before the list grows: cells below own are copied from the row, and the rest
    // are looked up.
    const int own = rows.columnCount();
    const int goods = rows.columnIndex("spbianhao") >= 0 ? rows.columnIndex("spbianhao")
                                                         : rows.columnIndex("cpbh");
    const int warehouse = rows.columnIndex("ckbianhao");
    const int partner = rows.columnIndex("khbianhao");
    const int staff = rows.columnIndex("ywybianhao");
    // A missing code column (index -1) yields an empty code, which is still passed to the NameBook
    // lookups.
    const auto code = [&rows](int r, int c) {
        return c < 0 ? QString() : rows.valueAt(r, c).toString();
    };
    QList<QVariantList> data;
    data.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < own; ++c)
            row << rows.valueAt(r, c);
        const QString g = code(r, goods);
        // As an example, columns spbianhao and shuliang plus all seven names give rows of nine
        // cells: two are copied and seven are taken from this hash by exact key.
        const QHash<QString, QString> extra{{"mingcheng", names.goods(g)},
                                            {"guige", names.goodsSize(g)},
                                            {"xinghao", names.goodsModel(g)},
                                            {"yanse", names.goodsColour(g)},
                                            {"ckmc", names.warehouse(code(r, warehouse))},
                                            {"khmc", names.partner(trade, code(r, partner))},
                                            {"ywymc", names.staff(code(r, staff))}};
        for (int c = own; c < columns.size(); ++c)
            row << extra.value(columns[c]);
        data << row;
    }
    engine.setDataset(datasetName, reports::ReportDataset(columns, data, moneyColumns));
}

QString fromText(const QDate& date) {
    return QStringLiteral("从： ") + date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString toText(const QDate& date) {
    return QStringLiteral("到： ") + date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::function<std::optional<QString>(const QString&)> statsVariables(const QString& start,
                                                                     const QString& end) {
    // The company and the operator's staff name are read when the report is loaded.
    auto list = reports::listVariables(dm(), {});
    return [start, end, list](const QString& name) -> std::optional<QString> {
        // Lookup order: the two dates first, then goods captions from the settings, then list. A
        // name none of them knows gets whatever list returns.
        if (name == QStringLiteral("开始日期")) return start;
        if (name == QStringLiteral("结束日期")) return end;
        if (auto caption = reports::goodsCaption(dm().settings(), name)) return caption;
        return list(name);
    };
}

}  // namespace jxc::statistics
