#include "receipts/receiptprinter.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "receipts/drawer.h"
#include "receipts/escpos.h"
#include "receipts/printerlink.h"

namespace jxc::receipts {

namespace {

ReceiptSettings currentSettings() {
    ReceiptSettings s = readReceiptSettings(dm().settings());
    // A device named without a folder is a file of the program folder (a printer shared as a
    // file), whatever folder the program was started from.
    if (!s.device.isEmpty() && QDir::isRelativePath(s.device))
        s.device = QDir(dm().programFolder()).filePath(s.device);
    return s;
}

}  // namespace

ReceiptPrinter& ReceiptPrinter::instance() {
    static ReceiptPrinter* printer = new ReceiptPrinter;
    return *printer;
}

void ReceiptPrinter::afterSave(ReceiptKind kind, const QString& number) {
    try {
        const ReceiptSettings s = currentSettings();
        if (!s.enabled) return;
        const std::optional<ReceiptDoc> doc = readReceipt(dm().db(), kind, number);
        if (!doc) return;
        const bool drawer = s.drawerOnCash && doc->cash && doc->paid != 0;
        send(QStringLiteral("小票 ") + number, s,
             composeReceipt(*doc, s, QDateTime::currentDateTime(), false, drawer),
             QString::fromUtf8(kPrintFailed), drawer ? number : QString());
    } catch (const db::DbError& e) {
        showFailure(QString::fromUtf8(kPrintFailed) + e.message(), {}, {}, {}, {}, {});
    }
}

void ReceiptPrinter::reprint(ReceiptKind kind, const QString& number) {
    if (number.isEmpty()) return;
    const ReceiptSettings s = currentSettings();
    std::optional<ReceiptDoc> doc;
    try {
        doc = readReceipt(dm().db(), kind, number);
    } catch (const db::DbError& e) {
        showWarning(QString::fromUtf8(kPrintFailed) + e.message());
        return;
    }
    if (!doc) {
        showWarning(QStringLiteral("单据已不存在：") + number);
        return;
    }
    // A reprint never opens the drawer: no money changes hands.
    send(QStringLiteral("小票 ") + number, s,
         composeReceipt(*doc, s, QDateTime::currentDateTime(), true, false),
         QString::fromUtf8(kPrintFailed), {});
}

void ReceiptPrinter::openDrawer(const QString& reason) {
    const ReceiptSettings s = currentSettings();
    EscPos pulse;
    pulse.initialise().drawerPulse();
    send(QStringLiteral("钱箱"), s, pulse.bytes(), QString::fromUtf8(kDrawerFailed), reason);
}

void ReceiptPrinter::printTestPage(const ReceiptSettings& settings) {
    send(QStringLiteral("测试页"), settings, composeTestPage(settings, dm().companyName()),
         QString::fromUtf8(kPrintFailed), {});
}

void ReceiptPrinter::send(const QString& what, const ReceiptSettings& settings,
                          const QByteArray& bytes, const QString& failurePrefix,
                          const QString& drawerReason) {
    ++pending_;
    QPointer<ReceiptPrinter> self(this);
    QThreadPool::globalInstance()->start([=] {
        const QString error = sendToPrinter(settings, bytes);
        QMetaObject::invokeMethod(
            qApp,
            [=] {
                if (self) self->finished(what, settings, bytes, failurePrefix, drawerReason, error);
            },
            Qt::QueuedConnection);
    });
}

void ReceiptPrinter::finished(const QString& what, const ReceiptSettings& settings,
                              const QByteArray& bytes, const QString& failurePrefix,
                              const QString& drawerReason, const QString& error) {
    --pending_;
    if (!drawerReason.isEmpty()) {
        try {
            logDrawerOpening(dm().db(), QDateTime::currentDateTime(), dm().userName(), drawerReason,
                             error.isEmpty() ? QString::fromUtf8(kDrawerOpened) : error);
        } catch (const db::DbError&) {
            // The opening itself happened or failed as reported; a log the books cannot take
            // must not turn it into an error of the sale.
        }
    }
    if (!error.isEmpty())
        showFailure(failurePrefix + error, what, settings, bytes, failurePrefix, drawerReason);
    emit jobFinished(what, error);
}

void ReceiptPrinter::showFailure(const QString& text, const QString& what,
                                 const ReceiptSettings& settings, const QByteArray& bytes,
                                 const QString& failurePrefix, const QString& drawerReason) {
    // A note beside the work, not a question in front of it: the next scan still reaches the
    // sales window.
    // A window of the dialog in front, if any: a modal dialog blocks every other window, and a
    // note that cannot be closed while it is open would cover its fields.
    auto* note = new QMessageBox(QMessageBox::Warning, QStringLiteral("小票打印机"), text,
                                 QMessageBox::NoButton, QApplication::activeModalWidget());
    note->setWindowFlag(Qt::Tool);
    note->setObjectName("receiptFailure");
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->setWindowFlag(Qt::WindowStaysOnTopHint);
    note->setWindowModality(Qt::NonModal);
    QPushButton* retry = nullptr;
    if (!bytes.isEmpty()) {
        retry = note->addButton(QStringLiteral("重试"), QMessageBox::AcceptRole);
        retry->setObjectName("retryButton");
    }
    QPushButton* close = note->addButton(QStringLiteral("关闭"), QMessageBox::RejectRole);
    close->setObjectName("closeButton");
    note->setDefaultButton(close);
    QObject::connect(note, &QMessageBox::buttonClicked, this, [=](QAbstractButton* clicked) {
        if (clicked == retry) send(what, settings, bytes, failurePrefix, drawerReason);
    });
    notes_.removeAll(nullptr);
    notes_ << note;
    // Shown beside the window in use, which keeps the keyboard: a scan never presses "重试".
    QWidget* active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    note->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    // In the screen's lower right corner, beside the work, never over a dialog's fields.
    note->adjustSize();
    if (const QScreen* screen = active ? active->screen() : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        note->move(area.right() - note->width() - 16, area.bottom() - note->height() - 48);
    }
    note->show();
    if (active && active != note) {
        active->activateWindow();
        QApplication::setActiveWindow(active);
        if (focus) focus->setFocus(Qt::OtherFocusReason);
    }
}

bool ReceiptPrinter::waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (pending_ > 0 && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    return pending_ == 0;
}

QList<QMessageBox*> ReceiptPrinter::failureNotes() const {
    QList<QMessageBox*> out;
    for (const QPointer<QMessageBox>& n : notes_)
        if (n && n->isVisible()) out << n.data();
    return out;
}

}  // namespace jxc::receipts
