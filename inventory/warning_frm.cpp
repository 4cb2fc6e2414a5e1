/*
 * Shows the stock alarm: goods whose total stock is above the upper limit or below the lower
 * limit, with each one's latest supplier. The constructor reads the supplier map and fills the
 * alarm work table once through refillAndOpenAlarm. The filter buttons then only query that table
 * again through alarmSql, so quantities stay as they were at opening. The rows are kept in rows_,
 * which feeds the grid, the red or blue cell colours and the print and design report; the report
 * takes its supplier column from the same map. The first show places the window as a list.
 */
#include "inventory/warning_frm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "masterdata/gridsave.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::inventory {

Twarning_frm::Twarning_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("warning_frm");
    setWindowTitle(QStringLiteral("库存报警"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    banner = new QLabel(QStringLiteral("库存报警"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + QStringLiteral("/data/image/top.jpg"));
    layout->addWidget(banner);

    auto* bar = new QHBoxLayout;
    // Buttons are not auto-default, so Enter in the dialog does not press one.
    const auto button = [this, bar](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    aboveButton = button("aboveButton", "仅上线");
    belowButton = button("belowButton", "仅下线");
    allButton = button("allButton", "全部");
    bar->addSpacing(16);
    designButton = button("designButton", "打印设计");
    printButton = button("printButton", "打印");
    exportButton = button("exportButton", "导出xls");
    bar->addStretch();
    layout->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField(QStringLiteral("商品名称"));
    layout->addWidget(DBGridEh1, 1);
    // Colours are worked out per cell as it is drawn. The current cell gets a light yellow
    // background and every other cell white. The text is red for rows above their upper limit and
    // blue for the rest.
    DBGridEh1->setCellColors([this](int row, int column) -> std::optional<CellColors> {
        const QModelIndex current = DBGridEh1->view()->currentIndex();
        // TColor 0xD2FFFF is a light yellow.
        const bool selected =
            current.isValid() && current.row() == row && current.column() == column;
        return CellColors{selected ? QColor(0xFF, 0xFF, 0xD2) : QColor(Qt::white),
                          isAboveUpper(row) ? QColor(Qt::red) : QColor(Qt::blue)};
    });

    connect(aboveButton, &QPushButton::clicked, this,
            [this] { showFiltered(AlarmFilter::AboveUpper); });
    connect(belowButton, &QPushButton::clicked, this,
            [this] { showFiltered(AlarmFilter::BelowLower); });
    connect(allButton, &QPushButton::clicked, this, [this] { showFiltered(AlarmFilter::Both); });
    connect(designButton, &QPushButton::clicked, this, &Twarning_frm::design);
    connect(printButton, &QPushButton::clicked, this, &Twarning_frm::print);
    connect(exportButton, &QPushButton::clicked, this, &Twarning_frm::exportList);

    DBGridEh1->setLayoutName(objectName());
    try {
        // The suppliers are read before the rows because the computed column looks them up by
        // lowercased goods code.
        suppliers_ = latestSuppliers(dm().db());
        // A failed read shows a warning and leaves the grid without rows. The saved layout is
        // restored either way.
        open(refillAndOpenAlarm(dm().db(), AlarmFilter::Both));
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取库存报警失败：") + e.message());
    }
    DBGridEh1->restoreLayout(objectName());
}

void Twarning_frm::open(db::ResultSet rows) {
    rows_ = rows;
    // The column captures a pointer to the member map, so it reads the map as it stands when a
    // cell is drawn. It relies on the window outliving the grid, which is its child.
    const QHash<QString, QString>* suppliers = &suppliers_;
    QList<GridColumnDef> cols;
    for (const char* f :
         {"商品名称", "商品型号", "商品规格", "商品颜色", "库存数量", "库存上限", "库存下限"})
        cols << GridColumnDef::data(QString::fromUtf8(f), QString::fromUtf8(f));
    cols << GridColumnDef::computed(
        QStringLiteral("供货商"), QStringLiteral("最近供货商"),
        [suppliers](const GridSource& s, int row) -> QVariant {
            const QString code = s.value(row, s.columnIndex(QStringLiteral("商品编号"))).toString();
            return suppliers->value(code.toLower());
        });
    DBGridEh1->setResultSet(rows_, cols);
}

void Twarning_frm::showFiltered(AlarmFilter filter) {
    try {
        // The totals stay those of the opening: the work table is not refilled.
        open(dm().db().open(alarmSql(filter)));
        // filter_ changes only after the query succeeds. On failure, the rows and filter shown
        // before stay.
        filter_ = filter;
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取库存报警失败：") + e.message());
    }
}

bool Twarning_frm::isAboveUpper(int row) const {
    // Returns false for a closed set, a row out of range, or a missing total or limit. The
    // comparison is strict, so a total equal to its upper limit is not above; 14 against 12 is.
    if (!rows_.isOpen() || row < 0 || row >= rows_.recordCount()) return false;
    const QVariant total = rows_.valueAt(row, rows_.columnIndex(QStringLiteral("库存数量")));
    const QVariant upper = rows_.valueAt(row, rows_.columnIndex(QStringLiteral("库存上限")));
    return !total.isNull() && !upper.isNull() && total.toDouble() > upper.toDouble();
}

void Twarning_frm::fillReport(reports::ReportEngine& engine) const {
    engine.load(reports::reportPath(dm().programFolder(), QStringLiteral("库存报警.fr3")));
    static const QStringList fields{"商品编号", "商品名称", "商品型号", "商品颜色",  "商品规格",
                                    "库存数量", "库存上限", "库存下限", "最近供货商"};
    QList<int> columns;
    // The loop stops one short because 最近供货商 is not a column of the rows; it is appended from the
    // supplier map instead. A field missing from the rows gives -1 and a null cell.
    for (int i = 0; i < fields.size() - 1; ++i)
        columns << rows_.columnIndex(fields[i]);
    QList<QVariantList> data;
    // With no rows opened, the dataset is empty and code is never used.
    const int n = rows_.isOpen() ? rows_.recordCount() : 0;
    const int code = rows_.isOpen() ? rows_.columnIndex(QStringLiteral("商品编号")) : -1;
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        for (int c : columns)
            row << (c >= 0 ? rows_.valueAt(r, c) : QVariant());
        row << suppliers_.value(rows_.valueAt(r, code).toString().toLower());
        data << row;
    }
    engine.setDataset(QStringLiteral("frxDBDataset1"), reports::ReportDataset(fields, data));
}

void Twarning_frm::print() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.show(this);
}

void Twarning_frm::design() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.design(this);
}

void Twarning_frm::exportList() {
    // There is nothing to save when no rows were opened, as after a failed read.
    if (!rows_.isOpen()) return;
    saveGridWithDialog(DBGridEh1, this);
}

void Twarning_frm::showEvent(QShowEvent* event) {
    // placeAsList runs on the first show only, so later shows keep the window where the user left
    // it.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

}  // namespace jxc::inventory
