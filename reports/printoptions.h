#pragma once
// Print options of the document windows and the template styles of the report folder.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "reports/stylearchive.h"

namespace jxc::reports {

// The print option of one document window: the dialog's title and its key in [printshow].
struct PrintOption {
    QString window;
    QString title;
    QString key;
};

// The seven document windows that print after saving, in menu order.
const QList<PrintOption>& printOptions();
std::optional<PrintOption> printOptionFor(const QString& window);

inline constexpr char kPrintShowSection[] = "printshow";
inline constexpr char kAskPrintQuestion[] = "是否打印单据";

// After a document was saved: reads the window's print option (0 when never set) and calls
// print after asking "是否打印单据" (0), at once (1), or not at all (any other value).
// True when print was called.
bool printAfterSave(const QString& key, const std::function<void()>& print);

// Template styles: archives in the report folder, unpacked over its templates.
inline constexpr char kStyleSection[] = "print_option_frm";
// The archive of style 0 (A4 paper), 1 (continuous paper) or 2 (document style).
QString styleArchiveName(int style);
inline constexpr char kReceiptArchive[] = "小票销售.zip";

// The template style window's work after its settings were written: the style archive of
// report/, then, when receipt is set and the receipt archive exists, that one over it.
QString applyTemplateStyle(const QString& programFolder, int style, bool receipt);

}  // namespace jxc::reports
