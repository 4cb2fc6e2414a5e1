// e2e: workbooks
// Goods loaded from spreadsheets through the goods list's import wizard: three from an Excel
// 97-2003 workbook into 饮料 and three from an .xlsx workbook into 酒类 (a price typed as text, a
// date column left unmapped, a name with an emoji). Two of them get opening stock, and the stock
// view, which shows the attribute tree in this shop, narrows to one factory's goods.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}

// The wizard from the goods list: the category, the file, the sheet, the proposed mapping, the
// import.
function importInto(list, category, file, rows) {
    onDialog("h_sp_fenlei", function (c) {
        c.find("RzTreeView1").select(category);
        c.find("RzBitBtn1").click();
    });
    onDialog("sp_dr_frm", function (w) {
        w.find("fileEdit").setText(folder() + "/" + file);
        w.find("nextButton").click();
        // The first row titles the columns.
        assert(w.grid("sheetGrid").rows == rows && w.grid("sheetGrid").header(0) == "商品名称",
               file + ": the sheet's rows under its titles: " + w.grid("sheetGrid").rows + " " + w.grid("sheetGrid").header(0));
        w.find("nextButton").click();
        // Every titled column is proposed for the goods field of that caption.
        assert(w.find("mapping0").text == "商品名称" && w.find("mapping5").text == "厂家",
               file + ": mapping proposed: " + w.find("mapping0").text + "/" + w.find("mapping5").text);
        w.find("nextButton").click();
        w.find("importButton").click();
        assert(messages().indexOf("数据导入成功") >= 0, file + " imported: " + messages());
        assert(w.grid("goodsGrid").rows == rows, file + ": the imported goods shown: " + w.grid("goodsGrid").rows);
        close();
    });
    list.find("导入(*.xls)").click();
}

find("category0").click();
onDialog("sp_jiben_frm", function (list) {
    // A file that is not a workbook is refused and nothing is imported.
    onDialog("h_sp_fenlei", function (c) { c.find("RzTreeView1").select("饮料"); c.find("RzBitBtn1").click(); });
    onDialog("sp_dr_frm", function (w) {
        w.find("fileEdit").setText(folder() + "/data/sys.ini");
        w.find("nextButton").click();
        assert(messages().join("").indexOf("不是xls文件") >= 0, "an ini file refused: " + messages());
        close();
    });
    list.find("导入(*.xls)").click();
    assert(sql("select count(*) as n from sp")[0].n == 0, "nothing imported from a bad file");

    importInto(list, "饮料", "goods.xls", 3);
    importInto(list, "酒类", "goods.xlsx", 3);

    function opening(name, quantities) {
        list.grid("DBGridEh1").select(one("select bianhao from sp where mingcheng='" + name + "'").bianhao);
        onDialog("sp_chushikc_frm", function (w) {
            for (var i = 0; i < quantities.length; ++i) w.find("quantity" + i).setText(quantities[i]);
            w.find("okButton").click();
        });
        list.find("创建期初库存").click();
    }
    opening("苹果汁", ["12", ""]);
    opening("青岛啤酒", ["48", "24"]);
    close();
});
find("page0_sp_jiben_frm").click();

// ---- The goods as the spreadsheets gave them ----
assert(sql("select count(*) as n from sp where spfl='S1'")[0].n == 3, "three drinks");
assert(sql("select count(*) as n from sp where spfl='S2'")[0].n == 3, "three beers");
var juice = one("select bianhao,tiaoxingma,guige,danwei,lsjia,scchangjia,xianxian,pinyin from sp where mingcheng='苹果汁'");
assert(juice.tiaoxingma == "6901001" && juice.guige == "1L" && juice.lsjia == 6.5 && juice.xianxian == 5,
       "the .xls row: " + JSON.stringify(juice));
assert(juice.pinyin == "pgz", "the pinyin of every row: " + juice.pinyin);
var beer = one("select bianhao,lsjia,scchangjia,pinyin from sp where mingcheng='青岛啤酒'");
assert(beer.lsjia == 4.5 && beer.scchangjia == "青岛啤酒厂", "the .xlsx row, price typed as text: " + JSON.stringify(beer));
one("select bianhao from sp where mingcheng='🍺精酿'");
var codes = sql("select distinct bianhao from sp");
assert(codes.length == 6, "every goods item its own code: " + JSON.stringify(codes));

// ---- Opening stock, and the stock view by attribute ----
assert(one("select kcshuliang from kc where spbianhao='" + juice.bianhao + "' and ckbianhao='CK1'").kcshuliang == 12, "juice in stock");
assert(one("select kcshuliang from kc where spbianhao='" + beer.bianhao + "' and ckbianhao='CK2'").kcshuliang == 24, "beer in the second warehouse");

onDialog("kc_frm", function (view) {
    var g = view.grid("DBGridEh1");
    assert(g.rows == 3, "every stock row: " + g.rows);
    view.find("tree").select("青岛啤酒厂");
    var names = [];
    for (var r = 0; r < g.rows; ++r) names.push(g.cell(r, "商品名称") + "@" + g.cell(r, "仓库名称") + "=" + g.cell(r, "库存数量"));
    assert(names.sort().join(",") == "青岛啤酒@一号仓=48,青岛啤酒@二号仓=24", "one factory's goods: " + names.join(","));
    view.find("tree").select("汇源果业");
    assert(g.rows == 1 && g.cell(0, "商品名称") == "苹果汁", "the other factory: " + g.rows);
    close();
});
find("category1").click();
find("page1_kc_frm").click();
