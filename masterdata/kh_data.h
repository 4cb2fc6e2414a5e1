#pragma once
// What the customer windows do to the database: saving a customer, the reference check before
// a deletion, the price class and membership handed to the documents, and the kinds of records
// kept for a customer.

#include <QDate>
#include <QList>
#include <QString>

#include "core/db/resultset.h"

namespace jxc {

inline constexpr char kCustomerSection[] = "sjk";

// The price classes a customer is offered in the dialog; any other text typed in counts as
// retail.
QStringList priceClassNames();
// 1 to 4 for the four wholesale classes, 0 for anything else (retail included).
int priceClassOf(const QString& zhengjianlx);

// What the customer dialog gathers.
struct CustomerInput {
    QString mingcheng, pinyin, zhengjianlx, kaihuhang, yinyangzh, kehulx, zhulxr;
    QString qiankuanje, yucunje;  // opening balances, as typed; used only when adding
    QString zbianhao, shuihao, qtlxfs, dianhua, dizhi;
};
// Saves into the list window's query (select * from khinfo): adding appends a row with code
// "KH" + number, the opening balances and the defaults of the columns the dialog does not show;
// editing changes only the shown columns, never balances or points. Returns the refusal to
// show (a required field's title + "为必填项"), empty when written.
QString saveCustomer(db::ResultSet& list, bool adding, const CustomerInput& in);
// The refusal before deleting a customer that sales or customer-return lines name.
QString customerDeleteRefusal(const QString& code);

// Whether a member card number makes a member: neither empty nor "否".
bool isMemberCard(const QString& zbianhao);
// The member level (djjf.hydj) of a points balance: the first level, by lower bound, with
// jfxx < points < jfsx, where jfsx -1 has no upper bound; empty when none matches.
QString memberLevelOf(double points);

// What a sales document needs of its customer once it is picked.
struct CustomerPricing {
    bool found = false;
    QString code, name;
    int priceClass = 0;  // 0 retail lsjia, 1..4 pfjia, pfjia2, pfjia3, pfjia4
    bool member = false;
    QString cardNumber;  // zbianhao of a member, empty otherwise
    double points = 0;   // jifen of a member
    QString level;       // member level, empty for non-members and unmatched balances
    // "会员积分" for a member, "不是会员" otherwise.
    QString pointsCaption() const;
};
CustomerPricing customerPricing(const QString& code);
// "剩余积分：" followed by the customer's points.
QString remainingPointsText(const QString& code);

// One column of a record grid and its title.
struct RecordColumn {
    const char* column;
    const char* title;
};
// One kind of record kept for a customer.
struct CustomerRecordKind {
    const char* node;   // caption in the kinds tree
    const char* table;  // rows carry khbianhao
    QList<RecordColumn> columns;
    bool hasMemo;             // beizhu shown beside the grid
    const char* entryWindow;  // window that adds and edits such records
};
const QList<CustomerRecordKind>& customerRecordKinds();
// The records of one kind for a customer.
QString customerRecordsSql(const CustomerRecordKind& kind, const QString& customerCode);
// Reminders that are still open.
inline constexpr char kOpenReminder[] = "未办";
inline constexpr char kDoneReminder[] = "已办";

}  // namespace jxc
