/*
 * Backs the goods dialog's units page with a plain table. setUnits writes each GoodsUnit as one
 * row holding name, barcode, count of base units and six price cells. units reads the rows back,
 * checking the numbers and rounding prices as money. addRow, removeCurrentRow and takeScan edit
 * rows in place; takeScan puts a scanned code into the current row's barcode cell while the focus
 * is in the grid. unitBarcodeRedirect stands apart from the editor and lets other grids map a
 * unit's barcode to the code of its goods.
 */
#include "masterdata/goodsunits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/services/dm.h"
#include "core/util/money.h"

namespace jxc {

namespace {

// The grid's columns after name, barcode and count: the prices, titled as the goods page titles
// them.
struct PriceColumn {
    const char* column;
    const char* title;
};
constexpr PriceColumn kPrices[] = {{"jinjia", "进价"},    {"lsjia", "零售价"},
                                   {"pfjia", "批发价"},   {"pfjia2", "批发价2"},
                                   {"pfjia3", "批发价3"}, {"pfjia4", "批发价4"}};
// This is the grid column of the first price. Columns 0 to 2 hold name, barcode and count, so the
// grid has 3 + 6 = 9 columns.
constexpr int kFirstPrice = 3;

// A cell that was never given an item reads as empty, the same as one holding only spaces.
QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

}  // namespace

DataGrid::ScanRedirect unitBarcodeRedirect(const QString& goodsCodeField) {
    // The returned function sends a scanned unit barcode to goodsCodeField with the code of that
    // unit's goods. A code that is no unit's barcode gives nothing.
    return [goodsCodeField](const QString& code) -> std::optional<std::pair<QString, QString>> {
        try {
            if (const auto unit = unitByBarcode(dm().db(), code))
                return std::make_pair(goodsCodeField, unit->goods);
        } catch (const db::DbError&) {
            // The code is filtered as scanned; the list shows what it finds.
        }
        return std::nullopt;
    };
}

GoodsUnitsEditor::GoodsUnitsEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("goodsUnits"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("一件商品可有多个单位和条码（如 1 条 = 10 包）。扫描某单位的条码即"
                       "按该单位开单，库存按基本单位计。价格空着时按基本单位价格乘以"
                       "数量计算。"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    grid = new QTableWidget(0, kFirstPrice + int(std::size(kPrices)), this);
    grid->setObjectName(QStringLiteral("unitsGrid"));
    QStringList titles{QStringLiteral("单位"), QStringLiteral("条形码"),
                       QStringLiteral("含基本单位")};
    for (const PriceColumn& p : kPrices)
        titles << QString::fromUtf8(p.title);
    grid->setHorizontalHeaderLabels(titles);
    // Tab leaves the grid for the buttons; the arrows move between cells and typing edits one.
    grid->setTabKeyNavigation(false);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(1, 130);
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("添加单位"), this);
    addButton->setObjectName(QStringLiteral("addUnitButton"));
    removeButton = new QPushButton(QStringLiteral("删除单位"), this);
    removeButton->setObjectName(QStringLiteral("removeUnitButton"));
    for (QPushButton* b : {addButton, removeButton}) {
        // Set off so that focusing either button does not make it the dialog's default, which
        // Enter would press.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &GoodsUnitsEditor::addRow);
    connect(removeButton, &QPushButton::clicked, this, &GoodsUnitsEditor::removeCurrentRow);
}

void GoodsUnitsEditor::setUnits(const QList<GoodsUnit>& units) {
    // Clearing first makes the grid show exactly the given units, in their order.
    grid->setRowCount(0);
    for (const GoodsUnit& u : units) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(u.name));
        grid->setItem(row, 1, new QTableWidgetItem(u.barcode));
        grid->setItem(row, 2, new QTableWidgetItem(quantityText(u.factor)));
        for (int i = 0; i < int(std::size(kPrices)); ++i) {
            const auto own = u.prices.constFind(QString::fromLatin1(kPrices[i].column));
            // A price the unit does not set stays empty, which units() reads back as no own price.
            grid->setItem(
                row, kFirstPrice + i,
                new QTableWidgetItem(own == u.prices.constEnd() ? QString() : moneyText(*own)));
        }
    }
}

std::optional<QList<GoodsUnit>> GoodsUnitsEditor::units(QString* refusal) const {
    QList<GoodsUnit> units;
    for (int row = 0; row < grid->rowCount(); ++row) {
        bool empty = true;
        // A row counts as empty only when all nine cells are empty or hold only spaces. Such rows
        // are dropped, not refused.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!cellText(grid, row, c).isEmpty()) empty = false;
        if (empty) continue;
        GoodsUnit u;
        u.name = cellText(grid, row, 0);
        u.barcode = cellText(grid, row, 1);
        bool ok = false;
        // An empty count does not parse, so a row with only a name is refused. For example, row 2
        // with no count gives "第 2 行的“含基本单位”不是数字". Here the count only has to be a finite number.
        u.factor = cellText(grid, row, 2).toDouble(&ok);
        if (!ok || !std::isfinite(u.factor)) {
            if (refusal) *refusal = QStringLiteral("第 %1 行的“含基本单位”不是数字").arg(row + 1);
            return std::nullopt;
        }
        for (int i = 0; i < int(std::size(kPrices)); ++i) {
            const QString text = cellText(grid, row, kFirstPrice + i);
            if (text.isEmpty()) continue;
            const double price = text.toDouble(&ok);
            // A price must be a finite number of at least 0. The first bad cell stops the reading,
            // and its title is named in the refusal.
            if (!ok || !std::isfinite(price) || price < 0) {
                if (refusal)
                    *refusal = QStringLiteral("第 %1 行的“%2”不是价格")
                                   .arg(row + 1)
                                   .arg(QString::fromUtf8(kPrices[i].title));
                return std::nullopt;
            }
            u.prices.insert(QString::fromLatin1(kPrices[i].column), db::roundMoney(price));
        }
        units << u;
    }
    return units;
}

void GoodsUnitsEditor::addRow() {
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setCurrentCell(row, 0);
    grid->setFocus(Qt::OtherFocusReason);
    // A new row has no items, so one is created for the name cell to give editItem something to
    // open.
    grid->editItem(grid->item(row, 0) ? grid->item(row, 0) : [this, row] {
        grid->setItem(row, 0, new QTableWidgetItem);
        return grid->item(row, 0);
    }());
}

void GoodsUnitsEditor::removeCurrentRow() {
    const int row = grid->currentRow();
    // With no current row there is nothing to remove.
    if (row >= 0) grid->removeRow(row);
}

bool GoodsUnitsEditor::takeScan(const QString& code) {
    QWidget* focus = QApplication::focusWidget();
    // The focus may be in an open cell editor, which is a child of the grid, so ancestry is
    // checked as well as the grid itself. Without a current row the scan is left to the caller.
    if (!focus || !(focus == grid || grid->isAncestorOf(focus)) || grid->currentRow() < 0)
        return false;
    const int row = grid->currentRow();
    grid->setFocus(Qt::OtherFocusReason);  // an open cell editor gives its text to the cell
    QTableWidgetItem* cell = grid->item(row, 1);
    if (!cell) {
        cell = new QTableWidgetItem;
        grid->setItem(row, 1, cell);
    }
    // Any earlier barcode in the row is replaced, and the barcode cell becomes current.
    cell->setText(code);
    grid->setCurrentCell(row, 1);
    return true;
}

}  // namespace jxc
