/*
 * Builds the grid column definitions of the statistics reports. Name columns are computed per row:
 * they find a code column by name and look the code up in a NameBook that the columns share.
 * Summed columns get a sum footer, and money columns get two decimals. reportColumns and
 * detailColumns assemble the column lists for a trade side, with the order and extra columns set
 * by whether the side has profit. Titles come from the settings of dm(), so a Tdm must be set
 * before building columns.
 */
#include "statistics/statcolumns.h"

#include "core/services/dm.h"

namespace jxc::statistics {

GridColumnDef nameColumn(const QString& field, const QString& title, const QString& codeField,
                         std::shared_ptr<const NameBook> names, NameOf name, bool codeWhenMissing) {
    GridColumnDef c = GridColumnDef::computed(
        field, title, [names, name, codeField, codeWhenMissing](const GridSource& source, int row) {
            const int column = source.columnIndex(codeField);
            // A source without the code column gives an empty value rather than a wrong name.
            if (column < 0) return QVariant();
            const QString code = source.value(row, column).toString();
            const QString text = name(*names, code);
            // With codeWhenMissing, a code that has no name shows the code itself instead of an
            // empty cell.
            return QVariant(text.isEmpty() && codeWhenMissing ? code : text);
        });
    // The value is derived from the code, so it cannot be edited.
    c.readOnly = true;
    return c;
}

GridColumnDef totalLabelColumn(GridColumnDef column) {
    column.footer = FooterKind::Text;
    // The first column's footer shows the label of the totals row that the summed columns fill.
    column.footerText = QStringLiteral("合计：");
    return column;
}

GridColumnDef summed(const QString& field, const QString& title, bool isMoney) {
    GridColumnDef c = GridColumnDef::data(field, title);
    c.footer = FooterKind::Sum;
    // Only money sums get two decimals; quantities keep the data's own format.
    if (isMoney) c.decimals = 2;
    return c;
}

GridColumnDef money(const QString& field, const QString& title) {
    GridColumnDef c = GridColumnDef::data(field, title);
    c.decimals = 2;
    return c;
}

QString caption(const char* section, const char* key, const char* fallback) {
    // Reads the title from the settings under section and key. The fallback is UTF-8 because it
    // holds Chinese text.
    return dm().settings().readString(QString::fromLatin1(section), QString::fromLatin1(key),
                                      QString::fromUtf8(fallback));
}

namespace {

QList<GridColumnDef> goodsColumns(std::shared_ptr<const NameBook> names) {
    // Only the goods name falls back to the code, and it carries the totals label. Size, model and
    // colour stay empty when unknown.
    return {totalLabelColumn(nameColumn("spmc", caption("sp", "mingcheng", "商品名称"), "spbianhao",
                                        names, &NameBook::goods, true)),
            nameColumn("spgg", caption("sp", "guige", "商品规格"), "spbianhao", names,
                       &NameBook::goodsSize),
            nameColumn("spxh", caption("sp", "xinghao", "商品型号"), "spbianhao", names,
                       &NameBook::goodsModel),
            nameColumn("spys", caption("sp", "yanse", "商品颜色"), "spbianhao", names,
                       &NameBook::goodsColour)};
}

GridColumnDef partnerColumn(const TradeSide& side, std::shared_ptr<const NameBook> names) {
    // The trade is copied into the lambda, so the column does not depend on side outliving it.
    const Trade trade = side.trade;
    return nameColumn(
        "khmc", caption("sjk", "mingcheng", "姓名"), "khbianhao", names,
        [trade](const NameBook& n, const QString& code) { return n.partner(trade, code); }, true);
}

GridColumnDef warehouseColumn(const QString& title, std::shared_ptr<const NameBook> names) {
    return nameColumn("ckmc", title, "ckbianhao", names, &NameBook::warehouse, true);
}

// The line's quantity in its goods' largest further unit, after the statistics' own columns,
// for a shop that keeps units.
void addPackedColumn(QList<GridColumnDef>& cols, std::shared_ptr<const NameBook> names) {
    // Shops without further units get no extra column.
    if (!names->hasPacks()) return;
    GridColumnDef c = GridColumnDef::computed(
        QStringLiteral("zhbz"), QStringLiteral("折合包装"),
        [names](const GridSource& source, int row) {
            const int goods = source.columnIndex(QStringLiteral("spbianhao"));
            const int quantity = source.columnIndex(QStringLiteral("shuliang"));
            // Sources lacking the goods or quantity column show an empty cell.
            if (goods < 0 || quantity < 0) return QVariant();
            return QVariant(names->packed(source.value(row, goods).toString(),
                                          source.value(row, quantity).toDouble()));
        });
    c.readOnly = true;
    cols << c;
}

}  // namespace

QList<GridColumnDef> reportColumns(const TradeSide& side, std::shared_ptr<const NameBook> names) {
    const QString price = QString::fromLatin1(side.priceColumn);
    QList<GridColumnDef> cols{warehouseColumn(caption("ck", "mingcheng", "仓库名称"), names)};
    cols << goodsColumns(names);
    cols << money(price, QStringLiteral("单价"))
         << summed("shuliang", QStringLiteral("数量"), false)
         << GridColumnDef::data("zhekou", QStringLiteral("折扣"))
         << summed("xjjine", QStringLiteral("小计金额"), true);
    const GridColumnDef date = GridColumnDef::data(side.dateColumn, QStringLiteral("日期"));
    // With profit, the profit follows the subtotal and the date comes after the counterpart.
    // Without it, the date comes before the counterpart and the last column is titled differently.
    if (side.hasProfit) {
        cols << summed("mltj", QStringLiteral("毛利"), true) << partnerColumn(side, names) << date
             << GridColumnDef::data("xh", QStringLiteral("计算型号"));
    } else {
        cols << date << partnerColumn(side, names)
             << GridColumnDef::data("xh", QStringLiteral("计算规格"));
    }
    addPackedColumn(cols, names);
    return cols;
}

QList<GridColumnDef> detailColumns(const TradeSide& side, std::shared_ptr<const NameBook> names,
                                   bool commission) {
    const QString price = QString::fromLatin1(side.priceColumn);
    // Detail lists start with the staff member, whose code is shown when the name is unknown.
    QList<GridColumnDef> cols{nameColumn("ywymc", caption("ywy", "mingcheng", "业务员"),
                                         "ywybianhao", names, &NameBook::staff, true)};
    cols << goodsColumns(names);
    cols << money(price, QStringLiteral("单价"))
         << summed("shuliang", QStringLiteral("数量"), false)
         << GridColumnDef::data("zhekou", QStringLiteral("折扣"))
         << summed("xjjine", QStringLiteral("小计金额"), true);
    if (side.hasProfit) cols << summed("mltj", QStringLiteral("毛利"), true);
    cols << partnerColumn(side, names);
    if (side.hasProfit) cols << GridColumnDef::data("zdyms", QStringLiteral("描述"));
    cols << warehouseColumn(QStringLiteral("仓库名称"), names)
         << GridColumnDef::data(side.dateColumn, QString::fromUtf8(side.detailDateTitle))
         << GridColumnDef::data("xh", QStringLiteral("计算规格"));
    // Commission is only added for sides with profit, and only when it was asked for.
    if (side.hasProfit && commission) cols << summed("tcje", QStringLiteral("员工提成"), true);
    // The packed column always comes last, after every column of the statistics.
    addPackedColumn(cols, names);
    return cols;
}

}  // namespace jxc::statistics
