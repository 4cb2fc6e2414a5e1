// A clerk's day by keys and scanner alone once the main window is open: no control is found by
// its name to be typed into or pressed. A sale opened by its function key, the customer typed by
// pinyin, scans at a scanner's speed (one while the focus is in the date field), a line removed
// with Delete, the prompt answered with more cash than is due (the rest is change), Ctrl+S; a
// customer return with its customer typed; then the day's sales as the books hold them.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
// Tab until the focus is on the control of that name; fails after a full round.
function tabTo(name) {
    for (var i = 0; i < 80 && focused() != name; ++i) press("Tab");
    assert(focused() == name, "Tab reaches " + name + ": " + focused());
}

onDialog("xs_xs_frm", function () {
    assert(focused() == "tiaoxingma", "the sale starts in the barcode field: " + focused());
    press("Tab");
    type("ls\n");
    assert(focused() == "tiaoxingma", "the customer chosen, the goods come next: " + focused());
    scan("6900001");
    scan("6900002");
    scan("6900003");
    // A scan while the focus is in the date goes to the barcode field, not into the date.
    tabTo("DateTimePicker1");
    scan("6900001");
    assert(focused() == "tiaoxingma", "back in the barcode field after the scan: " + focused());
    // The third line (防锈挂钩) is removed with Delete.
    tabTo("DBGridEh1");
    press("Down");
    press("Down");
    press("Delete");
    // The prompt starts in the amount paid: 30 tendered for 25.50 due, the 4.50 is change.
    onDialog("xs_ts_frm", function () {
        assert(focused() == "sfjine", "the prompt starts in the amount paid: " + focused());
        type("30\n");
    });
    answer("No");  // "多收 4.50 元，记入客户预存款吗？": change
    press("Ctrl+S");
    assert(messages().indexOf("多收 4.50 元，记入客户预存款吗？") >= 0, "the change is asked: " + messages());
    assert(messages().indexOf("添加成功") >= 0, "saved: " + messages());
    assert(focused() == "tiaoxingma", "the next customer starts in the barcode field: " + focused());
    press("Esc");
});
press("F2");

var sale = one("select yfjine,sfjine,qkjine,khbianhao,riqi from yewuzhu");
assert(sale.khbianhao == "KH1", "the customer typed: " + sale.khbianhao);
assert(sale.yfjine == 25.5 && sale.sfjine == 25.5 && sale.qkjine == 0,
       "two screws and a nut, paid exactly, the rest handed back: " + JSON.stringify(sale));
assert(String(sale.riqi).indexOf(String(new Date().getFullYear())) >= 0, "dated today: " + sale.riqi);
var lines = sql("select spbianhao,shuliang from yewuc order by spbianhao");
assert(JSON.stringify(lines) == JSON.stringify([{spbianhao: "SP1", shuliang: 2}, {spbianhao: "SP2", shuliang: 1}]),
       "the deleted line is gone and no scan landed elsewhere: " + JSON.stringify(lines));
assert(one("select yucunje from khinfo where bianhao='KH1'").yucunje == 0, "no prepayment");
assert(one("select jine from gscc where bianhao='ZH1'").jine == 1025.5, "the cash kept is what was due");

// A customer return: the customer typed as in the sales window, one nut scanned back.
onDialog("khth_xs_frm", function () {
    assert(focused() == "tiaoxingma", "the return starts in the barcode field: " + focused());
    press("Tab");
    type("ls\n");
    scan("6900002");
    press("Ctrl+S");
    assert(messages().indexOf("添加成功") >= 0, "the return saved: " + messages());
    press("Esc");
});
press("F4");
var back = one("select khbianhao,spbianhao from thc");
assert(back.khbianhao == "KH1" && back.spbianhao == "SP2",
       "the nut returned by the customer typed: " + JSON.stringify(back));
assert(one("select kcshuliang from kc where spbianhao='SP2'").kcshuliang == 100, "the nut is back in stock");

// A supplier return, reached by keys through the main window: Tab to the categories, Down to
// 进货入库, Space, Tab to 退货单, Space. The supplier typed by its pinyin initials, one screw scanned back.
onDialog("gsth_xs_frm", function () {
    assert(focused() == "tiaoxingma", "the supplier return starts in the barcode field: " + focused());
    press("Tab");
    type("wjc\n");
    assert(focused() == "tiaoxingma", "the supplier chosen, the goods come next: " + focused());
    scan("6900001");
    press("Ctrl+S");
    assert(messages().filter(function (m) { return m == "添加成功"; }).length == 3,
           "the supplier return saved: " + messages());
    press("Esc");
});
tabTo("category0");
press("Down");
assert(focused() == "category1", "Down goes to the next category: " + focused());
press("Space");
tabTo("page1_gsth_xs_frm");
press("Space");
var out = one("select khbianhao,spbianhao,shuliang from gsthc");
assert(out.khbianhao == "GHS1" && out.spbianhao == "SP1" && out.shuliang == 1,
       "one screw back to the supplier typed: " + JSON.stringify(out));
assert(one("select kcshuliang from kc where spbianhao='SP1'").kcshuliang == 197, "the screw left the stock");

// A transfer between the two warehouses, by keys: each warehouse field opens its list by Enter,
// the list opens in its search box, Down goes into the rows, Enter chooses.
onDialog("diaoboz_frm", function () {
    assert(focused() == "tiaoxingma", "the transfer starts in the barcode field: " + focused());
    var choose = function (field, name) {
        tabTo(field);
        onDialog("ck_jiben_frm", function () {
            assert(focused() == "RzEdit1", "the list opens in its search box: " + focused());
            type(name + "\n");
            press("Down");
            press("Enter");
        });
        press("Enter");
    };
    choose("ck0", "一号");
    choose("ck1", "二号");
    scan("6900002");
    scan("6900002");
    press("Ctrl+S");
    assert(messages().filter(function (m) { return m == "添加成功"; }).length == 4,
           "the transfer saved: " + messages());
    press("Esc");
});
tabTo("category1");
press("Down");
press("Down");
press("Down");
press("Down");
assert(focused() == "category5", "the last category: " + focused());
press("Space");
tabTo("page5_diaoboz_frm");
press("Space");
var moved = one("select ckbianhao0,ckbianhao1,shuliang from diaoboc");
assert(moved.ckbianhao0 == "CK1" && moved.ckbianhao1 == "CK2" && moved.shuliang == 2,
       "two nuts from the first warehouse to the second: " + JSON.stringify(moved));
assert(one("select kcshuliang from kc where spbianhao='SP2' and ckbianhao='CK2'").kcshuliang == 2,
       "the nuts are in the second warehouse");
