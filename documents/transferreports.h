#pragma once
// The printed transfer and the printed transfer list: their datasets with the warehouse and staff
// names beside the codes. No widgets.

#include <QString>

#include "core/db/resultset.h"
#include "reports/reportengine.h"

namespace jxc {
class Tdm;
}

namespace jxc::documents {

// The key of the transfer's print option in [printshow], and the option dialog's title.
inline constexpr char kTransferPrintKey[] = "diaoboz_pas";
inline constexpr char kTransferPrintTitle[] = "调拨单打印选项";

// Header rows of diaoboz with ck0mc, ck1mc (the warehouses' names) and ywymc (the staff name).
reports::ReportDataset transferHeaderDataset(Tdm& dm, const db::ResultSet& headers);

// Loads report/调拨单.fr3 for the stored transfer: frxDBDatasetz its header, frxDBDatasetc its
// lines with the goods' names, and the document variables (company, operator, goods captions).
void prepareTransferReport(reports::ReportEngine& engine, Tdm& dm, const QString& number);

}  // namespace jxc::documents
