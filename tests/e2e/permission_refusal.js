// A user refused a window sees its refusal text and no window; admin opens the same window.
onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) {
    w.find("userName").select("clerk");
    w.find("password").setText("123");
    w.find("okButton").click();
});
assert(start(), "logged in");
find("menu_Fbackup").click();
find("menu_Company_frm").click();
find("menu_logpass_frm").click();
assert(messages().join("|") == "没有权限|没有权限|没有权限", "refusals: " + messages());
// 其它功能 has no key: it opens for everyone.
onDialog("qtgn_frm", function (w) { assert(w.text == "其它功能", "caption " + w.text); });
find("page0_qtgn_frm").click();
assert(messages().length == 3, "no more messages: " + messages());
