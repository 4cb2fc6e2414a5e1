/*
 * Describes the seven kinds of customer record as static tables and converts between what a record
 * dialog shows and what a row stores. Loading passes each field of a row through shownValue.
 * Saving passes each dialog value through storedValue into an appended or edited result set, then
 * posts it. The kind table is built once, on the first call, and dialogs hold references into it.
 */
#include "crm/servicerecords.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include "core/db/resultset.h"
#include "core/services/dm.h"
#include "masterdata/kh_data.h"

namespace jxc::crm {

namespace {

using T = FieldType;

// Turns a dialog value into a column value. An invalid date or time, or an amount that does not
// parse, stores null: "12.50" stores 12.5, while "" or "  " stores nothing. Ticks store a bool and
// every other type stores its text.
QVariant storedValue(const RecordField& field, const QVariant& shown) {
    switch (field.type) {
        case T::Date: {
            const QDate d = shown.toDate();
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case T::Time: {
            const QDateTime t = shown.toDateTime();
            return t.isValid() ? QVariant(t) : QVariant();
        }
        case T::Tick:
            return shown.toBool();
        case T::Money: {
            // The key rule keeps letters out; an empty box means no price was quoted.
            bool ok = false;
            const double amount = shown.toString().trimmed().toDouble(&ok);
            return ok ? QVariant(amount) : QVariant();
        }
        default:
            return shown.toString();
    }
}

QVariant shownValue(const RecordField& field, const db::ResultSet& row) {
    const QString column = QString::fromUtf8(field.column);
    switch (field.type) {
        case T::Date:
            return row.asDate(column);
        case T::Time:
            return row.asDateTime(column);
        case T::Tick:
            return row.asBool(column);
        case T::Money:
            // A null amount shows as an empty box. Otherwise up to 15 significant digits are
            // shown, so 12.5 shows as "12.5" and a stored 0.1 shows as "0.1".
            return row.isNull(column) ? QString() : QString::number(row.asDouble(column), 'g', 15);
        default:
            return row.asString(column);
    }
}

}  // namespace

const QList<ServiceRecordKind>& serviceRecordKinds() {
    // Each entry lists, in order: window, caption, banner, table, the fields in layout order, the
    // required column, its message and the add defaults. The list is built on the first call.
    static const QList<ServiceRecordKind> kinds{
        {"ywlx_frm",
         "业务联系",
         "业务联系",
         "yewulianxi",
         {{"日  期：", "riqi", T::Date},
          {"主  题：", "zhuti", T::Combo},
          {"跟进人：", "gjren", T::Combo},
          {"洽谈方式：", "qtfangshi", T::Combo},
          {"活动描述：", "beizhu", T::Memo}},
         "zhuti",
         "主题为必填项",
         {}},
        {"lxr_frm",
         "联系人",
         "联系人",
         "lianxiren",
         {{"姓名：", "xingming", T::Text},
          {"主联系人", "zhulianxiren", T::Tick},
          {"部门:", "bumen", T::Combo},
          {"职务：", "zhiwu", T::Combo},
          {"办公电话：", "bgdianhua", T::Text},
          {"手机：", "shouji", T::Text},
          {"家庭电话：", "jtdianhua", T::Text},
          {"传真：", "cuanzhen", T::Text},
          {"电子邮箱：", "Email", T::Text},
          {"详细地址：", "dizhi", T::Text},
          {"个人爱好：", "aihao", T::Text},
          {"QQ号", "qq", T::Text},
          {"备注：", "beizhu", T::Memo}},
         "xingming",
         "姓名为必填项",
         {}},
        {"spbj_frm",
         "商品报价",
         "商品报价",
         "spbaojia",
         {{"日期：", "baojiariqi", T::Date},
          {"产品名称：", "pinming", T::Combo},
          {"规格：", "guige", T::Text},
          {"型号：", "leixing", T::Text},
          {"单价：", "danjia", T::Money},
          {"报价单号：", "baojiadh", T::Text},
          {"文件路径：", "wenjianlj", T::FilePath},
          {"备注：", "beizhu", T::Memo}},
         "pinming",
         "品名为必填项",
         {}},
        {"shhf_frm",
         "售后回访",
         "售后回访记录",
         "shhuifang",
         {{"回访日期：", "hfriqi", T::Date},
          {"回访人员：", "hfrenyuan", T::Combo},
          {"回访内容：", "hfneirong", T::Memo},
          {"回访结果：", "hfjieguo", T::Memo}},
         "hfrenyuan",
         "回访人员为必填项",
         {}},
        {"tsfk_frm",
         "投诉反馈",
         "投诉反馈",
         "toushufankui",
         {{"日期：", "riqi", T::Date},
          {"接待人员：", "jiedairen", T::Combo},
          {"投诉内容：", "tsneirong", T::Memo},
          {"处理结果：", "cljieguo", T::Memo},
          {"处理日期：", "clriqi", T::Date},
          {"处理人员：", "clrenyuan", T::Combo}},
         "jiedairen",
         "接待人员为必填项",
         {}},
        {"khcp_frm",
         "客户产品",
         "客户产品",
         "khcanpin",
         {{"日期：", "riqi", T::Date},
          {"品名：", "pinming", T::Combo},
          {"规格：", "guige", T::Text},
          {"型号：", "xinghao", T::Text},
          {"生产能力（年）：", "shengcannl", T::Text},
          {"年进货量：", "jihuoliang", T::Text},
          {"备注：", "beizhu", T::Memo}},
         "pinming",
         "产品名字为必填项",
         {}},
        // The customer window lists only open reminders at first and marks them done, so a
        // new reminder starts open.
        {"swtx_frm",
         "事物提醒",
         "事物提醒",
         "shiwutixing",
         {{"事物提醒：", "txriqi", T::Date},
          {"提醒时间：", "txshijian", T::Time},
          {"事物主题：", "shiwuzhuti", T::Combo},
          {"详细描述：", "xxmiaoshu", T::Memo},
          {"录入日期：", "lrriqi", T::Date}},
         "shiwuzhuti",
         "事物主题为必填项",
         {{"yiban", kOpenReminder}}},
    };
    return kinds;
}

const ServiceRecordKind* findServiceRecordKind(const QString& window) {
    // The match is exact and case-sensitive. The pointer returned points into the static list, so
    // it stays valid for the life of the program.
    for (const ServiceRecordKind& kind : serviceRecordKinds())
        if (window == QLatin1String(kind.window)) return &kind;
    return nullptr;
}

RecordValues loadServiceRecord(db::Database& db, const ServiceRecordKind& kind, qint64 id) {
    const db::ResultSet row = db.open("select * from " + QString::fromUtf8(kind.table) +
                                      " where id=" + QString::number(id));
    RecordValues values;
    if (row.isEmpty()) return values;
    for (const RecordField& field : kind.fields)
        values.insert(QString::fromUtf8(field.column), shownValue(field, row));
    return values;
}

RecordSaveResult saveServiceRecord(db::Database& db, const ServiceRecordKind& kind, bool adding,
                                   const QString& customerCode, qint64 id,
                                   const RecordValues& values) {
    // Only adding checks the required column, and blanks count as empty; for example a subject of
    // "  " is refused with the kind's message and id 0.
    if (adding && values.value(QString::fromUtf8(kind.required)).toString().trimmed().isEmpty())
        return {QString::fromUtf8(kind.requiredMessage), 0};
    const QString table = QString::fromUtf8(kind.table);
    // A select that finds no row gives an empty, updatable result to append to.
    db::ResultSet row =
        db.open("select * from " + table + " where id=" + QString::number(adding ? -1 : id));
    if (adding) {
        row.append();
        // Add defaults are set before the fields, so a field with the same column would overwrite
        // its default. khbianhao is set last and wins over both.
        for (const AddDefault& d : kind.addDefaults)
            row.setValue(QString::fromUtf8(d.column), QString::fromUtf8(d.value));
    } else {
        // An edit whose row has been deleted meanwhile is refused instead of appending a new row.
        if (row.isEmpty()) return {QString::fromUtf8(kRecordGoneMessage), 0};
        row.edit();
    }
    for (const RecordField& field : kind.fields) {
        const QString column = QString::fromUtf8(field.column);
        row.setValue(column, storedValue(field, values.value(column)));
    }
    // An edit also rewrites khbianhao from customerCode.
    row.setValue(QStringLiteral("khbianhao"), customerCode);
    try {
        row.post();
    } catch (...) {
        // A failed post cancels the pending insert or edit before the error goes on to the caller,
        // so the result set is not left mid-edit.
        row.cancel();
        throw;
    }
    // The id is read from the posted row, so a new record reports the id it received when posted.
    return {QString(), row.asInt(QStringLiteral("id"))};
}

QStringList distinctColumnValues(const ServiceRecordKind& kind, const QString& column) {
    QStringList out;
    for (const ListEntry& e : dm().fillDistinctList(column, QString::fromUtf8(kind.table)))
        if (!e.text.trimmed().isEmpty()) out << e.text;
    return out;
}

QString attachmentRefusal(const QString& path) {
    // The path is trimmed before the check, and QFileInfo::exists is also true for a folder.
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path.trimmed()))
        return QString::fromUtf8(kMissingFileMessage);
    return {};
}

}  // namespace jxc::crm
