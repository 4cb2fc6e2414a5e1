// Saving and deleting a warehouse transfer, over every table they touch: kc of both warehouses,
// floor, diaoboz, diaoboc and the number counter.

#include "documents/transfers.h"
#include "core/db/dberror.h"
#include "documents/reversals.h"
#include "documents/tests/posting/fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// PostingFixture, plus SP2's 60x60 size, and a header h moving goods from CK1 to CK2. The size
// comes as a definition row with an empty warehouse code and js 4, and 5 pieces in CK1.
class Transfers : public test::PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (HasFatalFailure()) return;
        // SP2 comes in a size: its definition and five pieces of it in CK1.
        db().exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'',0)");
        db().exec(
            "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',5)");
        // The own number holds a single quote; the save test reads it back unchanged from
        // zddanjuhao.
        h.ownNumber = u8("自'编");
        h.date = QDate(2026, 3, 5);
        h.staff = "YWY1";
        h.remark = u8("备注");
        h.source = "CK1";
        h.target = "CK2";
    }
    // Pieces of SP2 in size 60x60 held in one warehouse. An empty code reads the definition row.
    double sized(const QString& warehouse) {
        return number(
            "select sl from floor where spbianhao='SP2' and guige='60x60' and ckbianhao=" +
            db::quoted(warehouse));
    }
    int rows(const QString& table) { return count("select count(*) from " + table); }
    // The tables a transfer touches, AutoNumber ids left out (a row created again gets a new
    // one).
    QStringList stockState() {
        QStringList out;
        db::ResultSet kc = db().open("select * from kc order by spbianhao,ckbianhao");
        for (kc.first(); !kc.eof(); kc.next())
            out << "kc " + kc.asString("spbianhao") + " " + kc.asString("ckbianhao") + " " +
                       QString::number(kc.asDouble("kcshuliang"));
        db::ResultSet fl = db().open("select * from floor order by spbianhao,ckbianhao,guige");
        for (fl.first(); !fl.eof(); fl.next())
            out << "floor " + fl.asString("spbianhao") + " " + fl.asString("ckbianhao") + " " +
                       fl.asString("guige") + " " + QString::number(fl.asDouble("sl")) + " " +
                       QString::number(fl.asDouble("js"));
        // Row counts close the list, so a test can swap "diaoboz 1" for "diaoboz 0" and compare
        // the rest.
        out << "diaoboz " + QString::number(rows("diaoboz"))
            << "diaoboc " + QString::number(rows("diaoboc"));
        return out;
    }

    TransferHeader h;
};

// The two SP1 lines add up: 3 + 1.5 leaves CK1 10 - 4.5 = 5.5 and brings CK2 5 + 4.5 = 9.5. The
// line written as lower-case sp3 is counted in SP3's stock. The sized line takes CK1's 5 pieces
// down to 3.
TEST_F(Transfers, SaveMovesStockAndSizedStockFromSourceToTarget) {
    const int counter = rows("tceshi");
    const QString doc =
        saveTransfer(m, h, {{"SP1", 3, {}}, {"SP2", 2, "60x60"}, {"sp3", 1, {}}, {"SP1", 1.5, {}}});

    EXPECT_TRUE(doc.startsWith("DB")) << doc.toStdString();
    // Each save adds one row to the number counter tceshi.
    EXPECT_EQ(rows("tceshi"), counter + 1);
    // SP1 had rows in both warehouses, SP2 only in the source, SP3 in neither.
    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 5.5);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 9.5);
    EXPECT_DOUBLE_EQ(stock("SP2", "CK1"), 18);
    EXPECT_DOUBLE_EQ(stock("SP2", "CK2"), 2);
    EXPECT_DOUBLE_EQ(stock("SP3", "CK1"), -1);
    EXPECT_DOUBLE_EQ(stock("SP3", "CK2"), 1);
    // The sized stock moves too; the target's row is created from the size definition.
    EXPECT_DOUBLE_EQ(sized("CK1"), 3);
    EXPECT_DOUBLE_EQ(sized("CK2"), 2);
    EXPECT_DOUBLE_EQ(number("select js from floor where guige='60x60' and ckbianhao='CK2'"), 4);
    EXPECT_DOUBLE_EQ(sized(""), 0) << "the size definition is left alone";

    db::ResultSet header = db().open("select * from diaoboz");
    ASSERT_EQ(header.recordCount(), 1);
    header.first();
    EXPECT_EQ(header.asString("liushuihao"), doc);
    EXPECT_EQ(header.asString("zddanjuhao"), h.ownNumber);
    // zshuliang is 3 + 2 + 1 + 1.5 = 7.5.
    EXPECT_DOUBLE_EQ(header.asDouble("zshuliang"), 7.5);
    EXPECT_EQ(header.asDate("riqi"), h.date);
    EXPECT_EQ(header.asString("jbywybianhao"), "YWY1");
    EXPECT_EQ(header.asString("beizhu"), h.remark);
    EXPECT_EQ(header.asString("ckbianhao0"), "CK1");
    EXPECT_EQ(header.asString("ckbianhao1"), "CK2");
    // Ordered by quantity. Every line carries the header's number, both warehouses and its staff.
    db::ResultSet lines = db().open("select * from diaoboc order by shuliang");
    ASSERT_EQ(lines.recordCount(), 4);
    for (lines.first(); !lines.eof(); lines.next()) {
        EXPECT_EQ(lines.asString("liushuihao"), doc);
        EXPECT_EQ(lines.asString("ckbianhao0"), "CK1");
        EXPECT_EQ(lines.asString("ckbianhao1"), "CK2");
        EXPECT_EQ(lines.asString("ywybianhao"), "YWY1");
    }
    EXPECT_EQ(text("select xh from diaoboc where spbianhao='SP2'"), "60x60");
}

TEST_F(Transfers, TransferWithoutLinesStoresTheHeaderAlone) {
    const QStringList before = stockState();
    saveTransfer(m, h, {});
    EXPECT_EQ(rows("diaoboz"), 1);
    EXPECT_DOUBLE_EQ(number("select zshuliang from diaoboz"), 0);
    EXPECT_EQ(rows("diaoboc"), 0);
    QStringList after = stockState();
    // The save's only trace in stockState is the header count, so patching that entry back must
    // give the state from before.
    after.replace(after.indexOf("diaoboz 1"), "diaoboz 0");
    EXPECT_EQ(after, before);
}

// One refused save. The order is SP1 2 plus SP2 60x60 in the given quantity. cause is SQL run
// first, and message must appear within the error's text.
struct Refusal {
    const char* why;
    const char* source;
    const char* target;
    double quantity;
    const char* cause;  // run before the save, or nullptr
    const char* message;
};

// The target "ck1" is refused as the same warehouse as source CK1. The trigger cases fail a write
// partway through the save, after earlier writes, so everything already written must be undone.
const Refusal kRefusals[] = {
    {"no source warehouse", "", "CK2", 1, nullptr, "请选择调出仓库名称"},
    {"no target warehouse", "CK1", "", 1, nullptr, "请选择调入仓库名称"},
    {"the source chosen again as the target", "CK1", "ck1", 1, nullptr,
     "调出仓库 和调入仓库不能是同一个仓库"},
    {"a zero quantity", "CK1", "CK2", 0, nullptr, "请输入正确的数量"},
    {"a negative quantity", "CK1", "CK2", -2, nullptr, "请输入正确的数量"},
    {"the source deleted after it was picked", "CK1", "CK2", 1,
     "delete from ck where bianhao='CK1'", "仓库已不存在：CK1"},
    {"the target deleted after it was picked", "CK1", "CK2", 1,
     "delete from ck where bianhao='CK2'", "仓库已不存在：CK2"},
    {"a line cannot be written", "CK1", "CK2", 1,
     "create trigger t before insert on diaoboc begin select raise(abort, 'line refused'); end",
     "line refused"},
    {"the target's stock row cannot be created", "CK1", "CK2", 1,
     "create trigger t before insert on kc when new.ckbianhao='CK2' begin select raise(abort, "
     "'stock refused'); end",
     "stock refused"},
    {"the target's sized row cannot be created", "CK1", "CK2", 1,
     "create trigger t before insert on floor begin select raise(abort, 'floor refused'); end",
     "floor refused"},
};

// Lets the test output name each case by its why text.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.why;
}

class TransferRefusals : public Transfers, public ::testing::WithParamInterface<Refusal> {};

// After any refusal the whole dump, the number counter included, must match the one taken before
// the save. No transaction may be left open.
TEST_P(TransferRefusals, SayWhyAndChangeNothing) {
    const Refusal& r = GetParam();
    if (r.cause) db().exec(u8(r.cause));
    h.source = u8(r.source);
    h.target = u8(r.target);
    const QStringList before = dump();
    try {
        saveTransfer(m, h, {{"SP1", 2, {}}, {"SP2", r.quantity, "60x60"}});
        FAIL() << "saved";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(u8(r.message))) << e.message().toStdString();
    }
    EXPECT_EQ(dump(), before) << "the number counter included";
    EXPECT_EQ(db().transactionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(Transfers, DeletionMovesEverythingBack) {
    const QStringList before = stockState();
    const QString doc = saveTransfer(m, h, {{"SP1", 3, {}}, {"SP2", 2, "60x60"}, {"SP3", 1, {}}});
    // Another transfer stays as it is.
    const QString other = saveTransfer(m, h, {{"SP1", 1, {}}});
    // Deleted in save order. The rows the first transfer created remain at zero: SP2 in CK2, SP3
    // in both, and the 60x60 row in CK2.
    deleteTransfer(m, doc);
    deleteTransfer(m, other);
    QStringList after = stockState();
    // Rows the transfer created stay with a zero count; every count is as before.
    after.removeAll("kc SP2 CK2 0");
    after.removeAll("kc SP3 CK1 0");
    after.removeAll("kc SP3 CK2 0");
    after.removeAll("floor SP2 CK2 60x60 0 4");
    EXPECT_EQ(after, before);
}

// The first transfer takes CK2's SP1 from 5 to 0. The second takes CK1's sized pieces from 5 to 0.
// The purge leaves the size definitions, whose ckbianhao is empty.
TEST_F(Transfers, DeletionRecreatesRowsPurgedMeanwhile) {
    // All five of SP1 leave CK2 and all five sized pieces leave CK1: both rows fall to zero and
    // are purged as zero stock before the transfer is deleted.
    h.source = "CK2";
    h.target = "CK1";
    const QString first = saveTransfer(m, h, {{"SP1", 5, {}}});
    h.source = "CK1";
    h.target = "CK2";
    const QString second = saveTransfer(m, h, {{"SP2", 5, "60x60"}});
    db().exec("delete from kc where kcshuliang=0");
    db().exec("delete from floor where sl=0 and ckbianhao<>''");
    ASSERT_EQ(count("select count(*) from kc where spbianhao='SP1' and ckbianhao='CK2'"), 0);
    ASSERT_EQ(count("select count(*) from floor where guige='60x60' and ckbianhao='CK1'"), 0);

    // Deleting must create the purged rows again with the moved counts. CK2 gets 5 of SP1. CK1
    // gets 5 pieces, with js 4 taken from the definition.
    deleteTransfer(m, first);
    deleteTransfer(m, second);

    EXPECT_DOUBLE_EQ(stock("SP1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stock("SP1", "CK2"), 5);
    // The second transfer also moved 5 of SP2's kc stock out of CK1; its deletion brings CK1 back
    // to 20.
    EXPECT_DOUBLE_EQ(stock("SP2", "CK1"), 20);
    EXPECT_DOUBLE_EQ(sized("CK1"), 5);
    EXPECT_DOUBLE_EQ(number("select js from floor where guige='60x60' and ckbianhao='CK1'"), 4);
    EXPECT_DOUBLE_EQ(sized("CK2"), 0);
    EXPECT_EQ(rows("diaoboz"), 0);
    EXPECT_EQ(rows("diaoboc"), 0);
}

// The cases run in order on one document. Each installs its cause, takes a dump, expects the
// delete to throw, then undoes the cause with its remedy. The last deletes the header itself and
// has no remedy, so it must stay last; its message is kDocumentGone followed by the number.
TEST_F(Transfers, DeletionThatFailsChangesNothing) {
    const QString doc = saveTransfer(m, h, {{"SP1", 3, {}}, {"SP2", 2, "60x60"}});
    struct Case {
        const char* why;
        const char* cause;
        const char* remedy;
        QString message;
    };
    const Case cases[] = {
        {"a stock row cannot be written",
         "create trigger t before update on kc when new.ckbianhao='CK1' begin select raise(abort, "
         "'stock refused'); end",
         "drop trigger t", "stock refused"},
        {"the lines cannot be deleted",
         "create trigger t before delete on diaoboc begin select raise(abort, 'lines kept'); end",
         "drop trigger t", "lines kept"},
        {"deleted already by another program", "delete from diaoboz", nullptr,
         u8(kDocumentGone) + doc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cause runs before the dump, so the snapshot already holds its effect, such as the
        // header deleted by another program.
        db().exec(u8(c.cause));
        const QStringList before = dump();
        try {
            deleteTransfer(m, doc);
            ADD_FAILURE() << "deleted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(db().transactionDepth(), 0);
        if (c.remedy) db().exec(u8(c.remedy));
    }
}

}  // namespace
