/*
 * Writes supplier, staff and warehouse records into the list window's own open query and checks
 * whether they may be deleted. Each save first checks the input and returns a refusal text before
 * touching the list. It then appends a row with a fresh code (startRow) or edits the current one,
 * writes the columns, and posts through postRow. If the post fails, postRow cancels the change and
 * rethrows. After a successful post, dm().refreshLookups() runs. The small helpers read settings
 * and distinct column values through dm().
 */
#include "masterdata/partners_data.h"

#include "core/db/quote.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "masterdata/codes.h"

namespace jxc {

double moneyFromText(const QString& text) {
    bool ok = false;
    // A failed conversion gives 0. For example, " 3.5 " becomes 3.5, while "" or "3,5x" becomes
    // 0.0.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QString storedTitle(const QString& section, const QString& column, const QString& fallback) {
    // valueExists separates a title stored as empty text, which is returned as it is, from no
    // title at all, which gives the fallback.
    if (!dm().settings().valueExists(section, column)) return fallback;
    return dm().settings().readString(section, column);
}

QStringList distinctValues(const QString& column, const QString& table) {
    QStringList out;
    db::ResultSet rs = dm().db().open("select distinct(" + column + ")from " + table);
    for (rs.first(); !rs.eof(); rs.next())
        out << rs.value(0).toString();
    return out;
}

QStringList mobileNumbersOf(db::ResultSet& rows) {
    QStringList out;
    if (!rows.isOpen() || rows.isEmpty()) return out;
    // Walking first to eof moves the cursor, so the current position is saved here and put back
    // afterwards.
    const int current = rows.position();
    for (rows.first(); !rows.eof(); rows.next())
        out << rows.asString("shouji");
    rows.setPosition(current);
    return out;
}

namespace {

// The initials stored with a name: those the dialog showed, or worked out here when it
// showed none (a name set without the field ever losing the focus).
QString initialsFor(const QString& name, const QString& shown) {
    return shown.isEmpty() ? pinyinInitialsOf(name) : shown;
}

void startRow(db::ResultSet& list, bool adding, const QString& code) {
    // Adding appends a blank row and stamps its code. Editing puts the current row into edit mode,
    // so the caller must first make sure a current row exists (the isEmpty checks).
    if (adding) {
        list.append();
        list.setValue("bianhao", code);
    } else {
        list.edit();
    }
}

// Posts the row; a refused write leaves the list as it was before the dialog's save.
void postRow(db::ResultSet& list) {
    try {
        list.post();
    } catch (...) {
        list.cancel();
        // The error goes on to the caller after the cancel, so saveOrWarn can show the engine's
        // message.
        throw;
    }
}

}  // namespace

QString saveSupplier(db::ResultSet& list, bool adding, const SupplierInput& in) {
    // All checks come before startRow, so a refusal leaves the list with no pending row.
    if (in.mingcheng.trimmed().isEmpty()) return QStringLiteral("姓名为必填项");
    if (!adding && list.isEmpty()) return QString::fromUtf8(kNoRecordSelected);
    // A code is only worked out when adding; editing keeps the row's existing bianhao.
    startRow(list, adding, adding ? nextFreeCode("gy", "GHS") : QString());
    list.setValue("mingcheng", in.mingcheng);
    list.setValue("pinyin", initialsFor(in.mingcheng, in.pinyin));
    list.setValue("dianhua", in.dianhua);
    list.setValue("shouji", in.shouji);
    list.setValue("sfmr", in.sfmr);
    list.setValue("zbianhao", in.zbianhao);
    list.setValue("jdrq", in.jdrq);
    if (adding) {
        // A new supplier gets fixed defaults for the columns the dialog does not show; an edit
        // leaves those columns as they are.
        list.setValue("xingbie", QStringLiteral("男"));
        for (const char* c : {"nianling", "qq", "Email", "dizhi"})
            list.setValue(c, QString());
        list.setValue("jbywyxm", in.staffCode);
        // Balances start here; afterwards only documents and settlements move them, so an
        // edit never writes them back (a value shown rounded would change the stored one).
        list.setValue("qiankuanje", moneyFromText(in.qiankuanje));
        list.setValue("yucunje", moneyFromText(in.yucunje));
        list.setValue("jiesuanje", 0.0);
    } else {
        list.setValue("jbywyxm", in.staffCode);
    }
    postRow(list);
    // Lookup lists held elsewhere are refreshed so they show the new or renamed record.
    dm().refreshLookups();
    return {};
}

QString supplierDeleteRefusal(const QString& code) {
    if (!dm().canDeleteSupplierOrStaff("khbianhao", code))
        return QStringLiteral("此供应商有相关连接，不能删除");
    return {};
}

QString saveStaff(db::ResultSet& list, bool adding, const StaffInput& in) {
    if (in.mingcheng.trimmed().isEmpty())
        return storedTitle("ywy", "mingcheng", QStringLiteral("姓名")) + "为必填项";
    if (in.yiewufw.trimmed().isEmpty())
        return storedTitle("ywy", "yiewufw", QStringLiteral("业务范围")) + "为必填项";
    if (!adding && list.isEmpty()) return QString::fromUtf8(kNoRecordSelected);
    startRow(list, adding, adding ? nextFreeCode("yewuyuan", "YWY") : QString());
    list.setValue("zbianhao", in.zbianhao);
    list.setValue("mingcheng", in.mingcheng);
    list.setValue("pinyin", initialsFor(in.mingcheng, in.pinyin));
    list.setValue("xingbie", in.xingbie);
    list.setValue("yiewufw", in.yiewufw);
    list.setValue("dianhua", in.dianhua);
    list.setValue("ruzhiriqi", in.ruzhiriqi);
    list.setValue("sfzaigang", in.sfzaigang);
    if (adding) {
        for (const char* c : {"qq", "EMAIL", "shouji", "yiewupq", "xianzhu", "yuanji"})
            list.setValue(c, QString());
        list.setValue("jbgongzi", 0.0);
        list.setValue("ljjiangjin", 0.0);
    }
    postRow(list);
    dm().refreshLookups();
    return {};
}

QString staffDeleteRefusal(const QString& code) {
    // Deletion is refused if either check refuses, so both must allow it.
    if (!dm().canDeleteCustomerOrStaff("ywybianhao", code) ||
        !dm().canDeleteSupplierOrStaff("ywybianhao", code))
        return QStringLiteral("此职员有相关连接，不能删除");
    return {};
}

QString saveWarehouse(db::ResultSet& list, bool adding, const WarehouseInput& in) {
    if (in.mingcheng.trimmed().isEmpty()) return QStringLiteral("仓库名称为必填项目");
    if (!adding && list.isEmpty()) return QString::fromUtf8(kNoRecordSelected);
    QString code;
    if (adding) {
        // The name must be unique only when adding; renaming a warehouse is not checked against
        // the other names.
        if (!dm().openTemp("select * from ck where mingcheng=" + db::quoted(in.mingcheng))
                 .isEmpty())
            return QStringLiteral("仓库名称不能重复");
        // The third argument is the store's code from the settings entry db/bianhao, which goes in
        // front of "CK" and the number.
        code = nextFreeCode("ck", "CK", dm().settings().readString("db", "bianhao"));
    }
    startRow(list, adding, code);
    list.setValue("zbianhao", in.zbianhao);
    list.setValue("mingcheng", in.mingcheng);
    list.setValue("pinyin", initialsFor(in.mingcheng, in.pinyin));
    list.setValue("lianxiren", in.lianxiren);
    list.setValue("dianhua", in.dianhua);
    list.setValue("shouji", in.shouji);
    list.setValue("dizhi", in.dizhi);
    list.setValue("sfmr", in.sfmr);
    postRow(list);
    dm().refreshLookups();
    return {};
}

QString warehouseDeleteRefusal(const QString& code) {
    if (!dm().canDeleteGoodsOrWarehouse("ckbianhao", code))
        return QStringLiteral("此商品有相关连接，不能删除");
    return {};
}

}  // namespace jxc
