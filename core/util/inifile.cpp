#include "core/util/inifile.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace jxc {

namespace {

std::runtime_error writeError(const QString& path) {
    return std::runtime_error(QStringLiteral("无法写入设置文件: %1").arg(path).toStdString());
}

// Repairs what the parser would otherwise misread: a NUL byte would end the parse early and
// lose every line after it, and a header without ']' would leave the keys under it in the
// section before.
QByteArray repaired(QByteArray data) {
    data.replace('\0', QByteArray());
    if (!data.contains('[')) return data;
    QByteArray out;
    out.reserve(data.size() + 16);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0) end = data.size();
        QByteArray line = data.mid(start, end - start);
        const QByteArray body = line.trimmed();
        if (body.startsWith('[') && !body.contains(']') && !body.contains('=')) line = body + ']';
        out += line;
        if (end < data.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

QByteArray checkedSection(const QString& section) {
    const QString s = section.trimmed();
    if (s.contains(u']') || s.contains(u'\n') || s.contains(u'\r'))
        throw std::invalid_argument("invalid settings section name: " + section.toStdString());
    return s.toUtf8();
}

QByteArray checkedKey(const QString& key) {
    const QString k = key.trimmed();
    if (k.isEmpty() || k.contains(u'=') || k.contains(u'\n') || k.contains(u'\r') ||
        k.startsWith(u'[') || k.startsWith(u';') || k.startsWith(u'#'))
        throw std::invalid_argument("invalid settings key: " + key.toStdString());
    return k.toUtf8();
}

QByteArray cleanValue(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v.trimmed().toUtf8();
}

QStringList namesInFileOrder(CSimpleIniA::TNamesDepend names) {
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& entry : names)
        out << QString::fromUtf8(entry.pItem);
    return out;
}

// What the file system says of the file: once a file has been left alone for a while, an equal
// stamp means equal content. Any write gives a new inode (a replacing write), a new size or a new
// change time, and a file written within the last two seconds is not trusted, since two writes
// within one tick of a coarse clock (two seconds on FAT) can leave the same times.
struct Stamp {
    bool known = false;  // stat() answered
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    // The file is looked up in its folder, held open (folder, its name in it), which spares
    // the system walking the whole path on every read; the path is asked when that fails.
    static Stamp of(const QString& path, int folder = -1, const QByteArray& name = {}) {
        Stamp s;
#ifdef Q_OS_UNIX
        struct stat st;
        const bool found = (folder >= 0 && ::fstatat(folder, name.constData(), &st, 0) == 0) ||
                           ::stat(QFile::encodeName(path).constData(), &st) == 0;
        if (found) {
            s.known = s.exists = S_ISREG(st.st_mode);
            s.device = st.st_dev;
            s.inode = st.st_ino;
            s.size = st.st_size;
            s.modified = st.st_mtim;
            s.changed = st.st_ctim;
        } else {
            s.known = errno == ENOENT;
        }
#else
        Q_UNUSED(path);
#endif
        return s;
    }

    bool sameAs(const Stamp& o) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return known && o.known && exists == o.exists &&
               (!exists || (device == o.device && inode == o.inode && size == o.size &&
                            same(modified, o.modified) && same(changed, o.changed)));
    }

    // Whether a later write is certain to change the stamp.
    bool settled() const {
        if (!known) return false;
        if (!exists) return true;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
        return ns(now) - std::max(ns(modified), ns(changed)) >= qint64(2) * 1000000000;
    }
};

}  // namespace

struct IniFile::Impl {
    QString path;
    CSimpleIniA ini{true, false, false};
    QByteArray loadedFrom;  // the file content the parsed tree stands for
    bool current = false;   // false forces a parse on the next access

    Stamp seen;            // the file's stamp taken before the content was last read
    bool settled = false;  // whether that stamp shows every later write
    int folder = -1;       // the file's folder, held open to look the file up in
    QByteArray name;       // the file's name in it

    ~Impl() {
#ifdef Q_OS_UNIX
        if (folder >= 0) ::close(folder);
#endif
    }

    // Brings the parsed tree up to the file's present content. A file left alone for a few
    // seconds is looked at with one stat() (a posting reads its settings on every save); a
    // younger one is read whole and parsed only when its bytes changed, since two writes within
    // one clock tick can leave the same times and size.
    void refresh(bool forWrite) {
#ifdef Q_OS_UNIX
        if (folder < 0 && name.isEmpty()) {
            const QFileInfo info(path);
            name = QFile::encodeName(info.fileName());
            folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                            O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
#endif
        const Stamp now = Stamp::of(path, folder, name);
        if (current && !forWrite && settled && now.sameAs(seen)) return;
        seen = now;
        settled = now.settled();
        QFile file(path);
        QByteArray content;
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
        } else if (forWrite && file.exists()) {
            // Writing the tree of an unreadable file would throw its content away.
            throw writeError(path);
        }
        if (current && content == loadedFrom) return;
        ini.Reset();
        ini.SetSpaces(false);
        const QByteArray text = repaired(content);
        ini.LoadData(text.constData(), size_t(text.size()));
        loadedFrom = content;
        current = true;
    }

    void save() {
        // The tree now differs from the file until the next parse confirms what was written.
        current = false;
        std::string text;
        if (ini.Save(text, false) < 0) throw writeError(path);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) throw writeError(path);
        if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
            throw writeError(path);
    }

    const char* value(const QString& section, const QString& key) {
        refresh(false);
        const QByteArray s = section.trimmed().toUtf8();
        const QByteArray k = key.trimmed().toUtf8();
        return ini.GetValue(s.constData(), k.constData(), nullptr);
    }

    void write(const QString& section, const QString& key, const QString& value) {
        const QByteArray s = checkedSection(section);
        const QByteArray k = checkedKey(key);
        const QByteArray v = cleanValue(value);
        refresh(true);
        ini.SetValue(s.constData(), k.constData(), v.constData());
        save();
    }
};

IniFile::IniFile(QString path) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

const QString& IniFile::path() const {
    return impl_->path;
}

bool IniFile::exists() const {
    return QFileInfo(impl_->path).isFile();
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const char* v = impl_->value(section, key);
    return v ? QString::fromUtf8(v) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const char* v = impl_->value(section, key);
    if (!v) return defaultValue;
    bool ok = false;
    const int n = QByteArray(v).trimmed().toInt(&ok, 10);
    return ok ? n : defaultValue;
}

double IniFile::readFloat(const QString& section, const QString& key, double defaultValue) const {
    const char* v = impl_->value(section, key);
    if (!v) return defaultValue;
    bool ok = false;
    const double d = QByteArray(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const char* v = impl_->value(section, key);
    if (!v) return defaultValue;
    const QString text = QString::fromUtf8(v).trimmed().toLower();
    bool ok = false;
    const long long n = text.toLongLong(&ok, 10);
    if (ok) return n != 0;
    if (text == u"true" || text == u"yes" || text == u"on" || text == u"是") return true;
    if (text == u"false" || text == u"no" || text == u"off" || text == u"否") return false;
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    impl_->write(section, key, value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    impl_->write(section, key, QString::number(value));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("a settings value must be a finite number");
    impl_->write(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    impl_->write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    impl_->refresh(false);
    const QByteArray s = section.trimmed().toUtf8();
    return impl_->ini.GetSection(s.constData()) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return impl_->value(section, key) != nullptr;
}

QStringList IniFile::sections() const {
    impl_->refresh(false);
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllSections(names);
    QStringList out = namesInFileOrder(names);
    out.removeAll(QString());
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    impl_->refresh(false);
    const QByteArray s = section.trimmed().toUtf8();
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllKeys(s.constData(), names);
    return namesInFileOrder(names);
}

IniPairs IniFile::readSection(const QString& section) const {
    impl_->refresh(false);
    const QByteArray s = section.trimmed().toUtf8();
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllKeys(s.constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    IniPairs out;
    for (const auto& entry : names) {
        const char* v = impl_->ini.GetValue(s.constData(), entry.pItem, "");
        out.append({QString::fromUtf8(entry.pItem), QString::fromUtf8(v)});
    }
    return out;
}

void IniFile::eraseSection(const QString& section) {
    const QByteArray s = checkedSection(section);
    impl_->refresh(true);
    if (!impl_->ini.GetSection(s.constData())) return;
    impl_->ini.Delete(s.constData(), nullptr, true);
    impl_->save();
}

void IniFile::replaceSection(const QString& section, const IniPairs& pairs) {
    const QByteArray s = checkedSection(section);
    QList<QPair<QByteArray, QByteArray>> entries;
    for (const auto& [key, value] : pairs)
        entries.append({checkedKey(key), cleanValue(value)});
    impl_->refresh(true);
    // Emptying the section instead of deleting it keeps its place and spelling in the file.
    CSimpleIniA::TNamesDepend oldKeys;
    impl_->ini.GetAllKeys(s.constData(), oldKeys);
    QList<QByteArray> doomed;
    for (const auto& entry : oldKeys)
        doomed.append(QByteArray(entry.pItem));
    for (const QByteArray& key : doomed)
        impl_->ini.Delete(s.constData(), key.constData(), false);
    impl_->ini.SetValue(s.constData(), nullptr, nullptr);
    for (const auto& [key, value] : entries)
        impl_->ini.SetValue(s.constData(), key.constData(), value.constData());
    impl_->save();
}

}  // namespace jxc
