#pragma once
// The label dialog of the goods list ("打印标签") and the in-store barcodes ("生成条码").

#include <QDialog>
#include <functional>

#include "labels/labeldata.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace jxc::labels {

// Labels for chosen goods: one row per goods item with its number of labels (one each, or from
// the stock), the label size, the fields a label shows, a preview of the current row's label,
// and printing (any printer, one label a page of the label's size) or a PDF file. The choices
// are kept for this workstation when the dialog closes.
class LabelPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit LabelPrintDialog(QList<LabelGoods> goods, QWidget* parent = nullptr);
    ~LabelPrintDialog() override;

    QTableWidget* goodsTable;  // 商品名称, 规格, 条形码, 库存, 张数 (the only column to edit)
    QCheckBox* byStockBox;  // "按库存数量"
    QComboBox* sizeBox;     // the sizes offered, then "自定义"
    QDoubleSpinBox* widthBox;
    QDoubleSpinBox* heightBox;
    QCheckBox* nameBox;
    QCheckBox* specBox;
    QCheckBox* unitBox;
    QCheckBox* priceBox;
    QComboBox* priceLevelBox;
    QCheckBox* barcodeBox;
    QLabel* preview;      // the current row's label
    QLabel* previewNote;  // why that label cannot be printed, if it cannot
    QLabel* totalLabel;   // "共 N 张"
    QPushButton* printButton;
    QPushButton* pdfButton;
    QPushButton* closeButton;

    static constexpr int kCountColumn = 4;

    LabelOptions options() const;
    // The goods with their counts as the table shows them.
    QList<LabelJob> jobs() const;

    // Chooses the printer and its settings; the print dialog unless a test puts its own.
    std::function<bool(QPrinter&)> choosePrinter;

    // "打印": checks the labels, then prints them one a page. True when printed.
    bool print();
    // "导出PDF": asks for the file, then writes it. True when written.
    bool exportPdf();
    // The same without the file dialog.
    bool exportPdfTo(const QString& path);

protected:
    void done(int result) override;

private:
    void setCounts();
    void updateSize();
    void updatePreview();
    void updateTotal();
    // Shows why the labels cannot be printed; true when they can.
    bool checkLabels(const QList<LabelJob>& jobs);

    QList<LabelGoods> goods_;
    bool updating_ = false;
};

// "打印标签": the dialog over the goods of these codes, run modally.
void runLabelDialog(const QStringList& goodsCodes, QWidget* parent);
// "生成条码": asks, gives the goods of these codes that have no barcode an in-store EAN-13 and
// says how many got one. Returns that number.
int runStoreBarcodes(const QStringList& goodsCodes);

}  // namespace jxc::labels
