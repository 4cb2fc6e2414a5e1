// Windows opened by the script itself stay open while it works on them; grids read as tables.
onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

var backup = open("Fbackup");
assert(backup.text == "数据备份/恢复", "caption: " + backup.text);
assert(find("PageControl1").items.join() == "数据备份,数据恢复,自动备份", "pages");
find("PageControl1").select("数据备份");
find("RzEdit1").setText("");
find("btnBackup").click();
assert(messages().join() == "请指定备份路径！", "empty path: " + messages());
assert(close(), "closed");
assert(!exists("RzEdit1"), "gone");

var users = open("logpass_frm");
var list = grid("userList");
assert(list.rows == 1 && list.cell(0, 0) == "admin", "users: " + list.items);
list.select("admin");
assert(list.current == 0, "selected");
close();

// A window the main window opens without a permission check opens so from a script too.
var reminders = open("hytixing_frm");
assert(reminders && reminders.text == "事件提醒", "reminders: " + (reminders ? reminders.text : reminders));
assert(messages().indexOf("没有权限") < 0, "no refusal: " + messages());
close();
