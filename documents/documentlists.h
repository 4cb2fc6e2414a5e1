#pragma once
// What the document list and view windows read: the statements of a list's filters, the names
// of each list and view, and the opening of a document's view from a fund or partner movement.
// No widgets apart from the parent handed to the view.

#include <QDate>
#include <QString>
#include <optional>

#include "documents/documentdata.h"

class QWidget;

namespace jxc::documents {

// The names a kind's list and view windows go by.
struct ListInfo {
    const char* listWindow;    // xs_ck_frm, khth_ck_frm, jinhuo_ck_frm, gsth_ck_frm
    const char* listCaption;   // "销售列表", ...
    const char* listBanner;    // "销售列表", "客户退货列表", ...
    const char* listTemplate;  // report/销售列表.fr3, ...
    const char* viewWindow;    // xs_ckxx_frm, khth_xx_frm, xiangxijh_frm, gsth_xx_frm
    const char* viewCaption;   // "销售单查看", ...
    const char* viewBanner;    // "-----销售单详细信息-----", ...
    const char* partnerLabel;  // "客户：" / "供货商："
    const char* partnerTitle;  // "客户名称" / "供货商名称"
    const char* dueTitle;      // "应收金额" / "应付金额"
    const char* paidTitle;     // "实收金额" / "实付金额"
    bool customers;            // the partner is a customer (khinfo), else a supplier (gy)
};
const ListInfo& listInfo(DocumentKind kind);

// The filters of a list: a date range (both ends included), a partner code and a warehouse
// code; an empty partner, and an empty or "all" warehouse, do not filter.
struct ListFilter {
    QDate from;
    QDate to;
    QString partner;
    QString warehouse;
};

// The statement of a list over a header table for its filters.
QString listQuery(const QString& table, const ListFilter& filter);
// The statement of "全部": every row of the table.
QString allRowsQuery(const QString& table);

// The message when a date range ends before it starts; empty when the range is sound.
QString dateRangeMessage(const QDate& from, const QDate& to);

// The document kind stored in a header table (yewuzhu, th, jh, gsth); nothing for others.
std::optional<DocumentKind> kindOfTable(const QString& table);

// The fund account as a view shows it: its type followed by its card number (gscc.leixing +
// gscc.kahao); empty for an unknown account.
QString accountText(const QString& account);

// Whether the document (header table, number) is stored.
bool documentExists(const QString& table, const QString& number);

// Opens the view of the document (header table, number) modally over parent. A table without a
// view opens nothing; a view whose document is gone says so. False when no view was opened.
bool openDocumentView(QWidget* parent, const QString& table, const QString& number);
// The same for a customer or supplier ledger row, by its remark (beizhu) and caozuo.
bool openLedgerDocument(QWidget* parent, const QString& remark, const QString& number);

// Makes the fund movement list open document views (installed with the document windows).
void installDocumentViewOpener();

}  // namespace jxc::documents
