#pragma once
// ESC/POS, the command language of small thermal receipt printers: a receipt is built here as
// bytes, text in GB18030 with Chinese characters two columns wide, and read back by the tests
// with the decoder beside it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jxc::receipts {

// The columns a text takes on a receipt: Chinese (and other wide) characters two, others one.
int displayWidth(const QString& text);
// The text cut into lines of at most `columns` columns, never splitting a character; words of
// Latin text are kept whole where they fit.
QStringList wrapToWidth(const QString& text, int columns);
// left and right on one line of `columns` columns, right flush with the edge; when both do not
// fit, left takes its own lines first and right comes on the last one.
QStringList leftRight(const QString& left, const QString& right, int columns);
// The text centred in `columns` columns.
QString centred(const QString& text, int columns);

// Builds the bytes of one print job.
class EscPos {
public:
    enum class Align { Left = 0, Centre = 1, Right = 2 };

    EscPos& initialise();               // ESC @, then FS & (Chinese characters) and ESC t 0
    EscPos& align(Align a);             // ESC a n
    EscPos& bold(bool on);              // ESC E n
    EscPos& doubleSize(bool on);        // GS ! n
    EscPos& text(const QString& line);  // the line in GB18030 and LF
    EscPos& feed(int lines);            // ESC d n
    EscPos& cut();                      // GS V 66 0: feed to the cutter and cut
    EscPos& drawerPulse();              // ESC p 0 25 250: the drawer on pin 2
    // A Code 128 barcode of the text (code set B) with its digits printed under it.
    EscPos& barcode128(const QString& data);
    // A QR code of the text (model 2, error correction M).
    EscPos& qrCode(const QString& data);

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The GB18030 bytes of a text.
QByteArray gb18030(const QString& text);

}  // namespace jxc::receipts
