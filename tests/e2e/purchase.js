// A purchase receipt through the real window: two goods by barcode, other charges, part paid;
// then stock, average cost, the supplier's balances and the fund movement as the database
// holds them.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
function near(a, b) { return Math.abs(a - b) < 0.00005; }
var win = open("jinhuo_xs_frm");
function scan(barcode) {
    win.find("tiaoxingma").setText(barcode);
    win.find("tiaoxingma").key("Enter");
    assert(win.visible, "the window stays open after scanning " + barcode);
}

assert(win.text == "进货单", "caption: " + win.text);
assert(win.find("ck").text == "一号仓", "default warehouse: " + win.find("ck").text);
assert(win.find("ywy").text == "张三", "staff of the user: " + win.find("ywy").text);
assert(win.find("gscc").text == "现金001", "default account: " + win.find("gscc").text);
assert(win.find("ghshang").text == "五金厂", "default supplier: " + win.find("ghshang").text);
var number = win.find("bianhao").text;
assert(number.indexOf("JH") == 0, "number: " + number);

// The picker: another supplier by pinyin, then Escape restores it, then back by pinyin.
win.find("ghshang").setText("jch");
win.find("ghshang").key("Enter");
assert(win.find("ghshang").text == "建材行", "picked by pinyin: " + win.find("ghshang").text);
win.find("ghshang").setText("wj");
win.find("ghshang").key("Enter");
assert(win.find("ghshang").text == "五金厂", "picked back: " + win.find("ghshang").text);

// Five screws and five nuts by barcode.
for (var i = 0; i < 5; ++i) { scan("111"); scan("222"); }
var lines = win.grid("DBGridEh1");
assert(lines.rows == 2, "two lines: " + lines.rows);
assert(lines.cell(0, "数量") == "5" && lines.cell(1, "数量") == "5",
       "quantities: " + lines.cell(0, "数量") + " " + lines.cell(1, "数量"));
assert(win.find("yfjine").text == "60.00", "due: " + win.find("yfjine").text);

// Other charges of 10 and 50 paid: 10 stays owed to the supplier.
win.find("qita").setText("10");
win.find("sfjine").setText("50");
assert(win.find("RzLabel14").text == "10.00", "owed: " + win.find("RzLabel14").text);

// Due and paid differ: the prompt shows the totals first.
onDialog("jinhuo_ts_frm", function (w) {
    assert(w.find("zjine").text == "60.00", "prompt total: " + w.find("zjine").text);
    assert(w.find("qkjine").text == "10.00", "prompt owed: " + w.find("qkjine").text);
    w.find("RzBitBtn1").click();
});
answer("No");  // 是否打印单据
win.find("RzBitBtn1").click();
assert(messages().indexOf("添加成功") >= 0, "saved: " + messages());

// The window is ready for the next document.
assert(win.find("bianhao").text != number, "a new number");
assert(lines.rows == 0, "lines emptied");
assert(win.find("zk").text == "1" && win.find("qita").text == "0.00", "discount and charges reset");

// Header and lines.
var jh = one("select * from jh where liushuihao='" + number + "'");
assert(jh.khbianhao == "GHS1" && jh.ckbianhao == "CK1" && jh.jbywybianhao == "YWY1", "header codes");
assert(near(jh.yfjine, 60) && near(jh.sfjine, 50) && near(jh.qkjine, 10) && near(jh.qita, 10),
       "header amounts: " + JSON.stringify(jh));
assert(jh.chae == "处理" && near(jh.zdyouhui, 0), "no discount: " + jh.chae + " " + jh.zdyouhui);
assert(sql("select * from jhc where liushuihao='" + number + "'").length == 2, "two lines stored");

// Stock, and the average cost with one unit of other charges on each of the ten units.
assert(one("select kcshuliang as n from kc where spbianhao='SP1' and ckbianhao='CK1'").n == 25,
       "screws in stock");
assert(one("select kcshuliang as n from kc where spbianhao='SP2' and ckbianhao='CK1'").n == 5,
       "nuts in stock");
var screws = one("select avgPrice as p from sp where bianhao='SP1'").p;
assert(near(screws, (20 * 8 + 5 * 9) / 25), "screw cost: " + screws);
var nuts = one("select avgPrice as p from sp where bianhao='SP2'").p;
assert(near(nuts, 5), "nut cost: " + nuts);

// The supplier is owed 10; the account paid 50 and the charges.
var gy = one("select * from gy where bianhao='GHS1'");
assert(near(gy.jiesuanje, 50) && near(gy.yucunje, 10) && near(gy.qiankuanje, 0),
       "supplier balances: " + JSON.stringify(gy));
var gyhk = one("select * from gyhk where caozuo='" + number + "'");
assert(gyhk.leixing == "加应付，减欠款" && near(gyhk.jine, 10), "supplier movement: " + JSON.stringify(gyhk));
assert(near(one("select jine from gscc where bianhao='ZH1'").jine, 940), "account reduced by 60");
var mx = one("select * from gsccmx where lsh='" + number + "'");
assert(mx.mx == "公司欠款进货" && near(mx.jine, -60) && mx.gl == "jh" && mx.kahao == "ZH1",
       "fund movement: " + JSON.stringify(mx));

// A new line makes the window ask before closing: "No" keeps it, and it can still be used.
scan("111");
answer("No");  // 单据尚未保存，确定要关闭吗？
assert(!close(), "No keeps the window");
assert(win.visible && lines.rows == 1, "the line is still there");
scan("111");
assert(lines.cell(0, "数量") == "2", "still usable: " + lines.cell(0, "数量"));
answer("Yes");
assert(close(), "Yes closes it");
