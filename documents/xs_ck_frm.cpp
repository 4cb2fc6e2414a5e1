#include "documents/xs_ck_frm.h"

#include <QAction>
#include <QMenu>

#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/reversals.h"
#include "finance/djhk_frm.h"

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
    connect(repayAction, &QAction::triggered, this, &Txs_ck_frm::repayCurrent);
}

void Txs_ck_frm::repayCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    const int result =
        WindowOpener::instance().run(QStringLiteral("djhk_frm"), this, [&number](QDialog* d) {
            if (auto* repayment = qobject_cast<Tdjhk_frm*>(d)) repayment->setDocument(number);
        });
    // The outstanding amount and the repayment note of the sale have changed.
    if (result == QDialog::Accepted) reread();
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
