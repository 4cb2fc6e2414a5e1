#pragma once
// The goods dialog's page of further units and barcodes: one row per unit (its name, barcode,
// how many base units it holds and its own prices, empty for the base price times that count).

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/services/units.h"
#include "core/widgets/grid/datagrid.h"

class QPushButton;
class QTableWidget;

namespace jxc {

// For a grid that takes scans in its barcode column: a further unit's barcode finds its goods
// in the column of goods codes (bianhao, spbianhao) instead.
DataGrid::ScanRedirect unitBarcodeRedirect(const QString& goodsCodeField);

class GoodsUnitsEditor : public QWidget {
    Q_OBJECT
public:
    explicit GoodsUnitsEditor(QWidget* parent = nullptr);

    QTableWidget* grid = nullptr;      // "单位", "条形码", "含基本单位", then the prices
    QPushButton* addButton = nullptr;  // "添加单位"
    QPushButton* removeButton = nullptr;  // "删除单位"

    void setUnits(const QList<GoodsUnit>& units);
    // The units as entered, rows left wholly empty skipped; nothing (with the reason in
    // refusal) when a number cannot be read.
    std::optional<QList<GoodsUnit>> units(QString* refusal) const;
    // A new row, with the focus in its name.
    void addRow();
    void removeCurrentRow();
    // A scan made while the focus is in the grid on a row: the code becomes that row's barcode
    // (an open cell keeps what was typed in it first). False, leaving it to the goods' own
    // barcode, when the focus is elsewhere.
    bool takeScan(const QString& code);
};

}  // namespace jxc
