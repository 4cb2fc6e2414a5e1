// The counter as the operator works it, keyboard and scanner only once the main window is open:
// the sales window from its function key, the customer found by pinyin, five scans with repeats,
// three of one goods by the quantity key, a credit sale saved with Ctrl+S, and the next
// customer's first scan in the fresh document.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}

var sale = "";
onDialog("xs_xs_frm", function (w) {
    assert(focused() == "tiaoxingma", "the sale starts in the barcode field: " + focused());
    // The customer: Tab to the customer field, pinyin initials, Enter.
    press("Tab");
    assert(focused() == "ghshang", "Tab goes to the customer: " + focused());
    type("ls\n");
    assert(w.find("ghshang").text == "李四", "the customer found by pinyin: " + w.find("ghshang").text);
    assert(focused() == "tiaoxingma", "the goods come next: " + focused());

    // Five scans with repeats, as fast as a scanner types them.
    type("6900001\n6900002\n6900001\n6900001\n6900002\n");
    var lines = w.grid("DBGridEh1");
    assert(lines.rows == 2, "two lines: " + lines.rows);
    assert(lines.cell(0, "数量") == "3" && lines.cell(1, "数量") == "2",
           "3 and 2: " + lines.cell(0, "数量") + " " + lines.cell(1, "数量"));
    // Three of the next goods: the quantity key, the number, Enter, the scan.
    press("F4");
    assert(focused() == "barcodeQuantity", "F4 reaches the quantity: " + focused());
    type("3\n");
    assert(focused() == "tiaoxingma", "Enter goes back to the barcode: " + focused());
    type("6900003\n");
    assert(lines.rows == 3 && lines.cell(2, "数量") == "3", "three of the third goods");
    assert(w.find("barcodeQuantity").text == "1", "the quantity was for that scan only");
    // 3 × 10 + 2 × 5.5 + 3 × 7.395 = 63.185, shown as it is saved.
    assert(w.find("yfjine").text == "63.185", "the amount due: " + w.find("yfjine").text);
    sale = w.find("bianhao").text;

    // On credit: the prompt starts in the amount paid, Enter accepts.
    onDialog("xs_ts_frm", function (p) {
        assert(focused() == "sfjine", "the prompt starts in the amount paid: " + focused());
        type("50\n");
    });
    answer("No");  // "是否打印单据"
    press("Ctrl+S");
    assert(messages().indexOf("添加成功") >= 0, "saved: " + messages());

    // The next customer's first scan lands in the fresh document.
    assert(focused() == "tiaoxingma", "back in the barcode field: " + focused());
    assert(w.find("bianhao").text != sale, "a fresh number");
    type("6900002\n");
    assert(lines.rows == 1, "the next document has its first line: " + lines.rows);
    // Esc asks before the scanned line is thrown away.
    answer("Yes");
    press("Esc");
});
press("F2");

var header = one("select liushuihao,yfjine,sfjine,qkjine,zdyouhui,khbianhao from yewuzhu");
assert(header.liushuihao == sale, "the number shown is the one saved: " + header.liushuihao);
assert(header.khbianhao == "KH1", "for the customer found: " + header.khbianhao);
assert(header.yfjine == 63.185 && header.sfjine == 50 && header.qkjine == 13.185 && header.zdyouhui == 0,
       "the amounts exactly as the lines make them: " + JSON.stringify(header));
var lines = sql("select spbianhao,shuliang from yewuc order by spbianhao");
assert(JSON.stringify(lines) == JSON.stringify([{spbianhao: "SP1", shuliang: 3}, {spbianhao: "SP2", shuliang: 2},
                                                 {spbianhao: "SP3", shuliang: 3}]),
       "no scan became a quantity: " + JSON.stringify(lines));
assert(one("select qiankuanje from khinfo where bianhao='KH1'").qiankuanje == 13.185, "the customer owes the rest");
assert(one("select jine from gscc where bianhao='ZH1'").jine == 1050, "the cash taken");
assert(one("select kcshuliang from kc where spbianhao='SP1'").kcshuliang == 197, "the stock went out");
