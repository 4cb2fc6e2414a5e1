/*
 * Shows, in a read-only grid, how much of each special model of one goods item is held in each
 * warehouse. setGoodsCode makes three reads in order: whether the item has special models, the
 * stock rows, and the item's own code and name, which back the goods column's lookup. The opener
 * either calls setGoodsCode or leaves the code in the goodsCode property, which showEvent reads
 * when nothing was set yet; when no models were found, the window says so and closes itself.
 */
#include "inventory/kc_detail_frm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "inventory/stock.h"

namespace jxc::inventory {

Tkc_detail_frm::Tkc_detail_frm(QWidget* parent) : QDialog(parent) {
    setObjectName("kc_detail_frm");
    setWindowTitle(QStringLiteral("库存详细"));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("spmc");
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName("backButton");
    buttons->addStretch();
    buttons->addWidget(backButton);
    layout->addLayout(buttons);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tkc_detail_frm::setGoodsCode(const QString& code) {
    code_ = code;
    // A failure in any of the three reads shows the message and leaves the grid without columns or
    // rows.
    try {
        hasModels_ = hasSpecialModels(dm().db(), code);
        rows_ = dm().db().open(specialModelStockSql(code));
        // goods_ holds only this one item, so the spmc lookup can name just its code.
        goods_ = dm().db().open(QStringLiteral("select bianhao,mingcheng from sp where bianhao=?"),
                                {code});
    } catch (const db::DbError& e) {
        showWarning(e.message());
        // Reset so that showEvent treats a failed read like a goods item without special models
        // and closes the window.
        hasModels_ = false;
        return false;
    }
    QList<GridColumnDef> cols;
    cols << GridColumnDef::lookup(QStringLiteral("ckmc"), QStringLiteral("仓库编号"),
                                  QStringLiteral("ckbianhao"), dm().warehouseLookup(),
                                  QStringLiteral("bianhao"), QStringLiteral("mingcheng"));
    cols << GridColumnDef::lookup(QStringLiteral("spmc"), QStringLiteral("商品编号"),
                                  QStringLiteral("spbianhao"), goods_, QStringLiteral("bianhao"),
                                  QStringLiteral("mingcheng"));
    cols << GridColumnDef::data(QStringLiteral("guige"), QStringLiteral("规格"));
    cols << GridColumnDef::data(QStringLiteral("sl"), QStringLiteral("数量"));
    DBGridEh1->setResultSet(rows_, cols);
    return hasModels_;
}

void Tkc_detail_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (code_.isEmpty()) {
        const QString code = property("goodsCode").toString();
        if (!code.isEmpty()) setGoodsCode(code);
    }
    // Also true when no code ever arrived, since hasModels_ starts false, so an opener that sets
    // nothing gets the message too.
    if (!hasModels_) {
        // Deferred to the event loop so the message box and reject run after the show has
        // finished, not inside the show event.
        QTimer::singleShot(0, this, [this] {
            showInfo(QStringLiteral("这种商品无特别编号"));
            reject();
        });
    }
}

}  // namespace jxc::inventory
