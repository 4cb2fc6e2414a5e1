// The shop's years, day by day. Every document goes through the posting its window calls, so that
// stock, average cost, balances, points and accounts come out as the program itself makes them;
// only master data (goods, partners, staff) is written as rows, as an import would.

#include "tools/shopgen/shopgen.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "core/db/database.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "crm/points.h"
#include "documents/documentdata.h"
#include "documents/transfers.h"
#include "finance/otherrecords.h"
#include "finance/settlements.h"
#include "inventory/stocktaking.h"

namespace jxc::shopgen {

using documents::DocumentHeader;
using documents::DocumentKind;
using documents::DocumentLine;

namespace {

// splitmix64: the same numbers from the same seed on every machine and standard library.
class Random {
public:
    // The seed is scrambled into the starting state, so seed 0 starts from state 1 rather than 0.
    explicit Random(quint64 seed) : s_(seed * 0x2545f4914f6cdd1dull + 1) {}
    quint64 next() {
        quint64 z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The top 53 bits are scaled by 2^-53, giving a value in [0, 1) that never reaches 1.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    // n <= 0 gives 0 without drawing, so it does not advance the sequence.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Both ends are inclusive: between(1, 11) gives 1 to 11.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(double p) { return unit() < p; }
    // About mean, spread like a day's count of customers.
    int around(int mean) {
        const double spread = std::sqrt(double(mean));
        const double u = unit() + unit() + unit() - 1.5;  // roughly normal, sd 0.5
        // 2 × u × spread has a standard deviation near sqrt(mean): a mean of 100 gives spread 10,
        // so results mostly fall within 80..120. Negative draws are clamped to 0.
        return std::max(0, int(std::lround(mean + 2 * u * spread)));
    }

private:
    quint64 s_;
};

double cents(double v) {
    // Rounds to two decimals, halves away from zero: 1.006 becomes 1.01.
    return std::round(v * 100) / 100;
}

// A long tail: item r (from 0) is drawn with weight 1 / (r + 1)^s.
class Zipf {
public:
    // Keeps running sums of the weights. With n = 3 and s = 1 they are 1, 1.5 and 1.8333.
    Zipf(int n, double s) {
        cumulative_.reserve(size_t(n));
        double sum = 0;
        for (int r = 0; r < n; ++r) {
            sum += 1.0 / std::pow(r + 1, s);
            cumulative_.push_back(sum);
        }
    }
    int draw(Random& rng) const {
        // upper_bound finds the first running sum above x. With the sums 1, 1.5 and 1.8333, x in
        // [0, 1) draws item 0 and x in [1, 1.5) draws item 1. n must be at least 1, since back()
        // needs an element.
        const double x = rng.unit() * cumulative_.back();
        return int(std::upper_bound(cumulative_.begin(), cumulative_.end(), x) -
                   cumulative_.begin());
    }
    // The share of all draws that item r gets.
    double share(int r) const {
        // With the sums 1, 1.5 and 1.8333, share(1) = 0.5 / 1.8333 ≈ 0.27.
        return (cumulative_[size_t(r)] - (r ? cumulative_[size_t(r) - 1] : 0)) / cumulative_.back();
    }

private:
    std::vector<double> cumulative_;
};

const char* const kBrands[] = {"康乐", "金鼎", "华丰", "大众", "乐家", "美佳", "百顺", "新潮",
                               "鑫源", "永兴", "万福", "天成", "宏达", "佳美", "顺心", "安达"};
const char* const kItems[] = {
    "矿泉水", "绿茶",   "方便面", "饼干",   "牛奶",   "酱油", "食用油", "大米",   "洗衣粉",
    "洗发水", "牙膏",   "毛巾",   "纸巾",   "电池",   "灯泡", "插座",   "胶带",   "剪刀",
    "笔记本", "圆珠笔", "文件夹", "订书机", "螺丝刀", "扳手", "钳子",   "卷尺",   "手套",
    "雨伞",   "水杯",   "保温壶", "拖把",   "垃圾袋", "衣架", "香皂",   "洗洁精", "白糖",
    "面粉",   "挂面",   "火腿肠", "啤酒",   "果汁",   "咖啡", "茶叶",   "瓜子",   "糖果"};
const char* const kSpecs[] = {"小号",  "中号",  "大号", "250g", "500g",   "1kg",  "5kg",
                              "350ml", "550ml", "1L",   "2L",   "10只装", "12支", "20包"};
const char* const kUnits[] = {"个", "瓶", "包", "袋", "盒", "支", "把", "件"};
const char* const kServices[] = {"送货费", "安装费", "维修费", "包装费", "加工费"};
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "强",   "磊",   "军",   "洋",   "勇",
                              "艳", "杰", "涛", "明", "超", "秀英", "建华", "国强", "海燕", "志明"};
const char* const kFirms[] = {"商贸", "百货", "超市", "五金", "食品", "日化", "文具", "批发"};

template <size_t N>
QString pick(Random& rng, const char* const (&words)[N]) {
    return QString::fromUtf8(words[rng.below(int(N))]);
}

// The generator's own copy of each sp row, so that sales and purchases are built without querying
// the goods list. Indexes below size_.goods are goods; the rest are services.
struct Goods {
    QString code;
    QString name;
    double baseCost = 0;   // what the supplier asked in the first year
    double retail = 0;     // lsjia
    double wholesale = 0;  // pfjia
    double avg = 0;        // sp.avgPrice as the windows read it at line entry
    double points = 0;     // sp.jifen
    int supplier = 0;
    bool service = false;
    double demand = 0;  // units a day over all warehouses
};

// The price is the unrounded discounted unit price; customerReturn rounds it again.
struct SoldLine {
    int goods;
    int warehouse;
    int customer;
    double price;
    double quantity;
};

// A credit sale not yet repaid by document.
struct OpenSale {
    QString number;
    double outstanding;
};

// Keeps stock_ as its own count of each goods item in each warehouse. Sales, returns, transfers
// and counts read it instead of querying kc, so every posting that moves stock also updates stock_
// by the same quantity.
class Generator {
public:
    Generator(Tdm& dm, const Options& o)
        : dm_(dm),
          db_(dm.db()),
          o_(o),
          size_(o.size),
          rng_(o.seed),
          goodsMix_(o.size.goods, 1.0),
          customerMix_(std::max(1, o.size.customers - 1), 0.8) {}

    Summary run() {
        // first makes the range inclusive: days 3 ends on lastDay and starts two days before it.
        const QDate first = o_.lastDay.addDays(1 - o_.days);
        // Master data and opening stock commit together. After that each day commits on its own,
        // and progress is reported only after that day's commit.
        db_.begin();
        masterData(first.addDays(-30));
        openingStock(first.addDays(-1));
        db_.commit();
        int done = 0;
        for (QDate day = first; day <= o_.lastDay; day = day.addDays(1)) {
            db_.begin();
            bookDay(day);
            db_.commit();
            if (o_.progress) o_.progress(day, ++done);
        }
        return summary_;
    }

private:
    // The code formats are read back by position: purchase takes the warehouse index from mid(2)
    // of "CK…", and goodsIndex from mid(2) of "SP…". Changing a prefix's length breaks both.
    QString warehouse(int w) const { return QStringLiteral("CK%1").arg(w + 1); }
    QString staff(int s) const { return QStringLiteral("YWY%1").arg(s + 1, 2, 10, QChar('0')); }
    QString customer(int c) const { return QStringLiteral("KH%1").arg(c + 1, 4, 10, QChar('0')); }
    QString supplier(int s) const { return QStringLiteral("GHS%1").arg(s + 1, 3, 10, QChar('0')); }
    // stock_ is laid out goods by goods, with one slot per warehouse.
    double& stock(int goods, int w) { return stock_[size_t(goods) * size_t(size_.warehouses) + w]; }
    // The share of the shop's sales that each warehouse makes: the main one the most.
    double warehouseShare(int w) const {
        // With 3 warehouses the shares are 0.5, 0.25 and 0.25, which add up to 1.
        if (size_.warehouses == 1) return 1;
        return w == 0 ? 0.5 : 0.5 / (size_.warehouses - 1);
    }
    // What a goods item costs from its supplier on a day: prices rise a few percent a year.
    double costOn(const Goods& g, const QDate& day) {
        // A base cost of 10 two years after firstDay_ gives 10 × 1.06 × (0.98..1.02), i.e. 10.39
        // to 10.81. firstDay_ must already be set, which openingStock does before it prices
        // anything.
        const double years = double(firstDay_.daysTo(day)) / 365.0;
        return cents(g.baseCost * (1 + 0.03 * years) * (0.98 + 0.04 * rng_.unit()));
    }

    void masterData(const QDate& since) {
        // Clears any warehouses already present, so that ck holds only CK1 onward and the index
        // parsing in purchase holds.
        db_.exec("delete from ck");
        for (int w = 0; w < size_.warehouses; ++w) {
            const QString name = QStringLiteral("%1号仓库").arg(w + 1);
            db_.exec("insert into ck(bianhao,mingcheng,pinyin,sfmr) values(?,?,?,?)",
                     {warehouse(w), name, pinyinInitialsOf(name),
                      w == 0 ? QStringLiteral("是") : QStringLiteral("否")});
        }
        for (int s = 0; s < size_.staff; ++s) {
            const QString name = pick(rng_, kSurnames) + pick(rng_, kGiven);
            db_.exec(
                "insert into yewuyuan(bianhao,mingcheng,pinyin,sfzaigang,ruzhiriqi,jbgongzi) "
                "values(?,?,?,'是',?,3500)",
                {staff(s), name, pinyinInitialsOf(name), since});
        }
        db_.exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) "
            "values('ZH1','现金','',0,'是',?)",
            {since});
        db_.exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) "
            "values('ZH2','银行卡','6222020200112233',0,'否',?)",
            {since});
        for (int s = 0; s < size_.suppliers; ++s) {
            const QString name = pick(rng_, kBrands) + pick(rng_, kFirms) +
                                 QStringLiteral("有限公司") + QString::number(s + 1);
            db_.exec(
                "insert into gy(bianhao,mingcheng,pinyin,dianhua,jdrq,jiesuanje,yucunje,"
                "qiankuanje) values(?,?,?,?,?,0,0,0)",
                {supplier(s), name, pinyinInitialsOf(name),
                 QStringLiteral("0571-8%1").arg(1000000 + s * 37), since});
        }
        for (int c = 0; c < size_.customers; ++c) {
            const QString name = c == 0 ? QStringLiteral("零售客户")
                                 : c % 5 == 0
                                     ? pick(rng_, kBrands) + pick(rng_, kFirms) + QString::number(c)
                                     : pick(rng_, kSurnames) + pick(rng_, kGiven);
            db_.exec(
                "insert into khinfo(bianhao,mingcheng,pinyin,shouji,jdrq,yucunje,qiankuanje,"
                "jiesuanje,jifen) values(?,?,?,?,?,0,0,0,0)",
                {customer(c), name, pinyinInitialsOf(name),
                 QStringLiteral("13%1").arg(900000000 + c * 7919), since});
        }
        goods_.resize(size_t(size_.goods + size_.services));
        // The best sellers are spread over the codes, not the first codes of the list.
        std::vector<int> rank(size_t(size_.goods));
        // A Fisher–Yates shuffle: byRank_[r] is the goods index of popularity rank r.
        for (int i = 0; i < size_.goods; ++i)
            rank[size_t(i)] = i;
        for (int i = size_.goods - 1; i > 0; --i)
            std::swap(rank[size_t(i)], rank[size_t(rng_.below(i + 1))]);
        byRank_ = rank;
        // Assumes about ten lines a sale. For example, 20 sales a day gives 200 lines and 400
        // units, and rank r gets 400 × goodsMix_.share(r) of them.
        const double linesPerDay = size_.salesPerDay * 10.0;
        for (int i = 0; i < size_.goods + size_.services; ++i) {
            Goods& g = goods_[size_t(i)];
            g.service = i >= size_.goods;
            g.code = QStringLiteral("SP%1").arg(i + 1, 5, 10, QChar('0'));
            g.name = g.service ? pick(rng_, kServices)
                               : pick(rng_, kBrands) + pick(rng_, kItems) + pick(rng_, kSpecs);
            // Costs from a few yuan to some hundreds, most of them cheap.
            g.baseCost = cents(g.service ? 20 + rng_.below(80) : 1.5 * std::exp(rng_.unit() * 5.5));
            g.retail = cents(g.baseCost * (1.35 + 0.25 * rng_.unit()));
            g.wholesale = cents(g.baseCost * 1.2);
            g.avg = g.service ? 0 : g.baseCost;
            g.points = rng_.chance(0.2) ? 1 : 0;
            // Goods go to suppliers in turn; max keeps the modulus at 1 or more.
            g.supplier = i % std::max(1, size_.suppliers);
            // Services are written with sfjkc = '否' (no stock kept). avgPrice starts at 0 here and
            // is set by the opening purchase posting, which purchase then reads back.
            db_.exec(
                "insert into sp(bianhao,mingcheng,pinyin,danwei,guige,jinjia,lsjia,pfjia,pfjia2,"
                "pfjia3,pfjia4,leixing,jifen,tiaoxingma,avgPrice,xianxian,shangxian,sfjkc,sfkb) "
                "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'否')",
                {g.code, g.name, pinyinInitialsOf(g.name), pick(rng_, kUnits), QString(),
                 g.baseCost, g.retail, g.wholesale, g.wholesale, g.wholesale, g.wholesale,
                 g.service ? QStringLiteral("服务") : QStringLiteral("商品"), g.points,
                 QStringLiteral("69%1").arg(10000000000LL + i * 7LL), 0.0, 5.0, 0.0,
                 g.service ? QStringLiteral("否") : QStringLiteral("是")});
        }
        // Units a day: a line sells about two units.
        for (int r = 0; r < size_.goods; ++r)
            goods_[size_t(byRank_[size_t(r)])].demand = linesPerDay * 2 * goodsMix_.share(r);
        // Every slot starts at 0; openingStock then fills each goods item to its target in every
        // warehouse.
        stock_.assign(goods_.size() * size_t(size_.warehouses), 0.0);
    }

    // How much of a goods item a warehouse keeps, and below what it is refilled.
    double target(const Goods& g, int w) const {
        const double perDay = g.demand * warehouseShare(w);
        return std::max(3.0, std::ceil(perDay * (w == 0 ? 21 : 7)));
    }
    // With the same demand, refilling starts at 20 units in the main warehouse (10 days) and at 3
    // in a branch (3 days), with a floor of 1.
    double reorderAt(const Goods& g, int w) const {
        const double perDay = g.demand * warehouseShare(w);
        return std::max(1.0, std::floor(perDay * (w == 0 ? 10 : 3)));
    }

    // The stock a new shop starts with: one purchase receipt from each supplier, the lines
    // going to every warehouse.
    void openingStock(const QDate& day) {
        // firstDay_ is the base for costOn's yearly rise, and lets bookDay skip the price raise
        // when the first day is the first of a year.
        firstDay_ = day.addDays(1);
        std::vector<std::vector<int>> bySupplier(size_t(std::max(1, size_.suppliers)));
        for (int i = 0; i < size_.goods; ++i)
            bySupplier[size_t(goods_[size_t(i)].supplier)].push_back(i);
        for (size_t s = 0; s < bySupplier.size(); ++s) {
            QList<DocumentLine> lines;
            for (int i : bySupplier[s])
                for (int w = 0; w < size_.warehouses; ++w)
                    lines << purchaseLine(i, w, target(goods_[size_t(i)], w), day);
            // Opening receipts are paid in full, so suppliers start with no debt.
            if (!lines.isEmpty()) purchase(int(s), lines, day, true);
        }
    }

    DocumentLine purchaseLine(int goods, int w, double quantity, const QDate& day) {
        DocumentLine l;
        l.goods = goods_[size_t(goods)].code;
        l.warehouse = warehouse(w);
        l.price = costOn(goods_[size_t(goods)], day);
        l.quantity = quantity;
        // Each line amount is rounded, and total adds these rounded amounts and rounds again.
        l.amount = cents(l.price * quantity);
        return l;
    }

    DocumentHeader header(DocumentKind kind, const QString& partner, const QString& partnerName,
                          int w, const QDate& day, const QString& account) {
        DocumentHeader h;
        // Each document takes the next number under its kind's prefix. The store code is always
        // FD1, and a staff member is drawn at random.
        h.number = dm_.nextNumber(QString::fromLatin1(documents::kindInfo(kind).prefix));
        h.store = QStringLiteral("FD1");
        h.date = day;
        h.partner = partner;
        h.partnerName = partnerName;
        h.warehouse = warehouse(w);
        h.staff = staff(rng_.below(size_.staff));
        h.account = account;
        h.accountText = account;
        h.discountText = QStringLiteral("1");
        return h;
    }

    static double total(const QList<DocumentLine>& lines) {
        double sum = 0;
        for (const DocumentLine& l : lines)
            sum += l.amount;
        return cents(sum);
    }

    void purchase(int s, const QList<DocumentLine>& lines, const QDate& day, bool paid) {
        DocumentHeader h =
            header(DocumentKind::Purchase, supplier(s), supplier(s), 0, day, QStringLiteral("ZH2"));
        h.due = total(lines);
        // An unpaid receipt is left fully owed half the time, and half paid otherwise.
        h.paid = paid ? h.due : (rng_.chance(0.5) ? 0 : cents(h.due * 0.5));
        h.owed = cents(h.due - h.paid);
        documents::postPurchase(dm_, h, lines, {});
        ++summary_.purchases;
        summary_.purchaseLines += lines.size();
        for (const DocumentLine& l : lines) {
            const int g = goodsIndex(l.goods);
            stock(g, l.warehouse.mid(2).toInt() - 1) += l.quantity;
            // The average cost is read back from sp after posting, because the posting computes
            // it. Sale and return lines then carry this value as their avgPrice.
            goods_[size_t(g)].avg =
                db_.scalar(QStringLiteral("select avgPrice from sp where bianhao = ?"), {l.goods})
                    .toDouble();
        }
    }

    int goodsIndex(const QString& code) const { return code.mid(2).toInt() - 1; }

    void bookDay(const QDate& day) {
        const int weekday = day.dayOfWeek();
        // Prices rise on the first day of each year except when it is the run's first day.
        if (day.dayOfYear() == 1 && day != firstDay_) raisePrices();
        // Each supplier delivers to the main warehouse on its own weekday.
        restock(day, weekday);
        refillBranches(day);
        // Saturdays and Sundays get 20% more sales: a mean of 20 becomes 24.
        const int sales = rng_.around(weekday >= 6 ? size_.salesPerDay * 6 / 5 : size_.salesPerDay);
        for (int i = 0; i < sales; ++i) {
            sell(day);
            if (rng_.chance(0.01)) customerReturn(day);
        }
        if (rng_.chance(1.0 / 3)) supplierReturn(day);
        expenses(day);
        if (weekday == 7) settleCustomers(day);
        if (day.day() == 1) paySuppliers(day);
        if (day.day() == day.daysInMonth()) countStock(day);
    }

    // At the turn of a year the shop follows its suppliers' prices, as a price change in the
    // goods list does.
    void raisePrices() {
        // Raises every price column of sp by 3% but leaves avgPrice alone. costOn already raises
        // supplier costs by 3% a year, so baseCost stays as it was.
        db_.exec(
            "update sp set lsjia=round(lsjia*1.03,2),pfjia=round(pfjia*1.03,2),"
            "pfjia2=round(pfjia2*1.03,2),pfjia3=round(pfjia3*1.03,2),"
            "pfjia4=round(pfjia4*1.03,2),jinjia=round(jinjia*1.03,2)");
        db::ResultSet prices = db_.open("select bianhao,lsjia,pfjia from sp");
        for (int row = 0; row < prices.recordCount(); ++row) {
            const int g = goodsIndex(prices.valueAt(row, 0).toString());
            // Skips any sp row whose code does not fall within goods_.
            if (g < 0 || g >= int(goods_.size())) continue;
            goods_[size_t(g)].retail = prices.valueAt(row, 1).toDouble();
            goods_[size_t(g)].wholesale = prices.valueAt(row, 2).toDouble();
        }
    }

    void restock(const QDate& day, int weekday) {
        std::map<int, QList<DocumentLine>> orders;
        for (int i = 0; i < size_.goods; ++i) {
            const Goods& g = goods_[size_t(i)];
            // Supplier s delivers on weekday (s % 6) + 1, Monday to Saturday, so nothing arrives
            // on Sunday. For example, supplier 7 delivers on Tuesday.
            if ((g.supplier % 6) + 1 != weekday) continue;
            const double have = stock(i, 0);
            if (have > reorderAt(g, 0)) continue;
            // Orders back up to the target only once stock is at or below the reorder point. All
            // lines for one supplier go on one receipt, and about 35% of receipts are not paid in
            // full.
            orders[g.supplier] << purchaseLine(i, 0, target(g, 0) - have, day);
        }
        for (auto& [s, lines] : orders)
            purchase(s, lines, day, !rng_.chance(0.35));
    }

    // The branches are refilled from the main warehouse.
    void refillBranches(const QDate& day) {
        for (int w = 1; w < size_.warehouses; ++w) {
            QList<documents::TransferLine> lines;
            for (int i = 0; i < size_.goods; ++i) {
                const Goods& g = goods_[size_t(i)];
                const double have = stock(i, w);
                if (have > reorderAt(g, w)) continue;
                // A move is capped at half the main warehouse's stock, rounded down: with 5 units
                // left there, at most 2 move, so the main warehouse never empties itself to
                // refill.
                const double move = std::min(target(g, w) - have, std::floor(stock(i, 0) / 2));
                if (move <= 0) continue;
                // stock_ is moved before saveTransfer runs, and the same quantities go into the
                // transfer.
                lines << documents::TransferLine{g.code, move, {}};
                stock(i, 0) -= move;
                stock(i, w) += move;
            }
            if (lines.isEmpty()) continue;
            documents::TransferHeader h;
            h.date = day;
            h.staff = staff(0);
            h.source = warehouse(0);
            h.target = warehouse(w);
            h.remark = QStringLiteral("补货");
            documents::saveTransfer(dm_, h, lines);
            ++summary_.transfers;
        }
    }

    void sell(const QDate& day) {
        // Three sales in four go to retail customer 0; with one customer or fewer, all of them do.
        const bool retail = size_.customers <= 1 || rng_.chance(0.75);
        // Other customers are drawn from 1 to customers - 1, skewed toward the lower codes.
        const int c = retail ? 0 : 1 + customerMix_.draw(rng_);
        double wPick = rng_.unit();
        int w = 0;
        // The warehouse is picked by walking the shares. With 3 warehouses, wPick 0.6 passes the
        // main warehouse's 0.5, leaving 0.1, and stops at warehouse 1.
        while (w + 1 < size_.warehouses && wPick >= warehouseShare(w)) {
            wPick -= warehouseShare(w);
            ++w;
        }
        const int wanted = retail ? rng_.between(1, 11) : rng_.between(5, 39);
        QList<DocumentLine> lines;
        const QString way = retail ? QStringLiteral("零售") : QStringLiteral("批发");
        for (int n = 0; n < wanted; ++n) {
            int g = -1;
            double quantity = 0;
            // About one line in 500 is a service, at quantity 1, without touching stock_.
            if (rng_.chance(0.002) && size_.services > 0) {
                g = size_.goods + rng_.below(size_.services);
                quantity = 1;
            } else {
                // A goods item out of stock here is passed over for the next one the customer
                // wants.
                for (int attempt = 0; attempt < 4 && g < 0; ++attempt) {
                    const int candidate = byRank_[size_t(goodsMix_.draw(rng_))];
                    const double want = retail ? (rng_.chance(0.7)    ? 1
                                                  : rng_.chance(0.66) ? 2
                                                                      : rng_.between(3, 5))
                                               : rng_.between(2, 24);
                    const double have = stock(candidate, w);
                    if (have <= 0) continue;
                    g = candidate;
                    // The quantity is capped by the stock, so stock_ never goes below 0 through a
                    // sale.
                    quantity = std::min(want, have);
                }
                if (g < 0) continue;
                stock(g, w) -= quantity;
            }
            const Goods& goods = goods_[size_t(g)];
            DocumentLine l;
            l.goods = goods.code;
            l.warehouse = warehouse(w);
            l.price = retail ? goods.retail : goods.wholesale;
            // Retail lines are never discounted; one wholesale line in five gets 0.95.
            l.discount = retail || rng_.chance(0.8) ? 1 : 0.95;
            l.quantity = quantity;
            l.amount = cents(l.price * l.discount * quantity);
            l.avgPrice = goods.avg;
            l.salesWay = way;
            lines << l;
            // Keeps the last 5000 sold lines as the pool that customerReturn draws from.
            if (recent_.size() >= 5000) recent_.pop_front();
            recent_.push_back({g, w, c, l.price * l.discount, quantity});
        }
        if (lines.isEmpty()) return;
        DocumentHeader h = header(DocumentKind::Sale, customer(c), customer(c), w, day,
                                  retail ? QStringLiteral("ZH1") : QStringLiteral("ZH2"));
        h.salesWay = way;
        const double due = total(lines);
        if (retail) {
            // Small change is let go at the counter.
            h.due = std::floor(due);
            h.paid = h.due;
        } else {
            h.due = due;
            const double kind = rng_.unit();
            if (kind < 0.65) {
                h.paid = due;
            } else if (kind < 0.9) {
                h.paid = rng_.chance(0.5) ? 0 : cents(due * 0.5);
            } else if (kind < 0.95) {
                // Rounds up to the next hundred: a due of 234.50 is paid with 300, leaving owed at
                // -65.50.
                h.paid = std::ceil(due / 100) * 100;  // the rest is kept for the next time
            } else {
                // 5% off, at most 5, is given as a discount: a due of 200 is paid with 195. owed
                // is not set from the difference.
                h.paid = cents(due - std::min(5.0, due * 0.05));
                h.owedIsDiscount = true;
            }
        }
        if (!h.owedIsDiscount) h.owed = cents(h.due - h.paid);
        documents::postSale(dm_, h, lines, {});
        ++summary_.sales;
        summary_.saleLines += lines.size();
        // Only sales that leave money owed are tracked for settleCustomers; overpaid ones are not.
        if (h.owed > 0) openSales_[c].push_back({h.number, h.owed});
    }

    void customerReturn(const QDate& day) {
        if (recent_.empty()) return;
        // Any of the recent lines may come back, with equal odds.
        const SoldLine sold = recent_[size_t(rng_.below(int(recent_.size())))];
        const Goods& goods = goods_[size_t(sold.goods)];
        // A service is not taken back: a return puts its goods back into stock.
        if (goods.service) return;
        DocumentLine l;
        l.goods = goods.code;
        l.warehouse = warehouse(sold.warehouse);
        l.price = cents(sold.price);
        // Returns 1 up to the whole quantity sold, at the rounded discounted price paid.
        l.quantity = double(rng_.between(1, int(sold.quantity)));
        l.amount = cents(l.price * l.quantity);
        l.avgPrice = goods.avg;
        DocumentHeader h =
            header(DocumentKind::CustomerReturn, customer(sold.customer), customer(sold.customer),
                   sold.warehouse, day,
                   sold.customer == 0 ? QStringLiteral("ZH1") : QStringLiteral("ZH2"));
        h.due = l.amount;
        // Customer 0 is always refunded; others are refunded half the time, and otherwise the
        // amount is owed.
        h.paid = sold.customer == 0 || rng_.chance(0.5) ? h.due : 0;
        h.owed = cents(h.due - h.paid);
        documents::postCustomerReturn(dm_, h, {l}, {});
        stock(sold.goods, sold.warehouse) += l.quantity;
        ++summary_.customerReturns;
    }

    void supplierReturn(const QDate& day) {
        const int g = rng_.below(size_.goods);
        const double have = stock(g, 0);
        // Needs at least 2 units in the main warehouse. It returns half of them, rounded down and
        // at most 5, priced at average cost: 7 units return 3.
        if (have < 2) return;
        const Goods& goods = goods_[size_t(g)];
        DocumentLine l;
        l.goods = goods.code;
        l.warehouse = warehouse(0);
        l.price = cents(goods.avg);
        l.quantity = std::min(5.0, std::floor(have / 2));
        l.amount = cents(l.price * l.quantity);
        l.avgPrice = goods.avg;
        DocumentHeader h = header(DocumentKind::SupplierReturn, supplier(goods.supplier),
                                  supplier(goods.supplier), 0, day, QStringLiteral("ZH2"));
        h.due = l.amount;
        h.paid = rng_.chance(0.7) ? h.due : 0;
        h.owed = cents(h.due - h.paid);
        documents::postSupplierReturn(dm_, h, {l}, {});
        stock(g, 0) -= l.quantity;
        ++summary_.supplierReturns;
    }

    void other(finance::OtherSide side, const QString& item, double amount, const QString& account,
               const QDate& day) {
        finance::OtherRecord r;
        r.side = side;
        r.item = item;
        r.amount = cents(amount);
        r.staff = staff(0);
        r.account = account;
        r.date = day;
        // Written through db_ directly, not through the document postings.
        finance::addOtherRecord(db_, r);
        ++summary_.otherRecords;
    }

    void expenses(const QDate& day) {
        using finance::OtherSide;
        // On the first of each month: rent, wages at 3500 per staff member (the jbgongzi written
        // for each one), and utilities of 600 to 1199.
        if (day.day() == 1) {
            other(OtherSide::Expense, QStringLiteral("房租"), 8000, QStringLiteral("ZH2"), day);
            other(OtherSide::Expense, QStringLiteral("工资"), 3500.0 * size_.staff,
                  QStringLiteral("ZH2"), day);
            other(OtherSide::Expense, QStringLiteral("水电费"), 600 + rng_.below(600),
                  QStringLiteral("ZH2"), day);
        }
        if (rng_.chance(0.5))
            other(OtherSide::Expense, QStringLiteral("运费"), 20 + rng_.below(180),
                  QStringLiteral("ZH1"), day);
        if (day.dayOfWeek() == 6)
            other(OtherSide::Income, QStringLiteral("废品回收"), 30 + rng_.below(120),
                  QStringLiteral("ZH1"), day);
        // Interest on the 21st of every third month.
        if (day.day() == 21 && day.month() % 3 == 0)
            other(OtherSide::Income, QStringLiteral("利息收入"), 50 + rng_.below(200),
                  QStringLiteral("ZH2"), day);
    }

    // On Sundays most customers who owe pay: against their oldest credit sale, or a sum.
    void settleCustomers(const QDate& day) {
        const crm::PointsRule rule = crm::readPointsRule(dm_.settings());
        for (auto it = openSales_.begin(); it != openSales_.end();) {
            std::vector<OpenSale>& open = it->second;
            // About 40% of customers with open sales skip a given Sunday.
            if (open.empty() || !rng_.chance(0.6)) {
                ++it;
                continue;
            }
            // Half of the payers repay their oldest open sale by its number and for its whole
            // outstanding amount.
            if (rng_.chance(0.5)) {
                const OpenSale sale = open.front();
                finance::DocumentRepayment r;
                r.number = sale.number;
                r.amount = sale.outstanding;
                r.amountText = QString::number(sale.outstanding, 'f', 2);
                r.staff = staff(0);
                r.account = QStringLiteral("ZH2");
                r.date = day;
                finance::repayDocument(db_, rule, r);
                open.erase(open.begin());
                ++summary_.repayments;
            } else {
                // The other half pay the customer's whole stored debt, which covers every open
                // sale, so their list is cleared. It is cleared even when the debt is 0 or less
                // and nothing is paid.
                const double owes = db_.scalar(QStringLiteral("select qiankuanje from khinfo "
                                                              "where bianhao = ?"),
                                               {customer(it->first)})
                                        .toDouble();
                if (owes > 0) {
                    finance::PartnerPayment p;
                    p.side = finance::PartnerSide::Customer;
                    p.kind = finance::PartnerPayment::ReduceDebt;
                    p.partner = customer(it->first);
                    p.amount = cents(owes);
                    p.staff = staff(0);
                    p.account = QStringLiteral("ZH2");
                    p.date = day;
                    finance::payPartner(db_, rule, p);
                    ++summary_.payments;
                }
                open.clear();
            }
            // erase returns the next iterator; customers with nothing left open are dropped from
            // the map.
            if (open.empty())
                it = openSales_.erase(it);
            else
                ++it;
        }
    }

    // On the first of a month the company pays what it owes its suppliers.
    void paySuppliers(const QDate& day) {
        const crm::PointsRule rule = crm::readPointsRule(dm_.settings());
        db::ResultSet owed =
            db_.open(QStringLiteral("select bianhao,yucunje from gy where "
                                    "yucunje > 0 order by bianhao"));
        // Each supplier with a positive yucunje gets one payment of that amount, rounded to cents.
        for (owed.first(); !owed.eof(); owed.next()) {
            finance::PartnerPayment p;
            p.side = finance::PartnerSide::Supplier;
            p.kind = finance::PartnerPayment::ReducePayable;
            p.partner = owed.asString("bianhao");
            p.amount = cents(owed.asDouble("yucunje"));
            p.staff = staff(0);
            p.account = QStringLiteral("ZH2");
            p.date = day;
            if (p.amount > 0) finance::payPartner(db_, rule, p);
            ++summary_.payments;
        }
    }

    // At the end of a month some shelves are counted; a few come up short.
    void countStock(const QDate& day) {
        // Forty counts at each month end. The same goods item and warehouse can be drawn twice;
        // the second count then starts from the first count's result.
        for (int n = 0; n < 40; ++n) {
            const int g = rng_.below(size_.goods);
            const int w = rng_.below(size_.warehouses);
            const double book = stock(g, w);
            double counted = book;
            // Three in ten counts with stock come up 1 or 2 short, capped at the book figure so
            // the count stays at or above 0. One in twenty finds 1 extra.
            if (book > 0 && rng_.chance(0.3)) counted -= std::min(book, double(rng_.between(1, 2)));
            if (rng_.chance(0.05)) counted += 1;
            inventory::countStock(db_, goods_[size_t(g)].code, warehouse(w), counted, day);
            // stock_ takes the counted figure, so later sales and refills follow it.
            stock(g, w) = counted;
            ++summary_.counts;
        }
    }

    Tdm& dm_;
    db::Database& db_;
    // Held by reference: the Options passed in must outlive the Generator, as they do in
    // generateShop.
    const Options& o_;
    ShopSize size_;
    Random rng_;
    Zipf goodsMix_;
    Zipf customerMix_;
    std::vector<Goods> goods_;
    std::vector<int> byRank_;
    std::vector<double> stock_;
    std::deque<SoldLine> recent_;
    std::map<int, std::vector<OpenSale>> openSales_;
    QDate firstDay_;
    Summary summary_;
};

}  // namespace

// The Generator lives only for this call, and the returned Summary holds the counts of what was
// posted.
Summary generateShop(Tdm& dm, const Options& opts) {
    Generator g(dm, opts);
    return g.run();
}

}  // namespace jxc::shopgen
