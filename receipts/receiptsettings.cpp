/*
 * Reads and writes the receipt printer settings as keys of the one ini section named by kSection,
 * turning the connection kind into a stored word and back. Reading starts from a default-built
 * ReceiptSettings and passes each field as the fallback, so a key missing from the file keeps the
 * struct's default. Paper width, copies and time-out are forced into fixed ranges on the way in,
 * while writing stores every field as it stands. target() names the place the bytes go for each
 * connection kind.
 */
#include "receipts/receiptsettings.h"

#include <algorithm>

#include "core/util/inifile.h"

namespace jxc::receipts {

namespace {

const QString section() {
    return QString::fromLatin1(kSection);
}

// Device breaks out of the switch to the final return, so every path returns a word and Device is
// written as "device".
QString connectionName(Connection c) {
    switch (c) {
        case Connection::Serial:
            return QStringLiteral("serial");
        case Connection::Network:
            return QStringLiteral("network");
        case Connection::Cups:
            return QStringLiteral("cups");
        case Connection::Device:
            break;
    }
    return QStringLiteral("device");
}

// Any word it does not know, including an empty or misspelt value, reads as Device, the struct's
// default connection.
Connection connectionOf(const QString& name) {
    if (name == QLatin1String("serial")) return Connection::Serial;
    if (name == QLatin1String("network")) return Connection::Network;
    if (name == QLatin1String("cups")) return Connection::Cups;
    return Connection::Device;
}

}  // namespace

QString ReceiptSettings::target() const {
    switch (connection) {
        case Connection::Serial:
            return QStringLiteral("%1（%2）").arg(serialPort).arg(baudRate);
        case Connection::Network:
            return QStringLiteral("%1:%2").arg(host).arg(port);
        case Connection::Cups:
            return QStringLiteral("打印队列 ") + queue;
        case Connection::Device:
            break;
    }
    return device;
}

ReceiptSettings readReceiptSettings(const IniFile& ini) {
    const QString s = section();
    ReceiptSettings r;
    r.enabled = ini.readBool(s, "enabled", r.enabled);
    // The default passes through connectionName, so a missing key gives "device" and reads back as
    // Device.
    r.connection = connectionOf(ini.readString(s, "connection", connectionName(r.connection)));
    r.device = ini.readString(s, "device", r.device);
    r.serialPort = ini.readString(s, "serialport", r.serialPort);
    r.baudRate = ini.readInteger(s, "baudrate", r.baudRate);
    r.host = ini.readString(s, "host", r.host);
    r.port = ini.readInteger(s, "port", r.port);
    r.queue = ini.readString(s, "queue", r.queue);
    // Any stored width of 80 or more becomes 80 and anything else, 0 or 76 included, becomes 58,
    // so columns() only ever sees these two.
    r.paperMm = ini.readInteger(s, "paper", r.paperMm) >= 80 ? 80 : 58;
    // A stored 0 prints one copy and 12 prints nine.
    r.copies = std::clamp(ini.readInteger(s, "copies", r.copies), 1, 9);
    r.cut = ini.readBool(s, "cut", r.cut);
    r.drawerOnCash = ini.readBool(s, "drawer", r.drawerOnCash);
    r.qrCode = ini.readBool(s, "qrcode", r.qrCode);
    r.footer = ini.readString(s, "footer", r.footer);
    // A stored 100 becomes 500 ms and 60000 becomes 30000 ms.
    r.timeoutMs = std::clamp(ini.readInteger(s, "timeout", r.timeoutMs), 500, 30000);
    return r;
}

// Fields of connections not in use are written too, so switching back finds their earlier values;
// the ranges are only enforced on reading.
void writeReceiptSettings(IniFile& ini, const ReceiptSettings& r) {
    const QString s = section();
    ini.writeBool(s, "enabled", r.enabled);
    ini.writeString(s, "connection", connectionName(r.connection));
    ini.writeString(s, "device", r.device);
    ini.writeString(s, "serialport", r.serialPort);
    ini.writeInteger(s, "baudrate", r.baudRate);
    ini.writeString(s, "host", r.host);
    ini.writeInteger(s, "port", r.port);
    ini.writeString(s, "queue", r.queue);
    ini.writeInteger(s, "paper", r.paperMm);
    ini.writeInteger(s, "copies", r.copies);
    ini.writeBool(s, "cut", r.cut);
    ini.writeBool(s, "drawer", r.drawerOnCash);
    ini.writeBool(s, "qrcode", r.qrCode);
    ini.writeString(s, "footer", r.footer);
    ini.writeInteger(s, "timeout", r.timeoutMs);
}

}  // namespace jxc::receipts
