#pragma once
// How a master-data list used as a picker hands the chosen record to the window that wants it.
//
// The one hand-over convention of the program: a field shows the record's name and keeps the
// record's code with it, in the field's dynamic property "hint" (handOver / handedCode). A
// picker is shown modally by the window that wants a record, so that window is open underneath
// and the pick finds it by its window name among the open windows.
//
// After a field has been filled, the receiving window is told when it declares
//     Q_INVOKABLE void pickedInto(const QString& field, const QString& code);
// (for example to read customerPricing(code) for a sales document, or to show the points of
// a customer); windows without it simply keep what the field now holds.

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

namespace jxc {

// Name of the dynamic property that keeps the code of the record a field shows.
inline constexpr char kHintProperty[] = "hint";

// The field shows the name and keeps the code.
void handOver(QLineEdit* field, const QString& name, const QString& code);
// The code kept by a field; empty when none was handed over.
QString handedCode(const QLineEdit* field);
// Empties the field and forgets its code.
void clearHandOver(QLineEdit* field);

// A window that may receive a picked record, and the field that takes it.
struct PickTarget {
    const char* window;
    const char* field;
};

// The visible window with this object name, nullptr when none is open.
QWidget* findOpenWindow(const QString& windowName);

// The first target, in the given order, whose window is open and has its field.
struct OpenPickTarget {
    QWidget* window = nullptr;
    QLineEdit* field = nullptr;
    QString windowName;
};
OpenPickTarget firstOpenTarget(const QList<PickTarget>& targets);

// Hands the record to a found target: fills its field and tells its window.
void deliverPick(const OpenPickTarget& target, const QString& name, const QString& code);

// The windows each list serves, in the order in which they are looked for.
const QList<PickTarget>& supplierPickTargets();
const QList<PickTarget>& staffPickTargets();
const QList<PickTarget>& warehousePickTargets();
const QList<PickTarget>& customerPickTargets();

// The transfer window's two warehouse fields.
inline constexpr char kTransferWindow[] = "diaoboz_frm";
inline constexpr char kTransferSourceField[] = "ck0";
inline constexpr char kTransferTargetField[] = "ck1";
inline constexpr char kSameWarehouseMessage[] = "调出仓库 和调入仓库不能是同一个仓库";

}  // namespace jxc
