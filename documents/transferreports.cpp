/*
 * Builds the print data for a stored warehouse transfer. namesOf reads a master table into a map
 * from lower-cased code to name. transferHeaderDataset copies every header row and appends the two
 * warehouse names and the staff name looked up in those maps. prepareTransferReport loads the
 * transfer report, then hands it the header dataset, the lines dataset and the document variables.
 */
#include "documents/transferreports.h"

#include <QHash>

#include "core/services/dm.h"
#include "documents/sales_data.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

namespace {

// The names of a master table by lower-case code, read once.
QHash<QString, QString> namesOf(Tdm& dm, const char* table) {
    // Keys are lower-cased so that lookups ignore case; if two codes differ only in case, the row
    // read last wins, because insert overwrites.
    QHash<QString, QString> names;
    db::ResultSet rs =
        dm.db().open(QStringLiteral("select bianhao,mingcheng from ") + QLatin1String(table));
    for (rs.first(); !rs.eof(); rs.next())
        names.insert(rs.asString("bianhao").toLower(), rs.asString("mingcheng"));
    return names;
}

}  // namespace

reports::ReportDataset transferHeaderDataset(Tdm& dm, const db::ResultSet& headers) {
    // Both maps are read once per call, not once per row.
    const QHash<QString, QString> warehouses = namesOf(dm, "ck");
    const QHash<QString, QString> staff = namesOf(dm, "yewuyuan");
    db::ResultSet rs = headers;
    QStringList columns = rs.columnNames();
    // The three names go after all original columns, matching the order in which each row appends
    // its values below.
    columns << "ck0mc"
            << "ck1mc"
            << "ywymc";
    const int source = rs.columnIndex("ckbianhao0");
    const int target = rs.columnIndex("ckbianhao1");
    const int person = rs.columnIndex("jbywybianhao");
    QList<QVariantList> rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.valueAt(r, c);
        // A code with no match yields an empty name rather than an error, e.g. a ckbianhao0 of
        // "CK01" is looked up as "ck01".
        row << warehouses.value(rs.valueAt(r, source).toString().toLower())
            << warehouses.value(rs.valueAt(r, target).toString().toLower())
            << staff.value(rs.valueAt(r, person).toString().toLower());
        rows << row;
    }
    return reports::ReportDataset(columns, rows);
}

void prepareTransferReport(reports::ReportEngine& engine, Tdm& dm, const QString& number) {
    engine.load(reports::reportPath(dm.programFolder(), QStringLiteral("调拨单.fr3")));
    engine.setDataset(
        QStringLiteral("frxDBDatasetz"),
        transferHeaderDataset(dm, dm.db().open(QStringLiteral("select * from diaoboz where "
                                                              "liushuihao = ?"),
                                               {number})));
    engine.setDataset(
        QStringLiteral("frxDBDatasetc"),
        linesDataset(dm, dm.db().open(QStringLiteral("select * from diaoboc where liushuihao = ?"),
                                      {number})));
    engine.setVariables(documentVariables(dm, 0, 0));
}

}  // namespace jxc::documents
