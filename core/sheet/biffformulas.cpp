/*
 * Recovers the cached results of formula cells from a BIFF8 workbook, and checks whether an OLE2
 * compound file's header and directory hold together. Both public functions use workbookStream,
 * which rebuilds the "Workbook" stream by following FAT or mini FAT chains; on damage it stops
 * early and returns what it has, or nothing, rather than throwing. biffFormulaResults then walks
 * the stream's records in order. BOUNDSHEET records in the globals map substream offsets to sheet
 * names, and each BOF selects the current sheet. A FORMULA with a text result waits for the STRING
 * record that follows it.
 */
#include "core/sheet/biffformulas.h"

#include <QtEndian>
#include <cstring>

namespace jxc::sheet {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Bounds-checked little-endian reads; out of range reads as 0 and marks the view bad.
class Bytes {
public:
    Bytes(const char* data, qsizetype size) : data_(data), size_(size) {}
    explicit Bytes(const QByteArray& b) : Bytes(b.constData(), b.size()) {}

    qsizetype size() const { return size_; }
    // True only when all n bytes from at lie inside the view; the reads below return 0 otherwise.
    bool has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at + n <= size_; }
    quint8 u8(qsizetype at) const { return has(at, 1) ? quint8(data_[at]) : 0; }
    quint16 u16(qsizetype at) const {
        return has(at, 2) ? qFromLittleEndian<quint16>(data_ + at) : 0;
    }
    quint32 u32(qsizetype at) const {
        return has(at, 4) ? qFromLittleEndian<quint32>(data_ + at) : 0;
    }
    double f64(qsizetype at) const {
        if (!has(at, 8)) return 0;
        const quint64 bits = qFromLittleEndian<quint64>(data_ + at);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // Unchecked pointer, so callers test has() first for the whole range they use.
    const char* at(qsizetype i) const { return data_ + i; }

private:
    const char* data_;
    qsizetype size_;
};

// The "Workbook" stream of an OLE2 compound file; empty when it cannot be found.
QByteArray workbookStream(const QByteArray& file) {
    const Bytes f(file);
    if (!file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) || !f.has(0, 512))
        return {};
    // The sector shift: 9 gives 512-byte sectors, 12 gives 4096.
    const quint16 shift = f.u16(30);
    if (shift != 9 && shift != 12) return {};
    const qsizetype sector = qsizetype(1) << shift;
    // The header takes the place of sector -1, so with 512-byte sectors sector 0 starts at 512 and
    // sector 3 at 2048.
    const auto offset = [&](quint32 s) { return (qsizetype(s) + 1) * sector; };
    const qsizetype sectors = file.size() / sector;

    // The FAT: its sectors are listed in the header, then in the DIFAT chain.
    QList<quint32> fatSectors;
    // The header lists up to 109 FAT sectors from offset 76; numbers outside the file, such as
    // free-slot markers, are skipped.
    for (int i = 0; i < 109; ++i) {
        const quint32 s = f.u32(76 + 4 * i);
        if (s < quint32(sectors)) fatSectors << s;
    }
    quint32 difat = f.u32(68);
    // The guard caps the DIFAT walk at one step per sector, so a chain that loops back on itself
    // still ends.
    for (qsizetype guard = 0; difat < quint32(sectors) && guard < sectors; ++guard) {
        const qsizetype base = offset(difat);
        // Each DIFAT sector holds sector/4 - 1 FAT sector numbers, and its last four bytes link to
        // the next one; with 512-byte sectors that is 127 numbers.
        const qsizetype per = sector / 4 - 1;
        for (qsizetype i = 0; i < per; ++i) {
            const quint32 s = f.u32(base + 4 * i);
            if (s < quint32(sectors)) fatSectors << s;
        }
        difat = f.u32(base + 4 * per);
    }
    QList<quint32> fat;
    for (quint32 s : fatSectors) {
        if (!f.has(offset(s), sector)) continue;
        for (qsizetype i = 0; i < sector / 4; ++i)
            fat << f.u32(offset(s) + 4 * i);
    }
    // Appends whole sectors from start until the end marker, a link outside the FAT, a sector not
    // in the file, or the limit is reached. At most fat.size()+1 steps are taken, so a circular
    // chain ends too. The result is cut to limit.
    const auto chain = [&](quint32 start, qsizetype limit) {
        QByteArray out;
        quint32 s = start;
        for (qsizetype guard = 0; s != kEndOfChain && guard <= fat.size(); ++guard) {
            if (s >= quint32(fat.size()) || !f.has(offset(s), sector)) break;
            out.append(f.at(offset(s)), sector);
            if (out.size() >= limit) break;
            s = fat[s];
        }
        return out.left(limit);
    };

    const QByteArray dir = chain(f.u32(48), 64 * 1024 * 1024);
    const Bytes d(dir);
    quint32 start = kEndOfChain;
    qsizetype size = 0;
    // Directory entries are 128 bytes: the UTF-16 name at 0, its byte length with the terminator
    // at 64, the type at 66 (2 is a stream), the start sector at 116 and the size at 120.
    for (qsizetype e = 0; d.has(e * 128, 128); ++e) {
        const qsizetype base = e * 128;
        const int nameBytes = std::min<int>(d.u16(base + 64), 64);
        QString name;
        // The terminator is left out. For "Workbook", nameBytes is 18, so i runs over 0, 2, …, 14,
        // which reads 8 characters.
        for (int i = 0; i + 1 < nameBytes - 1; i += 2)
            name += QChar(char16_t(d.u16(base + i)));
        if (d.u8(base + 66) == 2 &&
            name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0) {
            start = d.u32(base + 116);
            size = qsizetype(d.u32(base + 120));
            break;
        }
    }
    if (start == kEndOfChain || size <= 0 || size > file.size()) return {};
    // The header's cut-off at offset 56 separates streams in regular sectors (at or above it) from
    // those in the mini stream.
    if (size >= qsizetype(f.u32(56))) return chain(start, size);

    // A small stream lives in the mini stream, whose sectors the mini FAT chains.
    const QByteArray ministream = chain(d.u32(116), qsizetype(d.u32(120)));
    const QByteArray minifatBytes = chain(f.u32(60), qsizetype(f.u32(64)) * sector);
    const Bytes mf(minifatBytes);
    // The mini sector shift at offset 32, capped at 12, is normally 6, which gives 64-byte mini
    // sectors.
    const qsizetype mini = qsizetype(1) << std::min<int>(f.u16(32), 12);
    QByteArray out;
    quint32 s = start;
    for (qsizetype guard = 0; s != kEndOfChain && guard <= minifatBytes.size() / 4; ++guard) {
        // Mini sector s sits at s*mini inside the mini stream; with 64-byte mini sectors, s = 3 is
        // at 192.
        const qsizetype at = qsizetype(s) * mini;
        if (at + mini > ministream.size()) break;
        out.append(ministream.constData() + at, mini);
        if (out.size() >= size) break;
        s = mf.u32(qsizetype(s) * 4);
        // Stops when the next link has no mini FAT entry, unless that link is the end marker.
        if (!mf.has(qsizetype(s) * 4, 4) && s != kEndOfChain) break;
    }
    return out.left(size);
}

}  // namespace

bool soundCompoundFile(const QByteArray& file) {
    const Bytes f(file);
    if (!file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) || !f.has(0, 512))
        return false;
    const quint16 shift = f.u16(30);
    // Stricter than workbookStream. The byte order mark must be 0xFFFE and the mini sector shift
    // must be 6.
    if (f.u16(28) != 0xFFFE || (shift != 9 && shift != 12) || f.u16(32) != 6) return false;
    const qsizetype sector = qsizetype(1) << shift;
    // Whole sectors after the header: a 5120-byte file with 512-byte sectors has 9.
    const quint32 sectors = quint32(file.size() / sector - 1);
    const auto inFile = [&](quint32 s) { return s < sectors; };
    // An empty mini FAT or DIFAT starts at the end marker, which counts as a valid start.
    const auto chainStart = [&](quint32 s) { return s == kEndOfChain || inFile(s); };
    // The counts and starts of the header: FAT sectors, directory, mini FAT, DIFAT.
    if (f.u32(44) == 0 || f.u32(44) > sectors || !inFile(f.u32(48)) || !chainStart(f.u32(60)) ||
        !(chainStart(f.u32(68)) || f.u32(68) == 0xFFFFFFFF) || f.u32(64) > sectors)
        return false;
    // Each FAT sector the header lists (its count, capped at the 109 header slots) must lie in the
    // file.
    for (quint32 i = 0; i < std::min<quint32>(f.u32(44), 109); ++i)
        if (!inFile(f.u32(76 + 4 * i))) return false;
    // The directory's first sector: every entry in use names itself in 2..64 bytes, evenly, and
    // an unused one claims no more than its 64 bytes either (FreeXL reads the names of unused
    // entries too, as far as their length says).
    const qsizetype dir = (qsizetype(f.u32(48)) + 1) * sector;
    // Only the directory's first sector is checked, which is 4 entries with 512-byte sectors or 32
    // with 4096-byte ones.
    for (qsizetype e = 0; e < sector / 128; ++e) {
        const qsizetype base = dir + e * 128;
        const quint8 type = f.u8(base + 66);
        const quint16 nameBytes = f.u16(base + 64);
        if (nameBytes > 64) return false;
        if (type == 0) continue;
        if (type > 5 || nameBytes < 2 || nameBytes % 2) return false;
    }
    // The workbook stream must still be found by the lenient reader above.
    return !workbookStream(file).isEmpty();
}

namespace {

// Reads count characters, one byte or two each. A string cut off by the end of the record comes
// back shorter instead of failing.
QString biffString(const Bytes& r, qsizetype at, qsizetype count, bool wide) {
    QString s;
    for (qsizetype i = 0; i < count; ++i) {
        if (wide) {
            if (!r.has(at + 2 * i, 2)) break;
            s += QChar(char16_t(r.u16(at + 2 * i)));
        } else {
            if (!r.has(at + i, 1)) break;
            s += QChar(char16_t(r.u8(at + i)));
        }
    }
    return s;
}

QString errorText(quint8 code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        default:
            return "#N/A";
    }
}

}  // namespace

QHash<QString, QList<FormulaResult>> biffFormulaResults(const QByteArray& file) {
    QHash<QString, QList<FormulaResult>> out;
    const QByteArray stream = workbookStream(file);
    const Bytes s(stream);
    // BOUNDSHEET gives the stream offset of each sheet's BOF, so a BOF is matched to its sheet by
    // position.
    QHash<qsizetype, QString> sheetAt;  // BOF offset -> sheet name
    QString current;
    bool inGlobals = true;
    int pendingRow = -1, pendingColumn = -1;  // a formula whose text follows in STRING
    // Each record is a 2-byte type, a 2-byte length and the body. A body that runs past the stream
    // ends the scan.
    for (qsizetype pos = 0; s.has(pos, 4);) {
        const quint16 type = s.u16(pos);
        const qsizetype len = s.u16(pos + 2);
        const qsizetype body = pos + 4;
        if (!s.has(body, len)) break;
        const Bytes r(s.at(body), len);
        switch (type) {
            case 0x0809:                             // BOF
                // Offset 0 holds the BIFF version and offset 2 the substream type, where 0x0005
                // marks the globals. Returning keeps the results found so far.
                if (r.u16(0) != 0x0600) return out;  // only BIFF8
                inGlobals = r.u16(2) == 0x0005;
                // A BOF that no BOUNDSHEET named gets an empty name, so the formulas in its
                // substream are skipped.
                current = sheetAt.value(pos);
                break;
            case 0x002F:  // FILEPASS: the rest is encrypted
                return out;
            case 0x0085: {  // BOUNDSHEET
                if (!inGlobals || len < 8) break;
                // The name's character count is at 6, the flag at 7 (bit 0 means UTF-16), and the
                // characters start at 8.
                const qsizetype count = r.u8(6);
                sheetAt.insert(qsizetype(r.u32(0)), biffString(r, 8, count, r.u8(7) & 1));
                break;
            }
            case 0x0006: {  // FORMULA with its cached result
                pendingRow = -1;
                if (inGlobals || current.isEmpty() || len < 14) break;
                const int row = r.u16(0), column = r.u16(2);
                Cell value;
                // The 8-byte result starts at 6. When bytes 12–13 are 0xFFFF it is not a number,
                // and byte 6 gives its kind: 0 for text in a following STRING record, 1 for a
                // boolean in byte 8, 2 for an error code in byte 8. Any other kind records
                // nothing.
                if (r.u16(12) != 0xFFFF) {
                    value = Cell::fromNumber(r.f64(6));
                } else if (r.u8(6) == 0) {
                    pendingRow = row;
                    pendingColumn = column;
                } else if (r.u8(6) == 1) {
                    value = Cell::fromText(r.u8(8) ? "TRUE" : "FALSE");
                } else if (r.u8(6) == 2) {
                    value = Cell::fromText(errorText(r.u8(8)));
                }
                if (!value.isEmpty()) out[current].append({row, column, value});
                break;
            }
            case 0x0207:  // STRING: the text result of the formula before it
                if (pendingRow >= 0 && len >= 3) {
                    // The STRING body holds the character count at 0, the flag at 2 and the
                    // characters from 3.
                    const QString text = biffString(r, 3, r.u16(0), r.u8(2) & 1);
                    if (!text.isEmpty())
                        out[current].append({pendingRow, pendingColumn, Cell::fromText(text)});
                }
                pendingRow = -1;
                break;
            case 0x04BC:  // SHRFMLA, ARRAY and TABLE may stand between FORMULA and STRING
            case 0x0221:
            case 0x0236:
                break;
            default:
                // Any other record drops the pending formula, so a STRING that does not follow its
                // formula is ignored.
                pendingRow = -1;
                break;
        }
        pos = body + len;
    }
    return out;
}

}  // namespace jxc::sheet
