// A cash sale at the counter with receipts and the cash drawer switched on: the receipt reaches
// the printer (a file here) with the drawer's pulse once the sale is saved, the opening is
// logged, and "补打小票" in the sales list prints it again without opening the drawer.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

var printer = folder() + "/printer.bin";
var sale = "";
onDialog("xs_xs_frm", function (w) {
    press("Tab");
    type("ls\n");
    type("6900001\n6900001\n6900002\n");
    sale = w.find("bianhao").text;
    // Paid in full, in cash.
    onDialog("xs_ts_frm", function (p) { type("25.5\n"); });
    answer("No");  // "是否打印单据"
    press("Ctrl+S");
    assert(messages().indexOf("添加成功") >= 0, "saved: " + messages());
    waitFor(function () { return printed(printer).commands.indexOf("cut") >= 0; }, 10000,
            "the receipt at the printer");
    assert(focused() == "tiaoxingma", "the counter goes on: " + focused());
    close();
});
press("F2");

var receipt = printed(printer);
assert(receipt.commands[0] == "initialise", "a fresh job: " + receipt.commands);
assert(receipt.commands.indexOf("drawer 0") >= 0, "the drawer opened for the cash: " + receipt.commands);
assert(receipt.commands.indexOf("barcode 128 " + sale) >= 0, "the number as a barcode: " + receipt.commands);
["测试商行", "销售小票", "单号：" + sale, "客户：李四", "不锈钢自攻螺丝", "镀锌六角螺母", "谢谢惠顾，欢迎再来"]
    .forEach(function (text) {
        assert(receipt.lines.indexOf(text) >= 0, "the receipt says " + text + ": " + receipt.lines.join("|"));
    });
assert(receipt.lines.some(function (l) { return l.indexOf("应收") == 0 && /25\.50$/.test(l) && l.length == 30; }),
       "the amount due flush right on 32 columns: " + receipt.lines.join("|"));
var log = sql("select czy,yy,jg from qxjl");
assert(log.length == 1 && log[0].czy == "admin" && log[0].yy == sale && log[0].jg == "已打开",
       "the opening is logged: " + JSON.stringify(log));

// The reprint from the list: the same sale, marked as a reprint, no drawer.
var before = receipt.commands.length;
var sales = open("xs_ck_frm");
sales.find("allButton").click();
sales.grid("DBGridEh1").select(0);
sales.find("reprintAction").click();
waitFor(function () { return printed(printer).commands.filter(function (c) { return c == "cut"; }).length == 2; },
        10000, "the reprint at the printer");
close();
var both = printed(printer);
var reprint = both.commands.slice(before);
assert(reprint.indexOf("drawer 0") < 0, "a reprint opens no drawer: " + reprint);
assert(both.lines.some(function (l) { return l.indexOf("补打：") == 0; }), "marked as a reprint");
assert(both.lines.filter(function (l) { return l == "单号：" + sale; }).length == 2, "the same sale twice");
assert(sql("select count(*) as n from qxjl")[0].n == 1, "still one opening");
