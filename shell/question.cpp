/*
 * Asks a yes, no or cancel question through whichever message service is current. A dialog service
 * gets a standard message box. Any other service gets the question as a text input prompt, and its
 * reply is mapped onto a choice.
 */
#include "shell/question.h"

#include <QApplication>
#include <QMessageBox>

#include "core/widgets/messageservice.h"

namespace jxc {

Choice askYesNoCancel(const QString& text, const QString& caption) {
    MessageService& service = MessageService::current();
    if (dynamic_cast<DialogMessageService*>(&service)) {
        // Cancel is the default button, and any result other than Yes or No counts as Cancel.
        switch (QMessageBox::question(QApplication::activeWindow(), caption, text,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                      QMessageBox::Cancel)) {
            case QMessageBox::Yes:
                return Choice::Yes;
            case QMessageBox::No:
                return Choice::No;
            default:
                return Choice::Cancel;
        }
    }
    // A reply of "yes" or "no" in any letter case picks that choice; no reply or any other text
    // counts as Cancel.
    const std::optional<QString> reply = service.input(caption, text);
    if (!reply) return Choice::Cancel;
    if (reply->compare("Yes", Qt::CaseInsensitive) == 0) return Choice::Yes;
    if (reply->compare("No", Qt::CaseInsensitive) == 0) return Choice::No;
    return Choice::Cancel;
}

}  // namespace jxc
