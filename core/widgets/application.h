#pragma once
// The program's QApplication: what every window shares, set up once at start-up.

#include <QApplication>
#include <initializer_list>

namespace jxc {

// One Chinese locale for the whole program, Qt's own texts in Chinese, dates shown as yyyy-MM-dd,
// dialogs centred on the window that opened them, a busy cursor while a statement waits for another
// program's lock, and a last-resort handler: an error that escapes a window's own handling is shown
// to the user (through MessageService) instead of ending the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether Qt's Chinese translations were found and loaded at start-up.
    bool qtTranslated() const { return qtTranslated_; }

private:
    bool qtTranslated_ = false;
};

// Loads Qt's own Chinese translations (qtbase_zh_CN, from Qt's translations folder unless
// another is named) into the application; false when they are not installed, after one
// warning on standard error that says which file is missing and which package brings it.
bool loadQtTranslations(QCoreApplication* app, const QString& folder = {});

// The date format of every date field, and of date-time fields followed by kTimeFormat.
inline constexpr char kDateFormat[] = "yyyy-MM-dd";
inline constexpr char kDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// A window property: Enter belongs to the window's fields (a barcode, a search box), so no
// button is its default (its 确定 is pressed by Ctrl+S or by Enter when focused).
inline constexpr char kEnterHasMeaning[] = "jxcEnterHasMeaning";
// A control property: reached by a key of its own (named in its tool tip), not by Tab.
inline constexpr char kOwnKey[] = "jxcOwnKey";

// A read-only field that a list fills (a warehouse, a staff member, an account): a click opens
// the list, as the window handles it. Marked so, the field is also reached by Tab, and Enter or
// Space there opens the list as a click does; a character typed there opens it with the
// character typed into the list's search box.
inline constexpr char kPickedField[] = "jxcPicked";
void markPicked(QWidget* field);

// Tab goes through the widgets in this order (null ones left out).
void tabOrder(std::initializer_list<QWidget*> widgets);

// The text a user sees for an error that nothing else handled.
QString uncaughtErrorText(const std::exception& error);

}  // namespace jxc
