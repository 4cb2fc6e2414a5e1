/*
 * Registers every trade-document window with the window opener under the name other code opens it
 * by. Each entry is a factory that creates the dialog over the given parent. Registration also
 * installs the document view opener, so fund movement lists open views through these same names.
 */
#include "documents/documents.h"

#include "core/widgets/windowopener.h"
#include "documents/czrz_frm.h"
#include "documents/diaoboz_ck_frm.h"
#include "documents/diaoboz_frm.h"
#include "documents/diaoboz_xx_frm.h"
#include "documents/documentlists.h"
#include "documents/gsth_ck_frm.h"
#include "documents/gsth_xs_frm.h"
#include "documents/gsth_xx_frm.h"
#include "documents/jinhuo_ck_frm.h"
#include "documents/jinhuo_xs_frm.h"
#include "documents/khth_ck_frm.h"
#include "documents/khth_xs_frm.h"
#include "documents/khth_xx_frm.h"
#include "documents/order_ck_frm.h"
#include "documents/order_frm.h"
#include "documents/pricehistory.h"
#include "documents/scale_set_frm.h"
#include "documents/xiangxijh_frm.h"
#include "documents/xs_ck_frm.h"
#include "documents/xs_ckxx_frm.h"
#include "documents/xs_xs_frm.h"

namespace jxc::documents {

// These strings must match the names callers pass in. The entry windows match KindInfo::window,
// and the list and view windows match ListInfo::listWindow and ListInfo::viewWindow. Renaming one
// side alone breaks the link.
void registerDocumentWindows(WindowOpener& opener) {
    // The document windows.
    opener.registerWindow("jinhuo_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Tjinhuo_xs_frm(parent); });
    // Each factory passes the parent on to the dialog, so under Qt's object ownership a parented
    // dialog is deleted with its parent.
    opener.registerWindow("xs_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Txs_xs_frm(parent); });
    opener.registerWindow("khth_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkhth_xs_frm(parent); });
    opener.registerWindow("gsth_xs_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgsth_xs_frm(parent); });
    // The journal of every change, with the deleted documents as they were.
    opener.registerWindow("czrz_frm",
                          [](QWidget* parent) -> QDialog* { return new Tczrz_frm(parent); });
    // The counter's label scale, from the document settings.
    opener.registerWindow("scale_set_frm",
                          [](QWidget* parent) -> QDialog* { return new Tscale_set_frm(parent); });

    // The lists of stored documents and the views they, the fund movements and the partner
    // ledgers open.
    opener.registerWindow("jinhuo_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Tjinhuo_ck_frm(parent); });
    // The purchase view is registered under xiangxijh_frm, the name listInfo gives as the Purchase
    // viewWindow.
    opener.registerWindow("xiangxijh_frm",
                          [](QWidget* parent) -> QDialog* { return new Txiangxijh_frm(parent); });
    opener.registerWindow("gsth_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgsth_ck_frm(parent); });
    opener.registerWindow("gsth_xx_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgsth_xx_frm(parent); });
    opener.registerWindow("xs_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Txs_ck_frm(parent); });
    opener.registerWindow("xs_ckxx_frm",
                          [](QWidget* parent) -> QDialog* { return new Txs_ckxx_frm(parent); });
    opener.registerWindow("khth_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkhth_ck_frm(parent); });
    opener.registerWindow("khth_xx_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkhth_xx_frm(parent); });
    // This only installs a callback. The views it opens are looked up by name when a movement row
    // asks, which is after every registration here has run.
    installDocumentViewOpener();

    // Warehouse transfers: the entry window, the list and the view.
    opener.registerWindow("diaoboz_frm",
                          [](QWidget* parent) -> QDialog* { return new Tdiaoboz_frm(parent); });
    // The transfer list and view are opened by their own names; kindOfTable does not know a
    // transfer table.
    opener.registerWindow("diaoboz_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Tdiaoboz_ck_frm(parent); });
    opener.registerWindow("diaoboz_xx_frm",
                          [](QWidget* parent) -> QDialog* { return new Tdiaoboz_xx_frm(parent); });

    // Customer reservations and supplier orders: entry windows and lists.
    opener.registerWindow("kh_yuding_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkh_yuding_frm(parent); });
    // Entry and list windows are registered in pairs for reservations and orders, like the
    // document windows above.
    opener.registerWindow("khyd_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Tkhyd_ck_frm(parent); });
    opener.registerWindow("gs_yuding_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgs_yuding_frm(parent); });
    opener.registerWindow("gsyd_ck_frm",
                          [](QWidget* parent) -> QDialog* { return new Tgsyd_ck_frm(parent); });

    // Dialogs the line dialogs open by name.
    opener.registerWindow("lsjj_frm", [](QWidget* parent) -> QDialog* {
        // One dialog class serves both names; only the PriceHistoryKind differs, Purchase here.
        return new Tlsjj_frm(PriceHistoryKind::Purchase, parent);
    });
    opener.registerWindow("lssj_frm", [](QWidget* parent) -> QDialog* {
        // Same dialog class, opened with the Sales history kind.
        return new Tlsjj_frm(PriceHistoryKind::Sales, parent);
    });
}

}  // namespace jxc::documents
