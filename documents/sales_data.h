#pragma once
// What the sales window and the two return windows do besides posting: the parked lines of the
// sales window, the barcode statement that finds only goods stocked in a warehouse, the
// short-stock question, the sales mode, the points column and the data and variables of their
// printed documents. No widgets: the windows call these and the tests run them alone.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/db/resultset.h"
#include "documents/documentdata.h"
#include "reports/reportengine.h"

namespace jxc {
class IniFile;
class Tdm;
}  // namespace jxc

namespace jxc::documents {

// The warehouse and customer a sales window takes over with parked lines, with their names.
struct ParkedHeader {
    QString warehouse, warehouseName;
    QString customer, customerName;
};
// Looks the names up ("select * from ck where bianhao = ", "select * from khinfo where
// bianhao = "); a code whose record is gone keeps an empty name.
// The warehouse and customer are those of the first line.
ParkedHeader parkedHeader(Tdm& dm, const QList<QHash<QString, QVariant>>& rows);

// The first failed check before saving a sale or a return, empty when all pass: the warehouse,
// counterpart ("请选择客户的名称" or "请选择供货商名称"), staff and account fields, filled when
// their text is not empty, then the lines.
QString documentCheckMessage(DocumentKind kind, const QString& warehouse, const QString& partner,
                             const QString& staff, const QString& account, int lineCount);

// The price column of a customer's wholesale class: 0 lsjia, 1 pfjia, 2 pfjia2, 3 pfjia3,
// 4 pfjia4 (any other class counts as retail).
QString priceColumnOfClass(int priceClass);

// The barcode statement of the sales and supplier-return windows: only goods with a stock row
// in the warehouse are found.
QString stockedBarcodeQuery(const QString& barcode, const QString& warehouse);
// The same for the goods whose column (bianhao: a further unit's goods) has that value.
QString stockedGoodsQuery(const QString& column, const QString& value, const QString& warehouse);
// "仓库" + name + "里暂无此商品": the barcode found no goods stocked in the warehouse.
QString notInWarehouseMessage(const QString& warehouseName);

inline constexpr char kShortStockQuestion[] = "库存数量不足是否继续添加?";
// The stock of a goods item in a warehouse (kc.kcshuliang); nothing when it has no kc row.
std::optional<double> warehouseStock(Tdm& dm, const QString& warehouse, const QString& goods);
// Before a sale takes quantity of a goods item that the lines already hold inLines of: when the
// warehouse's stock is below inLines + quantity, asks "库存数量不足是否继续添加?" captioned
// "库存数量：" + the stock. True to go on (also without a kc row, where there is nothing to check).
bool confirmStock(Tdm& dm, const QString& warehouse, const QString& goods, double inLines,
                  double quantity);

// Sales mode: "零售" (retail) or "批发" (wholesale).
QString storedSalesMode(const IniFile& settings);  // xs/xs, default "零售"
void storeSalesMode(IniFile& settings, const QString& mode);
QString otherSalesMode(const QString& mode);
// The title of the sales mode column: xs/name, default "销售方式".
QString salesModeTitle(const IniFile& settings);
// Writes the mode into sfpf of every line of the set (cached edits only).
void applySalesMode(db::ResultSet& lines, const QString& mode);

// Whether the points column ("客户积分" of a sale, "减去的积分" of a customer return) is shown:
// only under the points rule "sp", where the points come from the goods.
bool showsLinePoints(const IniFile& settings);
// The sum over lines of sp.jifen × shuliang.
double goodsPointsOf(Tdm& dm, const QList<DocumentLine>& lines);

// The printed document of a window: its template, its [printshow] key and the title of its
// print option dialog.
struct DocumentPrint {
    QString templateName;
    QString printKey;
    QString optionTitle;
};
DocumentPrint documentPrint(DocumentKind kind);

// The variables a document template asks for: "公司名称", "操作员" (the logged-in user),
// "金额大写" (the amount due in capitals), "兑付金额大写" (the amount paid, refunded or received)
// and the goods captions of the settings section sp.
reports::ReportEngine::VariableSource documentVariables(Tdm& dm, double due, double paid);

// The header row of a document that is not saved yet, as the print draft shows it: the values
// of the window, the points by the rule, the stored discount and the treatment of the
// difference, with the names of customer, warehouse, staff and account. Nothing is written.
reports::ReportDataset draftHeaderDataset(Tdm& dm, DocumentKind kind, const DocumentHeader& header,
                                          const QList<DocumentLine>& lines);
// The lines of a line set with the goods' name, guige, model, colour and unit.
reports::ReportDataset linesDataset(Tdm& dm, const db::ResultSet& lines);
// The tenders of a document paid into several accounts, as printed: "现金0 30.00，微信 7.00";
// empty for a document paid into one account.
QString tendersText(Tdm& dm, DocumentKind kind, const QString& number);
// A saved document, read back from the database: its header row with the names beside the
// codes (and its tenders, skfs), and its lines with the goods' names.
reports::ReportDataset savedHeaderDataset(Tdm& dm, DocumentKind kind, const QString& number);
reports::ReportDataset savedLinesDataset(Tdm& dm, DocumentKind kind, const QString& number);

// Loads the window's template with the datasets frxDBDatasetz (header) and frxDBDatasetc
// (lines) and the variables.
void prepareDocumentReport(reports::ReportEngine& engine, Tdm& dm, DocumentKind kind,
                           const reports::ReportDataset& header,
                           const reports::ReportDataset& lines, double due, double paid);

}  // namespace jxc::documents
