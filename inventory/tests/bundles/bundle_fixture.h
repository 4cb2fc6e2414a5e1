#pragma once
// The posting tests' small shop with a bundle, a bundle without components and a case of beer
// that splits into bottles.

#include "documents/tests/posting/fixture.h"

namespace jxc::test {

// Seeds the bundles and the case into the posting tests' shop.
inline void seedBundles(db::Database& db) {
    // The components' average costs are those of the worked example: 2.00 and 5.50.
    db.exec("update sp set avgPrice=2 where bianhao='SP1'");
    db.exec("update sp set avgPrice=5.5 where bianhao='SP2'");
    db.exec(
        "insert into sp(bianhao,mingcheng,jinjia,lsjia,avgPrice,sfjkc,sfkb,leixing,spfl) "
        "values('KB1','工具包',0,30,0,'是','是','套装','003')");
    db.exec(
        "insert into sp(bianhao,mingcheng,jinjia,lsjia,avgPrice,sfjkc,sfkb,leixing,spfl) "
        "values('KB2','空包',0,10,0,'是','是','套装','003')");
    // Two screws and three nuts make one tool kit.
    db.exec(
        "insert into dbsp(sp,spbianhao,spshuliang,danjia,zhekou,avgprice,kbchangku,"
        "chushi) values('KB1','SP1',2,8,1,2,'CK1',0)");
    db.exec(
        "insert into dbsp(sp,spbianhao,spshuliang,danjia,zhekou,avgprice,kbchangku,"
        "chushi) values('KB1','SP2',3,4,1,5.5,'CK1',0)");
    db.exec(
        "insert into sp(bianhao,zbianhao,tiaoxingma,mingcheng,pinyin,leixing,spfl,danwei,"
        "guige,xinghao,yanse,miaoshu,scchangjia,candi,jinjia,lsjia,pfjia,pfjia2,pfjia3,"
        "pfjia4,avgPrice,xianxian,shangxian,ygtc,jifen,sfjkc,sfkb,mc) values('XB1','Z-9',"
        "'690001','青岛啤酒(箱)','qdpj','饮料','002','箱','24x500ml','经典','黄','整箱',"
        "'青岛啤酒厂','山东',48,72,60,58,56,54,50,2,100,1,3,'是','否','')");
    db.exec("insert into kc(spbianhao,kcshuliang,ckbianhao) values('XB1',10,'CK1')");
}

class BundleFixture : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (HasFatalFailure()) return;
        seedBundles(db());
    }

    double chushi(const QString& component) {
        return number("select chushi from dbsp where sp='KB1' and spbianhao=" +
                      db::quoted(component));
    }
    bool hasStockRow(const QString& goods, const QString& warehouse) {
        return count("select count(*) from kc where spbianhao=" + db::quoted(goods) +
                     " and ckbianhao=" + db::quoted(warehouse)) > 0;
    }
};

}  // namespace jxc::test
