/*
 * Appends the first "*.ext" of a filter to a path without an extension.
 */
#include "core/widgets/filefilters.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace jxc::filefilters {

QString withFilterSuffix(const QString& path, const QString& filter) {
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    // Only letters and digits after "*." count, so "所有文件 (*)" has no match and the path stays as
    // typed.
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = firstPattern.match(filter);
    if (!m.hasMatch()) return path;
    return path + '.' + m.captured(1);
}

}  // namespace jxc::filefilters
