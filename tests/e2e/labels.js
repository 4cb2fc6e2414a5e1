// Goods labels from the goods list: the bread without a barcode gets an in-store EAN-13 through
// "生成条码"; then labels for the three drinks and snacks (an EAN-13, an EAN-8 and a Code 128 with
// letters) go to a PDF file through "打印标签", one label a page. The label tests read the
// barcodes of such files back with a decoder; here the pages are counted.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

var pdf = folder() + "/标签.pdf";
function pages(path) {
    return (readText(path).match(/\/Type\s*\/Page(?!s)/g) || []).length;
}

onDialog("sp_jiben_frm", function (list) {
    var goods = list.grid("DBGridEh1");
    assert(goods.rows == 4, "four goods: " + goods.rows);

    // ---- 生成条码 for the bread ----
    goods.select(3);
    answer("Yes");
    list.find("生成条码").click();
    assert(messages().indexOf("为所选的 1 种没有条形码的商品生成店内条码？") >= 0, "asked: " + messages());
    assert(messages().indexOf("已为 1 种商品生成条形码") >= 0, "told: " + messages());
    var bread = sql("select tiaoxingma from sp where bianhao='SP4'")[0].tiaoxingma;
    assert(bread == "2000000000015", "the first in-store code: " + bread);
    assert(sql("select tiaoxingma from sp where bianhao='SP1'")[0].tiaoxingma == "6901234567892",
           "a goods item with a barcode keeps it");

    // ---- 打印标签 for the first three rows, chosen by keys ----
    goods.select(0);
    goods.key("Shift+Down");
    goods.key("Shift+Down");
    onDialog("labelPrintDialog", function (d) {
        var table = d.grid("goodsTable");
        assert(table.rows == 3, "three goods in the label dialog: " + table.rows);
        assert(table.cell(0, "商品名称") == "可口可乐" && table.cell(2, "商品名称") == "散装花生",
               "the goods chosen: " + table.cell(0, 0) + "/" + table.cell(2, 0));
        // By stock: 2 + 1 cola, 4 cans, no peanuts below zero; then one each again.
        d.find("byStockBox").check(true);
        assert(table.cell(0, "张数") == "3" && table.cell(1, "张数") == "4" && table.cell(2, "张数") == "0",
               "counts from stock: " + table.cell(0, 4) + "," + table.cell(1, 4) + "," + table.cell(2, 4));
        assert(d.find("totalLabel").text == "共 7 张", d.find("totalLabel").text);
        d.find("byStockBox").check(false);
        assert(d.find("totalLabel").text == "共 3 张", d.find("totalLabel").text);
        d.find("sizeBox").setText("50×30 mm");
        d.find("priceLevelBox").setText("批发价");

        onDialog("pdfFileDialog", function (f) {
            f.find("fileNameEdit").setText(pdf);
            f.find("fileNameEdit").key("Enter");
        });
        d.find("pdfButton").click();
        assert(messages().indexOf("已导出 3 张标签：" + pdf) >= 0, "exported: " + messages());
        d.find("closeButton").click();
    });
    list.find("打印标签").click();
    close();
});
find("page0_sp_jiben_frm").click();

assert(files(folder()).indexOf("标签.pdf") >= 0, "the PDF file is there: " + files(folder()));
assert(pages(pdf) == 3, "three pages, one a label: " + pages(pdf));
// The choices are kept for the next time.
var ini = readText(folder() + "/data/sys.ini");
assert(ini.indexOf("[biaoqian]") >= 0 && ini.indexOf("jiagelie=pfjia") >= 0 && ini.indexOf("width=50") >= 0,
       "the choices kept: " + ini.substr(ini.indexOf("[biaoqian]"), 200));
