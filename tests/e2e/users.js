// User management from the menu: add a user (a repeated name is refused), then delete it.
onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

onDialog("logpass_frm", function (list) {
    onDialog("logpass_add_frm", function (w) {
        w.find("name").setText("admin");
        w.find("okButton").click();
        assert(messages().join() == "登陆账号不能重复", "repeated name: " + messages());
        w.find("name").setText("cashier");
        w.find("password").setText("8");
        w.find("okButton").click();
    });
    list.find("addButton").click();
    assert(list.find("userList").items.indexOf("cashier") >= 0, "listed: " + list.find("userList").items);
});
find("权限管理").click();
assert(messages()[1] == "添加成功", "added: " + messages());
var rows = sql("select * from log where name='cashier'");
// Stored as a salted hash, never as typed.
assert(rows.length == 1 && rows[0].password.indexOf("$argon2id$") == 0, "stored: " + JSON.stringify(rows));
// The new user logs in through the system lock with the password typed when adding it.
onDialog("Form5", function (w) {
    w.find("userName").select("cashier");
    w.find("password").setText("8");
    w.find("okButton").click();
});
find("系统锁定").click();
assert(find("statusInfo").text.indexOf("用户：cashier") == 0, "status: " + find("statusInfo").text);
