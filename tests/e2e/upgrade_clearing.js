// A database of an earlier release is upgraded twice from the menu (the second run finds
// nothing to do), then "保留基本数据" clears the business data: the documents and movements go,
// the goods, partners, users and their permission rows stay, and the stock is set to zero.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function upgrade() {
    var log = "";
    onDialog("updata_frm", function (w) {
        w.find("btnNext").click();
        w.find("btnStart").click();
        log = w.find("Memo1").text;
        w.find("btnNext").click();
    });
    find("menu_updata_frm").click();
    return log.split("\n");
}

var first = upgrade();
assert(first[0] == "***********开始升级*************", "starts: " + first[0]);
assert(first[first.length - 1] == "***********升级完成*************", "ends: " + first.join("|"));
["添加库存盘点表090307", "添加积分明细表090327", "分类表090402", "编号表090609",
 "***********sp,pfjia2,090307*************", "***********yewuc,tcds,090331 员工提成点数*************",
 "商品分类升级成功"].forEach(function (marker) {
    assert(first.indexOf(marker) >= 0, "logged " + marker + ": " + first.join("|"));
});
assert(messages().length == 0, "no message: " + messages());
var categories = sql("select CataName from spfl order by CataName");
assert(JSON.stringify(categories.map(function (r) { return r.CataName; })) == JSON.stringify(["服装", "鞋"]),
       "one category per type: " + JSON.stringify(categories));
assert(!sql("select spfl from sp where bianhao='SP3'")[0].spfl, "no type, no category");
assert(sql("select count(*) as n from pass where compass in ('jf_xs_frm','jf_ck_frm','tj_yybb_frm'," +
           "'kcjine','xs_xsckdelete_frm','lsjj_frm')")[0].n == 6, "permission items added");
assert(sql("select djzhuangtai from yewuzhu where liushuihao='XS1'")[0].djzhuangtai == 0, "state filled");
assert(sql("select count(*) as n from sp where pfjia2=0")[0].n == 3, "new prices start at 0");

var second = upgrade();
assert(second.join("|") == "***********开始升级*************|***********升级完成*************",
       "the second run finds nothing to do: " + second.join("|"));

// "保留基本数据" with the customers' receivables set to zero.
answer("Yes");  // "是否清除业务数据"
onDialog("jiben_qc_frm", function (w) {
    w.find("CheckBox5").check();
    w.find("确定").click();
});
find("menu_clearKeepBasicData").click();
assert(messages().join("|") == "是否清除业务数据|清除完成", "messages: " + messages());
["yewuzhu", "yewuc", "khhk"].forEach(function (t) {
    assert(sql("select count(*) as n from " + t)[0].n == 0, t + " emptied");
});
assert(sql("select count(*) as n from sp")[0].n == 3, "goods kept");
assert(sql("select sum(kcshuliang) as n from kc")[0].n == 0, "stock set to zero");
assert(sql("select count(*) as n from kc")[0].n == 2, "stock rows kept");
var customer = sql("select qiankuanje, jiesuanje from khinfo where bianhao='KH1'")[0];
assert(customer.qiankuanje == 0 && customer.jiesuanje == 20, "customer: " + JSON.stringify(customer));
assert(sql("select yucunje from gy where bianhao='GHS1'")[0].yucunje == 40, "supplier kept");
assert(sql("select count(*) as n from logpass")[0].n == 1, "the permission rows stay");
assert(sql("select count(*) as n from log where name='clerk'")[0].n == 1, "users stay");
