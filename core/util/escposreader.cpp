/*
 * Walks an ESC/POS byte stream once, from left to right, and sorts each byte into a known command,
 * buffered text or an unknown sequence, filling a PrintedJob as it goes. Text bytes gather in a
 * buffer until a newline or the end of input. They are then decoded from GB18030, or from Latin-1
 * when that decoder is not valid, and stored as one line. Commands and lines both go to events in
 * the order they arrive, so the job keeps the interleaving a printer would see.
 */
#include "core/util/escposreader.h"

#include <QStringDecoder>

namespace jxc {

PrintedJob readEscPos(const QByteArray& bytes) {
    PrintedJob job;
    QByteArray text;
    QStringDecoder decoder("GB18030");
    // Each command is recorded twice: in events, to keep its place among the text lines, and in
    // commands, which PrintedJob::count searches.
    const auto command = [&job](const QString& c) {
        job.events << c;
        job.commands << c;
    };
    // A newline with an empty buffer still yields an empty line, so blank lines stay in lines and
    // events.
    const auto endLine = [&] {
        const QString line = decoder.isValid() ? decoder.decode(text) : QString::fromLatin1(text);
        job.events << QStringLiteral("text ") + line;
        job.lines << line;
        text.clear();
    };
    // Reading past the end gives 0 instead of failing, so a command cut off at the end still
    // reports, with 0 parameters. The index then passes the size and the loop ends.
    const auto at = [&bytes](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const quint8 b = quint8(bytes[i]);
        if (b == '\n') {
            endLine();
            ++i;
        } else if (b == 0x1b) {
            const quint8 c = at(i + 1);
            switch (c) {
                case '@':
                    command("initialise");
                    i += 2;
                    break;
                case 't':
                    command(QStringLiteral("codepage %1").arg(at(i + 2)));
                    i += 3;
                    break;
                case 'a':
                    command(QStringLiteral("align %1").arg(at(i + 2)));
                    i += 3;
                    break;
                case 'E':
                    command(QStringLiteral("bold %1").arg(at(i + 2)));
                    i += 3;
                    break;
                case 'd':
                    command(QStringLiteral("feed %1").arg(at(i + 2)));
                    i += 3;
                    break;
                case 'p':
                    command(QStringLiteral("drawer %1").arg(at(i + 2)));
                    // Two more bytes after the pin byte are skipped without a report, five bytes
                    // in all.
                    i += 5;
                    break;
                default:
                    // An unknown ESC sequence is taken as two bytes long; any parameter bytes
                    // after it are read on as text or as further commands.
                    job.unknown << bytes.mid(i, 2).toHex(' ');
                    i += 2;
            }
        } else if (b == 0x1c && at(i + 1) == '&') {
            command("chinese");
            i += 2;
        } else if (b == 0x1d) {
            const quint8 c = at(i + 1);
            if (c == '!') {
                command(QStringLiteral("size %1").arg(at(i + 2)));
                i += 3;
            } else if (c == 'V') {
                command("cut");
                // A mode byte of 65 or more takes one extra byte: 1d 56 42 03 advances four bytes,
                // 1d 56 01 advances three.
                i += at(i + 2) >= 65 ? 4 : 3;
            } else if (c == 'h' || c == 'w' || c == 'H' || c == 'f') {
                i += 3;  // the barcode's height, width, digits and font
            } else if (c == 'k') {
                const quint8 system = at(i + 2);
                if (system >= 65) {
                    // From 65 up, the byte at i+3 is the data length n, and the command spans 4 +
                    // n bytes. For example, system 73 with n = 7 and data "{BXS101" advances 11
                    // bytes.
                    const int n = at(i + 3);
                    QByteArray data = bytes.mid(i + 4, n);
                    // System 73 data starting with '{' loses its first two bytes, so "{BXS101" is
                    // reported as "barcode 128 XS101".
                    if (system == 73 && data.startsWith('{')) data = data.mid(2);
                    command(QStringLiteral("barcode %1 %2")
                                .arg(system == 73 ? QStringLiteral("128") : QString::number(system),
                                     QString::fromLatin1(data)));
                    i += 4 + n;
                } else {
                    job.unknown << bytes.mid(i, 3).toHex(' ');
                    i += 3;
                }
            } else if (c == '(' && at(i + 2) == 'k') {
                // The 16-bit length is little-endian and counts the bytes from i+5 on, so the
                // whole command is 5 + length bytes.
                const int length = at(i + 3) | (at(i + 4) << 8);
                const quint8 fn = at(i + 6);
                // Only function 'P' yields text. Its payload starts at i+8, after three bytes that
                // length includes, hence length - 3. Other functions are skipped whole, without a
                // report.
                if (fn == 'P')
                    command(QStringLiteral("qr ") +
                            QString::fromUtf8(bytes.mid(i + 8, length - 3)));
                i += 5 + length;
            } else {
                job.unknown << bytes.mid(i, 2).toHex(' ');
                i += 2;
            }
        } else {
            // Bytes stay undecoded until the line ends, so the bytes of one multibyte GB18030
            // character are decoded together.
            text.append(char(b));
            ++i;
        }
    }
    // Text without a final newline still becomes a line; an empty tail adds none.
    if (!text.isEmpty()) endLine();
    return job;
}

}  // namespace jxc
