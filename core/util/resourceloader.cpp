/*
 * Finds Resuorce.dll and ResIntf.dll along a list of folders and registers each with QResource
 * under its own root. It reads named images and text lines from them into a new ProgramResources,
 * then publishes that set in one static State. load builds the folder list and hands it to
 * loadFrom, while isLoaded and resources only read the stored state. Each problem throws
 * std::runtime_error through fail, and both files are unregistered when loadFrom returns or
 * throws.
 */
#include "core/util/resourceloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>
#include <stdexcept>

namespace jxc {

namespace {

// loaded is never reset, so it stays true after a later failed load, which keeps the earlier set.
struct State {
    ProgramResources resources;
    bool loaded = false;
};

State& state() {
    static State instance;
    return instance;
}

// %1 always takes the file; %2 is filled only when a resource name is passed, since the default
// null string skips the second arg.
[[noreturn]] void fail(const char* message, const QString& file, const QString& resource = {}) {
    QString text = QString::fromUtf8(message).arg(file);
    if (!resource.isNull()) text = text.arg(resource);
    throw std::runtime_error(text.toStdString());
}

// The earliest folder in the list that holds name as a regular file wins; empty when none does.
QString findFile(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (info.isFile()) return info.absoluteFilePath();
    }
    return {};
}

// One resource file registered under its own root for as long as the object lives.
class RegisteredFile {
public:
    // A failed registration throws from the constructor, so the destructor never runs to
    // unregister a file that was not registered.
    RegisteredFile(const QString& path, const QString& name, const QString& root)
        : path_(path), name_(name), root_(root) {
        if (!QResource::registerResource(path_, root_)) fail(kResourceFileDamagedMessage, name_);
    }
    ~RegisteredFile() { QResource::unregisterResource(path_, root_); }
    RegisteredFile(const RegisteredFile&) = delete;
    RegisteredFile& operator=(const RegisteredFile&) = delete;

    // Builds paths such as ":/jxc-res/SPLASHBMP"; a missing resource throws here, so image and
    // lines never read from a path that is not there.
    QString resourcePath(const QString& resource) const {
        const QString path = QStringLiteral(":%1/%2").arg(root_, resource);
        if (!QFileInfo::exists(path)) fail(kResourceMissingMessage, name_, resource);
        return path;
    }

    QImage image(const QString& resource) const {
        QImageReader reader(resourcePath(resource));
        QImage image = reader.read();
        if (image.isNull()) fail(kResourceUnreadableMessage, name_, resource);
        return image;
    }

    // The first byte-order mark is dropped, CRLF becomes LF, and the empty piece after a final
    // newline is removed, so "a=1\r\nb=2\r\n" gives ["a=1", "b=2"].
    QStringList lines(const QString& resource) const {
        QFile file(resourcePath(resource));
        if (!file.open(QIODevice::ReadOnly)) fail(kResourceUnreadableMessage, name_, resource);
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

private:
    QString path_;
    QString name_;
    QString root_;
};

}  // namespace

// eq > 0 skips lines without '=' and lines with an empty name; the value is everything after the
// first '=', so "Name=a=b" gives "a=b".
QString nameValue(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QString ProgramResources::productTitle() const {
    return nameValue(productInfo, QStringLiteral("softvernew"));
}

void ResourceLoader::load(const QString& programFolder) {
    // The working folder comes first, as it always has; the executable's folder and the
    // program folder follow so that a program started from elsewhere still finds its files.
    QStringList folders{QDir::currentPath()};
    // Without an application object only the working folder and the program folder are searched.
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty()) folders << programFolder;
    loadFrom(folders);
}

void ResourceLoader::loadFrom(const QStringList& folders) {
    const QString resourceName = QString::fromUtf8(kResourceFileName);
    const QString interfaceName = QString::fromUtf8(kInterfaceFileName);
    // Both files are found before either is registered, so a missing ResIntf.dll throws before any
    // resource is touched.
    const QString resourcePath = findFile(resourceName, folders);
    if (resourcePath.isEmpty()) fail(kResourceFileMissingMessage, resourceName);
    const QString interfacePath = findFile(interfaceName, folders);
    if (interfacePath.isEmpty()) fail(kResourceFileMissingMessage, interfaceName);

    // Separate roots let the two files hold the same resource names without clashing; both objects
    // unregister when this function ends, after every read.
    const RegisteredFile resourceFile(resourcePath, resourceName, QStringLiteral("/jxc-res"));
    const RegisteredFile interfaceFile(interfacePath, interfaceName, QStringLiteral("/jxc-intf"));

    // Everything is read into a new set first, so a failure keeps the previous one whole.
    ProgramResources loaded;
    loaded.splash = resourceFile.image(QStringLiteral("SPLASHBMP"));
    loaded.login = resourceFile.image(QStringLiteral("LOGINBMP"));
    loaded.tabUp = resourceFile.image(QStringLiteral("TAB_UP"));
    loaded.tabDown = resourceFile.image(QStringLiteral("TAB_DOWN"));
    loaded.buttonUp = resourceFile.image(QStringLiteral("BUTTON_UP"));
    loaded.buttonDown = resourceFile.image(QStringLiteral("BUTTON_DOWN"));
    // These lines are replaced below, but OEMINFO must still be present, since lines throws on a
    // missing resource.
    loaded.productInfo = resourceFile.lines(QStringLiteral("OEMINFO"));
    loaded.goodsFieldDefs = resourceFile.lines(QStringLiteral("GOODSFIELDDEF"));
    // The interface file's version texts take the place of the product information.
    loaded.productInfo = interfaceFile.lines(QStringLiteral("VerInfo"));

    // Reached only when every read succeeded; until then the published set is untouched.
    state().resources = std::move(loaded);
    state().loaded = true;
}

bool ResourceLoader::isLoaded() {
    return state().loaded;
}

const ProgramResources& ResourceLoader::resources() {
    return state().resources;
}

}  // namespace jxc
