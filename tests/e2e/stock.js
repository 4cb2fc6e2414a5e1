// Opening stock for three goods from the goods list, the stock view narrowed by category,
// warehouse and search, one goods item counted from 10 to 7 through the view's popup, the count
// in the records window, and the stock alarm listing it below its lower limit of 8.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function stock(goods, warehouse) {
    var rows = sql("select kcshuliang from kc where spbianhao='" + goods + "' and ckbianhao='" + warehouse + "'");
    assert(rows.length <= 1, "one stock row of " + goods + " in " + warehouse + ": " + JSON.stringify(rows));
    return rows.length ? rows[0].kcshuliang : null;
}
// The rows of the stock view as "goods@warehouse=quantity", sorted.
function listed(view) {
    var g = view.grid("DBGridEh1");
    var out = [];
    for (var r = 0; r < g.rows; ++r)
        out.push(g.cell(r, "商品名称") + "@" + g.cell(r, "仓库名称") + "=" + g.cell(r, "库存数量"));
    return out.sort().join(",");
}

// ---- Opening stock through the goods list ----
find("category0").click();
onDialog("sp_jiben_frm", function (list) {
    function opening(code, quantities) {
        list.grid("DBGridEh1").select(code);
        onDialog("sp_chushikc_frm", function (w) {
            assert(w.find("goodsLabel").text.indexOf("商品：") == 0, "goods named: " + w.find("goodsLabel").text);
            for (var i = 0; i < quantities.length; ++i) w.find("quantity" + i).setText(quantities[i]);
            w.find("okButton").click();
        });
        list.find("创建期初库存").click();
    }
    opening("SP1", ["10", "4"]);
    opening("SP2", ["5", ""]);
    opening("SP3", ["", "3.5"]);
    close();
});
find("page0_sp_jiben_frm").click();
assert(stock("SP1", "CK1") == 10 && stock("SP1", "CK2") == 4, "orange juice in both warehouses");
assert(stock("SP2", "CK1") == 5 && stock("SP2", "CK2") == null, "cola in the first only");
assert(stock("SP3", "CK2") == 3.5, "screws in the second");
assert(sql("select avgPrice from sp where bianhao='SP1'")[0].avgPrice == 2.5, "average cost kept");

// ---- The stock view: category, warehouse, search; then the count ----
find("category1").click();
onDialog("kc_frm", function (view) {
    assert(listed(view) == "可乐@一号仓=5,橙汁@一号仓=10,橙汁@二号仓=4,螺丝@二号仓=3.5", "every row: " + listed(view));
    assert(view.grid("DBGridEh1").cell(0, "库存金额") != "", "values shown");
    view.find("tree").select("饮料");
    assert(listed(view) == "可乐@一号仓=5,橙汁@一号仓=10,橙汁@二号仓=4", "drinks with juice below: " + listed(view));
    view.find("RzComboBox1").select("一号仓");
    view.find("ck").click();
    assert(listed(view) == "可乐@一号仓=5,橙汁@一号仓=10", "drinks in the first warehouse: " + listed(view));
    view.find("RzEdit3").setText("橙");
    view.find("RzEdit3").key("Enter");
    assert(listed(view) == "橙汁@一号仓=10", "searched: " + listed(view));

    // 10 counted as 7.
    view.grid("DBGridEh1").select(0);
    onDialog("kcpandian_frm", function (count) {
        assert(count.find("RzEdit1").text == "10", "the book quantity offered: " + count.find("RzEdit1").text);
        count.find("RzEdit1").setText("七");
        count.find("okButton").click();
        assert(messages().indexOf("实际库存必须是不小于0的数字") >= 0, "letters refused: " + messages());
        count.find("RzEdit1").setText("7");
        count.find("okButton").click();
    });
    view.find("countAction").click();
    assert(listed(view) == "橙汁@一号仓=7", "the list shows the count: " + listed(view));

    onDialog("kcpd_frm", function (records) {
        var g = records.grid("DBGridEh1");
        assert(g.rows == 1, "one count today: " + g.rows);
        assert(g.cell(0, "盈亏") == "-3" && g.cell(0, "金额") == "-7.50", "difference and value: " + g.cell(0, "盈亏") + " " + g.cell(0, "金额"));
        close();
    });
    view.find("RzBitBtn3").click();

    view.find("qb").click();
    assert(view.grid("DBGridEh1").rows == 4, "all rows again");
    close();
});
find("page1_kc_frm").click();
assert(stock("SP1", "CK1") == 7, "stock counted: " + stock("SP1", "CK1"));
var count = sql("select sl1,sl2,slcha,jine from kcpd");
assert(count.length == 1 && count[0].sl1 == 10 && count[0].sl2 == 7 && count[0].slcha == -3 && count[0].jine == 2.5,
       "count recorded: " + JSON.stringify(count));

// ---- The alarm: 7 + 4 = 11 is not below 8, so the second warehouse is counted empty ----
onDialog("kc_frm", function (view) {
    view.find("RzComboBox1").select("二号仓");
    view.find("ck").click();
    view.find("RzEdit3").setText("橙");
    view.find("RzBitBtn6").click();
    view.grid("DBGridEh1").select(0);
    onDialog("kcpandian_frm", function (c) { c.find("RzEdit1").setText("0"); c.find("okButton").click(); });
    view.find("countAction").click();
    close();
});
find("top_kc_frm").click();
onDialog("warning_frm", function (alarm) {
    var g = alarm.grid("DBGridEh1");
    var rows = [];
    for (var r = 0; r < g.rows; ++r) rows.push(g.cell(r, "商品名称") + "=" + g.cell(r, "库存数量") + "/" + g.cell(r, "最近供货商"));
    rows.sort();
    assert(rows.join(",") == "橙汁=7/果品批发,螺丝=3.5/", "juice and screws below their lower limits: " + rows.join(","));
    alarm.find("aboveButton").click();
    assert(g.rows == 0, "nothing above an upper limit");
    close();
});
find("top_warning_frm").click();
