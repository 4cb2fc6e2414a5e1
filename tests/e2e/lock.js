// The system lock shows the login over the main window; a new login replaces the user, and
// Esc in the lock ends the program.
onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });  // admin, empty password
assert(start(), "logged in");
onDialog("Form5", function (w) {
    w.find("userName").select("clerk");
    w.find("password").setText("123");
    w.find("okButton").click();
});
find("系统锁定").click();
assert(find("Mainjc_frm").visible, "main window stays after the lock");
find("menu_Fbackup").click();
assert(messages().join() == "没有权限", "clerk is the user now: " + messages());
onDialog("Form5", function (w) { w.find("password").key("Esc"); });
find("menu_login").click();
assert(!find("Mainjc_frm").visible, "Esc in the lock ends the program");
