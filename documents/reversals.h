#pragma once
// Deleting a stored trade document: the one way to undo it. Each deletion reverses every effect
// of the document's posting (stock, sized stock, average cost, partner balances and their
// netting, the fund account and its movements, points) and removes the rows the posting wrote,
// all in one transaction. No widgets: the list windows ask, call these and show the outcome.

#include <QString>

#include "documents/documentdata.h"

namespace jxc {
class Tdm;
}

namespace jxc::documents {

// Texts of the refusals and failures of a deletion.
inline constexpr char kNoSaleDeletePermission[] = "您没有删除销售单的权限";
inline constexpr char kSaleHasRepayment[] = "此单据有还款记录，不能删除";
inline constexpr char kDocumentGone[] = "单据已被删除：";  // followed by the number
inline constexpr char kDeleteFailed[] = "删除失败";

// The permission key that guards deleting a sale.
inline constexpr char kSaleDeletePermission[] = "xs_xsckdelete_frm";

// Whether a stored sale carries a repayment record (yewuzhu.sfshangchuan not empty), read from
// the database now, not from a list row loaded earlier.
bool saleHasRepayment(Tdm& dm, const QString& number);

// Deletes the stored document of the kind with this number and reverses its effects, in one
// transaction. Throws db::DbError and changes nothing when the document is gone (another
// program deleted it: kDocumentGone + number), when a sale has a repayment record
// (kSaleHasRepayment, checked inside the transaction), or on any engine error. The permission
// check and the confirmation question belong to the window.
void reverseDocument(DocumentKind kind, Tdm& dm, const QString& number);

}  // namespace jxc::documents
