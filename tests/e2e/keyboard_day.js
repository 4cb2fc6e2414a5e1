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
// Tab (or the key given) until the focus is on the control of that name; fails after a round.
function tabTo(name, key) {
    for (var i = 0; i < 80 && focused() != name; ++i) press(key || "Tab");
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
    // The screws' line becomes three with 修改数量 from the line's menu (the menu key, Down to
    // the item); the third line (防锈挂钩) is removed with Delete.
    tabTo("DBGridEh1");
    press("Ctrl+Home");
    onDialog("xiaoshouxg_frm", function () {
        type("3\n");
    });
    press("Menu");
    tabTo("quantityAction", "Down");
    press("Enter");
    assert(focused() == "tiaoxingma", "back in the barcode field after the line dialog: " + focused());
    tabTo("DBGridEh1");
    press("Ctrl+Home");
    press("Down");
    press("Down");
    press("Delete");
    // The prompt starts in the amount paid: 40 tendered for 35.50 due, the 4.50 is change.
    onDialog("xs_ts_frm", function () {
        assert(focused() == "sfjine", "the prompt starts in the amount paid: " + focused());
        type("40\n");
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
assert(sale.yfjine == 35.5 && sale.sfjine == 35.5 && sale.qkjine == 0,
       "three screws and a nut, paid exactly, the rest handed back: " + JSON.stringify(sale));
assert(String(sale.riqi).indexOf(String(new Date().getFullYear())) >= 0, "dated today: " + sale.riqi);
var lines = sql("select spbianhao,shuliang from yewuc order by spbianhao");
assert(JSON.stringify(lines) == JSON.stringify([{spbianhao: "SP1", shuliang: 3}, {spbianhao: "SP2", shuliang: 1}]),
       "the deleted line is gone and no scan landed elsewhere: " + JSON.stringify(lines));
assert(one("select yucunje from khinfo where bianhao='KH1'").yucunje == 0, "no prepayment");
assert(one("select jine from gscc where bianhao='ZH1'").jine == 1035.5, "the cash kept is what was due");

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
assert(one("select kcshuliang from kc where spbianhao='SP1'").kcshuliang == 196, "the screw left the stock");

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

// A reservation by keys: its customer typed, three screws through the goods picker (its search
// box, Down into the rows, Enter, the quantity), Ctrl+S. Then its list turns it into a sale: the
// line's menu by the menu key, Down to 转成销售单, the warehouse from its list, Ctrl+S.
function pickGoods(name, quantity) {
    onDialog("sp_jiben_frm1", function () {
        onDialog("khyd_xz_frm", function () {
            tabTo("RzEdit2");
            type(quantity + "\n");
        });
        type(name + "\n");
        press("Down");
        press("Enter");
        tabTo("okButton");
        press("Enter");
    });
    press("Space");
}
onDialog("kh_yuding_frm", function () {
    assert(focused() == "ghshang", "a reservation starts with its customer: " + focused());
    type("ls\n");
    assert(focused() == "addGoodsButton", "the customer chosen, the goods come next: " + focused());
    pickGoods("螺丝", "3");
    press("Ctrl+S");
    assert(messages().indexOf("已经保存成功") >= 0, "the reservation saved: " + messages());
    press("Esc");
});
tabTo("page5_kh_yuding_frm");
press("Space");
var reservation = one("select liushuihao,khbianhao,yfjine,sfdh from khyd");
assert(reservation.khbianhao == "KH1" && reservation.yfjine == 30 && reservation.sfdh == "否",
       "three screws reserved for the customer typed: " + JSON.stringify(reservation));

onDialog("khyd_ck_frm", function () {
    onDialog("ck_jiben_frm", function () {
        type("一号\n");
        press("Down");
        press("Enter");
    });
    onDialog("xs_xs_frm", function () {
        assert(focused() == "tiaoxingma", "the sale starts in the barcode field: " + focused());
        onDialog("xs_ts_frm", function () { type("30\n"); });
        press("Ctrl+S");
    });
    tabTo("DBGridEh1");
    press("Menu");
    tabTo("convertAction", "Down");  // 转成销售单
    press("Enter");
    press("Esc");
});
tabTo("page5_khyd_ck_frm");
press("Space");
assert(one("select sfdh from khyd").sfdh == "是", "the saved sale closes the reservation");
var converted = one("select yfjine,sfjine from yewuzhu where khbianhao='KH1' and yfjine=30");
assert(converted.sfjine == 30, "the reservation's sale, paid: " + JSON.stringify(converted));

// A payment: the customer found by the pinyin initials, Tab into the list, Enter takes the
// partner to the amount, Tab to 确认打款, Enter.
onDialog("khwldk_frm", function () {
    assert(focused() == "RzEdit1", "the payment starts in the search: " + focused());
    type("hzjx\n");
    press("Tab");
    press("Enter");
    assert(focused() == "RzEdit5", "Enter took the customer to the amount: " + focused());
    type("120");
    tabTo("RzBitBtn2");
    answer("Yes");  // "确认 杭州锦绣装饰工程有限公司 打款 120.00 元？"
    answer("No");   // "是否打印单据"
    press("Enter");
    assert(messages().indexOf("打款成功") >= 0, "paid: " + messages());
    press("Esc");
});
press("F7");
assert(one("select qiankuanje from khinfo where bianhao='KH2'").qiankuanje == 80, "the customer owes 80");
assert(one("select qiankuanje from khinfo where bianhao='KH1'").qiankuanje == 0, "nobody else's debt moved");

// The day's figures in 销售报表 (F6, today's report by keys) are the saved sales net of the return.
onDialog("tj_frm", function (w) {
    tabTo("dayFind");
    press("Enter");
    var g = w.grid("DBGridEh1");
    var shown = 0;
    for (var r = 0; r < g.rows; ++r) shown += parseFloat(g.cell(r, "小计金额"));
    var sold = one("select sum(xjjine) as s from yewuc").s - one("select sum(xjjine) as s from thc").s;
    assert(Math.abs(shown - sold) < 0.005 && Math.abs(sold - 60) < 0.005,
           "the report shows " + shown + ", the books hold " + sold);
    press("Esc");
});
press("F6");

// A sale parked by keys while its customer fetches one more thing, taken back by the next sales
// window, and paid partly in cash and partly by WeChat: the amount received, Tab to the WeChat
// field, its part, Enter.
onDialog("xs_xs_frm", function () {
    press("Tab");
    type("ls\n");
    scan("6900001");
    tabTo("parkButton");
    press("Enter");
});
press("F2");
assert(one("select count(*) as n from gdxs").n == 1, "the sale is parked in the database");
onDialog("xs_xs_frm", function () {
    assert(focused() == "tiaoxingma", "the window with the parked sale starts in the barcode field");
    scan("6900001");
    onDialog("xs_ts_frm", function () {
        type("50");
        press("Tab");
        assert(focused() == "tender_ZH2", "Tab goes from the amount received to WeChat: " + focused());
        type("15\n");
    });
    press("Ctrl+S");
    assert(messages().filter(function (m) { return m == "添加成功"; }).length >= 6, "saved: " + messages());
    press("Esc");
});
press("F2");
assert(one("select count(*) as n from gdxs").n == 0, "the parked sale was taken back");
var paid = one("select yfjine,sfjine from yewuzhu where liushuihao=(select max(liushuihao) from zfmx)");
assert(paid.yfjine == 20 && paid.sfjine == 20, "two screws, paid as due: " + JSON.stringify(paid));
var parts = sql("select zhanghao,jine from zfmx order by id");
assert(JSON.stringify(parts) == JSON.stringify([{zhanghao: "ZH1", jine: 5}, {zhanghao: "ZH2", jine: 15}]),
       "35 in cash less 30 change, 15 by WeChat: " + JSON.stringify(parts));
assert(one("select jine from gscc where bianhao='ZH2'").jine == 15, "WeChat holds its part");

