#pragma once
// A barcode scanner is a keyboard that types a code and Enter much faster than a person. The
// router tells the two apart by the time between keys and hands every scan to the barcode field
// of the window in front, whatever has the focus there: a date, a price, a button, a grid, a box
// that only informs (closed by the scan) or a question (answered by its default). The characters
// of a scan never reach the control that had the focus; a person's typing reaches it unchanged,
// held back at most one key gap.
//
// Keys that carry no time stamp were sent by the program itself (the automation driver's
// controls, a window passing a key on) and are never taken for a scan.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace jxc {

class IniFile;

// How a scanner types: every key of a scan follows the one before within maxGapMs, a scan has
// at least minLength characters and ends with Enter.
struct ScanTiming {
    int maxGapMs = 30;
    int minLength = 4;
};

// The timing set in the counter's settings ([scanner] maxgap=, minlength=), the defaults where
// a value is missing or out of range (a gap of 5–200 ms, a length of 2–64).
ScanTiming scanTimingFrom(const IniFile& settings);

class ScanRouter : public QObject {
    Q_OBJECT
public:
    // What a scan does in its field.
    enum class Landing {
        Enter,     // the code replaces the field's text and Enter is pressed there
        FillOnly,  // the code replaces the field's text, selected (a record's barcode field)
    };

    // The one router of the program, watching every key once installed.
    static ScanRouter& instance();
    // Starts watching the application's keys as an event filter of the application, for a
    // program without the program's Application. The program's Application offers every event
    // to offer() before anything else sees it, so that a window's own filter of the
    // application's keys (a dialog that moves on with Enter) never takes a scan's keys.
    static void install();
    // Looks at an event before its receiver and every filter do; true when the router took it
    // (a key held back as part of a scan, a scan's Enter).
    bool offer(QObject* receiver, QEvent* event);

    void setTiming(const ScanTiming& timing) { timing_ = timing; }
    const ScanTiming& timing() const { return timing_; }

    // The field of its window that takes the scans made while that window, a box over it or a
    // dialog it opened without a scan field of its own is in front. A scan in front of such a
    // dialog waits until the window is in front again (a question answered, a picker closed).
    // The registration ends with the field.
    void setScanField(QLineEdit* field, Landing landing = Landing::Enter);
    // The same with a handler of the window's own instead of a landing: the window of the
    // anchor (a field, a grid) takes scans while the anchor lives.
    void setScanField(QWidget* anchor, std::function<void(const QString& code)> onScan);

    // Keys held back while it is not yet clear whether they are a scan.
    bool holdingKeys() const { return !held_.isEmpty(); }
    // Lands the keys held back in the controls they were typed into (what the end of a key gap
    // does; a test that typed at a person's pace calls it instead of waiting).
    void releaseHeldKeys();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScanRouter();
    // Whether a key follows the keys held back closely enough to be part of their scan, and
    // whether it is the Enter that ends one.
    bool sameBurst(QWidget* receiver, const QKeyEvent* k) const;
    bool endsScan(QWidget* receiver, const QKeyEvent* k) const;

    struct Field {
        QPointer<QWidget> field;
        std::function<void(const QString&)> onScan;
    };
    struct HeldKey {
        QPointer<QWidget> receiver;
        QPointer<QWidget> window;  // the window the scan would go to
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        ulong stamp;
        bool released;
    };
    struct WaitingScan {
        QPointer<QWidget> window;
        QString code;
    };

    const Field* fieldOf(const QWidget* window) const;
    // The window that takes the scans of keys typed into this widget, nullptr where scans are
    // keys like any other.
    QWidget* scanWindowFor(QWidget* receiver) const;
    bool keyPress(QWidget* receiver, QKeyEvent* key);
    void hold(QWidget* receiver, QWidget* window, const QKeyEvent* k);
    void takeScan();
    void landWaitingScans();
    void scheduleLanding();

    ScanTiming timing_;
    QList<Field> fields_;
    QList<HeldKey> held_;
    // Releases of held presses are swallowed with them (and sent again when they land).
    QList<int> swallowedReleases_;
    QList<WaitingScan> waiting_;
    QTimer gapTimer_;
    QTimer landingTimer_;
    // The key being sent on to where it was typed.
    const QEvent* replayed_ = nullptr;
    bool landing_ = false;
};

}  // namespace jxc
