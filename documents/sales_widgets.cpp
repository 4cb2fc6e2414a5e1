/*
 * Widget helpers for the sales and return windows. placeBeside walks the window's layout tree to
 * find the box row that holds an anchor widget and inserts another widget next to it.
 * linePointsColumn builds a computed grid column that multiplies each line's quantity by the
 * goods' points from sp. The two print functions take the kind's DocumentPrint (template, print
 * key and option title) and use it either to show a report preview after a save or to open the
 * print option dialog.
 */
#include "documents/sales_widgets.h"

#include <QBoxLayout>
#include <QWidget>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "documents/sales_data.h"
#include "masterdata/tb_jiben_frm.h"
#include "reports/printoptions.h"
#include "reports/printshow_frm.h"
#include "reports/reportengine.h"

namespace jxc::documents {

namespace {

// Searches root and its nested layouts depth first for the item that holds widget. When the layout
// holding it is a QBoxLayout, it sets *index to the item's position and returns that layout. A
// widget held directly by a grid or form layout yields nullptr at that level, and the search goes
// on in the remaining siblings.
QBoxLayout* boxHolding(QLayout* root, QWidget* widget, int* index) {
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->widget() == widget) {
            if (auto* box = qobject_cast<QBoxLayout*>(root)) {
                *index = i;
                return box;
            }
            return nullptr;
        }
        if (QLayout* child = item->layout())
            if (QBoxLayout* found = boxHolding(child, widget, index)) return found;
    }
    return nullptr;
}

}  // namespace

// With no box holding anchor, the widget is appended to the window's top layout, and with no top
// layout nothing is placed. Example: anchor at index 2 of its row; after inserts at 3, while
// before inserts at 2 and pushes anchor to 3.
void placeBeside(QWidget* anchor, QWidget* widget, bool after) {
    QWidget* window = anchor->window();
    int index = -1;
    QBoxLayout* box = window->layout() ? boxHolding(window->layout(), anchor, &index) : nullptr;
    if (box)
        box->insertWidget(after ? index + 1 : index, widget);
    else if (window->layout())
        window->layout()->addWidget(widget);
}

// The cache is shared by every copy of the lambda, so sp is queried once per goods code for the
// life of the column. Keys are lower-cased, so codes that differ only in case share one entry.
GridColumnDef linePointsColumn(const QString& title) {
    auto perUnit = std::make_shared<QHash<QString, double>>();
    GridColumnDef column = GridColumnDef::computed(
        QStringLiteral("xjjf"), title, [perUnit](const GridSource& source, int row) -> QVariant {
            const QString goods =
                source.value(row, source.columnIndex(QStringLiteral("spbianhao"))).toString();
            const QString key = goods.toLower();
            auto found = perUnit->find(key);
            // Whatever the scalar query returns is cached as a double, so later changes to
            // sp.jifen are not seen by this column.
            if (found == perUnit->end())
                found = perUnit->insert(
                    key, dm().db()
                             .scalar(QStringLiteral("select jifen from sp where bianhao=") +
                                     db::quoted(goods))
                             .toDouble());
            return *found *
                   source.value(row, source.columnIndex(QStringLiteral("shuliang"))).toDouble();
        });
    column.footer = FooterKind::Sum;
    return column;
}

void printSavedDocument(QWidget* parent, DocumentKind kind, const DocumentHeader& header) {
    const DocumentPrint print = documentPrint(kind);
    reports::printAfterSave(print.printKey, [&] {
        reports::ReportEngine engine;
        // Header and lines are read back by number from the database, so the preview shows what
        // was stored rather than the window's values. Due and paid come from the header for the
        // amounts in capitals.
        prepareDocumentReport(engine, dm(), kind, savedHeaderDataset(dm(), kind, header.number),
                              savedLinesDataset(dm(), kind, header.number), header.due,
                              header.paid);
        engine.show(parent);
    });
}

void openDocumentPrintOptions(QWidget* parent, DocumentKind kind) {
    const DocumentPrint print = documentPrint(kind);
    runModal(std::make_unique<Tprintshow_frm>(print.printKey, print.optionTitle, parent));
}

}  // namespace jxc::documents
