#pragma once
// A view of bytes read from a file, for the readers of binary workbooks: every read is checked
// against the view's size, so that no field of a damaged or hostile file makes a reader look
// outside the bytes it was given.

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace jxc::sheet {

// Little-endian reads; a read outside the view gives 0, so a reader checks has() first wherever
// a missing field must be told from a zero.
class Bytes {
public:
    Bytes() = default;
    Bytes(const char* data, qsizetype size) : data_(data), size_(size) {}
    explicit Bytes(const QByteArray& b) : Bytes(b.constData(), b.size()) {}

    qsizetype size() const { return size_; }
    bool has(qsizetype at, qsizetype n) const {
        return at >= 0 && n >= 0 && at <= size_ && n <= size_ - at;
    }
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
    // The n bytes from at as a view of their own; an empty view when they are not all here.
    Bytes slice(qsizetype at, qsizetype n) const {
        return has(at, n) ? Bytes(data_ + at, n) : Bytes();
    }
    // The n bytes from at, copied; empty when they are not all here.
    QByteArray copy(qsizetype at, qsizetype n) const {
        return has(at, n) ? QByteArray(data_ + at, n) : QByteArray();
    }

private:
    const char* data_ = nullptr;
    qsizetype size_ = 0;
};

}  // namespace jxc::sheet
