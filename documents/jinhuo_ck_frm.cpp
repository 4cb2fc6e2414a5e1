/*
 * Binds the shared document list window to the purchase kind.
 */
#include "documents/jinhuo_ck_frm.h"

namespace jxc::documents {

Tjinhuo_ck_frm::Tjinhuo_ck_frm(QWidget* parent) : TB_ck_frm(DocumentKind::Purchase, parent) {}

}  // namespace jxc::documents
