// Walks the main window as a user would at 1366×768 and takes a picture of the whole screen
// with each window open: every category page, then every button of it, the top buttons and the
// menu items. Two documents are entered first so that lists and views have rows.
// run.sh prepares the shop and runs this; the pictures go to <program folder>/screens.
onDialog("Company_frm", function (w) { w.find("edtName").setText("杭州锦绣五金建材商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
var out = folder() + "/screens/";
var shot = 0;
function picture(name) {
    shot += 1;
    var file = out + (shot < 10 ? "0" : "") + shot + "_" + name + ".png";
    screenshot(file, "screen");
    log(file);
}

function enter(win, barcodes) {
    for (var i = 0; i < barcodes.length; ++i) {
        win.find("tiaoxingma").setText(barcodes[i]);
        win.find("tiaoxingma").key("Enter");
    }
}

// A purchase of five goods, paid in full.
var buy = open("jinhuo_xs_frm");
enter(buy, ["6900001", "6900002", "6900002", "6900005", "6900007", "6900018"]);
picture("jinhuo_xs_frm_lines");
buy.find("sfjine").setText(buy.find("yfjine").text);
answer("No");
buy.find("RzBitBtn1").click();
buy.find("RzBitBtn2").click();

// A sale on credit to the first customer.
var sale = open("xs_xs_frm");
sale.find("ghshang").setText("hzxhq");
sale.find("ghshang").key("Enter");
enter(sale, ["6900006", "6900010", "6900010", "6900014", "6900003"]);
sale.find("sfjine").setText("100");
sale.find("sfjine").key("Enter");
picture("xs_xs_frm_lines");
onDialog("xs_ts_frm", function (w) { wait(200); picture("xs_ts_frm"); w.find("RzBitBtn1").click(); });
answer("No");
sale.find("RzBitBtn1").click();
sale.find("RzBitBtn2").click();
log("documents: " + messages().join(" / "));

// The goods picker and the line dialog of a purchase, then the views of both documents.
var entry = open("jinhuo_xs_frm");
onDialog("sp_jiben_frm1", function (w) {
    wait(200);
    picture("sp_jiben_frm1");
    onDialog("jinhuo_xz_frm", function (d) {
        d.find("RzEdit2").setText("3");
        d.find("RzEdit2").key("Tab");
        wait(200);
        picture("jinhuo_xz_frm");
    });
    var goods = w.grid("DBGridEh1");
    goods.select(1);
    goods.doubleClick();
});
entry.find("addGoodsButton").click();
close();
[["jinhuo_ck_frm", "xiangxijh_frm"], ["xs_ck_frm", "xs_ckxx_frm"]].forEach(function (pair) {
    var list = open(pair[0]);
    list.grid("DBGridEh1").select(0);
    onDialog(pair[1], function (w) { wait(200); picture(pair[1]); });
    list.find("viewAction").click();
    close();
});

picture("main");
var pages = [
    ["ywy_jiben_frm", "ghs_jiben_frm", "ck_jiben_frm", "gscc_jiben_frm", "kh_jiben_frm", "sp_jiben_frm", "qtgn_frm"],
    ["jinhuo_xs_frm", "gsth_xs_frm", "gsth_ck_frm", "jinhuo_ck_frm", "kc_frm"],
    ["xs_xs_frm", "khth_xs_frm", "xs_ck_frm", "khth_ck_frm", "kc_frm"],
    ["tj_jh_frm", "tj_jhmx_frm", "tj_jhfl_frm", "tj_yybb_frm", "tj_cwtj_frm", "tj_frm", "tj_mx_frm", "tj_fl_frm"],
    ["gsccmx_frm", "jf_xs_frm", "ghswldk_frm", "jf_ck_frm", "gsqtsrlb_frm", "gsqtsr_frm", "gsqtzc_frm", "gsqtzclb_frm", "khwldk_frm"],
    ["warning_frm", "kc_frm", "cfsp_pt_frm", "kbcaifen_frm", "kbzengjia_frm", "khyd_ck_frm", "kh_yuding_frm", "gs_yuding_frm", "gsyd_ck_frm", "diaoboz_ck_frm", "diaoboz_frm"]
];
var skipped = [];
// The layout and keyboard checker over every window opened.
var faults = [];
function openFrom(control, target) {
    if (!exists(control)) { skipped.push(target + " (no button)"); return; }
    var button = find(control);
    if (!button.enabled) { skipped.push(target + " (greyed)"); return; }
    log("open " + control);
    var seen = false;
    onDialog(target, function (w) {
        seen = true;
        wait(200);
        picture(target);
        var found = violations();
        if (found.length) { faults.push(target); log(target + ": " + found.join(" | ")); }
    });
    button.click();
    if (!seen) skipped.push(target + " (did not open: " + messages().slice(-1) + ")");
}
for (var p = 0; p < pages.length; ++p) {
    find("category" + p).click();
    picture("page" + p);
    for (var i = 0; i < pages[p].length; ++i) openFrom("page" + p + "_" + pages[p][i], pages[p][i]);
}
var tops = ["hytixing_frm"];
for (var t = 0; t < tops.length; ++t) openFrom("top_" + tops[t], tops[t]);
var menus = ["logpass_frm", "Fbackup", "Company_frm", "updata_frm", "print_option_frm", "qxjl_frm", "czrz_frm",
             "xiaopiao_set_frm"];
for (var m = 0; m < menus.length; ++m) openFrom("menu_" + menus[m], menus[m]);
// The counter's own dialogs: the label scale from 单据设置, and 取单 with two parked sales.
function checked(name) {
    wait(200);
    picture(name);
    var found = violations();
    if (found.length) { faults.push(name); log(name + ": " + found.join(" | ")); }
}
onDialog("print_option_frm", function (w) {
    onDialog("scale_set_frm", function (d) { checked("scale_set_frm"); d.find("cancel").click(); });
    w.find("scaleButton").click();
    w.find("cancel").click();
});
find("menu_print_option_frm").click();
var parked = open("xs_xs_frm");
enter(parked, ["6900006", "6900010"]);
parked.find("parkButton").click();
parked = open("xs_xs_frm");
enter(parked, ["6900014"]);
onDialog("qudan_frm", function (d) { checked("qudan_frm"); d.find("cancelButton").click(); });
answer("Yes");  // "先把当前的销售单临时保存吗？"
parked.find("takeButton").click();
parked.find("RzBitBtn2").click();
// Further units: the goods dialog's page of units, a box's code at the counter, the line dialog's
// unit and the refund through several accounts.
var goodsList = open("sp_jiben_frm");
scan("6910003");  // a box's code finds its goods in the list
onDialog("spcz_caozuo_frm", function (d) {
    d.find("RzPageControl1").select("单位条码");
    checked("spcz_caozuo_frm_units");
    d.find("RzBitBtn2").click();
});
goodsList.find("RzToolButton3").click();
close();
var counter = open("xs_xs_frm");
// A box is more than the stock ("库存数量不足是否继续添加?"), asked for the box's line and for
// the line of single nuts, not again when the box's line grows.
answer("Yes");
answer("Yes");
enter(counter, ["6910003", "6910003", "6900003"]);
checked("xs_xs_frm_units");
counter.find("RzBitBtn2").click();
var refund = open("khth_xs_frm");
enter(refund, ["6900003"]);
refund.find("sfjine").setText("0.30");
onDialog("fzhtk_frm", function (d) { checked("fzhtk_frm"); d.find("cancelButton").click(); });
refund.find("tendersButton").click();
refund.find("RzBitBtn2").click();
log("not opened: " + skipped.join(", "));
log("windows the checker faults: " + (faults.length ? faults.join(", ") : "none"));
