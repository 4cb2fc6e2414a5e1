// A customer pays at the counter, keyboard only once the main window is open: the payment window
// from its function key, the customer found by the search, the amount, Tab to "确认打款", one
// question that names the customer and the amount, and the money goes to that customer only.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function owes(code) {
    return sql("select qiankuanje from khinfo where bianhao='" + code + "'")[0].qiankuanje;
}
function tabTo(name) {
    for (var i = 0; i < 20 && focused() != name; ++i) press("Tab");
    assert(focused() == name, "Tab reaches " + name + ": " + focused());
}

onDialog("khwldk_frm", function (w) {
    assert(focused() == "RzEdit1", "the window starts in the search: " + focused());
    assert(w.find("ywy").text == "张三", "the handler is the operator's staff: " + w.find("ywy").text);
    // The search chooses; walking through the list with Tab does not.
    type("锦绣\n");
    assert(w.find("currentName").text == "杭州锦绣装饰工程有限公司", "found: " + w.find("currentName").text);
    tabTo("RzEdit5");
    assert(w.find("currentName").text == "杭州锦绣装饰工程有限公司", "Tab moved no partner");
    type("567.5");
    tabTo("RzBitBtn2");
    answer("Yes");  // "确认 杭州锦绣装饰工程有限公司 打款 567.50 元？"
    answer("No");   // "是否打印单据"
    press("Space");
    assert(messages().indexOf("确认 杭州锦绣装饰工程有限公司 打款 567.50 元？") >= 0,
           "the question names the customer and the amount: " + messages());
    assert(messages().indexOf("打款成功") >= 0, "paid: " + messages());
    assert(focused() == "RzEdit1", "back in the search for the next customer: " + focused());
    press("Esc");
});
press("F7");

assert(owes("KH2") == 432.5, "the customer found owes 432.50: " + owes("KH2"));
assert(owes("KH1") == 200 && owes("KH3") == 300, "nobody else's balance moved");
assert(sql("select jine from gscc where bianhao='ZH1'")[0].jine == 1567.5, "the cash came in");
var row = sql("select khbianhao,jine,ywy from khhk")[0];
assert(row.khbianhao == "KH2" && row.jine == 567.5 && row.ywy == "YWY1", "the ledger: " + JSON.stringify(row));
