// A customer's reservation turned into a sale and a supplier order received as a purchase
// receipt, both through their entry windows and lists: a cancelled conversion leaves the record
// open, a saved one closes it and moves the stock; the order's price is the purchase price and a
// second receipt of the same order is asked about.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
function stock() {
    return one("select kcshuliang as n from kc where spbianhao='SP1' and ckbianhao='CK1'").n;
}
function pickFirst(list) {
    onDialog(list, function (w) {
        var g = w.grid("DBGridEh1");
        g.select(0);
        g.doubleClick();
    });
}
// The goods picker over an entry window: the first goods item through the line dialog.
function addGoods(win, dialog, quantity, price) {
    onDialog("sp_jiben_frm1", function (p) {
        onDialog(dialog, function (d) {
            if (price) d.find("RzEdit1").setText(price);
            d.find("RzEdit2").setText(quantity);
            d.find("okButton").click();
        });
        p.grid("DBGridEh1").select(0);
        p.grid("DBGridEh1").doubleClick();
        assert(p.grid("DBGridEh2").rows == 1, "the picker shows the new line");
        p.find("okButton").click();
    });
    win.find("增加商品").click();
}

// ---- A reservation of three screws for 李四, 5 paid in advance ----
var win = open("kh_yuding_frm");
pickFirst("kh_jiben_frm");
win.find("ghshangButton").click();
assert(win.find("ghshang").text == "李四", "customer chosen: " + win.find("ghshang").text);
addGoods(win, "khyd_xz_frm", "3");
assert(win.find("yfjine").text == "30.00", "reservation total 30: " + win.find("yfjine").text);
win.find("sfjine").setText("5");
var reservation = win.find("bianhao").text;
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();
assert(one("select sfdh as n from khyd where liushuihao='" + reservation + "'").n == "否", "reservation open");
assert(stock() == 20, "a reservation moves no stock");

// ---- Turned into a sale: cancelled once, then saved ----
var list = open("khyd_ck_frm");
assert(list.grid("DBGridEh1").rows == 1, "today's reservation listed");
list.grid("DBGridEh1").select(0);
pickFirst("ck_jiben_frm");
onDialog("xs_xs_frm", function (w) {
    assert(w.grid("DBGridEh1").rows == 1, "the sale holds the reserved line");
    assert(w.find("ghshang").text == "李四", "the sale's customer: " + w.find("ghshang").text);
    assert(w.find("prefillNote").text == "预付款：5.00", "deposit shown: " + w.find("prefillNote").text);
    w.find("RzBitBtn2").click();
});
list.find("convertAction").click();
assert(one("select sfdh as n from khyd where liushuihao='" + reservation + "'").n == "否",
       "a cancelled sale leaves the reservation open");
assert(stock() == 20, "nothing sold yet");

pickFirst("ck_jiben_frm");
onDialog("xs_xs_frm", function (w) {
    w.find("sfjine").setText(w.find("yfjine").text);
    w.find("sfjine").key("Enter");
    answer("No");  // "是否打印单据"
    w.find("RzBitBtn1").click();
});
list.find("convertAction").click();
assert(one("select sfdh as n from khyd where liushuihao='" + reservation + "'").n == "是",
       "the saved sale closes the reservation");
assert(stock() == 17, "three screws sold: " + stock());
assert(one("select sfpf as n from yewuc").n == "客户预定", "sold as a reservation");
close();

// ---- An order of four screws from 五金厂 at 6 (the purchase price is 8) ----
win = open("gs_yuding_frm");
pickFirst("ghs_jiben_frm");
win.find("ghshangButton").click();
addGoods(win, "gsyd_xz_frm", "4", "6");
assert(win.find("yfjine").text == "24.00", "order total 24: " + win.find("yfjine").text);
var order = win.find("bianhao").text;
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();

list = open("gsyd_ck_frm");
assert(list.grid("DBGridEh1").rows == 1, "today's order listed");
list.grid("DBGridEh1").select(0);
pickFirst("ck_jiben_frm");
onDialog("jinhuo_xs_frm", function (w) {
    assert(w.find("ghshang").text == "五金厂", "the receipt's supplier: " + w.find("ghshang").text);
    w.find("sfjine").setText(w.find("yfjine").text);
    w.find("sfjine").key("Enter");
    answer("No");  // "是否打印单据"
    w.find("RzBitBtn1").click();
});
list.find("convertAction").click();
assert(one("select sfdh as n from gsydjh where liushuihao='" + order + "'").n == "是", "order closed");
assert(one("select jinjia as n from jhc").n == 6, "received at the ordered price");
assert(stock() == 21, "four screws received: " + stock());

// ---- A second receipt of the same order is asked about; No receives nothing ----
answer("No");  // "该预定单已到货，是否再次进货？"
list.find("convertAction").click();
assert(one("select count(*) as n from jh").n == 1, "received once");
close();
