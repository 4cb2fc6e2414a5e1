// A shop for the browser tests of the phone page: a program folder made from the template, a
// day's business and the days before posted through the program's own postings, and the page
// served from it on the loopback address until standard input ends.
//
//   jxc_phone_testshop --home DIR --today 2026-05-20
//
// Prints "READY <port>" once the page answers. Reads commands, one a line:
//   advance SECONDS   moves the clock of sessions and lock-outs on
//   digest            prints "DIGEST <hash>" of every row of every table
//   quit

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "core/util/password.h"
#include "core/util/programfolder.h"
#include "documents/documentdata.h"
#include "phone/phoneserver.h"
#include "security/users.h"

using namespace jxc;
using documents::DocumentKind;

namespace {

// One catalogue entry for seeding: cost goes into jinjia and is the price of the opening stock-up,
// while retail goes into lsjia and, multiplied by 0.9, into pfjia.
struct Goods {
    const char* code;
    const char* name;
    const char* barcode;
    double cost;
    double retail;
};

// There are twenty entries with distinct codes and barcodes, and seed both inserts and stocks
// every one of them.
const Goods kGoods[] = {
    {"SP01", "十字螺丝刀", "6901234500011", 6, 12.5},
    {"SP02", "电工胶布", "6901234500028", 2, 5},
    {"SP03", "插线板三孔", "6901234500035", 25, 45},
    {"SP04", "LED灯泡9W", "6901234500042", 8, 15},
    {"SP05", "生料带", "6901234500059", 3, 6},
    {"SP06", "美工刀", "6901234500066", 3.5, 8},
    {"SP07", "钢卷尺5米", "6901234500073", 9, 18},
    {"SP08", "膨胀螺丝M8", "6901234500080", 0.3, 0.8},
    {"SP09", "活动扳手10寸", "6901234500097", 18, 32},
    {"SP10", "尖嘴钳", "6901234500103", 12, 22},
    {"SP11", "水龙头", "6901234500110", 35, 68},
    {"SP12", "角阀", "6901234500127", 14, 26},
    {"SP13", "砂纸", "6901234500134", 0.5, 1.5},
    {"SP14", "油漆刷2寸", "6901234500141", 2.5, 6},
    {"SP15", "劳保手套", "6901234500158", 1.2, 3},
    {"SP16", "垃圾袋", "6901234500165", 4, 8.5},
    {"SP17", "拖把", "6901234500172", 15, 29},
    {"SP18", "扫把", "6901234500189", 10, 19},
    {"SP19", "抹布", "6901234500196", 1, 2.5},
    {"SP20", "电钻", "6901234500202", 160, 259},
};

// Reads a UTF-8 literal as a QString; every Chinese text and code passed to the database goes
// through it.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// One document line as seed writes it: goods code, quantity and unit price, which post multiplies
// into the line amount.
struct Line {
    const char* goods;
    double quantity;
    double price;
};

// Builds a header and its lines and hands them to documents::post, so the seeded business goes
// through the program's own posting instead of direct inserts; the header always names warehouse
// CK1 and staff YWY1, which seed inserts before the first call.
void post(Tdm& dm, DocumentKind kind, const QDate& date, const char* partner, const char* account,
          const QList<Line>& lines, double paid) {
    // The partner's name is looked up in gy for purchases and supplier returns and in khinfo for
    // every other kind, so the partner code must already exist in the matching table.
    const bool supplier = kind == DocumentKind::Purchase || kind == DocumentKind::SupplierReturn;
    documents::DocumentHeader h;
    h.number = dm.nextNumber(QString::fromLatin1(documents::kindInfo(kind).prefix));
    h.date = date;
    h.partner = u(partner);
    h.partnerName = dm.db()
                        .scalar(QStringLiteral("select mingcheng from %1 where bianhao=%2")
                                    .arg(supplier ? "gy" : "khinfo", db::quoted(h.partner)))
                        .toString();
    h.warehouse = "CK1";
    h.staff = "YWY1";
    h.account = u(account);
    h.discountText = "1";
    h.salesWay = u("零售");
    QList<documents::DocumentLine> placed;
    for (const Line& l : lines) {
        documents::DocumentLine d;
        d.goods = u(l.goods);
        d.warehouse = "CK1";
        d.price = l.price;
        d.quantity = l.quantity;
        d.amount = l.price * l.quantity;
        // avgPrice is read from sp when the line is built, not taken from kGoods.
        d.avgPrice = dm.db()
                         .scalar("select avgPrice from sp where bianhao=" + db::quoted(d.goods))
                         .toDouble();
        d.salesWay = h.salesWay;
        // due is the sum of the line amounts and owed is due minus paid; the sale to KH1 of 4 × 45
        // = 180 with 100 paid leaves owed 80.
        h.due += d.amount;
        placed << d;
    }
    h.paid = paid;
    h.owed = h.due - paid;
    documents::post(kind, dm, h, placed, {});
}

// Base rows (company, warehouses, accounts, staff, partners, goods) come before the documents
// because post reads partner names and avgPrice from them, and the users come last.
void seed(Tdm& dm, const QDate& today) {
    db::Database& db = dm.db();
    db.exec(
        u("insert into company(userunitname,Contact,Phone) values('兴隆五金店','王老板',"
          "'13800000000')"));
    db.exec(u("insert into ck(bianhao,mingcheng,sfmr) values('CK1','门市','是')"));
    db.exec(u("insert into ck(bianhao,mingcheng,sfmr) values('CK2','后仓','否')"));
    db.exec(u("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','',0,'是')"));
    db.exec(
        u("insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','农行卡',"
          "'6228480012345678',5000,'否')"));
    db.exec(u("insert into yewuyuan(bianhao,mingcheng) values('YWY1','王小明')"));
    db.exec(
        u("insert into gy(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje) "
          "values('GHS1','华东五金批发',0,0,0)"));
    db.exec(
        u("insert into gy(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje) "
          "values('GHS2','南方日用品',0,0,0)"));
    for (const char* c : {"'KH0','散客'", "'KH1','张记装修队'", "'KH2','李阿姨'"})
        db.exec(u("insert into khinfo(bianhao,mingcheng,jiesuanje,yucunje,qiankuanje,jifen) "
                  "values(") +
                u(c) + ",0,0,0,0)");
    // Every good starts with xianxian 2 and shangxian 100 and pinyin taken from pinyinInitialsOf
    // its name; pfjia for SP01 is 12.5 × 0.9 = 11.25.
    for (const Goods& g : kGoods)
        db.exec(QStringLiteral("insert into sp(bianhao,mingcheng,pinyin,tiaoxingma,danwei,jinjia,"
                               "lsjia,pfjia,avgPrice,xianxian,shangxian,sfjkc) "
                               "values(?,?,?,?,?,?,?,?,0,2,100,?)"),
                {u(g.code), u(g.name), pinyinInitialsOf(u(g.name)), u(g.barcode), u("个"), g.cost,
                 g.retail, g.retail * 0.9, u("是")});
    // The limits the alarm watches: the power strips run short, the thread tape piles up.
    db.exec("update sp set xianxian=10 where bianhao='SP03'");
    db.exec("update sp set shangxian=15 where bianhao='SP05'");

    // With --today 2026-05-20, early is 2026-05-03 and yesterday is 2026-05-19.
    const QDate early(today.year(), today.month(), 3), yesterday = today.addDays(-1);
    QList<Line> stockUp;
    for (const Goods& g : kGoods)
        stockUp.push_back({g.code, 10, g.cost});
    // Ten of each good at cost sums to 330 × 10 = 3300, paid in full from ZH2, so this purchase
    // owes nothing.
    double cost = 0;
    for (const Line& l : stockUp)
        cost += l.quantity * l.price;
    post(dm, DocumentKind::Purchase, early, "GHS1", "ZH2", stockUp, cost);
    post(dm, DocumentKind::Sale, early, "KH0", "ZH1", {{"SP01", 2, 12.5}}, 25);
    post(dm, DocumentKind::Sale, yesterday, "KH2", "ZH1", {{"SP02", 4, 5}, {"SP04", 2, 15}}, 50);
    // SP03 leaves the shop 1 + 4 = 5 times out of the 10 bought, and SP05 gets 10 more on top of
    // its 10, for 20 against shangxian 15.
    post(dm, DocumentKind::Sale, today, "KH0", "ZH1", {{"SP01", 1, 12.5}, {"SP03", 1, 45}}, 57.5);
    post(dm, DocumentKind::Sale, today, "KH1", "ZH2", {{"SP03", 4, 45}}, 100);
    post(dm, DocumentKind::CustomerReturn, today, "KH2", "ZH1", {{"SP04", 1, 15}}, 15);
    // Paid 0 on 10 × 3, so this purchase owes 30.
    post(dm, DocumentKind::Purchase, today, "GHS2", "ZH1", {{"SP05", 10, 3}}, 0);

    // The owner and a clerk who sees no profit, no stock alarm, and no purchase prices: neither
    // the goods window nor the picker's "显示进价" shows them to him.
    security::updateUser(db, db::schema::kBuiltInUserId,
                         {u("admin"), u("laoban888"), u("系统管理员"), {}});
    security::addUser(db, {u("店员"), u("dianyuan1"), {}, {}});
    // Each key adds a logpass row with enable 0 joining the clerk's log id to the pass id whose
    // compass matches; addUser must run first, and a key absent from pass inserts nothing.
    for (const char* key :
         {"tj_fl_frm", "xs_xs_frm_price", "sp_jiben_frm", "kcjine", "warning_frm"})
        db.exec(QStringLiteral("insert into logpass(logid,passid,enable) select l.id,p.id,0 from "
                               "log l, pass p where l.name=%1 and p.compass=%2")
                    .arg(db::quoted(u("店员")), db::quoted(QString::fromLatin1(key))));
}

// Opens its own read-only connection and turns each row into "table:v1|v2|…", then sorts all rows
// before the SHA-256, so the hash does not depend on the order tables or rows come back in; a null
// and an empty text both print as empty.
QByteArray digest(const QString& database) {
    db::Database db;
    db.openReadOnly(database);
    QStringList rows;
    for (const QString& table : db.tables()) {
        db::ResultSet rs = db.open("select * from " + table);
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList values;
            for (int c = 0; c < rs.columnCount(); ++c)
                values << rs.value(c).toString();
            rows << table + ":" + values.join('|');
        }
    }
    rows.sort();
    return QCryptographicHash::hash(rows.join('\n').toUtf8(), QCryptographicHash::Sha256).toHex();
}

}  // namespace

// Order matters: copy the template, create a fresh database, start dm, then seed; --setup-only
// ends there with 0, bad arguments give 2 and failures give 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"home", "program folder", "DIR"});
    parser.addOption({"today", "the shop's today", "DATE"});
    parser.addOption({"setup-only", "post the shop and end"});
    parser.process(app);
    const QString folder = parser.value("home");
    // A missing or non-ISO value gives an invalid date and the usage message.
    const QDate today = QDate::fromString(parser.value("today"), Qt::ISODate);
    if (folder.isEmpty() || !today.isValid()) {
        std::fprintf(stderr, "usage: jxc_phone_testshop --home DIR --today YYYY-MM-DD\n");
        return 2;
    }
    // Set before seed writes any user.
    setPasswordHashCost(PasswordHashCost::Minimum);
    QString error;
    if (!copyTemplate(folder, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    db::schema::createNewDatabase(databasePath(folder));
    Tdm dm;
    // Registered for the whole run and cleared again before dm goes out of scope.
    setDm(&dm);
    if (dm.start(folder).status != StartupResult::Status::Ok) return 1;
    seed(dm, today);
    if (parser.isSet("setup-only")) return 0;

    // Seconds added to the real clock; atomic because the clock lambda reads it while the command
    // loop adds to it.
    std::atomic<long long> offset{0};
    phone::PhoneServer::Options o;
    o.programFolder = folder;
    o.database = dm.db().fileName();
    o.settings.enabled = true;
    // Port 0 lets the system choose a free port, and server.port() reports the one chosen for the
    // READY line.
    o.settings.port = 0;
    o.settings.address = "127.0.0.1";
    // After "advance 3600", every later clock reading is an hour ahead of real time.
    o.clock = [&offset] { return phone::Clock::now() + std::chrono::seconds(offset.load()); };
    // The server's today stays the seeded date whatever the real date is.
    o.today = [today] { return today; };
    phone::PhoneServer server(o);
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("READY %d\n", server.port());
    // Flushed because a test reading through a pipe waits for this line.
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        // rfind at position 0 tests for the prefix; any unknown line gets no reply but still a
        // flush.
        if (line.rfind("advance ", 0) == 0) {
            offset += std::stoll(line.substr(8));
            std::printf("OK\n");
        } else if (line == "digest") {
            std::printf("DIGEST %s\n", digest(o.database).constData());
        } else if (line == "quit") {
            break;
        }
        std::fflush(stdout);
    }
    // The server stops before dm is unregistered.
    server.stop();
    setDm(nullptr);
    return 0;
}
