/*
 * Turns a spreadsheet into goods items. mappingRefusal checks the user's choice of a caption for
 * each sheet column, and mappedColumns resolves that choice into a goods-column-to-sheet-column
 * map. importGoods then reads each data row through the map, checks lengths, names, numbers and
 * further units, and inserts the row into sp together with its units. Captions come from
 * importCaptions, which follows importableGoodsColumns index for index, so a caption's place names
 * its goods column. All rows share one transaction that is committed only after the last row, and
 * every refusal or caught database failure surfaces as an ImportError naming the sheet row and,
 * where known, the column.
 */
#include "masterdata/goodsimport.h"

#include <QRegularExpression>
#include <cmath>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "core/services/units.h"
#include "masterdata/codes.h"

namespace jxc {

namespace {

// These are the mapped columns that importGoods stores as trimmed text, each checked against the
// length of its sp column.
const QStringList& textColumns() {
    static const QStringList c{"zbianhao", "mingcheng", "danwei",     "xinghao",    "yanse",
                               "guige",    "miaoshu",   "tiaoxingma", "scchangjia", "candi"};
    return c;
}

// importGoods range-checks these columns against kMaxMoney and rounds them with db::roundMoney.
// The other number columns are stored as read.
bool isMoney(const QString& column) {
    static const QStringList c{"jinjia", "lsjia",  "pfjia",   "pfjia2",
                               "pfjia3", "pfjia4", "avgprice"};
    return c.contains(column);
}

// The columns of further units a sheet may give, two per goods item ("单位2名称", "单位2条码",
// "单位2含量" and its prices): the carton beside the pack.
struct UnitColumn {
    const char* suffix;
    const char* caption;
};
constexpr UnitColumn kUnitColumns[] = {{"mc", "名称"},        {"tm", "条码"},
                                       {"hsl", "含基本单位"}, {"jinjia", "进价"},
                                       {"lsjia", "零售价"},   {"pfjia", "批发价"}};
constexpr int kImportedUnits = 2;  // 单位2 and 单位3

// Names a unit column by its place and suffix: unit 0 with "mc" gives "dw2mc", and unit 1 with
// "hsl" gives "dw3hsl".
QString unitColumn(int unit, const char* suffix) {
    return QStringLiteral("dw%1%2").arg(unit + 2).arg(QLatin1String(suffix));
}

const QStringList& unitColumns() {
    // Builds every suffix of kUnitColumns for unit 0, then the same for unit 1. That makes twelve
    // names, which importableGoodsColumns appends after its own.
    static const QStringList c = [] {
        QStringList names;
        for (int u = 0; u < kImportedUnits; ++u)
            for (const UnitColumn& column : kUnitColumns)
                names << unitColumn(u, column.suffix);
        return names;
    }();
    return c;
}

// Finds the unit and suffix that build the column and joins their captions, so "dw3tm" becomes
// "单位3条码". A column that is not a unit column comes back unchanged.
QString unitCaption(const QString& column) {
    for (int u = 0; u < kImportedUnits; ++u)
        for (const UnitColumn& c : kUnitColumns)
            if (column == unitColumn(u, c.suffix))
                return QStringLiteral("单位%1%2").arg(u + 2).arg(QString::fromUtf8(c.caption));
    return column;
}

// Jet's Currency holds at most this much.
constexpr double kMaxMoney = 922337203685477.0;

// Gives the spreadsheet letters for a zero-based column, counting in base 26 without a zero digit.
// Column 0 gives c = 1 and "A". Column 27 gives c = 28, which yields 'B' from (28 - 1) % 26 = 1,
// then c = 1 prepends 'A', so the result is "AB".
QString columnLetters(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

}  // namespace

// Keeps the message as a QString as well, because the base class holds only its std::string
// conversion.
ImportError::ImportError(const QString& message, int sheetRow, int sheetColumn)
    : std::runtime_error(message.toStdString()),
      message_(message),
      row_(sheetRow),
      column_(sheetColumn) {}

const QStringList& importableGoodsColumns() {
    static const QStringList c{"zbianhao", "mingcheng",  "pinyin",     "danwei",   "xinghao",
                               "yanse",    "guige",      "miaoshu",    "jinjia",   "lsjia",
                               "pfjia",    "jifen",      "tiaoxingma", "xianxian", "shangxian",
                               "ygtc",     "scchangjia", "avgprice",   "candi",    "pfjia2",
                               "pfjia3",   "pfjia4"};
    // Returns the base columns followed by the twelve unit columns. A caption list built in this
    // order lines up with it index for index.
    static const QStringList withUnits = c + unitColumns();
    return withUnits;
}

// importGoods gives every column named here a value for each row. The insert statement and
// ImportedGoods::rows both follow this order. avgPrice is filled from the importable column
// avgprice.
const QStringList& importedGoodsColumns() {
    // The order of the goods list.
    static const QStringList c{"bianhao",  "zbianhao",  "mingcheng", "pinyin",     "danwei",
                               "xinghao",  "guige",     "miaoshu",   "jinjia",     "lsjia",
                               "pfjia",    "leixing",   "jifen",     "tiaoxingma", "avgPrice",
                               "xianxian", "shangxian", "ygtc",      "scchangjia", "candi",
                               "sfjkc",    "yanse",     "sfkb",      "mc",         "pfjia2",
                               "pfjia3",   "pfjia4",    "sfts",      "spfl"};
    return c;
}

// Unit columns take the caption built by unitCaption instead of a settings title.
QStringList importCaptions() {
    QStringList captions;
    for (const QString& c : importableGoodsColumns())
        captions << (unitColumns().contains(c) ? unitCaption(c)
                                               : dm().settings().readString("sp", c, c));
    return captions;
}

QStringList sheetColumnNames(const sheet::Sheet& sheet) {
    QStringList names;
    for (int c = 0; c < sheet.columnCount(); ++c) {
        // Row 0 is the header row; importGoods starts its data at row 1.
        const QString name = sheet.cell(0, c).toText().trimmed();
        names << (name.isEmpty() ? "F" + QString::number(c + 1) : name);
    }
    return names;
}

QString mappingRefusal(const QStringList& chosen, const QStringList& captions) {
    // The name's caption is found by the place of mingcheng among the importable columns, so
    // captions must be in that order.
    const QString nameCaption = captions.value(importableGoodsColumns().indexOf("mingcheng"));
    if (!chosen.contains(nameCaption)) return nameCaption + QString::fromUtf8(kMustBeChosen);
    QStringList seen;
    for (const QString& c : chosen) {
        // An empty choice leaves a sheet column unused and may appear any number of times.
        if (c.isEmpty()) continue;
        if (seen.contains(c)) return QString::fromUtf8(kSameFieldTwice);
        seen << c;
    }
    return {};
}

QHash<QString, int> mappedColumns(const QStringList& chosen, const QStringList& captions) {
    QHash<QString, int> out;
    const QStringList& columns = importableGoodsColumns();
    for (int i = 0; i < columns.size() && i < captions.size(); ++i) {
        // The first sheet column given this caption feeds the goods column; mappingRefusal keeps a
        // caption from being chosen twice.
        const int sheetColumn = int(chosen.indexOf(captions[i]));
        // An empty caption is skipped, because it would otherwise match the first sheet column
        // left unchosen.
        if (sheetColumn >= 0 && !captions[i].isEmpty()) out.insert(columns[i], sheetColumn);
    }
    return out;
}

std::optional<double> importNumber(const sheet::Cell& cell) {
    // A number cell counts only when it is finite. Cell types other than number and text give
    // nothing.
    if (cell.type == sheet::Cell::Type::Number)
        return std::isfinite(cell.number) ? std::optional<double>(cell.number) : std::nullopt;
    if (cell.type != sheet::Cell::Type::Text) return std::nullopt;
    QString s = cell.text.trimmed();
    // Full-width digits and signs, as typed with a Chinese input method.
    for (QChar& ch : s) {
        const char16_t u = ch.unicode();
        // Full-width forms U+FF01 to U+FF5E sit 0xFEE0 above their ASCII counterparts, so "１２３"
        // becomes "123".
        if (u >= 0xFF01 && u <= 0xFF5E) ch = QChar(char16_t(u - 0xFEE0));
    }
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(,\d{3})+(\.\d*)?$)"));
    // Commas are removed only when they group the digits in threes. "1,234.50" becomes "1234.50",
    // while "12,34" keeps its comma and fails the next check.
    if (grouped.match(s).hasMatch()) s.remove(',');
    static const QRegularExpression plain(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    // Accepts forms such as "5", "5.", ".5" and "1e3". Anything else, including text with spaces
    // inside, gives nothing.
    if (!plain.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

ImportedGoods importGoods(const sheet::Sheet& sheet, const QStringList& chosen,
                          const ImportTarget& target,
                          const std::function<void(int, int)>& progress) {
    const QStringList captions = importCaptions();
    const QHash<QString, int> source = mappedColumns(chosen, captions);
    const QStringList sheetNames = sheetColumnNames(sheet);
    db::Database& db = dm().db();

    // Holds the sizes of sp's columns, keyed by lower-case name. A text column without a known
    // size is later taken as 50 characters.
    QHash<QString, int> sizes;
    for (const db::ColumnInfo& c : db.columns("sp"))
        if (c.size > 0) sizes.insert(c.name.toLower(), c.size);

    ImportedGoods out;
    const QStringList& columns = importedGoodsColumns();
    QStringList marks;
    // Adds one placeholder per written column, in the order of importedGoodsColumns.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << "?";
    const QString insert =
        "insert into sp (" + columns.join(", ") + ") values (" + marks.join(", ") + ")";

    // Data rows exclude the header, and an empty sheet gives 0 rather than -1.
    const int total = std::max(0, sheet.rowCount() - 1);
    const auto captionOf = [&](const QString& column) {
        return captions.value(importableGoodsColumns().indexOf(column), column);
    };
    // Builds, but does not throw, the error for a row. For zero-based row 4 with jinjia read from
    // sheet column 2, the message begins "第5行，C列“…”：" and is followed by the reason, with sheetRow
    // 5 and sheetColumn 2. Without a mapped column, only the row is named.
    const auto fail = [&](int row, const QString& column, const QString& what) -> ImportError {
        const int c = column.isEmpty() ? -1 : source.value(column, -1);
        QString where = QStringLiteral("第%1行").arg(row + 1);
        if (c >= 0)
            where += QStringLiteral("，%1列“%2”").arg(columnLetters(c), sheetNames.value(c));
        return ImportError(where + QStringLiteral("：") + what, row + 1, c);
    };

    // Declared outside the try so the catch can tell which row was being written. It reaches
    // rowCount only once the loop has finished.
    int row = 0;
    try {
        db::Transaction tx(db);
        for (row = 1; row < sheet.rowCount(); ++row) {
            // Progress is reported before each row, empty rows included, so done counts rows begun
            // rather than items stored.
            if (progress) progress(row - 1, total);
            if (sheet.isRowEmpty(row)) continue;
            const auto cell = [&](const QString& column) -> const sheet::Cell& {
                // An unmapped column reads as this empty cell. It is static because the lambda
                // hands back a reference.
                static const sheet::Cell empty;
                const auto it = source.constFind(column);
                return it == source.cend() ? empty : sheet.cell(row, *it);
            };

            QHash<QString, QVariant> v;
            for (const QString& column : textColumns()) {
                const QString text = cell(column).toText().trimmed();
                const int size = sizes.value(column, 50);
                // Text longer than its column is refused rather than cut.
                if (text.size() > size)
                    throw fail(row, column,
                               QStringLiteral("%1超过%2个字符").arg(captionOf(column)).arg(size));
                v.insert(column, text);
            }
            const QString name = v.value("mingcheng").toString();
            if (name.isEmpty())
                throw fail(row, "mingcheng", captionOf("mingcheng") + QStringLiteral("为必填项"));

            // Gives the default only when the column is unmapped. A mapped cell without a number
            // gives 0, so a mapped but empty shangxian becomes 0, not 10000.
            const auto number = [&](const QString& column, double unmapped) {
                if (!source.contains(column)) return unmapped;
                const double n = importNumber(cell(column)).value_or(0);
                // Money beyond the largest Currency value is refused before rounding. Other number
                // columns are neither range-checked nor rounded.
                if (isMoney(column) && std::fabs(n) > kMaxMoney)
                    throw fail(row, column, captionOf(column) + QStringLiteral("的数值超出范围"));
                return isMoney(column) ? db::roundMoney(n) : n;
            };
            const double jinjia = number("jinjia", 0);
            v.insert("jinjia", jinjia);
            for (const char* c :
                 {"lsjia", "pfjia", "pfjia2", "pfjia3", "pfjia4", "jifen", "xianxian", "ygtc"})
                v.insert(c, number(c, 0));
            v.insert("shangxian", number("shangxian", 10000));
            // An item starts at its purchase price, as one added in the goods dialog does, so
            // that opening stock and the first sales are costed.
            v.insert("avgPrice", cell("avgprice").isEmpty() ? jinjia : number("avgprice", jinjia));
            // The initials are cut to the pinyin column's size, so they never exceed that column.
            v.insert("pinyin", pinyinInitialsOf(name).left(sizes.value("pinyin", 50)));
            v.insert("spfl", target.categoryKey);
            v.insert("leixing", target.categoryName);
            v.insert("mc", QString());
            v.insert("sfkb", QStringLiteral("否"));
            v.insert("sfts", QStringLiteral("否"));
            v.insert("sfjkc", QStringLiteral("是"));
            // Each stored item gets a fresh code; skipped rows take none.
            v.insert("bianhao", nextFreeCode("sp", "SP"));

            QVariantList values;
            for (const QString& column : columns)
                values << v.value(column);
            // The item is inserted before its units, which are then saved under its new code.
            db.exec(insert, values);
            out.rows << values;

            // Its further units, checked as the goods dialog checks them.
            QList<GoodsUnit> units;
            for (int u = 0; u < kImportedUnits; ++u) {
                const auto column = [u](const char* suffix) { return unitColumn(u, suffix); };
                GoodsUnit unit;
                unit.name = cell(column("mc")).toText().trimmed();
                unit.barcode = cell(column("tm")).toText().trimmed();
                // A unit with neither name nor barcode is treated as absent. A barcode without a
                // name is refused below.
                if (unit.name.isEmpty() && unit.barcode.isEmpty()) continue;
                if (unit.name.isEmpty())
                    throw fail(row, column("mc"),
                               unitCaption(column("mc")) + QStringLiteral("为必填项"));
                unit.factor = importNumber(cell(column("hsl"))).value_or(0);
                // A missing or unreadable count reads as 0 and is refused here.
                if (!(unit.factor > 0))
                    throw fail(row, column("hsl"),
                               unitCaption(column("hsl")) + QStringLiteral("必须大于 0"));
                for (const char* price : {"jinjia", "lsjia", "pfjia"})
                    if (const auto n = importNumber(cell(column(price))))
                        unit.prices.insert(QString::fromLatin1(price), db::roundMoney(*n));
                if (!unit.barcode.isEmpty() && unit.barcode == v.value("tiaoxingma").toString())
                    throw fail(row, column("tm"), QStringLiteral("单位条码与商品条码相同"));
                units << unit;
            }
            if (!units.isEmpty()) {
                const QString code = v.value("bianhao").toString();
                // unitsRefusal checks the collected units against the database under the item's
                // code. Its reason is reported against the row, without a column.
                if (const QString refusal = unitsRefusal(db, code, units); !refusal.isEmpty())
                    throw fail(row, {}, refusal);
                saveUnits(db, code, units);
            }
        }
        // The final report and the commit come only after every row has passed, so a throw from
        // any row leaves the transaction uncommitted.
        if (progress) progress(total, total);
        tx.commit();
    } catch (const db::DbError& e) {
        // A database failure while a row was being written names that row. A failure after the
        // loop, as in the commit, has no row and is reported as row 0 with no column.
        if (row < sheet.rowCount()) throw fail(row, {}, e.message());
        throw ImportError(e.message(), 0, -1);
    }
    return out;
}

}  // namespace jxc
