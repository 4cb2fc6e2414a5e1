// Bundles and splitting through the real windows. A tool kit of two screws and three nuts is added
// in the goods list and composed in the bundle window that its goods dialog opens (the warehouse
// through the warehouse list, the components through the goods picker and the component dialog).
// On page 5, four kits are assembled in 一号仓, where the nuts run short (the question is answered
// No, then Yes), and one is split back. A case of beer is split into 24 bottles, which creates the
// bottle goods item through the detail goods dialog; the next split shows the stored bottle and
// recombines 24 bottles into a case. Stock per warehouse, dbsp, cfptsp and sp.avgPrice are
// checked after every step.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
function stock(goods, warehouse) {
    var rows = sql("select kcshuliang from kc where spbianhao='" + goods + "' and ckbianhao='" + warehouse + "'");
    return rows.length ? rows[0].kcshuliang : null;
}
// The row of a goods grid that shows the name in one of its first columns.
function rowOf(g, name) {
    for (var r = 0; r < g.rows; ++r)
        for (var c = 0; c < 5; ++c)
            if (g.cell(r, c) == name) return r;
    fail(name + " is not in the grid");
}
function pickFirstWarehouse() {
    onDialog("ck_jiben_frm", function (list) {
        list.grid("DBGridEh1").select(0);
        list.grid("DBGridEh1").doubleClick();
    });
}

// ---- The kit: added in the goods list, composed in the bundle window ----
onDialog("sp_jiben_frm", function (w) {
    grid("RzTreeView1").select("五金");
    onDialog("spcz_caozuo_frm", function (d) {
        d.find("mingcheng").setText("五金工具包");
        d.find("sfkb").select("是");
        d.find("lsjia").setText("40");
        onDialog("kbsp_frm", function (b) {
            assert(b.find("spbh").text == "五金工具包", "the kit's name: " + b.find("spbh").text);
            assert(b.find("spshuliang").text == "0", "composing moves no stock");
            b.find("addGoodsAction").click();
            assert(messages().indexOf("请您先选择要选择的仓库") >= 0, "the warehouse comes first");
            pickFirstWarehouse();
            b.find("ckButton").click();
            assert(b.find("ck").text == "一号仓", "warehouse: " + b.find("ck").text);
            onDialog("sp_jiben_frm1", function (p) {
                var g = p.grid("DBGridEh1");
                onDialog("kbsp_xz_frm", function (x) {
                    x.find("RzEdit2").setText("2");
                    x.find("addAnotherButton").click();
                });
                g.select(rowOf(g, "不锈钢螺丝"));
                g.doubleClick();
                onDialog("kbsp_xz_frm", function (x) {
                    x.find("RzEdit2").setText("3");
                    x.find("okButton").click();
                });
                g.select(rowOf(g, "六角螺母"));
                g.doubleClick();
            });
            b.find("addGoodsAction").click();
            assert(b.grid("DBGridEh1").rows == 2, "two components: " + b.grid("DBGridEh1").rows);
            b.find("RzBitBtn1").click();
        });
        d.find("RzBitBtn1").click();
    });
    w.find("RzToolButton1").click();
});
find("page0_sp_jiben_frm").click();

var kit = one("select bianhao, avgPrice from sp where mingcheng='五金工具包'");
assert(kit.avgPrice == 20.5, "the kit's average cost is 2 × 2.00 + 3 × 5.50: " + kit.avgPrice);
var parts = sql("select spbianhao, spshuliang, kbchangku, chushi from dbsp where sp='" + kit.bianhao + "' order by bianhao");
assert(JSON.stringify(parts) == JSON.stringify([
    {spbianhao: "SP1", spshuliang: 2, kbchangku: "CK1", chushi: 0},
    {spbianhao: "SP2", spshuliang: 3, kbchangku: "CK1", chushi: 0}]), "the composition: " + JSON.stringify(parts));
assert(stock("SP1", "CK1") == 10 && stock(kit.bianhao, "CK1") === null, "composing moved no stock");

// ---- Four kits assembled in 一号仓, one split back ----
find("category5").click();
function moveKits(windowName, count, answers) {
    onDialog(windowName, function (w) {
        onDialog("sp_jiben_frm1", function (p) {
            var g = p.grid("DBGridEh1");
            assert(g.rows == 1, "only bundles are offered: " + g.rows);
            g.select(0);
            g.doubleClick();
        });
        w.find("spbhButton").click();
        assert(w.find("spbh").text == "五金工具包", "the kit is picked: " + w.find("spbh").text);
        assert(w.grid("DBGridEh1").rows == 2, "its composition is shown");
        pickFirstWarehouse();
        w.find("ckButton").click();
        w.find("spshuliang").setText(count);
        // One click of "确定" per answer; null: no question is expected.
        answers.forEach(function (a) {
            if (a) answer(a);
            w.find("RzBitBtn1").click();
        });
    });
    find("page5_" + windowName).click();
}
moveKits("kbzengjia_frm", "4", ["No", "Yes"]);
assert(messages().filter(function (m) { return m == "六角螺母库存数量为10数量不足\n是否继续添加"; }).length == 2,
       "the short nuts were asked about twice: " + messages());
assert(stock(kit.bianhao, "CK1") == 4 && stock("SP1", "CK1") == 2 && stock("SP2", "CK1") == -2,
       "four kits assembled: " + JSON.stringify(sql("select * from kc")));
assert(stock("SP1", "CK2") == 7, "二号仓 is left alone");
assert(sql("select chushi from dbsp where sp='" + kit.bianhao + "' and chushi=4").length == 2, "chushi counts four");

moveKits("kbcaifen_frm", "1", [null]);
assert(stock(kit.bianhao, "CK1") == 3 && stock("SP1", "CK1") == 4 && stock("SP2", "CK1") == 1,
       "one kit split: " + JSON.stringify(sql("select * from kc")));
assert(sql("select chushi from dbsp where sp='" + kit.bianhao + "' and chushi=3").length == 2, "chushi counts three");
assert(one("select avgPrice from sp where bianhao='" + kit.bianhao + "'").avgPrice == 20.5,
       "adding and splitting leave the average cost alone");

// ---- A case split into 24 bottles, then 24 bottles recombined into a case ----
var bottle = null;
function splitCase(quantity, firstSplit) {
    onDialog("cfsp_pt_frm", function (w) {
        pickFirstWarehouse();
        w.find("ckButton").click();
        if (firstSplit) {
            w.find("mxsl").setText("24");
            onDialog("cfsp_tj_frm", function (d) {
                assert(d.find("lsjia").text == "3.00", "the bottle's retail price is a 24th: " + d.find("lsjia").text);
                d.find("mingcheng").setText("青岛啤酒(瓶)");
                d.find("danwei").setText("瓶");
                d.find("RzBitBtn1").click();
            });
        }
        onDialog("sp_jiben_frm1", function (p) {
            var g = p.grid("DBGridEh1");
            g.select(rowOf(g, "青岛啤酒(箱)"));
            g.doubleClick();
        });
        w.find("spbhButton").click();
        assert(w.find("mxsl").text == "24", "the ratio: " + w.find("mxsl").text);
        assert(w.grid("DBGridEh1").rows == 1, "one detail goods");
        w.find("spshuliang").setText(quantity);
        w.find("RzBitBtn1").click();
    });
    find("page5_cfsp_pt_frm").click();
    assert(messages()[messages().length - 1] == "拆分成功", "split: " + messages());
}
splitCase("2", true);
var record = one("select spbianhao, sp, mxsl from cfptsp");
bottle = record.sp;
assert(record.spbianhao == "SP3" && record.mxsl == 24, "the split record: " + JSON.stringify(record));
var b = one("select mingcheng, danwei, lsjia, jinjia, avgPrice from sp where bianhao='" + bottle + "'");
assert(b.mingcheng == "青岛啤酒(瓶)" && b.danwei == "瓶" && b.lsjia == 3 && b.jinjia == 2, "the bottle: " + JSON.stringify(b));
assert(stock("SP3", "CK1") == 8 && stock(bottle, "CK1") == 48, "2 cases became 48 bottles");

splitCase("-1", false);
assert(stock("SP3", "CK1") == 9 && stock(bottle, "CK1") == 24, "24 bottles became a case again");
assert(one("select count(*) as n from cfptsp").n == 1, "one split record");
log("bundles: kit " + kit.bianhao + ", bottle " + bottle);
