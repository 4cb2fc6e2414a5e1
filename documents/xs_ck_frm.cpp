#include "documents/xs_ck_frm.h"

#include <QAction>
#include <QMenu>

#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/reversals.h"

namespace jxc::documents {

namespace {

// The sales mode, the amount still owed on the document and its repayment mark.
QList<GridColumnDef> salesColumns() {
    GridColumnDef owed = GridColumnDef::data("djzhuangtai", QStringLiteral("欠款金额"));
    owed.footer = FooterKind::Sum;
    return {GridColumnDef::data("sfpf", QStringLiteral("销售方式")), owed,
            GridColumnDef::data("sfshangchuan", QStringLiteral("还款记录"))};
}

}  // namespace

Txs_ck_frm::Txs_ck_frm(QWidget* parent) : TB_ck_frm(DocumentKind::Sale, parent, salesColumns()) {
    QMenu* menu = DBGridEh1->popupMenu();
    repayAction = menu->addAction(QStringLiteral("按单据还款"));
    repayAction->setObjectName("repayAction");
    // The repayment by document has no window yet: the item says so instead of doing nothing.
    repayAction->setEnabled(false);
    repayAction->setToolTip(QStringLiteral("按单据还款功能尚未提供"));
}

bool Txs_ck_frm::mayDelete(const QString& number) {
    if (!checkPermission(QString::fromUtf8(kSaleDeletePermission),
                         QString::fromUtf8(kNoSaleDeletePermission)))
        return false;
    // Read now: a repayment recorded after the list was loaded still counts.
    if (saleHasRepayment(dm(), number)) {
        showWarning(QString::fromUtf8(kSaleHasRepayment));
        return false;
    }
    return true;
}

}  // namespace jxc::documents
