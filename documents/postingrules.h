#pragma once
// How each kind of trade document moves balances, money, points and stock: the one table that the
// postings and their reversals share, so that a deletion undoes exactly what the save did. Private
// to the documents library.

#include <cmath>
#include <unordered_map>

#include <QHash>
#include <QString>

#include "core/db/quote.h"
#include "documents/documentdata.h"
#include "finance/movementkinds.h"

namespace jxc::documents {

// The two kinds of partner movement: the partner now owes more, or the company does.
inline constexpr char kPartnerOwesMore[] = "加欠款，减应付";
inline constexpr char kCompanyOwesMore[] = "加应付，减欠款";

// How one kind of document moves balances, money, points and stock. The four postings run the same
// steps; only these differences decide what each step writes.
struct Rules {
    movement::Document fund;     // movement kinds, gl and the direction of the money
    const char* partnerTable;    // gy or khinfo
    const char* movements;       // gyhk or khhk
    const char* missing;         // the error when the partner is gone
    const char* remark;          // beizhu of the partner movement
    int settledSign;             // jiesuanje grows (+1) or shrinks (-1) by the amount paid
    const char* owingColumn;     // the balance an amount still owed (D > 0) goes to
    int owingSign;               // ... added (+1) or taken off (-1)
    const char* owingType;       // leixing of the partner movement when D > 0
    const char* overpaidColumn;  // the balance an amount paid over (D < 0) goes to
    const char* overpaidType;    // leixing when D < 0
    int stockSign;               // kc grows (+1) or shrinks (-1) by the line quantity
    int pointsSign;              // +1 earns, -1 gives back, 0 no points
    const char* pointsReason;    // jfmx.shiyou
};

// The rules of a kind.
const Rules& rulesOf(DocumentKind kind);

// The goods columns a posting needs besides the lines: points per unit and whether the goods is
// kept in stock (sfjkc "否" marks a service). Read once for the whole document.
struct GoodsFacts {
    double points = 0;
    bool service = false;
};

// The key goodsFacts() gives each code under: codes compare without case. Codes are nearly always
// ASCII, which is lowered here without Unicode's tables.
inline QString goodsKey(const QString& code) {
    bool upper = false;
    for (const QChar c : code) {
        if (c.unicode() >= 0x80) return code.toLower();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper) return code;
    QString key = code;
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return key;
}

// Codes hashed and compared as their goodsKey() would be, without making the keys: an ASCII code
// (nearly every one) is folded as it is read. The hash is a plain FNV of the folded characters:
// codes are short, and Qt's own string hash is slow for texts under eight characters on some
// processors (a masked vector load).
struct CodeHash {
    size_t operator()(const QString& code) const noexcept {
        for (const QChar c : code)
            if (c.unicode() >= 0x80) return folded(goodsKey(code));
        return folded(code);
    }
    static size_t folded(QStringView code) noexcept {
        quint64 h = 14695981039346656037ull;
        for (const QChar c : code) {
            const char16_t u = c.unicode();
            h ^= u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
            h *= 1099511628211ull;
        }
        return size_t(h);
    }
};
struct CodeEqual {
    bool operator()(const QString& a, const QString& b) const noexcept {
        if (a.size() == b.size()) {
            bool ascii = true;
            for (qsizetype i = 0; ascii && i < a.size(); ++i) {
                const char16_t x = a[i].unicode(), y = b[i].unicode();
                if (x >= 0x80 || y >= 0x80) {
                    ascii = false;
                } else if (x != y) {
                    const auto lower = [](char16_t u) {
                        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
                    };
                    if (lower(x) != lower(y)) return false;
                }
            }
            if (ascii) return true;
        }
        return goodsKey(a) == goodsKey(b);
    }
};
using CodeMap = std::unordered_map<QString, GoodsFacts, CodeHash, CodeEqual>;

// The facts of a document's goods by code, in any case; a code not in the goods table has none.
class GoodsFactsMap {
public:
    GoodsFacts of(const QString& code) const {
        const auto it = facts_.find(code);
        return it == facts_.end() ? GoodsFacts{} : it->second;
    }

private:
    friend GoodsFactsMap goodsFacts(db::Database& db, const QList<DocumentLine>& lines);
    CodeMap facts_;
};

// The points and kind of each goods of the lines, read in one query.
GoodsFactsMap goodsFacts(db::Database& db, const QList<DocumentLine>& lines);

// Money is kept to four decimals; comparisons with zero are made on that value, so that a
// difference left over by floating point never counts as a debt.
inline double money(double value) {
    return std::round(value * 10000) / 10000;
}

// A purchase's other charges spread over its total line quantity, the share each unit's cost
// carries into the average cost.
inline double otherCostPerUnit(double other, double quantity) {
    return quantity > 0 ? money(other / quantity) : 0;
}

}  // namespace jxc::documents
