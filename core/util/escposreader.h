#pragma once
// Reads an ESC/POS byte stream back: the commands it gives, in order, and its text lines
// decoded from GB18030: what the tests and the automation driver use to see what a receipt
// printer would print. Bytes it does not know are reported, never skipped silently.

#include <QByteArray>
#include <QStringList>

namespace jxc {

struct PrintedJob {
    // Commands and text in the order they came: "initialise", "chinese", "codepage 0",
    // "align 1", "bold 1", "size 17", "feed 4", "cut", "drawer 0", "barcode 128 XS101",
    // "qr XS101", and each text line as "text " + the line.
    QStringList events;
    QStringList lines;     // the text lines alone
    QStringList commands;  // the commands alone
    QStringList unknown;   // bytes that are no command this program sends, in hex
    int count(const QString& command) const { return int(commands.count(command)); }
};

PrintedJob readEscPos(const QByteArray& bytes);

}  // namespace jxc
