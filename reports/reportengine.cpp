/*
 * Turns a mustache template of HTML, plus named datasets, into a paged QTextDocument that can be
 * printed, previewed or exported. prepare snapshots each dataset into columns, kinds and rows, and
 * builds the mustache context from dataset rows, sums and counts, groups declared by jxc-group
 * meta tags and window variables looked up by tag name. It renders the template, checks the
 * template and its HTML, and lays the result out at a fixed 96 dpi in the page size of the
 * jxc-page meta tag. Numeric values pass through rendering wrapped in private-use marks:
 * markedHtml_ keeps them for the spreadsheet export, and the shown document has them stripped.
 * PreparedReport paints pages at any resolution for printers, PDF and JPEG; ReportEngine wires it
 * into a print preview dialog and the designer.
 */
#include "reports/reportengine.h"

#include <xlsxwriter.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>
#include <QToolBar>
#include <QWidgetAction>
#include <cmath>
#include <kainjow/mustache.hpp>

#include "core/util/money.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "reports/reportdesigner.h"

namespace jxc::reports {

namespace mst = kainjow::mustache;

namespace {

// Layout happens in pixels of a 96 dpi device whatever the screen, so a report breaks its
// pages in the same places on every machine and in the tests.
constexpr double kLayoutDpi = 96.0;
// Height of the page-number strip; prepare takes it off the content height only when page numbers
// are on.
constexpr double kFooterMm = 8.0;
const char* const kReportFont = "WenQuanYi Micro Hei";

double mmToLayout(double mm) {
    // 25.4 mm gives 96 layout pixels; 210 mm gives about 793.7.
    return mm * kLayoutDpi / 25.4;
}

QPaintDevice* layoutDevice() {
    // A one-pixel image at 3780 dots per metre, about 96 dpi (96 / 0.0254 ≈ 3779.5), so text is
    // measured at kLayoutDpi whatever screen is attached; it is built once and shared by every
    // prepared report.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

std::string utf8(const QString& text) {
    // toStdString yields UTF-8, which is what the mustache library reads and writes.
    return text.toStdString();
}

QString formatNumber(double value) {
    // Infinity and NaN print as an empty text.
    if (!std::isfinite(value)) return {};
    // Values within 1e-9 of a whole number print without decimals (3.0000000001 gives "3"); others
    // print with four decimals and trailing zeros trimmed, so 2.5 gives "2.5000" and then "2.5".
    if (std::abs(value - std::round(value)) < 1e-9)
        return QString::number(static_cast<qlonglong>(std::llround(value)));
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

using Kind = ReportDataset::Table::Kind;

QString formatValue(const QVariant& value, Kind kind) {
    // Invalid and null values are empty whatever the kind, which textData later turns into false.
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
        case Kind::Money:
            return moneyText(value.toDouble());
        case Kind::Number:
            return formatNumber(value.toDouble());
        case Kind::YesNo:
            // Only a real bool becomes 是 or 否; a YesNo column holding text or numbers prints its
            // value as it is.
            if (value.typeId() == QMetaType::Bool) return value.toBool() ? "是" : "否";
            return value.toString();
        case Kind::Date:
            if (value.typeId() == QMetaType::QDate) return value.toDate().toString("yyyy-MM-dd");
            if (value.typeId() == QMetaType::QDateTime) {
                const QDateTime dt = value.toDateTime();
                // A date-time at exactly midnight prints as its date alone; any other time adds
                // hh:mm.
                return dt.time() == QTime(0, 0) ? dt.date().toString("yyyy-MM-dd")
                                                : dt.toString("yyyy-MM-dd hh:mm");
            }
            return value.toString();
        case Kind::Text:
            break;
    }
    return value.toString();
}

// Decides the kind of a column without a declared type from one of its values; Money never comes
// from here, only from a money column list or a column name.
Kind kindOfValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return Kind::Number;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return Kind::Date;
        case QMetaType::Bool:
            return Kind::YesNo;
        default:
            return Kind::Text;
    }
}

// Currency columns are money; any type not listed here, Unknown included, is text.
Kind kindOfColumn(db::JetType type) {
    switch (type) {
        case db::JetType::Currency:
            return Kind::Money;
        case db::JetType::Double:
        case db::JetType::Long:
        case db::JetType::AutoNumber:
            return Kind::Number;
        case db::JetType::DateTime:
            return Kind::Date;
        case db::JetType::YesNo:
            return Kind::YesNo;
        default:
            return Kind::Text;
    }
}

// The values of numeric fields carry marks through the filled HTML, so that the spreadsheet
// export can tell a number from a text that only looks like one (a goods model "0618"). The
// marks are private-use characters; the printed document never sees them.
constexpr char16_t kNumberMark = u'\uE000';
constexpr char16_t kMoneyMark = u'\uE001';
constexpr char16_t kEndMark = u'\uE002';

// Empty texts stay unmarked, so textData still sees them as empty and makes them false.
QString marked(const QString& text, Kind kind) {
    if (text.isEmpty()) return text;
    if (kind == Kind::Money) return QChar(kMoneyMark) + text + QChar(kEndMark);
    if (kind == Kind::Number) return QChar(kNumberMark) + text + QChar(kEndMark);
    return text;
}

QString withoutMarks(QString text) {
    text.remove(QChar(kNumberMark));
    text.remove(QChar(kMoneyMark));
    text.remove(QChar(kEndMark));
    return text;
}

// Empty texts are false, so that {{^name}}fallback{{/name}} covers both a missing and an
// empty value, and a row's empty field never shows the same field of the row around it.
mst::data textData(const QString& text) {
    return text.isEmpty() ? mst::data(false) : mst::data(utf8(text));
}

mst::data sumsData(const ReportDataset::Table& table, const QList<int>& rows) {
    mst::data sums(mst::data::type::object);
    for (int c = 0; c < table.columns.size(); ++c) {
        const Kind kind = table.kinds[c];
        if (kind != Kind::Money && kind != Kind::Number) continue;
        // Money is summed in whole ten-thousandths, as the database keeps it.
        long double total = 0;
        for (int r : rows) {
            const QVariant& v = table.rows[r].value(c);
            if (v.isValid() && !v.isNull()) total += std::llround(v.toDouble() * 10000.0);
        }
        const double value = static_cast<double>(total / 10000.0L);
        // Only Money and Number columns get a sum, keyed by column name; an empty row list sums to
        // 0.
        sums.set(utf8(table.columns[c]),
                 mst::data(utf8(
                     marked(kind == Kind::Money ? moneyText(value) : formatNumber(value), kind))));
    }
    return sums;
}

mst::data countData(qsizetype count) {
    // Counts carry the number mark, so the spreadsheet export writes them as numbers.
    return mst::data(utf8(marked(QString::number(count), Kind::Number)));
}

mst::data rowData(const ReportDataset::Table& table, int row) {
    mst::data item(mst::data::type::object);
    for (int c = 0; c < table.columns.size(); ++c)
        item.set(utf8(table.columns[c]),
                 textData(marked(formatValue(table.rows[row].value(c), table.kinds[c]),
                                 table.kinds[c])));
    // 序号 is the 1-based position in the dataset; set after the columns, it replaces a column of
    // the same name.
    item.set("序号", countData(row + 1));
    return item;
}

// One jxc-group meta tag: the dataset to group, the candidate key columns and the context name the
// groups go under.
struct GroupSpec {
    QString dataset;
    QStringList keys;
    QString as;
};

// Parses "dataset=x; key = a|b" into keys lowercased and values trimmed; parts without '=' are
// dropped, and a repeated key keeps its last value.
QHash<QString, QString> metaValues(const QString& content) {
    QHash<QString, QString> values;
    for (const QString& part : content.split(u';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq < 0) continue;
        values.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return values;
}

QStringList metaContents(const QString& text, const QString& name) {
    // Matches only tags written with name before content, both in double quotes; a tag with its
    // attributes the other way round is not found.
    static const QRegularExpression meta(
        R"re(<meta\s+name\s*=\s*"([^"]*)"\s+content\s*=\s*"([^"]*)"\s*/?>)re",
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = meta.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) == 0) found << m.captured(2);
    }
    return found;
}

QList<GroupSpec> groupSpecsOf(const QString& text) {
    QList<GroupSpec> specs;
    // A tag is used only when dataset, key and as are all non-empty; key may list alternatives
    // separated by '|'.
    for (const QString& content : metaContents(text, "jxc-group")) {
        const auto values = metaValues(content);
        GroupSpec spec{values.value("dataset"), values.value("key").split(u'|', Qt::SkipEmptyParts),
                       values.value("as")};
        if (!spec.dataset.isEmpty() && !spec.keys.isEmpty() && !spec.as.isEmpty()) specs << spec;
    }
    return specs;
}

mst::data groupsData(const ReportDataset::Table& table, const GroupSpec& spec) {
    int keyColumn = -1;
    // The first listed key that is a column of the table wins; when none is, every row falls into
    // a single group whose key is empty.
    for (const QString& key : spec.keys) {
        keyColumn = table.columns.indexOf(key);
        if (keyColumn >= 0) break;
    }
    QStringList order;
    QHash<QString, QList<int>> rowsOf;
    for (int r = 0; r < table.rows.size(); ++r) {
        // Grouping is by formatted text, so values that format alike share a group, and groups
        // keep the order in which their keys first appear.
        const QString key =
            keyColumn < 0 ? QString()
                          : formatValue(table.rows[r].value(keyColumn), table.kinds[keyColumn]);
        if (!rowsOf.contains(key)) order << key;
        rowsOf[key] << r;
    }
    mst::data groups(mst::data::type::list);
    for (const QString& key : order) {
        mst::data group(mst::data::type::object);
        mst::data rows(mst::data::type::list);
        int number = 0;
        for (int r : rowsOf[key]) {
            mst::data row = rowData(table, r);
            // Rows are numbered again within their group, replacing the dataset-wide 序号 set by
            // rowData.
            row.set("序号", countData(++number));
            rows.push_back(row);
        }
        // The key keeps its column's mark, so a numeric key exports as a number; an empty key
        // becomes false.
        group.set("键", textData(keyColumn < 0 ? key : marked(key, table.kinds[keyColumn])));
        group.set("行", rows);
        // The group's sums and count cover only its own rows.
        group.set("合计", sumsData(table, rowsOf[key]));
        group.set("行数", countData(rowsOf[key].size()));
        groups.push_back(group);
    }
    return groups;
}

// Every tag name of the template, for asking the window its variables.
QStringList tagNames(const QString& text) {
    // Takes the names from {{name}}, {{{name}}}, {{&name}}, {{#name}} and {{^name}}; tags starting
    // with !, >, / or = are left out, since the first character of the name may not be one of
    // them.
    static const QRegularExpression tag(R"(\{\{\{?\s*[#^&]?\s*([^{}!>/=#^&\s][^{}]*?)\s*\}?\}\})");
    QStringList names;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        // The implicit iterator "." is no variable, and each name is asked only once.
        if (name != "." && !names.contains(name)) names << name;
    }
    return names;
}

int lineOf(const QString& text, qsizetype offset) {
    return static_cast<int>(text.left(offset).count(u'\n')) + 1;
}

// Problems of the HTML that would lay out as a garbled report rather than fail: a tag that
// never closes its '<', and tables that do not close.
QString htmlProblem(const QString& source) {
    // Comments may hold anything; blank them out, keeping their line breaks for the numbers.
    static const QRegularExpression comment("<!--.*?-->",
                                            QRegularExpression::DotMatchesEverythingOption);
    QString text = source;
    // Each comment is replaced with text of the same length, so every later offset, and the line
    // numbers taken from it, still match the source.
    for (auto it = comment.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        QString blank = m.captured();
        for (QChar& ch : blank)
            if (ch != u'\n') ch = u' ';
        text.replace(m.capturedStart(), m.capturedLength(), blank);
    }
    // A '<' followed by a letter, '/' or '!' that meets another '<' or the end of the text before
    // any '>' counts as an unclosed tag: "<td <b>x" reports the line of "<td", while "a < b" is
    // not matched because a space follows the '<'.
    static const QRegularExpression openTag(R"(<[a-zA-Z/!][^<>]*(<|$))");
    if (const auto m = openTag.match(text); m.hasMatch())
        return QString("第 %1 行的 HTML 标签没有结束").arg(lineOf(text, m.capturedStart()));
    static const QRegularExpression tableTag(R"(<(/?)table\b)",
                                             QRegularExpression::CaseInsensitiveOption);
    // Each <table adds one and each </table takes one away; falling below zero reports that
    // closing tag's line, and a depth above zero at the end reports how many stayed open.
    int depth = 0;
    for (auto it = tableTag.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        depth += m.captured(1).isEmpty() ? 1 : -1;
        if (depth < 0)
            return QString("第 %1 行的 </table> 没有对应的 <table>")
                .arg(lineOf(text, m.capturedStart()));
    }
    if (depth > 0) return QString("有 %1 个 <table> 没有结束").arg(depth);
    return {};
}

QString withErrorLine(const QString& html, const QString& error) {
    const QString line =
        QString("<p style=\"color:#c00000; font-weight:bold;\">%1</p>").arg(error.toHtmlEscaped());
    static const QRegularExpression body("<body[^>]*>", QRegularExpression::CaseInsensitiveOption);
    // The error paragraph goes right after the opening body tag, so it is the first thing on the
    // page; without a body tag it is put in front of everything.
    if (const auto m = body.match(html); m.hasMatch())
        return QString(html).insert(m.capturedEnd(), line);
    return line + html;
}

// Declared ahead because collectFrame and cellText call each other for nested tables.
QString cellText(const QTextTableCell& cell);

// Walks a frame in document order: each table row becomes a list of cell texts, other frames are
// walked recursively and each line of a plain block becomes a one-item row. header, when given,
// gets one flag per row, true for a table's header rows.
void collectFrame(QTextFrame* frame, QList<QStringList>& rows, QList<bool>* header) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                const int headerRows = table->format().headerRowCount();
                for (int r = 0; r < table->rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        // cellAt returns a spanning cell at each position it covers; it is taken
                        // only at its top-left position, so a row with spans has fewer entries
                        // than the table has columns.
                        if (cell.row() == r && cell.column() == c) cells << cellText(cell);
                    }
                    rows << cells;
                    if (header) *header << (r < headerRows);
                }
            } else {
                collectFrame(child, rows, header);
            }
        } else if (it.currentBlock().isValid()) {
            QString text = it.currentBlock().text();
            text.replace(QChar::Nbsp, u' ');
            // A block holds its line breaks as line separators; each becomes a row of its own.
            for (const QString& line : text.split(QChar::LineSeparator)) {
                rows << QStringList{line.trimmed()};
                if (header) *header << false;
            }
        }
    }
}

// Flattens a cell, nested tables included, to one line: nested rows joined with spaces,
// non-breaking spaces and line separators turned into spaces, and runs of whitespace collapsed.
QString cellText(const QTextTableCell& cell) {
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            QList<QStringList> rows;
            collectFrame(child, rows, nullptr);
            for (const auto& row : rows)
                parts << row.join(" ");
        } else if (it.currentBlock().isValid()) {
            parts << it.currentBlock().text();
        }
    }
    QString text = parts.join(" ");
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u' ');
    return text.simplified();
}

// A cell of the spreadsheet export at its place in its table, with the columns and rows it
// spans there.
struct SheetCell {
    int column = 0;
    int rows = 1;
    int columns = 1;
    QString text;
};
struct SheetRow {
    QList<SheetCell> cells;
    bool header = false;
    bool table = false;  // a table row: kept when empty, so that the rows it spans stay in line
};

// The same walk as collectFrame, but each cell keeps its column and spans so the sheet can place
// and merge it.
void collectSheet(QTextFrame* frame, QList<SheetRow>& rows) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                const int headerRows = table->format().headerRowCount();
                for (int r = 0; r < table->rows(); ++r) {
                    SheetRow row{{}, r < headerRows, true};
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        if (cell.row() == r && cell.column() == c)
                            row.cells
                                << SheetCell{c, cell.rowSpan(), cell.columnSpan(), cellText(cell)};
                    }
                    rows << row;
                }
            } else {
                collectSheet(child, rows);
            }
        } else if (it.currentBlock().isValid()) {
            QString text = it.currentBlock().text();
            text.replace(QChar::Nbsp, u' ');
            for (const QString& line : text.split(QChar::LineSeparator))
                rows << SheetRow{{SheetCell{0, 1, 1, line.trimmed()}}, false, false};
        }
    }
}

// A cell's text that is one numeric field's value and nothing else, as that number.
std::optional<double> markedNumber(const QString& text, bool* money) {
    // Accepts only a text that starts with a number or money mark, ends with the end mark and
    // holds no other mark: mark + "12.5" + end gives 12.5, while a value followed by " kg" does
    // not end with the end mark and stays text.
    if (text.size() < 3 || text.back() != QChar(kEndMark)) return std::nullopt;
    const QChar first = text.front();
    if (first != QChar(kNumberMark) && first != QChar(kMoneyMark)) return std::nullopt;
    const QStringView inner = QStringView(text).mid(1, text.size() - 2);
    for (const QChar ch : inner)
        if (ch == QChar(kNumberMark) || ch == QChar(kMoneyMark) || ch == QChar(kEndMark))
            return std::nullopt;
    bool ok = false;
    const double value = inner.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    *money = first == QChar(kMoneyMark);
    return value;
}

}  // namespace

// ---- datasets ----

ReportDataset::ReportDataset(db::ResultSet rs) : rs_(std::move(rs)) {}

// A column's kind comes from the money list first, then from its first non-null value; a column of
// nulls only is Text.
ReportDataset::ReportDataset(QStringList columns, QList<QVariantList> rows,
                             QStringList moneyColumns) {
    table_.columns = std::move(columns);
    table_.rows = std::move(rows);
    for (int c = 0; c < table_.columns.size(); ++c) {
        Kind kind = Kind::Text;
        if (moneyColumns.contains(table_.columns[c])) {
            kind = Kind::Money;
        } else {
            for (const auto& row : table_.rows) {
                const QVariant& v = row.value(c);
                if (v.isValid() && !v.isNull()) {
                    kind = kindOfValue(v);
                    break;
                }
            }
        }
        table_.kinds << kind;
    }
}

ReportDataset::Table ReportDataset::snapshot() const {
    // A dataset built from columns and rows returns its table as is; one built from a result set
    // reads it again on every call, so each prepare sees its current records.
    if (!rs_) return table_;
    Table table;
    const db::ResultSet& rs = *rs_;
    // A closed result set gives an empty table with no columns.
    if (!rs.isOpen()) return table;
    for (int c = 0; c < rs.columnCount(); ++c) {
        table.columns << rs.column(c).name;
        table.kinds << kindOfColumn(rs.column(c).type);
    }
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.valueAt(r, c);
        table.rows << row;
    }
    // Computed columns carry no declared type: take it from their values, and print the
    // sums of the statistics (金额, 毛利, ...jine) as money.
    for (int c = 0; c < table.columns.size(); ++c) {
        // Only columns with no declared type are reconsidered; one whose values are all null stays
        // Text.
        if (rs.column(c).type != db::JetType::Unknown) continue;
        for (const auto& row : table.rows) {
            if (row[c].isValid() && !row[c].isNull()) {
                table.kinds[c] = kindOfValue(row[c]);
                break;
            }
        }
        const QString& name = table.columns[c];
        // The name test applies only to numeric values: a computed 销售金额 of doubles becomes Money,
        // while a computed 数量 stays Number.
        if (table.kinds[c] == Kind::Number &&
            (name.contains("金额") || name.contains("毛利") || name.endsWith("jine")))
            table.kinds[c] = Kind::Money;
    }
    return table;
}

// ---- page setup ----

PageSetup pageSetupOf(const QString& templateText) {
    // Without a jxc-page tag the page keeps PageSetup's own defaults.
    PageSetup setup;
    const QStringList contents = metaContents(templateText, "jxc-page");
    if (contents.isEmpty()) return setup;
    // Only the first jxc-page tag counts.
    const auto values = metaValues(contents.first());
    const QString size = values.value("size").toLower();
    // A custom size is "WxH" in millimetres; the value is lowercased first, so "80X200" matches
    // too.
    static const QRegularExpression custom(R"(^(\d+(?:\.\d+)?)\s*x\s*(\d+(?:\.\d+)?)$)");
    if (size == "a5") {
        setup.sizeMm = {148, 210};
    } else if (size == "b5") {
        setup.sizeMm = {176, 250};
    } else if (size == "letter") {
        setup.sizeMm = {215.9, 279.4};
    } else if (const auto m = custom.match(size); m.hasMatch()) {
        const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
        // A custom size outside 30..2000 mm wide or 30..5000 mm high is ignored and the earlier
        // size kept: "20x200" changes nothing.
        if (w >= 30 && h >= 30 && w <= 2000 && h <= 5000) setup.sizeMm = {w, h};
    }
    // The swap happens only for a portrait size, so a custom "297x210", already landscape, stays
    // as given.
    if (values.value("orientation").toLower() == "landscape" &&
        setup.sizeMm.width() < setup.sizeMm.height())
        setup.sizeMm.transpose();
    bool ok = false;
    const double margin = values.value("margin").toDouble(&ok);
    // The margin must be non-negative and twice it under half the shorter side, that is under a
    // quarter of it: on A5, 148 mm wide, margins below 37 are taken and larger ones keep the
    // default.
    if (ok && margin >= 0 && margin * 2 < std::min(setup.sizeMm.width(), setup.sizeMm.height()) / 2)
        setup.marginMm = margin;
    // Page numbers are on unless the tag says numbers=no.
    setup.pageNumbers = values.value("numbers").toLower() != "no";
    return setup;
}

// ---- prepared report ----

PreparedReport::PreparedReport() : doc_(std::make_unique<QTextDocument>()) {}
PreparedReport::~PreparedReport() = default;
PreparedReport::PreparedReport(PreparedReport&&) noexcept = default;
PreparedReport& PreparedReport::operator=(PreparedReport&&) noexcept = default;

int PreparedReport::pageCount() const {
    // At least one page, so an empty report still prints a blank sheet.
    return std::max(1, doc_->pageCount());
}

void PreparedReport::paintPage(QPainter& painter, int page, double dpi) const {
    // Layout is in 96-dpi units; scaling by dpi / 96 draws the same page at any resolution, e.g.
    // 3.125 at 300 dpi.
    const double scale = dpi / kLayoutDpi;
    const QSizeF content = doc_->pageSize();
    const double margin = mmToLayout(page_.marginMm);
    painter.save();
    painter.scale(scale, scale);
    painter.save();
    // Shifting up by page × page height brings that page's slice of the document into the content
    // area: with pages 1000 units high, page 2 draws document y 2000 to 3000 at the margin.
    painter.translate(margin, margin - page * content.height());
    doc_->drawContents(&painter,
                       QRectF(0, page * content.height(), content.width(), content.height()));
    painter.restore();
    if (page_.pageNumbers) {
        QFont font(kReportFont);
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The footer fills the strip that prepare took off the content height, just above the
        // bottom margin.
        const QRectF footer(margin, margin + content.height(), content.width(),
                            mmToLayout(kFooterMm));
        painter.drawText(footer, Qt::AlignCenter,
                         QString("第 %1 页 / 共 %2 页").arg(page + 1).arg(pageCount()));
    }
    painter.restore();
}

void PreparedReport::print(QPrinter& printer) const {
    // With full page on, the device origin is the paper's corner, and page_'s margin is the only
    // margin.
    printer.setFullPage(true);
    QPainter painter(&printer);
    // A painter that could not start leaves nothing printed and no message.
    if (!painter.isActive()) return;
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0) printer.newPage();
        paintPage(painter, page, printer.resolution());
    }
}

QString PreparedReport::toText() const {
    QList<QStringList> rows;
    collectFrame(doc_->rootFrame(), rows, nullptr);
    QStringList lines;
    for (const auto& row : rows) {
        // Cells are joined with " | "; empty lines and a lone "|" from a row of two empty cells
        // are dropped.
        const QString line = row.join(" | ").trimmed();
        if (!line.isEmpty() && line != "|") lines << line;
    }
    // The text always ends with a newline, even when it has no lines.
    return lines.join(u'\n') + u'\n';
}

QString PreparedReport::exportPdf(const QString& path) const {
    // The folder is checked first so a missing folder is reported with the same message as other
    // write failures.
    if (!QFileInfo(path).absoluteDir().exists()) return "无法写入文件：" + path;
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setCreator("jxc");
    // The exact page size in millimetres with zero margins, so paintPage's own margin is the only
    // one.
    writer.setPageSize(QPageSize(page_.sizeMm, QPageSize::Millimeter, {}, QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) return "无法写入文件：" + path;
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0) writer.newPage();
        paintPage(painter, page, writer.resolution());
    }
    return painter.end() ? QString() : "无法写入文件：" + path;
}

QString PreparedReport::exportJpeg(const QString& path, int dpi) const {
    const QFileInfo info(path);
    for (int page = 0; page < pageCount(); ++page) {
        // Pixels from millimetres at dpi: 210 mm at 150 dpi is 1240.16, rounded to 1240.
        const QSize size(qRound(page_.sizeMm.width() / 25.4 * dpi),
                         qRound(page_.sizeMm.height() / 25.4 * dpi));
        QImage image(size, QImage::Format_RGB32);
        // The same dpi stored in the image as dots per metre (dpi / 0.0254).
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paintPage(painter, page, dpi);
        }
        // A one-page report goes to path as given; several pages become base_1.jpg, base_2.jpg and
        // so on in path's folder, so "r.jpg" gives r_1.jpg and r_2.jpg. The loop stops at the
        // first page that fails to save.
        const QString file =
            pageCount() == 1 ? path
                             : info.dir().filePath(
                                   QString("%1_%2.jpg").arg(info.completeBaseName()).arg(page + 1));
        if (!image.save(file, "JPEG", 90)) return "无法写入文件：" + file;
    }
    return {};
}

QString PreparedReport::exportXlsx(const QString& path) const {
    // The marked HTML laid out once more: the same tables, with the numeric fields known.
    QTextDocument doc;
    // Laid out again from markedHtml_, so each cell's text still shows which values were numeric.
    doc.setHtml(markedHtml_);
    QList<SheetRow> rows;
    collectSheet(doc.rootFrame(), rows);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) return "无法写入文件：" + path;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "报表");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Money shows its two decimals, or up to four where it has them, as on the page.
    lxw_format* money = workbook_add_format(book);
    // Two decimals always, third and fourth only when present: 5 shows 5.00, 1.2345 shows 1.2345.
    format_set_num_format(money, "0.00##");
    lxw_format* boldMoney = workbook_add_format(book);
    format_set_bold(boldMoney);
    format_set_num_format(boldMoney, "0.00##");
    lxw_row_t out = 0;
    for (const SheetRow& row : rows) {
        bool empty = true;
        for (const SheetCell& cell : row.cells)
            empty = empty && withoutMarks(cell.text).trimmed().isEmpty();
        // Empty non-table rows are skipped; empty table rows still take a sheet row, so the rows
        // that spans cover stay in line.
        if (empty && !row.table) continue;
        for (const SheetCell& cell : row.cells) {
            bool isMoney = false;
            const std::optional<double> number = markedNumber(cell.text, &isMoney);
            lxw_format* format =
                isMoney ? (row.header ? boldMoney : money) : (row.header ? bold : nullptr);
            const auto column = lxw_col_t(cell.column);
            // A cell over several columns or rows spans them in the sheet too, so that the cells
            // after it stay under their titles.
            if (cell.rows > 1 || cell.columns > 1)
                worksheet_merge_range(sheet, out, column, lxw_row_t(out + cell.rows - 1),
                                      lxw_col_t(column + cell.columns - 1), "", format);
            const QString text = withoutMarks(cell.text);
            // Numeric cells are written as numbers; empty texts write nothing, leaving the cell,
            // or its merged range, blank.
            if (number)
                worksheet_write_number(sheet, out, column, *number, format);
            else if (!text.isEmpty())
                worksheet_write_string(sheet, out, column, text.toUtf8().constData(), format);
        }
        ++out;
    }
    // The workbook is written on close, so write errors are reported only here.
    return workbook_close(book) == LXW_NO_ERROR ? QString() : "无法写入文件：" + path;
}

QString PreparedReport::exportOdt(const QString& path) const {
    // The ODF writer takes the document as laid out, without the page-number footer that paintPage
    // draws.
    QTextDocumentWriter writer(path, "odf");
    return writer.write(doc_.get()) ? QString() : "无法写入文件：" + path;
}

// ---- engine ----

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

bool ReportEngine::load(const QString& path) {
    // The path is kept and the source cleared even when the file cannot be opened, so a failed
    // load leaves an empty template under the new file name.
    path_ = path;
    source_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    source_ = QString::fromUtf8(file.readAll());
    return true;
}

void ReportEngine::setDataset(const QString& name, const ReportDataset& dataset) {
    // Setting an existing name replaces it in place; new names are appended, and prepare builds
    // the context in this order.
    for (auto& entry : datasets_) {
        if (entry.first == name) {
            entry.second = dataset;
            return;
        }
    }
    datasets_.append({name, dataset});
}

void ReportEngine::clearDatasets() {
    datasets_.clear();
}

PreparedReport ReportEngine::prepare() const {
    return prepare(source_);
}

PreparedReport ReportEngine::prepare(const QString& templateText) const {
    PreparedReport report;
    // The page setup comes from the text being prepared, not from source_, so the designer
    // previews its unsaved page tag.
    report.page_ = pageSetupOf(templateText);

    mst::data context(mst::data::type::object);
    QSet<QString> reserved;
    QHash<QString, ReportDataset::Table> tables;
    for (const auto& [name, dataset] : datasets_) {
        const auto table = dataset.snapshot();
        tables.insert(name, table);
        mst::data rows(mst::data::type::list);
        QList<int> all;
        for (int r = 0; r < table.rows.size(); ++r) {
            rows.push_back(rowData(table, r));
            all << r;
        }
        // Each dataset gives three entries: its rows under its name, its sums under name_合计 and
        // its row count under name_行数.
        context.set(utf8(name), rows);
        context.set(utf8(name + "_合计"), sumsData(table, all));
        context.set(utf8(name + "_行数"), countData(table.rows.size()));
        // Reserved names are not asked of the window, so a variable cannot hide a dataset, its
        // sums or its count.
        reserved << name << name + "_合计" << name + "_行数";
    }
    for (const GroupSpec& spec : groupSpecsOf(templateText)) {
        // A group over a dataset never set gets an empty table and an empty list; groups are set
        // after the datasets, so an "as" equal to a dataset name replaces that dataset's rows.
        context.set(utf8(spec.as), groupsData(tables.value(spec.dataset), spec));
        reserved << spec.as;
    }
    if (variables_) {
        for (const QString& name : tagNames(templateText)) {
            if (reserved.contains(name)) continue;
            // Only names the callback answers are set; an empty answer becomes false like any
            // empty text.
            if (const auto value = variables_(name)) context.set(utf8(name), textData(*value));
        }
    }

    mst::mustache tmpl(utf8(templateText));
    QString html;
    if (tmpl.is_valid()) {
        html = QString::fromStdString(tmpl.render(context));
        // Validity is checked again after rendering, and an error found then is shown on top of
        // the rendered HTML.
        if (!tmpl.is_valid()) {
            report.error_ = "报表模板有错误：" + QString::fromStdString(tmpl.error_message());
            html = withErrorLine(html, report.error_);
        } else if (const QString problem = htmlProblem(templateText); !problem.isEmpty()) {
            report.error_ = "报表模板有错误：" + problem;
            html = withErrorLine(html, report.error_);
        }
    } else {
        report.error_ = "报表模板有错误：" + QString::fromStdString(tmpl.error_message());
        // A template that cannot be parsed is shown as escaped source under the error, so the
        // designer still has something to display.
        html = withErrorLine("<pre>" + templateText.toHtmlEscaped() + "</pre>", report.error_);
    }
    report.markedHtml_ = html;
    report.html_ = withoutMarks(html);

    QTextDocument& doc = *report.doc_;
    // The paint device is set before setHtml so fonts are measured at 96 dpi from the start.
    doc.documentLayout()->setPaintDevice(layoutDevice());
    QFont font(kReportFont);
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(report.html_);
    const double footer = report.page_.pageNumbers ? mmToLayout(kFooterMm) : 0;
    // The content area is the page minus both margins, less the footer when numbers are on: 210 mm
    // wide with 10 mm margins gives 190 mm, about 718.1 units.
    doc.setPageSize(
        QSizeF(mmToLayout(report.page_.sizeMm.width() - 2 * report.page_.marginMm),
               mmToLayout(report.page_.sizeMm.height() - 2 * report.page_.marginMm) - footer));
    return report;
}

QSize previewSize(const QSize& available) {
    // Most of the screen, so that a page shows large enough to read and the tool bar keeps its
    // buttons; the window's frame still fits in the rest.
    return {available.width() * 9 / 10, available.height() * 9 / 10};
}

QPrintPreviewDialog* ReportEngine::createPreview(QWidget* parent) const {
    // Prepared once, from the engine's source at this moment; the shared pointer keeps the report
    // alive for the print and PDF handlers as long as the dialog lives.
    auto report = std::make_shared<PreparedReport>(prepare());
    auto* dialog = new QPrintPreviewDialog(parent);
    // The dialog deletes itself when closed, so a caller may use the returned pointer only until
    // then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("打印预览");
    QPrinter* printer = dialog->printer();
    printer->setFullPage(true);
    printer->setPageSize(
        QPageSize(report->page().sizeMm, QPageSize::Millimeter, {}, QPageSize::ExactMatch));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [report](QPrinter* p) { report->print(*p); });
    if (auto* bar = dialog->findChild<QToolBar*>()) {
        // The preview's own bar ends with page setup and print. What the user came for goes
        // first, so that a narrow window hides the zoom and page buttons behind the bar's
        // overflow handle rather than these.
        QList<QAction*> printing;
        const QList<QAction*> actions = bar->actions();
        // Walking from the end, the last two actions that are neither separators nor widget
        // actions are taken as page setup and print, kept in toolbar order.
        for (qsizetype i = actions.size() - 1; i >= 0 && printing.size() < 2; --i)
            if (!actions[i]->isSeparator() && !qobject_cast<QWidgetAction*>(actions[i]))
                printing.prepend(actions[i]);
        const char* names[] = {"pageSetupAction", "printAction"};
        for (qsizetype i = 0; i < printing.size(); ++i) {
            printing[i]->setObjectName(names[i]);
            bar->removeAction(printing[i]);
        }
        QAction* pdf = new QAction("导出PDF", dialog);
        pdf->setObjectName("exportPdf");
        pdf->setToolTip("导出为 PDF 文件");
        QObject::connect(pdf, &QAction::triggered, dialog, [report, dialog] {
            const QString filter = filefilters::pdf();
            QString path = QFileDialog::getSaveFileName(dialog, "导出PDF", {}, filter);
            if (path.isEmpty()) return;
            path = filefilters::withFilterSuffix(path, filter);
            if (const QString error = report->exportPdf(path); !error.isEmpty())
                showWarning(error, "提示");
        });
        // first is null when the bar is empty, and insertAction with a null before-action appends.
        QAction* first = bar->actions().value(0);
        // Print, page setup, then the PDF: the order of the usual print menus.
        if (printing.size() == 2) {
            // Inserting print before first, then page setup before first, leaves page setup, print
            // and PDF at the front in that order.
            bar->insertAction(first, printing[1]);
            bar->insertAction(first, printing[0]);
        }
        bar->insertAction(first, pdf);
        if (first) bar->insertSeparator(first);
    }
    // The preview is sized to the parent's screen, or to the primary screen without a parent; with
    // no screen it keeps the dialog's own size.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) dialog->resize(previewSize(screen->availableGeometry().size()));
    return dialog;
}

void ReportEngine::show(QWidget* parent) const {
    // Modal: returns when the preview closes, after which the dialog has deleted itself.
    createPreview(parent)->exec();
}

void ReportEngine::design(QWidget* parent) {
    // The designer edits this engine directly; saving there reloads it, so later prepare calls use
    // the saved template.
    ReportDesigner designer(*this, parent);
    designer.exec();
}

}  // namespace jxc::reports
