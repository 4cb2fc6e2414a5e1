// Any text a modem sends as a PDU is read as a message or refused with SmsError, never a crash.

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "sms/pdu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace jxc::sms;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QDateTime now(QDate(2026, 1, 5), QTime(8, 30));
    try {
        readDeliverPdu(text, now);
    } catch (const SmsError&) {
    }
    try {
        readSubmitPdu(text);
    } catch (const SmsError&) {
    }
    try {
        ucs2FromHex(text);
    } catch (const SmsError&) {
    }
    decodeSemiOctets(text);
    return 0;
}
