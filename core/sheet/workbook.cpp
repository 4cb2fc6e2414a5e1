/*
 * Holds the in-memory sheet model and the entry points that load a workbook. A cell holds text, a
 * number or a date and can render itself as text. A sheet stores cells sparsely by row, with each
 * row's entries sorted by column. Sheet::set keeps that order and enforces the size limits, and
 * Sheet::cell relies on the order for binary search. openWorkbook and openWorkbookBytes check the
 * leading bytes, pass the data to openXls or openXlsx, and throw SheetError when neither signature
 * matches.
 */
#include "core/sheet/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace jxc::sheet {

SheetError::SheetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

Cell Cell::fromText(const QString& text) {
    Cell c;
    c.type = Type::Text;
    c.text = text;
    return c;
}

Cell Cell::fromNumber(double number) {
    Cell c;
    c.type = Type::Number;
    c.number = number;
    return c;
}

Cell Cell::fromDate(const QDateTime& date) {
    Cell c;
    c.type = Type::Date;
    c.date = date;
    return c;
}

namespace {

QString numberText(double v) {
    if (!std::isfinite(v)) return {};
    // Whole numbers up to 15 digits (barcodes, codes) are written out in full.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    if (!s.contains('e') && !s.contains('E')) return s;
    // A very large or very small number: fixed notation, trailing zeros removed.
    s = QString::number(v, 'f', std::fabs(v) >= 1 ? 0 : 15);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

}  // namespace

QString Cell::toText() const {
    switch (type) {
        case Type::Empty:
            return {};
        case Type::Text:
            return text;
        case Type::Number:
            return numberText(number);
        case Type::Date: {
            const QTime t = date.time();
            // A time of exactly midnight counts as no time, so the date is printed without a time
            // part.
            const bool hasTime = t.isValid() && t != QTime(0, 0);
            // A bare time of day is stored on the first day of the epoch.
            if (hasTime && date.date() == QDate(1899, 12, 30)) return t.toString("HH:mm:ss");
            return date.toString(hasTime ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
        }
    }
    return {};
}

const Cell& Sheet::cell(int row, int column) const {
    static const Cell empty;
    const auto found = rows_.constFind(row);
    // Returns a reference to a shared static empty cell, so a missing row or column never inserts
    // anything.
    if (found == rows_.cend()) return empty;
    const QList<Entry>& r = *found;
    auto it = std::lower_bound(r.begin(), r.end(), column,
                               [](const Entry& e, int c) { return e.column < c; });
    return (it != r.end() && it->column == column) ? it->cell : empty;
}

bool Sheet::isRowEmpty(int row) const {
    // A row appears in the map only after a non-empty cell has been set in it, so an absent key
    // means the row is empty.
    return !rows_.contains(row);
}

void Sheet::set(int row, int column, Cell cell) {
    // Empty cells and negative indices are dropped silently, while indices past the limits throw.
    if (cell.isEmpty() || row < 0 || column < 0) return;
    if (row >= kMaxRows || column >= kMaxColumns)
        throw SheetError(QString::fromUtf8(kSheetTooLarge));
    const auto found = rows_.find(row);
    QList<Entry> none;
    // When the row is absent, r binds to an empty local list so the search below returns end and
    // the same code path still works.
    QList<Entry>& r = found == rows_.end() ? none : *found;
    const auto it = std::lower_bound(r.begin(), r.end(), column,
                                     [](const Entry& e, int c) { return e.column < c; });
    if (it != r.end() && it->column == column) {
        it->cell = std::move(cell);
        return;
    }
    // Only a new entry counts toward kMaxCells, because overwriting an existing column returns
    // earlier.
    if (cells_ >= kMaxCells) throw SheetError(QString::fromUtf8(kSheetTooLarge));
    if (found == rows_.end())
        rows_.insert(row, {{column, std::move(cell)}});
    else
        r.insert(it, {column, std::move(cell)});
    ++cells_;
    // columns_ tracks the highest column index used plus one.
    columns_ = std::max(columns_, column + 1);
}

namespace {

enum class Kind { Xls, Xlsx, Unknown };

Kind kindOf(const QByteArray& head) {
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(ole)) return Kind::Xls;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return Kind::Xlsx;
    return Kind::Unknown;
}

}  // namespace

std::unique_ptr<Workbook> openWorkbook(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw SheetError(QString::fromUtf8(kNoWorkbookFile));
    // peek leaves the read position at the start, so readAll below returns the whole file,
    // signature included.
    switch (kindOf(file.peek(8))) {
        case Kind::Xls:
            return openXls(file.readAll());
        case Kind::Xlsx:
            return openXlsx(file.readAll());
        case Kind::Unknown:
            break;
    }
    throw SheetError(QString::fromUtf8(kNotAWorkbook));
}

std::unique_ptr<Workbook> openWorkbookBytes(const QByteArray& bytes) {
    switch (kindOf(bytes.left(8))) {
        case Kind::Xlsx:
            return openXlsx(bytes);
        case Kind::Xls:
            return openXls(bytes);
        case Kind::Unknown:
            break;
    }
    throw SheetError(QString::fromUtf8(kNotAWorkbook));
}

}  // namespace jxc::sheet
