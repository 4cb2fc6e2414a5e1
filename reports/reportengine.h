#pragma once
// The report engine: templates of HTML with Mustache tags, filled from named datasets and from
// variables asked of the window, laid out on real pages for preview, print and export.
//
// Template format (the files keep their .fr3 names under report/):
// - HTML as QTextDocument reads it (tables, CSS classes in a <style> block, <thead> rows are
//   repeated at the top of every page).
// - <meta name="jxc-page" content="size=A4; orientation=portrait; margin=12; numbers=yes">
//   sets the paper: size A4, A5, B5, Letter or WIDTHxHEIGHT in millimetres ("241x140");
//   margin in millimetres; numbers=no leaves out the "第 n 页 / 共 m 页" line.
// - Every dataset D is a list {{#D}}...{{/D}} of rows; a row gives each column by its name
//   as display text (money 0.00, dates yyyy-MM-dd, yes/no 是/否) and 序号 (1, 2, ...).
//   D_合计 is an object with the sum of every numeric column, D_行数 the number of rows.
//   Of a result set, Currency columns print as money, and so do computed numeric columns
//   named like money (containing 金额 or 毛利, or ending in "jine").
// - <meta name="jxc-group" content="dataset=D; key=khmc|khbianhao; as=分组"> adds a list 分组
//   of the rows of D grouped by the first key column D has, in order of first appearance:
//   each group gives 键 (the key text), 行 (its rows), 合计 (its sums) and 行数.
// - Any other tag name is asked of the window through the variable callback; a name the
//   window does not answer reads as empty, so {{^name}}default{{/name}} gives a fallback.

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/resultset.h"

class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QTextDocument;
class QWidget;

namespace jxc::reports {

// The rows a report reads: a result set (its visible rows at the time the report is
// prepared) or a list of rows built by the window.
class ReportDataset {
public:
    ReportDataset() = default;
    ReportDataset(db::ResultSet rs);  // NOLINT: a result set is the usual dataset
    // Rows given as values in the order of columns; values of moneyColumns print as money.
    ReportDataset(QStringList columns, QList<QVariantList> rows, QStringList moneyColumns = {});

    // A fixed copy of the rows as they are now.
    struct Table {
        enum class Kind { Text, Money, Number, Date, YesNo };
        QStringList columns;
        QList<Kind> kinds;
        QList<QVariantList> rows;
    };
    Table snapshot() const;

private:
    std::optional<db::ResultSet> rs_;
    Table table_;
};

// The paper a template asks for.
struct PageSetup {
    QSizeF sizeMm{210, 297};
    double marginMm = 12;
    bool pageNumbers = true;
};

// A report filled and laid out on pages, ready to paint, print or export.
class PreparedReport {
public:
    PreparedReport();
    ~PreparedReport();
    PreparedReport(PreparedReport&&) noexcept;
    PreparedReport& operator=(PreparedReport&&) noexcept;

    // The HTML after the tags were filled in.
    const QString& html() const { return html_; }
    // Empty when the template was sound; else the text of the error line shown on the report.
    const QString& error() const { return error_; }
    const PageSetup& page() const { return page_; }
    QTextDocument& document() const { return *doc_; }
    int pageCount() const;

    // Paints one page (0-based) on a painter whose device has the given resolution (dots per
    // inch), with the paper's top-left corner at the painter's origin.
    void paintPage(QPainter& painter, int page, double dpi) const;
    // Paints every page on a printer (or a QPrinter set to write PDF).
    void print(QPrinter& printer) const;

    // The report as plain text, tables written row by row with " | " between cells; for
    // checking what a report shows.
    QString toText() const;

    // Exports; each returns an empty text or the reason it failed.
    QString exportPdf(const QString& path) const;
    // One JPEG per page: path itself for one page, else base_1.jpg, base_2.jpg, ...
    QString exportJpeg(const QString& path, int dpi = 150) const;
    // A spreadsheet: every paragraph a row, every table row a row of cells in the columns it
    // has on the page (a cell spanning columns or rows is merged over them). A cell that is one
    // numeric field's value is written as a number, everything else as text.
    QString exportXlsx(const QString& path) const;
    // OpenDocument text, offered where a word-processor file is asked for (Qt writes no RTF).
    QString exportOdt(const QString& path) const;

private:
    friend class ReportEngine;
    QString html_;
    QString markedHtml_;  // html_ with the values of numeric fields marked, for the spreadsheet
    QString error_;
    PageSetup page_;
    std::unique_ptr<QTextDocument> doc_;
};

// Fills and shows one template. Calls in order: load, then show, design, or prepare and export.
class ReportEngine {
public:
    // Answers a variable by name; nothing when the window does not know it.
    using VariableSource = std::function<std::optional<QString>(const QString& name)>;

    ReportEngine();
    ~ReportEngine();

    // Reads the template file; a missing or unreadable file is no error and leaves an empty
    // template. True when the file was read.
    bool load(const QString& path);
    void setSource(const QString& templateText) { source_ = templateText; }
    const QString& source() const { return source_; }
    const QString& fileName() const { return path_; }

    void setDataset(const QString& name, const ReportDataset& dataset);
    void clearDatasets();
    void setVariables(VariableSource source) { variables_ = std::move(source); }

    // Fills the template and lays it out. Never throws on a bad template: the report then
    // opens with a visible error line.
    PreparedReport prepare() const;
    // The same for another template text, with this engine's datasets and variables.
    PreparedReport prepare(const QString& templateText) const;

    // The preview window, from which the user prints or saves a PDF; not yet shown. Its tool
    // bar starts with "打印" (printAction), "页面设置" (pageSetupAction) and "导出PDF"
    // (exportPdf); it opens at previewSize() of its screen.
    QPrintPreviewDialog* createPreview(QWidget* parent = nullptr) const;
    // Prepares and runs the preview modally.
    void show(QWidget* parent = nullptr) const;
    // Runs the designer modally on the loaded template; saving there rewrites the file.
    void design(QWidget* parent = nullptr);

private:
    QString source_;
    QString path_;
    QList<QPair<QString, ReportDataset>> datasets_;
    VariableSource variables_;
};

// The size the preview opens at on a screen whose work area has this size.
QSize previewSize(const QSize& available);

// Reads the paper settings of a template text (defaults when it has none).
PageSetup pageSetupOf(const QString& templateText);

}  // namespace jxc::reports
