#pragma once
// Reads printed labels back as a scanner and a PDF viewer would: zbarimg decodes the barcodes of
// a picture, pdftoppm turns PDF pages into pictures and pdfinfo tells a PDF's pages.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QStringList>

#include "core/testsupport/process.h"

namespace jxc::test {

inline QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The decoding tests need the real decoder; scripts/setup installs it (zbar-tools) with the
// PDF tools (poppler-utils).
#define JXC_SKIP_WITHOUT_ZBAR()                                                              \
    if (::jxc::test::tool("zbarimg").isEmpty() || ::jxc::test::tool("pdftoppm").isEmpty())   \
    GTEST_SKIP() << "zbarimg or pdftoppm is missing (scripts/setup installs zbar-tools and " \
                    "poppler-utils)"

// Every symbol zbarimg reads in a picture, as "EAN-13:6901234567892".
inline QStringList scanned(const QString& picture) {
    const ProcessOutcome o = runProgram(tool("zbarimg"), {"-q", picture});
    return o.out.split('\n', Qt::SkipEmptyParts);
}

// The pages of a PDF as 300 dpi pictures in the folder, in page order.
inline QStringList pdfPages(const QString& pdf, const QString& folder) {
    QDir().mkpath(folder);
    const ProcessOutcome o =
        runProgram(tool("pdftoppm"), {"-r", "300", "-png", pdf, folder + "/page"});
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    QStringList out;
    for (const QString& f : QDir(folder).entryList({"page*.png"}, QDir::Files, QDir::Name))
        out << folder + "/" + f;
    return out;
}

// A PDF's page count and its first page's size in millimetres, as pdfinfo reports them.
struct PdfInfo {
    int pages = -1;
    QSizeF pageMm;
};
inline PdfInfo pdfInfo(const QString& pdf) {
    const ProcessOutcome o = runProgram(tool("pdfinfo"), {pdf});
    PdfInfo info;
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(o.out);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(o.out);
    if (size.hasMatch())
        info.pageMm = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) * 25.4 / 72;
    return info;
}

// A PDF of labels as a scanner meets it: one page a label, each of the label's size (PDF page
// sizes are whole points, 0.35 mm), each page's barcode reading as expected, page by page.
inline void expectLabelPages(const QString& pdf, const QString& folder, const QSizeF& labelMm,
                             const QStringList& expected) {
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, expected.size());
    EXPECT_NEAR(info.pageMm.width(), labelMm.width(), 0.36);
    EXPECT_NEAR(info.pageMm.height(), labelMm.height(), 0.36);
    const QStringList pages = pdfPages(pdf, folder);
    ASSERT_EQ(pages.size(), expected.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(scanned(pages[i]), QStringList{expected[i]}) << "page " << i + 1;
}

// An EAN check computed apart from the program's own: the weighted sum of all digits, the check
// digit included, is a multiple of ten.
inline bool eanChecks(const QString& code) {
    int sum = 0;
    for (int i = 0; i < code.size(); ++i) {
        if (!code[i].isDigit()) return false;
        // Weight 1 on the check digit, then 3, 1, 3 ... towards the left.
        sum += code[i].digitValue() * (((code.size() - 1 - i) % 2) ? 3 : 1);
    }
    return (code.size() == 13 || code.size() == 8) && sum % 10 == 0;
}

}  // namespace jxc::test
