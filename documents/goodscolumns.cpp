/*
 * Builds grid columns shared by the document line grids. The goods name and the size, model and
 * colour columns look up the line's spbianhao in a goods result set and take their titles from
 * section sp of the settings. Two read-only columns show a line entered in a further unit. A
 * helper adds named popup items.
 */
#include "documents/goodscolumns.h"

#include "core/services/units.h"

#include <QAction>
#include <QMenu>

#include "core/services/dm.h"
#include "core/util/inifile.h"

namespace jxc::documents {

namespace {

GridColumnDef goodsColumn(const db::ResultSet& goods, const char* field, const char* key,
                          const char* fallback) {
    // The title is the sp setting under key, or the fallback when none is stored; the line's
    // spbianhao is matched against bianhao of goods.
    return GridColumnDef::lookup(QString::fromUtf8(field),
                                 dm().settings().readString("sp", key, QString::fromUtf8(fallback)),
                                 "spbianhao", goods, "bianhao", QString::fromUtf8(key));
}

}  // namespace

GridColumnDef goodsNameColumn(const db::ResultSet& goods) {
    GridColumnDef name = goodsColumn(goods, "spmingcheng", "mingcheng", "商品名称");
    name.footer = FooterKind::Text;
    name.footerText = QStringLiteral("合计：");
    return name;
}

QList<GridColumnDef> goodsDetailColumns(const db::ResultSet& goods) {
    return {goodsColumn(goods, "spguige", "guige", "商品规格"),
            goodsColumn(goods, "spxinghao", "xinghao", "商品型号"),
            goodsColumn(goods, "spyanse", "yanse", "商品颜色")};
}

QList<GridColumnDef> lineUnitColumns() {
    GridColumnDef unit = GridColumnDef::computed(
        QStringLiteral("dwxs"), QStringLiteral("包装"), [](const GridSource& source, int row) {
            const QString name =
                source.value(row, source.columnIndex(QStringLiteral("dw"))).toString();
            if (name.isEmpty()) return QVariant();
            const double count =
                source.value(row, source.columnIndex(QStringLiteral("dwsl"))).toDouble();
            const double base =
                source.value(row, source.columnIndex(QStringLiteral("shuliang"))).toDouble();
            // Example: dw "箱", dwsl 2 and shuliang 48 give 48 / 2 = 24 per unit, shown as "2箱×24".
            // A dwsl of 0 uses 1 instead of dividing by zero.
            return QVariant(unitLineText(name, count, count != 0 ? base / count : 1));
        });
    // Both unit columns are for display only; the grid does not edit them.
    unit.readOnly = true;
    GridColumnDef price = GridColumnDef::data(QStringLiteral("dwjia"), QStringLiteral("包装价"));
    price.readOnly = true;
    return {unit, price};
}

QAction* addMenuItem(QMenu* menu, const char* name, const char* text) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    // Tests and scripts find the action by this object name, so it must stay stable.
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

}  // namespace jxc::documents
