#pragma once
// Small workbooks written by the tests themselves: .xlsx parts zipped with libzip, and .xls
// files with a BIFF8 workbook stream in an OLE2 compound file. Cells are given as QVariants:
// a string is text, a number a number, a QDate a date cell, and formula(cached) a formula cell
// whose last computed value (a number or a text) is cached.

#include <zip.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace jxc::sheet::test {

using Rows = QList<QVariantList>;

// A formula cell with its last computed value.
inline QVariant formula(const QVariant& cached) {
    return QVariantMap{{"formula", cached}};
}

struct TestSheet {
    QString name;
    Rows rows;
};

// ---------- .xlsx ----------

// A zip archive of the given parts (name -> content).
inline QByteArray zipOf(const QMap<QString, QByteArray>& parts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.zip");
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open");
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t* src =
            zip_source_buffer(zip, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        if (!src || zip_file_add(zip, it.key().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip_file_add");
    }
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline QByteArray xmlEscaped(const QString& s) {
    return s.toHtmlEscaped().toUtf8();
}

inline QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

// The parts of a workbook with shared strings, numbers and dates (style 1, format 14); the
// caller may change or add parts before zipping them.
inline QMap<QString, QByteArray> xlsxParts(const QList<TestSheet>& sheets) {
    QMap<QString, QByteArray> parts;
    QStringList strings;
    QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets>";
    QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray relType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    for (int s = 0; s < sheets.size(); ++s) {
        const QByteArray n = QByteArray::number(s + 1);
        workbook += "<sheet name=\"" + xmlEscaped(sheets[s].name) + "\" sheetId=\"" + n +
                    "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType +
                "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData>";
        for (int r = 0; r < sheets[s].rows.size(); ++r) {
            xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
            const QVariantList& row = sheets[s].rows[r];
            for (int c = 0; c < row.size(); ++c) {
                const QVariant& v = row[c];
                if (!v.isValid() || v.isNull()) continue;
                const QByteArray ref = (columnName(c) + QString::number(r + 1)).toUtf8();
                if (v.typeId() == QMetaType::QVariantMap) {
                    const QVariant cached = v.toMap().value("formula");
                    if (cached.typeId() == QMetaType::QString)
                        xml += "<c r=\"" + ref + "\" t=\"str\"><f>A1</f><v>" +
                               xmlEscaped(cached.toString()) + "</v></c>";
                    else
                        xml += "<c r=\"" + ref + "\"><f>1+1</f><v>" +
                               QByteArray::number(cached.toDouble(), 'g', 17) + "</v></c>";
                } else if (v.typeId() == QMetaType::QString) {
                    qsizetype i = strings.indexOf(v.toString());
                    if (i < 0) {
                        i = strings.size();
                        strings << v.toString();
                    }
                    xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
                } else if (v.typeId() == QMetaType::QDate) {
                    const qint64 serial = QDate(1899, 12, 30).daysTo(v.toDate());
                    xml += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(serial) +
                           "</v></c>";
                } else {
                    xml += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toDouble(), 'g', 17) +
                           "</v></c>";
                }
            }
            xml += "</row>";
        }
        xml += "</sheetData></worksheet>";
        parts.insert("xl/worksheets/sheet" + n + ".xml", xml);
    }
    workbook += "</sheets></workbook>";
    const QByteArray last = QByteArray::number(sheets.size() + 1);
    rels += "<Relationship Id=\"rId" + last + "\" Type=\"" + relType +
            "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "<Relationship Id=\"rId" + last + "s\" Type=\"" + relType +
            "styles\" Target=\"styles.xml\"/>";
    rels += "</Relationships>";
    QByteArray sst =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString& s : strings)
        sst += "<si><t xml:space=\"preserve\">" + xmlEscaped(s) + "</t></si>";
    sst += "</sst>";
    parts.insert("[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    parts.insert("_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"" +
                     relType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    parts.insert("xl/workbook.xml", workbook);
    parts.insert("xl/_rels/workbook.xml.rels", rels);
    parts.insert("xl/sharedStrings.xml", sst);
    parts.insert("xl/styles.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                 "</styleSheet>");
    return parts;
}

inline QByteArray xlsxOf(const QList<TestSheet>& sheets) {
    return zipOf(xlsxParts(sheets));
}

// ---------- .xls ----------

namespace biff {

inline void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
inline void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
inline void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}
inline QByteArray record(quint16 type, const QByteArray& data) {
    QByteArray b;
    put16(b, type);
    put16(b, quint16(data.size()));
    return b + data;
}
// Characters of a BIFF8 string after its length: the option byte, then Latin-1 bytes when
// every character fits, else UTF-16LE.
inline QByteArray chars(const QString& s) {
    bool compressed = true;
    for (QChar c : s)
        compressed = compressed && c.unicode() < 0x100;
    QByteArray b(1, compressed ? '\0' : '\1');
    for (QChar c : s) {
        if (compressed)
            b.append(char(c.unicode()));
        else
            put16(b, c.unicode());
    }
    return b;
}
inline QByteArray bof(quint16 kind, quint16 version = 0x0600) {
    QByteArray d;
    put16(d, version);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 6);
    return record(0x0809, d);
}
inline QByteArray xf(quint16 format, bool style) {
    QByteArray d;
    put16(d, 0);  // font
    put16(d, format);
    put16(d, style ? 0xFFF5 : 0x0001);
    d.append(QByteArray(14, '\0'));
    return record(0x00E0, d);
}

// Cell styles written by xlsOf: general, a built-in date and a number with two decimals.
enum : quint16 { kGeneral = 15, kDate = 16, kTwoDecimals = 17 };

// The globals' code page, date system and cell styles: the 15 styles every workbook has, then
// the three cell styles above. A style added after them is number 18, and so on.
inline QByteArray styles(bool system1904 = false) {
    QByteArray cp;
    put16(cp, 1200);
    QByteArray dateMode;
    put16(dateMode, system1904 ? 1 : 0);
    QByteArray b = record(0x0042, cp) + record(0x0022, dateMode);
    for (int i = 0; i < 15; ++i)
        b += xf(0, true);
    return b + xf(0, false) + xf(14, false) + xf(2, false);
}

// A FORMAT record: a number format's id and code.
inline QByteArray format(quint16 id, const QString& code) {
    QByteArray d;
    put16(d, id);
    put16(d, quint16(code.size()));
    return record(0x041E, d + chars(code));
}

// A cell record: the row, the column and the style, then the rest of the record.
inline QByteArray cell(quint16 type, quint16 row, quint16 column, quint16 style,
                       const QByteArray& rest) {
    QByteArray d;
    put16(d, row);
    put16(d, column);
    put16(d, style);
    return record(type, d + rest);
}

inline QByteArray number(quint16 row, quint16 column, quint16 style, double value) {
    QByteArray v;
    putDouble(v, value);
    return cell(0x0203, row, column, style, v);
}

// A compound file holding one stream named "Workbook". A stream of 4096 bytes or more lives in
// ordinary sectors; a smaller one in the mini stream, as the format wants.
inline QByteArray compoundFile(const QByteArray& stream, const QString& name = "Workbook") {
    const quint32 endOfChain = 0xFFFFFFFE, freeSector = 0xFFFFFFFF, fatSector = 0xFFFFFFFD;
    const bool mini = stream.size() < 4096;
    const auto sectorsFor = [](qsizetype bytes) { return quint32((bytes + 511) / 512); };
    const quint32 miniSectors = mini ? quint32((stream.size() + 63) / 64) : 0;
    QByteArray miniFat, container;
    if (mini) {
        for (quint32 i = 0; i < miniSectors; ++i)
            put32(miniFat, i + 1 == miniSectors ? endOfChain : i + 1);
        while (miniFat.size() % 512)
            put32(miniFat, freeSector);
        container = stream;
        container.append(QByteArray(int(miniSectors * 64 - stream.size()), '\0'));
    } else {
        container = stream;  // the stream itself, in ordinary sectors
    }
    container.append(QByteArray(int(sectorsFor(container.size()) * 512 - container.size()), '\0'));
    const quint32 miniFatSectors = sectorsFor(miniFat.size());
    const quint32 containerSectors = sectorsFor(container.size());
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + miniFatSectors + containerSectors + 1)
        ++fatSectors;
    if (fatSectors > 109) throw std::runtime_error("workbook too large for the test writer");
    const quint32 firstMiniFat = fatSectors, firstContainer = fatSectors + miniFatSectors,
                  dirSector = firstContainer + containerSectors;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);  // directory sectors (version 3)
    put32(header, fatSectors);
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, mini ? firstMiniFat : endOfChain);
    put32(header, miniFatSectors);
    put32(header, endOfChain);  // no DIFAT sectors
    put32(header, 0);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? i : freeSector);

    QByteArray fat;
    const auto inChain = [](quint32 i, quint32 first, quint32 count) {
        return i >= first && i < first + count;
    };
    for (quint32 i = 0; i < fatSectors * 128; ++i) {
        quint32 v = freeSector;
        if (i < fatSectors)
            v = fatSector;
        else if (inChain(i, firstMiniFat, miniFatSectors))
            v = i + 1 == firstMiniFat + miniFatSectors ? endOfChain : i + 1;
        else if (inChain(i, firstContainer, containerSectors))
            v = i + 1 == firstContainer + containerSectors ? endOfChain : i + 1;
        else if (i == dirSector)
            v = endOfChain;
        put32(fat, v);
    }

    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));  // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir =
        entry("Root Entry", 5, 1, mini ? firstContainer : endOfChain, miniSectors * 64) +
        entry(name, 2, 0xFFFFFFFF, mini ? 0 : firstContainer, quint32(stream.size())) +
        entry({}, 0, 0xFFFFFFFF, 0, 0) + entry({}, 0, 0xFFFFFFFF, 0, 0);
    return header + fat + miniFat + container + dir;
}

}  // namespace biff

// An Excel 97-2003 workbook: text in the shared string table, whole numbers as RK cells,
// other numbers as NUMBER cells, dates as numbers in a date style.
// small: no padding, so that a small workbook's stream lives in the mini stream.
inline QByteArray xlsOf(const QList<TestSheet>& sheets, bool small = false) {
    using namespace biff;
    QStringList strings;
    qsizetype stringRefs = 0;
    QList<QByteArray> sheetStreams;
    for (const TestSheet& sheet : sheets) {
        QByteArray cells;
        int columns = 0;
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QVariantList& row = sheet.rows[r];
            for (int c = 0; c < row.size(); ++c) {
                const QVariant& v = row[c];
                if (!v.isValid() || v.isNull()) continue;
                columns = std::max(columns, c + 1);
                QByteArray d;
                put16(d, quint16(r));
                put16(d, quint16(c));
                if (v.typeId() == QMetaType::QVariantMap) {
                    // FORMULA with the cached result, the formula itself "=1" (ptgInt 1);
                    // a text result follows in a STRING record.
                    const QVariant cached = v.toMap().value("formula");
                    put16(d, kGeneral);
                    const bool text = cached.typeId() == QMetaType::QString;
                    if (text) {
                        d.append(QByteArray("\0\0\0\0\0\0\xFF\xFF", 8));
                    } else {
                        putDouble(d, cached.toDouble());
                    }
                    put16(d, 0);  // options
                    put32(d, 0);
                    put16(d, 3);
                    d.append("\x1E\x01\x00", 3);
                    cells += record(0x0006, d);
                    if (text) {
                        QByteArray str;
                        put16(str, quint16(cached.toString().size()));
                        str += chars(cached.toString());
                        cells += record(0x0207, str);
                    }
                } else if (v.typeId() == QMetaType::QString) {
                    qsizetype i = strings.indexOf(v.toString());
                    if (i < 0) {
                        i = strings.size();
                        strings << v.toString();
                    }
                    ++stringRefs;
                    put16(d, kGeneral);
                    put32(d, quint32(i));
                    cells += record(0x00FD, d);
                } else if (v.typeId() == QMetaType::QDate) {
                    put16(d, kDate);
                    putDouble(d, double(QDate(1899, 12, 30).daysTo(v.toDate())));
                    cells += record(0x0203, d);
                } else {
                    const double n = v.toDouble();
                    if (n == double(qint32(n)) && std::abs(n) < (1 << 29)) {
                        put16(d, kGeneral);
                        put32(d, (quint32(qint32(n)) << 2) | 0x2);
                        cells += record(0x027E, d);
                    } else {
                        put16(d, kTwoDecimals);
                        putDouble(d, n);
                        cells += record(0x0203, d);
                    }
                }
            }
        }
        QByteArray dims;
        put32(dims, 0);
        put32(dims, quint32(sheet.rows.size()));
        put16(dims, 0);
        put16(dims, quint16(columns));
        put16(dims, 0);
        sheetStreams << bof(0x0010) + record(0x0200, dims) + cells + record(0x000A, {});
    }

    // The shared strings, continued in CONTINUE records at string boundaries.
    QByteArray sst;
    {
        QByteArray current;
        put32(current, quint32(stringRefs));
        put32(current, quint32(strings.size()));
        quint16 type = 0x00FC;
        for (const QString& s : strings) {
            QByteArray item;
            put16(item, quint16(s.size()));
            item += chars(s);
            if (current.size() + item.size() > 8224) {
                sst += record(type, current);
                type = 0x003C;
                current.clear();
            }
            current += item;
        }
        sst += record(type, current);
    }

    const QByteArray styles = biff::styles();
    QList<QByteArray> names;
    qsizetype boundSheets = 0;
    for (const TestSheet& sheet : sheets) {
        QByteArray n;
        n.append(char(sheet.name.size()));
        n += chars(sheet.name);
        names << n;
        boundSheets += 4 + 6 + n.size();
    }
    qsizetype total = bof(0x0005).size() + styles.size() + boundSheets + sst.size() + 4;
    for (const QByteArray& s : sheetStreams)
        total += s.size();
    // Padding to the mini-stream cut-off, in a record that readers skip (WRITEACCESS).
    QByteArray padding;
    if (!small && total < 4096 + 8)
        padding = record(0x005C, QByteArray(int(4096 + 8 - total), ' '));

    const qsizetype globals =
        bof(0x0005).size() + padding.size() + styles.size() + boundSheets + sst.size() + 4;
    QByteArray stream = bof(0x0005) + padding + styles;
    qsizetype offset = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        QByteArray d;
        put32(d, quint32(offset));
        d.append(char(0));  // visible
        d.append(char(0));  // worksheet
        d += names[i];
        stream += record(0x0085, d);
        offset += sheetStreams[i].size();
    }
    stream += sst + record(0x000A, {});
    for (const QByteArray& s : sheetStreams)
        stream += s;
    return compoundFile(stream);
}

// A workbook of one worksheet built from its records, for the details of the format and for
// damaged files.
struct BiffBook {
    QByteArray globals;           // the globals' records between their BOF and the BOUNDSHEET
    QByteArray cells;             // the worksheet's records between its BOF and EOF
    quint16 version = 0x0600;     // 0x0500: Excel 5.0/95, whose text is in the code page
    QByteArray sheetName = "S";   // one byte a character, as stored
    qint64 sheetOffsetShift = 0;  // moves where the BOUNDSHEET says the sheet begins
    QString streamName = "Workbook";
};

inline QByteArray xlsFrom(const BiffBook& book) {
    using namespace biff;
    const bool biff8 = book.version == 0x0600;
    QByteArray name(1, char(book.sheetName.size()));
    if (biff8) name.append('\0');  // one byte a character
    name += book.sheetName;
    const QByteArray head = bof(0x0005, book.version) + book.globals;
    const qsizetype globals = head.size() + 4 + 6 + name.size() + 4;
    QByteArray sheet;
    put32(sheet, quint32(globals + book.sheetOffsetShift));
    sheet.append(char(0));  // visible
    sheet.append(char(0));  // worksheet
    sheet += name;
    const QByteArray stream = head + record(0x0085, sheet) + record(0x000A, {}) +
                              bof(0x0010, book.version) + book.cells + record(0x000A, {});
    return compoundFile(stream, book.streamName);
}

}  // namespace jxc::sheet::test
