/*
 * Builds the reservation and supplier-order list windows on the shared list base. orderListQuery
 * supplies the statement the base reads, columns() lays the grid over it, and rowFilter narrows
 * the rows already read while the filter button is on. Each action that changes data (opening a
 * record for editing, marking it done, converting it) ends in reread() so the grid shows what is
 * stored. A conversion runs in a fixed order: recheck the done state, let the warehouse list hand
 * its choice into the hidden "ck" field, ask for a refusal, build the prefill, then open the
 * target window with it.
 */
#include "documents/order_ck_frm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/db/dberror.h"
#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "documents/documentlists.h"
#include "documents/order_frm.h"
#include "documents/tb_xs_frm.h"
#include "masterdata/pickers.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

QString orderListQuery(OrderKind kind, const QDate& from, const QDate& to, const QString& partner,
                       bool allDates) {
    // iif turns a missing amount into 0 so the difference is never null: yfjine 500 with sfjine
    // null gives qkjine 500.
    QString sql = QStringLiteral(
                      "select *,iif(yfjine is null,0,yfjine)-iif(sfjine is null,0,sfjine) as "
                      "qkjine from %1")
                      .arg(QLatin1String(orderInfo(kind).headerTable));
    // With allDates the dates and the partner are ignored and every row of the header table is
    // listed.
    if (allDates) return sql;
    // The #…# delimiters are the Jet form of a date literal, filled with ISO dates.
    const QString range = QStringLiteral("riqi between #%1# and #%2#")
                              .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    // An empty partner filters by date alone; a given one passes through db::quoted before it
    // joins the statement.
    if (partner.isEmpty()) return sql + " where " + range;
    return sql + " where khbianhao=" + db::quoted(partner) + " and " + range;
}

namespace {

// The names of the list base for an order kind.
const ListInfo& orderListInfo(OrderKind kind) {
    // Both descriptions share one layout and the same amount captions; only the last field
    // differs, true only for reservations.
    const auto make = [](OrderKind k) {
        const OrderInfo& o = orderInfo(k);
        return ListInfo{o.listWindow,   o.listCaption,  o.listCaption, o.listTemplate,
                        o.entryWindow,  o.entryCaption, o.entryBanner, o.partnerLabel,
                        o.partnerTitle, "应付金额",     "实际付款",    k == OrderKind::Reservation};
    };
    // Function-local statics are built once, on first use, so the reference returned stays valid
    // after the call.
    static const ListInfo reservations = make(OrderKind::Reservation);
    static const ListInfo supplierOrders = make(OrderKind::SupplierOrder);
    // Any kind other than Reservation gets the supplier-order description.
    return kind == OrderKind::Reservation ? reservations : supplierOrders;
}

}  // namespace

TOrder_ck_frm::TOrder_ck_frm(OrderKind kind, QWidget* parent)
    : TB_ck_frm(orderListInfo(kind), QString::fromUtf8(orderInfo(kind).headerTable), parent),
      kind_(kind) {
    const OrderInfo& info = orderInfo(kind);
    // Orders have no warehouse until a conversion chooses one.
    ckLabel->hide();
    ck->hide();
    // convertCurrent clears this field before opening ck_jiben_frm and reads the code handed into
    // it afterwards; it is never shown.
    chosenWarehouse = new QLineEdit(this);
    chosenWarehouse->setObjectName("ck");
    chosenWarehouse->setVisible(false);

    filterButton = new QPushButton(QString::fromUtf8(info.filterDone), this);
    filterButton->setObjectName("filterButton");
    addFilterButton(filterButton);

    // The actions are parented to the grid's popup menu and appended after its existing items.
    QMenu* menu = DBGridEh1->popupMenu();
    markAction = new QAction(QString::fromUtf8(info.markDone), menu);
    markAction->setObjectName("markAction");
    convertAction = new QAction(QString::fromUtf8(info.convert), menu);
    convertAction->setObjectName("convertAction");
    menu->addAction(markAction);
    menu->addAction(convertAction);

    connect(filterButton, &QPushButton::clicked, this, &TOrder_ck_frm::toggleFilter);
    connect(markAction, &QAction::triggered, this, &TOrder_ck_frm::markCurrent);
    // A lambda is used because convertCurrent returns a bool that the menu has no use for.
    connect(convertAction, &QAction::triggered, this, [this] { convertCurrent(); });

    // The first read happens only once the filter button and menu actions exist.
    reload();
}

TOrder_ck_frm::~TOrder_ck_frm() = default;

QList<GridColumnDef> TOrder_ck_frm::columns() const {
    const OrderInfo& info = orderInfo(kind_);
    // The partner column resolves khbianhao to mingcheng through the customer list for
    // reservations and the supplier list otherwise.
    db::ResultSet& partners =
        kind_ == OrderKind::Reservation ? dm().customerLookup() : dm().supplierLookup();
    QList<GridColumnDef> cols;
    cols << numberColumn();
    cols << GridColumnDef::data("riqi", QStringLiteral("日期"));
    cols << GridColumnDef::data("qhriqi", QString::fromUtf8(info.dateTitle));
    cols << GridColumnDef::lookup("partnerName", QString::fromUtf8(info.partnerTitle), "khbianhao",
                                  partners, "bianhao", "mingcheng");
    cols << summedColumn("zshuliang", QStringLiteral("数量"));
    cols << summedColumn("zjine", QStringLiteral("应收总金额"));
    cols << GridColumnDef::data("zhekou", QStringLiteral("折扣"));
    cols << summedColumn("yfjine", QStringLiteral("应付金额"));
    cols << summedColumn("sfjine", QStringLiteral("实际付款"));
    GridColumnDef owed = summedColumn("qkjine", QStringLiteral("欠款金额"));
    owed.decimals = 2;  // a computed column carries no money type
    cols << owed;
    cols << GridColumnDef::data("zddanjuhao", QStringLiteral("自定义编号"));
    cols << GridColumnDef::data("sfdh", QStringLiteral("是否到货"));
    cols << GridColumnDef::data("beizhu", QStringLiteral("备注"));
    return cols;
}

QString TOrder_ck_frm::filterQuery() const {
    // When ghshang holds no code, orderListQuery filters by the date range alone.
    return orderListQuery(kind_, fromDate->date(), toDate->date(), handedCode(ghshang), false);
}

QString TOrder_ck_frm::allQuery() const {
    return orderListQuery(kind_, {}, {}, {}, true);
}

QString TOrder_ck_frm::rowFilter() const {
    // While filtered_, only rows whose sfdh is '否' stay visible; an empty string applies no row
    // filter.
    return filtered_ ? QStringLiteral("sfdh='否'") : QString();
}

// Flips the filter, relabels the button to match and rereads so the base applies the new
// rowFilter.
void TOrder_ck_frm::toggleFilter() {
    filtered_ = !filtered_;
    filterButton->setText(filtered_ ? QStringLiteral("取消过滤")
                                    : QString::fromUtf8(orderInfo(kind_).filterDone));
    reread();
}

// Hands the report the rows currently read, plus a khmc column with each partner's name.
void TOrder_ck_frm::fillReport(reports::ReportEngine& engine) const {
    const OrderInfo& info = orderInfo(kind_);
    engine.load(reports::reportPath(dm().programFolder(), QString::fromUtf8(info.listTemplate)));
    QHash<QString, QString> names;
    // Partner names are read once into a hash keyed by lower-cased code, so the match ignores
    // case: a row with khbianhao "K01" finds the partner stored as "k01".
    db::ResultSet partners = dm().db().open(QStringLiteral("select bianhao,mingcheng from ") +
                                            QLatin1String(info.partnerTable));
    for (partners.first(); !partners.eof(); partners.next())
        names.insert(partners.asString("bianhao").toLower(), partners.asString("mingcheng"));
    const db::ResultSet& rs = rows();
    QStringList columns = rs.columnNames();
    QStringList money;
    // Currency columns are listed separately so the report dataset knows which values are money.
    for (int c = 0; c < rs.columnCount(); ++c)
        if (rs.column(c).type == db::JetType::Currency) money << rs.column(c).name;
    // khmc is appended last to both the column names and each row, keeping values aligned with
    // names.
    columns << "khmc";
    const int code = rs.columnIndex("khbianhao");
    QList<QVariantList> data;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.valueAt(r, c);
        // A code with no partner yields an empty name rather than a missing cell.
        row << names.value(rs.valueAt(r, code).toString().toLower());
        data << row;
    }
    engine.setDataset(QStringLiteral("frxDBDataset1"),
                      reports::ReportDataset(columns, data, money));
    // The report variables carry the date range and whether all dates are shown.
    engine.setVariables(
        reports::listVariables(dm(), {fromDate->date(), toDate->date(), showsAllDates()}));
}

void TOrder_ck_frm::openView(const QString& number) {
    // A record another workstation deleted meanwhile opens nothing: an empty window in its
    // place could be saved as a new record by mistake.
    if (!readOrderHeader(dm(), kind_, number)) {
        showWarning(QStringLiteral("单据已不存在：") + number);
        reread();
        return;
    }
    // A record opened from the list can be edited there: the list shows what was saved.
    WindowOpener::instance().run(QString::fromUtf8(orderInfo(kind_).entryWindow), this,
                                 [&number](QDialog* d) {
                                     // A window of another type is opened without loading the
                                     // record.
                                     if (auto* w = qobject_cast<TOrder_frm*>(d))
                                         w->openStored(number);
                                 });
    reread();
}

void TOrder_ck_frm::deleteDocument(const QString& number) {
    deleteOrder(dm(), kind_, number);
}

void TOrder_ck_frm::markCurrent() {
    // An empty number means no current row, and nothing is changed.
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    try {
        markOrderDone(dm(), kind_, number);
    } catch (const db::DbError& e) {
        // A failed write is reported and the list is still reread.
        showWarning(QStringLiteral("保存失败") + "\n" + e.message());
    }
    reread();
}

bool TOrder_ck_frm::convertCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return false;
    // Read now: the row may have been converted since the list was read.
    if (isOrderDone(dm(), kind_, number)) {
        // A delivered reservation is refused outright; an arrived supplier order may be received
        // again after confirmation.
        if (kind_ == OrderKind::Reservation) {
            showWarning(QString::fromUtf8(kReservationDelivered));
            return false;
        }
        // The same order must not be received twice by accident.
        if (!askYesNo(QString::fromUtf8(kOrderArrivedQuestion))) return false;
    }
    // Clearing first keeps a code left by an earlier conversion from being taken as this choice;
    // an empty code after the list closes means no warehouse was chosen.
    clearHandOver(chosenWarehouse);
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this);
    const QString warehouse = handedCode(chosenWarehouse);
    if (warehouse.isEmpty()) return false;
    // conversionRefusal returns an empty string when the conversion may go ahead, otherwise the
    // message to show.
    if (const QString refusal = conversionRefusal(dm(), kind_, number, warehouse);
        !refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    const DocumentPrefill prefill = conversionPrefill(dm(), kind_, number, warehouse);
    bool saved = false;
    WindowOpener::instance().run(
        QString::fromUtf8(orderInfo(kind_).targetWindow), this, [&prefill, &saved](QDialog* d) {
            auto* w = qobject_cast<TB_xs_frm*>(d);
            if (!w) return;
            w->prefill(prefill);
            // The target window's documentSaved signal sets saved, which becomes this method's
            // result.
            QObject::connect(w, &TB_xs_frm::documentSaved, w, [&saved] { saved = true; });
        });
    // The document saved marked its source in the same transaction; a cancelled conversion
    // leaves the record open.
    reread();
    return saved;
}

}  // namespace jxc::documents
