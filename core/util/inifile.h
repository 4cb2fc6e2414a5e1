#pragma once
// Settings file accessor: one INI file read and written by section and key.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace jxc {

// Key/value pairs of one section, in file order.
using IniPairs = QList<QPair<QString, QString>>;

// Reads and writes one INI file of UTF-8 text; section and key names are case-insensitive.
//
// Reads see the file as it is on disk at the moment of the call, so a value written through
// another accessor of the same file is read at once. A missing file, section or key reads as
// the default. Values are read with the spaces around them removed.
//
// Every write goes to the file at once and atomically: the whole file is written to a
// temporary file in the same folder, which then replaces it, so a crash never leaves half a
// settings file. A write that cannot reach the file (read-only folder or file, missing folder,
// file present but unreadable) throws std::runtime_error with the text
// "无法写入设置文件: <path>" and leaves the file as it was. A line break inside a written
// value is written as a space. A section or key name that cannot be written (empty key, '='
// or a line break in a key, a key starting with '[', ';' or '#', ']' or a line break in a
// section name) throws std::invalid_argument.
//
// Damaged files never stop the reading of the good lines:
// - a line without '=' is ignored, and the next write drops it;
// - a section header without its closing ']' is read as the header it was meant to be, so
//   the keys under it stay in their own section;
// - bytes that are not UTF-8 are kept as they are by later writes and read as U+FFFD;
//   NUL bytes are dropped;
// - of two equal keys in one section the last one counts, and the next write keeps only it.
// Comment lines (';' or '#') are kept by later writes.
//
// Booleans are written as "1" and "0". readBool accepts any integer (non-zero is true),
// true/false, yes/no, on/off in any letter case, and 是/否; anything else reads as the default.
class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const;
    bool exists() const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Decimal integer; any other text reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    // Real with '.' as decimal point; any other text, infinities included, reads as the default.
    double readFloat(const QString& section, const QString& key, double defaultValue = 0.0) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue = false) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written in the shortest form that reads back as the same number (10000, 0.1).
    // Infinities and NaN throw std::invalid_argument.
    void writeFloat(const QString& section, const QString& key, double value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Named sections in file order (keys before the first header belong to no section).
    QStringList sections() const;
    // Keys of the section in file order; empty when the section is missing.
    QStringList keys(const QString& section) const;
    IniPairs readSection(const QString& section) const;

    // Removes the section with all its keys; nothing is written when it is missing.
    void eraseSection(const QString& section);
    // Replaces the whole section by the given pairs, in their order, in one write.
    void replaceSection(const QString& section, const IniPairs& pairs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace jxc
