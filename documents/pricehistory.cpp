/*
 * Lists the distinct past prices of one goods item, read from the "goods" and "partner" dynamic
 * properties that the opener sets on the dialog. priceHistorySql builds the query from the kind,
 * the goods code and an optional partner code. showPrices runs that query and binds it to the
 * grid. The grid's name column resolves khbianhao against partners_, which the constructor loads
 * once. The first non-spontaneous show lists the current partner's prices, and the two buttons
 * switch between that partner and all partners.
 */
#include "documents/pricehistory.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"

namespace jxc::documents {

// Each code passes through db::quoted before it is appended to the query. Purchase reads jinjia
// from jhc and sales reads danjia from yewuc, always together with khbianhao and spbianhao.
QString priceHistorySql(PriceHistoryKind kind, const QString& goods, const QString& partner) {
    const bool purchase = kind == PriceHistoryKind::Purchase;
    const QString head =
        purchase ? QStringLiteral("select distinct jinjia,khbianhao,spbianhao from jhc")
                 : QStringLiteral("select distinct danjia,khbianhao,spbianhao from yewuc");
    // An empty partner drops the khbianhao filter, so every partner's distinct prices for the
    // goods are listed.
    if (partner.isEmpty()) return head + " where spbianhao= " + db::quoted(goods);
    return head + " where khbianhao=" + db::quoted(partner) +
           " and spbianhao= " + db::quoted(goods);
}

Tlsjj_frm::Tlsjj_frm(PriceHistoryKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const bool purchase = kind == PriceHistoryKind::Purchase;
    setObjectName(purchase ? "lsjj_frm" : "lssj_frm");
    setWindowTitle(purchase ? QStringLiteral("历史进价") : QStringLiteral("历史售价"));
    auto* layout = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    layout->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    allButton =
        new QPushButton(purchase ? QStringLiteral("所有供货商") : QStringLiteral("所有客户"), this);
    allButton->setObjectName("allButton");
    currentButton =
        new QPushButton(purchase ? QStringLiteral("当前供货商") : QStringLiteral("当前客户"), this);
    currentButton->setObjectName("currentButton");
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName("closeButton");
    for (QPushButton* b : {allButton, currentButton, closeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->insertStretch(2);
    layout->addLayout(buttons);
    resize(420, 320);
    // The partner names are loaded once and kept in a member, so that every later showPrices can
    // build its lookup column from them: gy for purchase, khinfo for sales.
    partners_ = dm().db().open(purchase ? "select bianhao,mingcheng from gy"
                                        : "select bianhao,mingcheng from khinfo");
    connect(allButton, &QPushButton::clicked, this, &Tlsjj_frm::showAll);
    connect(currentButton, &QPushButton::clicked, this, &Tlsjj_frm::showCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void Tlsjj_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, and every show after the first leave
    // the grid as it is. An "all partners" listing is therefore not reset to the current partner.
    // The properties must be set before the first show.
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    showCurrent();
}

void Tlsjj_frm::showCurrent() {
    // An unset or empty "partner" property falls through to the same query as showAll.
    showPrices(property("partner").toString());
}

void Tlsjj_frm::showAll() {
    showPrices({});
}

void Tlsjj_frm::showPrices(const QString& partner) {
    const bool purchase = kind_ == PriceHistoryKind::Purchase;
    // Each call replaces prices_ with a fresh result set, and prices() exposes that set to
    // callers.
    prices_ = dm().db().open(priceHistorySql(kind_, property("goods").toString(), partner));
    DBGridEh1->setResultSet(
        prices_,
        {GridColumnDef::lookup("khmingcheng",
                               purchase ? QStringLiteral("供货商") : QStringLiteral("客户"),
                               "khbianhao", partners_, "bianhao", "mingcheng"),
         GridColumnDef::data(purchase ? "jinjia" : "danjia",
                             purchase ? QStringLiteral("历史进价") : QStringLiteral("历史售价"))});
}

}  // namespace jxc::documents
