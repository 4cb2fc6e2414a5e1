// The customer record kinds against a real database, without windows: what each kind requires,
// that every field it shows lands in its column and reads back, and the reminders' open state.

#include <gtest/gtest.h>

#include <QFile>

#include "core/db/schema.h"
#include "core/services/dm.h"
#include "core/testsupport/programfoldertest.h"
#include "core/util/programfolder.h"
#include "crm/servicerecords.h"
#include "masterdata/kh_data.h"

using namespace jxc;
using namespace jxc::crm;

namespace {

// Builds a QString from UTF-8 bytes for the Chinese literals.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class ServiceRecords : public jxc::test::ProgramFolderTest {
protected:
    // Returns once the base setup has failed fatally, so nothing runs over a folder that is not
    // there.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure()) return;
    }
    // The where text is pasted into the SQL as it is, so callers quote their own values. The
    // default "1=1" counts every row in the kind's table.
    int count(const ServiceRecordKind& kind, const QString& where = "1=1") {
        return db().scalar("select count(*) from " + u8(kind.table) + " where " + where).toInt();
    }
};

// A value of the field's type that differs for each seed, so that a field written into the
// wrong column shows up.
QVariant sample(const RecordField& field, int seed) {
    // Each field type gets a value that changes with the seed. A date with seed 2 is 2026-03-03. A
    // tick is true for odd seeds. Money is written as text, so seed 4 gives "16.5". Text has quote
    // marks in it, which catches SQL built by pasting values.
    switch (field.type) {
        case FieldType::Date:
            return QDate(2026, 3, 1 + seed);
        case FieldType::Time:
            return QDateTime(QDate(2026, 4, 2), QTime(9, 30 + seed, 15));
        case FieldType::Tick:
            return seed % 2 == 1;
        case FieldType::Money:
            return QString::number(12.5 + seed);
        default:
            return QStringLiteral("%1 O'Neil \"%2\"")
                .arg(QString::fromUtf8(field.column))
                .arg(seed);
    }
}

// Each field takes the seed plus its own position in the list. With seed 3, the third field uses
// 5, so two fields swapped in storage read back different.
RecordValues sampleValues(const ServiceRecordKind& kind, int seed) {
    RecordValues values;
    int i = 0;
    for (const RecordField& field : kind.fields)
        values.insert(u8(field.column), sample(field, seed + i++));
    return values;
}

// The dialogs of the customer records, their tables and what a new record may not leave empty.
struct KindCase {
    const char* window;
    const char* table;
    const char* required;
    const char* message;
};
const KindCase kKinds[] = {
    {"ywlx_frm", "yewulianxi", "zhuti", "主题为必填项"},
    {"lxr_frm", "lianxiren", "xingming", "姓名为必填项"},
    {"spbj_frm", "spbaojia", "pinming", "品名为必填项"},
    {"shhf_frm", "shhuifang", "hfrenyuan", "回访人员为必填项"},
    {"tsfk_frm", "toushufankui", "jiedairen", "接待人员为必填项"},
    {"khcp_frm", "khcanpin", "pinming", "产品名字为必填项"},
    {"swtx_frm", "shiwutixing", "shiwuzhuti", "事物主题为必填项"},
};

// Both a null value and a value of only spaces are refused with the kind's message, so the
// required check trims. A full record then saved for KH1 must read back field for field.
TEST_F(ServiceRecords, EveryKindRefusesANewRecordWithoutItsRequiredFieldAndStoresEveryField) {
    ASSERT_EQ(serviceRecordKinds().size(), 7);
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.window);
        const ServiceRecordKind* kind = findServiceRecordKind(c.window);
        ASSERT_NE(kind, nullptr);
        EXPECT_STREQ(kind->table, c.table);

        RecordValues values = sampleValues(*kind, 0);
        for (const QString blank : {QString(), QStringLiteral("   ")}) {
            values[c.required] = blank;
            const RecordSaveResult refused = saveServiceRecord(db(), *kind, true, "KH1", 0, values);
            EXPECT_EQ(refused.refusal, u8(c.message));
            EXPECT_EQ(count(*kind), 0) << "nothing written";
        }

        values = sampleValues(*kind, 0);
        const RecordSaveResult added = saveServiceRecord(db(), *kind, true, "KH1", 0, values);
        ASSERT_TRUE(added.saved()) << added.refusal.toStdString();
        EXPECT_EQ(count(*kind, "khbianhao='KH1' and id=" + QString::number(added.id)), 1);
        RecordValues stored = loadServiceRecord(db(), *kind, added.id);
        // Money reads back as the number it is.
        if (kind->table == QLatin1String("spbaojia")) values["danjia"] = "16.5";
        EXPECT_EQ(stored, values);
    }
}

// Each kind writes to its own table, so every pass starts with 0 rows and ends with 2. The
// required check applies only when adding: an edit may clear the required field. KH2's record
// keeps its seed-3 values.
TEST_F(ServiceRecords, EditingRewritesOnlyThatRecordAndSkipsTheRequiredCheck) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.window);
        const ServiceRecordKind& kind = *findServiceRecordKind(c.window);
        const qint64 mine = saveServiceRecord(db(), kind, true, "KH1", 0, sampleValues(kind, 0)).id;
        const qint64 other =
            saveServiceRecord(db(), kind, true, "KH2", 0, sampleValues(kind, 3)).id;

        RecordValues changed = sampleValues(kind, 5);
        changed[c.required] = QString();
        const RecordSaveResult edited = saveServiceRecord(db(), kind, false, "KH1", mine, changed);
        ASSERT_TRUE(edited.saved()) << edited.refusal.toStdString();
        EXPECT_EQ(edited.id, mine);
        EXPECT_EQ(loadServiceRecord(db(), kind, mine).value(c.required).toString(), "");
        EXPECT_EQ(count(kind), 2);
        RecordValues untouched = sampleValues(kind, 3);
        if (kind.table == QLatin1String("spbaojia")) untouched["danjia"] = "19.5";
        EXPECT_EQ(loadServiceRecord(db(), kind, other), untouched);
        EXPECT_EQ(count(kind, "khbianhao='KH2'"), 1);
    }
}

// Editing an id whose row is gone returns kRecordGoneMessage and inserts nothing. Loading that id
// gives empty values.
TEST_F(ServiceRecords, AnEditedRecordThatWasDeletedMeanwhileIsReportedNotRecreated) {
    const ServiceRecordKind& kind = *findServiceRecordKind("lxr_frm");
    const qint64 id = saveServiceRecord(db(), kind, true, "KH1", 0, sampleValues(kind, 0)).id;
    db().exec("delete * from lianxiren");
    const RecordSaveResult r =
        saveServiceRecord(db(), kind, false, "KH1", id, sampleValues(kind, 1));
    EXPECT_EQ(r.refusal, u8(kRecordGoneMessage));
    EXPECT_EQ(count(kind), 0);
    EXPECT_TRUE(loadServiceRecord(db(), kind, id).isEmpty());
}

// Adding a reminder fills yiban from the kind's addDefaults with the open value. Editing it leaves
// yiban alone, so a reminder already marked done stays done.
TEST_F(ServiceRecords, ANewReminderIsOpenAndEditingKeepsWhetherItIsDone) {
    const ServiceRecordKind& reminders = *findServiceRecordKind("swtx_frm");
    const qint64 id =
        saveServiceRecord(db(), reminders, true, "KH1", 0, sampleValues(reminders, 0)).id;
    EXPECT_EQ(db().scalar("select yiban from shiwutixing").toString(), u8(kOpenReminder));
    // The customer window's open-reminder filter finds it.
    const CustomerRecordKind& panelKind = customerRecordKinds().at(6);
    db::ResultSet listed = db().open(customerRecordsSql(panelKind, "KH1"));
    listed.setFilter("yiban = '" + u8(kOpenReminder) + "'");
    listed.setFiltered(true);
    EXPECT_EQ(listed.recordCount(), 1);

    db().exec("update shiwutixing set yiban=? where id=?", {u8(kDoneReminder), id});
    saveServiceRecord(db(), reminders, false, "KH1", id, sampleValues(reminders, 2));
    EXPECT_EQ(db().scalar("select yiban from shiwutixing").toString(), u8(kDoneReminder));

    // No other kind has such a column to fill.
    for (const ServiceRecordKind& kind : serviceRecordKinds())
        if (&kind != &reminders) EXPECT_TRUE(kind.addDefaults.isEmpty()) << kind.window;
}

// An empty price is stored as null and reads back as empty text. "0.0125" is stored as typed,
// without rounding to two places.
TEST_F(ServiceRecords, AnEmptyPriceStoresNothingAndATypedOneItsAmount) {
    const ServiceRecordKind& quotes = *findServiceRecordKind("spbj_frm");
    RecordValues values = sampleValues(quotes, 0);
    values["danjia"] = QString();
    const qint64 empty = saveServiceRecord(db(), quotes, true, "KH1", 0, values).id;
    values["danjia"] = "0.0125";
    const qint64 typed = saveServiceRecord(db(), quotes, true, "KH1", 0, values).id;
    EXPECT_TRUE(
        db().scalar("select danjia from spbaojia where id=" + QString::number(empty)).isNull());
    EXPECT_DOUBLE_EQ(
        db().scalar("select danjia from spbaojia where id=" + QString::number(typed)).toDouble(),
        0.0125);
    EXPECT_EQ(loadServiceRecord(db(), quotes, empty).value("danjia").toString(), "");
}

// The four saves use 电话, 上门, 电话 and empty, and the raw insert adds a null. Only the two distinct
// non-empty values are offered. The list is sorted here because the order it comes back in is not
// what is being tested.
TEST_F(ServiceRecords, DropDownsOfferEachStoredValueOnceAndNoEmptyOne) {
    const ServiceRecordKind& contacts = *findServiceRecordKind("ywlx_frm");
    RecordValues values = sampleValues(contacts, 0);
    for (const char* way : {"电话", "上门", "电话", ""}) {
        values["qtfangshi"] = u8(way);
        saveServiceRecord(db(), contacts, true, "KH1", 0, values);
    }
    db().exec("insert into yewulianxi (khbianhao, zhuti) values ('KH2', 'x')");  // qtfangshi null
    QStringList offered = distinctColumnValues(contacts, "qtfangshi");
    offered.sort();
    EXPECT_EQ(offered, (QStringList{u8("上门"), u8("电话")}));
}

// Each kind in the customer window opens a dialog kind over the same table. The member reminder
// window is not one of these kinds.
TEST_F(ServiceRecords, EachKindOfTheCustomerWindowHasItsDialogOverTheSameTable) {
    for (const CustomerRecordKind& listed : customerRecordKinds()) {
        const ServiceRecordKind* kind = findServiceRecordKind(listed.entryWindow);
        ASSERT_NE(kind, nullptr) << listed.entryWindow;
        EXPECT_STREQ(kind->table, listed.table);
    }
    EXPECT_EQ(findServiceRecordKind("hytixing_frm"), nullptr);
}

// An empty path, a path of spaces and a missing file all give the same refusal. An existing file,
// even one with a space and Chinese in its name, gives an empty text, meaning no refusal.
TEST_F(ServiceRecords, AnAttachedFileOpensOnlyWhenItExists) {
    const QString file = dir.path() + "/报价单 1.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(attachmentRefusal(""), u8("路径下不存在该文件"));
    EXPECT_EQ(attachmentRefusal("  "), u8("路径下不存在该文件"));
    EXPECT_EQ(attachmentRefusal(dir.path() + "/missing.txt"), u8("路径下不存在该文件"));
    EXPECT_EQ(attachmentRefusal(file), "");
}

}  // namespace
