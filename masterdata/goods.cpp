/*
 * Carries goods data between the goods dialog and table sp. fromRow turns a row into typed texts,
 * and goodsInputRefusal checks the required fields. saveGoods writes the input through the list
 * query, together with the picture and a journal line of price changes, in one transaction, and
 * requeries the list when that fails. Pictures are kept in myole as bytes with their file
 * extension. deleteGoods removes an item along with its picture and units, and for a bundle also
 * its composition and stock. Two small queries give the stock total and whether opening stock is
 * due.
 */
#include "masterdata/goods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/jettype.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/services/stock.h"
#include "core/util/money.h"
#include "masterdata/codes.h"

namespace jxc {

GoodsInput GoodsInput::fromRow(const db::ResultSet& row) {
    GoodsInput in;
    in.zbianhao = row.asString("zbianhao");
    in.tiaoxingma = row.asString("tiaoxingma");
    in.mingcheng = row.asString("mingcheng");
    in.pinyin = row.asString("pinyin");
    in.leixing = row.asString("leixing");
    in.spfl = row.asString("spfl");
    in.danwei = row.asString("danwei");
    in.guige = row.asString("guige");
    in.xinghao = row.asString("xinghao");
    in.yanse = row.asString("yanse");
    in.miaoshu = row.asString("miaoshu");
    in.scchangjia = row.asString("scchangjia");
    in.candi = row.asString("candi");
    in.mc = row.asString("mc");
    // An empty sfjkc reads as "是" and an empty sfkb as "否", the same defaults a fresh GoodsInput
    // has.
    in.sfjkc = row.asString("sfjkc").isEmpty() ? QStringLiteral("是") : row.asString("sfjkc");
    in.sfkb = row.asString("sfkb").isEmpty() ? QStringLiteral("否") : row.asString("sfkb");
    // A null price stays empty text, so the dialog shows a blank box. Other prices are written
    // with up to 15 significant digits, so 12.5 shows as "12.5".
    const auto num = [&row](const char* c) {
        return row.isNull(c) ? QString() : QString::number(row.asDouble(c), 'g', 15);
    };
    in.jinjia = num("jinjia");
    in.lsjia = num("lsjia");
    in.pfjia = num("pfjia");
    in.pfjia2 = num("pfjia2");
    in.pfjia3 = num("pfjia3");
    in.pfjia4 = num("pfjia4");
    in.xianxian = num("xianxian");
    in.shangxian = num("shangxian");
    in.ygtc = num("ygtc");
    in.jifen = row.asDouble("jifen");
    // A null average stays null, so storeGoods later sets it to the purchase price.
    in.avgPrice = row.isNull("avgPrice") ? QVariant() : row.value("avgPrice");
    return in;
}

double goodsNumber(const QString& text, double fallback) {
    bool ok = false;
    // "  3.5 " gives 3.5, while "" or "abc" gives the fallback.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

QString goodsInputRefusal(const GoodsInput& input) {
    IniFile& ini = dm().settings();
    // A name that is blank after trimming is refused first, with the title from section sp or the
    // built-in default.
    if (input.mingcheng.trimmed().isEmpty())
        return ini.readString("sp", "mingcheng", QStringLiteral("产品名称")) +
               QString::fromUtf8(kRequiredSuffix);
    // A missing type or a missing category is reported under the same type title.
    if (input.leixing.isEmpty() || input.spfl.isEmpty())
        return ini.readString("sp", "leixing", QStringLiteral("产品类型")) +
               QString::fromUtf8(kRequiredSuffix);
    return {};
}

namespace {

// The prices whose changes the journal records, with the names it gives them.
constexpr const char* kPriceColumns[] = {"jinjia", "lsjia", "pfjia", "pfjia2", "pfjia3", "pfjia4"};
constexpr const char* kPriceNames[] = {"进价",    "零售价",  "批发价1",
                                       "批发价2", "批发价3", "批发价4"};

// before holds the stored prices in kPriceColumns order, and a missing entry counts as 0. Prices
// are compared after roundMoney, so differences that rounding removes are not journaled.
void notePriceChange(const QString& code, const GoodsInput& in, const QList<double>& before) {
    const double after[] = {goodsNumber(in.jinjia), goodsNumber(in.lsjia),  goodsNumber(in.pfjia),
                            goodsNumber(in.pfjia2), goodsNumber(in.pfjia3), goodsNumber(in.pfjia4)};
    QStringList changes;
    for (int i = 0; i < 6; ++i)
        if (db::roundMoney(after[i]) != db::roundMoney(before.value(i)))
            changes << QStringLiteral("%1 %2 → %3")
                           .arg(QString::fromUtf8(kPriceNames[i]), moneyText(before.value(i)),
                                moneyText(after[i]));
    if (changes.isEmpty()) return;
    // The journal line carries the retail price after[1] and the changes joined by "，".
    journal::append(dm().db(), {QString::fromUtf8(journal::kind::Price),
                                {},
                                code,
                                in.mingcheng,
                                db::roundMoney(after[1]),
                                changes.join(QStringLiteral("，"))});
}

QString storeGoods(db::ResultSet& list, const GoodsInput& in, bool editing,
                   const QString& pictureFile) {
    db::Transaction tx(dm().db());
    QString code;
    QList<double> pricesBefore;
    // The old prices are read before edit(), so the journal compares against what the table held.
    if (editing) {
        code = list.asString("bianhao");
        for (const char* c : kPriceColumns)
            pricesBefore << list.asDouble(c);
        list.edit();
    } else {
        // nextFreeCode skips "SP" codes that rows already hold.
        code = nextFreeCode("sp", "SP");
        list.append();
        list.setValue("bianhao", code);
    }
    const auto text = [&list](const char* c, const QString& v) { list.setValue(c, v); };
    text("zbianhao", in.zbianhao);
    text("tiaoxingma", in.tiaoxingma);
    text("mingcheng", in.mingcheng);
    text("pinyin", in.pinyin);
    text("leixing", in.leixing);
    text("spfl", in.spfl);
    text("danwei", in.danwei);
    text("guige", in.guige);
    text("xinghao", in.xinghao);
    text("yanse", in.yanse);
    text("miaoshu", in.miaoshu);
    text("scchangjia", in.scchangjia);
    text("candi", in.candi);
    text("mc", in.mc);
    text("sfjkc", in.sfjkc);
    text("sfkb", in.sfkb);
    const double jinjia = goodsNumber(in.jinjia);
    list.setValue("jinjia", jinjia);
    list.setValue("lsjia", goodsNumber(in.lsjia));
    list.setValue("pfjia", goodsNumber(in.pfjia));
    list.setValue("pfjia2", goodsNumber(in.pfjia2));
    list.setValue("pfjia3", goodsNumber(in.pfjia3));
    list.setValue("pfjia4", goodsNumber(in.pfjia4));
    list.setValue("xianxian", goodsNumber(in.xianxian));
    // An empty upper limit becomes 10000, while the other empty numbers become 0.
    list.setValue("shangxian", goodsNumber(in.shangxian, 10000));
    list.setValue("ygtc", goodsNumber(in.ygtc));
    list.setValue("jifen", in.jifen);
    // A new item starts at its purchase price; an item without an average keeps one from now on.
    list.setValue("avgPrice", in.avgPrice.isNull() ? QVariant(jinjia) : in.avgPrice);
    // A failed post is cancelled so the list leaves its edit state before the error passes on.
    try {
        list.post();
    } catch (...) {
        list.cancel();
        throw;
    }
    // An empty pictureFile deletes any stored picture, so clearing the picture removes it.
    if (pictureFile.isEmpty())
        removePicture(code);
    else
        storePicture(code, pictureFile);
    // Only edits are journaled; a new item gets no price-change line.
    if (editing) notePriceChange(code, in, pricesBefore);
    tx.commit();
    return code;
}

}  // namespace

QString saveGoods(db::ResultSet& list, const GoodsInput& in, bool editing,
                  const QString& pictureFile) {
    // The position is restored after the requery, clamped to the new size: row 7 in a list that
    // now has 5 rows lands on row 4.
    const int row = list.position();
    try {
        return storeGoods(list, in, editing, pictureFile);
    } catch (...) {
        // A row may have been posted before the failure was rolled back: the list shows
        // again what the table holds.
        if (list.isOpen()) {
            list.requery();
            if (!list.isEmpty()) list.setPosition(qBound(0, row, list.recordCount() - 1));
        }
        throw;
    }
}

bool isPictureFile(const QString& path) {
    // Accepts any file that QImageReader can read with the installed image formats.
    QImageReader reader(path);
    return reader.canRead();
}

bool hasPicture(const QString& code) {
    return !dm().db()
                .open("select spid from myole where spid = " + db::quoted(code) +
                      " and spimage is not null")
                .isEmpty();
}

void storePicture(const QString& code, const QString& path) {
    QFile file(path);
    // An unreadable file is raised as a db::DbError, so callers deal with a single error type.
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(file.errorString() + ": " + path, QString());
    const QByteArray bytes = file.readAll();
    const QString suffix = QFileInfo(path).suffix();
    // "PNG" gives ".png", and a file without a suffix gives an empty extension.
    const QString ext = suffix.isEmpty() ? QString() : "." + suffix.toLower();
    db::Transaction tx(dm().db());
    // Deleting before inserting keeps one myole row per item, and the transaction stores both
    // steps or neither.
    dm().db().exec("delete from myole where spid = " + db::quoted(code));
    dm().db().exec("insert into myole (spid, spimage, tpgs) values (?, ?, ?)", {code, bytes, ext});
    tx.commit();
}

void removePicture(const QString& code) {
    dm().db().exec("delete from myole where spid = " + db::quoted(code));
}

QString writePictureFile(const QString& code) {
    db::ResultSet rs = dm().db().open("select * from myole where spid = " + db::quoted(code));
    // When there is no row or the image is null, no file is written and the path is empty.
    if (rs.isEmpty() || rs.isNull("spimage")) return {};
    const QString folder = dm().programFolder() + "/picture";
    QDir().mkpath(folder);
    // The code is the file name; characters a file name cannot hold are replaced.
    QString name = code;
    name.replace(QRegularExpression(R"([\\/:*?"<>|])"), "_");
    // The stored extension is appended: code "A/1" with ".jpg" becomes "A_1.jpg".
    const QString path = folder + "/" + name + rs.asString("tpgs");
    QFile file(path);
    // A file that cannot be opened gives an empty path, the same as having no picture.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(rs.value("spimage").toByteArray());
    return path;
}

void deleteGoods(const QString& code) {
    db::Database& db = dm().db();
    db::Transaction tx(db);
    const QString sfkb =
        db.scalar("select sfkb from sp where bianhao=" + db::quoted(code)).toString();
    if (sfkb == QStringLiteral("是")) {
        db::ResultSet parts = db.open("select * from dbsp where sp=" + db::quoted(code));
        for (parts.first(); !parts.eof(); parts.next()) {
            // Each component gets chushi × spshuliang back in its warehouse kbchangku: 2 × 3
            // returns 6.
            const double back = parts.asDouble("chushi") * parts.asDouble("spshuliang");
            // A component whose stock row was purged meanwhile gets it back with this stock.
            addStock(db, parts.asString("spbianhao"), parts.asString("kbchangku"), back);
            // Composition rows are removed one at a time, by their own bianhao.
            db.exec("delete from dbsp where bianhao=?", {parts.value("bianhao")});
        }
        db.exec("delete from kc where spbianhao=" + db::quoted(code));
    }
    db.exec("delete from myole where spid=" + db::quoted(code));
    // spdw rows are removed only where that table exists.
    if (db.tableExists(QStringLiteral("spdw")))
        db.exec(QStringLiteral("delete from spdw where spbianhao=?"), {code});
    db.exec("delete from sp where bianhao=" + db::quoted(code));
    tx.commit();
}

QVariant goodsStockTotal(const QString& code) {
    // sum over no rows is null, which is how "no stock row" reaches the caller.
    const QVariant v = dm().db().scalar("select sum(kcshuliang) as zsl from kc where spbianhao=" +
                                        db::quoted(code));
    return v;
}

bool needsOpeningStock(const QString& code, const QString& sfjkc) {
    // An empty code, such as an item not yet saved, or an item not counted in stock never needs
    // opening stock.
    if (code.isEmpty() || sfjkc == QStringLiteral("否")) return false;
    return dm().db().open("select * from kc where spbianhao=" + db::quoted(code)).isEmpty();
}

}  // namespace jxc
