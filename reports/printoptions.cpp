/*
 * Holds the fixed table that links each document window to its print-option dialog title and
 * settings key. It also decides after a save whether to print, from the value stored under that
 * key, and maps template style numbers to archive names in the report folder. applyTemplateStyle
 * builds the list of archives to unpack and returns unpackArchives' message unchanged.
 */
#include "reports/printoptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "reports/stylearchive.h"

namespace jxc::reports {

const QList<PrintOption>& printOptions() {
    // A function-local static, built on the first call and returned by reference on every later
    // one.
    static const QList<PrintOption> options{
        {"jinhuo_xs_frm", "进货单打印选项", "jinhuo_xs_pas"},
        {"xs_xs_frm", "销售单打印选项", "xs_xs_pas"},
        {"khth_xs_frm", "客户退货打印选项", "khth_xs_pas"},
        {"gsth_xs_frm", "公司退货打印选项", "gsth_xs_pas"},
        {"kh_yuding_frm", "客户预定单打印选项", "kh_yuding_pas"},
        {"gs_yuding_frm", "公司预定单打印选项", "gs_yuding_pas"},
        {"diaoboz_frm", "调拨单打印选项", "diaoboz_pas"},
    };
    return options;
}

std::optional<PrintOption> printOptionFor(const QString& window) {
    // Linear search in table order; the first entry with that window name is returned by value,
    // and an unknown name gives nullopt.
    for (const PrintOption& option : printOptions())
        if (option.window == window) return option;
    return std::nullopt;
}

bool printAfterSave(const QString& key, const std::function<void()>& print) {
    const int choice = dm().settings().readInteger(kPrintShowSection, key, 0);
    // A stored 0, or a key never written, asks first; answering no returns false without printing.
    if (choice == 0 && !askYesNo(kAskPrintQuestion, "提示")) return false;
    // Any value other than 0 and 1, such as the option dialog's 2 for "do not print", returns
    // false without asking.
    if (choice != 0 && choice != 1) return false;
    print();
    return true;
}

QString styleArchiveName(int style) {
    switch (style) {
        case 1:
            return "连续纸.zip";
        case 2:
            return "单据样式.zip";
        // Any number other than 1 and 2, negatives included, falls back to the A4 archive.
        default:
            return "A4纸张.zip";
    }
}

QString applyTemplateStyle(const QString& programFolder, int style, bool receipt) {
    const QString reportFolder = QDir(programFolder).filePath("report");
    QStringList archives{QDir(reportFolder).filePath(styleArchiveName(style))};
    const QString receiptArchive = QDir(reportFolder).filePath(kReceiptArchive);
    // The receipt archive is listed second and only when the flag is set and the file exists, so a
    // missing receipt archive is skipped silently; the style archive is always listed, even if it
    // is absent.
    if (receipt && QFileInfo::exists(receiptArchive)) archives << receiptArchive;
    return unpackArchives(reportFolder, archives);
}

}  // namespace jxc::reports
