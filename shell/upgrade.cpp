#include "shell/upgrade.h"

#include <QSet>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/services/journal.h"
#include "core/util/inifile.h"

namespace jxc {

namespace {

using LogFn = std::function<void(const QString&)>;

// Table names compare in lower case, column names without regard to case.
bool hasTable(db::Database& db, const QString& table) {
    const QString wanted = table.toLower();
    for (const QString& name : db.tables())
        if (name.toLower() == wanted) return true;
    return false;
}

bool hasColumn(db::Database& db, const QString& table, const QString& column) {
    for (const db::ColumnInfo& c : db.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const db::schema::Table& schemaTable(const char* name) {
    const db::schema::Table* t = db::schema::findTable(QString::fromUtf8(name));
    Q_ASSERT(t);
    return *t;
}

// Creates the table as the current schema lays it down, with its lookup indexes.
void createTable(db::Database& db, const db::schema::Table& table) {
    db.exec(db::schema::createTableSql(table));
    for (const QString& index : db::schema::createIndexSql(table))
        db.exec(index);
}

QString addColumnSql(const QString& table, const db::schema::Column& column) {
    return QStringLiteral(" ALTER TABLE %1 ADD %2 %3 ")
        .arg(table, column.name, db::schema::columnTypeSql(column));
}

// Tables that earlier releases lacked, in the order they arrived. spfl comes later, together
// with the categories built from the goods types.
struct NewTable {
    const char* name;
    const char* marker;
};
constexpr NewTable kNewTables[] = {
    {"kcpd", "添加库存盘点表090307"}, {"jfmx", "添加积分明细表090327"},
    {"temp_baobiao", "报表090330"},   {"myole", "图片表090602"},
    {"tceshi", "编号表090609"},       {"ohterhytixing", "其它提醒"},
};

void addMissingTables(db::Database& db, const LogFn& log) {
    for (const NewTable& t : kNewTables) {
        if (hasTable(db, QString::fromUtf8(t.name))) continue;
        db::Transaction tx(db);
        createTable(db, schemaTable(t.name));
        tx.commit();
        log(QString::fromUtf8(t.marker));
    }
}

// Columns that earlier releases lacked; a new column and its first values are one step.
struct NewColumn {
    const char* table;
    const char* column;
    const char* initialise;  // the statement that gives existing rows their value, or nullptr
    const char* marker;
};
constexpr NewColumn kNewColumns[] = {
    {"sp", "pfjia2", "update sp set pfjia2 = 0", "***********sp,pfjia2,090307*************"},
    {"sp", "pfjia3", "update sp set pfjia3 = 0", "***********sp,pfjia3,090307*************"},
    {"sp", "pfjia4", "update sp set pfjia4 = 0", "***********sp,pfjia4,090307*************"},
    {"sp", "spfl", nullptr, "***********sp,spfl,090402*************"},
    {"thc", "tcds", "update thc set tcds = 0",
     "***********thc,tcds,090331 员工提成点数*************"},
    {"yewuc", "tcds", "update yewuc set tcds = 0",
     "***********yewuc,tcds,090331 员工提成点数*************"},
    {"jfmx", "djh", "update jfmx set djh = ''", "***********jfmx,djh,090327*************"},
};

// The indexes of the current schema that the file lacks (earlier releases made fewer): without
// them the figures of one day read every line of the books, a stock row is looked for among all
// the rows of its warehouse and the deletion of a document reads every movement.
void addMissingIndexes(db::Database& db, const LogFn& log) {
    for (const db::schema::Table& table : db::schema::tables()) {
        if (!hasTable(db, table.name)) continue;
        for (const db::schema::Index& index : db::schema::indexesOf(table)) {
            if (db.indexExists(index.name)) continue;
            db::Transaction tx(db);
            db.exec(index.sql);
            tx.commit();
            log(QStringLiteral("***********%1,%2 索引*************")
                    .arg(table.name, index.columns));
        }
    }
}

void addMissingColumns(db::Database& db, const LogFn& log) {
    for (const NewColumn& c : kNewColumns) {
        const QString table = QString::fromUtf8(c.table);
        if (hasColumn(db, table, QString::fromUtf8(c.column))) continue;
        const db::schema::Column* column = schemaTable(c.table).findColumn(c.column);
        Q_ASSERT(column);
        db::Transaction tx(db);
        db.exec(addColumnSql(table, *column));
        if (c.initialise) db.exec(QString::fromUtf8(c.initialise));
        tx.commit();
        log(QString::fromUtf8(c.marker));
    }
}

// Permission items that earlier releases lacked, filed under the folder of that key (the
// reports folder has id 1, the further rights id 35 in every database).
struct NewPermission {
    const char* folder;
    int folderId;
    const char* name;
    const char* key;
};

void addPermissions(db::Database& db, const LogFn& log,
                    std::initializer_list<NewPermission> items) {
    QList<NewPermission> missing;
    for (const NewPermission& p : items)
        if (db.open("select * from pass where compass=" + db::quoted(QString::fromUtf8(p.key)))
                .isEmpty())
            missing << p;
    if (missing.isEmpty()) return;
    db::Transaction tx(db);
    for (const NewPermission& p : missing) {
        const QString key = QString::fromUtf8(p.key);
        const QVariant folder = db.scalar("select id from pass where compass=" +
                                          db::quoted(QString::fromUtf8(p.folder)));
        const int pid = folder.isValid() && !folder.isNull() ? folder.toInt() : p.folderId;
        db.exec(QStringLiteral("insert into pass(pid,name,compass,beizhu) values (%1,%2,%3,%4)")
                    .arg(pid)
                    .arg(db::quoted(QString::fromUtf8(p.name)), db::quoted(key), db::quoted(key)));
    }
    tx.commit();
    for (const NewPermission& p : missing)
        log(QStringLiteral("添加权限：%1").arg(QString::fromUtf8(p.name)));
}

// The category table arrives together with one category per goods type, so that a run that
// fails here leaves no empty category table behind and the next run builds them again.
// Goods without a type keep no category; types differing only in letter case share one.
void addCategories(Tdm& dm, const LogFn& log) {
    db::Database& db = dm.db();
    if (hasTable(db, QStringLiteral("spfl"))) return;
    try {
        db::Transaction tx(db);
        createTable(db, schemaTable("spfl"));
        db::ResultSet types = db.open("select distinct(leixing) from sp ");
        QSet<QString> seen;
        for (types.first(); !types.eof(); types.next()) {
            const QString type = types.value(0).toString();
            if (type.trimmed().isEmpty() || seen.contains(type.toLower())) continue;
            seen.insert(type.toLower());
            const QString key = dm.nextNumber(QStringLiteral("S"));
            db.exec("insert into spfl(keyid,parentid,CataName) values (?, '', ?)", {key, type});
            db.exec("update sp set spfl=" + db::quoted(key) + " where leixing=" + db::quoted(type));
        }
        tx.commit();
        log(QStringLiteral("分类表090402"));
        log(QStringLiteral("商品分类升级成功"));
    } catch (const db::DbError& e) {
        log(QStringLiteral("商品分类升级失败，详情请联系开发商：") + e.message());
    }
}

// The document state of a sale is money and its upload mark a longer text; the type is
// changed only when it differs, so a current database is left as it is. A column added or
// changed here is filled for the sales before it; a current file is not read at all (the fill
// reads every sales header: a quarter of a second at ten years), since every sale saved since
// then carries both.
void fixSalesHeader(db::Database& db) {
    const db::schema::Table& sales = schemaTable("yewuzhu");
    const QList<db::ColumnInfo> columns = db.columns(QStringLiteral("yewuzhu"));
    const std::pair<const char*, const char*> fills[] = {
        {"djzhuangtai", "update yewuzhu set djzhuangtai=0 where djzhuangtai is null"},
        {"sfshangchuan", "update yewuzhu set sfshangchuan='' where sfshangchuan is null"}};
    db::Transaction tx(db);
    for (const auto& [name, fill] : fills) {
        const db::schema::Column* wanted = sales.findColumn(QString::fromUtf8(name));
        const db::ColumnInfo* found = nullptr;
        for (const db::ColumnInfo& c : columns)
            if (c.name.compare(wanted->name, Qt::CaseInsensitive) == 0) found = &c;
        if (!found) {
            db.exec(addColumnSql(QStringLiteral("yewuzhu"), *wanted));
        } else if (found->type != wanted->type ||
                   (wanted->type == db::JetType::Text && found->size != wanted->size)) {
            db.exec(QStringLiteral("ALTER TABLE yewuzhu alter column %1 %2")
                        .arg(wanted->name, db::schema::columnTypeSql(*wanted)));
        } else {
            continue;
        }
        db.exec(QString::fromUtf8(fill));
    }
    tx.commit();
}

// Every other table and column of the current schema that the file still lacks, so that no
// window meets a missing column after the upgrade. New columns start empty.
void completeSchema(db::Database& db, const LogFn& log) {
    for (const db::schema::Table& table : db::schema::tables()) {
        if (!hasTable(db, table.name)) {
            db::Transaction tx(db);
            createTable(db, table);
            tx.commit();
            log(QStringLiteral("添加表 %1").arg(table.name));
            continue;
        }
        QList<db::schema::Column> missing;
        for (const db::schema::Column& column : table.columns) {
            if (hasColumn(db, table.name, column.name)) continue;
            // An AutoNumber cannot be added to a table that has rows.
            if (column.type == db::JetType::AutoNumber)
                log(QStringLiteral("表 %1 缺少自动编号字段 %2，请联系开发商")
                        .arg(table.name, column.name));
            else
                missing << column;
        }
        if (missing.isEmpty()) continue;
        db::Transaction tx(db);
        for (const db::schema::Column& column : missing)
            db.exec(addColumnSql(table.name, column));
        tx.commit();
        for (const db::schema::Column& column : missing)
            log(QStringLiteral("添加字段 %1.%2").arg(table.name, column.name));
    }
}

// Captions and options that the current release reads. A shop's own titles are kept: only
// missing or empty keys are written.
void writeSettings(IniFile& ini, const LogFn& log) {
    struct Caption {
        const char* section;
        const char* key;
        const char* value;
    };
    constexpr Caption captions[] = {
        {"sp", "pfjia", "批发价1"},
        {"sp", "pfjia2", "批发价2"},
        {"sp", "pfjia3", "批发价3"},
        {"sp", "pfjia4", "批发价4"},
        {"sjk", "zhengjianlx", "批发客户类型"},
    };
    for (const Caption& c : captions) {
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        if (!ini.readString(section, key).trimmed().isEmpty()) continue;
        ini.writeString(section, key, QString::fromUtf8(c.value));
        log(QStringLiteral("设置 [%1] %2=%3").arg(section, key, QString::fromUtf8(c.value)));
    }
    if (!ini.readBool(QStringLiteral("othertreeview"), QStringLiteral("tree2"))) {
        ini.writeBool(QStringLiteral("othertreeview"), QStringLiteral("tree2"), true);
        log(QStringLiteral("设置 [othertreeview] tree2=1"));
    }
}

}  // namespace

const QStringList& coreTables() {
    static const QStringList tables{"sp",  "ck", "khinfo", "gy",   "yewuzhu", "yewuc",
                                    "thc", "kc", "log",    "pass", "gscc"};
    return tables;
}

UpgradeOutcome upgradeDatabase(Tdm& dm, const std::function<void(const QString&)>& shown) {
    db::Database& db = dm.db();
    UpgradeOutcome outcome;
    shown(QStringLiteral("***********开始升级*************"));
    // A run that finds everything in place changes nothing worth a journal entry.
    QStringList steps;
    const auto log = [&](const QString& line) {
        steps << line;
        shown(line);
    };
    try {
        for (const QString& table : coreTables()) {
            if (!hasTable(db, table)) {
                outcome.ok = false;
                outcome.error =
                    QStringLiteral("升级失败：这不是本系统的数据库（缺少表 %1），没有做任何修改")
                        .arg(table);
                log(outcome.error);
                return outcome;
            }
        }
        addMissingTables(db, log);
        addMissingColumns(db, log);
        addPermissions(db, log,
                       {{"qtqx", 35, "积分单据", "jf_xs_frm"},
                        {"qtqx", 35, "积分查看", "jf_ck_frm"},
                        {"tjbb", 1, "营业报表", "tj_yybb_frm"}});
        addCategories(dm, log);
        fixSalesHeader(db);
        addPermissions(db, log,
                       {{"qtqx", 35, "不显示库存金额", "kcjine"},
                        {"qtqx", 35, "删除销售单", "xs_xsckdelete_frm"},
                        {"qtqx", 35, "历史价格查看", "lsjj_frm"}});
        addPermissions(db, log,
                       {{"qtqx", 35, "开钱箱", "kqx_frm"},
                        {"qtqx", 35, "钱箱记录", "qxjl_frm"},
                        {"qtqx", 35, "操作日志", "czrz_frm"}});
        completeSchema(db, log);
        addMissingIndexes(db, log);
        writeSettings(dm.settings(), log);
        if (!steps.isEmpty())
            journal::append(
                db, {QString::fromUtf8(journal::kind::Upgrade), {}, {}, {}, 0, steps.join(u'\n')});
    } catch (const db::DbError& e) {
        outcome.ok = false;
        outcome.error = QStringLiteral("升级失败：") + e.message();
    } catch (const std::exception& e) {
        outcome.ok = false;
        outcome.error = QStringLiteral("升级失败：") + QString::fromUtf8(e.what());
    }
    if (!outcome.ok) {
        log(outcome.error);
        return outcome;
    }
    log(QStringLiteral("***********升级完成*************"));
    return outcome;
}

}  // namespace jxc
