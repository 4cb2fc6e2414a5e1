// The books survive a power cut. A day of the shop's work (every kind of document, their
// reversal, payments, a transfer and its deletion, a count, other income, points by hand,
// opening stock, bundles assembled and split, a case split into bottles, and at the end a
// clearing of the business data) runs
// on a disk that loses, tears and reorders what was not synced; the power goes at every sync
// point and at random writes. After the restart the database is sound and holds the state after
// the last step that returned, or after the step under way: never half a document, never a
// lost commit, and stock, balances, accounts and points as the documents held leave them; the
// journal holds the entries of the steps that are there, and no others.

#include <QFile>
#include <QSet>
#include <functional>
#include <random>

#include "core/services/journal.h"
#include "core/testsupport/powercutvfs.h"
#include "crm/points.h"
#include "documents/reversals.h"
#include "documents/tests/posting/fixture.h"
#include "documents/transfers.h"
#include "finance/otherrecords.h"
#include "finance/settlements.h"
#include "inventory/bundles.h"
#include "inventory/splitting.h"
#include "inventory/stock.h"
#include "inventory/stocktaking.h"
#include "inventory/tests/bundles/bundle_fixture.h"
#include "shell/clearing.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::PowerCutVfs;
using jxc::test::u8;

namespace {

class PowerCut : public test::PostingFixture {
protected:
    // What the steps hand on to later steps: the documents' numbers and a record's id.
    struct Day {
        DocumentHeader purchase, sale, cashSale, customerReturn, supplierReturn;
        QString transfer;
        int income = 0;
    };
    using Step = std::function<void(Day&)>;

    void SetUp() override {
        PostingFixture::SetUp();
        if (HasFatalFailure()) return;
        db().exec("update khinfo set yucunje=5 where bianhao='KH1'");
        test::seedBundles(db());
        // Closing checkpoints the log, so the seed is one file.
        db().close();
        seed = dir.path("seed.mdb");
        ASSERT_TRUE(QFile::copy(databasePath(dir.path()), seed));
        steps = daySteps();
    }

    // One transaction each; a step that opens a window draws the document's number (a
    // transaction of its own, as when the window is shown).
    QList<Step> daySteps() {
        const auto open = [this](DocumentHeader Day::*slot, DocumentKind kind) -> Step {
            return [this, slot, kind](Day& d) { d.*slot = header(kind); };
        };
        const auto document = [this](DocumentHeader Day::*slot, DocumentKind kind,
                                     QList<DocumentLine> lines, double paid) -> Step {
            return [this, slot, kind, lines, paid](Day& d) {
                DocumentHeader& h = d.*slot;
                pay(h, lines, paid);
                post(kind, m, h, lines, {});
            };
        };
        const auto rule = [this] { return crm::readPointsRule(m.settings()); };
        return {
            open(&Day::purchase, DocumentKind::Purchase),
            document(&Day::purchase, DocumentKind::Purchase,
                     {line("SP1", 10, 8), line("SP3", 5, 1)}, 50),
            open(&Day::sale, DocumentKind::Sale),
            document(&Day::sale, DocumentKind::Sale,
                     {line("SP1", 3, 10), line("SP2", 2, 5), line("FW1", 1, 50)}, 20),
            open(&Day::customerReturn, DocumentKind::CustomerReturn),
            document(&Day::customerReturn, DocumentKind::CustomerReturn, {line("SP2", 1, 5)}, 5),
            open(&Day::supplierReturn, DocumentKind::SupplierReturn),
            document(&Day::supplierReturn, DocumentKind::SupplierReturn, {line("SP3", 2, 1)}, 2),
            [this, rule](Day& d) {
                finance::DocumentRepayment r;
                r.number = d.sale.number;
                r.amount = 10;
                r.amountText = "10";
                r.staff = "YWY1";
                r.account = "ZH1";
                r.date = QDate(2026, 3, 6);
                finance::repayDocument(db(), rule(), r);
            },
            [this, rule](Day&) {
                finance::PartnerPayment p;
                p.side = finance::PartnerSide::Supplier;
                p.kind = finance::PartnerPayment::ReducePayable;
                p.partner = "GHS1";
                p.amount = 5;
                p.staff = "YWY1";
                p.account = "ZH1";
                p.date = QDate(2026, 3, 6);
                finance::payPartner(db(), rule(), p);
            },
            [this](Day& d) {
                d.transfer =
                    saveTransfer(m, {"Z-1", QDate(2026, 3, 6), "YWY1", u8("调拨"), "CK1", "CK2"},
                                 {{"SP1", 2, {}}, {"SP2", 1, {}}});
            },
            [this](Day&) { inventory::countStock(db(), "SP2", "CK1", 15, QDate(2026, 3, 6)); },
            [this](Day& d) {
                finance::OtherRecord r;
                r.side = finance::OtherSide::Income;
                r.item = u8("房租");
                r.amount = 30;
                r.staff = "YWY1";
                r.account = "ZH1";
                r.date = QDate(2026, 3, 6);
                d.income = finance::addOtherRecord(db(), r);
            },
            [this](Day& d) {
                finance::deleteOtherRecord(db(), finance::OtherSide::Income, d.income);
            },
            [this](Day&) {
                crm::postPointsMovement(db(), crm::manualMovement("KH1", "YWY1", QDate(2026, 3, 6),
                                                                  5, false, u8("奖励"), {}));
            },
            [this](Day&) {
                inventory::addOpeningStock(db(), "SP3", {{"CK2", u8("二号仓"), "7"}});
            },
            [this](Day&) {
                inventory::moveBundles(db(), inventory::BundleMove::Add, "KB1", "CK1", 2);
            },
            [this](Day&) {
                inventory::moveBundles(db(), inventory::BundleMove::Split, "KB1", "CK1", 1);
            },
            [](Day&) {
                inventory::PlainSplit s;
                s.whole = "XB1";
                s.warehouse = "CK1";
                s.quantity = "2";
                s.ratio = "24";
                s.newDetail = inventory::detailProposal("XB1", 24);
                s.newDetail->mingcheng = u8("青岛啤酒(瓶)");
                inventory::splitGoods(s);
            },
            open(&Day::cashSale, DocumentKind::Sale),
            document(&Day::cashSale, DocumentKind::Sale, {line("SP2", 4, 5)}, 20),
            [this](Day& d) { reverseDocument(DocumentKind::Sale, m, d.cashSale.number); },
            [this](Day& d) { deleteTransfer(m, d.transfer); },
            [this](Day& d) {
                reverseDocument(DocumentKind::CustomerReturn, m, d.customerReturn.number);
            },
            [this](Day&) {
                KeepBasicOptions keep;
                keep.customerReceivable = true;
                clearBusinessData(db(), keep);
            },
        };
    }

    // Puts the seed back and starts the program on it.
    void startOnSeed() {
        const QString file = databasePath(dir.path());
        for (const char* side : {"", "-wal", "-shm"})
            QFile::remove(file + side);
        ASSERT_TRUE(QFile::copy(seed, file));
        ASSERT_EQ(m.start(dir.path()).status, StartupResult::Status::Ok);
    }

    // Runs the day with the power armed; returns the steps that returned. The program is closed
    // afterwards, as the machine's end closes it.
    int runDay(const std::function<void(PowerCutVfs&)>& arm, int* syncs = nullptr) {
        startOnSeed();
        Day day;
        int returned = 0;
        arm(vfs);
        try {
            for (const Step& step : steps) {
                step(day);
                ++returned;
            }
        } catch (const db::DbError&) {
        }
        if (syncs) *syncs = vfs.syncs();
        db().close();
        return returned;
    }

    struct Restart {
        QString integrity;
        QStringList state;
    };
    Restart restart() {
        vfs.restorePower();
        Restart r;
        const StartupResult started = m.start(dir.path());
        if (started.status != StartupResult::Status::Ok) {
            r.integrity = started.message;
            return r;
        }
        r.integrity = db().scalar("pragma integrity_check").toString();
        r.state = stateNow();
        return r;
    }

    // The state after each number of steps, from a run with the power on throughout.
    void reference() {
        int syncs = 0;
        startOnSeed();
        states = {stateNow()};
        Day day;
        for (const Step& step : steps) {
            step(day);
            states << stateNow();
        }
        db().close();
        ASSERT_EQ(runDay([](PowerCutVfs& p) { p.cutAtSync(0, PowerCutVfs::Loss::All); }, &syncs),
                  steps.size());
        syncPoints = syncs;
        vfs.restorePower();
        // The day is the same each time it is run: the comparison below stands on it.
        ASSERT_EQ(restart().state, states.last());
        db().close();
    }

    void expectWholeSteps(int returned, const Restart& r) {
        EXPECT_EQ(r.integrity, "ok");
        const bool atReturned = r.state == states[returned];
        const bool atNext = returned + 1 < states.size() && r.state == states[returned + 1];
        EXPECT_TRUE(atReturned || atNext)
            << returned << " steps returned; the database holds another state";
        // The journal's entries are part of the state above; their chain holds as well.
        if (r.integrity == "ok") EXPECT_TRUE(journal::verify(db()).intact);
        db().close();
    }

    // The books and the journal's entries.
    QStringList stateNow() { return dump() + journalDump(); }

    QString seed;
    QList<Step> steps;
    QList<QStringList> states;
    int syncPoints = 0;
    PowerCutVfs vfs;
};

TEST_F(PowerCut, EveryStepIsWholeOrAbsentAtEverySyncPoint) {
    reference();
    ASSERT_GE(syncPoints, steps.size());
    const PowerCutVfs::Loss losses[] = {PowerCutVfs::Loss::All, PowerCutVfs::Loss::TornLast,
                                        PowerCutVfs::Loss::Random};
    // One more than the day asks for: the power goes while the program closes.
    QSet<int> cutAfter;
    for (int sync = 1; sync <= syncPoints + 1; ++sync) {
        for (const PowerCutVfs::Loss loss : losses) {
            SCOPED_TRACE(::testing::Message() << "sync " << sync << ", loss " << int(loss));
            const int returned =
                runDay([&](PowerCutVfs& p) { p.cutAtSync(sync, loss, std::uint32_t(sync)); });
            EXPECT_TRUE(vfs.powerIsOff());
            cutAfter.insert(returned);
            expectWholeSteps(returned, restart());
        }
    }
    // The power went in every step of the day and at its end.
    EXPECT_EQ(cutAfter.size(), steps.size() + 1);
}

TEST_F(PowerCut, EveryStepIsWholeOrAbsentAfterACutAtRandomWrites) {
    reference();
    int writes = 0;
    {
        runDay([](PowerCutVfs& p) { p.cutAtSync(0, PowerCutVfs::Loss::All); });
        writes = vfs.writes();
        vfs.restorePower();
    }
    ASSERT_GT(writes, 0);
    std::mt19937 rng(20260306);
    for (int round = 0; round < 40; ++round) {
        const int write = std::uniform_int_distribution<int>(1, writes)(rng);
        SCOPED_TRACE(::testing::Message() << "write " << write << " of " << writes);
        const int returned =
            runDay([&](PowerCutVfs& p) { p.cutAtWrite(write, PowerCutVfs::Loss::Random, rng()); });
        expectWholeSteps(returned, restart());
    }
}

}  // namespace
