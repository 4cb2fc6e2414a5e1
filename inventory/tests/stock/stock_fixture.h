#pragma once
// A small shop for the stock tests: two warehouses, categories, goods with attributes, average
// costs and limits, and stock rows.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/testsupport/programfoldertest.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace jxc::test {

class StockFixture : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        m.userId = 1;
        exec("delete from ck");
        exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
        exec("insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')");
        exec("insert into spfl(keyid,parentid,CataName) values('S1','','饮料')");
        exec("insert into spfl(keyid,parentid,CataName) values('S2','S1','果汁')");
        exec("insert into spfl(keyid,parentid,CataName) values('S3','','五金')");
        goods("SP1", "橙汁", "S2", "瓶", 2.5, 10, 100);
        goods("SP2", "可乐", "S1", "瓶", 1.2, 0, 50);
        goods("SP3", "螺丝", "S3", "个", 0.1, 5, 1000);
        stock("SP1", "CK1", 10);
        stock("SP1", "CK2", 4);
        stock("SP2", "CK1", 0);
        stock("SP3", "CK2", -2);
    }
    void TearDown() override {
        WindowOpener::instance().onCreated = {};
        ProgramFolderTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {}) { db().exec(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params);
    }
    void goods(const QString& code, const QString& name, const QString& category,
               const QString& unit, double avgPrice, double lower, double upper) {
        exec(
            "insert into sp(bianhao,mingcheng,spfl,danwei,avgPrice,xianxian,shangxian,sfjkc,"
            "sfkb,guige,xinghao,yanse,tiaoxingma,leixing,pinyin) values(?,?,?,?,?,?,?,'是','否',"
            "'500ml','X-1','红',?,?,?)",
            {code, name, category, unit, avgPrice, lower, upper, "69" + code,
             category == "S3" ? "五金件" : "饮品", code.toLower()});
    }
    void stock(const QString& goods, const QString& warehouse, double qty) {
        exec("insert into kc(spbianhao,ckbianhao,kcshuliang) values(?,?,?)",
             {goods, warehouse, qty});
    }
    // Quantity of (goods, warehouse); null when there is no row, the sum when there are more.
    QVariant qty(const QString& goods, const QString& warehouse) {
        return scalar("select sum(kcshuliang) from kc where spbianhao=? and ckbianhao=?",
                      {goods, warehouse});
    }
    int rowsOf(const QString& goods, const QString& warehouse) {
        return scalar("select count(*) from kc where spbianhao=? and ckbianhao=?",
                      {goods, warehouse})
            .toInt();
    }
    // Every table the stock windows touch, as text, to compare before and after.
    QString tables() {
        QString out;
        for (const char* sql :
             {"select spbianhao,ckbianhao,kcshuliang from kc order by spbianhao,ckbianhao",
              "select ckbianhao,spbianhao,sl1,sl2,slcha,jine,rq,ywy from kcpd order by id",
              "select bianhao,avgPrice from sp order by bianhao",
              "select spbianhao,ckbianhao,guige,sl from floor order by id"}) {
            db::ResultSet rs = db().open(sql);
            for (rs.first(); !rs.eof(); rs.next()) {
                QStringList cells;
                for (int c = 0; c < rs.columnCount(); ++c)
                    cells << rs.value(c).toString();
                out += cells.join('|') + '\n';
            }
            out += "--\n";
        }
        return out;
    }
    // Each dialog the windows open next runs the next of these steps (then is closed if it
    // is still open); a dialog beyond the steps is closed at once. Every one is listed.
    void onDialogs(QList<std::function<void(QDialog*)>> steps) {
        auto queue = std::make_shared<QList<std::function<void(QDialog*)>>>(std::move(steps));
        WindowOpener::instance().onCreated = [queue, this](QDialog* d) {
            opened << d->objectName();
            std::function<void(QDialog*)> fn =
                queue->isEmpty() ? std::function<void(QDialog*)>() : queue->takeFirst();
            QTimer::singleShot(0, d, [d, fn] {
                if (fn) fn(d);
                if (d->isVisible()) d->reject();
            });
        };
    }

    ScriptedMessageService messages;
    QStringList opened;
};

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace jxc::test
