#include "documents/documents.h"

#include "core/widgets/windowopener.h"
#include "documents/gsth_xs_frm.h"
#include "documents/jinhuo_xs_frm.h"
#include "documents/khth_xs_frm.h"
#include "documents/pricehistory.h"
#include "documents/xs_xs_frm.h"

namespace jxc::documents {

void registerDocumentWindows(WindowOpener& opener) {
    // The document windows.
    opener.registerWindow("jinhuo_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Tjinhuo_xs_frm(parent); });
    opener.registerWindow("xs_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Txs_xs_frm(parent); });
    opener.registerWindow("khth_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkhth_xs_frm(parent); });
    opener.registerWindow("gsth_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgsth_xs_frm(parent); });

    // Dialogs the line dialogs open by name.
    opener.registerWindow("lsjj_frm", [](QWidget* parent) -> QDialog* {
        return new Tlsjj_frm(PriceHistoryKind::Purchase, parent);
    });
    opener.registerWindow("lssj_frm", [](QWidget* parent) -> QDialog* {
        return new Tlsjj_frm(PriceHistoryKind::Sales, parent);
    });
}

}  // namespace jxc::documents
