#include "core/sheet/biff.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/sheet/bytes.h"
#include "core/sheet/numberformat.h"

namespace jxc::sheet {

namespace {

// Record types.
enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kFormat = 0x041E,
    kSharedFormula = 0x04BC,
    kBof = 0x0809,
};

[[noreturn]] void damaged() {
    throw SheetError(QString::fromUtf8(kDamagedWorkbook));
}

struct Record {
    quint16 type = 0;
    qsizetype offset = 0;  // of the record's header in the stream
    Bytes body;
};

// A record whose body is shorter than its fixed fields is damage.
void need(const Record& r, qsizetype bytes) {
    if (r.body.size() < bytes) damaged();
}

// The records of the stream one after another.
class Records {
public:
    explicit Records(const Bytes& stream) : s_(stream) {}
    // Whether no whole record header is left.
    bool atEnd() const { return !s_.has(pos_, 4); }
    // The next record; one that runs past the end of the stream is damage.
    Record next() {
        const qsizetype length = s_.u16(pos_ + 2);
        if (atEnd() || !s_.has(pos_ + 4, length)) damaged();
        Record r{s_.u16(pos_), pos_, s_.slice(pos_ + 4, length)};
        pos_ += 4 + length;
        return r;
    }

private:
    Bytes s_;
    qsizetype pos_ = 0;
};

// A record's body from a place in it, read on through the CONTINUE records after it: data too
// long for one record goes on in CONTINUE records. Reading past the last of them is damage.
class Continued {
public:
    Continued(const Bytes& stream, const Record& r, qsizetype from)
        : s_(stream), at_(r.offset + 4 + from), end_(r.offset + 4 + r.body.size()) {
        if (from > r.body.size()) damaged();
    }

    // Whether the data ends here: nothing left of this record and no CONTINUE record next.
    bool atEnd() const { return at_ == end_ && !continues(); }

    quint8 u8() {
        while (at_ == end_)
            nextRecord();
        return s_.u8(at_++);
    }
    quint16 u16() {
        const quint16 low = u8();
        return quint16(low | u8() << 8);
    }
    quint32 u32() {
        const quint32 low = u16();
        return low | quint32(u16()) << 16;
    }
    void skip(qint64 n) {
        while (n > 0) {
            while (at_ == end_)
                nextRecord();
            const qsizetype step = qsizetype(std::min<qint64>(n, end_ - at_));
            at_ += step;
            n -= step;
        }
    }
    QByteArray bytes(qsizetype n) {
        QByteArray out;
        while (out.size() < n) {
            while (at_ == end_)
                nextRecord();
            const qsizetype step = std::min(n - out.size(), end_ - at_);
            out += s_.copy(at_, step);
            at_ += step;
        }
        return out;
    }
    // Characters of a BIFF8 string: one byte each (the high byte 0) or UTF-16. Characters that
    // go on in a CONTINUE record go on after an option byte there, which says anew which.
    QString chars(qsizetype count, bool wide) {
        QString out;
        out.reserve(count);
        while (out.size() < count) {
            if (at_ == end_) {
                nextRecord();
                if (at_ == end_) damaged();  // no room for the option byte
                wide = s_.u8(at_++) & 0x01;
                continue;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype n = std::min(count - out.size(), (end_ - at_) / width);
            if (n == 0) damaged();  // half a character at the end of a record
            for (qsizetype i = 0; i < n; ++i)
                out += QChar(char16_t(wide ? s_.u16(at_ + 2 * i) : s_.u8(at_ + i)));
            at_ += n * width;
        }
        return out;
    }

private:
    bool continues() const { return s_.has(end_, 4) && s_.u16(end_) == kContinue; }
    void nextRecord() {
        const qsizetype length = s_.u16(end_ + 2);
        if (!continues() || !s_.has(end_ + 4, length)) damaged();
        at_ = end_ + 4;
        end_ = at_ + length;
    }

    Bytes s_;
    qsizetype at_;
    qsizetype end_;
};

// A BIFF8 string: its length in characters (in one or two bytes), an option byte, the count of
// rich-text runs and the size of the phonetic data when the options say so, the characters,
// then the runs and the phonetic data, which are passed over.
QString unicodeString(Continued& in, int lengthBytes) {
    const qsizetype count = lengthBytes == 1 ? in.u8() : in.u16();
    if (count == 0 && in.atEnd()) return {};  // an empty string without its option byte
    const quint8 options = in.u8();
    const quint16 runs = (options & 0x08) ? in.u16() : 0;
    const quint32 phonetic = (options & 0x04) ? in.u32() : 0;
    const QString text = in.chars(count, options & 0x01);
    in.skip(qint64(runs) * 4 + phonetic);
    return text;
}

// The name of a Windows code page as the text codecs know it.
QByteArray codePageName(quint16 codePage) {
    switch (codePage) {
        case 367:
            return "US-ASCII";
        case 932:
            return "Shift_JIS";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1200:
            return "UTF-16LE";
        case 10000:
        case 32768:
            return "macintosh";
        case 32769:
            return "windows-1252";
        default:
            break;
    }
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return "windows-" + QByteArray::number(codePage);
    return "cp" + QByteArray::number(codePage);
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

// An RK number: 30 bits of an integer or of the high bits of a double, perhaps a hundredth.
double rkValue(quint32 rk) {
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

Cell textCell(const QString& text) {
    return text.isEmpty() ? Cell() : Cell::fromText(text);
}

class Reader {
public:
    explicit Reader(const QByteArray& stream) : stream_(stream), records_(stream_) {}
    QList<Sheet> read();

private:
    enum class Substream { Globals, Worksheet, Other };
    void readFirstBof();
    void readSubstream(Substream kind, Sheet* sheet);
    void globalsRecord(const Record& r);
    void cellRecord(const Record& r, Sheet& sheet);
    void readBoundSheet(const Record& r);
    void readSst(const Record& r);
    void readFormula(const Record& r, Sheet& sheet);
    void setCodePage(quint16 codePage);
    // A string of the workbook's version: BIFF8 Unicode, BIFF5 in its code page.
    QString string(Continued& in, int lengthBytes);
    Cell numberCell(double value, quint16 xf) const;
    void put(Sheet& sheet, int row, int column, const Cell& cell);

    Bytes stream_;
    Records records_;
    bool biff5_ = false;
    bool system1904_ = false;
    QStringDecoder codePage_{"windows-1252", QStringConverter::Flag::Stateless};
    QHash<int, QString> formats_;  // number format codes by id
    QList<quint16> xfFormats_;     // the number format of each cell style
    QList<DateKind> xfKinds_;      // and what it shows
    QStringList strings_;          // the shared strings
    QList<Sheet> sheets_;
    QHash<qsizetype, int> sheetAt_;  // the offset of a worksheet's BOF -> its index
    qsizetype cells_ = 0;
    // A formula whose text result follows in a STRING record.
    int pendingRow_ = -1;
    int pendingColumn_ = -1;
};

QList<Sheet> Reader::read() {
    readFirstBof();
    readSubstream(Substream::Globals, nullptr);
    for (quint16 format : xfFormats_)
        xfKinds_ << dateKindOf(format, formats_.value(format));
    if (sheets_.isEmpty()) damaged();

    // Each sheet's substream, where its BOUNDSHEET record said it begins.
    QList<bool> found(sheets_.size(), false);
    while (!records_.atEnd()) {
        const Record bof = records_.next();
        if (bof.type == 0 && bof.body.size() == 0) break;  // zeros after the last substream
        if (bof.type != kBof) damaged();
        const int index = sheetAt_.value(bof.offset, -1);
        if (index < 0) {
            readSubstream(Substream::Other, nullptr);
            continue;
        }
        found[index] = true;
        readSubstream(Substream::Worksheet, &sheets_[index]);
    }
    if (found.contains(false)) damaged();  // a sheet that begins nowhere
    return sheets_;
}

void Reader::readFirstBof() {
    if (records_.atEnd()) damaged();
    const Record bof = records_.next();
    // The BOF records of Excel 2.x, 3.0 and 4.0.
    if (bof.type == 0x0009 || bof.type == 0x0209 || bof.type == 0x0409)
        throw SheetError(QString::fromUtf8(kNotAWorkbook));
    if (bof.type != kBof) damaged();
    need(bof, 2);
    const quint16 version = bof.body.u16(0);
    if (version != 0x0600 && version != 0x0500) throw SheetError(QString::fromUtf8(kNotAWorkbook));
    biff5_ = version == 0x0500;
}

void Reader::readSubstream(Substream kind, Sheet* sheet) {
    pendingRow_ = -1;
    // Up to the substream's EOF, passing over the substreams nested in it (charts embedded in
    // a sheet) and the CONTINUE records, which the records before them read.
    for (int depth = 1; depth > 0;) {
        const Record r = records_.next();
        if (r.type == kBof) {
            ++depth;
        } else if (r.type == kEof) {
            --depth;
        } else if (depth == 1 && r.type != kContinue) {
            if (kind == Substream::Globals)
                globalsRecord(r);
            else if (kind == Substream::Worksheet)
                cellRecord(r, *sheet);
        }
    }
}

void Reader::globalsRecord(const Record& r) {
    switch (r.type) {
        case kFilePass:  // the records after it are encrypted
            throw SheetError(QString::fromUtf8(kProtectedWorkbook));
        case kCodePage:
            need(r, 2);
            // BIFF8 strings are Unicode whatever the code page says.
            if (biff5_) setCodePage(r.body.u16(0));
            break;
        case kDateMode:
            need(r, 2);
            system1904_ = r.body.u16(0) == 1;
            break;
        case kFormat: {
            need(r, 2);
            Continued in(stream_, r, 2);
            formats_.insert(r.body.u16(0), string(in, biff5_ ? 1 : 2));
            break;
        }
        case kXf:
            need(r, 4);
            xfFormats_ << r.body.u16(2);
            break;
        case kBoundSheet:
            readBoundSheet(r);
            break;
        case kSst:
            if (!biff5_) readSst(r);
            break;
        default:
            break;
    }
}

void Reader::readBoundSheet(const Record& r) {
    need(r, 6);
    if (r.body.u8(5) != 0) return;  // a chart sheet, a macro sheet or a module
    Continued in(stream_, r, 6);
    Sheet sheet;
    sheet.name = string(in, 1);
    const qsizetype offset = r.body.u32(0);
    if (sheetAt_.contains(offset)) damaged();  // two sheets cannot begin at one place
    sheetAt_.insert(offset, int(sheets_.size()));
    sheets_.append(sheet);
}

void Reader::readSst(const Record& r) {
    need(r, 8);
    const quint32 count = r.body.u32(4);
    Continued in(stream_, r, 8);
    strings_.clear();
    for (quint32 i = 0; i < count && !in.atEnd(); ++i)
        strings_ << unicodeString(in, 2);
}

void Reader::setCodePage(quint16 codePage) {
    QStringDecoder decoder(codePageName(codePage).constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) damaged();  // no codec for it: the text could not be read
    codePage_ = std::move(decoder);
}

QString Reader::string(Continued& in, int lengthBytes) {
    if (!biff5_) return unicodeString(in, lengthBytes);
    const qsizetype count = lengthBytes == 1 ? in.u8() : in.u16();
    if (!codePage_.isValid()) damaged();
    return codePage_.decode(in.bytes(count));
}

void Reader::cellRecord(const Record& r, Sheet& sheet) {
    const Bytes& b = r.body;
    // A formula's text result follows it, with only these between them.
    if (r.type != kString && r.type != kSharedFormula && r.type != kArray && r.type != kTable)
        pendingRow_ = -1;
    switch (r.type) {
        case kNumber:
            need(r, 14);
            put(sheet, b.u16(0), b.u16(2), numberCell(b.f64(6), b.u16(4)));
            break;
        case kRk:
            need(r, 10);
            put(sheet, b.u16(0), b.u16(2), numberCell(rkValue(b.u32(6)), b.u16(4)));
            break;
        case kMulRk: {
            // The row, the first column, a style and a number for each cell, the last column.
            need(r, 12);
            if ((b.size() - 6) % 6 != 0) damaged();
            const int row = b.u16(0), first = b.u16(2);
            for (qsizetype i = 0; 4 + 6 * i + 6 <= b.size() - 2; ++i)
                put(sheet, row, first + int(i),
                    numberCell(rkValue(b.u32(4 + 6 * i + 2)), b.u16(4 + 6 * i)));
            break;
        }
        case kLabelSst: {
            need(r, 10);
            const quint32 index = b.u32(6);
            if (index >= quint32(strings_.size())) damaged();
            put(sheet, b.u16(0), b.u16(2), textCell(strings_[index]));
            break;
        }
        case kLabel:
        case kRString: {  // text, and for RSTRING its formatting runs, which are left out
            need(r, 6);
            Continued in(stream_, r, 6);
            put(sheet, b.u16(0), b.u16(2), textCell(string(in, 2)));
            break;
        }
        case kBoolErr:
            need(r, 8);
            if (b.u8(7))
                put(sheet, b.u16(0), b.u16(2), Cell::fromText(errorText(b.u8(6))));
            else
                put(sheet, b.u16(0), b.u16(2), Cell::fromNumber(b.u8(6) ? 1 : 0));
            break;
        case kFormula:
            readFormula(r, sheet);
            break;
        case kString:
            if (pendingRow_ >= 0) {
                Continued in(stream_, r, 0);
                put(sheet, pendingRow_, pendingColumn_, textCell(string(in, 2)));
            }
            pendingRow_ = -1;
            break;
        default:
            break;
    }
}

void Reader::readFormula(const Record& r, Sheet& sheet) {
    const Bytes& b = r.body;
    need(r, 14);
    const int row = b.u16(0), column = b.u16(2);
    // A number, or a marker of 0xFFFF in the last two bytes and the kind of result in the first.
    if (b.u16(12) != 0xFFFF) {
        put(sheet, row, column, numberCell(b.f64(6), b.u16(4)));
        return;
    }
    switch (b.u8(6)) {
        case 0:  // text, in the STRING record that follows
            pendingRow_ = row;
            pendingColumn_ = column;
            break;
        case 1:
            put(sheet, row, column, Cell::fromText(b.u8(8) ? "TRUE" : "FALSE"));
            break;
        case 2:
            put(sheet, row, column, Cell::fromText(errorText(b.u8(8))));
            break;
        default:  // an empty text
            break;
    }
}

// A number, or a date when its style's format shows one: a date alone at midnight, a time
// alone on 1899-12-30, or both. A number no date can stand for stays a number.
Cell Reader::numberCell(double value, quint16 xf) const {
    const DateKind kind = xf < xfKinds_.size() ? xfKinds_[xf] : DateKind::None;
    if (kind == DateKind::None || !dateOfSerial(value, system1904_).isValid())
        return Cell::fromNumber(value);
    const double days = std::floor(value);
    switch (kind) {
        case DateKind::Date:
            return Cell::fromDate(dateOfSerial(days, system1904_));
        case DateKind::Time:
            return Cell::fromDate(
                QDateTime(QDate(1899, 12, 30), dateOfSerial(value - days, false).time()));
        default:
            return Cell::fromDate(dateOfSerial(value, system1904_));
    }
}

void Reader::put(Sheet& sheet, int row, int column, const Cell& cell) {
    if (cell.isEmpty()) return;
    if (++cells_ > kMaxCells) throw SheetError(QString::fromUtf8(kSheetTooLarge));
    sheet.set(row, column, cell);
}

}  // namespace

QList<Sheet> readBiffSheets(const QByteArray& stream) {
    return Reader(stream).read();
}

}  // namespace jxc::sheet
