/*
 * Helpers for the trade document windows: input checks, the price column for a price class, stock
 * queries per warehouse, the sales mode kept in the settings file, goods points, and the data
 * behind printed documents. Printing runs in a fixed order. documentPrint picks the template.
 * draftHeaderDataset or savedHeaderDataset builds the one-row header, and linesDataset or
 * savedLinesDataset builds the lines, each with looked-up names appended. prepareDocumentReport
 * then loads the template and hands the engine both datasets and the variables. Most queries
 * splice db::quoted values into the statement text instead of binding them.
 */
#include "documents/sales_data.h"

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/amountwords.h"
#include "core/util/inifile.h"
#include "core/util/money.h"
#include "core/widgets/messageservice.h"
#include "crm/points.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

namespace {

// The first column of the first row of a statement, empty when there is none.
QString firstText(Tdm& dm, const QString& sql, const QString& column) {
    // Returns the named column of the first row, or an empty string when the statement yields no
    // rows.
    db::ResultSet rs = dm.db().open(sql);
    if (rs.isEmpty()) return {};
    rs.first();
    return rs.asString(column);
}

QString nameOf(Tdm& dm, const char* table, const QString& code) {
    // An empty code returns an empty name without running a query.
    if (code.isEmpty()) return {};
    return firstText(dm,
                     QStringLiteral("select * from %1 where bianhao = ").arg(QLatin1String(table)) +
                         db::quoted(code),
                     QStringLiteral("mingcheng"));
}

// The account's name is its leixing and kahao columns joined with nothing between them, or empty
// when the code is empty or unknown.
QString accountNameOf(Tdm& dm, const QString& code) {
    if (code.isEmpty()) return {};
    db::ResultSet rs =
        dm.db().open(QStringLiteral("select * from gscc where bianhao = ") + db::quoted(code));
    if (rs.isEmpty()) return {};
    rs.first();
    return rs.asString(QStringLiteral("leixing")) + rs.asString(QStringLiteral("kahao"));
}

// The goods columns a printed line shows beside its code.
const QStringList& goodsNameColumns() {
    // GoodsNames and linesDataset match values to these names by position, so this order must stay
    // the same as GoodsNames' select list.
    static const QStringList columns{QStringLiteral("mingcheng"), QStringLiteral("guige"),
                                     QStringLiteral("xinghao"), QStringLiteral("yanse"),
                                     QStringLiteral("danwei")};
    return columns;
}

// The goods' names of a line, read once per goods item.
class GoodsNames {
public:
    explicit GoodsNames(Tdm& dm) : dm_(dm) {}
    const QVariantList& of(const QString& goods) {
        // The cache key is lowercased, so "AB1" and "ab1" share one lookup.
        const QString key = goods.toLower();
        auto found = cache_.find(key);
        if (found != cache_.end()) return *found;
        QVariantList values;
        db::ResultSet rs = dm_.db().open(
            QStringLiteral("select mingcheng,guige,xinghao,yanse,danwei from sp where bianhao = ") +
            db::quoted(goods));
        // Unknown goods get one null value per name column, so every printed line still has five
        // extra values.
        rs.first();
        for (const QString& column : goodsNameColumns())
            values << (rs.isEmpty() ? QVariant() : rs.value(column));
        return *cache_.insert(key, values);
    }

private:
    Tdm& dm_;
    QHash<QString, QVariantList> cache_;
};

// Only the columns the engine reports as Currency are passed on as money columns.
QStringList moneyColumnsOf(const db::ResultSet& rs) {
    QStringList money;
    for (int c = 0; c < rs.columnCount(); ++c)
        if (rs.column(c).type == db::JetType::Currency) money << rs.column(c).name;
    return money;
}

// Every row of a set with extra columns after its own; the set's cursor is left where it was.
reports::ReportDataset datasetOf(const db::ResultSet& source, const QStringList& extraColumns,
                                 const std::function<QVariantList(const db::ResultSet&)>& extra) {
    // The cursor position is saved and restored around the loop; a negative position means no
    // current row and is left as it is.
    db::ResultSet rs = source;
    QStringList columns = rs.columnNames();
    columns << extraColumns;
    QList<QVariantList> rows;
    const int position = rs.position();
    for (rs.first(); !rs.eof(); rs.next()) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.value(c);
        // The extra values follow the row's own columns, in the same order as extraColumns.
        row << extra(rs);
        rows << row;
    }
    if (position >= 0) rs.setPosition(position);
    return reports::ReportDataset(columns, rows, moneyColumnsOf(rs));
}

// Only sales and customer returns carry a jifen column in their printed header.
bool earnsPoints(DocumentKind kind) {
    return kind == DocumentKind::Sale || kind == DocumentKind::CustomerReturn;
}

}  // namespace

// ---- parked lines ----

ParkedHeader parkedHeader(Tdm& dm, const QList<QHash<QString, QVariant>>& rows) {
    ParkedHeader h;
    // The warehouse and customer come from the first parked row. With no rows both stay empty and
    // the names are empty too.
    if (!rows.isEmpty()) {
        h.warehouse = rows.first().value(QStringLiteral("ckbianhao")).toString();
        h.customer = rows.first().value(QStringLiteral("khbianhao")).toString();
    }
    h.warehouseName = nameOf(dm, "ck", h.warehouse);
    h.customerName = nameOf(dm, "khinfo", h.customer);
    return h;
}

// ---- checks and prices ----

QString documentCheckMessage(DocumentKind kind, const QString& warehouse, const QString& partner,
                             const QString& staff, const QString& account, int lineCount) {
    const bool supplier = kind == DocumentKind::Purchase || kind == DocumentKind::SupplierReturn;
    // The first missing field decides the message: with both warehouse and partner empty, only the
    // warehouse is asked for.
    if (warehouse.isEmpty()) return QStringLiteral("请选择仓库名称");
    if (partner.isEmpty())
        return supplier ? QStringLiteral("请选择供货商名称") : QStringLiteral("请选择客户的名称");
    if (staff.isEmpty()) return QStringLiteral("请选择业务员名称");
    if (account.isEmpty()) return QStringLiteral("请选择支出账号");
    if (lineCount <= 0) return QStringLiteral("账单号不能为空");
    return {};
}

QString priceColumnOfClass(int priceClass) {
    // Classes 1 to 4 pick pfjia to pfjia4; any other value, 0 included, picks lsjia.
    switch (priceClass) {
        case 1:
            return QStringLiteral("pfjia");
        case 2:
            return QStringLiteral("pfjia2");
        case 3:
            return QStringLiteral("pfjia3");
        case 4:
            return QStringLiteral("pfjia4");
        default:
            return QStringLiteral("lsjia");
    }
}

// ---- barcode and stock ----

QString stockedBarcodeQuery(const QString& barcode, const QString& warehouse) {
    return stockedGoodsQuery(QStringLiteral("tiaoxingma"), barcode, warehouse);
}

QString stockedGoodsQuery(const QString& column, const QString& value, const QString& warehouse) {
    // The column name goes into the text unquoted and only the value is quoted. A goods row
    // matches only if kc holds a row for it in that warehouse.
    return QStringLiteral("select * from sp where ") + column + "=" + db::quoted(value) +
           QStringLiteral(" and (bianhao in (select spbianhao from kc where ckbianhao= ") +
           db::quoted(warehouse) + QStringLiteral("))");
}

QString notInWarehouseMessage(const QString& warehouseName) {
    return QStringLiteral("仓库") + warehouseName + QStringLiteral("里暂无此商品");
}

std::optional<double> warehouseStock(Tdm& dm, const QString& warehouse, const QString& goods) {
    db::ResultSet rs =
        dm.db().open(QStringLiteral("select * from kc where ckbianhao=") + db::quoted(warehouse) +
                     QStringLiteral(" and spbianhao=") + db::quoted(goods));
    // nullopt means no kc row at all, which callers treat differently from a stock of zero.
    if (rs.isEmpty()) return std::nullopt;
    rs.first();
    return rs.asDouble(QStringLiteral("kcshuliang"));
}

bool confirmStock(Tdm& dm, const QString& warehouse, const QString& goods, double inLines,
                  double quantity) {
    const std::optional<double> stock = warehouseStock(dm, warehouse, goods);
    // No stock row is accepted without asking. Otherwise the stock must cover what the lines
    // already hold plus the new quantity: stock 5 with 3 in lines accepts 2, but asks for 3.
    if (!stock || *stock >= inLines + quantity) return true;
    return MessageService::current().ask(QString::fromUtf8(kShortStockQuestion),
                                         QStringLiteral("库存数量：") + QString::number(*stock));
}

// ---- sales mode and points ----

QString storedSalesMode(const IniFile& settings) {
    const QString mode =
        settings.readString(QStringLiteral("xs"), QStringLiteral("xs"), QStringLiteral("零售"));
    // An empty stored value also falls back to 零售.
    return mode.isEmpty() ? QStringLiteral("零售") : mode;
}

void storeSalesMode(IniFile& settings, const QString& mode) {
    settings.writeString(QStringLiteral("xs"), QStringLiteral("xs"), mode);
}

QString otherSalesMode(const QString& mode) {
    // Any mode other than 批发, including an unknown one, switches to 批发.
    return mode == QStringLiteral("批发") ? QStringLiteral("零售") : QStringLiteral("批发");
}

QString salesModeTitle(const IniFile& settings) {
    const QString title = settings.readString(QStringLiteral("xs"), QStringLiteral("name"),
                                              QStringLiteral("销售方式"));
    return title.isEmpty() ? QStringLiteral("销售方式") : title;
}

void applySalesMode(db::ResultSet& lines, const QString& mode) {
    const int position = lines.position();
    for (lines.first(); !lines.eof(); lines.next()) {
        // Every line gets the same sfpf value, and each change is posted row by row.
        lines.setValue(QStringLiteral("sfpf"), mode);
        lines.post();
    }
    if (position >= 0) lines.setPosition(position);
}

bool showsLinePoints(const IniFile& settings) {
    return crm::readPointsRule(settings).kind == crm::PointsRule::PerGoods;
}

// Sums per-unit goods points times quantity, reading each goods item once. Lines of 3 and 1 units
// of goods worth 2 points give 8; unknown goods count 0.
double goodsPointsOf(Tdm& dm, const QList<DocumentLine>& lines) {
    QHash<QString, double> perUnit;
    double total = 0;
    for (const DocumentLine& l : lines) {
        const QString key = l.goods.toLower();
        if (!perUnit.contains(key))
            perUnit.insert(key, dm.db()
                                    .scalar(QStringLiteral("select jifen from sp where bianhao=") +
                                            db::quoted(l.goods))
                                    .toDouble());
        total += perUnit.value(key) * l.quantity;
    }
    return total;
}

// ---- printing ----

DocumentPrint documentPrint(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Purchase:
            return {QStringLiteral("进货单.fr3"), QStringLiteral("jinhuo_xs_pas"),
                    QStringLiteral("进货单打印选项")};
        case DocumentKind::Sale:
            return {QStringLiteral("提货单.fr3"), QStringLiteral("xs_xs_pas"),
                    QStringLiteral("销售单打印选项")};
        case DocumentKind::CustomerReturn:
            return {QStringLiteral("提货退货单.fr3"), QStringLiteral("khth_xs_pas"),
                    QStringLiteral("客户退货打印选项")};
        case DocumentKind::SupplierReturn:
            return {QStringLiteral("进货退货单.fr3"), QStringLiteral("gsth_xs_pas"),
                    QStringLiteral("公司退货打印选项")};
    }
    // Reached only for a value outside the four kinds; it gives an empty template name.
    return {};
}

reports::ReportEngine::VariableSource documentVariables(Tdm& dm, double due, double paid) {
    // The company and user names are read once here; the returned function works from these
    // copies.
    const QString company = dm.companyName();
    const QString user =
        dm.db()
            .scalar(QStringLiteral("select name from log where id=") + QString::number(dm.userId))
            .toString();
    // The function keeps a pointer to dm's settings, so dm must outlive the engine's use of it.
    const IniFile* settings = &dm.settings();
    return [=](const QString& name) -> std::optional<QString> {
        if (name == QStringLiteral("公司名称")) return company;
        if (name == QStringLiteral("操作员")) return user;
        if (name == QStringLiteral("金额大写")) return amountInWords(due);
        if (name == QStringLiteral("兑付金额大写")) return amountInWords(paid);
        return reports::goodsCaption(*settings, name);
    };
}

reports::ReportDataset draftHeaderDataset(Tdm& dm, DocumentKind kind, const DocumentHeader& header,
                                          const QList<DocumentLine>& lines) {
    // The quantity and total are summed from the lines, not taken from the header.
    double quantity = 0, total = 0;
    for (const DocumentLine& l : lines) {
        quantity += l.quantity;
        total += l.amount;
    }
    bool readable = false;
    // Discount text that is not a number prints as 0.
    const double discount = header.discountText.trimmed().toDouble(&readable);
    QStringList columns{"fdbianhao", "liushuihao",   "zddanjuhao", "riqi",  "khbianhao",
                        "ckbianhao", "jbywybianhao", "zshuliang",  "zjine", "yfjine",
                        "sfjine",    "qkjine",       "zhekou",     "qita",  "gscc",
                        "beizhu",    "chae",         "zdyouhui"};
    // Values pair with the column names by position, so the two lists must grow together. When the
    // difference is a discount, qkjine prints 0. zdyouhui is then total minus paid (100 − 95 = 5);
    // otherwise it is total minus due (100 − 98 = 2).
    QVariantList row{header.store,
                     header.number,
                     header.ownNumber,
                     header.date,
                     header.partner,
                     header.warehouse,
                     header.staff,
                     quantity,
                     total,
                     header.due,
                     header.paid,
                     header.owedIsDiscount ? 0.0 : header.owed,
                     readable ? discount : 0.0,
                     header.other,
                     header.account,
                     header.remark,
                     header.owedIsDiscount ? QStringLiteral("优惠") : QStringLiteral("处理"),
                     header.owedIsDiscount ? total - header.paid : total - header.due};
    if (kind == DocumentKind::Sale) {
        columns << "sfpf"
                << "djzhuangtai";
        // djzhuangtai repeats the owed amount, or 0 when the difference was a discount.
        row << header.salesWay << (header.owedIsDiscount ? 0.0 : header.owed);
    }
    if (earnsPoints(kind)) {
        // When the points rule yields no value, jifen is left null.
        const std::optional<double> points = crm::documentPoints(
            crm::readPointsRule(dm.settings()), goodsPointsOf(dm, lines), header.paid);
        columns << "jifen";
        row << (points ? QVariant(*points) : QVariant());
    }
    const bool supplier = kind == DocumentKind::Purchase || kind == DocumentKind::SupplierReturn;
    columns << "khmc"
            << "ckmc"
            << "ywymc"
            << "zhmc";
    // Names already held by the header win; otherwise they are looked up, with suppliers in gy and
    // customers in khinfo.
    row << (header.partnerName.isEmpty() ? nameOf(dm, supplier ? "gy" : "khinfo", header.partner)
                                         : header.partnerName)
        << nameOf(dm, "ck", header.warehouse) << nameOf(dm, "yewuyuan", header.staff)
        << (header.accountText.isEmpty() ? accountNameOf(dm, header.account) : header.accountText);
    return reports::ReportDataset(
        columns, {row}, {"zjine", "yfjine", "sfjine", "qkjine", "qita", "zdyouhui", "djzhuangtai"});
}

reports::ReportDataset linesDataset(Tdm& dm, const db::ResultSet& lines) {
    GoodsNames names(dm);
    // The names cache lives only for this call. datasetOf runs the lambda before returning, so the
    // reference capture is valid.
    return datasetOf(lines, goodsNameColumns(), [&](const db::ResultSet& rs) {
        return names.of(rs.asString(QStringLiteral("spbianhao")));
    });
}

QString tendersText(Tdm& dm, DocumentKind kind, const QString& number) {
    // Without a zfmx table there are no tenders and the text is empty.
    if (!dm.db().tableExists(QStringLiteral("zfmx"))) return {};
    db::ResultSet rs = dm.db().open(
        QStringLiteral("select zhmc,jine from zfmx where gl=? and liushuihao=? order by id"),
        {QString::fromLatin1(kindInfo(kind).headerTable), number});
    QStringList parts;
    for (rs.first(); !rs.eof(); rs.next())
        parts << rs.asString("zhmc") + QLatin1Char(' ') + moneyText(rs.asDouble("jine"));
    return parts.join(QStringLiteral("，"));
}

reports::ReportDataset savedHeaderDataset(Tdm& dm, DocumentKind kind, const QString& number) {
    const KindInfo& info = kindInfo(kind);
    db::ResultSet rs = dm.db().open(
        QStringLiteral("select * from %1 where liushuihao=").arg(QLatin1String(info.headerTable)) +
        db::quoted(number));
    const bool supplier = kind == DocumentKind::Purchase || kind == DocumentKind::SupplierReturn;
    // The tender text is read once and repeated for every header row.
    const QString tenders = tendersText(dm, kind, number);
    return datasetOf(rs, {"khmc", "ckmc", "ywymc", "zhmc", "skfs"}, [&](const db::ResultSet& row) {
        return QVariantList{
            nameOf(dm, supplier ? "gy" : "khinfo", row.asString(QStringLiteral("khbianhao"))),
            nameOf(dm, "ck", row.asString(QStringLiteral("ckbianhao"))),
            nameOf(dm, "yewuyuan", row.asString(QStringLiteral("jbywybianhao"))),
            accountNameOf(dm, row.asString(QStringLiteral("gscc"))), tenders};
    });
}

reports::ReportDataset savedLinesDataset(Tdm& dm, DocumentKind kind, const QString& number) {
    const KindInfo& info = kindInfo(kind);
    return linesDataset(dm, dm.db().open(QStringLiteral("select * from %1 where liushuihao=")
                                             .arg(QLatin1String(info.lineTable)) +
                                         db::quoted(number)));
}

void prepareDocumentReport(reports::ReportEngine& engine, Tdm& dm, DocumentKind kind,
                           const reports::ReportDataset& header,
                           const reports::ReportDataset& lines, double due, double paid) {
    engine.load(reports::reportPath(dm.programFolder(), documentPrint(kind).templateName));
    // The names frxDBDatasetz and frxDBDatasetc are the ones the template binds to, and the
    // template must be loaded before they are set.
    engine.setDataset(QStringLiteral("frxDBDatasetz"), header);
    engine.setDataset(QStringLiteral("frxDBDatasetc"), lines);
    engine.setVariables(documentVariables(dm, due, paid));
}

}  // namespace jxc::documents
