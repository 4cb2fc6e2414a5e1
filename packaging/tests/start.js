// First start of an installed program: the company dialog, the login, the main window; the
// program folder it works in is printed.
onDialog("Company_frm", function (w) { w.find("edtName").setText("测试商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
assert(caption().indexOf("测试商行") >= 0, "caption: " + caption());
assert(sql("select count(*) as n from company")[0].n == 1, "the company is saved");
log(folder());
