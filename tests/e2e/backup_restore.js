// Backup, change, restore: the company name comes back; a file that is not a database of
// this program is refused and changes nothing.
onDialog("Company_frm", function (w) { w.find("edtName").setText("甲商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");

onDialog("Fbackup", function (w) {
    assert(w.find("PageControl1").text == "数据恢复", "opens on the restore page");
    w.find("PageControl1").select("数据备份");
    w.find("RzEdit1").setText(folder() + "/备份/一/二\\");
    w.find("btnBackup").click();
    assert(w.find("backupProgress").text == "100", "progress " + w.find("backupProgress").text);
});
find("备份恢复").click();
assert(messages().join() == "数据库备份成功！", "backup: " + messages());
var stamps = files(folder() + "/备份/一/二");
assert(stamps.length == 1, "one timestamp folder: " + stamps);
var copy = folder() + "/备份/一/二/" + stamps[0] + "/qavrun.dat";

onDialog("Company_frm", function (w) { w.find("edtName").setText("乙商行"); w.find("确定").click(); });
find("公司信息").click();
assert(caption().endsWith("乙商行"), "renamed: " + caption());

onDialog("Fbackup", function (w) {
    w.find("RzEdit2").setText(folder() + "/data/sys.ini");
    w.find("btnRestore").click();
    w.find("RzEdit2").setText(copy);
    w.find("btnRestore").click();
});
find("备份恢复").click();
assert(messages().slice(1).join("|") == "数据恢复失败！|数据恢复成功！", "restore: " + messages());
assert(sql("select userunitname from company")[0].userunitname == "甲商行", "restored row");
assert(caption().endsWith("甲商行"), "caption follows the restore: " + caption());
var kept = files(folder()).filter(function (f) { return f.indexOf("txl.mdb.") == 0; });
assert(kept.length == 1, "the replaced database is kept beside it: " + files(folder()));
