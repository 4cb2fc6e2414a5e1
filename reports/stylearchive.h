#pragma once
// Unpacking the template style archives (zip files) over the report folder. Only Qt Core and
// libzip: the archives come from outside, and this is what reads them.

#include <QString>
#include <QStringList>

namespace jxc::reports {

// Extracts the archives, in order, into reportFolder: folders stored in them are created and
// files of the same names replaced, later archives winning. Every archive is read completely
// into a temporary folder before anything in reportFolder changes, so a missing or damaged
// archive leaves the folder as it was. An archive that names a place outside the folder, or
// that would unpack to more than kMaxUnpackedBytes, counts as damaged. Returns an empty text or
// the message for the user.
QString unpackArchives(const QString& reportFolder, const QStringList& archives);

// Report templates are small; an archive that unpacks to more is not a style archive.
inline constexpr qint64 kMaxUnpackedBytes = 64 * 1024 * 1024;

}  // namespace jxc::reports
