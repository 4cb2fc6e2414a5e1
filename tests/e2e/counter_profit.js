// The day's gross profit as the owner reads it at the counter, keyboard only once the main
// window is open: two sales entered by scans and paid through the saving prompt, then the day's
// sales report from its function key.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

function sell(scans, paid) {
    onDialog("xs_xs_frm", function (w) {
        press("Tab");
        type("ls\n");
        type(scans);
        // The prompt (always asked in this shop) starts in the amount paid.
        onDialog("xs_ts_frm", function (p) { type(paid + "\n"); });
        answer("No");  // "是否打印单据"
        press("Ctrl+S");
        press("Esc");  // the fresh document is empty: it closes without asking
    });
    press("F2");
}
// 2 × (10 − 8) = 4.00 and 3 × (7.395 − 5) = 7.185; then 1 × (5.5 − 4) = 1.50.
sell("6900001\n6900003\n6900001\n6900003\n6900003\n", "42.185");
sell("6900002\n", "5.5");
assert(sql("select count(*) as n from yewuzhu")[0].n == 2, "two sales: " + messages());

var profit = null;
onDialog("tj_frm", function (w) {
    var g = w.grid("DBGridEh1");
    var sum = 0;
    for (var r = 0; r < g.rows; ++r) sum += Number(g.cell(r, "毛利"));
    profit = Math.round(sum * 10000) / 10000;
    press("Esc");
});
press("F6");
assert(profit == 12.685, "the day's gross profit: " + profit);
