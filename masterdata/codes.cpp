/*
 * Draws counter values until one, with the lead put in front, is not yet the bianhao of any row of
 * the table.
 */
#include "masterdata/codes.h"

#include "core/services/dm.h"

namespace jxc {

QString nextFreeCode(const QString& table, const QString& prefix, const QString& lead) {
    const QString taken = "select bianhao from " + table + " where bianhao=?";
    QString code;
    do {
        code = lead + dm().nextNumber(prefix);
    } while (!dm().db().open(taken, {code}).isEmpty());
    return code;
}

}  // namespace jxc
