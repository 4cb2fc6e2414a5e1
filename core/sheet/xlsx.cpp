// Office Open XML workbooks: a zip archive read with libzip, its XML parts with
// QXmlStreamReader.

#include <zip.h>

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

#include "core/sheet/numberformat.h"
#include "core/sheet/workbook.h"

namespace jxc::sheet {

namespace {

// The most one part of the archive may unpack to; a sheet of a million cells stays well
// below it, a zip bomb does not.
constexpr zip_uint64_t kMaxPartSize = 256ull * 1024 * 1024;

[[noreturn]] void damaged() {
    throw SheetError(QString::fromUtf8(kDamagedWorkbook));
}

class Archive {
public:
    // The buffer source is made with freep 0, so libzip reads straight from bytes_ and does not
    // free it. The bytes are copied into a member first so that they stay alive as long as zip_.
    explicit Archive(const QByteArray& bytes) : bytes_(bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source =
            zip_source_buffer_create(bytes_.constData(), zip_uint64_t(bytes_.size()), 0, &error);
        if (source) zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // On success the archive takes over the source; only when opening fails is the source
        // still ours to free.
        if (source && !zip_) zip_source_free(source);
        zip_error_fini(&error);
        // Bytes that libzip cannot open as a zip archive count as not a workbook rather than as a
        // damaged one.
        if (!zip_) throw SheetError(QString::fromUtf8(kNotAWorkbook));
    }
    ~Archive() {
        if (zip_) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool contains(const QString& name) const {
        // Names are matched ignoring case, here and in read(), so a part listed as
        // "XL/Workbook.xml" is still found.
        return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // The unpacked part; throws when it is missing or cannot be unpacked.
    QByteArray read(const QString& name) const {
        const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) damaged();
        zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!file) damaged();
        QByteArray out;
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
            // The size is checked before each append, so out never grows past kMaxPartSize: with
            // 10 bytes of room left and a 64 KiB chunk read, the part is refused as too large.
            if (zip_uint64_t(out.size()) + zip_uint64_t(n) > kMaxPartSize) {
                zip_fclose(file);
                throw SheetError(QString::fromUtf8(kSheetTooLarge));
            }
            out.append(buffer, qsizetype(n));
        }
        zip_fclose(file);
        // A negative count ends the loop as a read error; it is reported as damage after the file
        // is closed.
        if (n < 0) damaged();
        return out;
    }

private:
    QByteArray bytes_;
    zip_t* zip_ = nullptr;
};

// Text of the OOXML string type: "_xHHHH_" stands for the character HHHH.
QString unescaped(QString s) {
    // Strings without "_x" are returned at once, without running the expression.
    if (!s.contains(QStringLiteral("_x"))) return s;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        // Each match becomes one UTF-16 code unit, so "_x0041_" gives "A"; the text between
        // matches is copied unchanged.
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

void checkXml(const QXmlStreamReader& xml) {
    if (xml.hasError()) damaged();
}

// The text of a string item (<si> or <is>): its <t> elements, rich-text runs joined, phonetic
// readings (<rPh>) left out. The reader stands on the item's start element.
QString stringItem(QXmlStreamReader& xml) {
    // The item's own name ends the loop, so the same code reads a shared <si> and an inline <is>,
    // and the reader is left on that end element.
    const QString end = xml.name().toString();
    QString text;
    // A depth count rather than a flag, so phonetic elements nested in one another are skipped
    // whole.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                // readElementText also consumes the </t>, so the end elements seen below are never
                // those of <t>.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == end) {
                break;
            }
        }
    }
    checkXml(xml);
    return unescaped(text);
}

// Where a relationship target points, from the folder of the part that names it.
QString resolve(const QString& folder, const QString& target) {
    // A leading slash makes the target a path from the archive root; otherwise it is relative to
    // the folder. From "xl/worksheets/", "../media/a.png" resolves to "xl/media/a.png".
    QString path = target.startsWith('/') ? target.mid(1) : folder + target;
    QStringList parts;
    for (const QString& p : path.split('/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            // A ".." that would climb above the root is dropped instead of failing.
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join('/');
}

struct Relationship {
    QString type;  // the last segment of the type URI ("worksheet", "sharedStrings")
    QString target;
};

// Relationships of a part, by id; none when the part has no relationship file.
QHash<QString, Relationship> relationships(const Archive& zip, const QString& part) {
    const qsizetype slash = part.lastIndexOf('/');
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    const QString name = slash < 0 ? part : part.mid(slash + 1);
    // An empty part gives "_rels/.rels", the package's own relationships; "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const QString relsPath = folder + "_rels/" + name + ".rels";
    QHash<QString, Relationship> out;
    if (!zip.contains(relsPath)) return out;
    QXmlStreamReader xml(zip.read(relsPath));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship") continue;
        const QXmlStreamAttributes a = xml.attributes();
        // External targets point outside the archive and are never parts to read.
        if (a.value("TargetMode") == u"External") continue;
        const QString type = a.value("Type").toString();
        out.insert(a.value("Id").toString(), {type.mid(type.lastIndexOf('/') + 1),
                                              resolve(folder, a.value("Target").toString())});
    }
    checkXml(xml);
    return out;
}

QString targetOfType(const QHash<QString, Relationship>& rels, const QString& type,
                     const QString& fallback) {
    // When several relationships have the same type, QHash's iteration order decides which target
    // is returned.
    for (const Relationship& r : rels)
        if (r.type == type) return r.target;
    return fallback;
}

// "BC12" -> column 54, row 11 (both from 0); row -1 when the reference has no digits.
bool parseReference(QStringView ref, int& column, int& row) {
    qsizetype i = 0;
    qint64 col = 0;
    // Only ASCII letters count. The column is counted from 1 in base 26 without a zero digit, so
    // "BC" is 2*26 + 3 = 55.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Checking after each letter keeps col from overflowing and refuses columns past the last
        // one allowed.
        if (col > kMaxColumns) return false;
        ++i;
    }
    if (i == 0) return false;
    qint64 r = 0;
    const qsizetype digits = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + ref[i].digitValue();
        if (r > kMaxRows) return false;
        ++i;
    }
    // Anything after the digits, such as a "$" or a range, makes the reference invalid.
    if (i != ref.size()) return false;
    column = int(col - 1);
    row = i == digits ? -1 : int(r - 1);
    // "A0" fails because rows count from 1; letters alone succeed with row -1.
    return i == digits || r > 0;
}

class XlsxWorkbook : public Workbook {
public:
    explicit XlsxWorkbook(const QByteArray& bytes) : zip_(bytes) {
        // The package relationships name the workbook part; when they do not, the usual path is
        // tried.
        const QString workbook =
            targetOfType(relationships(zip_, QString()), "officeDocument", "xl/workbook.xml");
        // A zip archive without a workbook part is some other kind of file, not a damaged
        // workbook.
        if (!zip_.contains(workbook)) throw SheetError(QString::fromUtf8(kNotAWorkbook));
        const QHash<QString, Relationship> rels = relationships(zip_, workbook);
        const QString folder = workbook.left(workbook.lastIndexOf('/') + 1);

        QXmlStreamReader xml(zip_.read(workbook));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"workbookPr") {
                const auto v = a.value("date1904");
                system1904_ = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == u"id" && !at.prefix().isEmpty()) id = at.value().toString();
                const QString fallback =
                    folder + "worksheets/sheet" + QString::number(names_.size() + 1) + ".xml";
                const auto rel = rels.constFind(id);
                // Chart sheets and dialog sheets have no cells to read.
                if (rel != rels.cend() && rel->type != u"worksheet") continue;
                names_ << a.value("name").toString();
                // names_ and parts_ grow together, so an index into one is an index into the
                // other.
                parts_ << (rel != rels.cend() ? rel->target : fallback);
            }
        }
        checkXml(xml);
        if (names_.isEmpty()) damaged();

        const QString strings = targetOfType(rels, "sharedStrings", folder + "sharedStrings.xml");
        // Shared strings and styles are optional parts. Without them, cells of type "s" fail as
        // damaged and no cell reads as a date.
        if (zip_.contains(strings)) readSharedStrings(zip_.read(strings));
        const QString styles = targetOfType(rels, "styles", folder + "styles.xml");
        if (zip_.contains(styles)) readStyles(zip_.read(styles));
    }

    QStringList sheetNames() const override { return names_; }

    // Each call unpacks and parses the sheet's part again; nothing of it is kept between calls.
    Sheet sheet(int index) override {
        if (index < 0 || index >= parts_.size()) damaged();
        Sheet sheet;
        sheet.name = names_[index];
        readCells(zip_.read(parts_[index]), sheet);
        return sheet;
    }

private:
    void readSharedStrings(const QByteArray& data) {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                strings_ << stringItem(xml);
                if (strings_.size() > kMaxCells)
                    throw SheetError(QString::fromUtf8(kSheetTooLarge));
            }
        }
        checkXml(xml);
    }

    void readStyles(const QByteArray& data) {
        QHash<int, QString> codes;
        QXmlStreamReader xml(data);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == u"numFmt") {
                    // Custom codes are collected by id in the same single pass. An xf only sees
                    // the numFmt elements that came before it in the file; a built-in id looks up
                    // an empty code.
                    codes.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
                } else if (xml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = a.value("numFmtId").toInt();
                    // One flag is stored per xf inside cellXfs, in order, so a cell's style
                    // attribute indexes dateStyles_ directly; xf elements elsewhere, as in
                    // cellStyleXfs, are not counted.
                    dateStyles_ << (dateKindOf(id, codes.value(id)) != DateKind::None);
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        checkXml(xml);
    }

    bool isDateStyle(int style) const {
        // A missing style (-1) or an index beyond the list reads as not a date.
        return style >= 0 && style < dateStyles_.size() && dateStyles_[style];
    }

    Cell cellOf(const QString& type, int style, const QString& value, const QString& inlineText,
                bool hasInline) const {
        if (type == u"s") {
            // A blank shared-string index gives an empty cell; an unparsable or out-of-range index
            // means damage.
            if (value.trimmed().isEmpty()) return {};
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= strings_.size()) damaged();
            return Cell::fromText(strings_[i]);
        }
        if (type == u"inlineStr") return hasInline ? Cell::fromText(inlineText) : Cell();
        if (type == u"str" || type == u"e") return Cell::fromText(unescaped(value));
        // Booleans become text: only "1" is TRUE, any other value FALSE.
        if (type == u"b") return Cell::fromText(value.trimmed() == u"1" ? "TRUE" : "FALSE");
        if (type == u"d") {
            const QDateTime d = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
            return d.isValid() ? Cell::fromDate(d) : Cell::fromText(value);
        }
        if (value.trimmed().isEmpty()) return {};
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        // A value that is not a finite number, including "inf" or "nan", is kept as its text.
        if (!ok || !std::isfinite(number)) return Cell::fromText(value);
        const QDateTime date = isDateStyle(style) ? dateOfSerial(number, system1904_) : QDateTime();
        // With a date style the serial is turned into a date by the workbook's date system; when
        // dateOfSerial gives no valid date, the number itself is kept.
        return date.isValid() ? Cell::fromDate(date) : Cell::fromNumber(number);
    }

    void readCells(const QByteArray& data, Sheet& sheet) const {
        QXmlStreamReader xml(data);
        // row and column hold the last place used, so rows and cells without their own number
        // follow it; -1 means none yet.
        int row = -1;
        int column = -1;
        bool inData = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // The flag drops on the end element before the start-element test below, so only cells
            // inside sheetData count.
            if (xml.isEndElement() && xml.name() == u"sheetData") inData = false;
            if (!xml.isStartElement()) continue;
            if (xml.name() == u"sheetData") {
                inData = true;
                continue;
            }
            if (!inData) continue;
            if (xml.name() == u"row") {
                bool ok = false;
                const int r = xml.attributes().value("r").toInt(&ok);
                // Rows without a number follow the one before.
                row = ok && r > 0 ? r - 1 : row + 1;
                if (row >= kMaxRows) throw SheetError(QString::fromUtf8(kSheetTooLarge));
                // Each row starts over at column -1, so its first cell without a reference lands
                // in column 0.
                column = -1;
            } else if (xml.name() == u"c") {
                const QXmlStreamAttributes a = xml.attributes();
                // A cell that comes before any row element goes to row 0, unless its reference
                // names a row.
                int cellRow = row < 0 ? 0 : row;
                const QStringView ref = a.value("r");
                if (ref.isEmpty()) {
                    ++column;  // cells without a reference follow the one before
                } else {
                    int refRow = -1;
                    if (!parseReference(ref, column, refRow)) damaged();
                    // The cell's own reference wins over its row element, but it moves row for the
                    // cells that follow only when no row was set yet.
                    if (refRow >= 0) cellRow = refRow;
                }
                if (row < 0) row = cellRow;
                const QString type = a.value("t").toString();
                const int style = a.hasAttribute("s") ? a.value("s").toInt() : -1;
                QString value, inlineText;
                bool hasInline = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == u"c") break;
                    if (!xml.isStartElement()) continue;
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (xml.name() == u"is") {
                        inlineText = stringItem(xml);
                        hasInline = true;
                    } else {
                        xml.skipCurrentElement();  // the formula, extensions
                    }
                }
                checkXml(xml);
                // Cells without a reference push column up one at a time, and parseReference
                // bounds only referenced ones, so the limit is checked here for all of them.
                if (column >= kMaxColumns) throw SheetError(QString::fromUtf8(kSheetTooLarge));
                // set drops empty cells, and a later cell at the same place replaces an earlier
                // one.
                sheet.set(cellRow, column, cellOf(type, style, value, inlineText, hasInline));
            }
        }
        checkXml(xml);
    }

    Archive zip_;
    QStringList names_;
    QStringList parts_;
    QStringList strings_;
    QList<bool> dateStyles_;
    bool system1904_ = false;
};

}  // namespace

std::unique_ptr<Workbook> openXlsx(const QByteArray& bytes) {
    return std::make_unique<XlsxWorkbook>(bytes);
}

}  // namespace jxc::sheet
