/*
 * A dialog that lists the sales parked in a ParkedSales store and lets the user take one back or
 * discard it. The constructor builds the grid and buttons, then calls reload, which copies the
 * store's rows into rows_ and shows them. "取回", Enter or a double click records the current row's
 * id in chosen_ and accepts the dialog. "删除" or the Delete key asks for confirmation, discards the
 * sale from the store and reloads the list. Cancel leaves chosen_ at 0.
 */
#include "documents/qudan_frm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "documents/parkedsales.h"

namespace jxc::documents {

// store_ is held by reference, so the ParkedSales object must outlive the dialog.
Tqudan_frm::Tqudan_frm(ParkedSales& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName(QStringLiteral("qudan_frm"));
    setWindowTitle(QStringLiteral("取单"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("本机临时保存的销售单（最近的在前）："), this));
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField(QStringLiteral("mingcheng"));
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    takeButton = new QPushButton(QStringLiteral("取回"), this);
    takeButton->setObjectName(QStringLiteral("takeButton"));
    discardButton = new QPushButton(QStringLiteral("删除"), this);
    discardButton->setObjectName(QStringLiteral("discardButton"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* b : {takeButton, discardButton, cancelButton})
        buttons->addWidget(b);
    // Enter takes the sale under the cursor back.
    takeButton->setDefault(true);
    layout->addLayout(buttons);

    connect(takeButton, &QPushButton::clicked, this, &Tqudan_frm::takeCurrent);
    connect(discardButton, &QPushButton::clicked, this, &Tqudan_frm::discardCurrent);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &Tqudan_frm::takeCurrent);
    // The Delete key goes through discardCurrent, so it asks the same confirmation question as the
    // button.
    DBGridEh1->setDeleteKey([this] { discardCurrent(); });
    // reload selects the first row before focus moves to the grid, so Enter can take a sale back
    // at once.
    reload();
    resize(560, 320);
    DBGridEh1->view()->setFocus();
}

void Tqudan_frm::reload() {
    try {
        rows_ = store_.listRows();
    } catch (const db::DbError& e) {
        // On a read failure, rows_ and the grid keep whatever they held before.
        showWarning(e.message());
        return;
    }
    DBGridEh1->setResultSet(rows_, {GridColumnDef::data("mingcheng", QStringLiteral("名称")),
                                    GridColumnDef::data("riqi", QStringLiteral("时间")),
                                    GridColumnDef::data("hangshu", QStringLiteral("行数")),
                                    GridColumnDef::data("jine", QStringLiteral("金额"))});
    // An empty list leaves no current row, so currentId returns 0 and both actions do nothing.
    if (rows_.recordCount() > 0) DBGridEh1->setCurrentRow(0);
}

int Tqudan_frm::rowCount() const {
    return rows_.recordCount();
}

// 0 stands for "no sale": there is no current row, or the cursor is past the rows loaded in rows_.
int Tqudan_frm::currentId() const {
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= rows_.recordCount()) return 0;
    return rows_.valueAt(row, rows_.columnIndex(QStringLiteral("id"))).toInt();
}

void Tqudan_frm::takeCurrent() {
    chosen_ = currentId();
    // chosen_ is overwritten even when it is 0, and the dialog then stays open.
    if (chosen_ != 0) accept();
}

void Tqudan_frm::discardCurrent() {
    const int id = currentId();
    if (id == 0 || !askYesNo(QStringLiteral("删除这张临时保存的销售单吗？"))) return;
    try {
        store_.discard(id);
    } catch (const db::DbError& e) {
        showWarning(e.message());
    }
    // The list is reloaded after a failed discard as well, so it shows what the store holds now.
    reload();
}

}  // namespace jxc::documents
