#pragma once
// The receipt printer of this workstation, kept in the program folder's data/sys.ini in a
// section of its own ("xiaopiao"): how it is reached, its paper, and what happens around a sale.

#include <QString>

namespace jxc {
class IniFile;
}

namespace jxc::receipts {

inline constexpr char kSection[] = "xiaopiao";

enum class Connection {
    Device,   // a device file: /dev/usb/lp0
    Serial,   // a serial port with its speed
    Network,  // a network printer: host and port (9100)
    Cups,     // a CUPS queue, sent raw
};

struct ReceiptSettings {
    bool enabled = false;  // print a receipt after each sale and customer return
    Connection connection = Connection::Device;
    QString device = QStringLiteral("/dev/usb/lp0");
    QString serialPort = QStringLiteral("/dev/ttyS0");
    int baudRate = 9600;
    QString host;
    int port = 9100;
    QString queue;     // the CUPS queue's name
    int paperMm = 58;  // 58 (32 columns) or 80 (48 columns)
    int copies = 1;
    bool cut = true;
    bool drawerOnCash = false;  // open the drawer after a sale paid in cash
    bool qrCode = false;        // the document number as a QR code instead of a barcode
    QString footer = QStringLiteral("谢谢惠顾，欢迎再来");
    int timeoutMs = 4000;  // how long a printer may take before it counts as unreachable

    int columns() const { return paperMm >= 80 ? 48 : 32; }
    // Where the receipt goes, as the settings dialog and the failure messages name it.
    QString target() const;
};

ReceiptSettings readReceiptSettings(const IniFile& ini);
// Throws std::runtime_error when the file cannot be written (IniFile's own text).
void writeReceiptSettings(IniFile& ini, const ReceiptSettings& settings);

}  // namespace jxc::receipts
