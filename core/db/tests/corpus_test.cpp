// The statements the program issues, one of every kind, run through the engine on a new
// database with the full schema and a little master data. The corpus exists for breadth: a
// statement that the dialect layer cannot take, or a table or column that the schema lacks,
// fails here before a window ever issues it. A handful of tests at the end check the results
// of the constructs whose meaning matters to the bookkeeping.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/db/database.h"
#include "core/db/dberror.h"
#include "core/db/resultset.h"
#include "core/db/schema.h"
#include "core/db/tests/engines.h"
#include "core/testsupport/tempfolder.h"

namespace jxc::db {
namespace {

// One statement of the program, with concrete values. rows: for a query the least number of
// rows it returns on the seeded database, for any other statement the least number of rows it
// changes; -1 when the number says nothing.
struct Statement {
    // First half of the test name that caseName builds, and the bucket that gathers the rows of
    // one window or posting step. Group "core" with name "staff lookup" becomes the test
    // core_staff_lookup.
    const char* group;
    // Second half of the test name. caseName keeps only letters and digits and turns every other
    // run into one underscore. Two rows of one group must therefore still differ in their letters
    // and digits, or gtest refuses the duplicate parameter name.
    const char* name;
    // UTF-8 text, turned into a QString in allCases. Runs as a query when, after trimming, it
    // starts with "(" or "select". Anything else runs through exec. Chinese aliases, #...# date
    // literals, doubled single quotes and double-quoted strings all stay as written.
    const char* sql;
    // Checked with EXPECT_GE, so more rows still pass. "goods by barcode" asks for 2 because SP1
    // and SP5 both carry barcode 6901 in kSeed; "stock emptied" asks for 4 because kSeed writes
    // four kc rows. Rows written with three initialisers keep -1 and skip the count, as "member
    // level of the points" does on djjf, which kSeed never fills.
    int rows = -1;
};

// The master data and documents every statement runs against. Dates sit in January 2026 so
// that the period queries find them.
const char* const kSeed[] = {
    // warehouses, goods, categories
    "insert into ck(bianhao,zbianhao,mingcheng,pinyin,lianxiren,dianhua,shouji,dizhi,sfmr) "
    "values('CK1','C01','总仓','zc','王','0571-1','13800000011','杭州','是')",
    "insert into ck(bianhao,zbianhao,mingcheng,pinyin,lianxiren,dianhua,shouji,dizhi,sfmr) "
    "values('CK2','C02','门店','md','赵','0571-2','13800000012','杭州','否')",
    "insert into spfl(keyid,parentid,CataName) values('S1','','水果')",
    "insert into spfl(keyid,parentid,CataName) values('S2','','饮料')",
    "insert into spfl(keyid,parentid,CataName) values('S3','','服务')",
    "insert into spfl(keyid,parentid,CataName) values('S4','S2','进口饮料')",
    "insert into sp(bianhao,zbianhao,mingcheng,pinyin,danwei,xinghao,guige,miaoshu,jinjia,lsjia,"
    "pfjia,pfjia2,pfjia3,pfjia4,leixing,jifen,tiaoxingma,avgPrice,xianxian,shangxian,ygtc,"
    "scchangjia,candi,sfjkc,sfts,yanse,sfkb,spfl,mc) values('SP1','P01','苹果','pg','斤','M1',"
    "'大','红富士',2,3.5,3,2.9,2.8,2.7,'水果',1,'6901',2,10,100,0.5,'厂甲','山东','是','是','红',"
    "'否','S1','A类')",
    "insert into sp(bianhao,zbianhao,mingcheng,pinyin,danwei,xinghao,guige,miaoshu,jinjia,lsjia,"
    "pfjia,pfjia2,pfjia3,pfjia4,leixing,jifen,tiaoxingma,avgPrice,xianxian,shangxian,ygtc,"
    "scchangjia,candi,sfjkc,sfts,yanse,sfkb,spfl,mc) values('SP2','P02','矿泉水','kqs','瓶','M2',"
    "'500ml','',1,1.5,1.2,1.1,1.0,0.9,'饮料',0,'6902',1,0,0,0,'厂乙','浙江','是','否','蓝','否',"
    "'S2','')",
    "insert into sp(bianhao,mingcheng,pinyin,danwei,jinjia,lsjia,pfjia,leixing,jifen,avgPrice,"
    "xianxian,shangxian,ygtc,sfjkc,sfts,sfkb,spfl) values('SP3','安装服务','azfw','次',0,50,50,"
    "'服务',0,0,0,10000,0,'否','否','否','S3')",
    "insert into sp(bianhao,mingcheng,pinyin,danwei,jinjia,lsjia,pfjia,leixing,jifen,avgPrice,"
    "xianxian,shangxian,ygtc,sfjkc,sfts,sfkb,spfl,tiaoxingma) values('SP4','礼盒','lh','盒',7,12,"
    "10,'水果',2,7,0,10000,1,'是','否','是','S1','6904')",
    "insert into sp(bianhao,mingcheng,pinyin,danwei,jinjia,lsjia,leixing,avgPrice,xianxian,"
    "shangxian,sfjkc,sfts,sfkb,spfl,tiaoxingma) values('SP5','苹果(小)','pgx','个',1,1.5,'水果',"
    "1,0,10000,'是','否','否','S1','6901')",
    "insert into spxh(xinghao) values('M1')",
    "insert into spys(yanse) values('红')",
    "insert into spdz(mc,hydj,dzbl) values('A类','金卡',0.9)",
    // stock, sizes, bundles, splits
    "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',10,'CK1')",
    "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',0,'CK1')",
    "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',-2,'CK2')",
    "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP4',1,'CK1')",
    "insert into floor(spbianhao,guige,js,tydw,mj,sl,ckbianhao) "
    "values('SP1','60x60',3600,0,'',0,'')",
    "insert into floor(spbianhao,guige,js,tydw,mj,sl,ckbianhao) "
    "values('SP1','60x60',3600,0,'',5,'CK1')",
    "insert into dbsp(sp,spbianhao,spshuliang,danjia,zhekou,avgprice,kbchangku,chushi) "
    "values('SP4','SP1',2,2,1,2,'CK1',1)",
    "insert into dbsp(sp,spbianhao,spshuliang,danjia,zhekou,avgprice,kbchangku,chushi) "
    "values('SP4','SP2',3,1,1,1,'CK1',1)",
    "insert into cfptsp(spbianhao,sp,mxsl) values('SP1','SP5',24)",
    "insert into spch(spbianhao,ckbianhao,ch1,ch2,rq,sl) "
    "values('SP1','CK1','A001','A002',#2026-01-05#,1)",
    // partners, staff, accounts, company
    "insert into khinfo(bianhao,zbianhao,mingcheng,pinyin,zhulxr,dianhua,shouji,youxiang,qq,"
    "qtlxfs,xingbie,nianling,zhengjianlx,zhengjianhao,shuihao,kaihuhang,yinyangzh,kehuly,kehulx,"
    "zhuying,xuqiu,qitams,jbywyxm,dizhi,jdrq,yucunje,qiankuanje,jiesuanje,jifen,zhuangtai,"
    "fongxuleixing) values('KH1','VIP001','O''Brien','ob','O''Brien','0571-3','13800000001',"
    "'ob@example.com','10001','','男','40','一类批发客户','','','工行','6222','介绍','华东','水果',"
    "'','','YWY1','杭州',#2026-01-02#,30,0,0,150,'','')",
    "insert into khinfo(bianhao,zbianhao,mingcheng,pinyin,shouji,xingbie,zhengjianlx,kehulx,"
    "jdrq,yucunje,qiankuanje,jiesuanje,jifen) values('KH2','否','张三','zs','13800000002','男',"
    "'零售客户','华北',#2026/01/03#,0,0,0,0)",
    "insert into gy(bianhao,zbianhao,mingcheng,pinyin,xingbie,nianling,dianhua,shouji,dizhi,qq,"
    "Email,jbywyxm,sfmr,jdrq,jiesuanje,yucunje,qiankuanje) values('GHS1','G01','供货商甲','ghsj',"
    "'男','','0571-4','13800000021','宁波','','','YWY1','是',#2026-01-01#,0,100,0)",
    "insert into gy(bianhao,mingcheng,pinyin,sfmr,jdrq,jiesuanje,yucunje,qiankuanje) "
    "values('GHS2','a\"b','ab','否',#2026-01-01#,0,0,0)",
    "insert into yewuyuan(bianhao,zbianhao,mingcheng,pinyin,xingbie,yiewufw,yiewupq,xianzhu,"
    "yuanji,sfzaigang,qq,EMAIL,shouji,dianhua,ruzhiriqi,jbgongzi,ljjiangjin) values('YWY1','Y01',"
    "'李四','ls','男','批发','城东','杭州','绍兴','是','','','13800000031','',#2025/03/01#,3000,0)",
    "insert into yewuyuan(bianhao,mingcheng,pinyin,xingbie,yiewufw,sfzaigang,ruzhiriqi,jbgongzi,"
    "ljjiangjin) values('YWY2','王五','ww','女','零售','是',#2025-6-1#,2500,0)",
    "insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) "
    "values('KH9','现金','0',1000,'是',#2026-01-01#)",
    "insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) "
    "values('KH10','工商银行','6222',500,'否',#2026-01-01#)",
    "insert into company(userunitname,Contact,Address,Phone) values('测试商店','张','杭州','0571')",
    // documents: a sale on 4, 5, 7 and 8 January, a purchase, both returns, orders, a transfer
    "insert into yewuzhu(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
    "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu,sfpf,jifen,"
    "djzhuangtai,sfshangchuan) values('FD1','XS100','Z1',#2026-01-05#,'KH1','CK1','YWY1',3,10.5,"
    "10.5,6.5,4,1,0,'KH9','处理',0,'','零售',3,4,'')",
    "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
    "ywybianhao,khbianhao,xsrq,xh,xhsl,ch1,sfpf,zdyms,tcds) values('XS100','SP1','CK1',3.5,3,1,"
    "10.5,2,'YWY1','KH1',#2026-01-05#,'',1,'','零售','',0.5)",
    "insert into yewuzhu(fdbianhao,liushuihao,riqi,khbianhao,ckbianhao,jbywybianhao,zshuliang,"
    "zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,sfpf,jifen,djzhuangtai,"
    "sfshangchuan) values('FD1','XS109',#2026-01-04#,'KH2','CK1','YWY2',1,1.5,1.5,1.5,0,1,0,"
    "'KH9','处理',0,'零售',0,0,'')",
    "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
    "ywybianhao,khbianhao,xsrq,xh,xhsl,sfpf,tcds) values('XS109','SP2','CK1',1.5,1,1,1.5,1,'YWY2',"
    "'KH2',#2026-01-04#,'',1,'零售',0)",
    "insert into yewuzhu(fdbianhao,liushuihao,riqi,khbianhao,ckbianhao,jbywybianhao,zshuliang,"
    "zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,sfpf,jifen,djzhuangtai,"
    "sfshangchuan) values('FD1','XS110',#2026-01-07#,'KH2','CK1','YWY2',2,3,3,3,0,1,0,'KH9',"
    "'处理',0,'批发',0,0,'')",
    "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
    "ywybianhao,khbianhao,xsrq,xh,xhsl,sfpf,tcds) values('XS110','SP2','CK1',1.5,2,1,3,1,'YWY2',"
    "'KH2',#2026-01-07#,'',1,'批发',0)",
    "insert into yewuzhu(fdbianhao,liushuihao,riqi,khbianhao,ckbianhao,jbywybianhao,zshuliang,"
    "zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,sfpf,jifen,djzhuangtai,"
    "sfshangchuan) values('FD1','XS111',#2026-01-08#,'KH2','CK1','YWY2',5,7.5,7.5,7.5,0,1,0,"
    "'KH9','处理',0,'零售',0,0,'')",
    "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
    "ywybianhao,khbianhao,xsrq,xh,xhsl,sfpf,tcds) values('XS111','SP2','CK1',1.5,5,1,7.5,1,'YWY2',"
    "'KH2',#2026-01-08#,'',1,'零售',0)",
    "insert into jh(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
    "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu) values('FD1',"
    "'JH101','',#2026-01-03#,'GHS1','CK1','YWY1',10,20,20,20,0,1,0,'KH9','处理',0,'首批')",
    "insert into jhc(liushuihao,spbianhao,ckbianhao,jinjia,shuliang,zhekou,xjjine,ywybianhao,"
    "khbianhao,jhrq,xh,xhsl,ch1) values('JH101','SP1','CK1',2,10,1,20,'YWY1','GHS1',#2026-01-03#,"
    "'',1,'')",
    "insert into th(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
    "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu,jifen) "
    "values('FD1','KHTH102','',#2026-01-06#,'KH1','CK1','YWY1',1,3.5,3.5,3.5,0,1,0,'KH9','处理',0,"
    "'',1)",
    "insert into thc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
    "ywybianhao,khbianhao,thrq,xh,xhsl,ch1,zdyms,tcds) values('KHTH102','SP1','CK1',3.5,1,1,3.5,2,"
    "'YWY1','KH1',#2026-01-06#,'',1,'','',0.5)",
    "insert into gsth(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
    "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu) values('FD1',"
    "'GSTH103','',#2026-01-06#,'GHS1','CK1','YWY1',2,4,4,4,0,1,0,'KH9','处理',0,'')",
    "insert into gsthc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
    "ywybianhao,khbianhao,rq,xh,xhsl,ch1) values('GSTH103','SP1','CK1',2,2,1,4,2,'YWY1','GHS1',"
    "#2026-01-06#,'',1,'')",
    "insert into khyd(fdbianhao,liushuihao,zddanjuhao,khbianhao,sfdh,riqi,qhriqi,zjine,yfjine,"
    "sfjine,zhekou,zshuliang,beizhu) values('FD1','KHYD104','','KH1','否',#2026-01-05#,"
    "#2026-01-20#,35,35,10,1,10,'春节')",
    "insert into khydc(liushuihao,spbianhao,khbianhao,danjia,xjjine,shuliang,zhekou,sdsl) "
    "values('KHYD104','SP1','KH1',3.5,35,10,1,0)",
    "insert into gsydjh(fdbianhao,liushuihao,zddanjuhao,khbianhao,sfdh,riqi,qhriqi,zjine,yfjine,"
    "sfjine,zhekou,zshuliang,beizhu) values('FD1','GSYD105','','GHS1','否',#2026-01-05#,"
    "#2026-01-15#,40,40,0,1,20,'')",
    "insert into gsydc(liushuihao,spbianhao,khbianhao,danjia,xjjine,shuliang,zhekou,sdsl) "
    "values('GSYD105','SP2','GHS1',2,40,20,1,0)",
    "insert into diaoboz(liushuihao,zddanjuhao,jbywybianhao,beizhu,ckbianhao0,ckbianhao1,riqi,"
    "zshuliang) values('DB106','','YWY1','','CK1','CK2',#2026-01-06#,3)",
    "insert into diaoboc(liushuihao,spbianhao,ckbianhao0,ckbianhao1,ywybianhao,xh,shuliang) "
    "values('DB106','SP1','CK1','CK2','YWY1','60x60',3)",
    // movements
    "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu,zhanghao) "
    "values(#2026-01-05#,'KH1','YWY1','加欠款，减应付',4,'XS100','销售','')",
    "insert into gyhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu,zhanghao) "
    "values(#2026-01-03#,'GHS1','YWY1','减应付',50,'','预付','KH9')",
    "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq,khbianhao) "
    "values('KH9',6.5,'客户欠款销售','YWY1','O''Brien','yewuzhu','XS100',#2026-01-05#,'')",
    "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) "
    "values('KH9',-20,'进货','YWY1','供货商甲','jh','JH101',#2026-01-03#)",
    "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) "
    "values('KH1','YWY1',#2026-01-05#,3,'销售','XS100','增加','XS100')",
    "insert into kcpd(ckbianhao,spbianhao,ywy,sl1,sl2,slcha,jine,rq) "
    "values('CK1','SP1','',10,7,-3,2.5,#2026-01-05#)",
    "insert into gsqtsr(srxm,gsmc,jine,bz,ywybh,gscc,rq) "
    "values('房租收入','测试商店',250.5,'','YWY1','KH9',#2026-01-05#)",
    "insert into gsqtzc(zcxm,gsmc,jine,bz,ywybh,gscc,rq) "
    "values('水电','测试商店',80,'','YWY1','KH9',#2026-01-05#)",
    // users, customer relations
    "insert into log(name,password,memo,ywybianhao) values('clerk','','营业员','YWY2')",
    "insert into ohterhytixing(hymc,hycard,content,context,riqi,qtriqi,fs) "
    "values('O''Brien','VIP001','生日','送礼',#2026-01-05#,'2026-01-05',0)",
    "insert into ohterhytixing(hymc,hycard,content,context,riqi,qtriqi,fs) "
    "values('O''Brien','VIP001','周会','回访',#2026-01-01#,'13',1)",
    "insert into ohterhytixing(hymc,hycard,content,context,riqi,qtriqi,fs) "
    "values('张三','否','月结','对账',#2026-01-01#,'5',2)",
    "insert into yewulianxi(bianhao,khbianhao,riqi,zhuti,gjren,qtfangshi,beizhu) "
    "values('','KH1',#2026-01-05#,'年货','李四','电话','')",
    "insert into lianxiren(bianhao,khbianhao,xingming,zhulianxiren,bumen,zhiwu,bgdianhua,shouji,"
    "jtdianhua,cuanzhen,Email,dizhi,aihao,qq,beizhu) values('','KH1','O''Brien',1,'采购','经理',"
    "'','13800000001','','','','','','','')",
    "insert into shiwutixing(bianhao,khbianhao,shiwuzhuti,txriqi,txshijian,lrriqi,lrrenyuan,"
    "xxmiaoshu,yiban) values('','KH1','回访',#2026-01-06#,#2026-01-06 09:30:00#,#2026-01-05#,"
    "'李四','','未办')",
};

// Date, quoting and every other construct appear in the rows below as the windows write them.
const Statement kCorpus[] = {
    // The shared lookups, number source, average cost and reference checks of the data module.
    {"core", "staff lookup", "select bianhao,mingcheng from yewuyuan", 2},
    {"core", "goods lookup", "select * from sp", 5},
    {"core", "warehouse lookup", "select * from ck", 2},
    {"core", "account lookup", "select * from gscc", 2},
    {"core", "supplier lookup", "select bianhao,mingcheng from gy", 2},
    {"core", "customer lookup", "select * from khinfo", 2},
    {"core", "company record", "select * from company", 1},
    {"core", "number source opened empty", "select  * from tceshi where 1=2"},
    {"core", "number source row", "insert into tceshi(t) values('1')", 1},
    {"core", "total stock before a receipt",
     "select sum(kcshuliang) from kc where  spbianhao = 'SP1'", 1},
    {"core", "average cost cleared", "update sp set AvgPrice=0 where bianhao='SP1'", 1},
    {"core", "average cost replaced", "update sp set AvgPrice= 2.500000  where bianhao= 'SP1'", 1},
    {"core", "average cost weighted",
     " UPDATE sp SET    AvgPrice = ((AvgPrice * 8.000000) +  (2.500000 * 4.000000)) / "
     "(8.000000 + 4.000000)  where bianhao = 'SP1' ",
     1},
    {"core", "average cost weighted back out",
     " UPDATE sp SET    AvgPrice = ((AvgPrice * 12.000000) +  (2.500000 * -4.000000)) / "
     "(12.000000 + -4.000000)  where bianhao = 'SP1' ",
     1},
    {"core", "lines of a document counted",
     "select count(*) as 行数 from yewuc where liushuihao='XS100'", 1},
    {"core", "first document date", "select min(riqi) as 日期 from yewuzhu", 1},
    {"core", "goods of the latest purchase",
     "select * from sp where bianhao in (select top 1 spbianhao from jhc order by jhrq desc)", 1},
    {"core", "distinct list of units", "select distinct danwei from sp", 1},
    {"core", "distinct list by name", "select distinct leixing from gscc", 1},
    {"core", "permission grant lookup", "select * from logpass where logid=2 and passid=3"},
    {"core", "permission id lookup", "select * from pass where compass='xs_xs_frm'", 1},
    {"core", "goods in use by sales lines", "select top 1 * from yewuc where spbianhao='SP1'", 1},
    {"core", "goods in use by purchase lines", "select top 1 * from jhc where spbianhao='SP1'", 1},
    {"core", "goods in use by return lines", "select top 1 * from thc where spbianhao='SP1'", 1},
    {"core", "goods in use by supplier returns", "select top 1 * from gsthc where spbianhao='SP1'",
     1},
    {"core", "goods in use by stock", "select top 1 * from kc where spbianhao='SP1'", 1},
    {"core", "warehouse in use by stock", "select top 1 * from kc where ckbianhao='CK2'", 1},
    {"core", "customer in use by sales", "select top 1 * from yewuc where khbianhao='KH1'", 1},
    {"core", "staff in use by returns", "select top 1 * from thc where ywybianhao='YWY1'", 1},
    {"core", "supplier in use by purchases", "select top 1 * from jhc where khbianhao='GHS1'", 1},
    {"core", "staff in use by supplier returns",
     "select top 1 * from gsthc where ywybianhao='YWY1'", 1},
    {"core", "account in use by sales", "select top 1 * from yewuzhu where gscc='KH9'", 1},
    {"core", "account in use by purchases", "select top 1 * from jh where gscc='KH9'", 1},
    {"core", "account in use by returns", "select top 1 * from th where gscc='KH9'", 1},
    {"core", "account in use by supplier returns", "select top 1 * from gsth where gscc='KH9'", 1},

    // What every document window opens when it is shown.
    {"documents", "purchase header opened empty", "select * from jh where 1=2"},
    {"documents", "purchase lines opened empty", "select * from jhc where 1=3"},
    {"documents", "sales header opened empty", "select * from yewuzhu where 1=2"},
    {"documents", "sales lines opened empty", "select * from yewuc where 1=2"},
    {"documents", "return header opened empty", "select * from th where 1=2"},
    {"documents", "return lines opened empty", "select * from thc where 1=2"},
    {"documents", "supplier return header opened empty", "select * from gsth where 1=2"},
    {"documents", "supplier return lines opened empty", "select * from gsthc where 1=2"},
    {"documents", "cached sized stock", "select * from floor where ckbianhao<>''", 1},
    {"documents", "default warehouses", "select * from ck where sfmr='是'", 1},
    {"documents", "default account in double quotes", R"sql(select * from gscc where sfmr="是")sql",
     1},
    {"documents", "default supplier", "select * from gy where sfmr='是'", 1},
    {"documents", "staff of the user", "select * from yewuyuan where bianhao='YWY1'", 1},
    {"documents", "supplier picker", "select bianhao,mingcheng,pinyin from gy", 2},
    {"documents", "customer picker", "select bianhao,mingcheng,pinyin,zhengjianlx from khinfo", 2},
    {"documents", "goods by barcode", "select * from sp where tiaoxingma='6901'", 2},
    {"documents", "past purchase prices of the supplier",
     "select distinct jinjia,khbianhao,spbianhao from jhc where khbianhao='GHS1' and spbianhao= "
     "'SP1'",
     1},
    {"documents", "past purchase prices of all suppliers",
     "select distinct jinjia,khbianhao,spbianhao from jhc where spbianhao= 'SP1'", 1},
    {"documents", "past sales prices of the customer",
     "select distinct danjia,khbianhao,spbianhao from yewuc where khbianhao='KH1' and spbianhao= "
     "'SP1'",
     1},
    {"documents", "past sales prices of all customers",
     "select distinct danjia,khbianhao,spbianhao from yewuc where spbianhao= 'SP1'", 1},

    // Purchase receipt posting.
    {"purchase", "header written",
     "insert into jh(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
     "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu) values('FD1',"
     "'JH201','',#2026-1-5#,'GHS1','CK1','YWY1',4,10,10,6,4,1,2,'KH9','处理',0,'O''Brien送货')",
     1},
    {"purchase", "line written",
     "insert into jhc(liushuihao,spbianhao,ckbianhao,jinjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,jhrq,xh,xhsl,ch1) values('JH201','SP1','CK1',2.5,4,1,10,'YWY1','GHS1',#2026-1-5#,"
     "'60x60',0.36,'')",
     1},
    {"purchase", "paid with discount",
     "update gy set jiesuanje = jiesuanje + 6 where bianhao = 'GHS1'", 1},
    {"purchase", "company owes the rest",
     "update gy set jiesuanje = jiesuanje + 6 ,yucunje=yucunje + 4 where bianhao = 'GHS1'", 1},
    {"purchase", "paid more than due",
     "update gy set jiesuanje = jiesuanje + 12 ,qiankuanje=qiankuanje + 2 where bianhao = 'GHS1'",
     1},
    {"purchase", "supplier read for netting", "select * from gy where bianhao= 'GHS1'", 1},
    {"purchase", "netting equal balances",
     "update gy set qiankuanje=0 ,yucunje=0 where bianhao='GHS1'", 1},
    {"purchase", "netting to payable",
     "update gy set qiankuanje=0 ,yucunje=96 where bianhao='GHS1'", 1},
    {"purchase", "netting to receivable",
     "update gy set yucunje=0 ,qiankuanje=2 where bianhao='GHS1'", 1},
    {"purchase", "account pays", "update gscc set jine = jine - 8 where bianhao = 'KH9'", 1},
    {"purchase", "account movement",
     "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values('KH9',-8.00,"
     "'公司欠款进货','YWY1','供货商甲','jh','JH201',#2026-1-5#)",
     1},
    {"purchase", "supplier movement",
     "insert into gyhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) values(#2026-1-5#,'GHS1',"
     "'YWY1','加应付，减欠款',4.000000,'JH201','进货')",
     1},
    {"purchase", "stock row looked up",
     "select * from kc where spbianhao = 'SP1' and ckbianhao='CK1'", 1},
    {"purchase", "line adds stock",
     "update kc set kcshuliang=kcshuliang+4 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"purchase", "first receipt creates stock",
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',4,'CK2')", 1},
    {"purchase", "sized stock row grows",
     "update floor set sl=sl+4 where spbianhao='SP1' and ckbianhao='CK1' and guige='60x60'", 1},
    {"purchase", "sized stock row created",
     "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','60x60',3600,'CK2',4)", 1},

    // Sales document posting.
    {"sales", "warehouse of parked lines", "select * from ck where bianhao = 'CK1'", 1},
    {"sales", "customer of parked lines", "select * from khinfo where bianhao = 'KH1'", 1},
    {"sales", "barcode among goods of the warehouse",
     "select * from sp where tiaoxingma='6901' and (bianhao in (select spbianhao from kc where "
     "ckbianhao= 'CK1'))",
     1},
    {"sales", "stock of the scanned goods",
     "select * from kc where ckbianhao='CK1' and spbianhao='SP1'", 1},
    {"sales", "member discount of the class", "select * from spdz where mc ='A类' and hydj= '金卡'",
     1},
    {"sales", "member level of the points", "select * from djjf order by jfxx"},
    {"sales", "header written",
     "insert into yewuzhu(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
     "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu,sfpf,jifen,"
     "djzhuangtai,sfshangchuan) values('FD1','XS301','',#2026/01/05#,'KH1','CK1','YWY1',2,7,7,5,2,"
     "1,0,'KH9','处理',0,'','零售',2,2,'')",
     1},
    {"sales", "line written",
     "insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
     "ywybianhao,khbianhao,xsrq,xh,xhsl,ch1,sfpf,zdyms,tcds) values('XS301','SP1','CK1',3.5,2,1,7,"
     "2,'YWY1','KH1',#2026/01/05#,'',1,'','零售','送货上门',0.5)",
     1},
    {"sales", "points earned", "update khinfo set jifen = jifen + 2 where bianhao = 'KH1'", 1},
    {"sales", "points movement",
     "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) values ('KH1','YWY1',"
     "#2026-1-5#,2.00,'销售','XS301','增加','XS301')  ",
     1},
    {"sales", "paid in full", "update khinfo set jiesuanje = jiesuanje + 7 where bianhao = 'KH1'",
     1},
    {"sales", "customer owes the rest",
     "update khinfo set jiesuanje = jiesuanje + 5 ,qiankuanje=qiankuanje + 2 where bianhao = 'KH1'",
     1},
    {"sales", "customer paid more",
     "update khinfo set jiesuanje = jiesuanje + 9 ,yucunje=yucunje + 2 where bianhao = 'KH1'", 1},
    {"sales", "customer read for netting", "select * from khinfo where bianhao= 'KH1'", 1},
    {"sales", "netting equal balances",
     "update khinfo set qiankuanje=0 ,yucunje=0 where bianhao='KH1'", 1},
    {"sales", "netting to payable",
     "update khinfo set qiankuanje=0 ,yucunje=28 where bianhao='KH1'", 1},
    {"sales", "netting to receivable",
     "update khinfo set yucunje=0 ,qiankuanje=2 where bianhao='KH1'", 1},
    {"sales", "account movement",
     "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values('KH9',5.00,'客户欠款销售',"
     "'YWY1','O''Brien','yewuzhu','XS301',#2026/01/05#)",
     1},
    {"sales", "customer movement",
     "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) values(#2026/01/05#,'KH1',"
     "'YWY1','加欠款，减应付',2.000000,'XS301','销售')",
     1},
    {"sales", "account receives", "update gscc set jine = jine + 5 where bianhao = 'KH9'", 1},
    {"sales", "kind of goods of a line", "select * from sp where bianhao='SP3'", 1},
    {"sales", "line takes stock out",
     "update kc set kcshuliang=kcshuliang-2 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"sales", "line without stock row goes negative",
     "insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP5',-2,'CK1')", 1},
    {"sales", "sized stock taken out",
     "update floor set sl=sl-2 where spbianhao='SP1' and ckbianhao='CK1' and guige='60x60'", 1},

    // Customer return posting.
    {"customer_return", "sizes of the goods",
     R"sql(select * from floor where ckbianhao="" and spbianhao='SP1')sql", 1},
    {"customer_return", "size definition by id", "select * from floor where id= 1"},
    {"customer_return", "header written",
     "insert into th(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
     "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu,jifen) "
     "values('FD1','KHTH302','',#2026-1-6#,'KH1','CK1','YWY1',1,3.5,3.5,3,0.5,1,0,'KH9','处理',0,"
     "'',1)",
     1},
    {"customer_return", "line written",
     "insert into thc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
     "ywybianhao,khbianhao,thrq,xh,xhsl,ch1,zdyms,tcds) values('KHTH302','SP1','CK1',3.5,1,1,3.5,2,"
     "'YWY1','KH1',#2026-1-6#,'',1,'','破损',0.5)",
     1},
    {"customer_return", "points taken back",
     "update khinfo set jifen = jifen - 1 where bianhao = 'KH1'", 1},
    {"customer_return", "points movement",
     "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) values ('KH1','YWY1',"
     "#2026-1-6#,-1.00,'退货','KHTH302','减少','KHTH302')  ",
     1},
    {"customer_return", "refund with discount",
     "update khinfo set jiesuanje = jiesuanje - 3 where bianhao = 'KH1'", 1},
    {"customer_return", "refund less than due",
     "update khinfo set jiesuanje = jiesuanje - 3 ,qiankuanje=qiankuanje - 0.5 where bianhao = "
     "'KH1'",
     1},
    {"customer_return", "refund more than due",
     "update khinfo set jiesuanje = jiesuanje - 4 ,qiankuanje=qiankuanje + 0.5 where bianhao = "
     "'KH1'",
     1},
    {"customer_return", "account movement",
     "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) "
     "values('KH9',-3.00,'欠款客户退货',"
     "'YWY1','O''Brien','th','KHTH302',#2026-1-6#)",
     1},
    {"customer_return", "customer movement",
     "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) values(#2026-1-6#,'KH1',"
     "'YWY1','加应付，减欠款',0.500000,'KHTH302','客户退货')",
     1},
    {"customer_return", "account refunds", "update gscc set jine = jine - 3 where bianhao = 'KH9'",
     1},
    {"customer_return", "line puts stock back",
     "update kc set kcshuliang=kcshuliang+1 where spbianhao='SP1' and ckbianhao='CK1'", 1},

    // Supplier return posting.
    {"supplier_return", "barcode among goods of the warehouse",
     "select * from sp where tiaoxingma='6902' and (bianhao in (select spbianhao from kc where "
     "ckbianhao= 'CK1'))",
     1},
    {"supplier_return", "header written",
     "insert into gsth(fdbianhao,liushuihao,zddanjuhao,riqi,khbianhao,ckbianhao,jbywybianhao,"
     "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,gscc,chae,zdyouhui,beizhu) values('FD1',"
     "'GSTH303','',#2026-01-06#,'GHS1','CK1','YWY1',2,4,4,3,1,1,0.5,'KH9','处理',0,'')",
     1},
    {"supplier_return", "line written",
     "insert into gsthc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,avgprice,"
     "ywybianhao,khbianhao,rq,xh,xhsl,ch1) values('GSTH303','SP1','CK1',2,2,1,4,2,'YWY1','GHS1',"
     "#2026-01-06#,'',1,'')",
     1},
    {"supplier_return", "received with discount",
     "update gy set jiesuanje = jiesuanje - 3 where bianhao = 'GHS1'", 1},
    {"supplier_return", "supplier still owes",
     "update gy set jiesuanje = jiesuanje - 3 ,qiankuanje=qiankuanje + 1 where bianhao = 'GHS1'",
     1},
    {"supplier_return", "supplier refunded more",
     "update gy set jiesuanje = jiesuanje - 5 ,yucunje=yucunje + 1 where bianhao = 'GHS1'", 1},
    {"supplier_return", "account movement",
     "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values('KH9',2.50,"
     "'供货商欠款退货','YWY1','供货商甲','gsth','GSTH303',#2026-01-06#)",
     1},
    {"supplier_return", "supplier movement",
     "insert into gyhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) values(#2026-01-06#,'GHS1',"
     "'YWY1','加欠款，减应付',1.000000,'GSTH303','公司退货')",
     1},
    {"supplier_return", "account receives",
     "update gscc set jine = jine + 2.5 where bianhao = 'KH9'", 1},
    {"supplier_return", "line takes stock out",
     "update kc set kcshuliang=kcshuliang-2 where spbianhao='SP1' and ckbianhao='CK1'", 1},

    // Customer reservations.
    {"reservations", "of a customer in a period",
     "select * from khyd where khbianhao='KH1'and riqi between #2026-1-1# and#2026-1-31#", 1},
    {"reservations", "of a period",
     "select * from khyd where riqi between #2026/01/01# and #2026/01/31#", 1},
    {"reservations", "all", "select * from khyd", 1},
    {"reservations", "header by number", "select * from khyd where liushuihao='KHYD104'", 1},
    {"reservations", "lines by number", "select * from khydc where liushuihao='KHYD104'", 1},
    {"reservations", "header written",
     "insert into khyd(fdbianhao,liushuihao,zddanjuhao,khbianhao,sfdh,riqi,qhriqi,zjine,yfjine,"
     "sfjine,zhekou,zshuliang,beizhu) values('FD1','KHYD304','','KH2','否',#2026-1-10#,#2026-1-20#,"
     "15,15,5,1,10,'')",
     1},
    {"reservations", "line written",
     "insert into khydc(liushuihao,spbianhao,khbianhao,danjia,xjjine,shuliang,zhekou,sdsl) "
     "values('KHYD304','SP2','KH2',1.5,15,10,1,0)",
     1},
    {"reservations", "header rewritten in place",
     "update khyd set zhekou=0.9,zjine=35,yfjine=31.5,sfjine=20,qhriqi=#2026-1-25#,sfdh='否',"
     "beizhu='改期' where liushuihao='KHYD104'",
     1},
    {"reservations", "marked delivered", "update khyd set sfdh = '是' where liushuihao='KHYD104'",
     1},
    {"reservations", "lines deleted", "delete from khydc where liushuihao='KHYD104'", 1},
    {"reservations", "header deleted", "delete from khyd where liushuihao='KHYD104'", 1},

    // Supplier orders.
    {"supplier_orders", "of a supplier in a period",
     "select * from gsydjh where khbianhao='GHS1'and riqi between #2026-1-1# and#2026-1-31#", 1},
    {"supplier_orders", "of a period",
     "select * from gsydjh where riqi between #2026-1-1# and #2026-1-31#", 1},
    {"supplier_orders", "lines by number", "select * from gsydc where liushuihao='GSYD105'", 1},
    {"supplier_orders", "header written",
     "insert into gsydjh(fdbianhao,liushuihao,zddanjuhao,khbianhao,sfdh,riqi,qhriqi,zjine,yfjine,"
     "sfjine,zhekou,zshuliang,beizhu) values('FD1','GSYD305','','GHS2','否',#2026-1-10#,"
     "#2026-1-15#,20,20,0,1,10,'')",
     1},
    {"supplier_orders", "line written",
     "insert into gsydc(liushuihao,spbianhao,khbianhao,danjia,xjjine,shuliang,zhekou,sdsl) "
     "values('GSYD305','SP2','GHS2',2,20,10,1,0)",
     1},
    {"supplier_orders", "marked arrived",
     "update gsydjh set sfdh = '是' where liushuihao='GSYD105'", 1},
    {"supplier_orders", "lines deleted", "delete from gsydc where liushuihao='GSYD105'", 1},
    {"supplier_orders", "header deleted", "delete from gsydjh where liushuihao='GSYD105'", 1},

    // Warehouse transfers.
    {"transfers", "barcode among goods of the source",
     "select * from sp where tiaoxingma='6901' and (bianhao in (select spbianhao from kc where "
     "ckbianhao= 'CK1'))",
     1},
    {"transfers", "header written",
     "insert into diaoboz(liushuihao,zddanjuhao,jbywybianhao,beizhu,ckbianhao0,ckbianhao1,riqi,"
     "zshuliang) values('DB306','','YWY1','补货','CK1','CK2',#2026-1-6#,2)",
     1},
    {"transfers", "line written",
     "insert into diaoboc(liushuihao,spbianhao,ckbianhao0,ckbianhao1,ywybianhao,xh,shuliang) "
     "values('DB306','SP2','CK1','CK2','YWY1','',2)",
     1},
    {"transfers", "source stock looked up",
     "select * from kc where ckbianhao='CK1' and spbianhao='SP2'", 1},
    {"transfers", "source without stock row",
     "insert into kc(spbianhao,ckbianhao,kcshuliang) values('SP2','CK2',-2)", 1},
    {"transfers", "source gives",
     "update kc set kcshuliang= kcshuliang - 2 where spbianhao='SP2' and ckbianhao='CK1'", 1},
    {"transfers", "size definition",
     "select * from floor where spbianhao='SP1' and guige='60x60' and ckbianhao=''", 1},
    {"transfers", "target receives",
     "update kc set kcshuliang= kcshuliang + 2 where spbianhao='SP1' and ckbianhao='CK2'", 1},
    {"transfers", "list of a period",
     "select * from diaoboz where riqi between #2026-1-1# and #2026-1-31#", 1},
    {"transfers", "list of all", "select * from diaoboz", 1},
    {"transfers", "lines to reverse", "select * from diaoboc where liushuihao = 'DB106'", 1},
    {"transfers", "reversal gives the source back",
     "update kc set kcshuliang=kcshuliang +3 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"transfers", "reversal takes the target back",
     "update kc set kcshuliang=kcshuliang -3 where spbianhao='SP1' and ckbianhao='CK2'", 1},
    {"transfers", "reversal of sized source",
     "update floor set sl = sl + 3 where spbianhao='SP1' and ckbianhao='CK1' and guige='60x60'", 1},
    {"transfers", "reversal of sized target",
     "update floor set sl = sl - 3 where spbianhao='SP1' and ckbianhao='CK2' and guige='60x60'"},
    {"transfers", "header deleted", "delete from diaoboz where liushuihao='DB106'", 1},
    {"transfers", "lines deleted", "delete from diaoboc where liushuihao='DB106'", 1},

    // Document lists and views.
    {"lists", "sales of the period",
     "select * from yewuzhu where riqi between #2026-1-5# and #2026-1-7#", 2},
    {"lists", "sales of a customer",
     "select * from yewuzhu where riqi between #2026-1-1# and #2026-1-31# and khbianhao='KH1'", 1},
    {"lists", "sales of a customer and warehouse",
     "select * from yewuzhu where riqi between #2026-1-1# and #2026-1-31# and khbianhao='KH1' and "
     "ckbianhao='CK1'",
     1},
    {"lists", "purchases of a warehouse",
     "select * from jh where riqi between #2026/01/01# and #2026/01/31# and ckbianhao='CK1'", 1},
    {"lists", "all returns", "select * from th", 1},
    {"lists", "supplier returns of a period",
     "select * from gsth where riqi between #2026-1-1# and #2026-1-31#", 1},
    {"lists", "sales view header", "select * from yewuzhu where liushuihao='XS100'", 1},
    {"lists", "sales view lines", "select * from yewuc where liushuihao='XS100'", 1},
    {"lists", "purchase view lines", "select * from jhc where liushuihao='JH101'", 1},
    {"lists", "return view lines", "select * from thc where liushuihao='KHTH102'", 1},
    {"lists", "supplier return view lines", "select * from gsthc where liushuihao='GSTH103'", 1},
    {"lists", "operator name for printing",
     "select bianhao,mingcheng from yewuyuan where bianhao='YWY1'", 1},

    // Deleting a purchase receipt or supplier return with its effects.
    {"purchase_reversal", "supplier balances back",
     "update gy set jiesuanje=jiesuanje-20 ,yucunje=yucunje - 0 where bianhao='GHS1'", 1},
    {"purchase_reversal", "signed owed amount back",
     "update gy set jiesuanje=jiesuanje-20 ,yucunje=yucunje - -5 where bianhao='GHS1'", 1},
    {"purchase_reversal", "account back", "update gscc set jine= jine + 20 where bianhao='KH9'", 1},
    {"purchase_reversal", "lines to reverse", "select * from jhc where liushuihao = 'JH101'", 1},
    {"purchase_reversal", "stock out without a row",
     "insert into kc (kcshuliang, spbianhao, ckbianhao)values(0 -10,'SP2','CK2')", 1},
    {"purchase_reversal", "stock out",
     "update kc set kcshuliang=kcshuliang -10 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"purchase_reversal", "sized stock out",
     "update floor set sl = sl - 10 where spbianhao='SP1' and ckbianhao='CK1' and guige='60x60'",
     1},
    {"purchase_reversal", "header deleted", "delete from jh where liushuihao='JH101'", 1},
    {"purchase_reversal", "lines deleted", "delete from jhc where liushuihao='JH101'", 1},
    {"purchase_reversal", "supplier movements deleted", "delete from gyhk where caozuo='JH201'"},
    {"purchase_reversal", "account movements deleted",
     R"sql(delete from gsccmx where gl="jh" and lsh='JH101')sql", 1},
    {"purchase_reversal", "supplier return balances back",
     "update gy set jiesuanje=jiesuanje+4 ,qiankuanje=qiankuanje - 0 where bianhao='GHS1'", 1},
    {"purchase_reversal", "supplier return account back",
     "update gscc set jine= jine - 4 where bianhao='KH9'", 1},
    {"purchase_reversal", "supplier return lines",
     "select * from gsthc where liushuihao = 'GSTH103'", 1},
    {"purchase_reversal", "supplier return stock back without a row",
     "insert into kc (kcshuliang, spbianhao, ckbianhao)values(2,'SP5','CK2')", 1},
    {"purchase_reversal", "supplier return stock back",
     "update kc set kcshuliang=kcshuliang +2 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"purchase_reversal", "supplier return header deleted",
     "delete from gsth where liushuihao='GSTH103'", 1},
    {"purchase_reversal", "supplier return movements deleted",
     R"sql(delete from gsccmx where gl="gsth" and lsh='GSTH103')sql"},

    // Deleting a sale or customer return with its effects.
    {"sales_reversal", "customer balances and points back",
     "update khinfo set jiesuanje=jiesuanje-6.5 ,qiankuanje=qiankuanje - 4 ,jifen= jifen - 3 where "
     "bianhao='KH1'",
     1},
    {"sales_reversal", "overpaid sale back",
     "update khinfo set jiesuanje=jiesuanje-12 ,qiankuanje=qiankuanje - -2 ,jifen= jifen - 0 where "
     "bianhao='KH1'",
     1},
    {"sales_reversal", "account back", "update gscc set jine= jine - 6.5 where bianhao='KH9'", 1},
    {"sales_reversal", "lines to reverse", "select * from yewuc where liushuihao = 'XS100'", 1},
    {"sales_reversal", "stock row of a line",
     "select * from kc  where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"sales_reversal", "stock back without a row",
     "insert into kc (kcshuliang, spbianhao, ckbianhao)values(3,'SP5','CK1')", 1},
    {"sales_reversal", "stock back",
     "update kc set kcshuliang=kcshuliang +3 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"sales_reversal", "sized stock back",
     "update floor set sl = sl + 3 where spbianhao='SP1' and ckbianhao='CK1' and guige='60x60'", 1},
    {"sales_reversal", "header deleted", "delete from yewuzhu where liushuihao='XS100'", 1},
    {"sales_reversal", "lines deleted", "delete from yewuc where liushuihao='XS100'", 1},
    {"sales_reversal", "customer movements deleted", "delete from khhk where caozuo='XS100'", 1},
    {"sales_reversal", "account movements deleted",
     R"sql(delete from gsccmx where gl="yewuzhu" and lsh='XS100')sql", 1},
    {"sales_reversal", "points movements deleted", "delete from jfmx where djh='XS100'", 1},
    {"sales_reversal", "return balances back",
     "update khinfo set jiesuanje=jiesuanje+3.5 ,qiankuanje=qiankuanje + 0 ,jifen=jifen+1 where "
     "bianhao='KH1'",
     1},
    {"sales_reversal", "return account back",
     "update gscc set jine= jine + 3.5 where bianhao='KH9'", 1},
    {"sales_reversal", "return lines", "select * from thc where liushuihao = 'KHTH102'", 1},
    {"sales_reversal", "return stock out without a row",
     "insert into kc (kcshuliang, spbianhao, ckbianhao)values(0 -1,'SP5','CK2')", 1},
    {"sales_reversal", "return header deleted", "delete from th where liushuihao='KHTH102'", 1},
    {"sales_reversal", "return movements deleted",
     R"sql(delete from gsccmx where gl="th" and lsh='KHTH102')sql"},

    // Stock view, details and opening stock.
    {"stock", "warehouses holding stock", "select distinct ckbianhao from kc", 2},
    {"stock", "category tree", "SELECT * FROM spfl order by  ParentID,keyid", 4},
    {"stock", "attribute values", "select distinct(leixing)from sp", 3},
    {"stock", "attribute values of makers", "select distinct(scchangjia)from sp", 1},
    {"stock", "goods of an attribute value", "select* from sp where leixing = '水果'", 3},
    {"stock", "stock of categories",
     "select * from kc where  ( spbianhao in (select bianhao  from sp where spfl in ('S1','S4')) )",
     1},
    {"stock", "stock of categories in a warehouse",
     "select * from kc where  ( spbianhao in (select bianhao  from sp where spfl in ('S1','S4')) ) "
     "and (ckbianhao= 'CK1')",
     1},
    {"stock", "stock of a warehouse", "select * from kc where  (ckbianhao= 'CK1')", 3},
    {"stock", "all stock", "select * from kc", 4},
    {"stock", "search goods by name", "select bianhao from sp where mingcheng like '%苹果%'", 2},
    {"stock", "search goods by initials", "select bianhao from sp where pinyin like '%PG%'", 2},
    {"stock", "purge empty stock rows", "delete * from kc where kcshuliang = 0", 1},
    {"stock", "size definitions of goods",
     "select * from floor where ckbianhao='' and spbianhao='SP1'", 1},
    {"stock", "sized stock of goods", "select * from floor where ckbianhao<>'' and spbianhao='SP1'",
     1},
    {"stock", "opening stock",
     "insert into kc(spbianhao,ckbianhao,kcshuliang)values('SP2','CK2',12.50)", 1},

    // Stocktaking.
    {"stocktaking", "records of a period",
     "select * from kcpd where rq between #2026-1-5# and #2026-1-5#", 1},
    {"stocktaking", "record written",
     "insert into kcpd(ckbianhao,spbianhao,sl1,sl2,slcha,jine,rq) "
     "values('CK1','SP1',10,7,-3,2,#2026-01-06#)",
     1},
    {"stocktaking", "counted quantity set",
     "update kc set kcshuliang=7 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"stocktaking", "value of the differences",
     "select rq,sl1,sl2,slcha,jine*slcha as 金额 from kcpd", 1},

    // Stock alarm.
    {"stock_alarm", "work table emptied", "delete * from warning"},
    {"stock_alarm", "work table filled",
     "insert into warning select sum(kcshuliang) as 库存数量, spbianhao as 商品编号 from kc group "
     "by spbianhao",
     3},
    {"stock_alarm", "outside either limit",
     "select 库存数量, 商品编号,bianhao,mingcheng as 商品名称,xinghao as 商品型号, yanse as "
     "商品颜色,guige as 商品规格, shangxian as 库存上限, xianxian as 库存下限 from warning, sp "
     "where 商品编号 = bianhao and ((库存数量>shangxian) or (库存数量<xianxian))"},
    {"stock_alarm", "above the upper limit",
     "select 库存数量, 商品编号,bianhao,mingcheng as 商品名称,xinghao as 商品型号, yanse as "
     "商品颜色,guige as 商品规格, shangxian as 库存上限, xianxian as 库存下限 from warning, sp "
     "where 商品编号 = bianhao and (库存数量>shangxian)"},
    {"stock_alarm", "below the lower limit",
     "select 库存数量, 商品编号,bianhao,mingcheng as 商品名称,xinghao as 商品型号, yanse as "
     "商品颜色,guige as 商品规格, shangxian as 库存上限, xianxian as 库存下限 from warning, sp "
     "where 商品编号 = bianhao and (库存数量<xianxian)"},
    {"stock_alarm", "latest suppliers",
     "select distinct spbianhao,khbianhao,jhrq from jhc order by jhrq desc", 1},

    // Bundles and splitting.
    {"bundles", "composition opened empty", "select * from dbsp where 1=2"},
    {"bundles", "composition of a bundle", "select * from dbsp where sp= 'SP4'", 2},
    {"bundles", "composition row written",
     "insert into dbsp(sp,spbianhao,spshuliang,danjia,zhekou,avgprice,kbchangku,chushi) "
     "values('SP4','SP5',1,1,1,1,'CK1',0)",
     1},
    {"bundles", "components taken while composing",
     "update kc set kcshuliang=kcshuliang-0 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"bundles", "bundle average cost", "update sp set avgPrice=11.5 where bianhao='SP4'", 1},
    {"bundles", "bundles offered", R"sql(select * from sp where sfkb="是")sql", 1},
    {"bundles", "bundle goods read", "select * from sp where bianhao='SP4'", 1},
    {"bundles", "bundle stock read", "select * from kc where spbianhao='SP4' and ckbianhao='CK1'",
     1},
    {"bundles", "bundle added",
     "update kc set kcshuliang=kcshuliang+4 where spbianhao='SP4' and ckbianhao='CK1'", 1},
    {"bundles", "bundle added without a row", "insert into kc values('SP4',4.000000,'CK2')", 1},
    {"bundles", "component taken",
     "update kc set kcshuliang=kcshuliang-8 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"bundles", "component taken without a row", "insert into kc values('SP2',-12.000000,'CK2')",
     1},
    {"bundles", "assembled count raised", "update dbsp set chushi=chushi+4 where sp='SP4'", 2},
    {"bundles", "bundle split",
     "update kc set kcshuliang=kcshuliang-1 where spbianhao='SP4' and ckbianhao='CK1'", 1},
    {"bundles", "split record of goods", "select * from cfptsp where spbianhao='SP1'", 1},
    {"bundles", "detail goods opened empty", "select * from sp where 1=2"},
    {"bundles", "detail goods written",
     "insert into sp(bianhao,zbianhao,mingcheng,pinyin,danwei,xinghao,guige,miaoshu,jinjia,lsjia,"
     "pfjia,pfjia2,pfjia3,pfjia4,leixing,jifen,tiaoxingma,avgPrice,xianxian,shangxian,ygtc,"
     "scchangjia,candi,sfjkc,sfts,yanse,sfkb,spfl,mc) values('SP7','','矿泉水(瓶)','kqsp','瓶','',"
     "'','',0.0417,0.0625,0.05,0.0458,0.0417,0.0375,'饮料',0,'',0.0417,0,10000,0,'','','是','否',''"
     ","
     "'否','S2','')",
     1},
    {"bundles", "whole goods split",
     "update kc set kcshuliang=kcshuliang-2 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"bundles", "detail goods gained",
     "update kc set kcshuliang=kcshuliang+48 where spbianhao='SP2' and ckbianhao='CK1'", 1},
    {"bundles", "recombined whole goods",
     "update kc set kcshuliang=kcshuliang--1 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"bundles", "recombined detail goods",
     "update kc set kcshuliang=kcshuliang+-24 where spbianhao='SP2' and ckbianhao='CK1'", 1},
    {"bundles", "split record written",
     "insert into cfptsp(spbianhao,sp,mxsl)values('SP2','SP7',24) ", 1},

    // Settlements with customers and suppliers.
    {"settlements", "customers with balances",
     "select bianhao,mingcheng,yucunje,qiankuanje,jifen from khinfo", 2},
    {"settlements", "suppliers with balances",
     "select bianhao,mingcheng,yucunje,qiankuanje from gy", 2},
    {"settlements", "customer pays",
     "update khinfo set yucunje=yucunje+30,jifen=jifen+0.3 where bianhao='KH1'", 1},
    {"settlements", "account receives", "update gscc set jine=jine+30 where bianhao='KH9'", 1},
    {"settlements", "account pays", "update gscc set jine=jine-40 where bianhao='KH9'", 1},
    {"settlements", "account movement",
     "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values('KH9',30.00,"
     "'客户给公司打款','YWY1','O''Brien','','',#2026-1-9#)",
     1},
    {"settlements", "customer ledger row",
     "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu,zhanghao) values(#2026-1-9#,"
     "'KH1','YWY1','减欠款',30,'','现金还款','KH9')",
     1},
    {"settlements", "supplier ledger row",
     "insert into gyhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu,zhanghao) values(#2026-1-9#,"
     "'GHS1','YWY1','减应付',40,'','','KH9')",
     1},
    {"settlements", "customer ledger", "select * from khhk where khbianhao='KH1' order by id desc",
     1},
    {"settlements", "customer ledger of a period",
     "select * from khhk where khbianhao='KH1' and riqi between #2026-1-1# and #2026-1-31# order "
     "by "
     "id desc",
     1},
    {"settlements", "supplier ledger of a period",
     "select * from gyhk where khbianhao='GHS1' and riqi between #2026/01/01# and #2026/01/31# "
     "order by id desc",
     1},
    {"settlements", "repayment by document",
     "insert into khhk(riqi,khbianhao,ywy,leixing,jine,caozuo,beizhu) values(#2026-1-9#,'KH1',"
     "'YWY1','客户按单据还款',2.000000,'','')",
     1},
    {"settlements", "repayment noted on the document",
     "update yewuzhu set sfshangchuan=sfshangchuan+'2026-01-09还款2',djzhuangtai=djzhuangtai-2 "
     "where liushuihao='XS100'",
     1},

    // Fund accounts.
    {"accounts", "accounts without the store account",
     R"sql(select * from gscc where bianhao <> "FD000001KH000000" )sql", 2},
    {"accounts", "duplicate type and card", "select * from gscc where leixing='现金' and kahao='0'",
     1},
    {"accounts", "account written",
     "insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) values('KH20','农业银行','0',0,'否',"
     "#2026/1/9#)",
     1},
    {"accounts", "account edited",
     "update gscc set leixing='现金',kahao='0',jine=800,sfmr='是',jdrq=#2026-1-1# where "
     "bianhao='KH9'",
     1},
    {"accounts", "all movements", "select * from gsccmx", 2},
    {"accounts", "movements of an account", "select * from gsccmx where kahao='KH9'", 2},
    {"accounts", "movements of an account and staff",
     "select * from gsccmx where kahao='KH9' and ywybianhao='YWY1'", 2},
    {"accounts", "movements of a staff member", "select * from gsccmx where ywybianhao='YWY1'", 2},

    // Other income and expenses.
    {"other_income", "income items", "select distinct srxm from gsqtsr", 1},
    {"other_income", "expense items", "select distinct zcxm from gsqtzc", 1},
    {"other_income", "income written",
     "insert into gsqtsr(srxm,gsmc,jine,bz,ywybh,gscc,rq) values('利息','测试商店',12.5,'季度',"
     "'YWY1','KH10',#2026-1-9#)",
     1},
    {"other_income", "income movement",
     "insert into gsccmx(kahao,jine,mx,ywybianhao,khmc,gl,lsh,rq) values('KH10',12.50,"
     "'公司其他收入','YWY1','利息','','2',#2026-1-9#)",
     1},
    {"other_income", "account receives income",
     "update gscc set jine = jine + 12.5 where bianhao='KH10'", 1},
    {"other_income", "incomes of a period",
     "select * from gsqtsr where rq between #2026-1-1# and #2026-1-31#", 1},
    {"other_income", "expenses of a period",
     "select * from gsqtzc where rq between #2026-1-1# and #2026-1-31#", 1},
    {"other_income", "income movement deleted",
     R"sql(delete from gsccmx where mx="公司其他收入" and lsh='1')sql"},
    {"other_income", "income taken back", "update gscc set jine = jine - 250.5 where bianhao='KH9'",
     1},
    {"other_income", "income deleted", "delete from gsqtsr where id=1"},
    {"other_income", "expense movement deleted",
     R"sql(delete from gsccmx where mx="公司其他支出" and lsh='1')sql"},

    // Sales statistics.
    {"sales_stats", "sales and returns of a period",
     "(select liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,ywybianhao,khbianhao,"
     "avgprice,xsrq,xh,xhsl from yewuc where xsrq between #2026-1-5# and #2026-1-7#) union all "
     "(select liushuihao,spbianhao,ckbianhao,danjia,0 - shuliang,zhekou,0 - xjjine,ywybianhao,"
     "khbianhao,avgprice,thrq,xh,xhsl from thc where thrq between #2026-1-5# and #2026-1-7#)",
     3},
    {"sales_stats", "work table emptied", "delete * from temp"},
    {"sales_stats", "sales copied",
     "insert into temp(liushuihao,spbianhao,ckbianhao, danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,avgprice,rq) select liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine, "
     "ywybianhao,khbianhao,avgprice,xsrq from yewuc where xsrq between # 2026-1-1# and #2026-1-31#",
     4},
    {"sales_stats", "returns copied negated",
     "insert into temp(liushuihao,spbianhao,ckbianhao, danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,avgprice,rq) select liushuihao,spbianhao,ckbianhao,danjia,(0-shuliang) as "
     "shuliang,zhekou,(0-xjjine) as xjjine, ywybianhao,khbianhao,avgprice,thrq from thc where thrq "
     "between # 2026-1-1# and #2026-1-31#",
     1},
    {"sales_stats", "summary by customer",
     "select khbianhao,sum(xjjine) as 金额,sum(shuliang) as "
     "数量,(sum(xjjine)-sum(avgprice*shuliang) "
     ") as 毛利 from temp group by khbianhao "},
    {"sales_stats", "summary by warehouse by amount",
     "select ckbianhao,sum(xjjine) as 金额,sum(shuliang) as "
     "数量,(sum(xjjine)-sum(avgprice*shuliang) "
     ") as 毛利 from temp group by ckbianhao order by sum(xjjine) desc"},
    {"sales_stats", "summary by goods by quantity",
     "select spbianhao,sum(xjjine) as 金额,sum(shuliang) as "
     "数量,(sum(xjjine)-sum(avgprice*shuliang) "
     ") as 毛利 from temp group by spbianhao order by sum(shuliang) desc"},
    {"sales_stats", "summary by date by profit",
     "select rq,sum(xjjine) as 金额,sum(shuliang) as 数量,(sum(xjjine)-sum(avgprice*shuliang) ) as "
     "毛利 from temp group by rq order by (sum(xjjine)-sum(avgprice*shuliang) ) desc"},
    {"sales_stats", "top ten staff",
     "select top 10 ywybianhao,sum(xjjine) as 金额,sum(shuliang) as 数量,(sum(xjjine)-"
     "sum(avgprice*shuliang*xhsl)) as 毛利 from temp group by ywybianhao order by sum(xjjine) "
     "desc"},
    {"sales_stats", "sales detail",
     "select tcds,liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,avgprice,xsrq,(xjjine - avgprice*shuliang*xhsl)as mltj,zdyms,xh from yewuc where "
     "xsrq between # 2026-1-1# and #2026-1-31#",
     4},
    {"sales_stats", "sales detail of categories",
     "select tcds,liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,avgprice,xsrq,(xjjine - avgprice*shuliang*xhsl)as mltj,zdyms,xh from yewuc where "
     "(xsrq between # 2026-1-1# and #2026-1-31#) and  spbianhao in (select bianhao from sp where "
     "spfl in ('S1') )",
     1},
    {"sales_stats", "sales detail of an attribute",
     "select tcds,liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,avgprice,xsrq,(xjjine - avgprice*shuliang*xhsl)as mltj,zdyms,xh from yewuc where "
     "(xsrq between # 2026-1-1# and #2026-1-31#) and  spbianhao in (select bianhao from sp where "
     "candi='山东')",
     1},
    {"sales_stats", "return detail of a customer",
     "select tcds,liushuihao,spbianhao,ckbianhao,danjia,0-shuliang as shuliang,zhekou,0-xjjine as "
     "xjjine,ywybianhao,khbianhao,avgprice,thrq as xsrq,0-(xjjine - avgprice*shuliang*xhsl)as "
     "mltj,zdyms,xh from thc where (thrq between # 2026-1-1# and #2026-1-31#) and  khbianhao='KH1'",
     1},
    {"sales_stats", "actual sales of a handler",
     "(select tcds,liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,avgprice,xsrq,(xjjine - avgprice*shuliang*xhsl)as mltj,zdyms,xh from yewuc where "
     "(xsrq between # 2026-1-1# and #2026-1-31#) and  ywybianhao='YWY1') union all (select tcds,"
     "liushuihao,spbianhao,ckbianhao,danjia,0-shuliang as shuliang,zhekou,0-xjjine as xjjine,"
     "ywybianhao,khbianhao,avgprice,thrq as xsrq,0-(xjjine - avgprice*shuliang*xhsl)as mltj,"
     "zdyms,xh from thc where (thrq between # 2026-1-1# and #2026-1-31#) and  ywybianhao='YWY1')",
     2},

    // Purchase statistics.
    {"purchase_stats", "purchases and returns of a day",
     "(select liushuihao,spbianhao,ckbianhao,jinjia,shuliang,zhekou,xjjine,ywybianhao,khbianhao,"
     "jhrq,xh,xhsl from jhc where jhrq between #2026-1-3# and #2026-1-3#) union all (select "
     "liushuihao,spbianhao,ckbianhao,danjia,0-shuliang,zhekou,0-xjjine,ywybianhao,khbianhao,rq,xh,"
     "xhsl from gsthc where rq between #2026-1-3# and #2026-1-3#)",
     1},
    {"purchase_stats", "work table emptied", "delete * from tempjh"},
    {"purchase_stats", "purchase lines to copy",
     "select * from jhc where (jhrq between #2026-1-1# and #2026-1-31#)", 1},
    {"purchase_stats", "return lines to copy",
     "select * from gsthc where rq between #2026-1-1# and #2026-1-31#", 1},
    {"purchase_stats", "work row written",
     "insert into tempjh(liushuihao,spbianhao,ckbianhao,danjia,shuliang,zhekou,xjjine,ywybianhao,"
     "khbianhao,rq) values('GSTH103','SP1','CK1',2,-2,1,-4,'YWY1','GHS1',#2026-1-6#)",
     1},
    {"purchase_stats", "summary by supplier",
     "select khbianhao,sum(xjjine) as 金额,sum(shuliang) as 数量 from tempjh group by khbianhao"},
    {"purchase_stats", "chart by date",
     "select top 10 rq,sum(xjjine) as 金额,sum(shuliang) as 数量 from tempjh group by rq"},
    {"purchase_stats", "purchase detail",
     "select "
     "liushuihao,spbianhao,ckbianhao,jinjia,shuliang,zhekou,xjjine,ywybianhao,khbianhao,jhrq,"
     "xh from jhc where jhrq between # 2026-1-1# and #2026-1-31#",
     1},
    {"purchase_stats", "return detail of categories",
     "select liushuihao,spbianhao,ckbianhao,danjia as jinjia,0-shuliang as "
     "shuliang,zhekou,0-xjjine "
     "as xjjine,ywybianhao,khbianhao,rq as jhrq,xh from gsthc where (rq between #2026-1-1# and "
     "#2026-1-31#) and  spbianhao in (select bianhao from sp where spfl in ('S1','S4'))",
     1},
    {"purchase_stats", "actual purchases of a supplier",
     "(select liushuihao,spbianhao,ckbianhao,jinjia,shuliang,zhekou,xjjine,ywybianhao,khbianhao,"
     "jhrq,xh from jhc where (jhrq between #2026-1-1# and #2026-1-31#) and  khbianhao='GHS1') "
     "union "
     "all (select liushuihao,spbianhao,ckbianhao,danjia,0-shuliang,zhekou,0-xjjine,ywybianhao,"
     "khbianhao,rq,xh from gsthc where (rq between #2026-1-1# and #2026-1-31#) and  "
     "khbianhao='GHS1')",
     2},

    {"purchase_stats", "purchases of a category and returns, unbracketed members",
     "select liushuihao,spbianhao,shuliang from jhc where spbianhao in (select bianhao from sp "
     "where spfl in ('S1','S4')) union all select liushuihao,spbianhao,0-shuliang from gsthc "
     "where spbianhao in (select bianhao from sp where spfl in ('S1','S4'))",
     2},
    {"purchase_stats", "purchases outside a category and returns, unbracketed members",
     "select liushuihao,spbianhao,shuliang from jhc where spbianhao not in (select bianhao from "
     "sp where spfl='S3') union all select liushuihao,spbianhao,0-shuliang from gsthc where "
     "spbianhao not in (select bianhao from sp where spfl='S3')",
     2},

    // Financial and business reports.
    {"finance_reports", "movements of an account",
     "select * from gsccmx where (rq between #2026-1-1# and #2026-1-31#) and (kahao='KH9')", 2},
    {"finance_reports", "movements of a counterpart",
     "select * from gsccmx where (rq between #2026-1-1# and #2026-1-31#) and (khmc='O''Brien')", 1},
    {"finance_reports", "movements of a handler",
     "select * from gsccmx where (rq between #2026-1-1# and #2026-1-31#) and (ywybianhao='YWY1')",
     2},
    {"finance_reports", "movements of the period",
     "select * from gsccmx where rq between #2026-1-1# and #2026-1-31#", 2},
    {"finance_reports", "report work table emptied", "delete * from temp_baobiao"},
    {"finance_reports", "purchases per goods",
     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) select "
     "spbianhao,sum(shuliang),0,0,0,0,sum(xjjine),0,0,0 from jhc where (jhrq between #2026-1-1# "
     "and "
     "#2026-1-31#) group by spbianhao",
     1},
    {"finance_reports", "supplier returns per goods of a warehouse",
     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) select "
     "spbianhao,0,sum(shuliang),0,0,0,0,sum(xjjine),0,0 from gsthc where (ckbianhao='CK1') and (rq "
     "between #2026-1-1# and #2026-1-31#) group by spbianhao",
     1},
    {"finance_reports", "sales per goods",
     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) select "
     "spbianhao,0,0,sum(shuliang),0,0,0,0,sum(xjjine),0 from yewuc where xsrq between #2026-1-1# "
     "and #2026-1-31# group by spbianhao",
     2},
    {"finance_reports", "customer returns per goods",
     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) select "
     "spbianhao,0,0,0,sum(shuliang),0,0,0,0,sum(xjjine) from thc where  thrq between #2026-1-1# "
     "and "
     "#2026-1-31# group by spbianhao",
     1},
    {"finance_reports", "stock per goods of a warehouse",
     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) select "
     "spbianhao,0,0,0,0,sum(kcshuliang),0,0,0,0 from kc where (ckbianhao='CK1') group by spbianhao",
     3},
    {"finance_reports", "business report",
     "select cpbh, sum(gsjh) as 进货 ,sum(gsjhje) as 进货金额,sum(gsth) as 公司退货,sum(gsthje) as "
     "退货金额,sum(khxf) as 销售, sum(khxfje) as 销售金额,sum(khth) as 客户退货,sum(khthje) as "
     "客户退货金额 ,sum(kc) as 库存 from temp_baobiao group by cpbh"},

    // Goods.
    {"goods", "goods of categories", "select * from sp where spfl in ('S1','S4')", 3},
    {"goods", "any category at all", "select top 1 * from spfl", 1},
    {"goods", "bundle components to dissolve", "select * from dbsp where sp='SP4'", 2},
    {"goods", "component given back",
     "update kc set kcshuliang=kcshuliang+2 where spbianhao='SP1' and ckbianhao='CK1'", 1},
    {"goods", "composition row deleted", "delete from dbsp where sp='SP4' and spbianhao='SP2'", 1},
    {"goods", "bundle stock deleted", "delete from kc where spbianhao='SP4'", 1},
    {"goods", "goods deleted", "delete from sp where bianhao='SP4'", 1},
    {"goods", "goods without opening stock",
     "select * from sp where bianhao not in (select spbianhao from kc )", 2},
    {"goods", "stock total of goods", "select sum(kcshuliang) as zsl from kc where spbianhao='SP1'",
     1},
    {"goods", "category changed", "update sp set spfl='S4',leixing='进口饮料' where bianhao='SP2'",
     1},
    {"goods", "picture of goods", "select * from myole where spid = 'SP1'"},
    {"goods", "stock rows of goods", "select * from kc where spbianhao='SP1'", 2},
    {"goods", "goods edited",
     "update sp set mingcheng='红苹果',pinyin='hpg',jinjia=2.2,shangxian=10000,avgPrice=2.2 where "
     "bianhao='SP1'",
     1},
    {"goods", "offered to a sale",
     R"sql(select * from sp where sfjkc="否" or bianhao in (select spbianhao from kc where ckbianhao='CK1'))sql",
     4},
    {"goods", "offered to a return or transfer",
     "select * from sp where bianhao in (select spbianhao from kc where ckbianhao='CK1')", 3},
    {"goods", "offered to a purchase", R"sql(select * from sp where sfkb="否")sql", 4},
    {"goods", "offered to a bundle being composed",
     "select * from sp where ( bianhao in (select spbianhao from kc where ckbianhao='CK1')) and ( "
     "sfjkc not in ('捆绑商品'))",
     3},
    {"goods", "stock question of the picker",
     "select kcshuliang as zsl from kc where spbianhao='SP1' and ckbianhao='CK1'", 1},

    // Categories, colours, models and sizes.
    {"goods_attributes", "tree query", " SELECT * FROM spfl order by  ParentID,keyid ", 4},
    {"goods_attributes", "goods directly in a category", "select * from sp where spfl='S1'", 3},
    {"goods_attributes", "category added",
     "insert into spfl(keyid,parentid,CataName) values('S10','S2','果汁')", 1},
    {"goods_attributes", "category renamed", "update spfl set CataName='鲜果' where keyid='S1'", 1},
    {"goods_attributes", "goods follow the new name",
     "update sp set leixing='鲜果' where spfl='S1'", 3},
    {"goods_attributes", "category deleted", "delete from spfl where keyid='S4'", 1},
    {"goods_attributes", "category moved to the top",
     "update spfl set parentid=''where keyid ='S4'", 1},
    {"goods_attributes", "category moved below another",
     "update spfl set parentid='S3' where keyid ='S4'", 1},
    {"goods_attributes", "new parent holds goods", "select top 1 * from sp where spfl='S2'", 1},
    {"goods_attributes", "colours", "select * from spys", 1},
    {"goods_attributes", "colour added", "insert into spys(yanse) values('绿')", 1},
    {"goods_attributes", "colour in use", "select * from sp where yanse='红'", 1},
    {"goods_attributes", "colour deleted", "delete from spys where yanse='绿'"},
    {"goods_attributes", "models", "select * from spxh", 1},
    {"goods_attributes", "model added", "insert into spxh(xinghao) values('M9')", 1},
    {"goods_attributes", "model in use", "select * from sp where xinghao='M1'", 1},
    {"goods_attributes", "all sizes", "select * from floor", 2},
    {"goods_attributes", "size exists",
     R"sql(select * from floor where ckbianhao="" and spbianhao='SP1' and guige='60x60')sql", 1},
    {"goods_attributes", "size added",
     "insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP1','80x80',6400,'',0)", 1},
    {"goods_attributes", "size deleted", "delete from floor where guige='80x80'"},
    {"goods_attributes", "any size at all", "select top 1 * from floor", 1},

    // Goods import.
    {"goods_import", "append query", "select * from sp where 1=2"},
    {"goods_import", "imported goods",
     "insert into sp(bianhao,zbianhao,mingcheng,pinyin,danwei,xinghao,yanse,guige,miaoshu,jinjia,"
     "lsjia,pfjia,jifen,tiaoxingma,xianxian,shangxian,ygtc,scchangjia,avgprice,candi,pfjia2,pfjia3,"
     "pfjia4,spfl,leixing,mc,sfkb,sfts,sfjkc) values('SP8','','梨','l','斤','','','','',0,0,0,0,"
     "'6901',0,10000,0,'','0','',0,0,0,'S1','水果','','否','否','是')",
     1},

    // Customers.
    {"customers", "groups by region", "select distinct(kehulx)from khinfo", 2},
    {"customers", "groups by price class", "select distinct(zhengjianlx)from khinfo", 2},
    {"customers", "customers of a region", "select* from khinfo where kehulx = '华东'", 1},
    {"customers", "banks already used", "select distinct kaihuhang from khinfo", 1},
    {"customers", "business contacts", "select * from yewulianxi where khbianhao='KH1'", 1},
    {"customers", "contact persons", "select * from lianxiren where khbianhao='KH1'", 1},
    {"customers", "quotations", "select * from spbaojia where khbianhao='KH1'"},
    {"customers", "after-sales visits", "select * from shhuifang where khbianhao='KH1'"},
    {"customers", "complaints", "select * from toushufankui where khbianhao='KH1'"},
    {"customers", "customer products", "select * from khcanpin where khbianhao='KH1'"},
    {"customers", "affair reminders", "select * from shiwutixing where khbianhao='KH1'", 1},
    {"customers", "affair done", "update shiwutixing set yiban='已办' where khbianhao='KH1'", 1},
    {"customers", "customer written",
     "insert into khinfo(bianhao,zbianhao,mingcheng,pinyin,zhulxr,dianhua,shouji,youxiang,qq,"
     "qtlxfs,xingbie,nianling,zhengjianlx,zhengjianhao,shuihao,kaihuhang,yinyangzh,kehuly,kehulx,"
     "zhuying,xuqiu,qitams,jbywyxm,dizhi,jdrq,yucunje,qiankuanje,jiesuanje,jifen,zhuangtai,"
     "fongxuleixing) "
     "values('KH11','','D''Arcy','da','','','','','','','男','','二类批发客户','','',"
     "'','','','华南','','','','','',#2026-1-9#,0,10,0,0,'','')",
     1},
    {"customers", "customer edited",
     "update khinfo set mingcheng='O''Brien & Sons',pinyin='obs',kehulx='华东' where bianhao='KH1'",
     1},
    {"customers", "customer deleted", "delete from khinfo where bianhao='KH2'", 1},

    // Suppliers, staff and warehouses.
    {"partners", "suppliers", "select * from gy", 2},
    {"partners", "supplier written",
     "insert into gy(bianhao,zbianhao,mingcheng,pinyin,xingbie,nianling,dianhua,shouji,dizhi,qq,"
     "Email,jbywyxm,sfmr,jdrq,jiesuanje,yucunje,qiankuanje) "
     "values('GHS12','','供货商乙','ghsy','男',"
     "'','','','','','','','否',#2026-1-9#,0,0,0)",
     1},
    {"partners", "staff", "select * from yewuyuan", 2},
    {"partners", "business scopes", "select distinct(yiewufw)from yewuyuan", 2},
    {"partners", "staff of a scope", "select * from yewuyuan where yiewufw = '批发'", 1},
    {"partners", "staff written",
     "insert into "
     "yewuyuan(bianhao,zbianhao,mingcheng,pinyin,xingbie,yiewufw,yiewupq,xianzhu,yuanji,"
     "sfzaigang,qq,EMAIL,shouji,dianhua,ruzhiriqi,jbgongzi,ljjiangjin) values('YWY13','','钱七',"
     "'qq','男','批发','','','','是','','','','',#2026-1-9#,0,0)",
     1},
    {"partners", "warehouse name taken", "select * from ck where mingcheng='总仓'", 1},
    {"partners", "warehouse written",
     "insert into ck(bianhao,zbianhao,mingcheng,pinyin,lianxiren,dianhua,shouji,dizhi,sfmr) "
     "values('FD1CK14','','二号仓','ehc','','','','','否')",
     1},
    {"partners", "warehouse deleted", "delete from ck where bianhao='CK2'", 1},

    // Points.
    {"points", "all movements", "select * from jfmx", 1},
    {"points", "movements of a customer", "select * from jfmx where khbianhao ='KH1'", 1},
    {"points", "customer by member card", "select * from khinfo where zbianhao='VIP001'", 1},
    {"points", "manual movement",
     "insert into jfmx(khbianhao,ywybianhao,rq,jf,shiyou,bz,zj,djh) values('KH1','YWY1',#2026-1-9#,"
     "-30,'兑换','','减少','')",
     1},
    {"points", "manual points applied",
     "update khinfo set jifen = jifen + -30 where bianhao = 'KH1'", 1},

    // Member reminders.
    {"reminders", "due today",
     "select context,id, hymc, hycard, content,qtriqi, riqi,fs ,iif(fs=0,'一次提醒：日期'+qtriqi,"
     "iif(fs=1,'每周'+qtriqi+'提醒','每月'+qtriqi+'提醒')) as addfs from ohterhytixing where (fs = "
     "0 "
     "and riqi = #2026-1-5#) or (fs = 1 and instr(qtriqi,'1')>0) or (fs = 2 and qtriqi='5')",
     3},
    {"reminders", "all",
     "select context, id, hymc, hycard, content,qtriqi, riqi,fs ,iif(fs=0,'一次提醒：日期'+qtriqi,"
     "iif(fs=1,'每周'+qtriqi+'提醒','每月'+qtriqi+'号提醒')) as addfs from ohterhytixing ",
     3},
    {"reminders", "reminder written",
     "insert into ohterhytixing(hymc,hycard,content,context,riqi,qtriqi,fs) values('O''Brien',"
     "'VIP001','周报','',#2026-1-9#,'135',1)",
     1},
    {"reminders", "reminder deleted", "delete from ohterhytixing where fs=2", 1},

    // Customer service records.
    {"service_records", "business contact read", "select * from yewulianxi where id=1"},
    {"service_records", "topics already used", "select distinct zhuti from yewulianxi", 1},
    {"service_records", "quotation written",
     "insert into spbaojia(bianhao,khbianhao,baojiariqi,pinming,guige,danjia,leixing,baojiadh,"
     "wenjianlj,beizhu) values('','KH1',#2026-1-9#,'苹果','大','3.2','M1','BJ1','','')",
     1},
    {"service_records", "customer product written",
     "insert into khcanpin(bianhao,khbianhao,riqi,pinming,guige,xinghao,shengcannl,jihuoliang,"
     "beizhu) values('','KH1',#2026-1-9#,'果汁','1L','','1000','200','')",
     1},
    {"service_records", "complaint written",
     "insert into toushufankui(bianhao,khbianhao,riqi,jiedairen,clrenyuan,clriqi,tsneirong,"
     "cljieguo) values('','KH1',#2026-1-9#,'李四','王五',#2026-1-10#,'送货晚','已道歉')",
     1},
    {"service_records", "visit written",
     "insert into shhuifang(bianhao,khbianhao,hfrenyuan,hfriqi,hfneirong,hfjieguo) "
     "values('','KH1','李四',#2026-1-9#,'回访','满意')",
     1},
    {"service_records", "contact edited",
     "update lianxiren set zhulianxiren=0 where khbianhao='KH1'", 1},

    // Login and users.
    {"login", "users", "select * from log", 2},
    {"login", "user by name", "select * from log where name='admin'", 1},
    {"login", "user by name and password", "select * from log where name='clerk' and password=''",
     1},
    {"login", "users in order", "select * from log order by id", 2},
    {"login", "built-in mark of a user", "select * from log where name ='admin'order by id", 1},
    {"login", "user added",
     "insert into log(name,password,memo,ywybianhao) values('O''Neil','a\"b','','YWY1')", 1},
    {"login", "user read", "select * from log where id =2", 1},
    {"login", "linked staff", "select * from yewuyuan where bianhao ='YWY2'", 1},
    {"login", "user edited", "update log set memo='夜班',ywybianhao='YWY1' where name='clerk'", 1},
    {"login", "user deleted", "delete * from log where id= 999"},
    {"login", "grants of a user deleted", "delete * from logpass where logid= 999"},

    // Permissions.
    {"permissions", "folders", "Select * from pass Where pid =0", 1},
    {"permissions", "folders again", "select * from pass where pid = 0", 1},
    {"permissions", "grant of a node", "select * from logpass where logid = 2 and passid = 1"},
    {"permissions", "grants replaced", "delete * from logpass where logid=3"},
    {"permissions", "grant written", "insert into logpass(logid,passid,enable) values(3,1,1)", 1},
    {"permissions", "refusal written", "insert into logpass(logid,passid,enable) values(3,2,0)", 1},
    {"permissions", "item added",
     "insert into pass(pid,name,compass,beizhu) values(1,'测试项目','test_frm','')", 1},
    {"permissions", "node read", "select * from pass where id =1", 1},
    {"permissions", "node edited",
     "update pass set name='销售单',beizhu='' where compass='xs_xs_frm'", 1},
    {"permissions", "node deleted", "delete from pass where compass = 'xs_xs_frm'", 1},
    {"permissions", "grants of a node deleted", "delete from logpass where passid = 2"},

    // Company, main window and the upgrade steps that run on a current database.
    {"shell", "warehouses exist", "select * from ck", 2},
    {"shell", "company edited",
     "update company set userunitname='O''Brien商行',Contact='',Address='',Phone=''", 1},
    {"shell", "points items present", "select * from pass where compass='jf_xs_frm'"},
    {"shell", "item present by name", "select * from pass where name='不显示库存金额'"},
    {"shell", "goods types", "select distinct(leixing) from sp ", 3},
    {"shell", "goods get their category", "update sp set spfl='S1'where leixing='水果'", 3},
    {"shell", "owed amount column becomes money",
     "ALTER TABLE yewuzhu alter column djzhuangtai Money"},
    {"shell", "repayment note widened",
     "ALTER TABLE yewuzhu alter column sfshangchuan Varchar(200)"},
    {"shell", "owed amount without value",
     "update yewuzhu set djzhuangtai=0 where djzhuangtai is null"},
    {"shell", "repayment note without value",
     "update yewuzhu set sfshangchuan='' where sfshangchuan is null"},
    {"shell", "points movements get a number", "update jfmx set djh=''", 1},

    // Data clearing (the per-table "delete * from" rows are added by the test).
    {"clearing", "users except the built-in one", "delete * from log where  [qx] is null", 1},
    {"clearing", "passwords emptied", R"sql(update log set [password]= "" )sql", 1},
    {"clearing", "stock emptied", "update kc set kcshuliang = 0 ", 4},
    {"clearing", "supplier receivables", "update gy set qiankuanje = 0 ", 2},
    {"clearing", "supplier payables", "update gy set yucunje = 0 ", 2},
    {"clearing", "supplier settled", "update gy set jiesuanje = 0 ", 2},
    {"clearing", "customer receivables", "update khinfo set qiankuanje = 0 ", 2},
    {"clearing", "customer payables", "update khinfo set yucunje = 0 ", 2},
    {"clearing", "customer settled", "update khinfo set jiesuanje = 0 ", 2},
    {"clearing", "account balances", "update gscc set jine = 0 ", 2},
};

// The tables data clearing empties, in its order; every one must exist.
const char* const kClearedTables[] = {
    "cfptsp",    "cfsp",       "chengjiaojl", "ck",           "company", "dbsp",     "diaoboc",
    "diaoboz",   "djjf",       "djjf1",       "fd",           "floor",   "gscc",     "gsccmx",
    "gsth",      "gsthc",      "gsydc",       "gsydjh",       "gy",      "gyhk",     "jh",
    "jhc",       "kc",         "khcanpin",    "khhk",         "khinfo",  "khyd",     "khydc",
    "lianxiren", "logpass",    "shhuifang",   "shiwutixing",  "sp",      "spbaojia", "spch",
    "spdz",      "spwx",       "spwxc",       "spxh",         "spys",    "temp",     "tempjh",
    "th",        "thc",        "thc1",        "toushufankui", "warning", "wlspwx",   "wxsp",
    "yewuc",     "yewulianxi", "yewuyuan",    "yewuzhu",      "kcpd",    "gsqtsr",   "gsqtzc",
    "spfl",      "myole",      "jfmx",
};

// A row of the table as the test runs it, parameters included.
struct Case {
    // Same meaning as Statement::group; the generated rows use "clearing", "finance_reports",
    // "goods_attributes" or "goods".
    QString group;
    QString name;
    // Converted once from UTF-8, so the Chinese literals and aliases reach the engine as QString
    // text.
    QString sql;
    // Values bound in order to the ? markers. It is empty for every kCorpus and clearing row, so
    // open and exec get an empty list and those statements carry all their values inline.
    QVariantList params;
    // Same at-least contract as Statement::rows; every clearing row uses -1.
    int rows = -1;
};

// Builds the one parameter list that both Corpus and ServerCorpus instantiate, so the file engine
// and the server run identical cases. It holds three parts in order: each kCorpus row as written,
// then one "delete * from" per name in kClearedTables, then four statements with bound values.
// Order between cases carries no meaning, because each file case works on its own copy and each
// server case is rolled back.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    // The braced initialiser fills Case in field order; the empty {} is the parameter list.
    for (const Statement& s : kCorpus)
        cases.push_back({QString::fromUtf8(s.group),
                         QString::fromUtf8(s.name),
                         QString::fromUtf8(s.sql),
                         {},
                         s.rows});
    // Several of these tables get no row from kSeed (temp, warning, djjf among them), so a delete
    // that changes nothing must pass. With -1 the case only proves that the table exists and takes
    // the "delete * from" form. Table kc gives "table kc emptied", named
    // clearing_table_kc_emptied.
    for (const char* table : kClearedTables)
        cases.push_back({QStringLiteral("clearing"),
                         QStringLiteral("table %1 emptied").arg(QString::fromUtf8(table)),
                         QStringLiteral("delete * from %1").arg(QString::fromUtf8(table)),
                         {},
                         -1});
    // The statements that carry their values as bound parameters.
    const QVariantList period{QDate(2026, 1, 1), QDate(2026, 1, 31)};
    // The January period covers the yewuc lines XS100 (SP1) and XS109, XS110, XS111 (all SP2). The
    // grouped insert-select therefore writes two rows, and exec must report at least 2.
    cases.push_back({"finance_reports", "sales per goods with date parameters",
                     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,"
                     "khthje) select spbianhao,0,0,sum(shuliang),0,0,0,0,sum(xjjine),0 from yewuc "
                     "where xsrq between (?) and (?) group by spbianhao",
                     period, 2});
    // Of the January purchase lines, only JH101 (SP1, warehouse CK1) matches, so grouping by goods
    // yields one row.
    cases.push_back({"finance_reports", "purchases per goods of a warehouse with date parameters",
                     "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,"
                     "khthje) select spbianhao,sum(shuliang),0,0,0,0,sum(xjjine),0,0,0 from jhc "
                     "where (ckbianhao='CK1') and (jhrq between (?) and (?)) group by spbianhao",
                     period, 1});
    // One text parameter, with a space after the marker as the window writes it. Category S1 is
    // held by SP1, SP4 and SP5 in kSeed, hence at least 3.
    cases.push_back({"goods_attributes",
                     "goods of a category as a parameter",
                     "select * from sp where spfl =? ",
                     {QStringLiteral("S1")},
                     3});
    // Three parameters in column order: goods code, binary picture, file suffix. The QByteArray
    // constructor that takes a size copies exactly ten bytes and does not stop at a zero byte, so
    // the whole binary value is bound to spimage.
    cases.push_back(
        {"goods",
         "picture stored",
         "insert into myole(spid,spimage,tpgs) values(?,?,?)",
         {QStringLiteral("SP1"), QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10), QStringLiteral(".png")},
         1});
    // Built once, when the parameter generators of the two INSTANTIATE_TEST_SUITE_P lines are
    // evaluated.
    return cases;
}

// Decides between ResultSet open and exec, and so whether rows means rows found or rows changed.
// Trimming lets " SELECT * FROM spfl ..." count as a query. The case-insensitive match covers
// "Select" and "SELECT". The "(" test catches the bracketed union all statements. "insert into
// warning select ..." starts with insert, so it goes to exec and its count is the rows written.
bool isQuery(const QString& sql) {
    const QString s = sql.trimmed();
    // A statement starting with anything else, such as delete, update, insert or ALTER, counts as
    // not a query.
    return s.startsWith('(') || s.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

// The seeded database is built once per suite; each test works on its own copy taken through
// the backup API, so statements that delete or alter never disturb the next one.
class SeededDatabase : public ::testing::Test {
public:
    // gtest calls this once per suite, for Statements/Corpus and for CorpusSemantics alike. The
    // statics belong to SeededDatabase, so each suite rebuilds the seed from scratch and
    // TearDownTestSuite drops it again.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<test::TempFolder>();
        const QString path = folder_->path("seed.mdb");
        // Clearing the list keeps a failure recorded in an earlier suite from failing the tests of
        // this one.
        seedErrors_.clear();
        // The full schema is written to seed.mdb before the file is opened. seed_ stays open for
        // the whole suite because every SetUp copies from it.
        schema::createNewDatabase(path);
        seed_ = std::make_unique<Database>();
        seed_->openFile(path);
        // A seed row that throws is recorded and the loop goes on. SetUp can then report every
        // broken row at once, each as the statement with the engine's message indented below it,
        // rather than only the first.
        for (const char* sql : kSeed) {
            try {
                seed_->exec(QString::fromUtf8(sql));
            } catch (const DbError& e) {
                seedErrors_
                    << QStringLiteral("%1\n    -> %2").arg(QString::fromUtf8(sql), e.message());
            }
        }
    }
    // The database is released before the folder that holds its file; make_unique in the next
    // suite's SetUpTestSuite would replace both anyway.
    static void TearDownTestSuite() {
        seed_.reset();
        folder_.reset();
    }

protected:
    // Stops each test before it copies a partial seed. A missing seed row would otherwise show up
    // as misleading "too few rows" failures spread over many cases.
    void SetUp() override {
        ASSERT_TRUE(seedErrors_.isEmpty()) << "seed rows failed:\n"
                                           << seedErrors_.join('\n').toStdString();
        // gtest builds a new fixture object for every test, so own_ is a fresh folder each time
        // and the fixed file name txl.mdb never collides.
        const QString copy = own_.path("txl.mdb");
        // Nothing writes to seed_ after SetUpTestSuite, so each copy starts from exactly the kSeed
        // rows, whatever the previous test deleted or altered in its own copy.
        seed_->backupTo(copy);
        // Every statement of the test acts on this copy only.
        db_.openFile(copy);
    }

    // Holds seed.mdb for the whole suite; static so that every test of the suite reads the same
    // seed.
    static std::unique_ptr<test::TempFolder> folder_;
    // Opened in SetUpTestSuite and only read afterwards, by backupTo.
    static std::unique_ptr<Database> seed_;
    // Filled by SetUpTestSuite and checked by each SetUp.
    static QStringList seedErrors_;
    // Declared before db_, so members are destroyed in reverse order: db_ closes its file before
    // own_ is destroyed.
    test::TempFolder own_;
    Database db_;
};

// Static data members declared in the class without inline need these definitions at namespace
// scope.
std::unique_ptr<test::TempFolder> SeededDatabase::folder_;
std::unique_ptr<Database> SeededDatabase::seed_;
QStringList SeededDatabase::seedErrors_;

// Runs one statement of the table on its own copy of the seeded database.
class Corpus : public SeededDatabase, public ::testing::WithParamInterface<Case> {};

// One test per Case, run on the per-test copy. A query is opened and its recordCount compared with
// rows; any other statement goes through exec, whose result is the number of rows changed. Both
// checks are at-least checks.
TEST_P(Corpus, Runs) {
    const Case& c = GetParam();
    // Puts the full SQL into every failure message of this case, since the test name keeps only
    // letters and digits.
    SCOPED_TRACE(c.sql.toStdString());
    try {
        if (isQuery(c.sql)) {
            ResultSet rs = db_.open(c.sql, c.params);
            // Skipped when rows is -1, so such a case only proves that the engine accepts the
            // statement.
            if (c.rows >= 0) EXPECT_GE(rs.recordCount(), c.rows) << "the query finds too few rows";
        } else {
            // The params list is empty for all but the four generated cases; the engine then takes
            // the statement as written.
            const int changed = db_.exec(c.sql, c.params);
            if (c.rows >= 0) EXPECT_GE(changed, c.rows) << "the statement changes too few rows";
        }
    } catch (const DbError& e) {
        // Turns an engine error into a failure that carries the engine's message. Exceptions of
        // other types are left to gtest.
        ADD_FAILURE() << "engine error: " << e.message().toStdString();
    }
}

// Test names are the group and the row's name, so a failure names the statement.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Joins group and name with one underscore, so a failure names the statement in the test list.
    QString name = info.param.group + '_' + info.param.name;
    // Each run of characters other than ASCII letters and digits becomes one underscore, since
    // gtest accepts only such names. "after-sales visits" in group customers gives
    // customers_after_sales_visits.
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    return name.toStdString();
}

// Every Case becomes a test named Statements/Corpus.Runs/<caseName>.
INSTANTIATE_TEST_SUITE_P(Statements, Corpus, ::testing::ValuesIn(allCases()), caseName);

// The same statements on a PostgreSQL server (JXC_TEST_SERVER): one seeded database for the
// suite, each statement in a transaction of its own that is rolled back afterwards.
class ServerCorpus : public ::testing::TestWithParam<Case> {
public:
    // Unlike SeededDatabase, the server suite seeds one database and never copies it. Isolation
    // comes from the transaction each Runs opens and rolls back.
    static void SetUpTestSuite() {
        // With no server configured, the suite returns early and db_ stays null; SetUp then skips
        // every case.
        if (test::ScratchDatabase::server().isEmpty()) return;
        folder_ = std::make_unique<test::TempFolder>();
        scratch_ = std::make_unique<test::ScratchDatabase>();
        db_ = std::make_unique<Database>();
        // Opens a scratch database on the server into *db_; the temporary folder is passed along
        // with it.
        scratch_->open(test::EngineKind::Server, *folder_, *db_);
        seedErrors_.clear();
        // The overload that takes an open Database writes the schema into the server database
        // itself.
        schema::createNewDatabase(*db_);
        // Seeded with the same kSeed rows as the file engine, so the rows expectations of each
        // Case hold on both engines.
        for (const char* sql : kSeed) {
            try {
                db_->exec(QString::fromUtf8(sql));
            } catch (const DbError& e) {
                seedErrors_
                    << QStringLiteral("%1\n    -> %2").arg(QString::fromUtf8(sql), e.message());
            }
        }
    }
    // The connection is released before the scratch database and the folder it was opened with.
    static void TearDownTestSuite() {
        db_.reset();
        scratch_.reset();
        folder_.reset();
    }

protected:
    // The skip check comes first, so a missing server skips every case instead of failing on an
    // empty seed-error list that was never filled.
    void SetUp() override {
        if (!db_) JXC_SKIP_WITHOUT_SERVER();
        ASSERT_TRUE(seedErrors_.isEmpty()) << "seed rows failed:\n"
                                           << seedErrors_.join('\n').toStdString();
    }

    // Used only when SetUpTestSuite ran against a server.
    static std::unique_ptr<test::TempFolder> folder_;
    static std::unique_ptr<test::ScratchDatabase> scratch_;
    // Stays null without a server; SetUp tests exactly this.
    static std::unique_ptr<Database> db_;
    static QStringList seedErrors_;
};

// Out-of-class definitions of the statics, as for SeededDatabase.
std::unique_ptr<test::TempFolder> ServerCorpus::folder_;
std::unique_ptr<test::ScratchDatabase> ServerCorpus::scratch_;
std::unique_ptr<Database> ServerCorpus::db_;
QStringList ServerCorpus::seedErrors_;

// Same open or exec dispatch and at-least checks as Corpus.Runs, but on the one shared server
// database, fenced by a transaction.
TEST_P(ServerCorpus, Runs) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.sql.toStdString());
    Database& db = *db_;
    // Everything the case inserts, updates, deletes or alters lies inside this transaction, so the
    // rollback below restores the seed for the next case.
    db.begin();
    try {
        if (isQuery(c.sql)) {
            ResultSet rs = db.open(c.sql, c.params);
            if (c.rows >= 0) EXPECT_GE(rs.recordCount(), c.rows) << "the query finds too few rows";
        } else {
            const int changed = db.exec(c.sql, c.params);
            if (c.rows >= 0) EXPECT_GE(changed, c.rows) << "the statement changes too few rows";
        }
    } catch (const DbError& e) {
        ADD_FAILURE() << "engine error: " << e.message().toStdString();
    }
    // Rolls back every level still open, down to depth zero. This also runs after a caught
    // DbError, so a failed statement leaves no half-finished change behind.
    while (db.transactionDepth() > 0)
        db.rollback();
}

// The server instantiation shares test names with the file one; the suite name ServerCorpus keeps
// them apart.
INSTANTIATE_TEST_SUITE_P(Statements, ServerCorpus, ::testing::ValuesIn(allCases()), caseName);

// Results of the constructs whose meaning the bookkeeping depends on.
class CorpusSemantics : public SeededDatabase {};

// Reads the first value of the first row as a double; used by the arithmetic checks below.
double scalarDouble(Database& db, const QString& sql) {
    return db.scalar(sql).toDouble();
}

// Checks that a between over dates keeps both end dates and gives the same rows whichever date
// spelling the windows use.
TEST_F(CorpusSemantics, BetweenIncludesBothEndsInEitherDateForm) {
    // Sales on the 4th, 5th, 7th and 8th; a period from the 5th to the 7th holds two of them.
    const QStringList forms{"#2026-1-5# and #2026-1-7#", "#2026/01/05# and #2026/01/07#",
                            "# 2026-1-5# and #2026-01-07#"};
    // Three spellings of the same period: unpadded with dashes, zero-padded with slashes, and a
    // space after the opening # with mixed padding. Each must yield the same two rows.
    for (const QString& range : forms) {
        SCOPED_TRACE(range.toStdString());
        // Ordering by number fixes the order XS100 before XS110, so the row checks below do not
        // depend on the engine's storage order.
        ResultSet rs = db_.open("select liushuihao from yewuzhu where riqi between " + range +
                                " order by liushuihao");
        // ASSERT stops this spelling before the rows are read; with a wrong count the asString
        // calls would compare unrelated rows.
        ASSERT_EQ(rs.recordCount(), 2);
        EXPECT_EQ(rs.asString("liushuihao"), "XS100");
        rs.next();
        EXPECT_EQ(rs.asString("liushuihao"), "XS110");
    }
    // Equality with a date literal must find only XS111, the sale of the 8th; kSeed writes it
    // without a time of day.
    EXPECT_EQ(db_.open("select * from yewuzhu where riqi = #2026/1/8#").recordCount(), 1);
}

// Seeded sale totals are XS100 10.5, XS111 7.5, XS110 3 and XS109 1.5, so top 1 by descending
// total must give XS100 at 10.5.
TEST_F(CorpusSemantics, TopWithOrderByDescendingTakesTheLargest) {
    ResultSet rs = db_.open("select top 1 liushuihao, zjine from yewuzhu order by zjine desc");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.asString("liushuihao"), "XS100");
    EXPECT_DOUBLE_EQ(rs.asDouble("zjine"), 10.5);

    // Inside a sub-select the top applies to the sub-select only.
    ResultSet inner = db_.open(
        "select bianhao from sp where bianhao in (select top 1 spbianhao from yewuc order by "
        "shuliang desc)");
    ASSERT_EQ(inner.recordCount(), 1);
    EXPECT_EQ(inner.asString("bianhao"), "SP2");

    // Without an order by only the count is checked: four yewuc lines exist, and top 2 must cut
    // them to two.
    EXPECT_EQ(db_.open("select top 2 * from yewuc").recordCount(), 2);
}

// For the 5th to the 6th, the sales member holds XS100 (quantity 3, amount 10.5) and the returns
// member holds KHTH102 (1 and 3.5, negated). The union must keep both rows, giving a net quantity
// of 2 and a net amount of 7.
TEST_F(CorpusSemantics, UnionAllOfParenthesisedSelectsKeepsBothPartsWithReturnsNegated) {
    ResultSet rs = db_.open(
        "(select liushuihao,shuliang,xjjine from yewuc where xsrq between #2026-1-5# and "
        "#2026-1-6#) union all (select liushuihao,0 - shuliang,0 - xjjine from thc where thrq "
        "between #2026-1-5# and #2026-1-6#)");
    ASSERT_EQ(rs.recordCount(), 2);
    double quantity = 0, amount = 0;
    // Sums through every row rather than reading fixed positions, so the order of the two members
    // does not matter.
    for (rs.first(); !rs.eof(); rs.next()) {
        quantity += rs.asDouble("shuliang");
        amount += rs.asDouble("xjjine");
    }
    EXPECT_DOUBLE_EQ(quantity, 3 - 1);
    EXPECT_DOUBLE_EQ(amount, 10.5 - 3.5);
}

// Purchases hold JH101 (SP1, 10) and supplier returns hold GSTH103 (SP1, 2); SP1 is in category
// S1. The first two statements give 10 - 2 = 8. The third gives -2 only if the S3 filter of the
// first member leaves the second member's S1 filter untouched.
TEST_F(CorpusSemantics, InSubSelectBeforeUnionAllFiltersItsOwnMemberOnly) {
    // The sub-select of each member filters that member; the union joins the two as they are.
    const char* const statements[] = {
        "select shuliang from jhc where spbianhao in (select bianhao from sp where spfl='S1') "
        "union all select 0-shuliang from gsthc where spbianhao in (select bianhao from sp where "
        "spfl='S1')",
        "select shuliang from jhc where spbianhao not in (select bianhao from sp where spfl='S3') "
        "union all select 0-shuliang from gsthc where spbianhao not in (select bianhao from sp "
        "where spfl='S3')",
        "select shuliang from jhc where spbianhao in (select bianhao from sp where spfl='S3') "
        "union all select 0-shuliang from gsthc where spbianhao in (select bianhao from sp where "
        "spfl='S1')",
    };
    // The expected net quantity of each statement, in the order of the array above.
    const double expected[] = {10 - 2, 10 - 2, -2};
    for (int i = 0; i < 3; ++i) {
        ResultSet rs = db_.open(statements[i]);
        double quantity = 0;
        // Reads by column index, because the negated member has no column name of its own.
        for (rs.first(); !rs.eof(); rs.next())
            quantity += rs.value(0).toDouble();
        EXPECT_DOUBLE_EQ(quantity, expected[i]) << statements[i];
    }
}

// Each seeded reminder has its own fs value (0, 1, 2), so ordering by fs gives one row per branch
// of the nested iif. On text, + joins qtriqi into the message.
TEST_F(CorpusSemantics, IifAndPlusBuildTheReminderTexts) {
    ResultSet rs = db_.open(
        "select content, iif(fs=0,'一次提醒：日期'+qtriqi,iif(fs=1,'每周'+qtriqi+'提醒','每月'+"
        "qtriqi+'号提醒')) as addfs from ohterhytixing order by fs");
    // Exactly three reminders are seeded, one per fs value.
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.asString("addfs"), "一次提醒：日期2026-01-05");
    rs.next();
    EXPECT_EQ(rs.asString("addfs"), "每周13提醒");
    rs.next();
    EXPECT_EQ(rs.asString("addfs"), "每月5号提醒");

    // On Wednesday 2026-01-07 the weekly "13" reminder is due, the one-off of the 5th is not.
    ResultSet due = db_.open(
        "select content from ohterhytixing where (fs = 0 and riqi = #2026-1-7#) or (fs = 1 and "
        "instr(qtriqi,'3')>0) or (fs = 2 and qtriqi='7')");
    ASSERT_EQ(due.recordCount(), 1);
    EXPECT_EQ(due.asString("content"), "周会");
}

// KH1 is seeded with jiesuanje 0 and yucunje 30, so numeric + must give 9 and 32 rather than
// joined digits.
TEST_F(CorpusSemantics, PlusStaysArithmeticOnNumbers) {
    db_.exec(
        "update khinfo set jiesuanje = jiesuanje + 9 ,yucunje=yucunje + 2 where bianhao = 'KH1'");
    ResultSet rs = db_.open("select jiesuanje, yucunje from khinfo where bianhao='KH1'");
    EXPECT_DOUBLE_EQ(rs.asDouble("jiesuanje"), 9);
    EXPECT_DOUBLE_EQ(rs.asDouble("yucunje"), 32);

    // The same + on a text column must append. sfshangchuan of XS100 is seeded as empty text, so
    // the result is the appended note alone, while djzhuangtai falls from 4 to 2.
    db_.exec(
        "update yewuzhu set sfshangchuan=sfshangchuan+'2026-01-09还款2',djzhuangtai=djzhuangtai-2 "
        "where liushuihao='XS100'");
    ResultSet doc =
        db_.open("select sfshangchuan, djzhuangtai from yewuzhu where liushuihao='XS100'");
    EXPECT_EQ(doc.asString("sfshangchuan"), "2026-01-09还款2");
    EXPECT_DOUBLE_EQ(doc.asDouble("djzhuangtai"), 2);
}

// An insert without a column list takes the values in the table's own column order: goods,
// quantity, warehouse. kSeed has no SP2 row in CK2, so exactly one row must come back.
TEST_F(CorpusSemantics, InsertIntoKcWithoutColumnsTakesGoodsQuantityWarehouse) {
    db_.exec("insert into kc values('SP2',-12.000000,'CK2')");
    ResultSet rs = db_.open("select * from kc where spbianhao='SP2' and ckbianhao='CK2'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_DOUBLE_EQ(rs.asDouble("kcshuliang"), -12);
}

// The insert-select fills warning through Chinese aliases that must match the table's Chinese
// column names. Stock of SP1 adds up to 10 in CK1 and -2 in CK2.
TEST_F(CorpusSemantics, WarningTableKeepsItsChineseColumns) {
    db_.exec("delete * from warning");
    db_.exec(
        "insert into warning select sum(kcshuliang) as 库存数量, spbianhao as 商品编号 from kc "
        "group by spbianhao");
    // The where clause reads the Chinese column back by name.
    ResultSet rs = db_.open("select * from warning where 商品编号='SP1'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_DOUBLE_EQ(rs.asDouble("库存数量"), 10 - 2);

    // SP1 holds 8 against limits 10..100 and is listed below the lower limit only.
    ResultSet alarm = db_.open(
        "select 库存数量, 商品编号,mingcheng as 商品名称, shangxian as 库存上限, xianxian as "
        "库存下限 "
        "from warning, sp where 商品编号 = bianhao and (库存数量<xianxian)");
    ASSERT_EQ(alarm.recordCount(), 1);
    EXPECT_EQ(alarm.asString("商品名称"), "苹果");
    EXPECT_DOUBLE_EQ(alarm.asDouble("库存下限"), 10);
}

// Codes are stored upper case in kSeed. Lower-case and mixed-case literals must still match for
// select, update and like.
TEST_F(CorpusSemantics, TextComparisonIgnoresLetterCase) {
    EXPECT_EQ(db_.open("select * from sp where bianhao='sp1'").recordCount(), 1);
    EXPECT_EQ(db_.open("select * from kc where spbianhao='sp1' and ckbianhao='ck1'").recordCount(),
              1);
    // The update must report exactly one changed row, the SP1 stock in CK1.
    EXPECT_EQ(db_.exec("update kc set kcshuliang=kcshuliang+1 where spbianhao='sp1' and "
                       "ckbianhao='Ck1'"),
              1);
    // '%PG%' matches the pinyin values pg (SP1) and pgx (SP5) and no other, giving 2.
    EXPECT_EQ(db_.open("select * from sp where pinyin like '%PG%'").recordCount(), 2);
}

// Covers the average-cost updates and the per-unit statistics, which need a fractional quotient.
// Integer division would give 0 for 1/2, and 1 for the 3 units of XS100 halved.
TEST_F(CorpusSemantics, DivisionIsRealDivision) {
    EXPECT_DOUBLE_EQ(scalarDouble(db_, "select 1/2"), 0.5);
    EXPECT_DOUBLE_EQ(
        scalarDouble(db_, "select sum(shuliang)/2 from yewuc where liushuihao='XS100'"), 1.5);
    // The weighted average cost of 8 at 2.00 plus 4 at 2.75 is 2.25.
    db_.exec(
        " UPDATE sp SET    AvgPrice = ((AvgPrice * 8.000000) +  (2.750000 * 4.000000)) / (8.000000 "
        "+ 4.000000)  where bianhao = 'SP1' ");
    // SP1 is seeded with avgPrice 2, so the update gives (2 × 8 + 2.75 × 4) / (8 + 4) = 27 / 12 =
    // 2.25.
    EXPECT_DOUBLE_EQ(scalarDouble(db_, "select avgPrice from sp where bianhao='SP1'"), 2.25);
}

TEST_F(CorpusSemantics, DoubleMinusIsNoComment) {
    // A recombining split writes the negative quantity after a minus sign; the where clause
    // behind it must still hold, or every stock row of the database would change.
    EXPECT_EQ(db_.exec("update kc set kcshuliang=kcshuliang--1 where spbianhao='SP1' and "
                       "ckbianhao='CK1'"),
              1);
    // The SP1 stock in CK1 is seeded at 10, and 10 - -1 = 11 shows that the double minus was taken
    // as two signs.
    EXPECT_DOUBLE_EQ(
        scalarDouble(db_, "select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK1'"),
        11);
    // The SP1 row in CK2 keeps its seeded -2, which proves the where clause after -- was applied.
    EXPECT_DOUBLE_EQ(
        scalarDouble(db_, "select kcshuliang from kc where spbianhao='SP1' and ckbianhao='CK2'"),
        -2);
}

// sfkb is '是' only for SP4 among the seeded goods, so the double-quoted literal must act as a text
// value and match one row.
TEST_F(CorpusSemantics, DoubleQuotedStringsAreTextNotNames) {
    EXPECT_EQ(db_.open(R"sql(select * from sp where sfkb="是")sql").recordCount(), 1);
    // "" is the empty text: the size definitions, not the warehouse rows.
    ResultSet sizes =
        db_.open(R"sql(select * from floor where ckbianhao="" and spbianhao='SP1')sql");
    // SP1 has two floor rows: the size definition with an empty warehouse and sl 0, and the CK1
    // row with sl 5. Only the first may come back.
    ASSERT_EQ(sizes.recordCount(), 1);
    EXPECT_DOUBLE_EQ(sizes.asDouble("sl"), 0);
    // kSeed writes one gsccmx movement with gl 'yewuzhu' for XS100, so the delete must report 1.
    EXPECT_EQ(db_.exec(R"sql(delete from gsccmx where gl="yewuzhu" and lsh='XS100')sql"), 1);
    // A supplier named a"b is found through the quoting of the program's statements.
    EXPECT_EQ(db_.open("select * from gy where mingcheng='a\"b'").recordCount(), 1);
}

// kSeed adds the user clerk without a qx value. The test expects only the schema's built-in user
// to survive the delete, with its password then set to empty text.
TEST_F(CorpusSemantics, BracketedNamesAndClearingKeepTheBuiltInAccount) {
    db_.exec("delete * from log where  [qx] is null");
    db_.exec(R"sql(update log set [password]= "" )sql");
    ResultSet rs = db_.open("select * from log");
    ASSERT_EQ(rs.recordCount(), 1);
    // The name must equal the constant from the schema, not a literal spelled in this file.
    EXPECT_EQ(rs.asString("name"), schema::kBuiltInUserName);
    EXPECT_EQ(rs.asString("password"), "");
}

// kc holds rows for SP1, SP2 and SP4, so SP3 and SP5 remain. No kc row has a null spbianhao; under
// SQL rules a null in the sub-select would leave not in with no rows.
TEST_F(CorpusSemantics, NotInSubSelectFindsGoodsWithoutStock) {
    ResultSet rs = db_.open(
        "select bianhao from sp where bianhao not in (select spbianhao from kc ) order by bianhao");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.asString("bianhao"), "SP3");
    rs.next();
    EXPECT_EQ(rs.asString("bianhao"), "SP5");
}

// QDate parameters must bound a between like #...# literals. From the 5th to the 7th this takes
// the sales lines XS100 and XS110, both ends included.
TEST_F(CorpusSemantics, DateParametersCompareLikeDateLiterals) {
    const QVariantList period{QDate(2026, 1, 5), QDate(2026, 1, 7)};
    EXPECT_EQ(db_.open("select * from yewuc where xsrq between (?) and (?)", period).recordCount(),
              2);
    // Empties the work table first, so the grouped report sums only the two inserts below.
    db_.exec("delete * from temp_baobiao");
    // Sales from the 5th to the 7th grouped by goods: SP1 with 3 units and 10.5, and SP2 with 2
    // units (XS110).
    db_.exec(
        "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) "
        "select spbianhao,0,0,sum(shuliang),0,0,0,0,sum(xjjine),0 from yewuc where xsrq between "
        "(?) and (?) group by spbianhao",
        period);
    // Stock per goods across all warehouses: SP1 10 + -2 = 8, SP2 0, SP4 1.
    db_.exec(
        "insert into temp_baobiao (cpbh,gsjh,gsth,khxf,khth,kc,gsjhje,gsthje,khxfje,khthje) "
        "select spbianhao,0,0,0,0,sum(kcshuliang),0,0,0,0 from kc group by spbianhao");
    ResultSet rs = db_.open(
        "select cpbh, sum(khxf) as 销售, sum(khxfje) as 销售金额, sum(kc) as 库存 from "
        "temp_baobiao "
        "group by cpbh order by cpbh");
    // The two inserts give three goods codes, SP1, SP2 and SP4, which the group by and order by
    // return in that order.
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.asString("cpbh"), "SP1");
    EXPECT_DOUBLE_EQ(rs.asDouble("销售"), 3);
    EXPECT_DOUBLE_EQ(rs.asDouble("销售金额"), 10.5);
    EXPECT_DOUBLE_EQ(rs.asDouble("库存"), 8);
    rs.next();
    EXPECT_EQ(rs.asString("cpbh"), "SP2");
    EXPECT_DOUBLE_EQ(rs.asDouble("销售"), 2);
}

// The client-side filters the windows set on loaded rows, one of every form they use.
TEST_F(CorpusSemantics, ClientFiltersOfTheWindows) {
    // A query, a filter set on its loaded rows, and the number of rows the filter must leave.
    struct Filter {
        const char* sql;
        const char* filter;
        int rows;
    };
    // Expected counts: one undelivered reservation (KHYD104); one open reminder; three kc rows of
    // SP1 or SP4 (SP1 in CK1 and CK2, SP4 in CK1); only O'Brien for %brien%, matched without
    // quotes despite the leading spaces and the line break; and only the movement of the 5th,
    // since the other is dated the 3rd.
    const Filter filters[] = {
        {"select * from khyd", "sfdh='否'", 1},
        {"select * from shiwutixing", "yiban='未办'", 1},
        {"select * from kc", "spbianhao='SP1' or spbianhao='SP4'", 3},
        {"select * from khinfo", "  [mingcheng] like %brien%\r\n or [pinyin] like %brien%", 1},
        {"select * from gsccmx", "rq >= #2026-1-4# and rq <=#2026-1-31#", 1},
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.filter);
        // The try sits inside the loop, so one filter that throws still lets the others run.
        try {
            ResultSet rs = db_.open(QString::fromUtf8(f.sql));
            // The filter text is set first and switched on second; recordCount is expected to
            // count only the rows it keeps.
            rs.setFilter(QString::fromUtf8(f.filter));
            rs.setFiltered(true);
            EXPECT_EQ(rs.recordCount(), f.rows);
        } catch (const DbError& e) {
            ADD_FAILURE() << "engine error: " << e.message().toStdString();
        }
    }
}

// An earlier release's database brought up to date: the upgrade's DDL runs on the tables it
// expects to find missing, and the columns it adds appear with their types.
TEST(CorpusUpgrade, OldDatabaseTakesTheUpgradeStatements) {
    // Rebuilds older tables and then runs the upgrade statements in the order the program issues
    // them. Each step needs what an earlier one made: a table before its ALTER, a column before
    // its update, spfl before the goods are linked to it.
    test::TempFolder folder;
    Database db;
    // The statements below create sp, yewuzhu, pass and the rest themselves, so this file has to
    // start without those tables.
    db.openFile(folder.path("old.mdb"), true);
    const char* const statements[] = {
        // the tables as an earlier release left them
        "create table sp(bianhao char(50),mingcheng char(50),leixing char(50),jinjia Money,"
        "pfjia Money)",
        "create table thc(liushuihao char(50),spbianhao char(50),shuliang Float)",
        "create table yewuc(liushuihao char(50),spbianhao char(50),shuliang Float)",
        "create table yewuzhu(liushuihao char(50),riqi datetime,djzhuangtai Float,sfshangchuan "
        "char(50))",
        "create table pass(id counter(1,1) primary key,pid integer,name varchar(50),compass "
        "varchar(50),beizhu varchar(50))",
        "insert into sp(bianhao,mingcheng,leixing,jinjia,pfjia) values('SP1','苹果','水果',2,3)",
        "insert into sp(bianhao,mingcheng,leixing,jinjia,pfjia) values('SP2','梨','',2,3)",
        "insert into yewuzhu(liushuihao,riqi) values('XS1',#2009-3-1#)",
        // the upgrade
        "create table kcpd(id counter(1,1)   primary key,ckbianhao char(50),spbianhao char(50),sl1 "
        "float,sl2 float,slcha float, jine Money, ywy char(50),rq datetime )",
        "create table jfmx(id counter(1,1)   primary key,khbianhao char(50), ywybianhao char(50),"
        "rq datetime ,jf Float,shiyou char(200), bz Char(200),zj char(50) )",
        "create table temp_baobiao(id counter(1,1)   primary key,cpbh char(50), gsjh Float,gsjhje "
        "Money,gsth Float ,gsthje Money,khxf Float,khxfje Money,khth Float,khthje Money, kc Float "
        ")",
        "create table spfl ( keyid varchar(50)   primary key,parentid varchar(50), CataName "
        "varchar(50) )",
        "create table myole(spid varchar(50),spimage LONGBINARY,tpgs varchar(50))",
        "create table tceshi(id counter(1,1),t varchar(50))",
        "create table ohterhytixing(id counter(1,1) primary key,hymc varchar(50),hycard "
        "varchar(50),content varchar(200),context text,  riqi datetime, qtriqi varchar(50),fs "
        "integer  )",
        " ALTER TABLE sp ADD pfjia2 Currency ",
        "update sp set pfjia2 = 0",
        " ALTER TABLE sp ADD pfjia3 Currency ",
        "update sp set pfjia3 = 0",
        " ALTER TABLE sp ADD pfjia4 Currency ",
        "update sp set pfjia4 = 0",
        " ALTER TABLE sp ADD spfl varchar(50) ",
        " ALTER TABLE thc ADD tcds Float ",
        "update thc set tcds = 0",
        " ALTER TABLE yewuc ADD tcds Float ",
        "update yewuc set tcds = 0",
        " ALTER TABLE jfmx ADD djh char(50) ",
        "update jfmx set djh=''",
        "select * from pass where compass='jf_xs_frm'",
        "insert into pass(pid,name,compass,beizhu) values (35,'积分单据','jf_xs_frm','jf_xs_frm')",
        "select distinct(leixing) from sp ",
        "select  * from tceshi where 1=2",
        "insert into tceshi(t) values('1')",
        "insert into spfl(keyid,parentid,CataName) values('S1','','水果')",
        "update sp set spfl='S1'where leixing='水果'",
        "ALTER TABLE yewuzhu alter column djzhuangtai Money",
        "ALTER TABLE yewuzhu alter column sfshangchuan Varchar(200)",
        "update yewuzhu set djzhuangtai=0 where djzhuangtai is null",
        "update yewuzhu set sfshangchuan='' where sfshangchuan is null",
        "select * from pass where name='不显示库存金额'",
        "insert into pass(pid,name,compass,beizhu)values(35,'不显示库存金额','kcjine','kcjine')",
        "create table x_types(a char(10), b varchar(20), c Money, d Float, e datetime, f text, g "
        "integer, h LONGBINARY, i Currency, j counter(1,1) primary key)",
    };
    // Each statement reports its own failure under SCOPED_TRACE and the loop goes on, so one run
    // lists every statement the engine refuses.
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        try {
            // Same dispatch as the corpus; the selects run only to prove the engine accepts them.
            if (isQuery(QString::fromUtf8(sql)))
                db.open(QString::fromUtf8(sql));
            else
                db.exec(QString::fromUtf8(sql));
        } catch (const DbError& e) {
            ADD_FAILURE() << "engine error: " << e.message().toStdString();
        }
    }

    // Names are compared without case, since the upgrade declares mixed-case names such as
    // CataName. A column that is absent yields Unknown, so the EXPECT shows a type mismatch
    // instead of reading past the end.
    auto typeOf = [&](const QString& table, const QString& column) {
        for (const ColumnInfo& c : db.columns(table))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c.type;
        return JetType::Unknown;
    };
    // Declared as Currency by ALTER TABLE ... ADD, and read back as Currency.
    EXPECT_EQ(typeOf("sp", "pfjia4"), JetType::Currency);
    // varchar(50) and, on the next checks, char(50) both read back as Text.
    EXPECT_EQ(typeOf("sp", "spfl"), JetType::Text);
    // Float is expected to read back as Double.
    EXPECT_EQ(typeOf("thc", "tcds"), JetType::Double);
    EXPECT_EQ(typeOf("jfmx", "djh"), JetType::Text);
    // counter(1,1) with primary key is expected to read back as AutoNumber.
    EXPECT_EQ(typeOf("kcpd", "id"), JetType::AutoNumber);
    // LONGBINARY, the picture column, is expected as Binary.
    EXPECT_EQ(typeOf("myole", "spimage"), JetType::Binary);
    // Unlike char and varchar, a column declared text is expected as Memo.
    EXPECT_EQ(typeOf("ohterhytixing", "context"), JetType::Memo);
    // integer is expected as Long.
    EXPECT_EQ(typeOf("ohterhytixing", "fs"), JetType::Long);
    // djzhuangtai was created as Float and altered to Money, so Money must map to Currency as
    // well.
    EXPECT_EQ(typeOf("yewuzhu", "djzhuangtai"), JetType::Currency);
    // Of the x_types columns only the datetime one is checked.
    EXPECT_EQ(typeOf("x_types", "e"), JetType::DateTime);

    // The altered column keeps its rows; the goods of the type got their category.
    EXPECT_EQ(db.scalar("select djzhuangtai from yewuzhu where liushuihao='XS1'").toDouble(), 0);
    // SP1 has leixing '水果', so the category update gave it S1.
    EXPECT_EQ(db.scalar("select spfl from sp where bianhao='SP1'").toString(), "S1");
    // SP2 has an empty leixing, so the update skips it and the spfl column added by ALTER stays
    // null.
    EXPECT_TRUE(db.scalar("select spfl from sp where bianhao='SP2'").isNull());
    // pass was created empty, so the two upgrade inserts (jf_xs_frm and kcjine) must be its only
    // rows.
    EXPECT_EQ(db.scalar("select count(*) from pass").toInt(), 2);
}

}  // namespace
}  // namespace jxc::db
