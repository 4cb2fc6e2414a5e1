// Deleting a document undoes its posting exactly: for random documents of every kind, posting and
// deleting leaves every table as it was, and deleting one of two documents leaves what the other
// alone would have left.
//
// The average cost is compared apart. A purchase moves it by the weighted step and the deletion
// takes the same step back; that inverse is exact in arithmetic when the goods' total stock was
// positive when the receipt was posted and its lines count units (a size factor of 1). The shop
// below keeps every purchased goods item in positive stock and buys sized goods by the piece; the
// other cases (sized goods counted by area, stock at or below zero, the only purchase) have their
// own expected values in reversal_test.cpp. The service FW1 has no stock, so a purchase of it is
// its only purchase and its average is left out of the comparison. The stored average is rounded to
// four decimals after each step, so it comes back to within that rounding spread over the stock: at
// most 0.00005 × (S + q) / S + 0.00005 for a stock S before and q bought, below 0.0002 with this
// shop's stock (at least 40 of each goods item bought) and documents (at most 72 of one item).
// Every other column of every table must come back exactly.

#include <QSet>
#include <random>

#include "documents/tests/posting/reversal_fixture.h"

using namespace jxc;
using namespace jxc::documents;
using jxc::test::u8;

namespace {

constexpr DocumentKind kKinds[] = {DocumentKind::Purchase, DocumentKind::Sale,
                                   DocumentKind::CustomerReturn, DocumentKind::SupplierReturn};

// Every goods item of the shop below.
const QStringList kAllGoods{"SP1", "SP2", "SP3", "FW1", "SZ1"};
constexpr double kAverageRounding = 0.0002;

struct Document {
    DocumentKind kind;
    DocumentHeader header;
    QList<DocumentLine> lines;
    SizedStock sizes;
    QSet<QString> goods;
};

class ReversalProperty : public test::ReversalFixture {
protected:
    void SetUp() override {
        ReversalFixture::SetUp();
        if (HasFatalFailure()) return;
        // Some two thousand documents are posted and deleted here; what is tested is their
        // content, not that each commit reaches the disk.
        if (!db().isServer()) db().execNative("pragma synchronous=OFF");
        // The other accounts a document may be paid into.
        db().exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','微信','',0,'否')");
        db().exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH3','银行卡','',0,'否')");
        // Tiles are sized goods: each size has its own stock in each warehouse.
        db().exec(
            "insert into sp(bianhao,mingcheng,jinjia,lsjia,jifen,avgPrice,ygtc,sfjkc) "
            "values('SZ1','瓷砖',30,45,1.5,25,0,'是')");
        // Every goods item has a stock row in both warehouses and every size a sized-stock row,
        // all of them positive for goods that are bought, so that the weighted average applies.
        db().exec("delete from kc");
        const char* stock[] = {"'SP1',100,'CK1'", "'SP1',50,'CK2'", "'SP2',200,'CK1'",
                               "'SP2',7,'CK2'",   "'SP3',30,'CK1'", "'SP3',10,'CK2'",
                               "'SZ1',60,'CK1'",  "'SZ1',10,'CK2'", "'FW1',0,'CK1'",
                               "'FW1',0,'CK2'"};
        for (const char* row : stock)
            db().exec(QStringLiteral("insert into kc(spbianhao,kcshuliang,ckbianhao) values(%1)")
                          .arg(QLatin1String(row)));
        const char* sized[] = {"'SZ1','60x60',4,'CK1',40", "'SZ1','60x60',4,'CK2',10",
                               "'SZ1','30x30',2,'CK1',20", "'SZ1','30x30',2,'CK2',0"};
        for (const char* row : sized)
            db().exec(
                QStringLiteral("insert into floor(spbianhao,guige,js,ckbianhao,sl) values(%1)")
                    .arg(QLatin1String(row)));
    }

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    double cents(int low, int high) { return between(low * 100, high * 100) / 100.0; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[between(0, int(N) - 1)];
    }

    // The goods of a purchase that had no stock before it (the service), whose average its
    // deletion leaves as the purchase made it.
    static QStringList unstockedBought(const Document& d) {
        return d.kind == DocumentKind::Purchase && d.goods.contains("FW1") ? QStringList{"FW1"}
                                                                           : QStringList{};
    }

    // The partner's balances as a settled shop leaves them (netted), a running total and points,
    // and the points rule of the settings file, all drawn anew before each document.
    void drawShopState() {
        const int balance = between(0, 2);
        const double amount = cents(1, 300);
        db().exec("update gy set jiesuanje=?,qiankuanje=?,yucunje=? where bianhao='GHS1'",
                  {cents(0, 5000), balance == 1 ? amount : 0.0, balance == 2 ? amount : 0.0});
        const int customer = between(0, 2);
        db().exec(
            "update khinfo set jiesuanje=?,qiankuanje=?,yucunje=?,jifen=? where bianhao='KH1'",
            {cents(0, 5000), customer == 1 ? amount : 0.0, customer == 2 ? amount : 0.0,
             double(between(0, 500))});
        db().exec("update gscc set jine=? where bianhao='ZH1'", {cents(-500, 5000)});
        static const char* rules[] = {"sp", "ze", "bj", "xx"};
        m.settings().writeString("xtbl", "khjf", pick(rules));
        static const int yuanPerPoint[] = {100, 7, 0};
        m.settings().writeInteger("xtbl", "dh", pick(yuanPerPoint));
    }

    // A document as the window would save it: goods with and without sizes or in cartons,
    // services, lines in either warehouse, discounts, other charges and every way of paying.
    Document drawDocument(DocumentKind kind) {
        Document d{kind, header(kind), {}, {}, {}};
        static const char* goods[] = {"SP1", "SP2", "SP3", "FW1", "SZ1"};
        static const char* warehouses[] = {"CK1", "CK2"};
        static const char* sizes[] = {"60x60", "30x30"};
        static const double discounts[] = {1, 1, 0.9, 0.75};
        const int sizeSign =
            kind == DocumentKind::Purchase || kind == DocumentKind::CustomerReturn ? 1 : -1;
        const int count = between(1, 6);
        for (int i = 0; i < count; ++i) {
            DocumentLine l = line(pick(goods), between(1, 12), cents(1, 60), pick(discounts));
            l.warehouse = pick(warehouses);
            l.avgPrice = cents(0, 30);
            l.commission = between(0, 3);
            // A fifth of the plain goods' lines are entered in cartons, at a carton's price; as
            // many pieces as other lines hold, so that the averages' rounding stays the same.
            if (l.goods.startsWith("SP") && between(0, 4) == 0) {
                static const double factors[] = {2, 3, 4};
                const double factor = pick(factors);
                l.unit = u8("箱");
                l.unitCount = between(1, 3);
                l.unitPrice = cents(100, 6000);
                l.quantity = l.unitCount * factor;
                l.price = db::roundMoney(l.unitPrice / factor);
                l.amount = db::roundMoney(l.unitPrice * l.unitCount * l.discount);
            }
            if (l.goods == "SZ1") {
                l.size = pick(sizes);
                // Purchases count sized goods by the piece (see above); other documents use any
                // factor, which no average depends on.
                static const double factors[] = {1, 2, 0.36};
                l.sizeFactor = kind == DocumentKind::Purchase ? 1 : pick(factors);
                d.sizes.add(l.goods, l.size, l.warehouse, l.size == "60x60" ? 4 : 2,
                            sizeSign * l.quantity);
            }
            d.goods.insert(l.goods);
            d.lines << l;
        }
        double due = 0;
        for (const DocumentLine& l : d.lines)
            due += l.amount;
        due = std::round(due * 100) / 100;
        switch (between(0, 4)) {
            case 0:  // paid as due
                pay(d.header, d.lines, due);
                break;
            case 1:  // part on credit
                pay(d.header, d.lines, std::floor(due * between(0, 99)) / 100);
                break;
            case 2:  // paid over
                pay(d.header, d.lines, due + cents(1, 80));
                break;
            case 3:  // the rest as a discount
                pay(d.header, d.lines, std::floor(due * between(50, 99)) / 100, true);
                break;
            default:  // nothing paid
                pay(d.header, d.lines, 0);
        }
        d.header.other = between(0, 2) == 0 ? 0 : cents(0, 30);
        d.header.discountText = between(0, 1) ? "1" : "0.95";
        // A third of the documents paid something are paid into two or three accounts.
        if (d.header.paid >= 0.05 && between(0, 2) == 0) {
            const int paidCents = int(std::round(d.header.paid * 100));
            const int second = between(1, paidCents - 2);
            const int third = between(0, 1) ? between(1, paidCents - second - 1) : 0;
            d.header.tenders = {
                {d.header.account, d.header.accountText, (paidCents - second - third) / 100.0},
                {"ZH2", u8("微信"), second / 100.0}};
            if (third > 0) d.header.tenders << Tender{"ZH3", u8("银行卡"), third / 100.0};
        }
        return d;
    }

    void postDocument(const Document& d) { post(d.kind, m, d.header, d.lines, d.sizes); }

    // The averages agree within the rounding of their steps, goods left out aside.
    static QString averagesApart(const QHash<QString, double>& expected,
                                 const QHash<QString, double>& actual, double tolerance,
                                 const QStringList& leftOut = {}) {
        QStringList out;
        for (const QString& g : kAllGoods)
            if (!leftOut.contains(g) && std::abs(expected.value(g) - actual.value(g)) > tolerance)
                out << QString("%1: %2 instead of %3")
                           .arg(g)
                           .arg(actual.value(g), 0, 'f', 6)
                           .arg(expected.value(g), 0, 'f', 6);
        return out.join('\n');
    }

    std::mt19937 rng{20261213};
};

TEST_F(ReversalProperty, PostingAndDeletingLeavesEveryTableAsItWas) {
    for (DocumentKind kind : kKinds) {
        for (int i = 0; i < 200; ++i) {
            drawShopState();
            const QStringList before = stateOf(true, kAllGoods);
            const QHash<QString, double> averagesBefore = averages();
            const Document d = drawDocument(kind);
            postDocument(d);
            ASSERT_FALSE(stateOf(true, kAllGoods) == before);
            reverseDocument(kind, m, d.header.number);
            const QStringList after = stateOf(true, kAllGoods);
            const std::string trace =
                std::string(kindInfo(kind).headerTable) + " document " + std::to_string(i);
            ASSERT_TRUE(after == before) << trace << ":\n"
                                         << difference(before, after).toStdString();
            const QString apart =
                averagesApart(averagesBefore, averages(), kAverageRounding, unstockedBought(d));
            ASSERT_TRUE(apart.isEmpty()) << trace << ":\n" << apart.toStdString();
            if (kind != DocumentKind::Purchase)
                ASSERT_TRUE(averages() == averagesBefore) << trace << ": only purchases move it";
        }
    }
}

TEST_F(ReversalProperty, DeletingOneOfTwoDocumentsLeavesWhatTheOtherAloneLeaves) {
    for (DocumentKind first : kKinds) {
        for (int i = 0; i < 50; ++i) {
            drawShopState();
            const Document a = drawDocument(first);
            const Document b = drawDocument(pick(kKinds));
            const std::string trace = std::string(kindInfo(a.kind).headerTable) + " then " +
                                      kindInfo(b.kind).headerTable + ", pair " + std::to_string(i);
            // A purchase and another kind of document sharing goods: the average after deleting
            // the purchase is the inverse step on a stock the other document has changed, so it
            // depends on the order of the history and is not compared.
            QStringList averagesLeftOut = unstockedBought(a) + unstockedBought(b);
            if ((a.kind == DocumentKind::Purchase) != (b.kind == DocumentKind::Purchase))
                for (const QString& g : a.goods)
                    if (b.goods.contains(g)) averagesLeftOut << g;
            const QStringList before = stateOf(true, kAllGoods);
            const QHash<QString, double> averagesBefore = averages();

            postDocument(a);
            postDocument(b);
            reverseDocument(a.kind, m, a.header.number);
            const QStringList withoutA = stateOf(false, kAllGoods);
            const QHash<QString, double> averagesWithoutA = averages();
            reverseDocument(b.kind, m, b.header.number);
            const QStringList emptied = stateOf(true, kAllGoods);
            ASSERT_TRUE(emptied == before) << trace << ":\n"
                                           << difference(before, emptied).toStdString();
            // Two steps forward and two back, each rounded.
            QString apart =
                averagesApart(averagesBefore, averages(), 2 * kAverageRounding, averagesLeftOut);
            ASSERT_TRUE(apart.isEmpty()) << trace << ":\n" << apart.toStdString();

            // The same shop, averages included, with B alone.
            for (auto it = averagesBefore.begin(); it != averagesBefore.end(); ++it)
                db().exec("update sp set avgPrice=? where bianhao=?", {it.value(), it.key()});
            postDocument(b);
            const QStringList bAlone = stateOf(false, kAllGoods);
            ASSERT_TRUE(withoutA == bAlone) << trace << ":\n"
                                            << difference(bAlone, withoutA).toStdString();
            apart =
                averagesApart(averages(), averagesWithoutA, 2 * kAverageRounding, averagesLeftOut);
            ASSERT_TRUE(apart.isEmpty()) << trace << ":\n" << apart.toStdString();
            reverseDocument(b.kind, m, b.header.number);
            for (auto it = averagesBefore.begin(); it != averagesBefore.end(); ++it)
                db().exec("update sp set avgPrice=? where bianhao=?", {it.value(), it.key()});
        }
    }
}

}  // namespace
