/*
 * Damages a database file in place for tests. It reads the page size from the file's header, then
 * empties the file, cuts it, zeroes a page or writes foreign bytes over its start. fileBytes reads
 * a file whole and gives an empty array when it cannot be opened.
 */
#include "core/testsupport/damage.h"

#include <QFile>
#include <stdexcept>

namespace jxc::test {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void damageFile(const QString& path, Damage damage) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) throw std::runtime_error("cannot open the file to damage");
    const QByteArray header = f.read(100);
    if (header.size() < 100) throw std::runtime_error("not a database to damage");
    // A big-endian 16-bit value at bytes 16 and 17: 0x10 0x00 gives 4096, and 1 stands for 65536,
    // which two bytes cannot hold.
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1) pageSize = 65536;
    const qint64 pages = f.size() / pageSize;
    switch (damage) {
        case Damage::Emptied:
            f.resize(0);
            break;
        case Damage::CutInHeader:
            f.resize(60);
            break;
        case Damage::CutInHalf:
            // Only whole pages are kept, rounded down: a file of 5 pages keeps 2.
            f.resize((pages / 2) * pageSize);
            break;
        case Damage::FirstPageZeroed:
            f.seek(0);
            f.write(QByteArray(pageSize, '\0'));
            break;
        case Damage::PageZeroed:
            // The page before the last: in a file of 10 pages this is page 8, at offset 8 *
            // pageSize.
            f.seek((pages - 2) * pageSize);
            f.write(QByteArray(pageSize, '\0'));
            break;
        case Damage::ForeignHeader: {
            static const char png[] =
                "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xffa";
            f.seek(0);
            f.write(png, sizeof png - 1);
            break;
        }
    }
}

}  // namespace jxc::test
