#pragma once
// A receipt of a stored sale or customer return: what it says, read from the books, and the
// ESC/POS bytes that print it. No widgets and no device: the printer link sends the bytes.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "receipts/receiptsettings.h"

namespace jxc::db {
class Database;
}

namespace jxc::receipts {

enum class ReceiptKind { Sale, CustomerReturn };

struct ReceiptLine {
    QString name;
    double quantity = 0;
    double price = 0;
    double discount = 1;
    double amount = 0;
    QString unit;  // a line in a further unit: quantity and price are of that unit
};

struct ReceiptDoc {
    ReceiptKind kind = ReceiptKind::Sale;
    QString number;
    QDate date;
    QString company;
    QString staff;           // the handler's name
    QString customer;        // empty for a walk-in retail customer
    QString memberCard;      // the customer's card (its own number), when it has one
    double points = 0;       // points this document earned (or took back)
    double totalPoints = 0;  // the customer's points now
    bool showPoints = false;
    QList<ReceiptLine> lines;
    double quantity = 0;  // zshuliang
    double amount = 0;    // zjine: the lines' total
    double discount = 1;  // the document's discount (stored 0 reads as 1)
    double due = 0;       // yfjine
    double paid = 0;      // sfjine
    bool cash = false;    // paid into (or out of) a cash account
    // Paid into several accounts: each account as shown and its part; empty for one account.
    QList<QPair<QString, double>> tenders;
};

// The stored document, or nothing when it is gone. Throws db::DbError on engine errors.
std::optional<ReceiptDoc> readReceipt(db::Database& db, ReceiptKind kind, const QString& number);

// The bytes of the receipt for the settings' paper: the company, kind and number, date and time
// (printedAt; a reprint says so), handler, customer, one block per line, the totals, member
// points, the footer and the number as a barcode or QR code the sales list's search takes; the
// drawer pulse first when asked, the cut at the end when set. Every copy is in the bytes.
QByteArray composeReceipt(const ReceiptDoc& doc, const ReceiptSettings& settings,
                          const QDateTime& printedAt, bool reprint, bool openDrawer);

// The bytes of "打印测试页": the settings as the printer received them, and a line of each width.
QByteArray composeTestPage(const ReceiptSettings& settings, const QString& company);

}  // namespace jxc::receipts
