// The journal of the postings: every document saved or deleted leaves its entry in the same
// transaction, a deleted document is found whole in it, and a row removed or edited with the SQL
// console is found by the check of the chain at the place it was.

#include <QJsonArray>
#include <QJsonDocument>

#include "core/services/journal.h"
#include "core/testsupport/process.h"
#include "documents/orders.h"
#include "documents/reversals.h"
#include "documents/tests/posting/fixture.h"
#include "documents/transfers.h"
#include "finance/otherrecords.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

// Adds helpers on top of the posting fixture: posting a sale, reading back journal entries,
// turning rows into comparable text, and changing the database from outside through the SQL
// console program.
class Journal : public test::PostingFixture {
protected:
    // Numbers the header through m, sets due to the sum of the line amounts and owed to due minus
    // paid, then posts; the header is returned so a test can match the journal's number against
    // h.number.
    DocumentHeader postSale(QList<DocumentLine> lines, double paid) {
        DocumentHeader h = header(DocumentKind::Sale);
        pay(h, lines, paid);
        post(DocumentKind::Sale, m, h, lines, {});
        return h;
    }
    // The range runs from yesterday to tomorrow, so it holds every entry written while the test
    // runs, even if the run passes midnight.
    QList<journal::StoredEntry> entries() {
        return journal::entriesOf(db(), QDate::currentDate().addDays(-1),
                                  QDate::currentDate().addDays(1));
    }
    // The entries of one kind, oldest first.
    QList<journal::StoredEntry> entriesOf(const char* kind) {
        // Keeps the order entries() gives; only the kind text is compared, as UTF-8.
        QList<journal::StoredEntry> out;
        for (const journal::StoredEntry& e : entries())
            if (e.entry.kind == QString::fromUtf8(kind)) out << e;
        return out;
    }
    // Rows as the journal keeps them: JSON objects, compared as text.
    static QStringList asText(const QList<QJsonObject>& rows) {
        QStringList out;
        for (const QJsonObject& o : rows)
            out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        return out;
    }
    // Goes through QJsonObject::fromVariantMap, so rows held as variant maps turn into the same
    // form of text as the JSON-object overload gives.
    static QStringList asText(const QList<QVariantMap>& rows) {
        QStringList out;
        for (const QVariantMap& m : rows)
            out << QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact));
        return out;
    }
    // What another tool does to the database: the SQL console on the same file or server.
    void console(const QString& sql) {
        // On a server run the console gets the scratch server's target; otherwise it gets the
        // database file in the test's program folder.
        const QString target = onServer() ? scratch.target() : databasePath(dir.path());
        // A separate process, so its writes are made without this program's posting code and leave
        // no entry of their own.
        const test::ProcessOutcome r = test::runProgram(JXCSQL_PATH, {target, sql});
        // In a void helper this assertion ends only the helper; the calling test goes on and
        // checks the outcome.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

TEST_F(Journal, EachPostingIsJournalledWithWhoWhereAndTheTotal) {
    journal::setUser(u8("收银员甲"));
    journal::setWorkstation(u8("前台一号机"));
    // The due is 2 × 10 + 1 × 5 = 25 and 25 is paid, so the entry's amount must be 25.
    const DocumentHeader h = postSale({line("SP1", 2, 10), line("SP2", 1, 5)}, 25);
    const auto posted = entriesOf(journal::kind::Posting);
    ASSERT_EQ(posted.size(), 1);
    const journal::StoredEntry& e = posted.first();
    EXPECT_EQ(e.entry.document, u8("销售单"));
    EXPECT_EQ(e.entry.number, h.number);
    EXPECT_EQ(e.entry.partner, u8("李四"));
    EXPECT_DOUBLE_EQ(e.entry.amount, 25);
    EXPECT_EQ(e.user, u8("收银员甲"));
    EXPECT_EQ(e.workstation, u8("前台一号机"));
    // The entry's time must be within a minute of now, before or after.
    EXPECT_LE(std::abs(e.time.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_TRUE(journal::verify(db()).intact);
    // The user and workstation are set by free functions outside the fixture, so they are cleared
    // once the checks are done.
    journal::setUser({});
    journal::setWorkstation({});
}

// Each kind is stored and its rows are read the way the journal reads them; then it is deleted,
// and the last deletion entry's snapshot must hold exactly those rows.
TEST_F(Journal, DeletingEachKindOfDocumentKeepsItWholeInTheJournal) {
    struct Case {
        const char* what;
        const char* headerTable;
        const char* lineTable;
        const char* numberColumn;
        // An empty lineTable marks a kind with no line table; numberColumn is the key for both the
        // header and the line table.
        std::function<QVariant()> make;  // stores the document, returns its number
        std::function<void(const QVariant&)> remove;
    };
    const auto trade = [this](DocumentKind kind) {
        return [this, kind] {
            DocumentHeader h = header(kind);
            QList<DocumentLine> lines{line("SP1", 2, 10), line("SP2", 3, 4.5)};
            pay(h, lines, 20);
            post(kind, m, h, lines, {});
            return QVariant(h.number);
        };
    };
    // The trade kinds are deleted through reverseDocument, the same path the screens use to delete
    // them.
    const auto reverse = [this](DocumentKind kind) {
        return [this, kind](const QVariant& n) { reverseDocument(kind, m, n.toString()); };
    };
    const Case cases[] = {
        {"进货单", "jh", "jhc", "liushuihao", trade(DocumentKind::Purchase),
         reverse(DocumentKind::Purchase)},
        {"销售单", "yewuzhu", "yewuc", "liushuihao", trade(DocumentKind::Sale),
         reverse(DocumentKind::Sale)},
        {"客户退货单", "th", "thc", "liushuihao", trade(DocumentKind::CustomerReturn),
         reverse(DocumentKind::CustomerReturn)},
        {"公司退货单", "gsth", "gsthc", "liushuihao", trade(DocumentKind::SupplierReturn),
         reverse(DocumentKind::SupplierReturn)},
        {"调拨单", "diaoboz", "diaoboc", "liushuihao",
         [this] {
             // saveTransfer returns the number it stored; the goods move from CK1 to CK2.
             return QVariant(
                 saveTransfer(m, {"Z-1", QDate(2026, 3, 6), "YWY1", u8("调拨"), "CK1", "CK2"},
                              {{"SP1", 2, {}}, {"SP2", 1, {}}}));
         },
         [this](const QVariant& n) { deleteTransfer(m, n.toString()); }},
        {"客户预定", "khyd", "khydc", "liushuihao",
         [this] {
             // The order number is drawn with its own prefix, as headerFor does for the trade
             // kinds.
             OrderHeader o;
             o.number = m.nextNumber("KHYD");
             o.date = o.pickupDate = QDate(2026, 3, 5);
             o.partner = "KH1";
             o.discountText = "1";
             saveOrder(m, OrderKind::Reservation, o, {{"SP1", 10, 1, 2, 20, 0}}, false);
             return QVariant(o.number);
         },
         [this](const QVariant& n) { deleteOrder(m, OrderKind::Reservation, n.toString()); }},
        {"公司其他收入", "gsqtsr", "", "id",
         [this] {
             // This record has only a header row; its key is the integer id that addOtherRecord
             // returns, not a document number.
             finance::OtherRecord r;
             r.side = finance::OtherSide::Income;
             r.item = u8("房租");
             r.amount = 30;
             r.staff = "YWY1";
             r.account = "ZH1";
             r.date = QDate(2026, 3, 6);
             return QVariant(finance::addOtherRecord(db(), r));
         },
         [this](const QVariant& id) {
             finance::deleteOtherRecord(db(), finance::OtherSide::Income, id.toInt());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant number = c.make();
        // The rows must be captured before remove(), because afterwards only the snapshot in the
        // journal still holds them.
        const QStringList header =
            asText(journal::rowsOf(db(), c.headerTable, c.numberColumn, number));
        // *c.lineTable is false only for the empty string, so a header-only kind gets an empty
        // list.
        const QStringList lines =
            *c.lineTable ? asText(journal::rowsOf(db(), c.lineTable, c.numberColumn, number))
                         : QStringList();
        ASSERT_EQ(header.size(), 1);
        c.remove(number);
        // Counts the header rows left after deletion; the placeholder is replaced by a quoted
        // string for text numbers or by the bare integer for ids.
        ASSERT_EQ(count(QStringLiteral("select count(*) from %1 where %2 = ?")
                            .arg(c.headerTable, c.numberColumn)
                            .replace("?", number.typeId() == QMetaType::QString
                                              ? db::quoted(number.toString())
                                              : number.toString())),
                  0);
        // Earlier cases leave their own deletion entries, so the one for this case is the last
        // one.
        const auto deleted = entriesOf(journal::kind::Deletion);
        ASSERT_FALSE(deleted.isEmpty());
        const journal::StoredEntry& e = deleted.last();
        EXPECT_EQ(e.entry.document, u8(c.what));
        EXPECT_EQ(e.entry.number, number.toString());
        const journal::Snapshot s = journal::readSnapshot(e.entry.detail);
        EXPECT_EQ(s.headerTable, c.headerTable);
        EXPECT_EQ(s.lineTable, c.lineTable);
        EXPECT_EQ(asText(s.header), header);
        EXPECT_EQ(asText(s.lines), lines);
        EXPECT_EQ(s.lines.size(), *c.lineTable ? lines.size() : 0);
        // Read back, dates are dates again, as the document view shows them.
        if (s.header.first().contains("riqi"))
            EXPECT_EQ(s.header.first().value("riqi").typeId(), QMetaType::QDate);
    }
    // The chain has to hold after all the deletions and their snapshots have been written.
    EXPECT_TRUE(journal::verify(db()).intact);
}

TEST_F(Journal, AFailedPostingLeavesNeitherTheDocumentNorItsEntry) {
    postSale({line("SP1", 1, 10)}, 10);
    // The first sale is already in, so 'before' counts its entry.
    const int before = count("select count(*) from czrz");
    test::refuseWrites(db(), "no_lines", "insert", "yewuc", "磁盘已满");
    // The trigger lets the header insert through but refuses the line insert, so the failure lands
    // in the middle of the posting.
    EXPECT_THROW(postSale({line("SP2", 1, 5)}, 5), db::DbError);
    // The trigger is dropped before counting, so neither the count nor later steps run into it.
    test::allowWrites(db(), "no_lines", "yewuc");
    EXPECT_EQ(count("select count(*) from czrz"), before);
    // And the other way: an entry that cannot be written takes its posting with it.
    test::refuseWrites(db(), "no_entries", "insert", "czrz", "日志已满");
    EXPECT_THROW(postSale({line("SP2", 1, 5)}, 5), db::DbError);
    test::allowWrites(db(), "no_entries", "czrz");
    // Only the first sale's header is left: neither failed posting kept a header row, even though
    // the second one broke only at its journal entry.
    EXPECT_EQ(count("select count(*) from yewuzhu"), 1);
    EXPECT_TRUE(journal::verify(db()).intact);
}

TEST_F(Journal, SalesBelowTheAverageCostAreNamed) {
    // SP1 costs 8 on average: sold at 10 with a discount of 0.7 it brings 7.
    DocumentLine cheap = line("SP1", 2, 10, 0.7);
    // avgPrice is set on the line here; each unit brings 10 × 0.7 = 7 against a cost of 8, so 2
    // units fall short by (8 − 7) × 2 = 2.
    cheap.avgPrice = 8;
    DocumentLine fair = line("SP2", 1, 5);
    fair.avgPrice = 4;
    // Paid 19 = 14 for the cheap line plus 5 for the fair one, so nothing is owed.
    const DocumentHeader h = postSale({cheap, fair}, 19);
    const auto below = entriesOf(journal::kind::BelowCost);
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below.first().entry.number, h.number);
    EXPECT_DOUBLE_EQ(below.first().entry.amount, 2);
    EXPECT_TRUE(below.first().entry.detail.contains("SP1"));
    EXPECT_FALSE(below.first().entry.detail.contains("SP2"));
    EXPECT_TRUE(journal::isUnusual(below.first().entry));
    // A sale whose lines all sell above cost adds no further BelowCost entry.
    postSale({fair}, 5);
    EXPECT_EQ(entriesOf(journal::kind::BelowCost).size(), 1);
}

TEST_F(Journal, RowsRemovedOrEditedWithTheConsoleAreFoundWhereTheyWere) {
    for (int i = 0; i < 5; ++i)
        postSale({line("SP1", 1, 10)}, 10);
    const QList<journal::StoredEntry> all = entries();
    // Each of the five sales writes exactly one entry here; any other count stops the test before
    // the cases index into all.
    ASSERT_EQ(all.size(), 5);
    journal::CheckResult r = journal::verify(db());
    ASSERT_TRUE(r.intact);
    EXPECT_EQ(r.entries, 5);
    EXPECT_EQ(journal::checkMessage(r), u8("日志完整（共 5 条记录）"));

    struct Case {
        const char* why;
        QString change;
        qint64 brokenId;  // 0: the end of the journal
        const char* reason;
    };
    // Entry i's id as text, for building the console statements.
    const auto id = [&](int i) { return QString::number(all[i].id); };
    const Case cases[] = {
        {"a deleted sale's entry removed", "delete from czrz where id=" + id(2), all[3].id,
         "此前缺少 1 条记录"},
        {"an amount made smaller", "update czrz set je=1 where id=" + id(1), all[1].id,
         "记录内容已被改动"},
        {"the user changed", "update czrz set czy='别人' where id=" + id(3), all[3].id,
         "记录内容已被改动"},
        {"a link to the previous entry changed", "update czrz set qhash='00' where id=" + id(4),
         all[4].id, "与上一条记录的校验值不符"},
        {"the last entry removed", "delete from czrz where id=" + id(4), 0, "最后 1 条记录不见了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the untouched journal.
        db().exec("delete from czrz");
        for (const journal::StoredEntry& e : all)
            db().exec(
                "insert into czrz(id,xh,sj,lx,dj,djh,dw,je,czy,gzz,nr,qhash,hash) "
                "values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {e.id, e.sequence, e.time, e.entry.kind, e.entry.document, e.entry.number,
                 e.entry.partner, e.entry.amount, e.user, e.workstation, e.entry.detail,
                 e.previousHash, e.hash});
        // The restored journal must verify intact first, which shows the copy is exact before it
        // is damaged.
        ASSERT_TRUE(journal::verify(db()).intact);
        console(c.change);
        r = journal::verify(db());
        EXPECT_FALSE(r.intact);
        EXPECT_EQ(r.brokenId, c.brokenId);
        EXPECT_EQ(r.reason, u8(c.reason));
        if (c.brokenId) {
            // The index is the broken id minus the first entry's id; for example, the first id + 3
            // gives all[3].
            EXPECT_EQ(r.brokenTime, all[int(c.brokenId - all[0].id)].time);
            // The message has to name the broken entry's id so the user can find it.
            EXPECT_TRUE(journal::checkMessage(r).contains(QString::number(c.brokenId)));
        }
    }
}

TEST_F(Journal, ADatabaseMadeBeforeTheJournalGetsItAtItsFirstChange) {
    // Dropping both journal tables and reopening through m copies a database made before the
    // journal; with no journal, verify must still report intact.
    db().execNative("drop table czrz");
    db().execNative("drop table czrztou");
    db().close();
    m.openDatabase();
    EXPECT_TRUE(journal::verify(db()).intact);
    postSale({line("SP1", 1, 10)}, 10);
    // The first posting creates the journal and writes its entry.
    EXPECT_EQ(entries().size(), 1);
    EXPECT_TRUE(journal::verify(db()).intact);
}

}  // namespace
