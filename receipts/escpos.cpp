#include "receipts/escpos.h"

#include <QStringEncoder>

namespace jxc::receipts {

namespace {

// A character takes one column when the printer prints it from its single-byte (ASCII) set and
// two when it prints it from the Chinese set: every character that GB18030 encodes in more than
// one byte.
int columnsOf(char32_t c) {
    return c < 0x80 ? 1 : 2;
}

QList<char32_t> codePoints(const QString& text) {
    QList<char32_t> out;
    for (char32_t c : text.toUcs4())
        out << c;
    return out;
}

QString fromCodePoints(const QList<char32_t>& points, qsizetype from, qsizetype to) {
    QString s;
    for (qsizetype i = from; i < to; ++i)
        s += QString::fromUcs4(&points[i], 1);
    return s;
}

bool isWordCharacter(char32_t c) {
    return c < 0x80 && c != ' ';
}

}  // namespace

int displayWidth(const QString& text) {
    int width = 0;
    for (char32_t c : text.toUcs4())
        width += columnsOf(c);
    return width;
}

QStringList wrapToWidth(const QString& text, int columns) {
    QStringList lines;
    if (columns <= 1) return {text};
    const QList<char32_t> points = codePoints(text);
    QString line;
    int width = 0;
    qsizetype i = 0;
    const auto flush = [&] {
        lines << line;
        line.clear();
        width = 0;
    };
    while (i < points.size()) {
        // A Latin word is one piece when it fits a line; anything else goes character by
        // character.
        qsizetype end = i + 1;
        if (isWordCharacter(points[i]))
            while (end < points.size() && isWordCharacter(points[end]))
                ++end;
        const QString piece = fromCodePoints(points, i, end);
        const int pieceWidth = displayWidth(piece);
        if (pieceWidth <= columns) {
            if (width + pieceWidth > columns) flush();
            // A line never starts with the space that broke it.
            if (!(width == 0 && piece == QStringLiteral(" ") && !lines.isEmpty())) {
                line += piece;
                width += pieceWidth;
            }
            i = end;
            continue;
        }
        // A word longer than a line is cut where the line ends.
        for (qsizetype k = i; k < end; ++k) {
            const int w = columnsOf(points[k]);
            if (width + w > columns) flush();
            line += QString::fromUcs4(&points[k], 1);
            width += w;
        }
        i = end;
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

QStringList leftRight(const QString& left, const QString& right, int columns) {
    const int rightWidth = displayWidth(right);
    QStringList lines = wrapToWidth(left, columns);
    QString& last = lines.last();
    const int gap = columns - displayWidth(last) - rightWidth;
    if (gap >= 1 || last.isEmpty()) {
        last += QString(std::max(gap, 0), u' ') + right;
    } else {
        lines << QString(std::max(columns - rightWidth, 0), u' ') + right;
    }
    return lines;
}

QString centred(const QString& text, int columns) {
    const int pad = (columns - displayWidth(text)) / 2;
    return pad > 0 ? QString(pad, u' ') + text : text;
}

QByteArray gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid()) return text.toLatin1();
    return encoder.encode(text);
}

EscPos& EscPos::initialise() {
    bytes_.append("\x1b@", 2);
    // Chinese characters on (the printer reads two-byte GB codes), single-byte code page 0.
    bytes_.append("\x1c&", 2);
    bytes_.append("\x1bt\x00", 3);
    return *this;
}

EscPos& EscPos::align(Align a) {
    bytes_.append(
        "\x1b"
        "a",
        2);
    bytes_.append(char(a));
    return *this;
}

EscPos& EscPos::bold(bool on) {
    bytes_.append(
        "\x1b"
        "E",
        2);
    bytes_.append(char(on ? 1 : 0));
    return *this;
}

EscPos& EscPos::doubleSize(bool on) {
    bytes_.append("\x1d!", 2);
    bytes_.append(char(on ? 0x11 : 0x00));
    return *this;
}

EscPos& EscPos::text(const QString& line) {
    bytes_.append(gb18030(line));
    bytes_.append('\n');
    return *this;
}

EscPos& EscPos::feed(int lines) {
    bytes_.append(
        "\x1b"
        "d",
        2);
    bytes_.append(char(std::clamp(lines, 0, 255)));
    return *this;
}

EscPos& EscPos::cut() {
    bytes_.append("\x1dV\x42\x00", 4);
    return *this;
}

EscPos& EscPos::drawerPulse() {
    bytes_.append("\x1bp\x00\x19\xfa", 5);
    return *this;
}

EscPos& EscPos::barcode128(const QString& data) {
    const QByteArray code = "{B" + data.toLatin1().left(253);
    bytes_.append("\x1dh\x50", 3);  // height 80 dots
    bytes_.append("\x1dw\x02", 3);  // module width 2
    bytes_.append("\x1dH\x02", 3);  // digits below
    bytes_.append(
        "\x1d"
        "f\x00",
        3);
    bytes_.append("\x1dk\x49", 3);
    bytes_.append(char(code.size()));
    bytes_.append(code);
    bytes_.append('\n');
    return *this;
}

EscPos& EscPos::qrCode(const QString& data) {
    const QByteArray text = data.toUtf8();
    const auto function = [this](char fn, const QByteArray& parameters) {
        const int length = int(parameters.size()) + 2;
        bytes_.append("\x1d(k", 3);
        bytes_.append(char(length & 0xff));
        bytes_.append(char(length >> 8));
        bytes_.append('1');
        bytes_.append(fn);
        bytes_.append(parameters);
    };
    function('A', QByteArray("\x32\x00", 2));  // model 2
    function('C', QByteArray("\x06", 1));      // module size 6
    function('E', QByteArray("\x31", 1));      // error correction M
    function('P', "0" + text);                 // store the data
    function('Q', QByteArray("0", 1));         // print it
    bytes_.append('\n');
    return *this;
}

}  // namespace jxc::receipts
