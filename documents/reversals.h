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
// (kSaleHasRepayment, checked inside the transaction), when its customer or supplier or its fund
// account no longer exists (the posting's own texts, "客户已不存在：" + code and the like), or on
// any engine error; the window shows kDeleteFailed with the error's message. The permission
// check and the confirmation question belong to the window.
//
// What comes back: stock and sized stock (rows missing meanwhile are created with the change),
// the partner's running total and points, the fund account, and the partner's balances as their
// net (qiankuanje − yucunje), netted again so that neither is negative; the movement rows of the
// document (partner, fund, points) are deleted. A purchase's average cost is taken back by the
// inverse weighted step on the current stock, which gives back the average before the receipt
// when nothing else moved the goods meanwhile, they have no sizes and their stock was positive;
// with no stock left, or a step that would give a cost below zero, the average stays as it was.
void reverseDocument(DocumentKind kind, Tdm& dm, const QString& number);

}  // namespace jxc::documents
