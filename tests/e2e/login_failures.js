// A wrong password keeps the login window open with its message; the right one logs in.
onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) {
    w.find("userName").select("clerk");
    w.find("password").setText("999");
    w.find("okButton").click();
    assert(messages().join() == "您输入的密码有错误", "wrong password: " + messages());
    assert(w.visible, "login window stays");
    w.find("password").setText("123");
    w.find("password").key("Enter");
    assert(!w.visible, "logged in with Enter");
});
assert(start(), "logged in");
// clerk is refused the backup window (setup statements), so the login did change the user.
find("menu_Fbackup").click();
assert(messages()[1] == "没有权限", "clerk refused: " + messages());
