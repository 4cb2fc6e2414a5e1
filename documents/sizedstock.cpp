/*
 * Collects stock changes per goods, size and warehouse in memory, merging repeated adds for the
 * same row into one entry. applySizedStock later writes the entries to the floor table, updating
 * the matching row or inserting one when none matched.
 */
#include "documents/documentdata.h"

#include "core/db/database.h"
#include "core/db/quote.h"

namespace jxc::documents {

namespace {
// Goods and warehouse codes match case-insensitively, while the size must match exactly.
bool sameRow(const SizedStock::Change& c, const QString& goods, const QString& size,
             const QString& warehouse) {
    return c.size == size && c.goods.compare(goods, Qt::CaseInsensitive) == 0 &&
           c.warehouse.compare(warehouse, Qt::CaseInsensitive) == 0;
}
}  // namespace

void SizedStock::add(const QString& goods, const QString& size, const QString& warehouse,
                     double pieces, double delta) {
    for (Change& c : changes_) {
        if (sameRow(c, goods, size, warehouse)) {
            // A merged entry keeps the pieces value of its first add; the pieces passed by later
            // adds are ignored.
            c.delta += delta;
            return;
        }
    }
    changes_.append({goods, size, warehouse, pieces, delta});
}

double SizedStock::delta(const QString& goods, const QString& size,
                         const QString& warehouse) const {
    for (const Change& c : changes_)
        if (sameRow(c, goods, size, warehouse)) return c.delta;
    return 0;
}

QList<SizedStock::Change> SizedStock::changes() const {
    QList<Change> result;
    for (const Change& c : changes_)
        if (c.delta != 0) result.append(c);
    return result;
}

void SizedStock::clear() {
    changes_.clear();
}

void applySizedStock(db::Database& db, const QList<SizedStock::Change>& changes) {
    for (const SizedStock::Change& c : changes) {
        // A null sl counts as 0 before the change is added.
        const int changed = db.exec(QStringLiteral("update floor set sl = iif(sl is null, 0, sl) + "
                                                   "? where spbianhao = ? and guige = ? "
                                                   "and ckbianhao = ?"),
                                    {c.delta, c.goods, c.size, c.warehouse});
        // No row matched, so one is inserted with the change as its whole quantity and the entry's
        // pieces in js.
        if (changed == 0)
            db.exec(QStringLiteral("insert into floor(spbianhao,guige,js,ckbianhao,sl) "
                                   "values(?,?,?,?,?)"),
                    {c.goods, c.size, c.pieces, c.warehouse, c.delta});
    }
}

}  // namespace jxc::documents
