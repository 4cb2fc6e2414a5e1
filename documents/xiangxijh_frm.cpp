/*
 * Purchase receipt view: the shared view in purchase mode, with the owed label reading "此单欠款：".
 */
#include "documents/xiangxijh_frm.h"

#include <QLabel>

namespace jxc::documents {

Txiangxijh_frm::Txiangxijh_frm(QWidget* parent) : TB_xx_frm(DocumentKind::Purchase, parent) {
    qkjineLabel->setText(QStringLiteral("此单欠款："));
}

}  // namespace jxc::documents
