// The delivered templates, rendered with fixed data and compared with reviewed renderings.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include "core/testsupport/tempfolder.h"
#include "core/util/amountwords.h"
#include "reports/reportengine.h"
#include "reports/tests/reportfixtures.h"

namespace jxc::reports {
namespace {

// Every template a window of the program loads.
QStringList expectedTemplates() {
    // 23 fixed names, four bases each listed bare and with four bracketed variants (20 names), and
    // five 销售统计qry names make 48, the figure used by the PDF test.
    QStringList names{"进货单",         "提货单",           "提货退货单",   "进货退货单",
                      "客户预定",       "预定进货单",       "调拨单",       "进货列表",
                      "销售列表",       "客户退货列表",     "公司退货列表", "客户预定列表",
                      "公司预定列表",   "调拨单列表列表",   "库存",         "库存报警",
                      "kh客户往来打款", "ghs往来打款",      "公司其他收入", "公司其他收入列表",
                      "公司其他支出",   "公司其他支出列表", "公司时段报表"};
    for (const QString& base :
         {"统计天月销售", "复件统计天月销售", "统计天月进货", "复件统计天月进货"}) {
        names << base;
        for (const QString& variant : {"(日期)", "(客户)", "(仓库)", "(业务员)"})
            names << base + variant;
    }
    // Runs to 4 inclusive, matching the five groupings that salesSummary accepts.
    for (int i = 0; i <= 4; ++i)
        names << QString("销售统计qry%1").arg(i);
    return names;
}

QString readText(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty string, which expectGolden never accepts as a
    // match.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

PreparedReport render(const QString& folder, const QString& name) {
    ReportEngine engine;
    // EXPECT rather than ASSERT, so a failed load or bind is reported and rendering still runs;
    // the streamed name shows which template failed.
    EXPECT_TRUE(engine.load(QDir(folder).filePath(name + ".fr3"))) << name.toStdString();
    EXPECT_TRUE(test::bindFixture(name, engine)) << name.toStdString();
    engine.setVariables(test::fixedVariable);
    return engine.prepare();
}

// A rendering that differs from its reference (or has none) is written beside the build for
// review; the reference folder itself is only ever changed by hand.
void expectGolden(const QString& goldenName, const QString& actual) {
    const QString golden = QDir(JXC_REPORT_GOLDEN).filePath(goldenName + ".txt");
    const QString expected = readText(golden);
    // An empty reference never passes, even against an empty rendering, so a missing reference
    // file always fails.
    if (expected == actual && !expected.isEmpty()) return;
    // The folder is created relative to the working directory.
    QDir().mkpath("golden-actual");
    QFile out(QDir("golden-actual").filePath(goldenName + ".txt"));
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
    ADD_FAILURE() << (QFileInfo::exists(golden) ? "rendering differs from " : "no reference ")
                  << golden.toStdString() << "; actual written to "
                  << QFileInfo(out).absoluteFilePath().toStdString();
}

TEST(DeliveredTemplates, EveryTemplateOfTheProgramIsDeliveredAndNoOther) {
    QStringList delivered;
    // completeBaseName drops only the .fr3 suffix, so bracketed names stay whole; sorting both
    // lists means only the set of names counts, and any extra or missing file fails.
    for (const QFileInfo& info : QDir(JXC_REPORT_TEMPLATES).entryInfoList({"*.fr3"}, QDir::Files))
        delivered << info.completeBaseName();
    QStringList expected = expectedTemplates();
    delivered.sort();
    expected.sort();
    EXPECT_EQ(delivered, expected);
}

TEST(DeliveredTemplates, RenderAsTheirReviewedReferences) {
    for (const QString& name : expectedTemplates()) {
        SCOPED_TRACE(name.toStdString());
        const PreparedReport report = render(JXC_REPORT_TEMPLATES, name);
        // An empty error string means the engine reported no problem.
        EXPECT_EQ(report.error(), "");
        expectGolden(name, report.toText());
    }
}

TEST(DeliveredTemplates, ShowEveryFieldTheyAreGivenAndNoLeftoverTags) {
    // Spot checks that hold for every template, so a template that drops a dataset or
    // misspells a tag fails even if its reference was accepted carelessly.
    for (const QString& name : expectedTemplates()) {
        SCOPED_TRACE(name.toStdString());
        const PreparedReport report = render(JXC_REPORT_TEMPLATES, name);
        const QString text = report.toText();
        // A leftover {{ shows a tag the engine did not fill.
        EXPECT_FALSE(text.contains("{{")) << text.toStdString();
        // 库存报警 is the one template not required to show the company name from fixedVariable.
        if (name != "库存报警") EXPECT_TRUE(text.contains("蓝天商贸有限公司"));
    }
}

TEST(DeliveredTemplates, DocumentsCarryNumberPartnerTotalsCapitalsAndOperator) {
    for (const QString& name : {"进货单", "提货单", "提货退货单", "进货退货单"}) {
        SCOPED_TRACE(name);
        const QString text = render(JXC_REPORT_TEMPLATES, name).toText();
        // The literal capitals check the words for 1296.5 independently of amountInWords, while
        // those for 1000 are checked against it.
        for (const QString& expected :
             {QString("XS1024"), QString("2026-03-12 09:30"), QString("王五商店"),
              QString("不锈钢保温杯"), QString("1365.00"), QString("1296.50"),
              QString("壹仟贰佰玖拾陆元伍角零分"), amountInWords(1000), QString("制单：admin"),
              QString("经办人：李四")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
}

TEST(DeliveredTemplates, EveryTemplateOfEveryStyleRendersToPdf) {
    jxc::test::TempFolder out;
    const QDir styles(QDir(JXC_REPORT_GOLDEN).filePath("../../styles"));
    QStringList folders{JXC_REPORT_TEMPLATES};
    for (const QString& style : styles.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << styles.filePath(style);
    // The templates folder plus four style folders.
    ASSERT_EQ(folders.size(), 5);
    int rendered = 0;
    for (const QString& folder : folders) {
        for (const QFileInfo& info : QDir(folder).entryInfoList({"*.fr3"}, QDir::Files)) {
            const QString name = info.completeBaseName();
            SCOPED_TRACE((folder + "/" + name).toStdString());
            const PreparedReport report = render(folder, name);
            EXPECT_EQ(report.error(), "");
            // Files are numbered by the running count, so names from different folders cannot
            // collide.
            const QString pdf = out.path(QString("%1.pdf").arg(++rendered));
            ASSERT_EQ(report.exportPdf(pdf), "");
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(bytes.startsWith("%PDF"));
            // Each "/Type /Pages" string also contains "/Type /Page", so subtracting its count
            // leaves the page objects, which must equal the report's page count.
            EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), report.pageCount());
        }
    }
    // The total over all five folders is fixed, so adding or removing a template in any of them
    // changes it.
    EXPECT_EQ(rendered, 48 * 4 + 1);
}

TEST(DeliveredTemplates, StylesDifferInPaper) {
    const QDir styles(QDir(JXC_REPORT_GOLDEN).filePath("../../styles"));
    struct Case {
        const char* style;
        QSizeF document;
    } cases[] = {{"A4纸张", {210, 297}},
                 {"连续纸", {241, 140}},
                 {"单据样式", {210, 140}},
                 {"小票销售", {80, 250}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const QString text = readText(styles.filePath(QString(c.style) + "/提货单.fr3"));
        // Sizes are width by height in millimetres, as pageSetupOf reads them from each style's
        // 提货单 template.
        EXPECT_EQ(pageSetupOf(text).sizeMm, c.document);
    }
    // The current templates are the A4 style.
    EXPECT_EQ(readText(QDir(JXC_REPORT_TEMPLATES).filePath("进货单.fr3")),
              readText(styles.filePath("A4纸张/进货单.fr3")));
}

TEST(DeliveredTemplates, ReceiptRendersAsItsReviewedReference) {
    const QDir styles(QDir(JXC_REPORT_GOLDEN).filePath("../../styles"));
    // The receipt style is rendered from its own folder and compared under a reference name
    // prefixed with the style.
    const PreparedReport report = render(styles.filePath("小票销售"), "提货单");
    EXPECT_EQ(report.error(), "");
    expectGolden("小票销售-提货单", report.toText());
}

}  // namespace
}  // namespace jxc::reports
