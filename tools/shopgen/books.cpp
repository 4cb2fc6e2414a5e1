// The books checked against their movements. Each figure the windows show as a balance (stock,
// money in an account, what a partner owes, points) is also the sum of the rows that moved it;
// a posting that wrote one without the other shows up here.

#include <QHash>
#include <QSet>
#include <cmath>

#include "core/db/database.h"
#include "tools/shopgen/shopgen.h"

namespace jxc::shopgen {

namespace {

class Problems {
public:
    explicit Problems(int limit) : limit_(limit) {}
    void add(const QString& text) {
        if (list_.size() < limit_) list_ << text;
    }
    bool full() const { return list_.size() >= limit_; }
    QStringList list_;

private:
    int limit_;
};

// Both codes are lowercased and joined by a separator character, so "SP00001" and "sp00001" meet
// on one entry. A one-code key ends in the separator, which is the same form addSums builds when
// twoKeys is false, so keys built by both routes match.
QString key(const QString& a, const QString& b = {}) {
    return a.toLower() + QChar(0x1f) + b.toLower();
}

// Adds sign × each group's sum to totals, by the key of the first columns.
void addSums(db::Database& db, const QString& sql, double sign, QHash<QString, double>& totals,
             bool twoKeys, const QSet<QString>& skipFirst = {}) {
    db::ResultSet rs = db.open(sql);
    // The summed value sits right after the key columns: column 2 after a goods and a warehouse
    // code, column 1 after a single code.
    const int value = twoKeys ? 2 : 1;
    for (int row = 0; row < rs.recordCount(); ++row) {
        const QString first = rs.valueAt(row, 0).toString();
        // The skip set is matched against the lowercased first column, so it must hold lowercased
        // codes, as checkStock builds it.
        if (skipFirst.contains(first.toLower())) continue;
        // operator[] starts a missing key at 0, so sums from several queries into one map add up.
        // A group summing 3 with sign -1 takes 3 off that key.
        totals[key(first, twoKeys ? rs.valueAt(row, 1).toString() : QString())] +=
            sign * rs.valueAt(row, value).toDouble();
    }
}

// Compares the stored figure of each key with the sum of its movements.
void compare(const QString& what, const QHash<QString, double>& stored,
             const QHash<QString, double>& moved, double tolerance, Problems& p) {
    // A key found on only one side is still compared: QHash::value gives 0 for the other side, so
    // stock with no movements, or movements with no stock row, both get reported.
    QSet<QString> keys;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        keys.insert(it.key());
    for (auto it = moved.begin(); it != moved.end(); ++it)
        keys.insert(it.key());
    QStringList sorted(keys.begin(), keys.end());
    // QSet has no stable order; sorting makes the report list the same problems in the same order
    // on each run.
    sorted.sort();
    for (const QString& k : sorted) {
        const double a = stored.value(k), b = moved.value(k);
        // The tolerance is absolute, not relative: 1e-6 for quantities and points, 0.005 (half a
        // cent) for money.
        if (std::abs(a - b) > tolerance)
            p.add(QStringLiteral("%1 %2: %3, movements %4")
                      .arg(what, QString(k).replace(QChar(0x1f), u' ').trimmed())
                      .arg(a, 0, 'f', 4)
                      .arg(b, 0, 'f', 4));
    }
}

void checkStock(db::Database& db, Problems& p) {
    QSet<QString> services;
    // Goods with sfjkc = '否' keep no stock; the generator writes that flag for its services. Only
    // the yewuc lines are filtered by this set.
    db::ResultSet rs = db.open("select bianhao from sp where sfjkc = '否'");
    for (int row = 0; row < rs.recordCount(); ++row)
        services.insert(rs.valueAt(row, 0).toString().toLower());
    QHash<QString, double> stored, moved;
    addSums(db, "select spbianhao,ckbianhao,sum(kcshuliang) from kc group by spbianhao,ckbianhao",
            1, stored, true);
    // Each line table is summed per goods and warehouse into moved. The sign says whether that
    // table's rows bring quantity into a warehouse or take it out.
    const auto lines = [&](const char* table, double sign, const QSet<QString>& skip = {}) {
        addSums(db,
                QStringLiteral("select spbianhao,ckbianhao,sum(shuliang) from %1 "
                               "group by spbianhao,ckbianhao")
                    .arg(QLatin1String(table)),
                sign, moved, true, skip);
    };
    lines("jhc", 1);
    lines("yewuc", -1, services);  // a service sold takes nothing out of stock
    lines("thc", 1);
    lines("gsthc", -1);
    // A transfer row counts twice: out of its ckbianhao0 warehouse and into its ckbianhao1
    // warehouse. Across all warehouses a transfer nets to zero, while each warehouse sees its own
    // side.
    addSums(db,
            "select spbianhao,ckbianhao0,sum(shuliang) from diaoboc group by spbianhao,ckbianhao0",
            -1, moved, true);
    addSums(db,
            "select spbianhao,ckbianhao1,sum(shuliang) from diaoboc group by spbianhao,ckbianhao1",
            1, moved, true);
    // slcha is added with sign +1, so a count's difference must already carry its direction.
    addSums(db, "select spbianhao,ckbianhao,sum(slcha) from kcpd group by spbianhao,ckbianhao", 1,
            moved, true);
    compare(QStringLiteral("stock"), stored, moved, 1e-6, p);
}

void checkAccounts(db::Database& db, Problems& p) {
    QHash<QString, double> stored, moved;
    // The stored side is keyed by gscc.bianhao but the movement side by gsccmx.kahao. The two
    // columns must hold the same code for an account's figure to meet its movements.
    addSums(db, "select bianhao,sum(jine) from gscc group by bianhao", 1, stored, false);
    addSums(db, "select kahao,sum(jine) from gsccmx group by kahao", 1, moved, false);
    compare(QStringLiteral("account"), stored, moved, 0.005, p);
}

// What a partner owes the company less what the company owes it, from its ledger: each kind of
// row moves the net one way.
void checkPartners(db::Database& db, const char* partners, const char* ledger, Problems& p) {
    // Maps each ledger kind text to the way it moves the partner's net. A kind missing here is
    // reported and its amount left out, which normally also makes that partner's balance disagree.
    static const QHash<QString, int> signs{{QStringLiteral("加欠款，减应付"), 1},
                                           {QStringLiteral("减应付"), 1},
                                           {QStringLiteral("加应付，减欠款"), -1},
                                           {QStringLiteral("减欠款"), -1},
                                           {QStringLiteral("客户按单据还款"), -1}};
    QHash<QString, double> stored, moved;
    // The stored net is owed minus prepaid: qiankuanje 120 and yucunje 20 give 100, to be met by
    // the signed ledger sum.
    addSums(db,
            QStringLiteral("select bianhao,sum(qiankuanje)-sum(yucunje) from %1 group by bianhao")
                .arg(QLatin1String(partners)),
            1, stored, false);
    db::ResultSet rs = db.open(
        QStringLiteral("select khbianhao,leixing,sum(jine) from %1 group by khbianhao,leixing")
            .arg(QLatin1String(ledger)));
    for (int row = 0; row < rs.recordCount(); ++row) {
        const QString kind = rs.valueAt(row, 1).toString();
        if (!signs.contains(kind)) {
            p.add(QStringLiteral("%1: unknown kind %2").arg(QLatin1String(ledger), kind));
            continue;
        }
        // The row is keyed by one code, so it lines up with the one-key form that addSums used for
        // the stored side.
        moved[key(rs.valueAt(row, 0).toString())] += signs[kind] * rs.valueAt(row, 2).toDouble();
    }
    compare(QLatin1String(partners) + QStringLiteral(" balance"), stored, moved, 0.005, p);
    // This test is apart from the net comparison: qiankuanje -5 with yucunje -5 nets 0 and passes
    // compare, but is caught here.
    db::ResultSet negative =
        db.open(QStringLiteral("select bianhao from %1 where qiankuanje < 0 or yucunje < 0")
                    .arg(QLatin1String(partners)));
    for (int row = 0; row < negative.recordCount(); ++row)
        p.add(QStringLiteral("%1 %2: a balance below 0")
                  .arg(QLatin1String(partners), negative.valueAt(row, 0).toString()));
}

void checkPoints(db::Database& db, Problems& p) {
    QHash<QString, double> stored, moved;
    addSums(db, "select bianhao,sum(jifen) from khinfo group by bianhao", 1, stored, false);
    addSums(db, "select khbianhao,sum(jf) from jfmx group by khbianhao", 1, moved, false);
    compare(QStringLiteral("points"), stored, moved, 1e-6, p);
}

// Each header's quantity and amount are its lines'; no header without lines.
void checkDocuments(db::Database& db, Problems& p) {
    // Each pair names a header table and its line table, joined on liushuihao.
    const char* kinds[][2] = {
        {"jh", "jhc"}, {"yewuzhu", "yewuc"}, {"th", "thc"}, {"gsth", "gsthc"}};
    for (const auto& kind : kinds) {
        // lj and lq are each header's sums over its lines. A header with no lines has lj null, and
        // only the null test can catch it, since the abs comparisons give null for it. Amounts may
        // differ by half a cent, quantities by 1e-6.
        const QString sql =
            QStringLiteral(
                "select liushuihao,zjine,lj,zshuliang,lq from (select z.liushuihao,z.zjine,"
                "z.zshuliang,(select sum(c.xjjine) from %2 c where c.liushuihao = z.liushuihao) "
                "as lj,(select sum(c.shuliang) from %2 c where c.liushuihao = z.liushuihao) as lq "
                "from %1 z) as t where lj is null or abs(lj - zjine) > 0.005 or "
                "abs(lq - zshuliang) > 0.000001")
                .arg(QLatin1String(kind[0]), QLatin1String(kind[1]));
        db::ResultSet rs = db.open(sql);
        // The message puts header amount and quantity (columns 1 and 3) against line amount and
        // quantity (columns 2 and 4). The loop stops at the cap rather than format texts that add
        // would drop.
        for (int row = 0; row < rs.recordCount() && !p.full(); ++row)
            p.add(QStringLiteral("%1 %2: %3 and %4 against lines %5 and %6")
                      .arg(QLatin1String(kind[0]), rs.valueAt(row, 0).toString(),
                           rs.valueAt(row, 1).toString(), rs.valueAt(row, 3).toString(),
                           rs.valueAt(row, 2).toString(), rs.valueAt(row, 4).toString()));
        // Lines whose liushuihao has no header in the paired table are counted, not listed one by
        // one.
        db::ResultSet orphans = db.open(
            QStringLiteral("select count(*) from %2 c where not exists (select 1 from %1 z where "
                           "z.liushuihao = c.liushuihao)")
                .arg(QLatin1String(kind[0]), QLatin1String(kind[1])));
        // count(*) yields a single row; the recordCount test guards against an empty result.
        if (orphans.recordCount() && orphans.valueAt(0, 0).toLongLong() > 0)
            p.add(QStringLiteral("%1: %2 lines without a header")
                      .arg(QLatin1String(kind[1]), orphans.valueAt(0, 0).toString()));
    }
}

// A weighted average of what was paid never leaves the range of what was paid (other charges of
// a receipt spread over its units).
void checkAverageCost(db::Database& db, Problems& p) {
    // For each goods item, low is the cheapest discounted unit price (jinjia × zhekou) over all
    // its jhc lines. High is the dearest such price plus that jh row's qita spread over its
    // zshuliang; iif gives 0 when zshuliang is not above 0. For example, unit price 10 on a header
    // of 50 units with qita 25 gives 10.5. The inner joins leave out goods with no jhc lines.
    db::ResultSet rs = db.open(
        "select s.bianhao,s.avgPrice,b.low,b.high from sp s inner join (select c.spbianhao,"
        "min(c.jinjia*c.zhekou) as low,max(c.jinjia*c.zhekou+iif(h.zshuliang>0,"
        "h.qita/h.zshuliang,0)) as high from jhc c inner join jh h on h.liushuihao = c.liushuihao "
        "group by c.spbianhao) as b on b.spbianhao = s.bianhao");
    for (int row = 0; row < rs.recordCount() && !p.full(); ++row) {
        const double avg = rs.valueAt(row, 1).toDouble();
        const double low = rs.valueAt(row, 2).toDouble(), high = rs.valueAt(row, 3).toDouble();
        // The 0.0001 slack lets rounding of the stored average pass.
        if (avg < low - 0.0001 || avg > high + 0.0001)
            p.add(QStringLiteral("average cost %1: %2 outside %3..%4")
                      .arg(rs.valueAt(row, 0).toString())
                      .arg(avg, 0, 'f', 4)
                      .arg(low, 0, 'f', 4)
                      .arg(high, 0, 'f', 4));
    }
}

}  // namespace

// The checks run in a fixed order and share one Problems, so once the cap is reached, later checks
// add nothing.
QStringList checkBooks(db::Database& db, int limit) {
    Problems p(limit);
    checkStock(db, p);
    checkAccounts(db, p);
    checkPartners(db, "khinfo", "khhk", p);
    checkPartners(db, "gy", "gyhk", p);
    checkPoints(db, p);
    checkDocuments(db, p);
    checkAverageCost(db, p);
    return p.list_;
}

}  // namespace jxc::shopgen
