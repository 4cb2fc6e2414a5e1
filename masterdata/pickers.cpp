/*
 * Implements the hand-over convention declared alongside: a field shows a record's name and keeps
 * its code in a dynamic property, and a pick goes to the first open window in a list's target
 * table that owns the named field. Lookup works only over visible top-level windows, matched by
 * object name. Delivery fills the field first and only then calls the window's pickedInto, so that
 * slot can already read the code back. Each target table is a function-local static, built on its
 * first call and returned by reference.
 */
#include "masterdata/pickers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QVariant>

namespace jxc {

// A null field is ignored, so callers may pass the result of a failed findChild.
void handOver(QLineEdit* field, const QString& name, const QString& code) {
    if (!field) return;
    field->setText(name);
    field->setProperty(kHintProperty, code);
}

// A field that never received a hand-over has no such property; the invalid QVariant gives an
// empty string.
QString handedCode(const QLineEdit* field) {
    return field ? field->property(kHintProperty).toString() : QString();
}

// The property stays on the field but holds an empty string, so handedCode afterwards returns
// empty.
void clearHandOver(QLineEdit* field) {
    handOver(field, {}, {});
}

// Hidden windows with the same object name are skipped; among visible ones the first in
// topLevelWidgets order wins.
QWidget* findOpenWindow(const QString& windowName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == windowName) return w;
    return nullptr;
}

OpenPickTarget firstOpenTarget(const QList<PickTarget>& targets) {
    for (const PickTarget& t : targets) {
        QWidget* window = findOpenWindow(QString::fromUtf8(t.window));
        // An entry whose window is open but has no field of that name is passed over, and the
        // search goes on down the list.
        if (!window) continue;
        auto* field = window->findChild<QLineEdit*>(QString::fromUtf8(t.field));
        if (field) return {window, field, QString::fromUtf8(t.window)};
    }
    return {};
}

// firstOpenTarget fills window and field together, so a set field implies a set window here.
void deliverPick(const OpenPickTarget& target, const QString& name, const QString& code) {
    if (!target.field) return;
    handOver(target.field, name, code);
    const QMetaObject* meta = target.window->metaObject();
    // The signature is looked up in normalized form, so a slot declared with const QString&
    // parameters matches; the field's object name tells a window with several fields which one was
    // filled.
    if (meta->indexOfMethod("pickedInto(QString,QString)") >= 0)
        QMetaObject::invokeMethod(target.window, "pickedInto",
                                  Q_ARG(QString, target.field->objectName()), Q_ARG(QString, code));
}

const QList<PickTarget>& supplierPickTargets() {
    static const QList<PickTarget> t{
        {"jinhuo_xs_frm", "ghshang"}, {"gsth_xs_frm", "ghshang"},   {"jinhuo_ck_frm", "ghshang"},
        {"gsth_ck_frm", "ghshang"},   {"gs_yuding_frm", "ghshang"}, {"gsyd_ck_frm", "ghshang"},
    };
    return t;
}

// Order decides which window receives a staff pick when several are open; a few windows name their
// field ywybh instead of ywy.
const QList<PickTarget>& staffPickTargets() {
    static const QList<PickTarget> t{
        {"jinhuo_xs_frm", "ywy"},    {"xs_xs_frm", "ywy"},    {"gsth_xs_frm", "ywy"},
        {"khth_xs_frm", "ywy"},      {"khwldk_frm", "ywy"},   {"ghswldk_frm", "ywy"},
        {"diaoboz_frm", "ywy"},      {"gsccmx_frm", "ywy"},   {"logpass_add_frm", "ywy"},
        {"logpass_modf_frm", "ywy"}, {"gsqtsr_frm", "ywybh"}, {"gsqtzc_frm", "ywybh"},
        {"djhk_frm", "ywy"},         {"jf_xs_frm", "ywybh"},
    };
    return t;
}

const QList<PickTarget>& warehousePickTargets() {
    // The transfer window takes the row into ck0 or ck1; its entry names the source field and
    // the warehouse list chooses between the two.
    static const QList<PickTarget> t{
        {"kbsp_frm", "ck"},     {"cfsp_pt_frm", "ck"},   {"jinhuo_xs_frm", "ck"},
        {"kbcaifen_frm", "ck"}, {"kbzengjia_frm", "ck"}, {"xs_xs_frm", "ck"},
        {"gsth_xs_frm", "ck"},  {"khth_xs_frm", "ck"},   {kTransferWindow, kTransferSourceField},
        {"khyd_ck_frm", "ck"},  {"gsyd_ck_frm", "ck"},
    };
    return t;
}

// Customers share the field name ghshang with the supplier targets, so which table is searched,
// not the field, decides the meaning.
const QList<PickTarget>& customerPickTargets() {
    static const QList<PickTarget> t{
        {"xs_xs_frm", "ghshang"}, {"khth_xs_frm", "ghshang"}, {"kh_yuding_frm", "ghshang"},
        {"xs_ck_frm", "ghshang"}, {"khth_ck_frm", "ghshang"}, {"khyd_ck_frm", "ghshang"},
        {"jf_xs_frm", "ghshang"},
    };
    return t;
}

}  // namespace jxc
