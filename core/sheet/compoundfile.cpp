#include "core/sheet/compoundfile.h"

#include <QList>
#include <QString>
#include <algorithm>

#include "core/sheet/bytes.h"
#include "core/sheet/workbook.h"

namespace jxc::sheet {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kMiniSector = 64;
constexpr int kHeaderFatSectors = 109;  // FAT sector numbers in the header; more in the DIFAT
constexpr qsizetype kEntrySize = 128;   // a directory entry

[[noreturn]] void damaged() {
    throw SheetError(QString::fromUtf8(kDamagedWorkbook));
}

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file);
    QByteArray workbookStream() const;

private:
    void readFat();
    // The sector with the given number, whole; damaged when it is not all in the file.
    Bytes sector(quint32 s) const;
    // The bytes of the chain of sectors from start: size bytes, or up to the chain's end when
    // size is negative. A chain that leaves the file, ends early or runs in a circle is damage.
    QByteArray chain(quint32 start, qint64 size) const;
    // The same for a stream in the mini stream, which is the root entry's own chain.
    QByteArray miniChain(const Bytes& root, quint32 start, qint64 size) const;
    static QString entryName(const Bytes& entry);

    Bytes f_;
    qsizetype sectorSize_ = 512;
    quint32 sectors_ = 0;  // whole sectors after the header
    QList<quint32> fat_;
};

CompoundFile::CompoundFile(const QByteArray& file) : f_(file) {
    if (!file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        throw SheetError(QString::fromUtf8(kNotAWorkbook));
    // Byte order mark, sector size (512 or 4096 bytes) and mini sector size (64 bytes).
    const quint16 shift = f_.u16(30);
    if (!f_.has(0, 512) || f_.u16(28) != 0xFFFE || (shift != 9 && shift != 12) || f_.u16(32) != 6)
        damaged();
    sectorSize_ = qsizetype(1) << shift;
    // The header takes the place of sector -1 (padded to a whole sector in 4096-byte files).
    if (file.size() < sectorSize_) damaged();
    sectors_ = quint32(file.size() / sectorSize_ - 1);
    readFat();
}

Bytes CompoundFile::sector(quint32 s) const {
    if (s >= sectors_) damaged();
    return f_.slice((qsizetype(s) + 1) * sectorSize_, sectorSize_);
}

void CompoundFile::readFat() {
    // The FAT's own sectors: the first 109 listed in the header, the rest in the DIFAT chain.
    // There cannot be more of them than there are sectors in the file.
    const quint32 count = f_.u32(44);
    if (count == 0 || count > sectors_) damaged();
    QList<quint32> fatSectors;
    for (int i = 0; i < kHeaderFatSectors && quint32(fatSectors.size()) < count; ++i)
        fatSectors << f_.u32(76 + 4 * i);
    const qsizetype perDifat = sectorSize_ / 4 - 1;  // the last entry links to the next
    quint32 difat = f_.u32(68);
    for (quint32 steps = 0; quint32(fatSectors.size()) < count; ++steps) {
        if (steps >= sectors_) damaged();
        const Bytes d = sector(difat);
        for (qsizetype i = 0; i < perDifat && quint32(fatSectors.size()) < count; ++i)
            fatSectors << d.u32(4 * i);
        difat = d.u32(4 * perDifat);
    }
    fat_.reserve(qsizetype(count) * (sectorSize_ / 4));
    for (quint32 s : fatSectors) {
        const Bytes b = sector(s);
        for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
            fat_ << b.u32(4 * i);
    }
}

QByteArray CompoundFile::chain(quint32 start, qint64 size) const {
    QByteArray out;
    quint32 s = start;
    for (quint32 steps = 0; size < 0 ? s != kEndOfChain : out.size() < size; ++steps) {
        // A chain visits each sector once at most: more steps than sectors is a circle.
        if (steps >= sectors_ || s >= quint32(fat_.size())) damaged();
        const Bytes b = sector(s);
        const qsizetype n =
            size < 0 ? sectorSize_ : std::min<qint64>(sectorSize_, size - out.size());
        out.append(b.copy(0, n));
        s = fat_[s];
    }
    return out;
}

QByteArray CompoundFile::miniChain(const Bytes& root, quint32 start, qint64 size) const {
    const QByteArray ministream = chain(root.u32(116), root.u32(120));
    const QByteArray miniFat = chain(f_.u32(60), -1);
    const Bytes mini(ministream), links(miniFat);
    const quint32 entries = quint32(miniFat.size() / 4);
    // As many steps as the mini stream has sectors, at most: more is a circle.
    const qsizetype most = ministream.size() / kMiniSector + 1;
    QByteArray out;
    quint32 s = start;
    for (qsizetype steps = 0; out.size() < size; ++steps) {
        const qsizetype at = qsizetype(s) * kMiniSector;
        const qsizetype n = std::min<qint64>(kMiniSector, size - out.size());
        if (steps >= most || s >= entries || !mini.has(at, n)) damaged();
        out.append(mini.copy(at, n));
        s = links.u32(4 * qsizetype(s));
    }
    return out;
}

QString CompoundFile::entryName(const Bytes& entry) {
    // Up to 31 UTF-16 characters and a terminating 0; the length counts bytes, with the 0.
    const int chars = std::min<int>(entry.u16(64), 64) / 2 - 1;
    QString name;
    for (int i = 0; i < chars; ++i)
        name += QChar(char16_t(entry.u16(2 * i)));
    return name;
}

QByteArray CompoundFile::workbookStream() const {
    const QByteArray directory = chain(f_.u32(48), -1);
    const Bytes dir(directory);
    // The first entry is the root, which holds the mini stream.
    const Bytes root = dir.slice(0, kEntrySize);
    if (root.size() == 0 || root.u8(66) != 5) damaged();
    Bytes found;
    bool encrypted = false;
    for (qsizetype at = kEntrySize; dir.has(at, kEntrySize); at += kEntrySize) {
        const Bytes entry = dir.slice(at, kEntrySize);
        if (entry.u8(66) != 2) continue;  // streams only
        const QString name = entryName(entry);
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0) {
            found = entry;
            break;
        }
        if (name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0) found = entry;
        // A workbook of Excel 2007 and later saved with a password is an encrypted package in
        // a compound file.
        encrypted = encrypted || name == QLatin1String("EncryptedPackage");
    }
    if (found.size() == 0)
        throw SheetError(QString::fromUtf8(encrypted ? kProtectedWorkbook : kNotAWorkbook));

    // A stream under the cut-off size lives in the mini stream.
    const quint32 start = found.u32(116);
    const qint64 size = found.u32(120);
    return size >= qint64(f_.u32(56)) ? chain(start, size) : miniChain(root, start, size);
}

}  // namespace

QByteArray workbookStream(const QByteArray& file) {
    return CompoundFile(file).workbookStream();
}

}  // namespace jxc::sheet
