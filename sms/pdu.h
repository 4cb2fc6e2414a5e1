#pragma once
// The short-message PDU codec: SMS-SUBMIT for sending, SMS-DELIVER for receiving, written as
// text of hexadecimal digits as a GSM modem in PDU mode expects and answers it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace jxc::sms {

// A number or a PDU that cannot be used; text() is what the user is told.
class SmsError : public std::runtime_error {
public:
    explicit SmsError(const QString& text);
    QString text() const { return text_; }

private:
    QString text_;
};

// Text of an empty or unusable destination number.
inline const QString kInvalidDestination = QStringLiteral("目标号码无效");

// Digits as swapped semi-octets, padded with F to an even count ("8613" -> "6831").
QString encodeSemiOctets(const QString& digits);
// Swapped semi-octets back to digits, F padding removed.
QString decodeSemiOctets(const QString& semiOctets);

// The destination as it goes into a PDU: blanks, dashes and a leading "+" dropped, "86" put in
// front unless the number already begins with it. Throws SmsError(kInvalidDestination) for an
// empty number or one with other characters than digits.
QString destinationNumber(const QString& number);
// The service centre as it goes into a PDU: empty stays empty, else "86" in front unless there.
QString serviceCentreNumber(const QString& number);

// Every UTF-16 code unit as four uppercase hexadecimal digits.
QString ucs2Hex(const QString& text);
// Groups of four hexadecimal digits back to text; a short tail is dropped.
QString ucs2FromHex(const QString& hex);

// An SMS-SUBMIT PDU in UCS2 and the length to announce with AT+CMGS.
struct SubmitPdu {
    QString pdu;      // hexadecimal text
    QString cmgsLen;  // octets after the service centre field, three decimal digits
};
// Builds the PDU for a destination already in PDU form (see destinationNumber) and a service
// centre in PDU form or empty (the modem's own is used).
SubmitPdu buildSubmitPdu(const QString& smsc, const QString& destination, const QString& text);

// A message read from a modem.
struct ReceivedSms {
    QString smsc;     // service centre number, digits
    QString phoneId;  // sender: digits, or the name of an alphanumeric sender
    QString info;     // text; empty for 8-bit data
    QDateTime time;   // the service centre's time stamp, or the time of reading
};
// Reads an SMS-DELIVER PDU. A time stamp that is not a valid date and time gives `now`.
// Throws SmsError when the PDU is not hexadecimal, is cut short or is not an SMS-DELIVER.
ReceivedSms readDeliverPdu(const QString& pdu, const QDateTime& now = QDateTime::currentDateTime());

// What an SMS-SUBMIT PDU carries, as a modem reads it.
struct SubmittedSms {
    QString smsc;
    QString destination;
    int dataCoding = 0;
    QString text;             // UCS2 and 7-bit texts; empty for 8-bit data
    int octetsAfterSmsc = 0;  // what AT+CMGS must announce for this PDU
};
// Reads an SMS-SUBMIT PDU (the modem simulator checks what it is sent). Throws SmsError.
SubmittedSms readSubmitPdu(const QString& pdu);

// Builds an SMS-DELIVER PDU in UCS2 with international numbers (what a modem stores when a
// message comes in); the time stamp carries time zone 0.
QString buildDeliverPdu(const QString& smsc, const QString& sender, const QString& text,
                        const QDateTime& time);

// Length of text in a double-byte code page: one byte for ASCII, two for a character of the
// Basic Multilingual Plane, four for a character written as a surrogate pair.
int textBytes(const QString& text);
// Takes the next piece of at most maxBytes bytes (see textBytes) off the front of remaining.
// A character that would straddle the limit starts the next piece instead; a surrogate pair is
// never split. A piece of at most 70 bytes fills at most 140 octets of UCS2 user data.
QString takePiece(QString& remaining, int maxBytes = 70);
// The whole text cut into such pieces.
QStringList splitIntoPieces(const QString& text, int maxBytes = 70);

}  // namespace jxc::sms
