/*
 * Shows the ledger of one partner, a customer or a supplier depending on the side. The partner's
 * code arrives in the "khbianhao" property, which is read on the first show. showPartner stores
 * the code in partner_ and loads every movement; find loads partner_'s movements again within the
 * date range. load runs the ledgerQuery SQL into rows_ and binds the grid, with partner and staff
 * names looked up from dm()'s lookup sets. A double click maps the row's remark to a document
 * table and hands that table and the row's number to the registered document opener.
 */
#include "finance/khhkmx_frm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/banner.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "finance/movementkinds.h"
#include "finance/movements.h"

namespace jxc {

using finance::PartnerSide;

PartnerLedgerWindow::PartnerLedgerWindow(PartnerSide side, QWidget* parent)
    : QDialog(parent), side_(side) {
    const bool customers = side == PartnerSide::Customer;
    setObjectName(customers ? "khhkmx_frm" : "ghshkmx_frm");
    setWindowTitle(customers ? QStringLiteral("客户往来明细") : QStringLiteral("供货商还款明细"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);

    banner = new QLabel(QStringLiteral("-----还款明细-----"), this);
    banner->setObjectName("banner");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(50);
    styleAsBanner(banner);
    stretchPictureBehind(banner, dm().programFolder() + "/data/image/top.jpg");
    layout->addWidget(banner);

    auto* filters = new QHBoxLayout;
    const auto dateEdit = [this](const char* name) { return makeDateEdit(name, this); };
    fromDate = dateEdit("fromDate");
    toDate = dateEdit("toDate");
    findButton = new QPushButton(QStringLiteral("查找"), this);
    findButton->setObjectName("findButton");
    findButton->setAutoDefault(false);
    filters->addWidget(new QLabel(QStringLiteral("从："), this));
    filters->addWidget(fromDate);
    filters->addWidget(new QLabel(QStringLiteral("到："), this));
    filters->addWidget(toDate);
    filters->addWidget(findButton);
    filters->addStretch();
    layout->addLayout(filters);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setStretchField("beizhu");
    layout->addWidget(DBGridEh1, 1);

    connect(findButton, &QPushButton::clicked, this, &PartnerLedgerWindow::find);
    // The double click passes only the row index; openDocument checks it against rows_.
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openDocument(index.row()); });
    DBGridEh1->setLayoutName(objectName());
}

void PartnerLedgerWindow::load(const QString& sql) {
    try {
        rows_ = dm().db().open(sql);
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    // The name column shows mingcheng of the partner whose bianhao equals the row's khbianhao,
    // taken from the customer or the supplier lookup; its title is 客户名字 on both sides.
    db::ResultSet& partners =
        side_ == PartnerSide::Customer ? dm().customerLookup() : dm().supplierLookup();
    DBGridEh1->setResultSet(
        rows_, {GridColumnDef::lookup("partnerName", QStringLiteral("客户名字"), "khbianhao",
                                      partners, "bianhao", "mingcheng"),
                GridColumnDef::data("riqi", QStringLiteral("日期")),
                GridColumnDef::data("jine", QStringLiteral("金额")),
                GridColumnDef::data("leixing", QStringLiteral("类型")),
                GridColumnDef::lookup("staffName", QStringLiteral("业务员"), "ywy",
                                      dm().staffLookup(), "bianhao", "mingcheng"),
                GridColumnDef::data("beizhu", QStringLiteral("备注"))});
}

void PartnerLedgerWindow::showPartner(const QString& code) {
    partner_ = code;
    // The query without dates returns all of the partner's movements.
    load(finance::ledgerQuery(side_, code));
}

void PartnerLedgerWindow::find() {
    // Uses the partner stored in partner_; before the first show that is still empty.
    load(finance::ledgerQuery(side_, partner_, fromDate->date(), toDate->date()));
}

void PartnerLedgerWindow::openDocument(int row) {
    // A row outside rows_, such as -1 from an invalid index, does nothing.
    if (row < 0 || row >= rows_.recordCount()) return;
    const QString number = rows_.valueAt(row, rows_.columnIndex("caozuo")).toString();
    const QString remark = rows_.valueAt(row, rows_.columnIndex("beizhu")).toString();
    // A movement without a number has no document to open.
    if (number.isEmpty()) return;
    // ledgerDocumentTable maps the remark to a table name; an empty name means the remark names no
    // document.
    const std::string_view table = movement::ledgerDocumentTable(remark.toStdString());
    if (table.empty()) return;
    // When no opener has been registered the function is empty, and nothing opens.
    if (const auto& open = finance::documentViewOpener())
        open(this, QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size())), number);
}

void PartnerLedgerWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        // The partner comes from the opener; the lookups are read now, so that a partner or
        // staff member added since the program started is named.
        dm().refreshLookups();
        const QString code = property("khbianhao").toString();
        // When the opener set no property, the code already in partner_ is used, for example one
        // given through showPartner before the window was shown.
        showPartner(code.isEmpty() ? partner_ : code);
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

// Fixes the side to customer.
Tkhhkmx_frm::Tkhhkmx_frm(QWidget* parent) : PartnerLedgerWindow(PartnerSide::Customer, parent) {}

}  // namespace jxc
