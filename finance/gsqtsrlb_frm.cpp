/*
 * Lists the other-income or other-expense records of a date range and acts on the selected one.
 * query runs the list SQL into rows_ again and binds the grid with a sum footer. currentRow and
 * currentValue read the selected row from rows_, and the receipt, the view and the delete are
 * built on them. fillList hands the loaded rows_ and the period to the list report for printing or
 * design. deleteCurrent asks first, deletes through the finance helper, and then runs query
 * whether or not the delete worked, so the grid shows the database as it now is.
 */
#include "finance/gsqtsrlb_frm.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/util/amountwords.h"
#include "core/widgets/banner.h"
#include "core/widgets/dateedit.h"
#include "core/widgets/grid/datagrid.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc {

using finance::OtherSide;

OtherListWindow::OtherListWindow(OtherSide side, QWidget* parent) : QDialog(parent), side_(side) {
    const bool income = side == OtherSide::Income;
    setObjectName(income ? "gsqtsrlb_frm" : "gsqtzclb_frm");
    setWindowTitle(income ? QStringLiteral("公司收入列表") : QStringLiteral("公司其他支出列表"));
    // Adds minimise and maximise buttons to the dialog, which is wanted for a window that lists
    // many rows.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    // The banner repeats the window title chosen for the side.
    banner = new QLabel(windowTitle(), this);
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
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName("queryButton");
    printButton = new QPushButton(QStringLiteral("打印列表"), this);
    printButton->setObjectName("printButton");
    designButton = new QPushButton(QStringLiteral("打印设计"), this);
    designButton->setObjectName("designButton");
    filters->addWidget(new QLabel(QStringLiteral("从："), this));
    filters->addWidget(fromDate);
    filters->addWidget(new QLabel(QStringLiteral("到："), this));
    filters->addWidget(toDate);
    for (QPushButton* b : {queryButton, printButton, designButton}) {
        // No button takes Enter by default, so Enter in a date field presses neither 查询 nor a
        // print button.
        b->setAutoDefault(false);
        filters->addWidget(b);
    }
    filters->addStretch();
    layout->addLayout(filters);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setReadOnly(true);
    // The remark column takes the width left over in the grid.
    DBGridEh1->setStretchField("bz");
    // The list offers "查看", "保存布局" and "删除".
    QMenu* menu = DBGridEh1->popupMenu();
    // Every action of the grid's own menu except 保存布局 is removed.
    for (QAction* a : menu->actions())
        if (a->text() != QStringLiteral("保存布局")) menu->removeAction(a);
    viewAction = new QAction(QStringLiteral("查看"), menu);
    viewAction->setObjectName("viewAction");
    // The action goes before the first remaining action; on an empty menu value(0) is null and Qt
    // appends it instead.
    menu->insertAction(menu->actions().value(0), viewAction);
    deleteAction = menu->addAction(QStringLiteral("删除"));
    deleteAction->setObjectName("deleteAction");
    layout->addWidget(DBGridEh1, 1);

    connect(queryButton, &QPushButton::clicked, this, &OtherListWindow::query);
    connect(printButton, &QPushButton::clicked, this, &OtherListWindow::printList);
    connect(designButton, &QPushButton::clicked, this, &OtherListWindow::designList);
    connect(viewAction, &QAction::triggered, this, &OtherListWindow::viewCurrent);
    // A lambda is needed here because deleteCurrent returns a bool that the signal does not use.
    connect(deleteAction, &QAction::triggered, this, [this] { deleteCurrent(); });

    // The list is loaded once here, so the window opens showing the range the date fields start
    // with.
    query();
    DBGridEh1->setLayoutName(objectName());
}

void OtherListWindow::query() {
    try {
        rows_ = dm().db().open(finance::otherListQuery(side_, fromDate->date(), toDate->date()));
    } catch (const db::DbError& e) {
        showWarning(e.message());
        return;
    }
    const bool income = side_ == OtherSide::Income;
    GridColumnDef id = GridColumnDef::data("id", QStringLiteral("编号"));
    // The id stays in the row set but hidden, because currentValue("id") serves both the receipt
    // and the delete.
    id.visible = false;
    GridColumnDef itemColumn =
        GridColumnDef::data(finance::otherItemColumn(side_),
                            income ? QStringLiteral("收入项目") : QStringLiteral("支出项目"));
    // The item column carries the footer's label and the amount column its sum.
    itemColumn.footer = FooterKind::Text;
    itemColumn.footerText = QStringLiteral("合计：");
    GridColumnDef amount = GridColumnDef::data("jine", QStringLiteral("金额"));
    amount.footer = FooterKind::Sum;
    DBGridEh1->setResultSet(
        rows_, {id, itemColumn, amount, GridColumnDef::data("ywymc", QStringLiteral("经办人")),
                GridColumnDef::data(
                    "zhlx", income ? QStringLiteral("收入帐户") : QStringLiteral("公司支出帐户")),
                GridColumnDef::data(
                    "zhkh", income ? QStringLiteral("收入卡号") : QStringLiteral("公司支出卡号")),
                GridColumnDef::data("bz", QStringLiteral("备注")),
                GridColumnDef::data("gsmc", QStringLiteral("公司名称")),
                GridColumnDef::data("rq", QStringLiteral("日期"))});
    DBGridEh1->setFooterVisible(true);
}

int OtherListWindow::currentRow() const {
    const int row = DBGridEh1->currentRow();
    // Any row outside rows_ counts as no row: with an empty list recordCount is 0, so every row
    // gives -1.
    return row >= 0 && row < rows_.recordCount() ? row : -1;
}

QVariant OtherListWindow::currentValue(const QString& column) const {
    const int row = currentRow();
    // With no row the value is invalid, so toInt gives 0 and toString gives an empty string.
    return row < 0 ? QVariant() : rows_.valueAt(row, rows_.columnIndex(column));
}

void OtherListWindow::fillReceipt(reports::ReportEngine& engine) const {
    engine.load(reports::reportPath(
        dm().programFolder(), side_ == OtherSide::Income ? QStringLiteral("公司其他收入.fr3")
                                                         : QStringLiteral("公司其他支出.fr3")));
    // The current record alone: the receipt names its handler and amount.
    engine.setDataset("frxDBDataset1", dm().db().open(finance::otherRecordsQuery(
                                           side_, {currentValue("id").toInt()})));
    const QString staff = currentValue("ywymc").toString();
    // The capitals are worked out from the listed amount, because a listed record has no capitals
    // field.
    const QString words = amountInWords(currentValue("jine").toDouble());
    const QString company = dm().companyName();
    engine.setVariables([=](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("ywymc")) return staff;
        if (name == QLatin1String("dxjine")) return words;
        if (name == QStringLiteral("公司名称")) return company;
        return std::nullopt;
    });
}

void OtherListWindow::viewCurrent() {
    // With no row selected nothing is shown.
    if (currentRow() < 0) return;
    reports::ReportEngine engine;
    fillReceipt(engine);
    engine.show(this);
}

void OtherListWindow::fillList(reports::ReportEngine& engine) const {
    engine.load(reports::reportPath(
        dm().programFolder(), side_ == OtherSide::Income ? QStringLiteral("公司其他收入列表.fr3")
                                                         : QStringLiteral("公司其他支出列表.fr3")));
    // The printed list uses the rows already loaded rather than running the query again.
    engine.setDataset("frxDBDataset1", rows_);
    engine.setVariables(
        reports::listVariables(dm(), reports::ListPeriod{fromDate->date(), toDate->date()}));
}

void OtherListWindow::printList() {
    reports::ReportEngine engine;
    fillList(engine);
    engine.show(this);
}

void OtherListWindow::designList() {
    reports::ReportEngine engine;
    fillList(engine);
    engine.design(this);
}

bool OtherListWindow::deleteCurrent() {
    if (currentRow() < 0) return false;
    // The id is read before the question is asked.
    const int id = currentValue("id").toInt();
    if (!askYesNo(QStringLiteral("确认要删除？"), QStringLiteral("提示"))) return false;
    bool deleted = true;
    try {
        const QString note = finance::deleteOtherRecord(dm().db(), side_, id);
        // A non-empty note from the delete is shown to the user as information.
        if (!note.isEmpty()) showInfo(note);
    } catch (const db::DbError& e) {
        deleted = false;
        showWarning(QString::fromUtf8(finance::kOtherDeleteFailed) + QStringLiteral("：") +
                    e.message());
    }
    // The list is read again after a failure too, so the grid shows what the database now holds.
    query();
    return deleted;
}

void OtherListWindow::showEvent(QShowEvent* event) {
    // The window is placed only on its first show; later shows keep the place the user gave it.
    if (!placed_) {
        placed_ = true;
        placeAsList(this);
    }
    QDialog::showEvent(event);
}

// Fixes the side to income.
Tgsqtsrlb_frm::Tgsqtsrlb_frm(QWidget* parent) : OtherListWindow(OtherSide::Income, parent) {}

}  // namespace jxc
