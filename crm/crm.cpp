/*
 * Registers the customer-relations windows with the window opener. Four are fixed reminder and
 * points dialogs. One record dialog is added for each entry of crm::serviceRecordKinds, each under
 * the window name that its kind carries.
 */
#include "crm/crm.h"

#include "core/widgets/windowopener.h"
#include "crm/hytixing_frm.h"
#include "crm/jf_ck_frm.h"
#include "crm/servicerecord_frm.h"
#include "crm/servicerecords.h"

namespace jxc {

void registerCrmWindows() {
    WindowOpener& opener = WindowOpener::instance();
    opener.registerWindow(QStringLiteral("hytixing_frm"),
                          [](QWidget* parent) { return new Thytixing_frm(parent); });
    opener.registerWindow(QStringLiteral("other_hytixing_frm"),
                          [](QWidget* parent) { return new Tother_hytixing_frm(parent); });
    opener.registerWindow(QStringLiteral("jf_ck_frm"),
                          [](QWidget* parent) { return new Tjf_ck_frm(parent); });
    opener.registerWindow(QStringLiteral("jf_xs_frm"),
                          [](QWidget* parent) { return new Tjf_xs_frm(parent); });
    // The customer window opens these from its records panel, without a permission of their own.
    for (const crm::ServiceRecordKind& kind : crm::serviceRecordKinds()) {
        // Each factory captures the address of its kind and builds a TServiceRecord_frm for that
        // kind whenever the window is opened.
        const crm::ServiceRecordKind* k = &kind;
        opener.registerWindow(QString::fromUtf8(kind.window),
                              [k](QWidget* parent) { return new TServiceRecord_frm(*k, parent); });
    }
}

}  // namespace jxc
