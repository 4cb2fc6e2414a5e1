#pragma once
// The counter's printer service: receipts after a sale or customer return, reprints, the test
// page and the cash drawer. The books are read on the window's thread (quick), the bytes are sent
// on a worker thread, so that a printer that is offline, out of paper or unreachable never holds
// up the counter: the sale is saved before anything is sent, and a failure is reported in a note
// that does not take the keyboard, with "重试" and "关闭".

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>

#include "receipts/receipt.h"
#include "receipts/receiptsettings.h"

class QMessageBox;
class QWidget;

namespace jxc::receipts {

inline constexpr char kPrintFailed[] = "小票打印失败：";
inline constexpr char kDrawerFailed[] = "钱箱打开失败：";

class ReceiptPrinter : public QObject {
    Q_OBJECT
public:
    static ReceiptPrinter& instance();

    // After a sale or customer return was saved: its receipt when receipts are switched on, with
    // the drawer pulse first when the money was cash and the drawer is set to open. Never throws.
    void afterSave(ReceiptKind kind, const QString& number);
    // "补打小票" of any stored document; says so when receipts are not set up or it is gone.
    void reprint(ReceiptKind kind, const QString& number);
    // "开钱箱" for the reason given (kManualOpening, or a document's number); logged whatever
    // comes of it.
    void openDrawer(const QString& reason);
    // "打印测试页" with the settings as the dialog shows them.
    void printTestPage(const ReceiptSettings& settings);

    // Jobs not yet finished; tests and the end of a script wait for none.
    int pending() const { return pending_; }
    bool waitForIdle(int timeoutMs);
    // The failure notes on screen.
    QList<QMessageBox*> failureNotes() const;

signals:
    // A job ended: what it was ("小票 XS101", "钱箱", "测试页") and the error, empty when sent.
    void jobFinished(const QString& what, const QString& error);

private:
    ReceiptPrinter() = default;
    void send(const QString& what, const ReceiptSettings& settings, const QByteArray& bytes,
              const QString& failurePrefix, const QString& drawerReason);
    void finished(const QString& what, const ReceiptSettings& settings, const QByteArray& bytes,
                  const QString& failurePrefix, const QString& drawerReason, const QString& error);
    void showFailure(const QString& text, const QString& what, const ReceiptSettings& settings,
                     const QByteArray& bytes, const QString& failurePrefix,
                     const QString& drawerReason);

    std::atomic<int> pending_ = 0;
    QList<QPointer<QMessageBox>> notes_;
};

}  // namespace jxc::receipts
