#pragma once
// A temporary folder for one test, removed when the test ends.

#include <QString>
#include <QTemporaryDir>

namespace jxc::test {

class TempFolder {
public:
    TempFolder();
    // Absolute path of a file or folder inside the temporary folder.
    QString path(const QString& relative = {}) const;
    // Writes a text file (UTF-8), creating the folders on the way; returns its path.
    QString write(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};

}  // namespace jxc::test
