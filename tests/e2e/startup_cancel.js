// Cancelling the company dialog at the first start ends the program before the login.
onDialog("Company_frm", function (w) { w.find("取消").click(); });
assert(!start(), "the program should have ended");
assert(!find("Mainjc_frm").visible, "main window closed");
assert(sql("select * from company").length == 0, "nothing stored");
assert(messages().length == 0, "no messages: " + messages());
