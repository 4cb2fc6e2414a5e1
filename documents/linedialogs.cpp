/*
 * Builds and changes the lines of a document window's line set and opens the line dialogs.
 * appendLine writes one complete row and posts it, cancelling the row on any exception, then
 * records the sized-stock change with a sign set by the document kind. Amounts come from
 * lineAmount, and lines in a further unit are rewritten by setLineInUnit. The three dialog openers
 * first require a goods row or a current line, run the dialog through the opener hook, and turn
 * database errors into a warning and false. The remaining helpers read settings and tables for
 * size factors, level prices, member discounts, stock and size definitions.
 */
#include "documents/linedialogs.h"

#include <QDialog>
#include <cmath>
#include <memory>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/sizeparse.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/tb_xz_frm.h"

namespace jxc::documents {

namespace {

QString priceColumnOf(DocumentKind kind) {
    // Purchases keep the line price in jinjia; every other kind uses danjia.
    return kind == DocumentKind::Purchase ? QStringLiteral("jinjia") : QStringLiteral("danjia");
}

double roundDiscount(double value) {
    // Rounds to four decimals: 0.123456 becomes 1234.56, then 1235, then 0.1235.
    return std::round(value * 10000.0) / 10000.0;
}

// Runs a dialog modally after handing it to the opener's hook, so that tests and scripts can
// drive it as they drive the windows the opener runs.
int runDialog(QDialog& dialog) {
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(&dialog);
    return dialog.exec();
}

// Puts the cursor on a line: the current one, or the last when the cursor ran past the end
// (a grid walked to its end still shows its last row as current). False without lines.
bool hasCurrentLine(db::ResultSet& lines) {
    // A closed or empty set has no line to work on.
    if (!lines.isOpen() || lines.isEmpty()) return false;
    // A position before the first row, or at or past the count, moves to the last row. For
    // example, 3 lines at position 3 go to row 2.
    if (lines.position() < 0 || lines.position() >= lines.recordCount()) lines.last();
    return true;
}

}  // namespace

double lineAmount(double price, double quantity, double discount, double sizeFactor) {
    // For example, 12.5 × 4 × 0.9 × 1 gives 45 before rounding.
    return db::roundMoney(price * quantity * discount * sizeFactor);
}

LineUnit lineUnitOf(const db::ResultSet& line) {
    LineUnit unit;
    // A line set without a dw column counts as the base unit.
    if (line.columnIndex(QStringLiteral("dw")) < 0) return unit;
    unit.name = line.asString("dw");
    if (unit.name.isEmpty()) return unit;
    unit.count = line.asDouble("dwsl");
    unit.price = line.asDouble("dwjia");
    const double base = line.asDouble("shuliang");
    // The factor comes from the stored quantities: shuliang 24 over dwsl 2 gives 12. A zero count
    // or base quantity gives 1, which avoids dividing by zero.
    unit.factor = unit.count != 0 && base != 0 ? base / unit.count : 1;
    return unit;
}

void setLineInUnit(db::ResultSet& line, const QString& priceColumn, const LineUnit& unit,
                   double discount) {
    line.setValue("dw", unit.name);
    line.setValue("dwsl", unit.count);
    line.setValue("dwjia", unit.price);
    // The base quantity is count times factor (2 × 12 = 24). The base price is the unit price over
    // the factor, rounded (30 / 12 = 2.5).
    line.setValue("shuliang", unit.count * unit.factor);
    line.setValue(priceColumn, db::roundMoney(unit.price / unit.factor));
    line.setValue("xjjine", lineAmount(unit.price, unit.count, discount));
}

double sizeFactorOf(const QString& sizeText) {
    if (sizeText.trimmed().isEmpty()) return 1;
    const double area = parseSizeProduct(sizeText);
    // A negative area from the parser means the text is not a size, which gives factor 0.
    if (area < 0) return 0;
    double unit = dm().settings().readFloat("floor", "guige", 10000);
    // A unit of zero or less would turn every sized amount into nonsense; the setting window
    // refuses it, a hand-edited file falls back to the default.
    if (unit <= 0) unit = 10000;
    // For example, an area of 3000 over the default unit of 10000 gives 0.3.
    return area / unit;
}

double priceForLevel(const db::ResultSet& goods, int level) {
    static const char* const columns[] = {"lsjia", "pfjia", "pfjia2", "pfjia3", "pfjia4"};
    // A level outside 0..4 falls back to column 0, the retail price lsjia.
    if (level < 0 || level > 4) level = 0;
    return goods.asDouble(QString::fromLatin1(columns[level]));
}

std::optional<double> memberDiscount(const QString& discountClass, const QString& memberLevel) {
    // A blank class or level gives no discount without a query. So do a missing row and a null
    // dzbl.
    if (discountClass.trimmed().isEmpty() || memberLevel.trimmed().isEmpty()) return std::nullopt;
    db::ResultSet rs = dm().db().open("select * from spdz where mc =" + db::quoted(discountClass) +
                                      " and hydj= " + db::quoted(memberLevel));
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    if (rs.isNull("dzbl")) return std::nullopt;
    return rs.asDouble("dzbl");
}

double quantityInLines(const db::ResultSet& lines, const QString& goods, int exceptRow) {
    if (!lines.isOpen()) return 0;
    const int goodsColumn = lines.columnIndex("spbianhao");
    const int quantityColumn = lines.columnIndex("shuliang");
    if (goodsColumn < 0 || quantityColumn < 0) return 0;
    double sum = 0;
    // Sums the quantity of every line with the same goods code, compared case-insensitively. The
    // exceptRow line is skipped, so a line being edited is not counted twice.
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (row == exceptRow) continue;
        if (lines.valueAt(row, goodsColumn).toString().compare(goods, Qt::CaseInsensitive) == 0)
            sum += lines.valueAt(row, quantityColumn).toDouble();
    }
    return sum;
}

std::optional<double> stockInWarehouse(const QString& warehouse, const QString& goods) {
    db::ResultSet rs = dm().db().open("select * from kc where ckbianhao=" + db::quoted(warehouse) +
                                      " and spbianhao=" + db::quoted(goods));
    // Having no stock row gives nullopt, which is distinct from a stored quantity of zero.
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    return rs.asDouble("kcshuliang");
}

int sizedStockSign(DocumentKind kind) {
    // Purchases and customer returns add to stock; sales and supplier returns take from it. The
    // return after the switch covers values outside the enumerators.
    switch (kind) {
        case DocumentKind::Purchase:
        case DocumentKind::CustomerReturn:
            return 1;
        case DocumentKind::Sale:
        case DocumentKind::SupplierReturn:
            return -1;
    }
    return 1;
}

QList<SizeDefinition> sizeDefinitions(const QString& goods) {
    QList<SizeDefinition> result;
    // Only rows with an empty ckbianhao are read, in id order.
    db::ResultSet rs = dm().db().open("select * from floor where ckbianhao=\"\" and spbianhao=" +
                                      db::quoted(goods) + " order by id");
    for (rs.first(); !rs.eof(); rs.next())
        result.append({int(rs.asInt("id")), rs.asString("guige"), rs.asDouble("js")});
    return result;
}

void appendLine(LineContext& context, const db::ResultSet& goods, const LineEntry& entry) {
    const DocumentKind kind = context.kind;
    const QString code = goods.asString("bianhao");
    db::ResultSet& lines = context.lines;
    // The row is appended before its fields are set. On any exception it is cancelled and the
    // exception rethrown, so no half-filled row stays in the set.
    lines.append();
    try {
        lines.setValue("liushuihao", context.number);
        lines.setValue("spbianhao", code);
        lines.setValue("ckbianhao", context.warehouse);
        lines.setValue(priceColumnOf(kind), db::roundMoney(entry.price));
        lines.setValue("zhekou", roundDiscount(entry.discount));
        lines.setValue("shuliang", entry.quantity);
        // The size factor applies only when the entry has a size; xhsl stores that same factor, or
        // 1 without a size.
        lines.setValue("xjjine", lineAmount(entry.price, entry.quantity, entry.discount,
                                            entry.size.isEmpty() ? 1 : entry.sizeFactor));
        lines.setValue("ywybianhao", context.staff);
        lines.setValue("khbianhao", context.partner);
        lines.setValue("xh", entry.size);
        lines.setValue("xhsl", entry.size.isEmpty() ? 1.0 : entry.sizeFactor);
        // A further unit overwrites the dw fields, shuliang, the price and the amount set above,
        // with entry.quantity as the unit count and entry.unitFactor as its factor.
        if (!entry.unit.isEmpty() && lines.columnIndex(QStringLiteral("dw")) >= 0)
            setLineInUnit(
                lines, priceColumnOf(kind),
                LineUnit{entry.unit, entry.unitFactor, entry.quantity, db::roundMoney(entry.price)},
                roundDiscount(entry.discount));
        // Every kind except purchase records the average cost. Sales and customer returns also get
        // an empty zdyms and the tcds value, and only sales get sfpf.
        if (kind != DocumentKind::Purchase) lines.setValue("avgprice", goods.asDouble("avgPrice"));
        if (kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn) {
            lines.setValue("zdyms", QString());
            lines.setValue("tcds", goods.asDouble("ygtc"));
        }
        if (kind == DocumentKind::Sale) lines.setValue("sfpf", context.salesWay);
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
    // Sized stock is recorded only after the post succeeds, and only for a sized entry when the
    // window passed its sized stock. For example, a sale of 3 pieces records -3.
    if (!entry.size.isEmpty() && context.sizes)
        context.sizes->add(code, entry.size, context.warehouse, entry.sizePieces,
                           sizedStockSign(kind) * entry.quantity);
}

bool addLineByDialog(LineContext& context, const db::ResultSet& goods, QWidget* parent) {
    // The goods cursor must be on a row, or no dialog opens.
    if (!goods.isOpen() || goods.position() < 0 || goods.position() >= goods.recordCount())
        return false;
    try {
        // The dialog is built inside the try, so database errors while it reads its data are
        // caught as well as those raised while it runs.
        Tb_xz_frm dialog(context, goods, parent);
        return runDialog(dialog) == QDialog::Accepted;
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
}

bool editLineField(LineContext& context, LineField field, QWidget* parent) {
    if (!hasCurrentLine(context.lines)) return false;
    try {
        LineEditDialog dialog(context, field, parent);
        return runDialog(dialog) == QDialog::Accepted;
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
}

bool editLineRemark(LineContext& context, QWidget* parent) {
    // Only sales and customer returns have a remark dialog; other kinds return false without
    // opening one.
    if (context.kind != DocumentKind::Sale && context.kind != DocumentKind::CustomerReturn)
        return false;
    if (!hasCurrentLine(context.lines)) return false;
    try {
        LineRemarkDialog dialog(context, parent);
        return runDialog(dialog) == QDialog::Accepted;
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return false;
    }
}

}  // namespace jxc::documents
