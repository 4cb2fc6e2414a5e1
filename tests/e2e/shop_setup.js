// A small shop set up through the real windows of the main window: a warehouse, a supplier, a
// staff member (linked to a new user through the staff picker), a goods category with two goods,
// a customer with one contact person entered from the customer window's records panel, and a
// fund account. Every row is then read back with sql().
onDialog("Company_frm", function (w) { w.find("edtName").setText("小店"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, select + ": " + JSON.stringify(rows));
    return rows[0];
}

// Opens a list from its button on the main window's first page, adds one record through the
// list's record dialog, and checks the list shows it.
function addThroughList(list, dialog, fill) {
    onDialog(list, function (w) {
        onDialog(dialog, function (d) {
            fill(d);
            d.find("RzBitBtn1").click();
        });
        var before = grid("DBGridEh1").rows;
        w.find("RzToolButton1").click();
        assert(grid("DBGridEh1").rows == before + 1, list + " lists the new row");
    });
    find("page0_" + list).click();
}

addThroughList("ck_jiben_frm", "ckcz_caozuo_frm", function (d) {
    d.find("mingcheng").setText("一号仓库");
    d.find("lianxiren").setText("老周");
});
addThroughList("ghs_jiben_frm", "ghs_caozuo_frm", function (d) {
    d.find("mingcheng").setText("东方批发");
    d.find("dianhua").setText("010-1234");
});
addThroughList("ywy_jiben_frm", "ywycz_caozuo_frm", function (d) {
    d.find("mingcheng").setText("李店员");
    d.find("yiewufw").setText("门市");
});
addThroughList("gscc_jiben_frm", "gscccz_caozuo_frm", function (d) {
    d.find("leixing").setText("现金");
    d.find("jine").setText("500");
});

// Goods: a category from the tree's menu, then two goods in it.
onDialog("sp_jiben_frm", function (w) {
    onDialog("spfl_frm", function (d) {
        d.find("Edit1").setText("饮料");
        d.find("RzBitBtn1").click();
    });
    w.find("新增分类").click();
    grid("RzTreeView1").select("饮料");
    var goods = [["矿泉水", "1.5", "2"], ["可乐", "2.2", "3"]];
    for (var i = 0; i < goods.length; ++i) {
        (function (g) {
            onDialog("spcz_caozuo_frm", function (d) {
                assert(d.find("leixing").text == "饮料", "category preset: " + d.find("leixing").text);
                d.find("mingcheng").setText(g[0]);
                d.find("jinjia").setText(g[1]);
                d.find("lsjia").setText(g[2]);
                d.find("RzBitBtn1").click();
            });
        })(goods[i]);
        w.find("RzToolButton1").click();
    }
});
find("page0_sp_jiben_frm").click();

// The customer, then a contact person from the records panel below the customer list.
onDialog("kh_jiben_frm", function (w) {
    onDialog("khcz_caozuo_frm", function (d) {
        d.find("mingcheng").setText("街角饭店");
        d.find("zhengjianlx").setText("一类批发客户");
        d.find("kehulx").setText("城东");
        d.find("RzBitBtn1").click();
    });
    w.find("RzToolButton1").click();
    w.find("recordsHotSpot").click();
    grid("recordKinds").select("联 系 人");
    assert(w.find("recordKindCaption").text == "联 系 人", "kind: " + w.find("recordKindCaption").text);
    onDialog("lxr_frm", function (d) {
        d.find("okButton").click();
        assert(messages().indexOf("姓名为必填项") >= 0, "name required: " + messages());
        d.find("xingming").setText("王经理");
        d.find("zhulianxiren").check(true);
        d.find("shouji").setText("13800000000");
        d.find("okButton").click();
    });
    w.find("recordNew").click();
    var contacts = grid("recordGrid");
    assert(contacts.rows == 1 && contacts.cell(0, "姓名") == "王经理",
           "the panel lists the contact: " + contacts.rows);
});
find("page0_kh_jiben_frm").click();

// A user acting as the new staff member, picked from the staff list.
onDialog("logpass_frm", function (list) {
    onDialog("logpass_add_frm", function (d) {
        d.find("name").setText("店员");
        onDialog("ywy_jiben_frm1", function (picker) {
            grid("DBGridEh1").select(0);
            grid("DBGridEh1").doubleClick();
        });
        d.find("ywy").click();
        assert(d.find("ywy").text == "李店员", "picked: " + d.find("ywy").text);
        d.find("okButton").click();
    });
    list.find("addButton").click();
});
find("权限管理").click();

var ck = one("select * from ck");
assert(ck.mingcheng == "一号仓库" && ck.lianxiren == "老周" && /CK\d+$/.test(ck.bianhao),
       "warehouse: " + JSON.stringify(ck));
var gy = one("select * from gy");
assert(gy.mingcheng == "东方批发" && /GHS\d+$/.test(gy.bianhao), "supplier: " + JSON.stringify(gy));
var ywy = one("select * from yewuyuan");
assert(ywy.mingcheng == "李店员" && ywy.yiewufw == "门市" && /YWY\d+$/.test(ywy.bianhao),
       "staff: " + JSON.stringify(ywy));
var cat = one("select * from spfl");
assert(cat.CataName == "饮料", "category: " + JSON.stringify(cat));
var sp = sql("select * from sp order by mingcheng");
assert(sp.length == 2, "two goods: " + JSON.stringify(sp));
for (var i = 0; i < sp.length; ++i)
    assert(sp[i].leixing == "饮料" && sp[i].spfl == cat.keyid, "in the category: " + JSON.stringify(sp[i]));
var water = one("select * from sp where mingcheng='矿泉水'");
assert(Number(water.jinjia) == 1.5 && Number(water.lsjia) == 2, "prices: " + JSON.stringify(water));
var kh = one("select * from khinfo");
assert(kh.mingcheng == "街角饭店" && kh.zhengjianlx == "一类批发客户" && kh.kehulx == "城东" &&
       /KH\d+$/.test(kh.bianhao), "customer: " + JSON.stringify(kh));
var lxr = one("select * from lianxiren");
assert(lxr.khbianhao == kh.bianhao && lxr.xingming == "王经理" && lxr.zhulianxiren &&
       lxr.shouji == "13800000000", "contact: " + JSON.stringify(lxr));
var gscc = one("select * from gscc where leixing='现金'");
assert(gscc.leixing == "现金" && Number(gscc.jine) == 500, "account: " + JSON.stringify(gscc));
var user = one("select * from log where name='店员'");
assert(user.ywybianhao == ywy.bianhao, "user's staff: " + JSON.stringify(user));
