#include "core/db/schema.h"

#include <QHash>
#include <algorithm>

#include "core/db/database.h"
#include "core/db/quote.h"

namespace jxc::db::schema {

namespace {

Column text(const char* name, int size = 50) {
    return {QString::fromUtf8(name), JetType::Text, size};
}
Column memo(const char* name) {
    return {QString::fromUtf8(name), JetType::Memo, 0};
}
Column money(const char* name) {
    return {QString::fromUtf8(name), JetType::Currency, 0};
}
Column real(const char* name) {
    return {QString::fromUtf8(name), JetType::Double, 0};
}
Column date(const char* name) {
    return {QString::fromUtf8(name), JetType::DateTime, 0};
}
Column counter(const char* name) {
    return {QString::fromUtf8(name), JetType::AutoNumber, 0};
}
Column integer(const char* name) {
    return {QString::fromUtf8(name), JetType::Long, 0};
}
Column yesNo(const char* name) {
    return {QString::fromUtf8(name), JetType::YesNo, 0};
}
Column binary(const char* name) {
    return {QString::fromUtf8(name), JetType::Binary, 0};
}

Table table(const char* name, QList<Column> columns, const char* primaryKey = "") {
    return {QString::fromUtf8(name), std::move(columns), QString::fromUtf8(primaryKey)};
}

// Purchase receipts, sales, customer returns and supplier returns share one header layout;
// only the remark of the purchase receipt is longer.
QList<Column> documentHeader(int remarkSize) {
    return {text("fdbianhao"),    text("liushuihao"), text("zddanjuhao"),
            date("riqi"),         text("khbianhao"),  text("ckbianhao"),
            text("jbywybianhao"), real("zshuliang"),  money("zjine"),
            money("yfjine"),      money("sfjine"),    money("qkjine"),
            real("zhekou"),       money("qita"),      text("gscc"),
            text("chae"),         money("zdyouhui"),  text("beizhu", remarkSize)};
}

struct LineLayout {
    const char* price;     // jinjia on purchase lines, danjia elsewhere
    const char* dateName;  // jhrq, xsrq, thrq or rq
    bool avgPrice;         // the cost of the goods at the time of the line
    bool salesMode;        // sfpf
    bool remarkAndPoints;  // zdyms and tcds
};

QList<Column> documentLines(const LineLayout& l) {
    QList<Column> c{text("liushuihao"), text("spbianhao"), text("ckbianhao"), money(l.price),
                    real("shuliang"),   real("zhekou"),    money("xjjine")};
    if (l.avgPrice) c << money("avgprice");
    c << text("ywybianhao") << text("khbianhao") << date(l.dateName) << text("xh") << real("xhsl")
      << memo("ch1");
    if (l.salesMode) c << text("sfpf");
    if (l.remarkAndPoints) c << memo("zdyms") << real("tcds");
    // A line entered in a further unit of its goods (a carton of 24): the unit's name, how many
    // of it and its price. The quantity and the price per base unit stay in shuliang and the
    // price column, so that stock, cost and the statistics read every line alike.
    c << text("dw", 20) << real("dwsl") << money("dwjia");
    return c;
}

QList<Column> orderHeader() {
    return {text("fdbianhao"), text("liushuihao"), text("zddanjuhao"), text("khbianhao"),
            text("sfdh"),      date("riqi"),       date("qhriqi"),     money("zjine"),
            money("yfjine"),   money("sfjine"),    real("zhekou"),     real("zshuliang"),
            memo("beizhu")};
}

QList<Column> orderLines() {
    return {text("liushuihao"), text("spbianhao"), text("khbianhao"), money("danjia"),
            money("xjjine"),    real("shuliang"),  real("zhekou"),    real("sdsl")};
}

QList<Column> partnerMovements() {
    return {counter("id"), date("riqi"),   text("khbianhao"), text("ywy"),     text("leixing"),
            money("jine"), text("caozuo"), text("beizhu"),    text("zhanghao")};
}

QList<Column> crm(QList<Column> own) {
    QList<Column> c{counter("id"), text("bianhao"), text("khbianhao")};
    c << own;
    return c;
}

QList<Table> buildTables() {
    QList<Table> t;

    // Master data.
    t << table("sp",
               {text("bianhao"),    text("zbianhao"),   text("mingcheng"), text("pinyin"),
                text("danwei"),     text("xinghao"),    text("guige"),     text("miaoshu", 200),
                money("jinjia"),    money("lsjia"),     money("pfjia"),    money("pfjia2"),
                money("pfjia3"),    money("pfjia4"),    text("leixing"),   real("jifen"),
                text("tiaoxingma"), money("avgPrice"),  real("xianxian"),  real("shangxian"),
                real("ygtc"),       text("scchangjia"), text("candi"),     text("sfjkc"),
                text("sfts"),       text("yanse"),      text("sfkb"),      text("spfl"),
                text("mc")});
    t << table("ck",
               {text("bianhao"), text("zbianhao"), text("mingcheng"), text("pinyin"),
                text("lianxiren"), text("dianhua"), text("shouji"), text("dizhi"), text("sfmr")});
    t << table("fd", {text("bianhao"), text("zbianhao"), text("mingcheng"), text("pinyin"),
                      text("lianxiren"), text("dianhua"), text("shouji"), text("dizhi")});
    t << table(
        "khinfo",
        {text("bianhao"),     text("zbianhao"),     text("mingcheng"),    text("pinyin"),
         text("zhulxr"),      text("dianhua", 200), text("shouji"),       text("youxiang"),
         text("qq"),          text("qtlxfs", 200),  text("xingbie"),      text("nianling"),
         text("zhengjianlx"), text("zhengjianhao"), text("shuihao"),      text("kaihuhang"),
         text("yinyangzh"),   text("kehuly"),       text("kehulx"),       text("zhuying", 200),
         text("xuqiu", 200),  text("qitams", 200),  text("jbywyxm"),      text("dizhi", 240),
         date("jdrq"),        money("yucunje"),     money("qiankuanje"),  money("jiesuanje"),
         real("jifen"),       text("zhuangtai"),    text("fongxuleixing")});
    t << table("gy", {text("bianhao"), text("zbianhao"), text("mingcheng"), text("pinyin"),
                      text("xingbie"), text("nianling"), text("dianhua"), text("shouji"),
                      text("dizhi"), text("qq"), text("Email"), text("jbywyxm"), text("sfmr"),
                      date("jdrq"), money("jiesuanje"), money("yucunje"), money("qiankuanje")});
    t << table("yewuyuan",
               {text("bianhao"), text("zbianhao"), text("mingcheng"), text("pinyin"),
                text("xingbie"), text("yiewufw"), text("yiewupq"), text("xianzhu"), text("yuanji"),
                text("sfzaigang"), text("qq"), text("EMAIL"), text("shouji"), text("dianhua"),
                date("ruzhiriqi"), money("jbgongzi"), money("ljjiangjin")});
    t << table("gscc", {text("bianhao"), text("leixing"), text("kahao"), text("sfmr"),
                        money("jine"), date("jdrq")});
    t << table("company", {text("userunitname"), text("Contact"), text("Address"), text("Phone")});
    t << table("spfl", {text("keyid"), text("parentid"), text("CataName")}, "keyid");
    t << table("spxh", {counter("id"), text("xinghao")});
    t << table("spys", {counter("id"), text("yanse")});
    t << table("spdz", {counter("id"), text("mc"), text("hydj"), real("dzbl")});
    t << table("djjf", {counter("id"), text("hydj"), real("jfxx"), real("jfsx")});
    t << table("floor", {counter("id"), text("spbianhao"), text("guige"), real("js"), real("tydw"),
                         text("mj"), real("sl"), text("ckbianhao")});
    t << table("myole", {text("spid"), binary("spimage"), text("tpgs")});
    t << table("tceshi", {counter("id"), text("t")});
    // Every opening of the cash drawer: when, by whom, why (a document's number or "手动") and
    // whether the printer took the pulse.
    t << table("qxjl", {counter("id"), date("rq"), text("czy"), text("yy"), text("jg")}, "id");
    // The tenders of a document paid into several fund accounts (cash, WeChat, card...): one
    // row per account with the part paid into it, under the document's table and number. A
    // document paid into one account has none: its header's account took all of it.
    t << table("zfmx",
               {counter("id"), text("gl"), text("liushuihao"), text("zhanghao"), text("zhmc", 100),
                money("jine")},
               "id");
    // The further units and barcodes of a goods item: the unit's name, its barcode, how many base
    // units it holds and, where the shop gave it, its own price for each price level (empty: the
    // base unit's price times the count).
    t << table("spdw",
               {counter("id"), text("spbianhao"), text("dwmc", 20), text("tiaoxingma"), real("hsl"),
                money("jinjia"), money("lsjia"), money("pfjia"), money("pfjia2"), money("pfjia3"),
                money("pfjia4")},
               "id");
    // Sales parked at a workstation ("临时保存"): when, where, by whom, under which name, the
    // customer and warehouse, how many lines worth how much, and the lines themselves as the
    // window held them. They count nowhere until taken back and saved.
    t << table(
        "gdxs",
        {counter("id"), date("riqi"), text("zhanzhao", 100), text("czy"), text("mingcheng", 100),
         text("khbianhao"), text("ckbianhao"), integer("hangshu"), money("jine"), memo("neirong")},
        "id");

    // The journal: one row per change of the books or the rights, in the order the changes
    // were made (xh), each carrying the hash of the one before it (qhash) and its own (hash).
    t << table("czrz",
               {counter("id"), integer("xh"), date("sj"), text("lx", 20), text("dj", 20),
                text("djh"), text("dw", 100), money("je"), text("czy"), text("gzz", 100),
                memo("nr"), text("qhash", 64), text("hash", 64)},
               "id");
    // The head of the journal's chain: one row with the last entry's place and hash. Every
    // append locks it, so workstations sharing a server append one after another.
    t << table("czrztou", {integer("id"), integer("xh"), text("hash", 64)}, "id");

    // Stock.
    t << table("kc", {text("spbianhao"), real("kcshuliang"), text("ckbianhao")});
    t << table("kcpd",
               {counter("id"), text("ckbianhao"), text("spbianhao"), text("ywy"), real("sl1"),
                real("sl2"), real("slcha"), money("jine"), date("rq")},
               "id");
    t << table("dbsp", {counter("bianhao"), text("sp"), text("spbianhao"), real("spshuliang"),
                        money("danjia"), real("zhekou"), money("avgprice"), text("kbchangku"),
                        real("chushi")});
    t << table("cfptsp", {text("spbianhao"), text("sp"), real("mxsl")});
    t << table("warning", {real("库存数量"), text("商品编号")});
    t << table("spch", {text("spbianhao"), text("ckbianhao"), text("ch1"), text("ch2"), date("rq"),
                        real("sl")});

    // Trade documents.
    QList<Column> sales = documentHeader(50);
    sales << text("sfpf") << real("jifen") << money("djzhuangtai") << text("sfshangchuan", 200);
    QList<Column> customerReturn = documentHeader(50);
    customerReturn << real("jifen");

    t << table("jh", documentHeader(200));
    t << table("jhc", documentLines({"jinjia", "jhrq", false, false, false}));
    t << table("yewuzhu", sales);
    t << table("yewuc", documentLines({"danjia", "xsrq", true, true, true}));
    t << table("th", customerReturn);
    t << table("thc", documentLines({"danjia", "thrq", true, false, true}));
    t << table("gsth", documentHeader(50));
    t << table("gsthc", documentLines({"danjia", "rq", true, false, false}));

    // Reservations, supplier orders and transfers.
    t << table("khyd", orderHeader());
    t << table("khydc", orderLines());
    t << table("gsydjh", orderHeader());
    t << table("gsydc", orderLines());
    t << table("diaoboz",
               {text("liushuihao"), text("zddanjuhao"), text("jbywybianhao"), text("beizhu"),
                text("ckbianhao0"), text("ckbianhao1"), date("riqi"), real("zshuliang")});
    t << table("diaoboc", {text("liushuihao"), text("spbianhao"), text("ckbianhao0"),
                           text("ckbianhao1"), text("ywybianhao"), text("xh"), real("shuliang")});

    // Money movements.
    t << table("khhk", partnerMovements());
    t << table("gyhk", partnerMovements());
    t << table("gsccmx",
               {counter("编号"), text("kahao"), money("jine"), text("mx"), text("ywybianhao"),
                text("khmc"), text("gl"), text("lsh"), date("rq"), text("khbianhao")});
    t << table("jfmx",
               {counter("id"), text("khbianhao"), text("ywybianhao"), date("rq"), real("jf"),
                text("shiyou", 200), text("bz", 200), text("zj"), text("djh")},
               "id");
    t << table("gsqtsr", {counter("id"), text("srxm"), text("gsmc"), money("jine"), memo("bz"),
                          text("ywybh"), text("gscc"), date("rq")});
    t << table("gsqtzc", {counter("id"), text("zcxm"), text("gsmc"), money("jine"), memo("bz"),
                          text("ywybh"), text("gscc"), date("rq")});

    // Users and permissions.
    t << table("log", {counter("id"), text("name"), text("password"), text("memo"),
                       text("ywybianhao"), text("qx")});
    t << table("pass",
               {counter("id"), integer("pid"), text("name"), text("compass"), text("beizhu")});
    t << table("logpass", {integer("logid"), integer("passid"), yesNo("enable")});

    // Customer relations. The grids of the customer window also show djren of business
    // contacts and riqi of complaints, so both tables carry them.
    t << table("lianxiren",
               crm({text("xingming"), yesNo("zhulianxiren"), text("bumen"), text("zhiwu"),
                    text("bgdianhua"), text("shouji"), text("jtdianhua"), text("cuanzhen"),
                    text("Email"), text("dizhi", 240), text("aihao"), text("qq"), memo("beizhu")}));
    t << table("yewulianxi", crm({date("riqi"), text("zhuti"), text("gjren"), text("qtfangshi"),
                                  memo("beizhu"), text("djren")}));
    t << table("spbaojia",
               crm({date("baojiariqi"), text("pinming"), text("guige"), money("danjia"),
                    text("leixing"), text("baojiadh"), text("wenjianlj", 255), memo("beizhu")}));
    t << table("khcanpin", crm({date("riqi"), text("pinming"), text("guige"), text("xinghao"),
                                text("shengcannl"), text("jihuoliang"), memo("beizhu")}));
    t << table("toushufankui", crm({date("riqi"), text("jiedairen"), text("clrenyuan"),
                                    date("clriqi"), memo("tsneirong"), memo("cljieguo")}));
    t << table("shhuifang",
               crm({text("hfrenyuan"), date("hfriqi"), memo("hfneirong"), memo("hfjieguo")}));
    t << table("shiwutixing",
               crm({text("shiwuzhuti"), date("txriqi"), date("txshijian"), date("lrriqi"),
                    text("lrrenyuan"), memo("xxmiaoshu"), text("yiban")}));
    t << table("ohterhytixing",
               {counter("id"), text("hymc"), text("hycard"), text("content", 200), memo("context"),
                date("riqi"), text("qtriqi"), integer("fs")},
               "id");

    // Work tables of the statistics.
    t << table("temp",
               {text("liushuihao"), text("spbianhao"), text("ckbianhao"), text("ywybianhao"),
                text("khbianhao"), money("danjia"), money("xjjine"), money("avgprice"),
                real("shuliang"), real("zhekou"), real("xhsl"), date("rq")});
    t << table("tempjh", {text("liushuihao"), text("spbianhao"), text("ckbianhao"),
                          text("ywybianhao"), text("khbianhao"), money("danjia"), money("xjjine"),
                          real("shuliang"), real("zhekou"), date("rq")});
    t << table("temp_baobiao",
               {counter("id"), text("cpbh"), real("gsjh"), real("gsth"), real("khxf"), real("khth"),
                real("kc"), money("gsjhje"), money("gsthje"), money("khxfje"), money("khthje")},
               "id");

    // Tables that only data clearing names. Nothing else reads or writes them; their layouts
    // follow their namesakes so that a later feature can use them as they are.
    t << table("cfsp", {counter("id"), text("spbianhao"), text("sp"), real("mxsl"),
                        text("ckbianhao"), date("rq")});
    t << table("chengjiaojl",
               {counter("id"), text("khbianhao"), text("spbianhao"), real("shuliang"),
                money("danjia"), money("jine"), text("ywybianhao"), date("riqi"), memo("beizhu")});
    t << table("djjf1", {counter("id"), text("hydj"), real("jfxx"), real("jfsx")});
    t << table("thc1", documentLines({"danjia", "thrq", true, false, true}));
    t << table("spwx", {text("liushuihao"), text("zddanjuhao"), date("riqi"), text("khbianhao"),
                        text("ckbianhao"), text("jbywybianhao"), real("zshuliang"), money("zjine"),
                        text("beizhu", 200)});
    t << table("spwxc", {text("liushuihao"), text("spbianhao"), text("ckbianhao"), real("shuliang"),
                         money("danjia"), money("xjjine"), date("rq"), text("beizhu", 200)});
    t << table("wlspwx",
               {text("liushuihao"), text("spbianhao"), text("khbianhao"), real("shuliang"),
                money("jine"), date("riqi"), text("zhuangtai"), text("beizhu", 200)});
    t << table("wxsp", {counter("id"), text("spbianhao"), text("ckbianhao"), real("shuliang"),
                        date("riqi"), text("zhuangtai"), text("beizhu", 200)});
    return t;
}

QString ddlType(const Column& c) {
    switch (c.type) {
        case JetType::Text:
            return QStringLiteral("varchar(%1)").arg(c.size > 0 ? c.size : 50);
        case JetType::Memo:
            return QStringLiteral("text");
        case JetType::Currency:
            return QStringLiteral("Money");
        case JetType::Double:
            return QStringLiteral("Float");
        case JetType::DateTime:
            return QStringLiteral("datetime");
        case JetType::AutoNumber:
            return QStringLiteral("counter(1,1)");
        case JetType::Long:
            return QStringLiteral("integer");
        case JetType::YesNo:
            return QStringLiteral("bit");
        case JetType::Binary:
            return QStringLiteral("LONGBINARY");
        case JetType::Unknown:
            break;
    }
    return QStringLiteral("text");
}

// A column name that is not a plain identifier (the Chinese names of work tables) is written
// in brackets, as the program's own statements would.
QString ddlName(const QString& name) {
    for (const QChar ch : name) {
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'_') return u'[' + name + u']';
    }
    return name;
}

}  // namespace

const Column* Table::findColumn(const QString& columnName) const {
    for (const Column& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

const QList<Table>& tables() {
    static const QList<Table> all = buildTables();
    return all;
}

const Table* findTable(const QString& name) {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < tables().size(); ++i)
            h.insert(tables()[i].name.toLower(), i);
        return h;
    }();
    const auto it = index.constFind(name.toLower());
    return it == index.constEnd() ? nullptr : &tables()[*it];
}

QString createTableSql(const Table& table) {
    QStringList parts;
    for (const Column& c : table.columns) {
        const bool key = c.name.compare(table.primaryKey, Qt::CaseInsensitive) == 0;
        QString part = ddlName(c.name) + u' ' + ddlType(c);
        if (key) part += QStringLiteral(" primary key");
        parts << part;
    }
    return QStringLiteral("create table %1(%2)").arg(table.name, parts.join(QStringLiteral(", ")));
}

QString columnTypeSql(const Column& column) {
    return ddlType(column);
}

namespace {

// Each day column with the columns that a day's figures read beside it, so that the figures
// come from the index alone; the documents of a day follow their date in order.
const QHash<QString, QStringList>& dayIndexes() {
    static const QHash<QString, QStringList> indexes{
        {QStringLiteral("yewuc"), {"xsrq", "liushuihao", "xjjine", "shuliang", "avgprice", "xhsl"}},
        {QStringLiteral("thc"), {"thrq", "liushuihao", "xjjine", "shuliang", "avgprice", "xhsl"}},
        {QStringLiteral("gsccmx"), {"rq", "kahao", "jine"}}};
    return indexes;
}

}  // namespace

QString dayIndexColumn(const QString& table) {
    return dayIndexes().value(table.toLower()).value(0);
}

QString dayIndexName(const QString& table) {
    const QString column = dayIndexColumn(table);
    return column.isEmpty() ? QString() : QStringLiteral("ix_%1_%2").arg(table.toLower(), column);
}

QString dayIndexSql(const QString& table) {
    const QStringList columns = dayIndexes().value(table.toLower());
    if (columns.isEmpty()) return {};
    return QStringLiteral("create index %1 on %2(%3)")
        .arg(dayIndexName(table), table.toLower(), columns.join(','));
}

namespace {

// Lookups that one column of the usual four does not serve: a stock row is found by its goods and
// its warehouse together (a shop has a few warehouses, so the warehouse alone narrows nothing and
// must not be the index a lookup takes), the movements a document wrote are found again by its
// number when it is deleted, and the lists find the documents of a month by their date.
const QHash<QString, QStringList>& otherIndexes() {
    static const QHash<QString, QStringList> indexes{
        {QStringLiteral("jh"), {"riqi"}},
        {QStringLiteral("yewuzhu"), {"riqi"}},
        {QStringLiteral("th"), {"riqi"}},
        {QStringLiteral("gsth"), {"riqi"}},
        {QStringLiteral("kc"), {"spbianhao,ckbianhao"}},
        {QStringLiteral("floor"), {"spbianhao,ckbianhao"}},
        {QStringLiteral("gsccmx"), {"lsh"}},
        {QStringLiteral("khhk"), {"caozuo"}},
        {QStringLiteral("gyhk"), {"caozuo"}},
        {QStringLiteral("jfmx"), {"djh"}},
        {QStringLiteral("sp"), {"tiaoxingma"}},
        {QStringLiteral("spdw"), {"tiaoxingma"}},
        {QStringLiteral("czrz"), {"sj"}}};
    return indexes;
}

}  // namespace

QList<Index> indexesOf(const Table& table) {
    static const QStringList lookupColumns{QStringLiteral("bianhao"), QStringLiteral("liushuihao"),
                                           QStringLiteral("spbianhao"),
                                           QStringLiteral("ckbianhao")};
    // Work tables are emptied and refilled in bulk by the statistics; an index would only
    // slow those inserts down.
    static const QStringList workTables{QStringLiteral("temp"), QStringLiteral("tempjh"),
                                        QStringLiteral("temp_baobiao"), QStringLiteral("warning")};
    QList<Index> result;
    if (workTables.contains(table.name, Qt::CaseInsensitive)) return result;
    const auto add = [&](const QString& name, const QString& columns) {
        result << Index{name, columns,
                        QStringLiteral("create index %1 on %2(%3)").arg(name, table.name, columns)};
    };
    for (const QString& column : lookupColumns) {
        const Column* c = table.findColumn(column);
        // An AutoNumber bianhao (bundle rows) is the row's own number, never looked up.
        if (!c || c->type == JetType::AutoNumber) continue;
        add(QStringLiteral("ix_%1_%2").arg(table.name, c->name), c->name);
    }
    // The dates that the figures of a day or a month are read by: the sales and return lines
    // and the fund movements, so that a day is found without reading the years before it.
    const QStringList day = dayIndexes().value(table.name.toLower());
    if (!day.isEmpty()) add(dayIndexName(table.name), day.join(','));
    for (const QString& columns : otherIndexes().value(table.name.toLower()))
        add(QStringLiteral("ix_%1_%2").arg(table.name, QString(columns).replace(',', '_')),
            columns);
    return result;
}

QStringList createIndexSql(const Table& table) {
    QStringList statements;
    for (const Index& index : indexesOf(table))
        statements << index.sql;
    return statements;
}

void ensureTable(Database& db, const QString& name) {
    if (db.tableExists(name)) return;
    const Table* table = findTable(name);
    Q_ASSERT(table);
    Transaction tx(db);
    db.exec(createTableSql(*table));
    for (const QString& index : createIndexSql(*table))
        db.exec(index);
    tx.commit();
}

void ensureColumns(Database& db, const QString& name, const QStringList& wanted) {
    const Table* table = findTable(name);
    Q_ASSERT(table);
    const QList<ColumnInfo> present = db.columns(name);
    QList<const Column*> missing;
    for (const Column& column : table->columns) {
        if (!wanted.contains(column.name, Qt::CaseInsensitive)) continue;
        const bool found = std::any_of(present.begin(), present.end(), [&](const ColumnInfo& c) {
            return c.name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        // An AutoNumber cannot be added to a table that has rows; the upgrade reports it.
        if (!found && column.type != JetType::AutoNumber) missing << &column;
    }
    if (missing.isEmpty()) return;
    Transaction tx(db);
    for (const Column* column : missing)
        db.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                    .arg(table->name, column->name, columnTypeSql(*column)));
    tx.commit();
}

const QStringList& lineUnitColumns() {
    static const QStringList columns{QStringLiteral("dw"), QStringLiteral("dwsl"),
                                     QStringLiteral("dwjia")};
    return columns;
}

void ensureLineUnits(Database& db) {
    for (const char* table : {"jhc", "yewuc", "thc", "gsthc"})
        ensureColumns(db, QString::fromLatin1(table), lineUnitColumns());
    ensureTable(db, QStringLiteral("spdw"));
}

void ensureGoodsStamp(Database& db) {
    if (db.isServer()) return;
    static const QString triggers = QStringLiteral(
        "select count(*) from sqlite_master where type = 'trigger' and tbl_name = 'sp' and "
        "name in ('spbb_xz', 'spbb_gx', 'spbb_sc')");
    static const QString row = QStringLiteral("select count(*) from spbb where id = 1");
    if (db.tableExists(QStringLiteral("spbb")) && db.scalar(triggers).toInt() == 3 &&
        db.scalar(row).toInt() == 1)
        return;
    Transaction tx(db);
    // The stamp is text (sixteen hexadecimal digits), so that a copy of the file's tables to a
    // server takes it as it is.
    db.execNative(QStringLiteral(
        "create table if not exists spbb (id integer primary key, bb text);"
        "insert or ignore into spbb (id, bb) values (1, hex(randomblob(8)));"
        "create trigger if not exists spbb_xz after insert on sp "
        "begin update spbb set bb = hex(randomblob(8)) where id = 1; end;"
        "create trigger if not exists spbb_gx after update of bianhao, jifen, sfjkc on sp "
        "begin update spbb set bb = hex(randomblob(8)) where id = 1; end;"
        "create trigger if not exists spbb_sc after delete on sp "
        "begin update spbb set bb = hex(randomblob(8)) where id = 1; end;"
        "update spbb set bb = hex(randomblob(8)) where id = 1;"));
    tx.commit();
}

void createSchema(Database& db) {
    Transaction tx(db);
    for (const Table& table : tables()) {
        db.exec(createTableSql(table));
        for (const QString& sql : createIndexSql(table))
            db.exec(sql);
    }
    ensureGoodsStamp(db);
    tx.commit();
}

const QList<PermissionNode>& deliveredPermissions() {
    // Folders follow the pages of the main window. The ids that rows get from this order are
    // fixed by later releases: the upgrade files its items under the folders with ids 1
    // (reports) and 35 (further rights), so those two folders must keep their places.
    static const QList<PermissionNode> nodes = [] {
        QList<PermissionNode> n;
        auto folder = [&n](const char* name, const char* key) {
            n << PermissionNode{QString::fromUtf8(name), QString::fromUtf8(key), {}};
            return QString::fromUtf8(key);
        };
        auto item = [&n](const QString& parent, const char* name, const char* key) {
            n << PermissionNode{QString::fromUtf8(name), QString::fromUtf8(key), parent};
        };

        const QString reports = folder("统计报表", "tjbb");  // id 1
        item(reports, "财务统计", "tj_cwtj_frm");
        item(reports, "营业报表", "tj_yybb_frm");
        item(reports, "销售报表", "tj_frm");
        item(reports, "销售明细", "tj_mx_frm");
        item(reports, "销售统计", "tj_fl_frm");
        item(reports, "进货报表", "tj_jh_frm");
        item(reports, "进货明细", "tj_jhmx_frm");
        item(reports, "进货统计", "tj_jhfl_frm");

        const QString masters = folder("基础数据", "jcsj");
        item(masters, "客户信息", "kh_jiben_frm");
        item(masters, "员工信息", "ywy_jiben_frm");
        item(masters, "供货商信息", "ghs_jiben_frm");
        item(masters, "仓库信息", "ck_jiben_frm");
        item(masters, "账户信息", "gscc_jiben_frm");
        item(masters, "产品信息", "sp_jiben_frm");
        item(masters, "计算规格", "floor_set_frm");

        const QString purchase = folder("采购入库", "cgrk");
        item(purchase, "进货单", "jinhuo_xs_frm");
        item(purchase, "退货单", "gsth_xs_frm");
        item(purchase, "进货列表", "jinhuo_ck_frm");
        item(purchase, "退货列表", "gsth_ck_frm");

        const QString sales = folder("批发销售", "pfxs");
        item(sales, "销售单", "xs_xs_frm");
        item(sales, "客户退货单", "khth_xs_frm");
        item(sales, "销售列表", "xs_ck_frm");
        item(sales, "客户退货列表", "khth_ck_frm");

        const QString finance = folder("财务管理", "cwgl");
        item(finance, "客户往来打款", "khwldk_frm");
        item(finance, "供应商往来打款", "ghswldk_frm");
        item(finance, "其它收入", "gsqtsr_frm");
        item(finance, "其它收入列表", "gsqtsrlb_frm");
        item(finance, "其它支出", "gsqtzc_frm");
        item(finance, "其它支出列表", "gsqtzclb_frm");

        const QString further = folder("其它权限", "qtqx");  // id 35
        item(further, "积分单据", "jf_xs_frm");
        item(further, "积分查看", "jf_ck_frm");
        item(further, "不显示库存金额", "kcjine");
        item(further, "删除销售单", "xs_xsckdelete_frm");
        item(further, "历史价格查看", "lsjj_frm");
        item(further, "显示进价", "xs_xs_frm_price");

        const QString stock = folder("库存管理", "kcgl");
        item(stock, "库存", "kc_frm");
        item(stock, "库存报警", "warning_frm");
        item(stock, "打包商品", "kbzengjia_frm");
        item(stock, "拆分打包", "kbcaifen_frm");
        item(stock, "拆分普通商品", "cfsp_pt_frm");
        item(stock, "调拨单", "diaoboz_frm");
        item(stock, "调拨列表", "diaoboz_ck_frm");

        const QString orders = folder("预定管理", "ydgl");
        item(orders, "预定单", "gs_yuding_frm");
        item(orders, "预定进货列表", "gsyd_ck_frm");
        item(orders, "客户预定", "kh_yuding_frm");
        item(orders, "客户预定列表", "khyd_ck_frm");

        const QString system = folder("系统管理", "xtgl");
        item(system, "权限管理", "logpass_frm");
        item(system, "备份恢复", "FBackup");
        item(system, "公司信息", "Company_frm");
        item(system, "清除数据", "MainForm_frm_N7");
        // The cash drawer, added after the items above so that their ids stay as they were.
        item(further, "开钱箱", "kqx_frm");
        item(further, "钱箱记录", "qxjl_frm");
        item(further, "操作日志", "czrz_frm");
        return n;
    }();
    return nodes;
}

namespace {

void insertPermissions(Database& db) {
    QHash<QString, qint64> folderIds;
    for (const PermissionNode& node : deliveredPermissions()) {
        const qint64 parent = node.parentKey.isEmpty() ? 0 : folderIds.value(node.parentKey);
        // The remark holds the key, as for the items that upgrades add.
        db.exec(QStringLiteral("insert into pass(pid,name,compass,beizhu) values (%1,%2,%3,%4)")
                    .arg(parent)
                    .arg(quoted(node.name), quoted(node.compass),
                         quoted(node.parentKey.isEmpty() ? QString() : node.compass)));
        if (node.parentKey.isEmpty()) folderIds.insert(node.compass, db.lastInsertId());
    }
}

}  // namespace

void insertMemberAccount(Database& db) {
    // Offered only by the sales window, left out of the account list everywhere else.
    db.exec(QStringLiteral("insert into gscc(bianhao,leixing,kahao,jine,sfmr,jdrq) "
                           "values (%1,%2,'0',0,%3,date())")
                .arg(quoted(QString::fromUtf8(kMemberAccount)), quoted(QStringLiteral("会员储值")),
                     quoted(QStringLiteral("否"))));
}

void insertDeliveredRows(Database& db) {
    Transaction tx(db);
    insertPermissions(db);

    db.exec(QStringLiteral("insert into log(id,name,password,memo,ywybianhao,qx) "
                           "values (%1,%2,'',%3,'','a')")
                .arg(kBuiltInUserId)
                .arg(quoted(QString::fromUtf8(kBuiltInUserName)),
                     quoted(QStringLiteral("系统管理员"))));

    db.exec(QStringLiteral("insert into fd(bianhao,zbianhao,mingcheng,pinyin) "
                           "values (%1,'',%2,'ZD')")
                .arg(quoted(QString::fromUtf8(kDeliveredStoreNumber)),
                     quoted(QString::fromUtf8(kDeliveredStoreName))));

    insertMemberAccount(db);
    // The journal's chain starts empty.
    db.exec(QStringLiteral("insert into czrztou(id,xh,hash) values (1,0,'')"));

    // A level matches when jfxx < points < jfsx, bounds excluded, and the lookup takes the
    // first match in jfxx order. Neighbouring levels overlap by one point so that no balance
    // from zero up falls between two levels: 0 to 999.x is ordinary, from 1000 silver, from
    // 5000 gold.
    struct Level {
        const char* name;
        double lower;
        double upper;
    };
    for (const Level& level :
         {Level{"普通会员", -1, 1000}, Level{"银卡会员", 999, 5000}, Level{"金卡会员", 4999, -1}}) {
        db.exec(QStringLiteral("insert into djjf(hydj,jfxx,jfsx) values (%1,%2,%3)")
                    .arg(quoted(QString::fromUtf8(level.name)))
                    .arg(level.lower)
                    .arg(level.upper));
    }
    tx.commit();
}

void createNewDatabase(const QString& path) {
    Database db;
    db.openFile(path, true);
    if (!db.tables().isEmpty())
        throw DbError(QStringLiteral("%1 already holds tables; a new database needs an empty file")
                          .arg(path));
    createSchema(db);
    insertDeliveredRows(db);
    db.close();
}

void createNewDatabase(Database& db) {
    if (!db.tables().isEmpty())
        throw DbError(QStringLiteral("%1 already holds tables; a new database needs an empty one")
                          .arg(db.fileName()));
    Transaction tx(db);
    createSchema(db);
    insertDeliveredRows(db);
    tx.commit();
}

}  // namespace jxc::db::schema
