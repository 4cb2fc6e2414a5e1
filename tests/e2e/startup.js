// First start: the company name is asked for (an empty name is refused), then the login.
onDialog("Company_frm", function (w) {
    assert(w.text == "输入本软件单位的使用名称", "company dialog caption: " + w.text);
    w.find("确定").click();
    assert(messages().join() == "公司信息为必填项", "empty name refused: " + messages());
    w.find("edtName").setText("测试商行");
    w.find("edtAddr").setText("杭州");
    w.find("确定").click();
});
onDialog("Form5", function (w) {
    w.find("userName").select("admin");
    w.find("password").setText("");
    w.find("okButton").click();
});
assert(start(), "the start-up ended the program");
assert(caption() == "商贸进销存管理系统 V1.0测试商行", "caption: " + caption());
var company = sql("select * from company");
assert(company.length == 1 && company[0].userunitname == "测试商行" && company[0].Address == "杭州",
       "company row: " + JSON.stringify(company));
// Buttons of windows that are not built yet are greyed; the shell's own are usable.
assert(find("menu_Fbackup").enabled, "备份恢复 usable");
assert(find("page0_qtgn_frm").enabled, "其它功能 usable");
assert(find("PageClient").current == 0, "first page shown");
find("category3").click();
assert(find("PageClient").text == "统计报表", "category selects its page: " + find("PageClient").text);
// 使用说明 hands help.htm of the program folder to the desktop (a script sees its path).
find("使用说明").click();
assert(messages()[1] == folder() + "/help.htm", "help: " + messages());
