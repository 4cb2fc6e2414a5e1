#pragma once
// A program folder with a fresh database and a small shop (warehouses, customer, supplier, staff,
// account, goods with and without stock), for the tests of the sales and return windows.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "core/widgets/messageservice.h"

namespace jxc::test {

// Records the caption of every question besides what ScriptedMessageService records.
class CaptionRecorder : public ScriptedMessageService {
public:
    bool ask(const QString& text, const QString& caption = {}) override {
        captions << caption;
        return ScriptedMessageService::ask(text, caption);
    }
    QStringList captions;
};

class SalesShopFixture : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
        m.userId = 2;
        seed();
    }

    double number(const QString& sql) { return db().scalar(sql).toDouble(); }
    QString text(const QString& sql) { return db().scalar(sql).toString(); }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    // CK1 "一号仓" (default) holds SP1 (10) and SP2 (20); CK2 "二号仓" holds SP3 (5) only; FW1 is
    // a service. SP1 and SP3 share no barcode; SP4 and SP5 share the barcode 555.
    void seed() {
        db().exec("delete from gscc");
        db().exec("delete from ck");
        db().exec(
            "insert into gscc(bianhao,leixing,kahao,jine,sfmr) "
            "values('ZH1','现金','001',1000,'是')");
        db().exec("insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')");
        db().exec("insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')");
        db().exec("insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')");
        db().exec(
            "insert into gy(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,sfmr) "
            "values('GHS1','五金厂',0,0,0,'是')");
        db().exec(
            "insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,"
            "qiankuanje,jifen) values('KH1','李四','ls','',0,0,0,0)");
        db().exec(
            "insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,"
            "qiankuanje,jifen) values('KH2','王五','ww','一类批发客户',0,0,0,0)");
        const char* goods[] = {
            "'SP1','螺丝','111',8,10,9,2,8,0.5,'是'",  "'SP2','螺母','222',4,5,4.5,1,4,0,'是'",
            "'SP3','垫片','333',1,2,1.5,0.5,1,0,'是'", "'FW1','安装','444',0,50,40,3,0,0,'否'",
            "'SP4','钉子','555',1,2,1.8,0,1,0,'是'",   "'SP5','钉子大','555',1,3,2.5,0,1,0,'是'"};
        for (const char* g : goods)
            db().exec(QStringLiteral("insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,"
                                     "pfjia,jifen,avgPrice,ygtc,sfjkc) values(%1)")
                          .arg(QString::fromUtf8(g)));
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',10,'CK1')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',20,'CK1')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP3',5,'CK2')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP4',5,'CK1')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP5',5,'CK1')");
        db().exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('FW1',0,'CK1')");
    }
};

}  // namespace jxc::test
