#pragma once
// Barcodes of goods: which symbol a code prints as, and the symbol itself, encoded by libzint and
// drawn bar by bar into any painter (screen, picture, PDF, printer).

#include <QList>
#include <QRectF>
#include <QString>

#include "core/util/scalecode.h"

class QPainter;

namespace jxc::labels {

enum class Symbology { Ean13, Ean8, Code128 };

// Why a code cannot be printed as a barcode.
enum class BarcodeFault {
    None,
    Empty,            // the goods item has no barcode
    WrongCheckDigit,  // 13 or 8 digits whose last digit is not the EAN check digit
    Unprintable,      // characters outside printable ASCII (Code 128 carries no Chinese)
};

struct BarcodeChoice {
    Symbology symbology = Symbology::Code128;
    BarcodeFault fault = BarcodeFault::None;
};

// A code of 13 or 8 digits is an EAN-13 or EAN-8 and must carry its check digit; anything else
// of printable ASCII prints as Code 128. Spaces around the code do not count.
BarcodeChoice chooseBarcode(const QString& code);

// The minimum bar width a printed symbol may have, in millimetres: narrower bars are no longer
// read reliably by shop scanners.
inline constexpr double kMinModuleMm = 0.15;

// One encoded symbol with its quiet zones and its digits below the bars, in module units.
class Barcode {
public:
    // Encodes a code by chooseBarcode(); a fault or an encoder error leaves the symbol null
    // with the reason in error().
    explicit Barcode(const QString& code);

    bool isNull() const { return bars_.isEmpty(); }
    const QString& error() const { return error_; }
    Symbology symbology() const { return symbology_; }
    // Width of the whole symbol, quiet zones included, in modules (bar width units).
    double modules() const { return width_; }

    // Draws the symbol inside the area (painter units are device pixels): bars of a whole
    // number of pixels each where the area allows it, centred; the bars take the height the
    // digits leave.
    void paint(QPainter& painter, const QRectF& area) const;

private:
    struct Bar {
        double x, y, width, height;
    };
    struct Text {
        double x, y, size, width;
        int align;  // 0 centre, 1 left, 2 right
        QString text;
    };
    QList<Bar> bars_;
    QList<Text> texts_;
    double width_ = 0;
    double height_ = 0;
    double barHeight_ = 0;  // the height of the ordinary bars; guards and digits reach below
    Symbology symbology_ = Symbology::Code128;
    QString error_;
};

}  // namespace jxc::labels
