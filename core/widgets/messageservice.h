#pragma once
// Every message box, question and input box of the program goes through here, so that tests
// and the automation driver can answer them and see every text shown.

#include <QDate>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDateTimeEdit;

namespace jxc {

enum class Choice { Yes, No, Cancel };

class MessageService {
public:
    virtual ~MessageService() = default;

    // A notice with an OK button.
    virtual void info(const QString& text, const QString& caption = {}) = 0;
    // A warning or refusal with an OK button.
    virtual void warn(const QString& text, const QString& caption = {}) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& text, const QString& caption = {}) = 0;
    // An input box; nothing when the user cancels.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& value = {}) = 0;
    // A Yes/No/Cancel question.
    virtual Choice choose(const QString& text, const QString& caption = {}) = 0;
    // An input box that hides what is typed; nothing when the user cancels. Scripted services
    // answer it as any input box.
    virtual std::optional<QString> inputPassword(const QString& caption, const QString& prompt) {
        return input(caption, prompt);
    }

    // The service in use: message boxes unless a test or a script has put its own in place.
    static MessageService& current();
    // Puts a service in place (nullptr restores the message boxes); the caller keeps ownership.
    static void setCurrent(MessageService* service);
};

// A message box as the program shows it, over the active window: the caption, the text, the
// buttons (in Chinese once Qt's translations are loaded) and the one Enter presses.
std::unique_ptr<QMessageBox> messageBox(QMessageBox::Icon icon, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton);

// The program's own: Qt message boxes over the active window.
class DialogMessageService : public MessageService {
public:
    void info(const QString& text, const QString& caption = {}) override;
    void warn(const QString& text, const QString& caption = {}) override;
    bool ask(const QString& text, const QString& caption = {}) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value = {}) override;
    Choice choose(const QString& text, const QString& caption = {}) override;
    std::optional<QString> inputPassword(const QString& caption, const QString& prompt) override;
};

// Answers from a queue and records everything shown. A question or input box with no answer
// queued is answered No (or cancelled) and recorded as unexpected; verify() then reports it,
// as it reports answers left unused.
class ScriptedMessageService : public MessageService {
public:
    ScriptedMessageService();
    ~ScriptedMessageService() override;

    // Queues the answer to the next question ("Yes" / "No", or "Cancel" for a three-way
    // question) or input box (the text to enter, or kCancel).
    void answer(const QString& reply);
    static inline const QString kCancel = QStringLiteral("\x18cancel");

    // Every text shown, in order: infos, warnings, questions and input prompts.
    const QStringList& shown() const { return shown_; }
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last(); }
    void clear();

    // Empty when every question met an answer and every answer was used; else what went wrong.
    QString verify() const;

    void info(const QString& text, const QString& caption = {}) override;
    void warn(const QString& text, const QString& caption = {}) override;
    bool ask(const QString& text, const QString& caption = {}) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value = {}) override;
    Choice choose(const QString& text, const QString& caption = {}) override;

private:
    // The next queued answer, or nothing (recorded as unexpected) when none is left.
    std::optional<QString> takeAnswer(const QString& question);

    QStringList answers_;
    QStringList shown_;
    QStringList unexpected_;
    MessageService* previous_;
};

// Shortcuts to the current service.
inline void showInfo(const QString& text, const QString& caption = {}) {
    MessageService::current().info(text, caption);
}
inline void showWarning(const QString& text, const QString& caption = {}) {
    MessageService::current().warn(text, caption);
}
inline bool askYesNo(const QString& text, const QString& caption = {}) {
    return MessageService::current().ask(text, caption);
}
inline Choice askYesNoCancel(const QString& text, const QString& caption = {}) {
    return MessageService::current().choose(text, caption);
}

// Whether a record may be saved with this date: a date more than 31 days after today or more
// than a year before it (a scan typed into the date field, a mistyped year) asks
// "单据日期为 yyyy-MM-dd，确定吗？" first, No being the default.
bool isPlausibleDocumentDate(const QDate& date, const QDate& today);
bool confirmDocumentDate(const QDate& date);
// The same for the date a field holds; a No puts the focus in that field, to be corrected.
bool confirmDocumentDate(QDateTimeEdit* field);

}  // namespace jxc
