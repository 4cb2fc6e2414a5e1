// A customer who bought on credit pays by partner and against the document, the company pays a
// supplier, and an income and an expense are booked and the income deleted again; after each
// step the balances, the account, its movements and the ledgers say the same.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function one(select) {
    var rows = sql(select);
    assert(rows.length == 1, "one row of " + select + ": " + JSON.stringify(rows));
    return rows[0];
}
function cash() { return one("select jine from gscc where bianhao='ZH1'").jine; }
function pickStaff(w) {
    onDialog("ywy_jiben_frm1", function (list) {
        var g = list.grid("DBGridEh1");
        g.select(0);
        g.doubleClick();
    });
}
// Accounts hold their opening balance plus their movements.
function booksAgree(what) {
    var moved = one("select sum(jine) as s from gsccmx").s;
    assert(Math.abs(cash() - (1000 + moved)) < 0.0001,
           what + ": the account " + cash() + " is 1000 plus its movements " + moved);
}

// ---- A sale of 100 on credit ----
var win = open("xs_xs_frm");
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
win.find("tiaoxingma").setText("111");
win.find("tiaoxingma").key("Enter");
win.find("tiaoxingma").setText("111");
win.find("tiaoxingma").key("Enter");
win.find("sfjine").setText("0");
win.find("sfjine").key("Enter");
var sale = win.find("bianhao").text;
onDialog("xs_ts_frm", function (w) { w.find("RzBitBtn1").click(); });
answer("No");  // "是否打印单据"
win.find("RzBitBtn1").click();
win.find("RzBitBtn2").click();
var customer = one("select qiankuanje,yucunje from khinfo where bianhao='KH1'");
assert(customer.qiankuanje == 100 && customer.yucunje == 0, "the customer owes 100: " + JSON.stringify(customer));

// ---- The customer pays 30 by partner, from the top link "应收应付" ----
var ledgerOpened = false, saleViewed = false;
onDialog("khwldk_frm", function (w) {
    assert(w.find("currentName").text == "李四", "the customer is current: " + w.find("currentName").text);
    assert(w.find("RzDBEdit3").text == "100.00", "owes 100: " + w.find("RzDBEdit3").text);
    assert(w.find("gscc").text == "现金001", "the default account: " + w.find("gscc").text);
    pickStaff(w);
    w.find("ywyButton").click();
    assert(w.find("ywy").text == "张三", "the handler was picked: " + w.find("ywy").text);
    w.find("RzEdit5").setText("30");
    w.find("RzEdit6").setText("部分还款");
    answer("Yes");  // "确认 李四 打款 30.00 元？"
    answer("No");  // "是否打印单据"
    w.find("RzBitBtn2").click();
    assert(messages().indexOf("打款成功") >= 0, "paid: " + messages());
    assert(w.find("RzDBEdit3").text == "70.00", "owes 70 now: " + w.find("RzDBEdit3").text);
    // The ledger, newest first: the payment, then the sale, whose row opens the sale.
    onDialog("khhkmx_frm", function (l) {
        ledgerOpened = true;
        var rows = l.grid("DBGridEh1");
        assert(rows.rows == 2, "two ledger rows: " + rows.rows);
        assert(rows.cell(0, "类型") == "减欠款" && rows.cell(0, "金额") == "30.00",
               "the payment first: " + rows.cell(0, "类型") + " " + rows.cell(0, "金额"));
        onDialog("xs_ckxx_frm", function (v) {
            saleViewed = v.find("bianhao").text == sale;
            v.find("backButton").click();
        });
        rows.select(1);
        rows.doubleClick();
    });
    w.grid("DBGridEh1").doubleClick();
    w.find("closeButton").click();
});
find("top_khwldk_frm").click();
assert(ledgerOpened && saleViewed, "the ledger opened and its sale row showed the sale");
customer = one("select qiankuanje,yucunje from khinfo where bianhao='KH1'");
assert(customer.qiankuanje == 70 && customer.yucunje == 0, "netted to 70 owed: " + JSON.stringify(customer));
assert(cash() == 1030, "the account grew by 30: " + cash());
var movement = one("select jine,mx,khmc from gsccmx where mx='客户给公司打款'");
assert(movement.jine == 30 && movement.khmc == "李四", "the movement: " + JSON.stringify(movement));
var row = one("select jine,zhanghao,beizhu,ywy from khhk where leixing='减欠款'");
assert(row.jine == 30 && row.zhanghao == "ZH1" && row.beizhu == "部分还款" && row.ywy == "YWY1",
       "the ledger row: " + JSON.stringify(row));
booksAgree("after the payment by partner");

// ---- 20 against the sale, from the sales list ----
var sales = open("xs_ck_frm");
sales.grid("DBGridEh1").select(0);
onDialog("djhk_frm", function (w) {
    assert(w.find("RzDBEdit3").text == "100.00", "the sale owes 100: " + w.find("RzDBEdit3").text);
    assert(w.find("ywy").text == "张三", "the operator's staff member is preset");
    w.find("RzEdit5").setText("20");
    answer("Yes");  // "确认 李四 打款 20.00 元？"
    w.find("RzBitBtn2").click();
});
sales.find("repayAction").click();
var header = one("select djzhuangtai,sfshangchuan from yewuzhu where liushuihao='" + sale + "'");
assert(header.djzhuangtai == 80 && header.sfshangchuan.indexOf("还款20") > 0,
       "the sale owes 80 with its note: " + JSON.stringify(header));
customer = one("select qiankuanje,yucunje from khinfo where bianhao='KH1'");
assert(customer.qiankuanje == 70 && customer.yucunje == 20, "no netting here: " + JSON.stringify(customer));
assert(cash() == 1050, "the account grew by 20: " + cash());
assert(sales.grid("DBGridEh1").cell(0, "欠款金额") == "80.00", "the list was read again");
sales.find("deleteAction").click();  // refused before any question
assert(messages().indexOf("此单据有还款记录，不能删除") >= 0, "the repaid sale stays: " + messages());
assert(one("select count(*) as n from yewuzhu").n == 1, "the sale is still there");
close();
booksAgree("after the repayment");

// ---- The company pays the supplier 40 of the 100 it owes ----
onDialog("ghswldk_frm", function (w) {
    pickStaff(w);
    w.find("ywyButton").click();
    w.find("reducePayable").check();
    w.find("RzEdit5").setText("40");
    answer("Yes");  // "确认 五金厂 打款 40.00 元？"
    answer("No");
    w.find("RzBitBtn2").click();
    w.find("closeButton").click();
});
find("category4").click();
find("page4_ghswldk_frm").click();
var supplier = one("select qiankuanje,yucunje from gy where bianhao='GHS1'");
assert(supplier.qiankuanje == 0 && supplier.yucunje == 60, "the company owes 60: " + JSON.stringify(supplier));
assert(cash() == 1010, "the account fell by 40: " + cash());
assert(one("select count(*) as n from gyhk where leixing='减应付' and jine=40").n == 1, "supplier ledger");
booksAgree("after paying the supplier");

// ---- An income and an expense ----
function book(window, item, amount) {
    onDialog(window, function (w) {
        w.find(window == "gsqtsr_frm" ? "srxm" : "zcxm").setText(item);
        pickStaff(w);
        w.find("ywybhButton").click();
        w.find("RzEdit2").setText(amount);
        answer("No");
        w.find("RzBitBtn1").click();
        assert(w.find("RzEdit2").text == "", "the amount is cleared for the next record");
        w.find("RzBitBtn2").click();
    });
    find("page4_" + window).click();
}
book("gsqtsr_frm", "房租收入", "250.5");
assert(cash() == 1260.5, "the income raised the account: " + cash());
book("gsqtzc_frm", "运费", "80");
assert(cash() == 1180.5, "the expense lowered the account: " + cash());
booksAgree("after income and expense");

// ---- The income is deleted again: the account goes back ----
onDialog("gsqtsrlb_frm", function (w) {
    var rows = w.grid("DBGridEh1");
    assert(rows.rows == 1, "today's income is listed: " + rows.rows);
    rows.select(0);
    answer("Yes");  // "确认要删除？"
    w.find("deleteAction").click();
    assert(rows.rows == 0, "the list is empty after the deletion: " + rows.rows);
});
find("page4_gsqtsrlb_frm").click();
assert(cash() == 930, "the income is taken back: " + cash());
assert(one("select count(*) as n from gsccmx where mx='公司其他收入'").n == 0, "its movement is gone");
assert(one("select count(*) as n from gsqtzc").n == 1, "the expense stays");
booksAgree("after deleting the income");
assert(messages().join("|").indexOf("失败") < 0, "nothing failed: " + messages());
log("settlements: " + sale);
