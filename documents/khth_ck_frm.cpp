#include "documents/khth_ck_frm.h"

namespace jxc::documents {

Tkhth_ck_frm::Tkhth_ck_frm(QWidget* parent) : TB_ck_frm(DocumentKind::CustomerReturn, parent) {}

}  // namespace jxc::documents
