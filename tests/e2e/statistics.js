// Two days of documents entered through the real windows (a sale with an ordinary, a sized and a
// service line, a customer return, purchases on both days, a supplier return); then the sales
// and purchase statistics, the financial statistics and the business report as a user sees them.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

var DAY1 = "2026-03-05", DAY2 = "2026-03-06";
var win = null;
function scan(barcode, times) {
    for (var i = 0; i < (times || 1); ++i) {
        win.find("tiaoxingma").setText(barcode);
        win.find("tiaoxingma").key("Enter");
    }
}
function pickFirst(list) {
    onDialog(list, function (w) {
        var g = w.grid("DBGridEh1");
        g.select(0);
        g.doubleClick();
    });
}
// Saves the document paid in full and closes its window.
function save() {
    win.find("sfjine").setText(win.find("yfjine").text);
    win.find("sfjine").key("Enter");
    answer("No");  // "是否打印单据"
    win.find("RzBitBtn1").click();
    win.find("RzBitBtn2").click();
}
function money(text) { return Math.round(parseFloat(text) * 100) / 100; }
// The sum of a grid column and its rows' first cells.
function columnSum(g, title) {
    var sum = 0;
    for (var r = 0; r < g.rows; ++r) sum += parseFloat(g.cell(r, title));
    return Math.round(sum * 100) / 100;
}
function column(g, title) {
    var cells = [];
    for (var r = 0; r < g.rows; ++r) cells.push(g.cell(r, title));
    return cells;
}

// ---- Day 1: ten screws at 5.00 (average cost 3.20), four boards of size 250x100 at 30.00,
// one installation at 50.00 ----
win = open("xs_xs_frm");
win.find("DateTimePicker1").setText(DAY1);
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
scan("111", 10);
onDialog("sp_jiben_frm1", function (picker) {
    var goods = picker.grid("DBGridEh1");
    var row = -1;
    for (var r = 0; r < goods.rows && row < 0; ++r)
        for (var c = 0; c < goods.columns; ++c)
            if (goods.cell(r, c) == "地板") row = r;
    assert(row >= 0, "the boards are in the picker");
    onDialog("xs_xz_frm", function (d) {
        d.find("sizeBox").setText("250x100");
        d.find("RzEdit1").setText("30");
        d.find("RzEdit2").setText("4");
        d.find("RzEdit2").key("Tab");
        d.find("okButton").click();
    });
    goods.select(row);
    goods.doubleClick();
    picker.find("okButton").click();
});
win.find("addGoodsButton").click();
answer("Yes");  // the installation has no stock: "库存数量不足是否继续添加?"
scan("333");
assert(win.grid("DBGridEh1").rows == 3, "three sale lines: " + win.grid("DBGridEh1").rows + " " + messages());
save();
var sized = sql("select * from yewuc where spbianhao='SP2'")[0];
assert(sized.xh == "250x100" && sized.xhsl == 2.5 && sized.xjjine == 300,
       "the sized line: " + JSON.stringify(sized));

// ---- Day 2: two screws back from the customer ----
win = open("khth_xs_frm");
win.find("DateTimePicker1").setText(DAY2);
pickFirst("kh_jiben_frm");
win.find("ghshangButton").click();
scan("111", 2);
save();

// ---- Purchases: ten screws at 3.00 on day 1, four boards at 8.00 on day 2; two screws back to
// the supplier on day 2 ----
win = open("jinhuo_xs_frm");
win.find("DateTimePicker1").setText(DAY1);
scan("111", 10);
save();
win = open("jinhuo_xs_frm");
win.find("DateTimePicker1").setText(DAY2);
scan("222", 4);
save();
win = open("gsth_xs_frm");
win.find("DateTimePicker1").setText(DAY2);
pickFirst("ghs_jiben_frm");
win.find("ghshangButton").click();
scan("111", 2);
save();
assert(sql("select count(*) as n from gsccmx")[0].n == 5, "five fund movements");

// ---- The actual sales report: the day and the period ----
var report = open("tj_frm");
report.find("riqi").setText(DAY1);
report.find("dayFind").click();
var g = report.grid("DBGridEh1");
assert(g.rows == 3, "three lines on day 1: " + g.rows);
assert(columnSum(g, "小计金额") == 400 && columnSum(g, "毛利") == 268, "day 1: " + columnSum(g, "毛利"));
for (var r = 0; r < g.rows; ++r)
    if (g.cell(r, "商品名称") == "螺丝")
        assert(g.cell(r, "毛利") == "18.00", "10 × 5.00 at an average cost of 3.20: " + g.cell(r, "毛利"));
report.find("pages").select("月报表");
report.find("fromDate").setText(DAY1);
report.find("toDate").setText(DAY2);
report.find("periodFind").click();
g = report.grid("DBGridEh1");
assert(g.rows == 4, "four lines in the period: " + g.rows);
assert(columnSum(g, "数量") == 13 && columnSum(g, "小计金额") == 390 && columnSum(g, "毛利") == 264.4,
       "the period net of the return: " + columnSum(g, "数量") + "/" + columnSum(g, "小计金额") + "/" +
       columnSum(g, "毛利"));
close();

// ---- The summary: by goods, the largest amount first; without the returns ----
var summary = open("tj_fl_frm");
summary.find("fromDate").setText(DAY1);
summary.find("toDate").setText(DAY2);
summary.find("fangshi").setText("按商品");
summary.find("findButton").click();
g = summary.grid("DBGridEh1");
assert(column(g, "商品名称").join() == "地板,安装,螺丝", "largest first: " + column(g, "商品名称"));
assert(columnSum(g, "金额") == 390 && columnSum(g, "毛利") == 264.4, "summary with returns");
summary.find("jiatuihuo").check(false);
summary.find("fangshi").setText("按客户");
summary.find("findButton").click();
g = summary.grid("DBGridEh1");
assert(g.rows == 1 && g.cell(0, "客户名称") == "李四" && g.cell(0, "金额") == "400.00",
       "sales only: " + g.cell(0, "金额"));
summary.find("byProfit").click();
close();

// ---- The purchase counterparts ----
var purchases = open("tj_jh_frm");
purchases.find("pages").select("月报表");
purchases.find("fromDate").setText(DAY1);
purchases.find("toDate").setText(DAY2);
purchases.find("periodFind").click();
g = purchases.grid("DBGridEh1");
assert(g.rows == 3 && columnSum(g, "数量") == 12 && columnSum(g, "小计金额") == 56,
       "purchases net of the supplier return: " + columnSum(g, "小计金额"));
close();
var purchaseSummary = open("tj_jhfl_frm");
purchaseSummary.find("fromDate").setText(DAY1);
purchaseSummary.find("toDate").setText(DAY2);
purchaseSummary.find("findButton").click();
g = purchaseSummary.grid("DBGridEh1");
assert(g.rows == 1 && g.cell(0, "供货商") == "五金厂" && g.cell(0, "金额") == "56.00",
       "purchase summary: " + g.cell(0, "金额"));
purchaseSummary.find("jiatuihuo").check(false);
purchaseSummary.find("findButton").click();
assert(purchaseSummary.grid("DBGridEh1").cell(0, "金额") == "62.00", "purchases only");
close();
var purchaseDetail = open("tj_jhmx_frm");
purchaseDetail.find("fromDate").setText(DAY1);
purchaseDetail.find("toDate").setText(DAY2);
purchaseDetail.find("xzlx").setText("实际进货");
purchaseDetail.find("pages").select("按供货商");
purchaseDetail.find("partnerTree").select("五金厂");
purchaseDetail.find("queryButton").click();
assert(purchaseDetail.grid("partnerGrid").rows == 3, "the supplier's purchases and return");
close();

// ---- The sales detail: the handler's lines with the commission ----
var detail = open("tj_mx_frm");
detail.find("fromDate").setText(DAY1);
detail.find("toDate").setText(DAY2);
detail.find("xzlx").setText("实际销售");
detail.find("handlerTree").select("张三");
detail.find("queryButton").click();
g = detail.grid("handlerGrid");
assert(g.rows == 4 && columnSum(g, "员工提成") == 4, "commission 5.00 less 1.00: " + columnSum(g, "员工提成"));
close();

// ---- The financial statistics and the business report for one warehouse ----
var finance = open("tj_cwtj_frm");
finance.find("fromDate").setText(DAY1);
finance.find("toDate").setText(DAY2);
finance.find("queryButton").click();
g = finance.grid("accountGrid");
assert(g.rows == 5 && columnSum(g, "金额") == 334, "money moved: " + columnSum(g, "金额"));
close();
var business = open("tj_yybb_frm");
business.find("ck").setText("一号仓");
business.find("fromDate").setText(DAY1);
business.find("toDate").setText(DAY2);
business.find("queryButton").click();
g = business.grid("DBGridEh1");
var screws = -1;
for (var r = 0; r < g.rows; ++r) if (g.cell(r, "商品名称") == "螺丝") screws = r;
assert(screws >= 0, "the screws have a row");
var figures = ["进货数量", "进货金额", "公司退货数量", "公司退货金额", "销售数量", "销售金额",
               "客户退货数量", "客户退货金额", "库存数量"].map(function (t) { return money(g.cell(screws, t)); });
assert(figures.join() == "10,30,2,6,10,50,2,10,20", "the screws' business: " + figures.join());
close();
log("statistics checked");
