// A sale by barcode on credit with points, a customer return and a supplier return through the
// real windows; then stock, balances, fund movements and points as the database holds them.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
function stock(goods) {
    return one("select kcshuliang as n from kc where ckbianhao='CK1' and spbianhao='" + goods + "'").n;
}
// The document window being worked on: its controls are found inside it.
var win = null;
function scan(barcode) {
    win.find("tiaoxingma").setText(barcode);
    win.find("tiaoxingma").key("Enter");
    // Enter belongs to the barcode field: no button of the window may take it.
    assert(win.visible, "the window stays open after scanning " + barcode);
}

// ---- Sale: two screws and a nut by barcode, 10 paid of 25, the rest on credit ----
var sale = open("xs_xs_frm");
win = sale;
assert(sale.text == "销售单", "sales caption: " + sale.text);
assert(win.find("ck").text == "一号仓" && win.find("ywy").text == "张三", "default warehouse and staff");
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
assert(win.find("ghshang").text == "李四", "customer picked by pinyin: " + win.find("ghshang").text);
scan("111");
scan("111");
scan("222");
var lines = win.grid("DBGridEh1");
assert(lines.rows == 2, "two lines: " + lines.rows);
assert(win.find("yfjine").text == "25.00", "receivable 25: " + win.find("yfjine").text);
win.find("sfjine").setText("10");
win.find("sfjine").key("Enter");
assert(win.find("RzLabel14").text == "15.00", "owed 15: " + win.find("RzLabel14").text);
var saleNumber = win.find("bianhao").text;

// Due and paid differ, so the prompt shows; it is confirmed as it stands.
onDialog("xs_ts_frm", function (w) { w.find("RzBitBtn1").click(); });
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
assert(messages().indexOf("添加成功") >= 0, "sale saved: " + messages());
assert(win.find("bianhao").text != saleNumber, "a new number after the save");
assert(win.grid("DBGridEh1").rows == 0, "the window is empty again");
win.find("RzBitBtn2").click();

var header = one("select * from yewuzhu where liushuihao='" + saleNumber + "'");
assert(header.khbianhao == "KH1" && header.sfpf == "零售", "sale header: " + JSON.stringify(header));
assert(header.qkjine == 15 && header.djzhuangtai == 15 && header.jifen == 5,
       "owed and points on the header: " + JSON.stringify(header));
assert(one("select count(*) as n from yewuc where liushuihao='" + saleNumber + "'").n == 2, "two sale lines");
assert(stock("SP1") == 18 && stock("SP2") == 9, "stock after the sale: " + stock("SP1") + "/" + stock("SP2"));
var customer = one("select * from khinfo where bianhao='KH1'");
assert(customer.qiankuanje == 15 && customer.jiesuanje == 10 && customer.jifen == 5,
       "customer after the sale: " + JSON.stringify(customer));
assert(one("select jine as n from khhk where caozuo='" + saleNumber + "'").n == 15, "customer movement of 15");
assert(one("select jine as n from gsccmx where lsh='" + saleNumber + "' and mx='客户欠款销售'").n == 10,
       "fund movement of the payment");

// ---- Customer return: one screw back, refunded in full ----
var customerReturn = open("khth_xs_frm");
win = customerReturn;
assert(customerReturn.text == "客户退货单", "customer return caption");
onDialog("kh_jiben_frm", function (w) {
    var list = w.grid("DBGridEh1");
    list.select(0);
    list.doubleClick();
});
win.find("ghshangButton").click();
assert(win.find("ghshang").text == "李四", "customer from the list: " + win.find("ghshang").text);
scan("111");
assert(win.find("yfjine").text == "10.00", "payable 10: " + win.find("yfjine").text);
win.find("sfjine").setText("10");
win.find("sfjine").key("Enter");
var returnNumber = win.find("bianhao").text;
answer("No");
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();

assert(one("select count(*) as n from thc where liushuihao='" + returnNumber + "'").n == 1, "one return line");
assert(stock("SP1") == 19, "the screw is back in stock: " + stock("SP1"));
customer = one("select * from khinfo where bianhao='KH1'");
assert(customer.jifen == 3 && customer.jiesuanje == 0 && customer.qiankuanje == 15,
       "customer after the return: " + JSON.stringify(customer));
assert(one("select jf as n from jfmx where djh='" + returnNumber + "'").n == -2, "points taken back");
assert(one("select jine as n from gsccmx where lsh='" + returnNumber + "' and mx='客户退货'").n == -10,
       "refund out of the account");

// ---- Supplier return: one nut back to the supplier, refunded at its purchase price ----
var supplierReturn = open("gsth_xs_frm");
win = supplierReturn;
assert(supplierReturn.text == "退货单", "supplier return caption");
scan("333");
assert(messages().indexOf("仓库一号仓里暂无此商品") >= 0, "an unknown barcode is refused: " + messages());
onDialog("ghs_jiben_frm", function (w) {
    var list = w.grid("DBGridEh1");
    list.select(0);
    list.doubleClick();
});
win.find("ghshangButton").click();
assert(win.find("ghshang").text == "五金厂", "supplier from the list: " + win.find("ghshang").text);
scan("222");
assert(win.find("yfjine").text == "4.00", "receivable 4: " + win.find("yfjine").text);
win.find("sfjine").setText("4");
win.find("sfjine").key("Enter");
var supplierNumber = win.find("bianhao").text;
answer("No");
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();

assert(one("select count(*) as n from gsthc where liushuihao='" + supplierNumber + "'").n == 1, "one line");
assert(stock("SP2") == 8, "the nut left the stock: " + stock("SP2"));
assert(one("select jiesuanje as n from gy where bianhao='GHS1'").n == -4, "supplier's running total");
assert(one("select jine as n from gsccmx where lsh='" + supplierNumber + "' and mx='公司退货'").n == 4,
       "refund into the account");

// ---- The account and the movements over all three documents ----
assert(one("select jine as n from gscc where bianhao='ZH1'").n == 1004, "account: 1000 + 10 - 10 + 4");
assert(one("select count(*) as n from gsccmx").n == 3, "one fund movement per document");
assert(one("select sum(jf) as n from jfmx where khbianhao='KH1'").n == 3, "points movements add up");
// ---- A cash sale through the goods picker and the sales line dialog ----
var before = stock("SP1");
win = open("xs_xs_frm");
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
onDialog("sp_jiben_frm1", function (p) {
    onDialog("xs_xz_frm", function (d) {
        assert(d.find("RzEdit1").text == "10.00", "retail price offered: " + d.find("RzEdit1").text);
        d.find("RzEdit2").setText("3");
        d.find("okButton").click();
    });
    p.grid("DBGridEh1").select(0);
    p.grid("DBGridEh1").doubleClick();
    assert(p.grid("DBGridEh2").rows == 1, "the picker shows the new line");
    p.find("okButton").click();
});
win.find("增加商品").click();
assert(win.find("yfjine").text == "30.00", "receivable 30: " + win.find("yfjine").text);
win.find("sfjine").setText("30");
win.find("sfjine").key("Enter");
var cashNumber = win.find("bianhao").text;
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();
assert(one("select shuliang as n from yewuc where liushuihao='" + cashNumber + "'").n == 3, "three screws");
assert(stock("SP1") == before - 3, "the screws left the stock: " + stock("SP1"));
assert(one("select jine as n from gscc where bianhao='ZH1'").n == 1034, "account: 1004 + 30");
assert(one("select count(*) as n from khhk where caozuo='" + cashNumber + "'").n == 0, "paid in full");

log("sales_returns: sale " + saleNumber + ", customer return " + returnNumber + ", supplier return " + supplierNumber);
