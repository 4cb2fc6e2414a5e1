/*
 * Checks the SMS PDU code table by table. It builds SMS-SUBMIT hex from a service centre, a
 * destination and text, and reads each result back with readSubmitPdu, so the encoder and its
 * reader are checked against each other. It parses SMS-DELIVER hex into centre, sender, text and
 * time, and it cuts text into pieces of at most 70 bytes. Every row carries a why string that is
 * streamed into a failing expectation to name the case.
 */
#include "sms/pdu.h"

#include "sms/tests/printers.h"

#include <gtest/gtest.h>

namespace jxc::sms {
namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// One expected SMS-SUBMIT: an empty smsc means no service centre, and cmgsLen is the three-digit
// octet count that leaves the centre out.
struct SubmitCase {
    const char* smsc;
    const char* number;
    const char* text;
    const char* pdu;
    const char* cmgsLen;
    const char* why;
};

// In the first row, 40 hex digits make 20 octets, and dropping the leading 00 (no centre) leaves
// 19, hence 019. The number 8613912345678 has 13 digits (0D), and swapping pairs with F for the
// odd one gives 683119325476F8. Then come 00, 08 for UCS2, 00, and 04, the byte length of 4F60
// 597D.
const SubmitCase kSubmitCases[] = {
    {"", "13912345678", "你好", "0011000D91683119325476F8000800044F60597D", "019",
     "11 digits get 86: length 0D, type 91, last pair filled with F"},
    {"", "8613912345678", "你好", "0011000D91683119325476F8000800044F60597D", "019",
     "a number that begins with 86 gets no second 86"},
    {"", "+86 139-1234-5678", "你好", "0011000D91683119325476F8000800044F60597D", "019",
     "blanks, dashes and the plus of a written-out number are dropped"},
    {"", "13912345678", "", "0011000D91683119325476F800080000", "015",
     "an empty message has user data length 00 and no user data"},
    {"13800100500", "13912345678", "你好",
     "0891683108100005F0"
     "11000D91683119325476F8000800044F60597D",
     "019", "a service centre gets 86, 91 and its octet count; CMGSLen leaves it out"},
    {"8613800100500", "10086", "Hi",
     "0891683108100005F0"
     "11000791680180F6000800040048"
     "0069",
     "016", "odd digit count: the last semi-octet pair is F-filled; ASCII is UCS2 too"},
};

TEST(SubmitPdu, BuildsTheOctetsAModemExpects) {
    for (const SubmitCase& c : kSubmitCases) {
        const SubmitPdu built = buildSubmitPdu(serviceCentreNumber(u8(c.smsc)),
                                               destinationNumber(u8(c.number)), u8(c.text));
        EXPECT_EQ(built.pdu, QLatin1String(c.pdu)) << c.why;
        EXPECT_EQ(built.cmgsLen, QLatin1String(c.cmgsLen)) << c.why;

        // A modem reading it back finds the same number, text and announced length.
        const SubmittedSms read = readSubmitPdu(built.pdu);
        EXPECT_EQ(read.destination, destinationNumber(u8(c.number))) << c.why;
        EXPECT_EQ(read.text, u8(c.text)) << c.why;
        // The octets a reader counts after the service centre must equal the announced cmgsLen, so
        // the two cannot drift apart.
        EXPECT_EQ(read.octetsAfterSmsc, built.cmgsLen.toInt()) << c.why;
        // Every row, the ASCII Hi included, must come out with data coding 8, which is UCS2.
        EXPECT_EQ(read.dataCoding, 8) << c.why;
    }
}

TEST(SubmitPdu, LongestPieceFillsAllUserData) {
    const QString seventy(70, u'x');
    const SubmitPdu built = buildSubmitPdu({}, destinationNumber(u8("13912345678")), seventy);
    // Without a centre, the user data length sits at hex offset 30: 00 11 00 0D 91 take 10 digits,
    // the number 14, and 00 08 00 another 6. Seventy characters fill 140 octets, and 15 header
    // octets plus 140 give 155.
    EXPECT_EQ(built.pdu.mid(30, 2), QLatin1String("8C"));  // 140 octets
    EXPECT_EQ(built.cmgsLen, QLatin1String("155"));
    EXPECT_EQ(readSubmitPdu(built.pdu).text, seventy);
}

TEST(Destination, EmptyOrNonDigitNumbersAreRefused) {
    // Each input must throw SmsError carrying kInvalidDestination; returning normally is recorded
    // as a failure.
    for (const char* bad : {"", "   ", "139abc45678", "+", "13912345678x"}) {
        try {
            destinationNumber(u8(bad));
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const SmsError& e) {
            EXPECT_EQ(e.text(), kInvalidDestination) << bad;
        }
    }
}

TEST(SemiOctets, SwapPairsAndPadOddCounts) {
    EXPECT_EQ(encodeSemiOctets(u8("8613")), QLatin1String("6831"));
    // Blanks are trimmed, and the odd fifth digit is padded with F in the high half, so 12345
    // becomes 21 43 F5. Decoding drops the F whether it is upper or lower case.
    EXPECT_EQ(encodeSemiOctets(u8(" 12345 ")), QLatin1String("2143F5"));
    EXPECT_EQ(decodeSemiOctets(u8("2143F5")), QLatin1String("12345"));
    EXPECT_EQ(decodeSemiOctets(u8("2143f5")), QLatin1String("12345"));
    // A blank centre becomes empty, and one that already starts with 86 is kept as it is.
    EXPECT_EQ(serviceCentreNumber(u8(" ")), QString());
    EXPECT_EQ(serviceCentreNumber(u8("8613800100500")), u8("8613800100500"));
}

struct DeliverCase {
    const char* pdu;
    const char* smsc;
    const char* sender;
    const char* text;
    QDateTime time;  // invalid: the time of reading
    const char* why;
};

// kNow differs from every stamp in the table, so a fallback to the time of reading cannot pass for
// a decoded stamp.
const QDateTime kNow(QDate(2026, 12, 12), QTime(9, 0, 0));
const QDateTime kStamp(QDate(2026, 12, 12), QTime(15, 30, 45));

// Stamps are seven swapped digit pairs: 62212151035423 reads 26 12 12 15 30 45 with zone 32
// quarter hours, which is kStamp with its +8 dropped. In the month 13 row, 6231... gives an
// impossible date, so the reading time is used.
const DeliverCase kDeliverCases[] = {
    {"07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", "27381000015",
     "27838890001", "hellohello", QDateTime(QDate(1999, 3, 29), QTime(15, 16, 59)),
     "the GSM 03.40 worked example: 7-bit text, national sender"},
    {"0891683108200005F0240D91683119325476F8000862212151035423064F60597DFF01", "8613800200500",
     "8613912345678", "你好！", kStamp, "a Chinese modem's capture: UCS2, time zone +8 ignored"},
    {"00040D91683119325476F8000862212151035423044F60597D", "", "8613912345678", "你好", kStamp,
     "no service centre: the sender starts right after 00"},
    {"0891683108200005F0040D91683119325476F800046221215103542303010203", "8613800200500",
     "8613912345678", "", kStamp, "8-bit data is not decoded"},
    {"0891683108200005F0040D91683119325476F800F66221215103542303010203", "8613800200500",
     "8613912345678", "", kStamp, "8-bit data of class 2 (SIM data) is not decoded either"},
    {"0891683108200005F0040D91683119325476F8001062212151035423"
     "0AE8329BFD4697D9EC37",
     "8613800200500", "8613912345678", "hellohello", kStamp,
     "flash message (DCS 10) is 7-bit text, not UCS2"},
    {"0891683108200005F0040D91683119325476F8001862212151035423044F60597D", "8613800200500",
     "8613912345678", "你好", kStamp, "flash message in UCS2 (DCS 18)"},
    {"0891683108200005F0040BD0C7F7FBCC2E03000062212151035423"
     "0AE8329BFD4697D9EC37",
     "8613800200500", "Google", "hellohello", kStamp, "alphanumeric sender is 7-bit text"},
    {"0891683108200005F0040D91683119325476F8000062212151035423"
     "0A808000B4296F781B1F",
     "8613800200500", "8613912345678", "@£$ €[]", kStamp,
     "7-bit text is read through the GSM alphabet and its escapes"},
    {"0891683108200005F0440D91683119325476F8000862212151035423"
     "0A050003A702014F60597D",
     "8613800200500", "8613912345678", "你好", kStamp,
     "the concatenation header of a long UCS2 message is not text"},
    {"0891683108200005F0440D91683119325476F8000062212151035423"
     "0F050003A70201D069101D5D969701",
     "8613800200500", "8613912345678", "hi there", kStamp,
     "the concatenation header of a 7-bit message and its fill bit are skipped"},
    {"0891683108200005F0040D91683119325476F8000862312151035423044F60597D", "8613800200500",
     "8613912345678", "你好", QDateTime(), "month 13: the time of reading"},
    {"0891683108200005F0040D91683119325476F8000862212151035423004F60", "8613800200500",
     "8613912345678", "", kStamp, "user data length 00 reads no text"},
    {"0891683108200005F0040D91683119325476F8000862212151035423084F60", "8613800200500",
     "8613912345678", "你", kStamp, "user data cut short: what is there is read"},
    {"0891683108200005F0040D91683119325476F80008", "8613800200500", "8613912345678", "",
     QDateTime(), "ends before the time stamp: no text, time of reading"},
};

TEST(DeliverPdu, ReadsCentreSenderTextAndTime) {
    for (const DeliverCase& c : kDeliverCases) {
        const ReceivedSms sms = readDeliverPdu(QLatin1String(c.pdu), kNow);
        EXPECT_EQ(sms.smsc, u8(c.smsc)) << c.why;
        EXPECT_EQ(sms.phoneId, u8(c.sender)) << c.why;
        EXPECT_EQ(sms.info, u8(c.text)) << c.why;
        EXPECT_EQ(sms.time, c.time.isValid() ? c.time : kNow) << c.why;
    }
}

// Bad hex, a cut inside an address, the SUBMIT from the table above and XY inside the user data
// must all throw, whereas user data that is merely short is read as far as it goes.
TEST(DeliverPdu, UnreadablePdusRaiseAnError) {
    const char* bad[] = {
        "",
        "zz",
        "0891683108",                                // cut inside the service centre
        "0891683108200005F0040D9168311932",          // cut inside the sender
        "0011000D91683119325476F8000800044F60597D",  // an SMS-SUBMIT
        "0891683108200005F0040D91683119325476F80008622121510354230"
        "4XY60597D",
    };
    for (const char* pdu : bad)
        EXPECT_THROW(readDeliverPdu(QLatin1String(pdu), kNow), SmsError) << pdu;
}

// The simulator's own builder is checked against the reader, with a space and a character outside
// the BMP that travels as a surrogate pair.
TEST(DeliverPdu, WhatTheSimulatorBuildsReadsBack) {
    const QString pdu =
        buildDeliverPdu(u8("8613800200500"), u8("8613912345678"), u8("明天见 😀"), kStamp);
    const ReceivedSms sms = readDeliverPdu(pdu, kNow);
    EXPECT_EQ(sms.smsc, u8("8613800200500"));
    EXPECT_EQ(sms.phoneId, u8("8613912345678"));
    EXPECT_EQ(sms.info, u8("明天见 😀"));
    EXPECT_EQ(sms.time, kStamp);
}

struct PieceCase {
    QString text;
    QList<int> lengths;  // UTF-16 code units of each piece
    const char* why;
};

TEST(Pieces, NeverExceed70BytesNorSplitACharacter) {
    const QString han = u8("汉");
    const QString smile = u8("😀");
    // Each Chinese character counts two bytes, so 40 of them split 35 plus 5. In the straddling
    // row, a plus 34 characters makes 69 bytes, so the 35th would reach 71. A surrogate pair
    // counts four: 69 plus 4 overflows, while 66 plus 4 is exactly 70 and leaves b for the next
    // piece.
    const PieceCase cases[] = {
        {QString(150, u'a'), {70, 70, 10}, "150 bytes: 70, 70 and 10"},
        {han.repeated(40), {35, 5}, "double-byte characters: 35 to a piece"},
        {u8("a") + han.repeated(35),
         {35, 1},
         "a character straddling byte 70 starts the next piece"},
        {QString(69, u'a') + smile, {69, 2}, "a surrogate pair is never split"},
        {QString(66, u'a') + smile + u8("b"), {68, 1}, "a surrogate pair fits exactly"},
        {QString(70, u'a'), {70}, "exactly 70 bytes is one piece"},
        {QString(), {}, "nothing to send: no piece"},
    };
    for (const PieceCase& c : cases) {
        const QStringList pieces = splitIntoPieces(c.text);
        QList<int> lengths;
        for (const QString& piece : pieces) {
            lengths.append(int(piece.size()));
            EXPECT_LE(textBytes(piece), 70) << c.why;
            EXPECT_LE(ucs2Hex(piece).size() / 2, 140) << c.why;
            // Whatever the expected lengths, a piece that ends on a high surrogate would have
            // split a character.
            EXPECT_FALSE(piece.back().isHighSurrogate()) << c.why;
        }
        EXPECT_EQ(lengths, c.lengths) << c.why;
        // Joining the pieces must give back the text, so the cutting loses and repeats nothing.
        EXPECT_EQ(pieces.join(QString()), c.text) << c.why;
    }
}

// takePiece returns the first piece and removes it from its argument: 75 letters give 70, then 5,
// then leave nothing.
TEST(Pieces, TakePieceShortensTheRemainingText) {
    QString remaining = QString(75, u'a');
    EXPECT_EQ(takePiece(remaining), QString(70, u'a'));
    EXPECT_EQ(remaining, QString(5, u'a'));
    EXPECT_EQ(takePiece(remaining), QString(5, u'a'));
    EXPECT_TRUE(remaining.isEmpty());
}

}  // namespace
}  // namespace jxc::sms
