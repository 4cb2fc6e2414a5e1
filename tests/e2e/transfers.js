// A transfer through the windows of page 5: the warehouses through the warehouse list (the
// source refused as the target), two screws by barcode, twelve sized tiles through the goods
// picker and the line dialog with the short-stock question answered No, then Yes. The transfer
// is then deleted from its list after the stock rows it must restore have gone: the triggers of
// transfers.file.sql and transfers.server.sql purge every stock and sized-stock row that falls
// to zero, as the stock view's "去除零库存商品" does between two operations. Stock and sized stock per warehouse end as they
// were before the transfer.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
function state() {
    return {
        kc: sql("select spbianhao,ckbianhao,kcshuliang from kc order by spbianhao,ckbianhao"),
        floor: sql("select spbianhao,ckbianhao,guige,js,sl from floor order by spbianhao,ckbianhao,guige")
    };
}
function stock(goods, warehouse) {
    var rows = sql("select kcshuliang from kc where spbianhao='" + goods + "' and ckbianhao='" + warehouse + "'");
    return rows.length ? rows[0].kcshuliang : null;
}
var before = state();

// ---- The transfer, from page 5 ----
find("category5").click();
var number = null;
onDialog("diaoboz_frm", function (w) {
    function pickWarehouse(button, rows) {
        onDialog("ck_jiben_frm", function (list) {
            var g = list.grid("DBGridEh1");
            rows.forEach(function (r) { g.select(r); g.doubleClick(); });
        });
        w.find(button).click();
    }
    pickWarehouse("ck0Button", [0]);
    assert(w.find("ck0").text == "一号仓", "source picked: " + w.find("ck0").text);
    // The source is refused as the target; the list stays open for the next choice.
    pickWarehouse("ck1Button", [0, 1]);
    assert(messages().indexOf("调出仓库 和调入仓库不能是同一个仓库") >= 0, "same warehouse refused: " + messages());
    assert(w.find("ck1").text == "二号仓", "target picked: " + w.find("ck1").text);

    // Two screws by barcode: the second scan adds to the first line.
    for (var i = 0; i < 2; ++i) {
        w.find("tiaoxingma").setText("111");
        w.find("tiaoxingma").key("Enter");
    }
    assert(w.grid("DBGridEh1").rows == 1, "one line of screws: " + w.grid("DBGridEh1").rows);

    // Twelve tiles of 60x60 through the picker, where the source holds ten.
    var dialogStayed = false;
    onDialog("sp_jiben_frm1", function (picker) {
        var goods = picker.grid("DBGridEh1");
        var row = -1;
        for (var r = 0; r < goods.rows; ++r)
            for (var c = 0; c < 4; ++c)
                if (goods.cell(r, c) == "地砖") row = r;
        assert(row >= 0, "the tiles are in the picker");
        onDialog("diaoboxg_frm", function (d) {
            d.find("sizeBox").select("60x60");
            d.find("RzEdit2").setText("12");
            answer("No");  // "库存数量不足是否继续添加?"
            d.find("okButton").click();
            dialogStayed = d.visible;
            answer("Yes");
            d.find("okButton").click();
        });
        goods.select(row);
        goods.doubleClick();
        picker.find("okButton").click();
    });
    w.find("addGoodsButton").click();
    assert(dialogStayed, "No keeps the line dialog open");
    assert(w.grid("DBGridEh1").rows == 2, "two lines: " + w.grid("DBGridEh1").rows);
    assert(messages().filter(function (m) { return m == "库存数量不足是否继续添加?"; }).length == 2,
           "the short-stock question was asked twice: " + messages());

    w.find("bz").setText("补货");
    answer("No");  // "是否打印单据"
    w.find("RzBitBtn1").click();
    assert(messages().indexOf("添加成功") >= 0, "saved: " + messages());
    assert(messages().indexOf("是否打印单据") >= 0, "the print option asks: " + messages());
    assert(w.grid("DBGridEh1").rows == 0, "a new transfer starts empty");
    assert(w.find("ck0").text == "一号仓" && w.find("ck1").text == "二号仓", "the warehouses stay");
    w.find("RzBitBtn2").click();
});
find("page5_diaoboz_frm").click();

var header = one("select * from diaoboz");
number = header.liushuihao;
assert(header.zshuliang == 14 && header.beizhu == "补货" && header.ckbianhao0 == "CK1" && header.ckbianhao1 == "CK2",
       "the transfer's header: " + JSON.stringify(header));
assert(one("select count(*) as n from diaoboc where liushuihao='" + number + "'").n == 2, "two lines stored");
assert(stock("SP1", "CK1") === null, "the emptied screw row was purged");
assert(stock("SP1", "CK2") == 2, "two screws in CK2: " + stock("SP1", "CK2"));
assert(stock("SP2", "CK1") == -2 && stock("SP2", "CK2") == 15, "tiles moved: " + JSON.stringify(state().kc));
assert(sql("select * from floor where ckbianhao='CK1'").length == 0, "the emptied sized row was purged");
assert(one("select sl from floor where ckbianhao='CK2'").sl == 12, "twelve tiles of 60x60 in CK2");

// ---- The list: view, then delete after asking ----
onDialog("diaoboz_ck_frm", function (list) {
    var rows = list.grid("DBGridEh1");
    assert(rows.rows == 1, "today's transfer is listed: " + rows.rows);
    rows.select(0);
    onDialog("diaoboz_xx_frm", function (v) {
        assert(v.find("bianhao").text == number, "the view shows " + v.find("bianhao").text);
        assert(v.find("ck0").text == "一号仓" && v.find("ck1").text == "二号仓", "the view's warehouses");
        assert(v.grid("DBGridEh1").rows == 2, "the view's lines");
        v.find("backButton").click();
    });
    list.find("viewAction").click();
    answer("No");  // "确实要删除所选中的数据么?"
    list.find("deleteAction").click();
    assert(rows.rows == 1, "No keeps the transfer");
    answer("Yes");
    list.find("deleteAction").click();
    assert(rows.rows == 0, "the list is empty after the deletion: " + rows.rows);
});
find("page5_diaoboz_ck_frm").click();
assert(messages().indexOf("确实要删除所选中的数据么?") >= 0, "the deletion asked: " + messages());
assert(messages().indexOf("删除失败") < 0, "the deletion did not fail: " + messages());
assert(one("select count(*) as n from diaoboz").n == 0 && one("select count(*) as n from diaoboc").n == 0,
       "the transfer is gone");

var after = state();
for (var table in before)
    assert(JSON.stringify(after[table]) == JSON.stringify(before[table]),
           table + " as before the transfer:\n" + JSON.stringify(before[table]) + "\n" + JSON.stringify(after[table]));
log("transfers: " + number);
