// Amounts bound for Currency columns are rounded as the file engine binds them, and must come out
// exactly as SQLite's round(value, 4) gave them when the statement rounded them itself.

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/db/database.h"
#include "core/db/database_p.h"
#include "core/testsupport/tempfolder.h"

namespace jxc::db {
namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Prices, quantities and what postings work out of them; ties and their neighbours; amounts of
// every size; and the values at the edges.
std::vector<double> amounts() {
    std::vector<double> v;
    for (int cents = -20000; cents <= 20000; ++cents) {
        const double price = cents / 100.0;
        v.push_back(price);
        for (int quantity : {3, 7, 12})
            v.push_back(price * quantity);
        v.push_back(price * 0.85);  // a discount
        v.push_back(price / 3);     // other costs spread over units
    }
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<long long> tenThousandths(-70000000000000LL, 70000000000000LL);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 100000; ++i) {
        // Halfway between two ten-thousandths, and a few units in the last place either side.
        double tie = (double(tenThousandths(random) % 100000000) + 0.5) / 10000;
        for (int step = 0; step < 6; ++step) {
            v.push_back(tie);
            tie = std::nextafter(tie, step % 2 ? -1e300 : 1e300);
        }
        v.push_back(std::ldexp(unit(random), int(random() % 70) - 36));
        v.push_back(double(tenThousandths(random)) / 10000);
    }
    for (double edge : {0.0, -0.0, 0.00005, -0.00005, 0.00004999, -0.00004999, 1e-300, -1e-300,
                        6.9e9, 7.1e9, -7.1e9, 4.5e15, 1e300, -1e300})
        v.push_back(edge);
    return v;
}

TEST(MoneyRounding, WhatIsWorkedOutIsSqlitesRoundBitForBit) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "select round(?,4)", -1, &st, nullptr), SQLITE_OK);
    int certain = 0, total = 0, prices = 0, pricesCertain = 0;
    for (const double v : amounts()) {
        ++total;
        const bool isPrice = std::fabs(v) < 1e6 && sameBits(std::round(v * 100) / 100, v);
        prices += isPrice;
        const std::optional<double> mine = certainRound4(v);
        if (!mine) continue;
        ++certain;
        pricesCertain += isPrice;
        sqlite3_bind_double(st, 1, v);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const double sqlite = sqlite3_column_double(st, 0);
        sqlite3_reset(st);
        ASSERT_TRUE(sameBits(*mine, sqlite))
            << std::hexfloat << v << " rounds to " << sqlite << " in SQLite, here to " << *mine;
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    // Amounts in cents are always worked out here; SQLite is asked only near a tie (most of the
    // values above are made to be near one).
    EXPECT_EQ(pricesCertain, prices);
    EXPECT_GT(prices, 100000);
    EXPECT_GT(certain, total / 4);
}

// Whatever is bound for a Currency column is stored as the statement's own round() stored it:
// numbers near a tie, texts, whole numbers, nothing.
TEST(MoneyRounding, ABoundAmountIsStoredAsRoundStoresIt) {
    test::TempFolder dir;
    Database db;
    db.openFile(dir.path("m.mdb"), true);
    db.exec("create table m (id long, amount currency)");
    const QVariant values[] = {
        1.00005,
        0.00015,
        -2.34565,
        12.5,
        12.34564999999,
        QVariant(7),
        QString("12.345650"),
        QString("abc"),
        QVariant(),
        7.1e9,
        -0.00001,
        QVariant(qlonglong(123456789)),
        1.0 / 3,
    };
    int id = 0;
    for (const QVariant& v : values) {
        db.exec("insert into m (id, amount) values (?, ?)", {++id, v});
        db.exec("update m set amount = ? where id = ?", {v, id});
        const QVariant stored = db.scalar("select amount from m where id = ?", {id});
        const QVariant expected = db.scalar("select round(?,4)", {v});
        ASSERT_EQ(stored.isValid(), expected.isValid()) << v.toString().toStdString();
        if (!expected.isValid()) continue;
        // A stored zero has no sign.
        if (expected.toDouble() == 0)
            EXPECT_EQ(stored.toDouble(), 0.0);
        else
            EXPECT_TRUE(sameBits(stored.toDouble(), expected.toDouble()))
                << v.toString().toStdString() << ": " << stored.toDouble() << " against "
                << expected.toDouble();
    }
}

}  // namespace
}  // namespace jxc::db
