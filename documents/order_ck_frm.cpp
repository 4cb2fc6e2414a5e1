#include "documents/order_ck_frm.h"

#include <QAction>
#include <QDateEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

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
    QString sql = QStringLiteral(
                      "select *,iif(yfjine is null,0,yfjine)-iif(sfjine is null,0,sfjine) as "
                      "qkjine from %1")
                      .arg(QLatin1String(orderInfo(kind).headerTable));
    if (allDates) return sql;
    const QString range = QStringLiteral("riqi between #%1# and #%2#")
                              .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    if (partner.isEmpty()) return sql + " where " + range;
    return sql + " where khbianhao=" + db::quoted(partner) + " and " + range;
}

TOrder_ck_frm::TOrder_ck_frm(OrderKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const OrderInfo& info = orderInfo(kind);
    setObjectName(QString::fromUtf8(info.listWindow));
    setWindowTitle(QString::fromUtf8(info.listCaption));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    bannerLabel = new QLabel(QString::fromUtf8(info.listCaption), this);
    bannerLabel->setObjectName("bannerLabel");
    bannerLabel->setAlignment(Qt::AlignCenter);
    QFont font = bannerLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    bannerLabel->setFont(font);
    layout->addWidget(bannerLabel);

    auto* filters = new QHBoxLayout;
    ghshang = new QLineEdit(this);
    ghshang->setObjectName("ghshang");
    ghshang->setReadOnly(true);
    ghshang->setMinimumWidth(160);
    ghshang->setFocusPolicy(Qt::ClickFocus);
    findPartnerButton = new QToolButton(this);
    findPartnerButton->setObjectName("findPartnerButton");
    findPartnerButton->setText(QStringLiteral("..."));
    findPartnerButton->setToolTip(QStringLiteral("查找"));
    clearPartnerButton = new QToolButton(this);
    clearPartnerButton->setObjectName("clearPartnerButton");
    clearPartnerButton->setText(QStringLiteral("×"));
    clearPartnerButton->setToolTip(QStringLiteral("清除"));
    ck = new QLineEdit(this);
    ck->setObjectName("ck");
    ck->setVisible(false);
    const auto dateEdit = [this](const char* name) {
        auto* e = new QDateEdit(QDate::currentDate(), this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return e;
    };
    fromDate = dateEdit("fromDate");
    toDate = dateEdit("toDate");
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    queryButton = button("queryButton", QStringLiteral("查询"));
    allButton = button("allButton", QStringLiteral("全部"));
    filterButton = button("filterButton", QString::fromUtf8(info.filterDone));
    printButton = button("printButton", QStringLiteral("打印"));
    filters->addWidget(new QLabel(QString::fromUtf8(info.partnerLabel), this));
    filters->addWidget(ghshang);
    filters->addWidget(findPartnerButton);
    filters->addWidget(clearPartnerButton);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("从："), this));
    filters->addWidget(fromDate);
    filters->addWidget(new QLabel(QStringLiteral("到："), this));
    filters->addWidget(toDate);
    filters->addSpacing(12);
    for (QPushButton* b : {queryButton, allButton, filterButton, printButton})
        filters->addWidget(b);
    filters->addStretch();
    layout->addLayout(filters);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    QMenu* menu = DBGridEh1->popupMenu();
    QAction* save = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("保存布局"))
            save = a;
        else
            menu->removeAction(a);
    }
    const auto action = [menu](const char* name, const QString& text) {
        auto* a = new QAction(text, menu);
        a->setObjectName(name);
        return a;
    };
    viewAction = action("viewAction", QStringLiteral("查看"));
    deleteAction = action("deleteAction", QStringLiteral("删除"));
    markAction = action("markAction", QString::fromUtf8(info.markDone));
    convertAction = action("convertAction", QString::fromUtf8(info.convert));
    menu->insertActions(save, {viewAction, deleteAction});
    menu->addAction(markAction);
    menu->addAction(convertAction);
    layout->addWidget(DBGridEh1, 1);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName("statusBar");
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    connect(queryButton, &QPushButton::clicked, this, &TOrder_ck_frm::query);
    connect(allButton, &QPushButton::clicked, this, &TOrder_ck_frm::showAll);
    connect(filterButton, &QPushButton::clicked, this, &TOrder_ck_frm::toggleFilter);
    connect(printButton, &QPushButton::clicked, this, &TOrder_ck_frm::print);
    connect(findPartnerButton, &QToolButton::clicked, this, [this] {
        WindowOpener::instance().run(kind_ == OrderKind::Reservation
                                         ? QStringLiteral("kh_jiben_frm")
                                         : QStringLiteral("ghs_jiben_frm"),
                                     this);
    });
    connect(clearPartnerButton, &QToolButton::clicked, this, [this] { clearHandOver(ghshang); });
    connect(viewAction, &QAction::triggered, this, &TOrder_ck_frm::viewCurrent);
    connect(deleteAction, &QAction::triggered, this, &TOrder_ck_frm::deleteCurrent);
    connect(markAction, &QAction::triggered, this, &TOrder_ck_frm::markCurrent);
    connect(convertAction, &QAction::triggered, this, [this] { convertCurrent(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { viewCurrent(); });

    load(orderListQuery(kind_, fromDate->date(), toDate->date(), {}, false));
    DBGridEh1->setLayoutName(objectName());
}

TOrder_ck_frm::~TOrder_ck_frm() = default;

QList<GridColumnDef> TOrder_ck_frm::columns() const {
    const OrderInfo& info = orderInfo(kind_);
    db::ResultSet& partners =
        kind_ == OrderKind::Reservation ? dm().customerLookup() : dm().supplierLookup();
    const auto summed = [](const char* field, const QString& title) {
        GridColumnDef c = GridColumnDef::data(QString::fromUtf8(field), title);
        c.footer = FooterKind::Sum;
        return c;
    };
    QList<GridColumnDef> cols;
    GridColumnDef number = GridColumnDef::data("liushuihao", QStringLiteral("流水号"));
    number.footer = FooterKind::Text;
    number.footerText = QStringLiteral("合计：");
    cols << number;
    cols << GridColumnDef::data("riqi", QStringLiteral("日期"));
    cols << GridColumnDef::data("qhriqi", QString::fromUtf8(info.dateTitle));
    cols << GridColumnDef::lookup("partnerName", QString::fromUtf8(info.partnerTitle), "khbianhao",
                                  partners, "bianhao", "mingcheng");
    cols << summed("zshuliang", QStringLiteral("数量"));
    cols << summed("zjine", QStringLiteral("应收总金额"));
    cols << GridColumnDef::data("zhekou", QStringLiteral("折扣"));
    cols << summed("yfjine", QStringLiteral("应付金额"));
    cols << summed("sfjine", QStringLiteral("实际付款"));
    GridColumnDef owed = summed("qkjine", QStringLiteral("欠款金额"));
    owed.decimals = 2;  // a computed column carries no money type
    cols << owed;
    cols << GridColumnDef::data("zddanjuhao", QStringLiteral("自定义编号"));
    cols << GridColumnDef::data("sfdh", QStringLiteral("是否到货"));
    cols << GridColumnDef::data("beizhu", QStringLiteral("备注"));
    return cols;
}

void TOrder_ck_frm::load(const QString& sql) {
    try {
        rows_ = dm().db().open(sql);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("读取单据失败：") + e.message());
        return;
    }
    lastSql_ = sql;
    if (filtered_) {
        rows_.setFilter(QStringLiteral("sfdh='否'"));
        rows_.setFiltered(true);
    }
    DBGridEh1->setResultSet(rows_, columns());
    DBGridEh1->setFooterVisible(true);
    statusBar->showMessage(QStringLiteral("共 %1 张单据").arg(rows_.recordCount()));
}

void TOrder_ck_frm::reread() {
    load(lastSql_);
}

QString TOrder_ck_frm::currentNumber() const {
    if (rows_.isEmpty()) return {};
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= rows_.recordCount()) return {};
    return rows_.valueAt(row, rows_.columnIndex("liushuihao")).toString();
}

void TOrder_ck_frm::query() {
    if (const QString refusal = dateRangeMessage(fromDate->date(), toDate->date());
        !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    allDates_ = false;
    load(orderListQuery(kind_, fromDate->date(), toDate->date(), handedCode(ghshang), false));
}

void TOrder_ck_frm::showAll() {
    allDates_ = true;
    load(orderListQuery(kind_, {}, {}, {}, true));
}

void TOrder_ck_frm::toggleFilter() {
    filtered_ = !filtered_;
    filterButton->setText(filtered_ ? QStringLiteral("取消过滤")
                                    : QString::fromUtf8(orderInfo(kind_).filterDone));
    reread();
}

void TOrder_ck_frm::fillReport(reports::ReportEngine& engine) const {
    const OrderInfo& info = orderInfo(kind_);
    engine.load(reports::reportPath(dm().programFolder(), QString::fromUtf8(info.listTemplate)));
    QHash<QString, QString> names;
    db::ResultSet partners = dm().db().open(QStringLiteral("select bianhao,mingcheng from ") +
                                            QLatin1String(info.partnerTable));
    for (partners.first(); !partners.eof(); partners.next())
        names.insert(partners.asString("bianhao").toLower(), partners.asString("mingcheng"));
    QStringList columns = rows_.columnNames();
    QStringList money;
    for (int c = 0; c < rows_.columnCount(); ++c)
        if (rows_.column(c).type == db::JetType::Currency) money << rows_.column(c).name;
    columns << "khmc";
    const int code = rows_.columnIndex("khbianhao");
    QList<QVariantList> data;
    for (int r = 0; r < rows_.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < rows_.columnCount(); ++c)
            row << rows_.valueAt(r, c);
        row << names.value(rows_.valueAt(r, code).toString().toLower());
        data << row;
    }
    engine.setDataset(QStringLiteral("frxDBDataset1"),
                      reports::ReportDataset(columns, data, money));
    engine.setVariables(
        reports::listVariables(dm(), {fromDate->date(), toDate->date(), allDates_}));
}

void TOrder_ck_frm::print() {
    reports::ReportEngine engine;
    fillReport(engine);
    engine.show(this);
}

void TOrder_ck_frm::viewCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    WindowOpener::instance().run(QString::fromUtf8(orderInfo(kind_).entryWindow), this,
                                 [&number](QDialog* d) {
                                     if (auto* w = qobject_cast<TOrder_frm*>(d))
                                         w->openStored(number);
                                 });
    reread();
}

void TOrder_ck_frm::deleteCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    if (!askYesNo(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框"))) return;
    try {
        deleteOrder(dm(), kind_, number);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("删除失败") + "\n" + e.message());
    }
    reread();
}

void TOrder_ck_frm::markCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    try {
        markOrderDone(dm(), kind_, number);
    } catch (const db::DbError& e) {
        showWarning(QStringLiteral("保存失败") + "\n" + e.message());
    }
    reread();
}

bool TOrder_ck_frm::convertCurrent() {
    const QString number = currentNumber();
    if (number.isEmpty()) return false;
    // Read now: the row may have been converted since the list was read.
    if (isOrderDone(dm(), kind_, number)) {
        if (kind_ == OrderKind::Reservation) {
            showWarning(QString::fromUtf8(kReservationDelivered));
            return false;
        }
        // The same order must not be received twice by accident.
        if (!askYesNo(QString::fromUtf8(kOrderArrivedQuestion))) return false;
    }
    clearHandOver(ck);
    WindowOpener::instance().run(QStringLiteral("ck_jiben_frm"), this);
    const QString warehouse = handedCode(ck);
    if (warehouse.isEmpty()) return false;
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
            QObject::connect(w, &TB_xs_frm::documentSaved, w, [&saved] { saved = true; });
        });
    // Marked only once the document made from it is saved: a cancelled conversion leaves the
    // record open.
    if (saved) {
        try {
            markOrderDone(dm(), kind_, number);
        } catch (const db::DbError& e) {
            showWarning(QStringLiteral("保存失败") + "\n" + e.message());
        }
    }
    reread();
    return saved;
}

void TOrder_ck_frm::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

}  // namespace jxc::documents
