/*
 * Turns grid layouts into INI sections and back through IniFile. save writes a columns count and
 * numbered colN entries of the form field,width,visible,sort, replacing the window's section in
 * one write. restore reads the section once and collects the colN entries by their number. It
 * keeps those within the count and parses each with parseColumn, dropping the ones that fail.
 * sortText and sortFromText give the sort marker one text form in both directions.
 */
#include "core/util/gridlayout.h"

#include "core/util/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <exception>

namespace jxc {

namespace {

// None breaks out to the final return, so it shares "none" with any value the switch does not
// name.
QString sortText(SortMarker sort) {
    switch (sort) {
        case SortMarker::Ascending:
            return QStringLiteral("asc");
        case SortMarker::Descending:
            return QStringLiteral("desc");
        case SortMarker::None:
            break;
    }
    return QStringLiteral("none");
}

// Letter case and surrounding spaces are ignored, so " ASC " reads as Ascending. Any other text
// gives nullopt, which makes parseColumn reject the column.
std::optional<SortMarker> sortFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"none") return SortMarker::None;
    if (t == u"asc") return SortMarker::Ascending;
    if (t == u"desc") return SortMarker::Descending;
    return std::nullopt;
}

// Splits on every comma and takes the last three parts as width, visible and sort, joining the
// rest back as the field: "a,b,80,1,none" gives field "a,b" and width 80. Fewer than four parts
// cannot hold a field.
std::optional<GridColumn> parseColumn(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() < 4) return std::nullopt;
    const qsizetype n = parts.size();
    GridColumn column;
    column.field = parts.mid(0, n - 3).join(u',').trimmed();
    bool widthOk = false;
    bool visibleOk = false;
    column.width = parts[n - 3].trimmed().toInt(&widthOk);
    const int visible = parts[n - 2].trimmed().toInt(&visibleOk);
    const auto sort = sortFromText(parts[n - 1]);
    // Rejects an empty field, a non-numeric or negative width, a visible value other than 0 or 1,
    // and an unknown sort text.
    if (column.field.isEmpty() || !widthOk || column.width < 0 || !visibleOk ||
        (visible != 0 && visible != 1) || !sort)
        return std::nullopt;
    column.visible = visible == 1;
    column.sort = *sort;
    return column;
}

}  // namespace

GridLayoutStore::GridLayoutStore(QString iniPath) : iniPath_(std::move(iniPath)) {}

bool GridLayoutStore::save(const QString& windowName, const GridLayout& layout) const {
    // A blank window name is refused before anything is built or written.
    if (windowName.trimmed().isEmpty()) return false;
    IniPairs pairs;
    // restore uses this count as the highest colN number it reads.
    pairs.append({QStringLiteral("columns"), QString::number(layout.size())});
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const GridColumn& c = layout[i];
        // A field with a line break would spill its entry over two lines. The whole save returns
        // false here, before the file is touched.
        if (c.field.trimmed().isEmpty() || c.field.contains(u'\n') || c.field.contains(u'\r'))
            return false;
        pairs.append({QStringLiteral("col%1").arg(i + 1), QStringLiteral("%1,%2,%3,%4")
                                                              .arg(c.field.trimmed())
                                                              .arg(c.width)
                                                              .arg(c.visible ? 1 : 0)
                                                              .arg(sortText(c.sort))});
    }
    try {
        // A failed mkpath returns before any write. Exceptions from IniFile, such as an unwritable
        // file or an invalid section name, become false.
        if (!QDir().mkpath(QFileInfo(iniPath_).absolutePath())) return false;
        IniFile(iniPath_).replaceSection(windowName, pairs);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<GridLayout> GridLayoutStore::restore(const QString& windowName) const {
    const IniFile ini(iniPath_);
    if (!ini.exists() || !ini.sectionExists(windowName)) return std::nullopt;
    // One read of the section; the column entries are then taken by their number, so a
    // damaged or missing entry costs only itself.
    const IniPairs pairs = ini.readSection(windowName);
    // A missing or non-numeric columns entry leaves count at 0, which drops every colN entry, so
    // restore returns nothing.
    int count = 0;
    QMap<int, QString> entries;
    for (const auto& [key, value] : pairs) {
        const QString k = key.toLower();
        bool ok = false;
        if (k == u"columns") {
            count = value.trimmed().toInt(&ok);
            if (!ok) count = 0;
        } else if (k.startsWith(u"col")) {
            // "col12" gives 12, while keys such as "colx" fail toInt and are ignored. The QMap
            // orders entries by number, so col10 comes after col2.
            const int number = k.mid(3).toInt(&ok);
            if (ok && number > 0) entries.insert(number, value);
        }
    }
    GridLayout layout;
    // Entries numbered above count are left out and gaps are allowed: col1 and col3 with columns=3
    // give two columns.
    for (auto it = entries.cbegin(); it != entries.cend() && it.key() <= count; ++it)
        if (auto column = parseColumn(it.value())) layout.append(*column);
    if (layout.isEmpty()) return std::nullopt;
    return layout;
}

}  // namespace jxc
