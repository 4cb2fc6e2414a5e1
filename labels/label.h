#pragma once
// Goods labels: what one label shows, how it is laid out on its page, and the pages written to a
// PDF file or sent to a printer, one label a page.

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <iterator>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace jxc::labels {

// The price columns a label can show, in the order the dialog offers them.
struct PriceLevel {
    const char* column;  // sp column
    const char* title;
};
inline constexpr PriceLevel kPriceLevels[] = {{"lsjia", "零售价"},
                                              {"pfjia", "批发价"},
                                              {"pfjia2", "批发价2"},
                                              {"pfjia3", "批发价3"},
                                              {"pfjia4", "批发价4"}};
// The title of a price column ("零售价" for lsjia); the retail title for an unknown one.
QString priceTitle(const QString& column);

// The label sizes offered besides a size of one's own, in millimetres.
inline constexpr QSizeF kLabelSizes[] = {{40, 30}, {50, 30}, {60, 40}};
// The smallest and largest label a size of one's own may have, in millimetres.
inline constexpr double kMinLabelMm = 20;
inline constexpr double kMaxLabelMm = 200;

struct LabelOptions {
    QSizeF sizeMm{40, 30};
    bool name = true;
    bool spec = true;
    bool unit = true;
    bool price = true;
    QString priceColumn = QStringLiteral("lsjia");
    bool barcode = true;  // the symbol with its digits
};

// What a label knows of its goods item.
struct LabelGoods {
    QString code;  // sp.bianhao
    QString name, spec, unit, barcode;
    double prices[std::size(kPriceLevels)] = {};
    // Stock over all warehouses.
    double stock = 0;
    // A further unit's label (a carton's code): base units in one; 1 for the goods itself.
    double factor = 1;

    double price(const QString& column) const;
};

// One goods item and how many of its labels to print.
struct LabelJob {
    LabelGoods goods;
    int count = 1;
};

// The labels of a stock quantity: one for each piece begun, none for no or negative stock.
int labelsForStock(double stock);

// Why the labels cannot be printed, one line per goods item that fails ("条形码校验位错误：可乐
// （6901234567893）"); empty when they can. Goods with no label to print are not looked at. A
// barcode that would print narrower than kMinModuleMm on the label is refused too.
QString labelRefusal(const QList<LabelJob>& jobs, const LabelOptions& options);

// Draws one label filling the page rectangle (device pixels at dpi dots per inch).
void paintLabel(QPainter& painter, const QRectF& page, double dpi, const LabelGoods& goods,
                const LabelOptions& options);
// One label as a picture at the given resolution, white background.
QImage renderLabel(const LabelGoods& goods, const LabelOptions& options, double dpi);

// Sets the device's pages to the label size without margins.
void setLabelPage(QPagedPaintDevice& device, const QSizeF& sizeMm);
// Paints every label, count times each, one per page, on a device whose pages are label sized.
// Returns an empty text, or why the device could not be painted on.
QString paintLabels(QPagedPaintDevice& device, const QList<LabelJob>& jobs,
                    const LabelOptions& options);
// The labels as a PDF file, one per page; an empty text or why it failed.
QString writeLabelsPdf(const QString& path, const QList<LabelJob>& jobs,
                       const LabelOptions& options);

// The number of labels the jobs print.
int labelCount(const QList<LabelJob>& jobs);

}  // namespace jxc::labels
