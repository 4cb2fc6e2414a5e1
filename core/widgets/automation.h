#pragma once
// The automation driver: runs a script (JavaScript, QJSEngine) against the real windows.
// Scripts find windows and controls by their names, answer questions, drive nested modal
// dialogs and check the database with read-only queries. docs/automation.md is its manual.

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
#include <QDialog>
#include <QWidget>

#include "core/widgets/keystrokes.h"

namespace jxc {

class ScriptedMessageService;

// A control, window or menu item as a script sees it.
class ScriptControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(bool enabled READ enabled)
    Q_PROPERTY(bool visible READ visible)
    Q_PROPERTY(bool checked READ checked)
    Q_PROPERTY(int rows READ rows)
    Q_PROPERTY(int columns READ columns)
    Q_PROPERTY(int current READ current)
    Q_PROPERTY(QStringList items READ items)

public:
    ScriptControl(QObject* target, class AutomationDriver* driver);

    QString text() const;
    QString name() const;
    bool enabled() const;
    bool visible() const;
    bool checked() const;
    int rows() const;
    int columns() const;
    int current() const;
    QStringList items() const;

    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE void click();
    Q_INVOKABLE void doubleClick();
    Q_INVOKABLE void check(bool on = true);
    Q_INVOKABLE void select(const QJSValue& rowOrText);
    Q_INVOKABLE void key(const QString& name);
    Q_INVOKABLE QString cell(int row, const QJSValue& column) const;
    Q_INVOKABLE QString header(int column) const;
    Q_INVOKABLE QJSValue find(const QString& name);
    Q_INVOKABLE QJSValue grid(const QString& name);

    QObject* target() const { return target_; }

private:
    QWidget* widget() const;
    QAbstractItemView* view() const;
    bool usable(const char* what);
    int columnOf(const QJSValue& column) const;

    QPointer<QObject> target_;
    AutomationDriver* driver_;
};

// Runs one script. The program entry creates it before the data module starts, so every
// message of the start-up already goes to the script's message service.
class AutomationDriver : public QObject {
    Q_OBJECT
public:
    AutomationDriver();
    ~AutomationDriver() override;

    // The program's start-up after the data module: show the main window and run its
    // start-up dialogs; false when the user ended the program there. start() in a script
    // runs it; the first call that needs a window runs it when the script has not.
    void setStartup(std::function<bool()> startup) { startup_ = std::move(startup); }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    // How the main window guards a window: the permission key it checks (empty: the window
    // opens without a check) and the refusal text. open() follows it, so a script opens a
    // window as the user's button does; a window the rule does not know is checked under its
    // own name.
    struct OpenRule {
        QString key;
        QString refusal;
    };
    using OpenRuleOf = std::function<std::optional<OpenRule>(const QString& window)>;
    void setOpenRule(OpenRuleOf rule) { openRule_ = std::move(rule); }

    // Runs the script file; 0 on success, 1 with errorText() on a failed assert, an uncaught
    // error, an unexpected window or question, or an unused answer.
    int runFile(const QString& path);
    int runSource(const QString& source, const QString& fileName = QStringLiteral("script"));
    const QString& errorText() const { return error_; }

    ScriptedMessageService& messageService() { return *messages_; }

    // Script API (the global functions of a script call these).
    Q_INVOKABLE bool start();
    Q_INVOKABLE QJSValue open(const QString& windowName);
    Q_INVOKABLE QJSValue find(const QString& name);
    Q_INVOKABLE bool exists(const QString& name);
    Q_INVOKABLE QJSValue grid(const QString& name);
    Q_INVOKABLE void answer(const QString& reply);
    // Keys as a keyboard or a barcode scanner sends them: to whatever has the focus, shortcuts
    // first. type() sends each character of the text at a person's pace ("\n" is Enter);
    // scan() the code and Enter at a scanner's; press() one named key or combination ("Enter",
    // "Tab", "Shift+Tab", "Esc", "F4", "Ctrl+S", "Alt+F", "Delete").
    Q_INVOKABLE void type(const QString& text);
    Q_INVOKABLE void scan(const QString& code);
    Q_INVOKABLE void press(const QString& key);
    // The name of the control that has the focus (the nearest named one around it), or "";
    // while a menu is open, the name of its highlighted item (its text when it has no name).
    Q_INVOKABLE QString focused() const;
    Q_INVOKABLE void onDialog(const QString& windowName, const QJSValue& handler);
    Q_INVOKABLE QStringList messages() const;
    Q_INVOKABLE QJSValue sql(const QString& select);
    // Closes the innermost window; false when it stayed open (a document with lines asks
    // first): it then stays the script's window.
    Q_INVOKABLE bool close();
    Q_INVOKABLE void fail(const QString& text);
    Q_INVOKABLE void log(const QString& text);
    Q_INVOKABLE QString caption();
    // What the layout and keyboard checker finds in the innermost window, one sentence each.
    Q_INVOKABLE QStringList violations();
    // A PNG of the innermost window, or of the whole screen with screenshot(path, "screen").
    Q_INVOKABLE bool screenshot(const QString& path, bool wholeScreen = false);
    Q_INVOKABLE QString folder() const;
    Q_INVOKABLE QStringList files(const QString& dir) const;
    // The text of a UTF-8 file; empty when there is no such file yet (a file another program
    // is still to write is polled with waitFor). A file that cannot be read fails the script.
    Q_INVOKABLE QString readText(const QString& path);
    // What a receipt printer would print from the ESC/POS bytes of a file (the fake printer of
    // a script): {lines: [...], commands: [...]}; empty lists when there is no such file yet.
    Q_INVOKABLE QJSValue printed(const QString& path);
    // Keeps the program running (timers, serial ports, windows) for ms milliseconds.
    Q_INVOKABLE void wait(int ms);
    // Keeps the program running until predicate() returns true, and returns true then. At the
    // time-out the script fails with "what" (the script's waitFor names the line it was called
    // from when given no text); an error in the predicate or a failure of the script meanwhile
    // fails it at once.
    Q_INVOKABLE bool waitFor(const QJSValue& predicate, int timeoutMs, const QString& what);

    // Records the first failure and raises it in the script.
    void raise(const QString& text);
    QJSValue wrap(QObject* target);
    bool aborted() const { return !error_.isEmpty(); }
    // Finds a control by objectName, else by its caption, in the windows from the innermost.
    QObject* locate(const QString& name, QWidget* within = nullptr) const;
    // Moves the pointer onto w as a user's mouse would: the widget it was on hears Leave, w
    // hears Enter.
    void movePointerTo(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> windowsInnermostFirst() const;
    void typeAt(const QString& text, int gapMs);
    void runHandler(QPointer<QDialog> dialog, QJSValue handler);
    bool ensureStarted();

    QJSEngine engine_;
    std::unique_ptr<ScriptedMessageService> messages_;
    std::function<bool()> startup_;
    OpenRuleOf openRule_;
    QPointer<QWidget> mainWindow_;
    bool started_ = false;
    bool running_ = true;
    QString error_;
    QList<QPair<QString, QJSValue>> handlers_;
    QList<QPointer<QWidget>> opened_;  // windows the script opened itself, innermost last
    QList<QPointer<QWidget>> shown_;   // modal windows shown by the program, innermost last
    QPointer<QWidget> pointer_;        // the widget under the pointer of the last click
};

}  // namespace jxc
