/*
 * Builds the SQL text and runs the queries behind the stock view, its goods search, the warehouse
 * list, the zero-stock purge, and a goods item's opening and special-model stock. typedQuantity is
 * the one parser of typed quantities. openingStockRefusal and addOpeningStock both go through it
 * and round in the same way, so an entry that passes the check is the entry that gets stored.
 * Search column names pass a whitelist before they go into SQL unquoted, while values go through
 * db::quoted or bound parameters.
 */
#include "inventory/stock.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/stock.h"

namespace jxc::inventory {

std::optional<double> typedQuantity(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString stockListSql(const StockFilter& filter) {
    QStringList terms;
    // categoryKeys goes into the statement as it stands; the caller supplies the keys already
    // quoted.
    if (!filter.categoryKeys.isEmpty())
        terms << QStringLiteral(" ( spbianhao in (select bianhao  from sp where spfl in (%1)) )")
                     .arg(filter.categoryKeys);
    if (!filter.warehouse.isEmpty())
        terms << QStringLiteral(" (ckbianhao= %1)").arg(db::quoted(filter.warehouse));
    if (!filter.goodsCondition.isEmpty())
        terms << QStringLiteral(" (%1)").arg(filter.goodsCondition);
    // The goods columns come with the stock rows, so that the view shows its first screen
    // without reading the whole catalogue first.
    QString sql = QStringLiteral(
        "select kc.*, sp.tiaoxingma as sptiaoxingma, sp.mingcheng as spmingcheng, "
        "sp.guige as spguige, sp.xinghao as spxinghao, sp.avgPrice as spavgprice, "
        "sp.yanse as spyanse, sp.danwei as spdanwei from kc left join sp on sp.bianhao = "
        "kc.spbianhao");
    // With no term there is no where clause. Otherwise each term starts with a space, so two terms
    // give "... where ( spbianhao in ...) and (ckbianhao= ...)". The left join keeps stock rows
    // whose goods code has no sp row, with null goods columns.
    if (terms.isEmpty()) return sql;
    return sql + QStringLiteral(" where") + terms.join(QStringLiteral(" and"));
}

QList<SearchField> searchFields() {
    IniFile& ini = dm().settings();
    // Each caption is read from the "sp" section of the settings under the column's own name, with
    // the built-in caption as the fallback.
    const auto field = [&ini](const char* column, const char* fallback) {
        const QString c = QString::fromLatin1(column);
        return SearchField{c, ini.readString("sp", c, QString::fromUtf8(fallback))};
    };
    return {field("mingcheng", "商品名称"), field("guige", "规格"),        field("xinghao", "型号"),
            field("yanse", "颜色"),         field("tiaoxingma", "条形码"), field("pinyin", "拼音")};
}

namespace {

bool isSearchColumn(const QString& column) {
    // The column goes into SQL unquoted, so only these names get through; the match ignores case,
    // and the column then enters the SQL as the caller spelled it.
    static const QStringList columns{"mingcheng", "guige",      "xinghao",
                                     "yanse",     "tiaoxingma", "pinyin"};
    return columns.contains(column, Qt::CaseInsensitive);
}

QString likeText(const QString& text) {
    // Wraps the text in % on both sides before quoting, so the like matches the text anywhere in
    // the column.
    return db::quoted(QLatin1Char('%') + text + QLatin1Char('%'));
}

}  // namespace

QString searchCondition(const QString& column, const QString& text) {
    // An empty text gives no condition, so the view stays unnarrowed.
    if (!isSearchColumn(column) || text.isEmpty()) return {};
    return QStringLiteral("spbianhao in (select bianhao from sp where %1 like %2)")
        .arg(column, likeText(text));
}

bool anyGoodsMatch(db::Database& db, const QString& column, const QString& text) {
    // Unlike searchCondition, an empty text is not refused here: the pattern is then "%%", which
    // matches any row whose column is not null.
    if (!isSearchColumn(column)) return false;
    // top 1 stops at the first match; only whether the result is empty matters.
    return !db.open(QStringLiteral("select top 1 bianhao from sp where %1 like %2")
                        .arg(column, likeText(text)))
                .isEmpty();
}

QList<WarehouseEntry> stockWarehouses(db::Database& db) {
    // Names are keyed by lower-cased code, so a kc code that differs only in case from its ck code
    // still finds its name.
    QHash<QString, QString> names;
    db::ResultSet ck = db.open(QStringLiteral("select bianhao,mingcheng from ck"));
    for (ck.first(); !ck.eof(); ck.next())
        names.insert(ck.asString("bianhao").toLower(), ck.asString("mingcheng"));
    QList<WarehouseEntry> out;
    db::ResultSet rs = db.open(QStringLiteral("select distinct ckbianhao from kc"));
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString code = rs.asString("ckbianhao");
        // A code with no ck row falls back to itself as its name; the list keeps the order of the
        // distinct query.
        out.push_back({code, names.value(code.toLower(), code)});
    }
    return out;
}

int purgeZeroStock(db::Database& db) {
    // Only a quantity of exactly 0 matches; a row holding 0.001 or a negative quantity stays.
    return db.exec(QStringLiteral("delete * from kc where kcshuliang = 0"));
}

bool stockValueVisible() {
    Tdm& m = dm();
    // A key missing from pass gives no id and so no row: the values show, as for a user
    // without a row for it.
    return m.hasPermission(m.userId, m.permissionIdOf(QStringLiteral("kcjine")));
}

QString openingStockRefusal(const QList<OpeningEntry>& entries) {
    for (const OpeningEntry& e : entries) {
        // A blank entry means no opening stock for that warehouse; it is neither refused nor
        // stored.
        if (e.text.trimmed().isEmpty()) continue;
        const std::optional<double> n = typedQuantity(e.text);
        // The check is made on the value rounded to two decimals, as addOpeningStock stores it.
        // For example, "0.004" rounds to 0 and is refused, while "0.005" becomes 0.01 and passes.
        // The loop stops at the first bad entry, so only that warehouse is named.
        if (!n || std::round(*n * 100) / 100 <= 0)
            return e.warehouseName + QStringLiteral("的期初库存必须是大于0的数字");
    }
    return {};
}

int addOpeningStock(db::Database& db, const QString& goods, const QList<OpeningEntry>& entries) {
    // Every addStock call runs inside this transaction; a throw before commit leaves it
    // uncommitted.
    db::Transaction tx(db);
    int added = 0;
    for (const OpeningEntry& e : entries) {
        if (e.text.trimmed().isEmpty()) continue;
        const std::optional<double> n = typedQuantity(e.text);
        // The text is parsed again rather than trusting the caller's check, and an unparsable text
        // aborts the whole batch. A text of "3.456" gives 345.6, which rounds to 346, so 3.46 is
        // added.
        if (!n) throw db::DbError(e.warehouseName + QStringLiteral("的期初库存不是数字"));
        // Stored with two decimals, as the quantity has always been entered here.
        addStock(db, goods, e.warehouse, std::round(*n * 100) / 100);
        ++added;
    }
    tx.commit();
    return added;
}

bool hasSpecialModels(db::Database& db, const QString& goods) {
    // A floor row with an empty ckbianhao is a definition, not stock; the goods code is bound as a
    // parameter.
    return !db.open(QStringLiteral("select top 1 * from floor where ckbianhao='' and spbianhao=?"),
                    {goods})
                .isEmpty();
}

QString specialModelStockSql(const QString& goods) {
    // The <>'' condition is the complement of hasSpecialModels: it takes only rows placed in a
    // warehouse, with the goods code quoted into the text.
    return QStringLiteral("select * from floor where ckbianhao<>'' and spbianhao=") +
           db::quoted(goods);
}

}  // namespace jxc::inventory
