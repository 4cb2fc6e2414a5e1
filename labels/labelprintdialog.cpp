/*
 * Runs the goods-label dialog and the in-store barcode command. The dialog keeps one table row per
 * goods item, in the same order as goods_, and its only editable cell is the label count. The
 * size, field and price-level widgets are read back by options(). That result drives the preview
 * of the current row, the checks before output, printing or the PDF, and the settings that done()
 * saves for this workstation. runLabelDialog loads the goods with their further-unit labels before
 * showing the dialog. runStoreBarcodes counts the goods that have no barcode and asks before
 * handing out codes. Each dialog runs through runKept, so the WindowOpener hook can reach it
 * first.
 */
#include "labels/labelprintdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"
#include "core/util/money.h"
#include "core/util/scalecode.h"
#include "core/widgets/filefilters.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

namespace jxc::labels {

namespace {

const QString kCaption = QStringLiteral("打印标签");
// Upper bound on labels per row, enforced three times: the count editor's range, the clamp in
// jobs() and the cap in setCounts().
constexpr int kMaxCount = 9999;
// The preview label is fixed to this box, and updatePreview picks a resolution so that the whole
// label fits inside it.
const QSize kPreviewBox(300, 220);

// The count cell takes whole numbers from 0 on.
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The spin box replaces the default text editor, so a count can only be a whole number from 0
    // to kMaxCount; without a frame it sits flush in the cell.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QSpinBox(parent);
        box->setRange(0, kMaxCount);
        box->setFrame(false);
        return box;
    }
};

// For example QSizeF(40, 30) gives "40×30 mm", and a width of 40.5 gives "40.5×30 mm".
QString sizeText(const QSizeF& mm) {
    return QStringLiteral("%1×%2 mm").arg(mm.width()).arg(mm.height());
}

// Runs a dialog that the caller reads after it closes; the opener's hook sees it first, so that
// tests and scripts can drive it.
int runKept(QDialog* dialog) {
    // The hook is optional; exec() then blocks until the dialog closes and returns its result
    // code.
    if (WindowOpener::instance().onCreated) WindowOpener::instance().onCreated(dialog);
    return dialog->exec();
}

}  // namespace

// Saved settings are applied to the widgets before any signal is connected, so loading them
// triggers no preview or count updates; those run once at the end.
LabelPrintDialog::LabelPrintDialog(QList<LabelGoods> goods, QWidget* parent)
    : QDialog(parent), goods_(std::move(goods)) {
    setObjectName("labelPrintDialog");
    setWindowTitle(kCaption);
    const LabelSettings saved = readLabelSettings(dm().settings());

    // Row r shows goods_[r]; jobs(), setCounts() and updatePreview() all rely on that match.
    goodsTable = new QTableWidget(int(goods_.size()), 5, this);
    goodsTable->setObjectName("goodsTable");
    goodsTable->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("规格"),
                                           QStringLiteral("条形码"), QStringLiteral("库存"),
                                           QStringLiteral("张数")});
    goodsTable->verticalHeader()->setVisible(false);
    goodsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    goodsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    goodsTable->setTabKeyNavigation(false);
    goodsTable->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
    goodsTable->setItemDelegateForColumn(kCountColumn, new CountDelegate(goodsTable));
    // Only the count column is editable: the four shown cells get flags without ItemIsEditable.
    for (int r = 0; r < goods_.size(); ++r) {
        const LabelGoods& g = goods_[r];
        // A further unit's label names its unit: the carton beside the pack.
        const QString name = g.factor != 1 ? g.name + QStringLiteral("（%1）").arg(g.unit) : g.name;
        const QStringList shown{name, g.spec, g.barcode, quantityText(g.stock)};
        for (int c = 0; c < shown.size(); ++c) {
            auto* item = new QTableWidgetItem(shown[c]);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            goodsTable->setItem(r, c, item);
        }
        auto* count = new QTableWidgetItem;
        // The count is stored as an int in EditRole, so the delegate opens its spin box on it and
        // jobs() reads it with toInt(); every row starts at one label.
        count->setData(Qt::EditRole, 1);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        goodsTable->setItem(r, kCountColumn, count);
    }
    QHeaderView* header = goodsTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the name, which takes the remaining width.
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    byStockBox = new QCheckBox(QStringLiteral("按库存数量"), this);
    byStockBox->setObjectName("byStockBox");
    byStockBox->setToolTip(QStringLiteral("每种商品的张数为它在各仓库的库存数量之和"));
    totalLabel = new QLabel(this);
    totalLabel->setObjectName("totalLabel");
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(byStockBox);
    countRow->addStretch();
    countRow->addWidget(totalLabel);
    auto* left = new QVBoxLayout;
    left->addWidget(goodsTable, 1);
    left->addLayout(countRow);

    auto* sizeGroup = new QGroupBox(QStringLiteral("标签尺寸"), this);
    sizeBox = new QComboBox(sizeGroup);
    sizeBox->setObjectName("sizeBox");
    // Each preset carries its QSizeF as item data; the trailing "自定义" item carries none, and
    // updateSize() recognises it by that invalid data.
    for (const QSizeF& s : kLabelSizes)
        sizeBox->addItem(sizeText(s), s);
    sizeBox->addItem(QStringLiteral("自定义"));
    const auto mmBox = [sizeGroup](const char* name) {
        auto* box = new QDoubleSpinBox(sizeGroup);
        box->setObjectName(name);
        box->setRange(kMinLabelMm, kMaxLabelMm);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        return box;
    };
    widthBox = mmBox("widthBox");
    heightBox = mmBox("heightBox");
    auto* sizeForm = new QFormLayout(sizeGroup);
    sizeForm->addRow(QStringLiteral("尺寸："), sizeBox);
    sizeForm->addRow(QStringLiteral("宽："), widthBox);
    sizeForm->addRow(QStringLiteral("高："), heightBox);

    auto* fieldGroup = new QGroupBox(QStringLiteral("打印内容"), this);
    const auto field = [fieldGroup](const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), fieldGroup);
        box->setObjectName(name);
        return box;
    };
    nameBox = field("nameBox", "名称");
    specBox = field("specBox", "规格");
    unitBox = field("unitBox", "单位");
    priceBox = field("priceBox", "价格");
    barcodeBox = field("barcodeBox", "条码");
    barcodeBox->setToolTip(QStringLiteral("条码及其下方的数字"));
    priceLevelBox = new QComboBox(fieldGroup);
    priceLevelBox->setObjectName("priceLevelBox");
    for (const PriceLevel& l : kPriceLevels)
        priceLevelBox->addItem(QString::fromUtf8(l.title), QString::fromLatin1(l.column));
    auto* fieldGrid = new QGridLayout(fieldGroup);
    fieldGrid->addWidget(nameBox, 0, 0);
    fieldGrid->addWidget(specBox, 0, 1);
    fieldGrid->addWidget(unitBox, 0, 2);
    fieldGrid->addWidget(priceBox, 1, 0);
    fieldGrid->addWidget(priceLevelBox, 1, 1, 1, 2);
    fieldGrid->addWidget(barcodeBox, 2, 0);

    auto* previewGroup = new QGroupBox(QStringLiteral("预览"), this);
    preview = new QLabel(previewGroup);
    preview->setObjectName("preview");
    preview->setAlignment(Qt::AlignCenter);
    preview->setFixedSize(kPreviewBox);
    previewNote = new QLabel(previewGroup);
    previewNote->setObjectName("previewNote");
    previewNote->setStyleSheet("color: red;");
    previewNote->setWordWrap(true);
    auto* previewLayout = new QVBoxLayout(previewGroup);
    previewLayout->addWidget(preview, 0, Qt::AlignHCenter);
    previewLayout->addWidget(previewNote);

    auto* right = new QVBoxLayout;
    right->addWidget(sizeGroup);
    right->addWidget(fieldGroup);
    right->addWidget(previewGroup);
    right->addStretch();

    printButton = new QPushButton(QStringLiteral("打印(&P)"), this);
    printButton->setObjectName("printButton");
    pdfButton = new QPushButton(QStringLiteral("导出PDF(&D)"), this);
    pdfButton->setObjectName("pdfButton");
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName("closeButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Enter commits a count in the table: no button may take it.
    for (QPushButton* b : {printButton, pdfButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addLayout(buttons);
    resize(940, 600);

    // The last choices of this workstation.
    const LabelOptions& o = saved.options;
    // Defaults to the "自定义" index, one past the presets, unless the saved size equals a preset
    // exactly: a saved 40×30 selects that preset, a saved 45×30 stays custom.
    int preset = int(std::size(kLabelSizes));
    for (int i = 0; i < int(std::size(kLabelSizes)); ++i)
        if (kLabelSizes[i] == o.sizeMm) preset = i;
    sizeBox->setCurrentIndex(preset);
    // The saved size is loaded even for a preset; updateSize() below rewrites the boxes from the
    // preset in that case.
    widthBox->setValue(o.sizeMm.width());
    heightBox->setValue(o.sizeMm.height());
    nameBox->setChecked(o.name);
    specBox->setChecked(o.spec);
    unitBox->setChecked(o.unit);
    priceBox->setChecked(o.price);
    // findData() returns -1 for a saved column that kPriceLevels does not offer, which leaves no
    // price level selected.
    priceLevelBox->setCurrentIndex(priceLevelBox->findData(o.priceColumn));
    barcodeBox->setChecked(o.barcode);
    byStockBox->setChecked(saved.byStock);
    // setCounts is not yet connected to the checkbox, so the saved "by stock" choice is applied
    // here by hand; unchecked, the counts stay at one.
    if (saved.byStock) setCounts();
    updateSize();

    connect(byStockBox, &QCheckBox::toggled, this, &LabelPrintDialog::setCounts);
    connect(sizeBox, &QComboBox::currentIndexChanged, this, &LabelPrintDialog::updateSize);
    for (QDoubleSpinBox* b : {widthBox, heightBox})
        connect(b, &QDoubleSpinBox::valueChanged, this, &LabelPrintDialog::updatePreview);
    for (QCheckBox* b : {nameBox, specBox, unitBox, priceBox, barcodeBox})
        connect(b, &QCheckBox::toggled, this, &LabelPrintDialog::updatePreview);
    connect(priceBox, &QCheckBox::toggled, priceLevelBox, &QWidget::setEnabled);
    // toggled fires only on a change, so the starting enabled state has to follow the checkbox
    // here.
    priceLevelBox->setEnabled(priceBox->isChecked());
    connect(priceLevelBox, &QComboBox::currentIndexChanged, this, &LabelPrintDialog::updatePreview);
    connect(goodsTable, &QTableWidget::currentCellChanged, this, &LabelPrintDialog::updatePreview);
    // Only count edits change the total; setCounts() writing each count also lands here.
    connect(goodsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kCountColumn) updateTotal();
    });
    connect(printButton, &QPushButton::clicked, this, &LabelPrintDialog::print);
    connect(pdfButton, &QPushButton::clicked, this, &LabelPrintDialog::exportPdf);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The default chooser shows the system print dialog through runKept; tests can replace
    // choosePrinter with their own function.
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("printDialog");
        dialog.setWindowTitle(kCaption);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize |
                          QAbstractPrintDialog::PrintCollateCopies);
        return runKept(&dialog) == QDialog::Accepted;
    };

    // The current cell starts in the count column, so with the AnyKeyPressed trigger typing a
    // digit at once edits the first count.
    if (!goods_.isEmpty()) goodsTable->setCurrentCell(0, kCountColumn);
    updatePreview();
    updateTotal();
    goodsTable->setFocus();
}

LabelPrintDialog::~LabelPrintDialog() = default;

// The width and height boxes also hold a preset's values, because updateSize() copies them in, so
// sizeMm is right for presets and custom sizes alike.
LabelOptions LabelPrintDialog::options() const {
    LabelOptions o;
    o.sizeMm = QSizeF(widthBox->value(), heightBox->value());
    o.name = nameBox->isChecked();
    o.spec = specBox->isChecked();
    o.unit = unitBox->isChecked();
    o.price = priceBox->isChecked();
    o.priceColumn = priceLevelBox->currentData().toString();
    o.barcode = barcodeBox->isChecked();
    return o;
}

// The clamp keeps a count inside 0..kMaxCount even if the cell holds something the editor could
// not produce; a non-number reads as 0.
QList<LabelJob> LabelPrintDialog::jobs() const {
    QList<LabelJob> out;
    for (int r = 0; r < goods_.size(); ++r)
        out << LabelJob{goods_[r],
                        std::clamp(goodsTable->item(r, kCountColumn)->data(Qt::EditRole).toInt(), 0,
                                   kMaxCount)};
    return out;
}

// From stock, each row gets labelsForStock of its stock, capped at kMaxCount. Unchecked, every row
// goes back to one label, which discards hand-entered counts.
void LabelPrintDialog::setCounts() {
    const bool fromStock = byStockBox->isChecked();
    for (int r = 0; r < goods_.size(); ++r)
        goodsTable->item(r, kCountColumn)
            ->setData(Qt::EditRole,
                      fromStock ? std::min(labelsForStock(goods_[r].stock), kMaxCount) : 1);
    updateTotal();
}

// A preset disables the boxes and copies its size into them. The blocker stops the two setValue
// calls each firing updatePreview with a half-changed size; one updatePreview runs at the end.
void LabelPrintDialog::updateSize() {
    const QVariant preset = sizeBox->currentData();
    const bool custom = !preset.isValid();
    widthBox->setEnabled(custom);
    heightBox->setEnabled(custom);
    if (!custom) {
        const QSignalBlocker w(widthBox), h(heightBox);
        widthBox->setValue(preset.toSizeF().width());
        heightBox->setValue(preset.toSizeF().height());
    }
    updatePreview();
}

void LabelPrintDialog::updatePreview() {
    const int row = goodsTable->currentRow();
    // With an empty table or no current row, there is nothing to preview.
    if (row < 0 || row >= goods_.size()) {
        preview->clear();
        previewNote->clear();
        return;
    }
    const LabelOptions o = options();
    const qreal ratio = devicePixelRatioF();
    // The resolution at which the label fills the preview box. Drawn finer and scaled down, the
    // bars keep the proportions they have on a printer rather than the box's whole pixels.
    const double dpi = std::min(kPreviewBox.width() / (o.sizeMm.width() / 25.4),
                                kPreviewBox.height() / (o.sizeMm.height() / 25.4)) *
                       ratio;
    // Example: a 40×30 mm label is 1.575 in by 1.181 in, so 300/1.575 ≈ 190.5 dpi and 220/1.181 ≈
    // 186.3 dpi, and the smaller, 186.3 times the screen ratio, is used; the label is then drawn
    // at 4× that and scaled back down.
    constexpr int kFiner = 4;
    const QImage fine = renderLabel(goods_[row], o, dpi * kFiner);
    QImage image = fine.scaled(fine.size() / kFiner, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // With the device pixel ratio set, the pixmap shows at logical size on high-DPI screens
    // instead of ratio times larger.
    image.setDevicePixelRatio(ratio);
    preview->setPixmap(QPixmap::fromImage(image));
    // Only the current row is checked, as a single label with the current options; the note stays
    // empty when that label can be printed.
    previewNote->setText(labelRefusal({LabelJob{goods_[row], 1}}, o));
}

void LabelPrintDialog::updateTotal() {
    totalLabel->setText(QStringLiteral("共 %1 张").arg(labelCount(jobs())));
}

// A zero total is refused first, and only then the per-goods reasons from labelRefusal; either way
// a warning is shown and nothing is output.
bool LabelPrintDialog::checkLabels(const QList<LabelJob>& jobs) {
    if (labelCount(jobs) == 0) {
        showWarning(QStringLiteral("没有要打印的标签：每种商品的张数都是0"), kCaption);
        return false;
    }
    const QString refusal = labelRefusal(jobs, options());
    if (!refusal.isEmpty()) {
        showWarning(refusal, kCaption);
        return false;
    }
    return true;
}

bool LabelPrintDialog::print() {
    const QList<LabelJob> all = jobs();
    if (!checkLabels(all)) return false;
    const LabelOptions o = options();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("商品标签"));
    // The label page is set before the print dialog so that the dialog starts from the label's
    // paper size.
    setLabelPage(printer, o.sizeMm);
    // With no chooser, or when the user cancels, nothing is printed and false is returned.
    if (!choosePrinter || !choosePrinter(printer)) return false;
    // The printer chosen may have put its own paper in place: a page is one label.
    setLabelPage(printer, o.sizeMm);
    // paintLabels reports failure as non-empty text, which is shown to the user.
    const QString error = paintLabels(printer, all, o);
    if (!error.isEmpty()) {
        showWarning(QStringLiteral("打印失败：") + error, kCaption);
        return false;
    }
    return true;
}

bool LabelPrintDialog::exportPdf() {
    // Checking first means no file is asked for when the labels would be refused.
    if (!checkLabels(jobs())) return false;
    QFileDialog dialog(this, QStringLiteral("导出PDF"), QStringLiteral("商品标签.pdf"),
                       filefilters::pdf());
    dialog.setObjectName("pdfFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // runKept lets the opener's hook fill in or accept the file dialog.
    const int result = runKept(&dialog);
    // The file dialog may have moved the current directory; the program works from its own.
    QDir::setCurrent(dm().programFolder());
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // The chosen name is passed through withFilterSuffix for the PDF filter before writing.
    return exportPdfTo(
        filefilters::withFilterSuffix(dialog.selectedFiles().first(), filefilters::pdf()));
}

bool LabelPrintDialog::exportPdfTo(const QString& path) {
    const QList<LabelJob> all = jobs();
    // Checked again because exportPdfTo can also be called directly, without exportPdf.
    if (!checkLabels(all)) return false;
    const QString error = writeLabelsPdf(path, all, options());
    if (!error.isEmpty()) {
        showWarning(QStringLiteral("导出失败：") + error, kCaption);
        return false;
    }
    showInfo(QStringLiteral("已导出 %1 张标签：%2")
                 .arg(labelCount(all))
                 .arg(QDir::toNativeSeparators(path)),
             kCaption);
    return true;
}

// Every close of the dialog goes through done(). The stored settings are read first, so the prefix
// digit, which the dialog never shows, is written back unchanged. A failed save only warns, and
// the dialog still closes.
void LabelPrintDialog::done(int result) {
    LabelSettings s = readLabelSettings(dm().settings());
    s.options = options();
    s.byStock = byStockBox->isChecked();
    try {
        writeLabelSettings(dm().settings(), s);
    } catch (const std::exception& e) {
        showWarning(QStringLiteral("标签设置不能保存：") + QString::fromUtf8(e.what()), kCaption);
    }
    QDialog::done(result);
}

void runLabelDialog(const QStringList& goodsCodes, QWidget* parent) {
    QList<LabelGoods> goods;
    try {
        // A DbError from either loading step aborts with a warning; an empty result, from no codes
        // or codes of no goods item, warns instead of opening an empty dialog.
        goods = withUnitLabels(dm().db(), loadLabelGoods(dm().db(), goodsCodes));
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取商品失败：") + e.message(), kCaption);
        return;
    }
    if (goods.isEmpty()) {
        showWarning(QStringLiteral("请先选择要打印标签的商品"), kCaption);
        return;
    }
    LabelPrintDialog dialog(std::move(goods), parent);
    runKept(&dialog);
}

// The goods are loaded here only to count those without a barcode, where a barcode of only spaces
// counts as none. giveStoreBarcodes then works in its own transaction, and the number reported is
// the one it returns, not the number asked about.
int runStoreBarcodes(const QStringList& goodsCodes) {
    const QString caption = QStringLiteral("生成条码");
    try {
        const QList<LabelGoods> goods = loadLabelGoods(dm().db(), goodsCodes);
        if (goods.isEmpty()) {
            showWarning(QStringLiteral("请先选择要生成条码的商品"), caption);
            return 0;
        }
        const auto without = std::count_if(goods.begin(), goods.end(), [](const LabelGoods& g) {
            return g.barcode.trimmed().isEmpty();
        });
        if (without == 0) {
            showInfo(QStringLiteral("所选商品都已有条形码"), caption);
            return 0;
        }
        if (!askYesNo(QStringLiteral("为所选的 %1 种没有条形码的商品生成店内条码？").arg(without),
                      caption))
            return 0;
        const int given =
            giveStoreBarcodes(dm().db(), goodsCodes, readLabelSettings(dm().settings()).prefixDigit,
                              readScaleLayout(dm().settings()).flags);
        showInfo(QStringLiteral("已为 %1 种商品生成条形码").arg(given), caption);
        return given;
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("生成条码失败：") + e.message(), caption);
        return 0;
    }
}

}  // namespace jxc::labels
