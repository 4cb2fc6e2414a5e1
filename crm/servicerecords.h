#pragma once
// The records kept for a customer (business contacts, contact persons, quotations, after-sales
// visits, complaints, customer products, affair reminders): what each kind's entry dialog
// shows, and reading and saving one record.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "core/db/database.h"

namespace jxc::crm {

// How a field of a record dialog is edited and stored.
enum class FieldType {
    Date,      // date picker, stored as a date; defaults to today
    Time,      // time picker, stored as a date/time; defaults to now
    Text,      // one-line text
    Memo,      // several lines of text
    Combo,     // editable drop-down offering the column's earlier values
    Tick,      // yes/no
    Money,     // amount typed under the numeric key rule; empty stores nothing
    FilePath,  // text naming a file, chosen with "..." and opened with "打开"
};

// One field of a record dialog and the column it writes.
struct RecordField {
    const char* caption;
    const char* column;
    FieldType type;
};

// A column that a new record gets whatever the dialog shows.
struct AddDefault {
    const char* column;
    const char* value;
};

// One kind of customer record and its entry dialog.
struct ServiceRecordKind {
    const char* window;   // the dialog's name
    const char* caption;  // the dialog's title
    const char* banner;   // the text at the top of the dialog
    const char* table;    // rows carry id and khbianhao
    QList<RecordField> fields;
    const char* required;         // column that a new record must fill
    const char* requiredMessage;  // shown when it is empty
    QList<AddDefault> addDefaults;
};

// The seven kinds, in the order of the customer window's tree.
const QList<ServiceRecordKind>& serviceRecordKinds();
// The kind whose dialog has that name; nullptr for any other name.
const ServiceRecordKind* findServiceRecordKind(const QString& window);

// Field values by column name, as the dialog shows them: QDate for dates, QDateTime for times,
// bool for ticks, QString for everything else.
using RecordValues = QVariantMap;

// The fields of the record with that id ("select * from table where id=..."); empty when
// there is no such record.
RecordValues loadServiceRecord(db::Database& db, const ServiceRecordKind& kind, qint64 id);

// What became of a save.
struct RecordSaveResult {
    QString refusal;  // the message to show when nothing was written
    qint64 id = 0;    // the record written
    bool saved() const { return refusal.isEmpty(); }
};
// The text shown when an edited record has been deleted in the meantime.
inline constexpr char kRecordGoneMessage[] = "该记录已被删除";

// Adds a record for the customer (refused with the kind's message when its required column is
// empty) or rewrites the record with that id (no required check). Every field of the kind is
// written from values, khbianhao is set to the customer, and a new record also gets the kind's
// add defaults, so that a new reminder counts as open.
RecordSaveResult saveServiceRecord(db::Database& db, const ServiceRecordKind& kind, bool adding,
                                   const QString& customerCode, qint64 id,
                                   const RecordValues& values);

// The values stored so far in a column of the kind's table, empty ones left out, for the
// drop-downs.
QStringList distinctColumnValues(const ServiceRecordKind& kind, const QString& column);

// The message for a quotation's attached file that cannot be opened (empty path or no such
// file); empty when the file exists.
QString attachmentRefusal(const QString& path);
inline constexpr char kMissingFileMessage[] = "路径下不存在该文件";

}  // namespace jxc::crm
