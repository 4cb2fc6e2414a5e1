/*
 * Supplier return list: the shared list window set to SupplierReturn.
 */
#include "documents/gsth_ck_frm.h"

namespace jxc::documents {

Tgsth_ck_frm::Tgsth_ck_frm(QWidget* parent) : TB_ck_frm(DocumentKind::SupplierReturn, parent) {}

}  // namespace jxc::documents
