/*
 * Turns the shared entry window into the purchase receipt window and supplies the purchase hooks:
 * field checks, the goods filter, posting, printing and the options windows. The free functions
 * hold the check, refusal and report rules, so they can be used without a window.
 * fillPurchaseReport reads the saved header and its lines back by document number. It turns them
 * into report datasets, adding names looked up from the master tables. Printing after a save
 * builds an engine, loads the purchase template, fills it through fillPurchaseReport and shows it.
 */
#include "documents/jinhuo_xs_frm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/amountwords.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/counterpartpicker.h"
#include "documents/prompt.h"
#include "masterdata/tb_jiben_frm.h"
#include "reports/printoptions.h"
#include "reports/printshow_frm.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

namespace {

// A dataset of a result's rows with computed columns added after its own.
using Extra = std::pair<QString, std::function<QVariant(const db::ResultSet&)>>;
// Walks the result from its first row to its end. For each row it copies every column, then calls
// each extra function on the current row, so an extra can read any column of that row. Only the
// result's own Currency columns are marked as money; extra columns never are. For example, a
// header with 3 columns and 4 extras gives rows of 7 values.
reports::ReportDataset datasetWith(db::ResultSet rs, const QList<Extra>& extra) {
    QStringList columns = rs.columnNames();
    QStringList money;
    for (int i = 0; i < rs.columnCount(); ++i)
        if (rs.column(i).type == db::JetType::Currency) money << rs.column(i).name;
    for (const Extra& e : extra)
        columns << e.first;
    QList<QVariantList> rows;
    for (rs.first(); !rs.eof(); rs.next()) {
        QVariantList row;
        for (int i = 0; i < rs.columnCount(); ++i)
            row << rs.value(i);
        for (const Extra& e : extra)
            row << e.second(rs);
        rows << row;
    }
    return reports::ReportDataset(columns, rows, money);
}

// The name of a master record by its code, empty when there is none.
QString nameOf(const QString& sql, const QString& code, const QString& column = "mingcheng") {
    // An empty code gives an empty name without running a query; a code with no matching row does
    // the same.
    if (code.isEmpty()) return {};
    // The SQL passed in ends with the comparison, and the quoted code completes it.
    db::ResultSet rs = dm().db().open(sql + db::quoted(code));
    if (rs.isEmpty()) return {};
    rs.first();
    return rs.asString(column);
}

}  // namespace

QString purchaseCheckMessage(const QString& warehouse, const QString& supplier,
                             const QString& staff, const QString& account, int lineCount) {
    // The checks run in field order, so only the first missing field is reported. A line count of
    // zero or less is checked last.
    if (warehouse.isEmpty()) return QStringLiteral("请选择仓库名称");
    if (supplier.isEmpty()) return QStringLiteral("请选择供货商名称");
    if (staff.isEmpty()) return QStringLiteral("请选择业务员名称");
    if (account.isEmpty()) return QStringLiteral("请选择支出账号");
    if (lineCount <= 0) return QStringLiteral("账单号不能为空");
    return {};
}

QString purchaseGoodsRefusal(const db::ResultSet& goods) {
    // The bundle test comes first, so goods that are both a bundle and a service get the bundle
    // message.
    if (goods.asString("sfkb") == QStringLiteral("是"))
        return QStringLiteral("不能选择是捆绑商品的类型");
    if (goods.asString("sfjkc") == QStringLiteral("否"))
        return QStringLiteral("服务类型的商品不能入库");
    return {};
}

void fillPurchaseReport(reports::ReportEngine& engine, const QString& number) {
    db::Database& db = dm().db();
    // Header and lines are read separately by the same number. An unknown number gives empty
    // datasets and zero amounts.
    db::ResultSet header = db.open("select * from jh where liushuihao=" + db::quoted(number));
    db::ResultSet lines = db.open("select * from jhc where liushuihao=" + db::quoted(number));
    engine.setDataset(
        "frxDBDatasetz",
        datasetWith(
            header,
            {{"khmc",
              [](const db::ResultSet& r) {
                  return nameOf("select mingcheng from gy where bianhao=", r.asString("khbianhao"));
              }},
             {"ckmc",
              [](const db::ResultSet& r) {
                  return nameOf("select mingcheng from ck where bianhao=", r.asString("ckbianhao"));
              }},
             {"ywymc",
              [](const db::ResultSet& r) {
                  return nameOf("select mingcheng from yewuyuan where bianhao=",
                                r.asString("jbywybianhao"));
              }},
             {"zhmc", [](const db::ResultSet& r) {
                  // The account name is its type followed by its card number, both from the same
                  // gscc row. A missing code makes both parts empty.
                  const QString code = r.asString("gscc");
                  return nameOf("select * from gscc where bianhao=", code, "leixing") +
                         nameOf("select * from gscc where bianhao=", code, "kahao");
              }}}));
    // Adds one extra column per goods field. Each lambda captures its own column name by value, so
    // each reads its own field, at the cost of one sp query per line per field.
    QList<Extra> goodsColumns;
    for (const char* column : {"mingcheng", "guige", "xinghao", "yanse", "danwei"}) {
        const QString c = QString::fromUtf8(column);
        goodsColumns << Extra{
            c, [c](const db::ResultSet& r) {
                return nameOf("select * from sp where bianhao=", r.asString("spbianhao"), c);
            }};
    }
    engine.setDataset("frxDBDatasetc", datasetWith(lines, goodsColumns));

    // The amounts stay zero when there is no header row, so the amount-in-words variables still
    // resolve.
    double due = 0, paid = 0;
    if (!header.isEmpty()) {
        header.first();
        due = header.asDouble("yfjine");
        paid = header.asDouble("sfjine");
    }
    // The amounts are captured by value, so the resolver does not depend on this function's
    // locals. The operator name is queried each time it is asked for.
    engine.setVariables([due, paid](const QString& name) -> std::optional<QString> {
        if (name == QStringLiteral("公司名称")) return dm().companyName();
        if (name == QStringLiteral("金额大写")) return amountInWords(due);
        if (name == QStringLiteral("兑付金额大写")) return amountInWords(paid);
        if (name == QStringLiteral("操作员"))
            return dm()
                .db()
                .scalar("select name from log where id=" + QString::number(dm().userId))
                .toString();
        // Names not matched above fall through to the goods captions; anything else is left
        // unresolved.
        if (auto caption = reports::goodsCaption(dm().settings(), name)) return caption;
        return std::nullopt;
    });
}

// Relabels the shared entry window for a supplier, shows both option links and fills the supplier
// marked as default.
Tjinhuo_xs_frm::Tjinhuo_xs_frm(QWidget* parent) : TB_xs_frm(DocumentKind::Purchase, parent) {
    setObjectName("jinhuo_xs_frm");
    setWindowTitle(QStringLiteral("进货单"));
    bannerLabel->setText(QStringLiteral("-----进货单-----"));
    ghshangLabel->setText(QStringLiteral("供货商："));
    yfjineLabel->setText(QStringLiteral("应付金额："));
    sfjineLabel->setText(QStringLiteral("实付金额："));
    RzCheckBox1->setText(QStringLiteral("欠款为优惠"));
    printOptionsLink->setVisible(true);
    promptOptionsLink->setVisible(true);
    installCounterpartPicker(CounterpartKind::Supplier);
    setDefaultCounterpart(QStringLiteral("select * from gy where sfmr=\"是\""));
}

bool Tjinhuo_xs_frm::checkBeforeSave() {
    // A header field counts as filled when its text is not empty.
    const QString message = purchaseCheckMessage(ck->text(), ghshang->text(), ywy->text(),
                                                 gscc->text(), lines_.recordCount());
    if (message.isEmpty()) return true;
    showWarning(message);
    return false;
}

bool Tjinhuo_xs_frm::confirmSave() {
    return promptBeforeSaving(PromptKind::Purchase);
}

PostingResult Tjinhuo_xs_frm::postDocument(const DocumentHeader& header,
                                           const QList<DocumentLine>& lines) {
    // Posting also receives the sized-stock changes the window collected while lines were added.
    return postPurchase(dm(), header, lines, sizes_);
}

void Tjinhuo_xs_frm::printAfterSaving(const DocumentHeader& header) {
    // The report engine is built only inside the callback. The header is captured by reference, so
    // it is valid only while this call lasts.
    reports::printAfterSave(kPurchasePrintKey, [this, &header] {
        reports::ReportEngine engine;
        engine.load(reports::reportPath(dm().programFolder(), kPurchaseTemplate));
        fillPurchaseReport(engine, header.number);
        engine.show(this);
    });
}

bool Tjinhuo_xs_frm::acceptGoods(const db::ResultSet& goods) {
    const QString refusal = purchaseGoodsRefusal(goods);
    if (refusal.isEmpty()) return true;
    showWarning(refusal);
    return false;
}

QString Tjinhuo_xs_frm::newLinePriceColumn() const {
    // New purchase lines take the goods' purchase price column.
    return QStringLiteral("jinjia");
}

void Tjinhuo_xs_frm::openCounterpartList() {
    WindowOpener::instance().run("ghs_jiben_frm", this);
}

void Tjinhuo_xs_frm::openPrintOptions() {
    // The print options are looked up by this window's object name, set in the constructor.
    runModal(std::unique_ptr<QDialog>(Tprintshow_frm::forWindow(objectName(), this)));
}

void Tjinhuo_xs_frm::openPromptOptions() {
    runPromptOptions(PromptKind::Purchase, this);
}

}  // namespace jxc::documents
