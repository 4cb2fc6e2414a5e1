// Closing offers a backup into code/; Cancel stays, Yes backs up and ends.
onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
answer("Cancel");
assert(!close(), "Cancel keeps the main window");
assert(find("Mainjc_frm").visible, "still there");
answer("Yes");
assert(close(), "Yes closes");
var stamps = files(folder() + "/code");
assert(stamps.length == 1, "one backup folder: " + stamps);
assert(files(folder() + "/code/" + stamps[0]).join() == "qavrun.dat", "the copy");
assert(messages()[2] == "数据库备份成功！", "messages: " + messages());
