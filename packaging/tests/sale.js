// A later start of the installed program: login, a cash sale of two screws and a nut by
// barcode, then the document and the stock as the database holds them.
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
var win = open("xs_xs_frm");
function scan(barcode) {
    win.find("tiaoxingma").setText(barcode);
    win.find("tiaoxingma").key("Enter");
}
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
assert(win.find("ghshang").text == "李四", "customer: " + win.find("ghshang").text);
scan("111");
scan("111");
scan("222");
assert(win.find("yfjine").text == "25.00", "receivable: " + win.find("yfjine").text);
win.find("sfjine").setText("25");
win.find("sfjine").key("Enter");
var number = win.find("bianhao").text;
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
assert(messages().indexOf("添加成功") >= 0, "saved: " + messages());
win.find("RzBitBtn2").click();

var header = one("select * from yewuzhu where liushuihao='" + number + "'");
assert(header.khbianhao == "KH1" && header.qkjine == 0, "sale: " + JSON.stringify(header));
assert(one("select count(*) as n from yewuc where liushuihao='" + number + "'").n == 2, "two lines");
var stock = one("select kcshuliang as n from kc where ckbianhao='CK1' and spbianhao='SP1'").n;
assert(stock == 18, "stock of screws: " + stock);
log("sold " + number);
