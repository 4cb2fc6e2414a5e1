#pragma once
// Sends a print job to the receipt printer the settings name: a device file, a serial port, a
// network printer or a CUPS queue. Blocking, with the settings' time-out on every step, and safe
// to call from a worker thread: the windows never wait for a printer.

#include <QByteArray>
#include <QString>

#include "receipts/receiptsettings.h"

namespace jxc::receipts {

// ESC/POS's real-time status request of the paper sensor (DLE EOT 4); its answer has bits 5 and 6
// set when the paper has run out.
inline constexpr char kPaperStatusRequest[] = "\x10\x04\x04";
inline constexpr unsigned char kPaperOutBits = 0x60;

// Sends the bytes; empty when they were delivered, else why not, in words for the user
// ("连接被拒绝", "打印机缺纸", "打印机无响应"). Printers that can answer (network and serial) are
// asked for their paper first, so that a job is not sent into an empty printer.
QString sendToPrinter(const ReceiptSettings& settings, const QByteArray& bytes);

}  // namespace jxc::receipts
