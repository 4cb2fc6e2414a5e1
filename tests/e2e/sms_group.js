// e2e: modem
// Group sending from the customer list: a message of 150 bytes goes to every customer with a
// mobile number, recipient by recipient, in pieces of at most 70 bytes, each piece after the
// modem accepted the one before. The modem simulator keeps every PDU it accepted in a file.
var port = folder() + "/modem";
var store = folder() + "/modem.store";
var message = "春季新品已经全部到店，会员凭本短信到店购物可享受九折优惠，活动截止到本月月底。" +
              "欢迎您和家人朋友一同光临本店选购，祝您生活愉快，万事如意！敬请光临谢谢！";
var numbers = ["13912345678", "13800000002"];
assert(message.length == 75, "75 characters of two bytes each: " + message.length);

function storedPdus() {
    return readText(store).split("\n").filter(function (line) { return line.trim() != ""; });
}

// Reads an SMS-SUBMIT PDU (hexadecimal text) as a modem does, independently of the program's
// own codec: destination, data coding, user data length in octets and the UCS2 text.
function readSubmit(hex) {
    var at = 0;
    function octet() {
        var value = parseInt(hex.substr(2 * at, 2), 16);
        assert(!isNaN(value), "PDU cut short or not hexadecimal: " + hex);
        ++at;
        return value;
    }
    at += 1 + octet();  // service centre
    var first = octet();
    assert((first & 3) == 1, "not an SMS-SUBMIT: " + hex);
    octet();  // message reference
    var digits = octet();
    var type = octet();
    var number = "";
    for (var i = 0; i < Math.ceil(digits / 2); ++i) {
        var pair = hex.substr(2 * at, 2);
        number += pair.charAt(1) + pair.charAt(0);
        ++at;
    }
    number = number.substr(0, digits);
    octet();  // protocol identifier
    var coding = octet();
    var validity = (first >> 3) & 3;
    at += validity == 2 ? 1 : validity == 0 ? 0 : 7;
    var octets = octet();
    var data = hex.substr(2 * at);
    assert(data.length == 2 * octets, "user data of " + octets + " octets: " + hex);
    var text = "";
    for (i = 0; i < data.length; i += 4) text += String.fromCharCode(parseInt(data.substr(i, 4), 16));
    return { number: number, international: type == 0x91, coding: coding, octets: octets,
             text: text };
}

onDialog("Company_frm", function (w) { w.find("edtName").setText("商行"); w.find("确定").click(); });
onDialog("Form5", function (w) { w.find("okButton").click(); });
assert(start(), "logged in");
assert(readText(store) == "", "the modem has received nothing yet");

onDialog("kh_jiben_frm", function (list) {
    assert(list.grid("DBGridEh1").rows == 3, "three customers: " + list.grid("DBGridEh1").rows);
    onDialog("SMSForm", function (sms) {
        assert(sms.text == "短消息收发", "caption: " + sms.text);
        // Group mode: every mobile number of the list, the customer without one left out.
        assert(sms.find("mmo1").text == numbers.join("\n"), "group list: " + sms.find("mmo1").text);
        assert(sms.find("Edit4").text == "", "no single number");

        // The simulator's terminal is not a device the system lists: it is typed.
        var ports = sms.find("ComboBox1");
        ports.setText(port);
        ports.key("Enter");
        assert(ports.text == port, "port: " + ports.text);
        var settings = readText(folder() + "/dxSet.ini");
        assert(settings.indexOf(port) >= 0, "the typed port is remembered: " + settings);

        sms.find("Memo5").setText(message);
        sms.find("Button1").click();
        sms.find("Button2").click();
        assert(sms.find("Memo1").text == message.substr(0, 35),
               "the first piece is shown: " + sms.find("Memo1").text);
        waitFor(function () { return storedPdus().length >= 6; }, 20000,
                "the modem accepts 3 pieces for each of the 2 customers");
    });
    list.find("smsAllButton").click();
});
find("page0_kh_jiben_frm").click();

// The window is closed and the port with it: the store holds all the modem ever accepted.
var pdus = storedPdus();
assert(pdus.length == 6, "six PDUs: " + pdus.join("\n"));
var pieces = pdus.map(readSubmit);
for (var r = 0; r < numbers.length; ++r) {
    var mine = pieces.slice(3 * r, 3 * r + 3);
    var octets = mine.map(function (p) { return p.octets; });
    assert(octets.join() == "70,70,10", numbers[r] + ": pieces of " + octets);
    mine.forEach(function (p) {
        assert(p.number == "86" + numbers[r] && p.international,
               "piece for " + numbers[r] + " went to " + p.number);
        assert(p.coding == 8, "UCS2: " + p.coding);
    });
    var text = mine.map(function (p) { return p.text; }).join("");
    assert(text == message, numbers[r] + " received: " + text);
}
assert(messages().length == 0, "nothing shown to the user: " + messages());
