/*
 * Shows the stocktaking records of a date range in a read-only grid. Goods name, specification,
 * model and colour are looked up by spbianhao in a goods table read once in the constructor, and
 * the warehouse name comes from the data module's warehouse lookup. The constructor builds the
 * banner, the date bar and the grid, then calls find() once before restoring the saved grid
 * layout. find() checks the range, reads the rows and rebuilds every column definition on each
 * call, with footer sums for the quantities and the value.
 */
#include "inventory/kcpd_frm.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/documentlists.h"
#include "inventory/stocktaking.h"

namespace jxc::inventory {

Tkcpd_frm::Tkcpd_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("kcpd_frm");
    setWindowTitle(QStringLiteral("盘点明细"));
    // Adds minimize and maximize buttons to the dialog's title bar.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    banner = new QLabel(QStringLiteral("盘点明细"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + QStringLiteral("/data/image/top.jpg"));
    layout->addWidget(banner);

    auto* bar = new QHBoxLayout;
    const auto dateEdit = [this](const char* name) { return makeDateEdit(name, this); };
    fromDate = dateEdit("fromDate");
    toDate = dateEdit("toDate");
    findButton = new QPushButton(QStringLiteral("查找"), this);
    findButton->setObjectName("findButton");
    findButton->setAutoDefault(false);
    bar->addWidget(new QLabel(QStringLiteral("从："), this));
    bar->addWidget(fromDate);
    bar->addWidget(new QLabel(QStringLiteral("到："), this));
    bar->addWidget(toDate);
    bar->addWidget(findButton);
    bar->addStretch();
    layout->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("spmc");
    layout->addWidget(DBGridEh1, 1);
    // Only "保存布局" of the grid's own items belongs here.
    for (QAction* a : DBGridEh1->popupMenu()->actions())
        if (a->text() != QStringLiteral("保存布局")) DBGridEh1->popupMenu()->removeAction(a);

    connect(findButton, &QPushButton::clicked, this, &Tkcpd_frm::find);
    // When this read fails goods_ keeps its default value and the window still opens, with the
    // goods columns looking up into it.
    try {
        goods_ =
            dm().db().open(QStringLiteral("select bianhao,mingcheng,guige,xinghao,yanse from sp"));
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取商品失败：") + e.message());
    }
    // The layout name is set before find() fills the grid and restoreLayout runs after it, so
    // saved widths and order are applied to columns that already exist.
    DBGridEh1->setLayoutName(objectName());
    find();
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->restoreLayout(objectName());
}

void Tkcpd_frm::find() {
    // A refused range returns before any read, so rows_ and the grid keep the previous result.
    if (const QString refusal = documents::dateRangeMessage(fromDate->date(), toDate->date());
        !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    try {
        rows_ = dm().db().open(countRecordsSql(fromDate->date(), toDate->date()));
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取盘点明细失败：") + e.message());
        return;
    }
    IniFile& ini = dm().settings();
    // Column titles come from the ck and sp sections of the settings, with the built-in title as
    // the fallback.
    const auto title = [&ini](const char* section, const char* key, const char* fallback) {
        return ini.readString(section, key, QString::fromUtf8(fallback));
    };
    // Each goods column matches the row's spbianhao against bianhao in goods_ and shows the named
    // goods column.
    const auto goods = [this](const char* field, const QString& t, const char* column) {
        return GridColumnDef::lookup(QString::fromLatin1(field), t, QStringLiteral("spbianhao"),
                                     goods_, QStringLiteral("bianhao"),
                                     QString::fromLatin1(column));
    };
    const auto summed = [](const char* field, const char* t) {
        GridColumnDef c = GridColumnDef::data(QString::fromLatin1(field), QString::fromUtf8(t));
        c.footer = FooterKind::Sum;
        return c;
    };
    QList<GridColumnDef> cols;
    GridColumnDef date = GridColumnDef::data(QStringLiteral("rq"), QStringLiteral("日期"));
    // The date column's footer carries the label beside the sums of the other columns.
    date.footer = FooterKind::Text;
    date.footerText = QStringLiteral("合计：");
    cols << date;
    GridColumnDef warehouse = GridColumnDef::lookup(
        QStringLiteral("ckmc"), title("ck", "mingcheng", "仓库名称"), QStringLiteral("ckbianhao"),
        dm().warehouseLookup(), QStringLiteral("bianhao"), QStringLiteral("mingcheng"));
    // The warehouse footer shows how many records are listed.
    warehouse.footer = FooterKind::Count;
    cols << warehouse;
    cols << goods("spmc", title("sp", "mingcheng", "商品名称"), "mingcheng");
    cols << goods("spguige", title("sp", "guige", "规格"), "guige");
    cols << goods("spxinghao", title("sp", "xinghao", "型号"), "xinghao");
    cols << goods("spyanse", title("sp", "yanse", "颜色"), "yanse");
    cols << summed("sl1", "帐面库存") << summed("sl2", "实盘数") << summed("slcha", "盈亏");
    // The value is the recorded unit cost jine times the difference slcha, rounded to four
    // decimals, e.g. 1.23456 × 3 = 3.70368 gives 3.7037.
    GridColumnDef value = GridColumnDef::computed(
        QStringLiteral("zjine"), QStringLiteral("金额"),
        [](const GridSource& s, int row) -> QVariant {
            const double unit = s.value(row, s.columnIndex(QStringLiteral("jine"))).toDouble();
            const double diff = s.value(row, s.columnIndex(QStringLiteral("slcha"))).toDouble();
            return std::round(unit * diff * 10000.0) / 10000.0;
        },
        2);
    value.footer = FooterKind::Sum;
    cols << value;
    // The fresh rows and the rebuilt column list replace the grid's previous ones on every find.
    DBGridEh1->setResultSet(rows_, cols);
}

void Tkcpd_frm::showEvent(QShowEvent* event) {
    // placeAsList runs only on the first show, so a window moved or resized afterwards keeps its
    // place when shown again.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

}  // namespace jxc::inventory
