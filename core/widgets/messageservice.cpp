/*
 * Routes the program's messages, questions and text prompts through one replaceable service.
 * current() returns whatever setCurrent installed, or else a dialog service that shows modal Qt
 * boxes over the active window. A scripted service installs itself when built and puts back the
 * one it replaced when destroyed. It answers questions from a queue of prepared replies and
 * records every text shown, so a run can be checked without dialogs. The date helpers ask for
 * confirmation only when a document date lies outside a window around today.
 */
#include "core/widgets/messageservice.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <memory>

namespace jxc {

namespace {

// A null pointer here means current() falls back to the dialog service.
MessageService* installed = nullptr;

QString captionOr(const QString& caption, const char* fallback) {
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

}  // namespace

MessageService& MessageService::current() {
    // A function-local static, built on the first call and shared by every later call that finds
    // nothing installed.
    static DialogMessageService dialogs;
    return installed ? *installed : dialogs;
}

void MessageService::setCurrent(MessageService* service) {
    installed = service;
}

// The box is parented to the active window and returned owned, so each caller's box is deleted
// right after exec returns.
std::unique_ptr<QMessageBox> messageBox(QMessageBox::Icon icon, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    auto box =
        std::make_unique<QMessageBox>(icon, caption, text, buttons, QApplication::activeWindow());
    box->setDefaultButton(defaultButton);
    return box;
}

void DialogMessageService::info(const QString& text, const QString& caption) {
    messageBox(QMessageBox::Information, captionOr(caption, "提示"), text, QMessageBox::Ok,
               QMessageBox::Ok)
        ->exec();
}

void DialogMessageService::warn(const QString& text, const QString& caption) {
    messageBox(QMessageBox::Warning, captionOr(caption, "提示"), text, QMessageBox::Ok,
               QMessageBox::Ok)
        ->exec();
}

// No is the default button, so Enter alone answers no; only a Yes result gives true.
bool DialogMessageService::ask(const QString& text, const QString& caption) {
    return messageBox(QMessageBox::Question, captionOr(caption, "提示"), text,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               ->exec() == QMessageBox::Yes;
}

Choice DialogMessageService::choose(const QString& text, const QString& caption) {
    // Cancel is the default, and any result other than Yes or No also counts as Cancel.
    switch (messageBox(QMessageBox::Question, captionOr(caption, "提示"), text,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Cancel)
                ->exec()) {
        case QMessageBox::Yes:
            return Choice::Yes;
        case QMessageBox::No:
            return Choice::No;
        default:
            return Choice::Cancel;
    }
}

std::optional<QString> DialogMessageService::input(const QString& caption, const QString& prompt,
                                                   const QString& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, value, &ok);
    // Cancelling gives no value, while an accepted empty text comes back as an empty string.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> DialogMessageService::inputPassword(const QString& caption,
                                                           const QString& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

// The service installed before is remembered before this one replaces it.
ScriptedMessageService::ScriptedMessageService() : previous_(installed) {
    setCurrent(this);
}

ScriptedMessageService::~ScriptedMessageService() {
    // The previous service is put back only while this one is still installed; if another has been
    // installed since, it is left in place.
    if (installed == this) setCurrent(previous_);
}

void ScriptedMessageService::answer(const QString& reply) {
    answers_ << reply;
}

// Forgets what was shown and what went unanswered, but keeps the queue of prepared answers.
void ScriptedMessageService::clear() {
    shown_.clear();
    unexpected_.clear();
}

// Returns an empty string when every question had an answer and every answer was used; otherwise
// one line per problem.
QString ScriptedMessageService::verify() const {
    QStringList problems;
    for (const QString& q : unexpected_)
        problems << QStringLiteral("没有准备回答: ") + q;
    for (const QString& a : answers_)
        problems << QStringLiteral("没有用到的回答: ") + a;
    return problems.join('\n');
}

void ScriptedMessageService::info(const QString& text, const QString&) {
    shown_ << text;
}

void ScriptedMessageService::warn(const QString& text, const QString&) {
    shown_ << text;
}

// Every question is recorded as shown. With the queue empty, it is also recorded as unexpected and
// gets no reply, which ask reads as no and choose as Cancel.
std::optional<QString> ScriptedMessageService::takeAnswer(const QString& question) {
    shown_ << question;
    if (answers_.isEmpty()) {
        unexpected_ << question;
        return std::nullopt;
    }
    return answers_.takeFirst();
}

bool ScriptedMessageService::ask(const QString& text, const QString&) {
    const std::optional<QString> reply = takeAnswer(text);
    // Only yes, in any case, counts as yes; every other reply is a no.
    return reply && reply->compare("Yes", Qt::CaseInsensitive) == 0;
}

Choice ScriptedMessageService::choose(const QString& text, const QString&) {
    const std::optional<QString> reply = takeAnswer(text);
    if (!reply) return Choice::Cancel;
    if (reply->compare("Yes", Qt::CaseInsensitive) == 0) return Choice::Yes;
    if (reply->compare("No", Qt::CaseInsensitive) == 0) return Choice::No;
    return Choice::Cancel;
}

std::optional<QString> ScriptedMessageService::input(const QString&, const QString& prompt,
                                                     const QString&) {
    const std::optional<QString> reply = takeAnswer(prompt);
    // A reply equal to kCancel acts like pressing Cancel in the dialog.
    if (!reply || *reply == kCancel) return std::nullopt;
    return reply;
}

bool isPlausibleDocumentDate(const QDate& date, const QDate& today) {
    // A date up to 31 days ahead passes and 32 days ahead does not; back in time, the limit is one
    // year before today, inclusive.
    return date.isValid() && date <= today.addDays(31) && date >= today.addYears(-1);
}

bool confirmDocumentDate(const QDate& date) {
    if (isPlausibleDocumentDate(date, QDate::currentDate())) return true;
    return askYesNo(
        QStringLiteral("单据日期为 %1，确定吗？").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
}

bool confirmDocumentDate(QDateTimeEdit* field) {
    if (confirmDocumentDate(field->date())) return true;
    field->setFocus(Qt::OtherFocusReason);
    // After a refusal, focus returns to the field with its year section selected, ready for the
    // year to be retyped.
    field->setSelectedSection(QDateTimeEdit::YearSection);
    return false;
}

}  // namespace jxc
