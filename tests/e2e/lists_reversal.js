// Four documents through their windows — a purchase with other charges, a sale on credit with
// points, a customer return and a supplier return — each opened from its list and from the fund
// movement list; a clerk without the right cannot delete the sale; the administrator deletes all
// four, newest first, and every balance, stock and movement table is as before the first one.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
// The tables a document's posting writes, in a fixed order; AutoNumber ids are left out, since
// a deleted and recreated row may get a new one.
function state() {
    return {
        kc: sql("select spbianhao,ckbianhao,kcshuliang from kc order by spbianhao,ckbianhao"),
        floor: sql("select spbianhao,ckbianhao,guige,sl from floor order by spbianhao,ckbianhao,guige"),
        avgPrice: sql("select bianhao,avgPrice from sp order by bianhao"),
        gy: sql("select * from gy order by bianhao"),
        khinfo: sql("select * from khinfo order by bianhao"),
        gyhk: sql("select * from gyhk"),
        khhk: sql("select * from khhk"),
        gscc: sql("select * from gscc order by bianhao"),
        gsccmx: sql("select * from gsccmx"),
        jfmx: sql("select * from jfmx")
    };
}
var before = state();

// The print settings are reachable from the main window's menu.
var printSettingsShown = false;
onDialog("print_option_frm", function (w) { printSettingsShown = true; });
find("menu_print_option_frm").click();
assert(printSettingsShown, "单据设置 opens the print settings");

var win = null;
function scan(barcode) {
    win.find("tiaoxingma").setText(barcode);
    win.find("tiaoxingma").key("Enter");
    assert(win.visible, "the window stays open after scanning " + barcode);
}
function pickFirst(list) {
    onDialog(list, function (w) {
        var g = w.grid("DBGridEh1");
        g.select(0);
        g.doubleClick();
    });
}

// ---- Purchase: five screws and five nuts, 10 of other charges, 50 paid of 60 ----
win = open("jinhuo_xs_frm");
for (var i = 0; i < 5; ++i) { scan("111"); scan("222"); }
win.find("qita").setText("10");
win.find("sfjine").setText("50");
var purchase = win.find("bianhao").text;
onDialog("jinhuo_ts_frm", function (w) { w.find("RzBitBtn1").click(); });
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();
assert(one("select count(*) as n from jh where liushuihao='" + purchase + "'").n == 1, "purchase saved");

// ---- Sale: two screws and a nut, 10 paid of 25, on credit with points ----
win = open("xs_xs_frm");
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
scan("111");
scan("111");
scan("222");
win.find("sfjine").setText("10");
win.find("sfjine").key("Enter");
var sale = win.find("bianhao").text;
onDialog("xs_ts_frm", function (w) { w.find("RzBitBtn1").click(); });
answer("No");
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();
var saleHeader = one("select * from yewuzhu where liushuihao='" + sale + "'");
assert(saleHeader.qkjine == 15 && saleHeader.jifen == 5, "sale on credit with points: " + JSON.stringify(saleHeader));

// ---- Customer return: one screw back, refunded in full ----
win = open("khth_xs_frm");
pickFirst("kh_jiben_frm");
win.find("ghshangButton").click();
scan("111");
win.find("sfjine").setText("10");
win.find("sfjine").key("Enter");
var customerReturn = win.find("bianhao").text;
answer("No");
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();

// ---- Supplier return: one nut back to the supplier ----
win = open("gsth_xs_frm");
pickFirst("ghs_jiben_frm");
win.find("ghshangButton").click();
scan("222");
win.find("sfjine").setText("4");
win.find("sfjine").key("Enter");
var supplierReturn = win.find("bianhao").text;
answer("No");
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();

var documents = [
    {list: "jinhuo_ck_frm", view: "xiangxijh_frm", number: purchase, partner: "五金厂"},
    {list: "xs_ck_frm", view: "xs_ckxx_frm", number: sale, partner: "李四"},
    {list: "khth_ck_frm", view: "khth_xx_frm", number: customerReturn, partner: "李四"},
    {list: "gsth_ck_frm", view: "gsth_xx_frm", number: supplierReturn, partner: "五金厂"}
];
function expectView(d) {
    onDialog(d.view, function (w) {
        assert(w.find("bianhao").text == d.number, d.view + " shows " + w.find("bianhao").text);
        assert(w.find("ghshang").text == d.partner, d.view + " partner " + w.find("ghshang").text);
        assert(w.grid("DBGridEh1").rows >= 1, d.view + " shows its lines");
        w.find("backButton").click();
    });
}

// ---- Each document from its list (today's documents are listed as the list opens) ----
documents.forEach(function (d) {
    var list = open(d.list);
    var rows = list.grid("DBGridEh1");
    assert(rows.rows == 1, d.list + " lists today's document: " + rows.rows);
    rows.select(0);
    expectView(d);
    list.find("viewAction").click();
    close();
});

// ---- Each document from the fund movement list, in the order they were entered ----
var movementsSeen = 0;
onDialog("gsccmx_frm", function (w) {
    var movementRows = w.grid("movementGrid");
    assert(movementRows.rows == 4, "four fund movements: " + movementRows.rows);
    documents.forEach(function (d, r) {
        movementRows.select(r);
        expectView(d);
        movementRows.doubleClick();
        ++movementsSeen;
    });
});
find("category4").click();  // the fund movement list sits on the finance page
find("page4_gsccmx_frm").click();
assert(movementsSeen == 4, "every movement opened its document: " + movementsSeen);

// ---- A clerk without the right cannot delete the sale ----
onDialog("Form5", function (w) {
    w.find("userName").select("clerk");
    w.find("password").setText("123");
    w.find("okButton").click();
});
find("系统锁定").click();
var sales = open("xs_ck_frm");
sales.grid("DBGridEh1").select(0);
sales.find("deleteAction").click();
assert(messages().indexOf("您没有删除销售单的权限") >= 0, "the clerk is refused: " + messages());
assert(one("select count(*) as n from yewuzhu").n == 1, "the sale stays");
close();

// ---- The administrator deletes all four, newest first ----
onDialog("Form5", function (w) {
    w.find("userName").select("admin");
    w.find("password").setText("");
    w.find("okButton").click();
});
find("系统锁定").click();
documents.slice().reverse().forEach(function (d) {
    var list = open(d.list);
    var rows = list.grid("DBGridEh1");
    rows.select(0);
    answer("Yes");  // "确实要删除所选中的数据么?"
    list.find("deleteAction").click();
    assert(rows.rows == 0, d.list + " is empty after the deletion: " + rows.rows);
    close();
});
assert(messages().indexOf("删除失败") < 0, "no deletion failed: " + messages());
["jh", "jhc", "yewuzhu", "yewuc", "th", "thc", "gsth", "gsthc"].forEach(function (t) {
    assert(one("select count(*) as n from " + t).n == 0, t + " is empty");
});

var after = state();
for (var table in before)
    assert(JSON.stringify(after[table]) == JSON.stringify(before[table]),
           table + " as before the first document:\n" + JSON.stringify(before[table]) + "\n" +
           JSON.stringify(after[table]));
log("lists_reversal: " + purchase + " " + sale + " " + customerReturn + " " + supplierReturn);
