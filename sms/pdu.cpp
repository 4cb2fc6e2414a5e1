/*
 * Converts short messages to and from the hexadecimal PDU text that a modem exchanges in PDU mode.
 * A private HexReader walks a PDU two digits at a time and throws SmsError on short or non-hex
 * input. The readers chain small field parsers over one shared reader, so each parser starts where
 * the previous one stopped. User data becomes text according to the alphabet picked from the data
 * coding octet, and 7-bit text is unpacked into septets and mapped through the GSM tables. The
 * builders write UCS2 PDUs, and takePiece cuts long text into pieces that fit one message.
 */
#include "sms/pdu.h"

#include <QDate>
#include <QTime>

namespace jxc::sms {

// The QString is kept beside the UTF-8 copy in what(), so text() needs no conversion back.
SmsError::SmsError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

namespace {

// Octet-wise reader over hexadecimal text; every shortfall or non-hex pair is an SmsError.
class HexReader {
public:
    explicit HexReader(const QString& hex) : hex_(hex) {}

    // Two hex digits give one octet, 0..255. The position moves only after a successful parse.
    int octet() {
        if (pos_ + 2 > hex_.size()) throw SmsError(QStringLiteral("PDU is cut short"));
        bool ok = false;
        const int value = hex_.mid(pos_, 2).toInt(&ok, 16);
        if (!ok) throw SmsError(QStringLiteral("PDU is not hexadecimal"));
        pos_ += 2;
        return value;
    }
    // The next count characters; fewer where the text ends.
    QString take(qsizetype count) {
        // mid clamps at the end, so the position advances only by what was taken and never passes
        // size().
        const QString part = hex_.mid(pos_, count);
        pos_ += part.size();
        return part;
    }
    QString takeExactly(qsizetype count) {
        // Unlike take, a field that runs past the end throws instead of coming back shorter.
        if (pos_ + count > hex_.size()) throw SmsError(QStringLiteral("PDU is cut short"));
        return take(count);
    }
    qsizetype position() const { return pos_; }
    qsizetype size() const { return hex_.size(); }

private:
    QString hex_;
    qsizetype pos_ = 0;
};

QByteArray octetsOf(const QString& hex) {
    QByteArray out;
    // An odd trailing digit is cut off first, so "ABC" gives the single octet 0xAB instead of
    // throwing.
    HexReader r(hex.left(hex.size() & ~qsizetype(1)));
    while (r.position() < r.size())
        out.append(char(r.octet()));
    return out;
}

// The GSM default alphabet; 0x1B escapes into the extension table.
const char16_t kGsmDefault[128] = {
    u'@', u'£', u'$', u'¥', u'è', u'é', u'ù', u'ì', u'ò', u'Ç',  u'\n', u'Ø', u'ø',    u'\r', u'Å',
    u'å', u'Δ', u'_', u'Φ', u'Γ', u'Λ', u'Ω', u'Π', u'Ψ', u'Σ',  u'Θ',  u'Ξ', u'\x1b', u'Æ',  u'æ',
    u'ß', u'É', u' ', u'!', u'"', u'#', u'¤', u'%', u'&', u'\'', u'(',  u')', u'*',    u'+',  u',',
    u'-', u'.', u'/', u'0', u'1', u'2', u'3', u'4', u'5', u'6',  u'7',  u'8', u'9',    u':',  u';',
    u'<', u'=', u'>', u'?', u'¡', u'A', u'B', u'C', u'D', u'E',  u'F',  u'G', u'H',    u'I',  u'J',
    u'K', u'L', u'M', u'N', u'O', u'P', u'Q', u'R', u'S', u'T',  u'U',  u'V', u'W',    u'X',  u'Y',
    u'Z', u'Ä', u'Ö', u'Ñ', u'Ü', u'§', u'¿', u'a', u'b', u'c',  u'd',  u'e', u'f',    u'g',  u'h',
    u'i', u'j', u'k', u'l', u'm', u'n', u'o', u'p', u'q', u'r',  u's',  u't', u'u',    u'v',  u'w',
    u'x', u'y', u'z', u'ä', u'ö', u'ñ', u'ü', u'à',
};

// Maps the septet after an escape to its extension character. Callers pass values already masked
// to 0..127, which keeps the default branch inside kGsmDefault.
QChar gsmExtension(int septet) {
    switch (septet) {
        case 0x0A:
            return QChar(u'\f');
        case 0x14:
            return QChar(u'^');
        case 0x28:
            return QChar(u'{');
        case 0x29:
            return QChar(u'}');
        case 0x2F:
            return QChar(u'\\');
        case 0x3C:
            return QChar(u'[');
        case 0x3D:
            return QChar(u'~');
        case 0x3E:
            return QChar(u']');
        case 0x40:
            return QChar(u'|');
        case 0x65:
            return QChar(0x20AC);
        default:
            return QChar(kGsmDefault[septet]);  // unknown escapes read as the base table
    }
}

// Unpacks septets as GSM 03.38 packs them: the low bits of each octet first.
QList<int> unpackSeptets(const QByteArray& octets, int septets) {
    QList<int> out;
    for (int i = 0; i < septets; ++i) {
        // Septet i starts at bit 7*i. For example, septet 3 starts at bit 21: octet 2, shift 5, so
        // its low 3 bits come from octet 2 and its high 4 bits from octet 3 shifted left by 3.
        const int bit = i * 7;
        const int index = bit / 8;
        const int shift = bit % 8;
        // When the count asks for more septets than the octets hold, the list simply ends early.
        if (index >= octets.size()) break;
        int value = quint8(octets[index]) >> shift;
        // With shift 0 or 1 the septet's bits lie inside one octet, so no next octet is needed.
        if (shift > 1 && index + 1 < octets.size())
            value |= quint8(octets[index + 1]) << (8 - shift);
        else if (shift > 1)
            break;  // the last septet's high bits are missing
        out.append(value & 0x7F);
    }
    return out;
}

QString gsmText(const QList<int>& septets) {
    QString text;
    for (qsizetype i = 0; i < septets.size(); ++i) {
        // An escape as the very last septet has nothing to extend, so it goes through the default
        // table.
        if (septets[i] == 0x1B && i + 1 < septets.size())
            text += gsmExtension(septets[++i]);
        else
            text += QChar(kGsmDefault[septets[i]]);
    }
    return text;
}

enum class Alphabet { Gsm7, Data8, Ucs2 };

// Alphabet of a data coding scheme octet; reserved groups count as the default alphabet.
Alphabet alphabetOf(int dcs) {
    // For dcs 0x08 the group is 0 and bits 2..3 are 2, which gives UCS2. 0x04 gives 8-bit data and
    // 0x00 gives the default alphabet.
    const int group = dcs >> 4;
    if (group <= 7) {
        if (dcs & 0x20) return Alphabet::Data8;  // compressed text is not decoded
        switch ((dcs >> 2) & 3) {
            case 1:
                return Alphabet::Data8;
            case 2:
                return Alphabet::Ucs2;
            default:
                return Alphabet::Gsm7;
        }
    }
    if (group == 0xE) return Alphabet::Ucs2;
    // In group 0xF only bit 2 decides, so 0xF4 is 8-bit data and 0xF0 is 7-bit text.
    if (group == 0xF) return (dcs & 0x04) ? Alphabet::Data8 : Alphabet::Gsm7;
    return Alphabet::Gsm7;
}

// The user data of a message as text; a user data header (concatenation and the like) is left
// out so that it does not show up as stray characters in front of the text.
QString userDataText(Alphabet alphabet, bool hasHeader, int length, HexReader& r) {
    if (length <= 0 || alphabet == Alphabet::Data8) return {};
    if (alphabet == Alphabet::Ucs2) {
        // For UCS2 the length counts octets, so length 4 takes 8 digits, which is two characters.
        QString hex = r.take(2 * qsizetype(length));
        if (hasHeader && hex.size() >= 2) {
            // The first octet is the header's own length, so a length octet of 5 skips 6 octets
            // (12 digits) before the text.
            const int headerOctets = hex.left(2).toInt(nullptr, 16) + 1;
            hex = hex.mid(2 * headerOctets);
        }
        return ucs2FromHex(hex);
    }
    // For 7-bit text the length counts septets, so 10 septets need (70+7)/8 = 9 octets, or 18
    // digits.
    const QByteArray octets = octetsOf(r.take(2 * ((qsizetype(length) * 7 + 7) / 8)));
    QList<int> septets = unpackSeptets(octets, length);
    if (hasHeader && !octets.isEmpty()) {
        // The header fills whole octets, but the text starts at the next septet boundary. A length
        // octet of 5 means 48 bits, so (48+6)/7 = 7 septets are dropped.
        const int headerBits = (quint8(octets[0]) + 1) * 8;
        septets = septets.mid((headerBits + 6) / 7);
    }
    return gsmText(septets);
}

struct Address {
    QString number;
    int type = 0;
};

// An address field whose length counts useful semi-octets (originator and destination).
Address readAddress(HexReader& r) {
    // The length counts digits, so an odd count is padded: 11 digits take 12 semi-octets.
    const int digits = r.octet();
    Address a;
    a.type = r.octet();
    const QString field = r.takeExactly(digits + (digits & 1));
    // An alphanumeric address holds septet-packed characters. digits*4/7 turns semi-octets into
    // septets, so 14 semi-octets (56 bits) give 8 septets.
    if ((a.type & 0x70) == 0x50)
        a.number = gsmText(unpackSeptets(octetsOf(field), digits * 4 / 7));
    else
        a.number = decodeSemiOctets(field);
    return a;
}

// The service centre field, whose length counts octets including the type octet.
QString readServiceCentre(HexReader& r) {
    // Here 8 means one type octet plus 7 octets of digits, which is 14 semi-octets. 0 means the
    // field is empty.
    const int octets = r.octet();
    if (octets == 0) return {};
    r.octet();  // type of number
    return decodeSemiOctets(r.takeExactly(2 * qsizetype(octets) - 2));
}

QString hex2(int value) {
    // Zero-padded and uppercase, so 7 gives "07" and 140 gives "8C".
    return QStringLiteral("%1").arg(value, 2, 16, QChar(u'0')).toUpper();
}

QString serviceCentreField(const QString& smsc) {
    if (smsc.trimmed().isEmpty()) return QStringLiteral("00");
    const QString field = QStringLiteral("91") + encodeSemiOctets(smsc);
    // For example, "1234567" pads to 8 semi-octets; with "91" that makes 10 digits, so the length
    // prefix is "05".
    return hex2(int(field.size() / 2)) + field;
}

}  // namespace

QString encodeSemiOctets(const QString& digits) {
    QString s = digits.trimmed();
    // "12345" becomes "12345F" and then, with each pair swapped, "2143F5".
    if (s.size() % 2) s += u'F';
    for (qsizetype i = 0; i + 1 < s.size(); i += 2)
        std::swap(s[i], s[i + 1]);
    return s;
}

QString decodeSemiOctets(const QString& semiOctets) {
    QString s = semiOctets;
    for (qsizetype i = 0; i + 1 < s.size(); i += 2)
        std::swap(s[i], s[i + 1]);
    // "2143F5" is swapped back to "12345F" and loses its F, giving "12345".
    s.remove(QChar(u'F'), Qt::CaseInsensitive);
    return s;
}

QString destinationNumber(const QString& number) {
    QString n = number;
    // Only spaces, dashes and tabs are stripped, so a dot or a bracket makes the number invalid.
    n.remove(u' ').remove(u'-').remove(u'\t');
    if (n.startsWith(u'+')) n.remove(0, 1);
    if (n.isEmpty()) throw SmsError(kInvalidDestination);
    for (QChar c : n)
        if (c < u'0' || c > u'9') throw SmsError(kInvalidDestination);
    // "123" becomes "86123", while "86123" stays as it is.
    return n.startsWith(QLatin1String("86")) ? n : QStringLiteral("86") + n;
}

QString serviceCentreNumber(const QString& number) {
    const QString n = number.trimmed();
    // Unlike destinationNumber, only surrounding blanks are removed and nothing is checked.
    if (n.isEmpty() || n.startsWith(QLatin1String("86"))) return n;
    return QStringLiteral("86") + n;
}

QString ucs2Hex(const QString& text) {
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
    return out;
}

QString ucs2FromHex(const QString& hex) {
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        bool ok = false;
        const ushort unit = hex.mid(i, 4).toUShort(&ok, 16);
        if (!ok) throw SmsError(QStringLiteral("PDU is not hexadecimal"));
        out += QChar(unit);
    }
    return out;
}

SubmitPdu buildSubmitPdu(const QString& smsc, const QString& destination, const QString& text) {
    const QString sca = serviceCentreField(smsc);
    const QString userData = ucs2Hex(text);
    // The destination's digit count, not its octet count, goes into the address length.
    const QString da = destination.trimmed();
    // SMS-SUBMIT with a relative validity period, reference 0 (the modem assigns its own),
    // international destination, protocol 0, UCS2, shortest validity period.
    const QString tpdu = QStringLiteral("1100") + hex2(int(da.size())) + QStringLiteral("91") +
                         encodeSemiOctets(da) + QStringLiteral("000800") +
                         hex2(int(userData.size() / 2)) + userData;
    SubmitPdu out;
    out.pdu = sca + tpdu;
    // Only the TPDU is counted, so a TPDU of 40 digits gives "020".
    out.cmgsLen = QStringLiteral("%1").arg(tpdu.size() / 2, 3, 10, QChar(u'0'));
    return out;
}

ReceivedSms readDeliverPdu(const QString& pdu, const QDateTime& now) {
    HexReader r(pdu.trimmed());
    ReceivedSms sms;
    sms.smsc = readServiceCentre(r);
    const int first = r.octet();
    // The low two bits of the first octet give the type; 0 is SMS-DELIVER, and anything else
    // throws.
    if ((first & 0x03) != 0) throw SmsError(QStringLiteral("PDU is not an SMS-DELIVER"));
    sms.phoneId = readAddress(r).number;
    r.octet();  // protocol identifier
    const int dcs = r.octet();

    // The stamp is seven swapped octets. take does not throw, so a short stamp only fails the size
    // check below.
    const QString stamp = decodeSemiOctets(r.take(14));
    QDateTime time;
    if (stamp.size() >= 12) {
        bool ok[6];
        int v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = stamp.mid(2 * i, 2).toInt(&ok[i]);
        if (std::all_of(ok, ok + 6, [](bool b) { return b; })) {
            // Values below 70 add 2000 and the rest add 1900, so 69 gives 2069 and 70 gives 1970.
            // The seventh field, the zone, is ignored.
            const int year = v[0] < 70 ? 2000 + v[0] : 1900 + v[0];
            time = QDateTime(QDate(year, v[1], v[2]), QTime(v[3], v[4], v[5]));
        }
    }
    // A month of 13 or an hour of 25 gives an invalid QDateTime, which falls back to now.
    sms.time = time.isValid() ? time : now;

    // A PDU that ends after the stamp has no length octet and reads as empty text.
    const int length = r.position() + 2 <= r.size() ? r.octet() : 0;
    // Bit 0x40 of the first octet flags a user data header.
    sms.info = userDataText(alphabetOf(dcs), first & 0x40, length, r);
    return sms;
}

SubmittedSms readSubmitPdu(const QString& pdu) {
    const QString hex = pdu.trimmed();
    HexReader r(hex);
    SubmittedSms sms;
    sms.smsc = readServiceCentre(r);
    // Kept so the announced length counts from here to the end.
    const qsizetype tpduStart = r.position();
    const int first = r.octet();
    if ((first & 0x03) != 1) throw SmsError(QStringLiteral("PDU is not an SMS-SUBMIT"));
    r.octet();  // message reference
    sms.destination = readAddress(r).number;
    r.octet();  // protocol identifier
    sms.dataCoding = r.octet();
    // Bits 3..4 of the first octet give the validity period format, and so whether none, one or
    // seven octets are skipped.
    switch ((first >> 3) & 3) {
        case 2:
            r.octet();
            break;  // relative validity period
        case 1:     // enhanced
        case 3:
            r.takeExactly(14);
            break;  // absolute
        default:
            break;
    }
    const int length = r.octet();
    sms.text = userDataText(alphabetOf(sms.dataCoding), first & 0x40, length, r);
    // Extra digits after the user data throw, so the announced length always matches the PDU.
    if (r.position() < r.size()) throw SmsError(QStringLiteral("PDU is longer than its data"));
    // For example, 44 digits after the service centre give 22 octets.
    sms.octetsAfterSmsc = int((hex.size() - tpduStart) / 2);
    return sms;
}

QString buildDeliverPdu(const QString& smsc, const QString& sender, const QString& text,
                        const QDateTime& time) {
    const QString userData = ucs2Hex(text);
    // Twelve swapped digits plus "00" for the zone make seven octets.
    const QString stamp =
        encodeSemiOctets(time.toString(QStringLiteral("yyMMddHHmmss"))) + QStringLiteral("00");
    // Unlike a submit PDU, this one has no message reference or validity octet; the sender length
    // again counts digits.
    return serviceCentreField(smsc) + QStringLiteral("04") + hex2(int(sender.size())) +
           QStringLiteral("91") + encodeSemiOctets(sender) + QStringLiteral("0008") + stamp +
           hex2(int(userData.size() / 2)) + userData;
}

int textBytes(const QString& text) {
    // Counts each UTF-16 unit, so "aé" gives 3.
    int bytes = 0;
    for (QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;  // a surrogate pair counts 2 + 2
    return bytes;
}

QString takePiece(QString& remaining, int maxBytes) {
    qsizetype end = 0;
    int bytes = 0;
    while (end < remaining.size()) {
        // A high surrogate followed by a low one is weighed and taken as one 4-byte character, so
        // the pair stays in one piece.
        const bool pair = remaining[end].isHighSurrogate() && end + 1 < remaining.size() &&
                          remaining[end + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const int weight = textBytes(remaining.mid(end, units));
        // A character wider than a whole piece still has to go somewhere.
        if (bytes + weight > maxBytes && end > 0) break;
        bytes += weight;
        end += units;
        // With maxBytes 70, 34 CJK characters weigh 68, and then "ab" reaches exactly 70 and
        // stops. A 35th CJK character would make 70, while one more after it would start the next
        // piece.
        if (bytes >= maxBytes) break;
    }
    const QString piece = remaining.left(end);
    remaining.remove(0, end);
    return piece;
}

QStringList splitIntoPieces(const QString& text, int maxBytes) {
    QStringList pieces;
    QString remaining = text;
    // takePiece takes at least one character whenever text remains, even with maxBytes 0, so this
    // loop always ends.
    while (!remaining.isEmpty())
        pieces.append(takePiece(remaining, maxBytes));
    return pieces;
}

}  // namespace jxc::sms
