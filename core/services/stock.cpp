/*
 * Applies a signed change to one kc row. The update adds delta and treats a null quantity as 0.
 * The insert runs only when the update matched no row, so a missing (goods, warehouse) pair starts
 * at delta itself.
 */
#include "core/services/stock.h"

namespace jxc {

void addStock(db::Database& db, const QString& goods, const QString& warehouse, double delta) {
    if (db.exec(QStringLiteral("update kc set kcshuliang=iif(kcshuliang is null,0,kcshuliang)+? "
                               "where spbianhao = ? and ckbianhao=?"),
                {delta, goods, warehouse}) == 0)
        db.exec(QStringLiteral("insert into kc(spbianhao,kcshuliang,ckbianhao) values(?,?,?)"),
                {goods, delta, warehouse});
}

}  // namespace jxc
