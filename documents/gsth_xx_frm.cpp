/*
 * Binds the shared document view window to the supplier return kind.
 */
#include "documents/gsth_xx_frm.h"

namespace jxc::documents {

Tgsth_xx_frm::Tgsth_xx_frm(QWidget* parent) : TB_xx_frm(DocumentKind::SupplierReturn, parent) {}

}  // namespace jxc::documents
