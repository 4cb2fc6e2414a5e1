// The screenshot of the AppStream metadata: the main window with a sale being entered.
onDialog("Company_frm", function (w) { w.find("edtName").setText("示例商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
var win = open("xs_xs_frm");
win.find("ghshang").setText("ls");
win.find("ghshang").key("Enter");
["111", "111", "222"].forEach(function (barcode) {
    win.find("tiaoxingma").setText(barcode);
    win.find("tiaoxingma").key("Enter");
});
assert(screenshot(folder() + "/screenshot.png", true), "screenshot");
win.find("RzBitBtn2").click();
