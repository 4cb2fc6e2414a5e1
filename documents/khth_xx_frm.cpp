#include "documents/khth_xx_frm.h"

namespace jxc::documents {

Tkhth_xx_frm::Tkhth_xx_frm(QWidget* parent) : TB_xx_frm(DocumentKind::CustomerReturn, parent) {}

}  // namespace jxc::documents
