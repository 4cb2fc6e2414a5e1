/*
 * Collects what labels need and gives goods without a barcode an in-store code. The user's codes
 * are made distinct without regard to case and queried in chunks. loadLabelGoods returns the goods
 * in the order the codes were given, with stock summed over the kc rows. withUnitLabels adds one
 * label for each further unit that has its own barcode. The settings functions read and write the
 * label section of the ini file. giveStoreBarcodes numbers new EAN-13 codes above the highest
 * existing one of its prefix, inside one transaction.
 */
#include "labels/labeldata.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/units.h"
#include "core/util/inifile.h"
#include "labels/barcode.h"

namespace jxc::labels {

namespace {

// Codes compare as the database compares text: without regard to case.
QString key(const QString& code) {
    // " ab01" and "AB01" give the same key.
    return code.trimmed().toCaseFolded();
}

// The codes, each once, in the order given.
QStringList distinctCodes(const QStringList& codes) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& c : codes)
        if (!c.trimmed().isEmpty() && !seen.contains(key(c))) {
            seen.insert(key(c));
            out << c.trimmed();
        }
    return out;
}

// "in (...)" lists of at most a few hundred codes each, so that a long selection never makes
// one statement too long for the engine.
QStringList inLists(const QStringList& codes) {
    // 1000 codes give three lists: 400, 400 and 200 codes.
    constexpr int kChunk = 400;
    QStringList out;
    for (int i = 0; i < codes.size(); i += kChunk) {
        QStringList quoted;
        for (const QString& c : codes.mid(i, kChunk))
            quoted << db::quoted(c);
        out << "(" + quoted.join(',') + ")";
    }
    return out;
}

bool allDigits(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

QList<LabelGoods> loadLabelGoods(db::Database& db, const QStringList& codes) {
    // Codes that match no row in sp are left out of the result without notice.
    const QStringList wanted = distinctCodes(codes);
    QHash<QString, LabelGoods> found;
    QString priceColumns;
    for (const PriceLevel& l : kPriceLevels)
        priceColumns += QStringLiteral(",") + l.column;
    for (const QString& in : inLists(wanted)) {
        db::ResultSet rs = db.open("select bianhao,mingcheng,guige,danwei,tiaoxingma" +
                                   priceColumns + " from sp where bianhao in " + in);
        for (rs.first(); !rs.eof(); rs.next()) {
            LabelGoods g;
            g.code = rs.asString("bianhao");
            g.name = rs.asString("mingcheng");
            g.spec = rs.asString("guige");
            g.unit = rs.asString("danwei");
            g.barcode = rs.asString("tiaoxingma").trimmed();
            for (size_t i = 0; i < std::size(kPriceLevels); ++i)
                g.prices[i] = rs.asDouble(QString::fromLatin1(kPriceLevels[i].column));
            // The key lets stock rows and the wanted list find the goods whatever case the
            // database returns for the code.
            found.insert(key(g.code), g);
        }
        db::ResultSet stock =
            db.open("select spbianhao,sum(kcshuliang) as zsl from kc where spbianhao in " + in +
                    " group by spbianhao");
        for (stock.first(); !stock.eof(); stock.next()) {
            auto it = found.find(key(stock.asString("spbianhao")));
            // Codes are distinct, so each code falls in only one chunk and is summed once. Goods
            // with no kc rows keep a stock of 0.
            if (it != found.end()) it->stock += stock.asDouble("zsl");
        }
    }
    QList<LabelGoods> out;
    // The result follows the order of the selection, not the order in the database.
    for (const QString& c : wanted)
        if (found.contains(key(c))) out << found.value(key(c));
    return out;
}

QList<LabelGoods> withUnitLabels(db::Database& db, const QList<LabelGoods>& goods) {
    QList<LabelGoods> out;
    for (const LabelGoods& g : goods) {
        out << g;
        for (const GoodsUnit& u : unitsOf(db, g.code)) {
            // A unit without its own barcode gets no label.
            if (u.barcode.isEmpty()) continue;
            LabelGoods label = g;
            label.unit = u.name;
            label.barcode = u.barcode;
            label.factor = u.factor;
            // Only whole units count: 25 pieces in cartons of 12 give 2. The 1e-9 keeps 24 / 12
            // from landing just below 2.
            label.stock = std::floor(g.stock / u.factor + 1e-9);
            for (size_t i = 0; i < std::size(kPriceLevels); ++i)
                label.prices[i] =
                    u.priceIn(QString::fromLatin1(kPriceLevels[i].column), g.prices[i]);
            out << label;
        }
    }
    return out;
}

LabelSettings readLabelSettings(const IniFile& ini) {
    const QString s = QString::fromLatin1(kLabelSection);
    LabelSettings out;
    LabelOptions& o = out.options;
    const auto size = [&](const char* k, double fallback) {
        const double v = ini.readFloat(s, k, fallback);
        // A size outside kMinLabelMm to kMaxLabelMm falls back to the default: a width of 300
        // gives 40.
        return v >= kMinLabelMm && v <= kMaxLabelMm ? v : fallback;
    };
    o.sizeMm = QSizeF(size("width", o.sizeMm.width()), size("height", o.sizeMm.height()));
    o.name = ini.readBool(s, "mingcheng", o.name);
    o.spec = ini.readBool(s, "guige", o.spec);
    o.unit = ini.readBool(s, "danwei", o.unit);
    o.price = ini.readBool(s, "jiage", o.price);
    const QString column = ini.readString(s, "jiagelie", o.priceColumn);
    // The column is stored in the spelling kPriceLevels uses; an unknown one keeps lsjia.
    for (const PriceLevel& l : kPriceLevels)
        if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            o.priceColumn = QString::fromLatin1(l.column);
    o.barcode = ini.readBool(s, "tiaoxingma", o.barcode);
    out.byStock = ini.readBool(s, "ankucun", out.byStock);
    const int digit = ini.readInteger(s, "qianzhui", 0);
    // A prefix digit outside 0 to 9 becomes 0.
    out.prefixDigit = digit >= 0 && digit <= 9 ? digit : 0;
    return out;
}

void writeLabelSettings(IniFile& ini, const LabelSettings& settings) {
    const QString s = QString::fromLatin1(kLabelSection);
    const LabelOptions& o = settings.options;
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    IniPairs pairs{{"width", QString::number(o.sizeMm.width())},
                   {"height", QString::number(o.sizeMm.height())},
                   {"mingcheng", flag(o.name)},
                   {"guige", flag(o.spec)},
                   {"danwei", flag(o.unit)},
                   {"jiage", flag(o.price)},
                   {"jiagelie", o.priceColumn},
                   {"tiaoxingma", flag(o.barcode)},
                   {"ankucun", flag(settings.byStock)}};
    // Keys the dialog does not own (the in-store prefix) stay as they are.
    for (const auto& [k, v] : ini.readSection(s)) {
        // Keys compare without regard to case, so "Width" in the file is replaced rather than kept
        // next to "width".
        const bool owned = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) {
            return p.first.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (!owned) pairs << qMakePair(k, v);
    }
    ini.replaceSection(s, pairs);
}

QString storeBarcodePrefix(int prefixDigit, const QStringList& scaleFlags) {
    // The scale's flags are its own: a goods code starting with one would read as a weight.
    const int first = std::clamp(prefixDigit, 0, 9);
    // Tries 2d, then the next digits in turn, wrapping after 9: with digit 9 and the scale flags
    // 29 and 20, the prefix is 21. When all ten are flags, the result is empty.
    for (int step = 0; step < 10; ++step) {
        const QString prefix = QStringLiteral("2") + QString::number((first + step) % 10);
        if (!scaleFlags.contains(prefix)) return prefix;
    }
    return {};
}

int giveStoreBarcodes(db::Database& db, const QStringList& codes, int prefixDigit,
                      const QStringList& scaleFlags) {
    const QString prefix = storeBarcodePrefix(prefixDigit, scaleFlags);
    // An empty prefix throws before any transaction begins.
    if (prefix.isEmpty())
        throw db::DbError(
            QStringLiteral("20 到 29 开头的条码都已设为条码秤的标志，不能生成店内条码"));
    const QStringList wanted = distinctCodes(codes);
    // The write lock comes first: what is read below stays true until the commit.
    db::Transaction t(db);
    QSet<QString> without;
    // Only goods whose barcode is blank are targeted; codes already set are left alone.
    for (const QString& in : inLists(wanted)) {
        db::ResultSet rs = db.open("select bianhao,tiaoxingma from sp where bianhao in " + in);
        for (rs.first(); !rs.eof(); rs.next())
            if (rs.asString("tiaoxingma").trimmed().isEmpty())
                without.insert(key(rs.asString("bianhao")));
    }
    QStringList targets;
    // Targets keep the order of the selection, so new numbers rise in that order.
    for (const QString& c : wanted)
        if (without.contains(key(c))) targets << c;
    if (targets.isEmpty()) return 0;

    // Every code of the prefix any goods item holds is at or below the highest number: the new
    // ones above it are held by none.
    qint64 top = 0;
    db::ResultSet all = db.open("select tiaoxingma from sp where tiaoxingma is not null");
    for (all.first(); !all.eof(); all.next()) {
        const QString c = all.asString("tiaoxingma").trimmed();
        if (c.size() == 13 && c.startsWith(prefix) && allDigits(c))
            top = std::max(top, c.mid(2, 10).toLongLong());
    }
    // Ten digits are all the body has room for.
    constexpr qint64 kLast = 9999999999;
    for (const QString& goods : targets) {
        if (++top > kLast)
            throw db::DbError(QStringLiteral("以%1开头的店内条码已经用完").arg(prefix));
        // The prefix plus ten zero-padded digits make 12; eanCheckDigit supplies the 13th.
        const QString body = prefix + QStringLiteral("%1").arg(top, 10, 10, QLatin1Char('0'));
        const QString code = body + eanCheckDigit(body);
        db.exec("update sp set tiaoxingma=? where bianhao=?", {code, goods});
    }
    t.commit();
    // The number of goods items that received a code.
    return int(targets.size());
}

}  // namespace jxc::labels
