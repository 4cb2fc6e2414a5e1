#pragma once
// A program folder with a fresh database and a small shop in it (two warehouses, a supplier, a
// customer, an account, goods with and without stock), for the posting tests.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "documents/documentdata.h"

namespace jxc::test {

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Seeds the shop into a fresh database.
inline void seedShop(db::Database& db) {
    db.exec("delete from gscc");
    db.exec("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','0',1000,'是')");
    db.exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
    db.exec("insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')");
    db.exec("insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')");
    db.exec(
        "insert into gy(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje) "
        "values('GHS1','五金厂',0,0,0)");
    db.exec(
        "insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
        "values('KH1','李四',0,0,0,0)");
    // SP1 and SP2 are in stock in CK1, SP3 has no stock row anywhere, FW1 is a service.
    const char* goods[] = {"'SP1','螺丝',8,10,2,8,0.5,'是'", "'SP2','螺母',4,5,1,4,0,'是'",
                           "'SP3','垫片',1,2,0.5,0,0,'是'", "'FW1','安装',0,50,3,0,0,'否'"};
    for (const char* g : goods)
        db.exec(QStringLiteral("insert into sp(bianhao,mingcheng,jinjia,lsjia,jifen,avgPrice,ygtc,"
                               "sfjkc) values(%1)")
                    .arg(QString::fromUtf8(g)));
    db.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',10,'CK1')");
    db.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',20,'CK1')");
    db.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',5,'CK2')");
}

// A trigger that refuses a write to the table (event: "insert", "update" or "delete") with the
// message, when the condition on the new row holds (always when empty): a failure in the middle
// of a posting, made in each engine's own language.
inline void refuseWrites(db::Database& db, const QString& name, const QString& event,
                         const QString& table, const QString& message,
                         const QString& condition = {}) {
    if (db.isServer()) {
        db.execNative(QStringLiteral("create function %1() returns trigger language plpgsql as $$ "
                                     "begin raise exception '%2'; end $$; "
                                     "create trigger %1 before %3 on %4 for each row %5 "
                                     "execute function %1()")
                          .arg(name, message, event, table,
                               condition.isEmpty() ? QString() : "when (" + condition + ")"));
    } else {
        db.execNative(QStringLiteral("create trigger %1 before %2 on %3 %4 begin "
                                     "select raise(abort, '%5'); end")
                          .arg(name, event, table,
                               condition.isEmpty() ? QString() : "when " + condition, message));
    }
}
inline void allowWrites(db::Database& db, const QString& name, const QString& table) {
    if (db.isServer())
        db.execNative(QStringLiteral("drop trigger %1 on %2; drop function %1()").arg(name, table));
    else
        db.execNative("drop trigger " + name);
}

// A document of the kind with a number drawn through dm, the shop's partner, warehouse CK1, staff
// and account; the money fields are left to the test.
inline documents::DocumentHeader headerFor(Tdm& dm, documents::DocumentKind kind) {
    documents::DocumentHeader h;
    const bool supplier = kind == documents::DocumentKind::Purchase ||
                          kind == documents::DocumentKind::SupplierReturn;
    h.number = dm.nextNumber(QString::fromLatin1(documents::kindInfo(kind).prefix));
    h.store = "FD1";
    h.ownNumber = "Z-7";
    h.date = QDate(2026, 3, 5);
    h.partner = supplier ? "GHS1" : "KH1";
    h.partnerName = supplier ? u8("五金厂") : u8("李四");
    h.warehouse = "CK1";
    h.staff = "YWY1";
    h.account = "ZH1";
    h.accountText = u8("现金0");
    h.discountText = "1";
    h.remark = u8("备注'引号");
    h.salesWay = u8("零售");
    return h;
}

class PostingFixture : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        seedShop(db());
    }

    documents::DocumentHeader header(documents::DocumentKind kind) { return headerFor(m, kind); }
    // Due = the sum of the line amounts, paid as given, owed as the window computes it.
    static void pay(documents::DocumentHeader& h, const QList<documents::DocumentLine>& lines,
                    double paid, bool owedIsDiscount = false) {
        h.due = 0;
        for (const auto& l : lines)
            h.due += l.amount;
        h.paid = paid;
        h.owedIsDiscount = owedIsDiscount;
        h.owed = owedIsDiscount ? 0 : h.due - paid;
    }
    static documents::DocumentLine line(const QString& goods, double quantity, double price,
                                        double discount = 1) {
        documents::DocumentLine l;
        l.goods = goods;
        l.warehouse = "CK1";
        l.price = price;
        l.discount = discount;
        l.quantity = quantity;
        l.amount = price * quantity * discount;
        l.salesWay = u8("零售");
        return l;
    }

    QVariant value(const QString& sql) { return db().scalar(sql); }
    double number(const QString& sql) { return db().scalar(sql).toDouble(); }
    QString text(const QString& sql) { return db().scalar(sql).toString(); }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    double stock(const QString& goods, const QString& warehouse = "CK1") {
        return number("select kcshuliang from kc where spbianhao=" + db::quoted(goods) +
                      " and ckbianhao=" + db::quoted(warehouse));
    }
    double account() { return number("select jine from gscc where bianhao='ZH1'"); }

    // Every row of every table as text, sorted, to compare the whole database before and after.
    // The journal is left out: a change undone is itself journalled (journalDump() has it).
    QStringList dump() {
        QStringList rows;
        for (const QString& table : db().tables()) {
            // The journal is compared apart; the goods' stamp is a random value, not the books.
            if (table.startsWith(QLatin1String("czrz")) || table == QLatin1String("spbb")) continue;
            db::ResultSet rs = db().open("select * from " + table);
            for (rs.first(); !rs.eof(); rs.next()) {
                QStringList values;
                for (int c = 0; c < rs.columnCount(); ++c)
                    values << rs.value(c).toString();
                rows << table + ": " + values.join('|');
            }
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // What the journal's entries say, in order, without their times and hashes (a day run twice
    // writes the same entries at other times).
    QStringList journalDump() {
        QStringList rows;
        if (!db().tableExists("czrz")) return rows;
        db::ResultSet rs = db().open("select xh,lx,dj,djh,dw,je from czrz order by xh");
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList values;
            for (int c = 0; c < rs.columnCount(); ++c)
                values << rs.value(c).toString();
            rows << "czrz: " + values.join('|');
        }
        return rows;
    }
};

}  // namespace jxc::test
