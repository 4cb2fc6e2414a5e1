#pragma once
// A shop of many years made by the program's own postings: master data, then every day's
// sales, purchases that keep the stock up, returns both ways, transfers, settlements, stock
// counts and other income and expenses, each booked as its window books it. The same seed and
// sizes make the same shop. For the benchmarks that time windows over the books of years, and
// for the check that the books agree with their movements.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {
class Tdm;
namespace db {
class Database;
}
}  // namespace jxc

namespace jxc::shopgen {

// How large the shop is and how busy.
struct ShopSize {
    int goods = 20000;
    int services = 20;  // goods kept out of stock (sfjkc 否): fitting, delivery
    int customers = 2000;
    int suppliers = 200;
    int warehouses = 3;
    int staff = 12;
    int salesPerDay = 300;  // on an ordinary weekday; weekends sell a fifth more
};

struct Options {
    ShopSize size;
    int days = 365;
    QDate lastDay = QDate(2025, 12, 31);
    quint64 seed = 1;
    // Called after each day with the day just booked and the number of days done.
    std::function<void(const QDate& day, int done)> progress;
};

// What was booked.
struct Summary {
    qint64 sales = 0, saleLines = 0, purchases = 0, purchaseLines = 0, customerReturns = 0,
           supplierReturns = 0, transfers = 0, payments = 0, repayments = 0, counts = 0,
           otherRecords = 0;
};

// Fills the shop of dm, whose database holds a new database's delivered rows and nothing else:
// warehouses, staff, accounts, suppliers, customers and goods first, then opts.days days up to
// opts.lastDay. Each document goes through the posting its window uses (numbers drawn as the
// windows draw them). The days are booked one transaction each, the documents of a day nested
// in it, so a generator that stops leaves whole days. Throws db::DbError on any engine error.
Summary generateShop(Tdm& dm, const Options& opts);

// Checks that the books agree with their movements: the stock of every goods item in every
// warehouse with its purchases, sales, returns, transfers and counts; each fund account with its
// movements; each partner's net balance with its ledger, both balances netted; each customer's
// points with their movements; each document's totals with its lines; and each average cost
// within the costs its goods were bought at. Returns one line per disagreement (at most `limit`),
// none when the books are right.
QStringList checkBooks(db::Database& db, int limit = 50);

}  // namespace jxc::shopgen
