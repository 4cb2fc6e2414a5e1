/*
 * Adds to the base list window the ability to pick a partner, send SMS messages and export the
 * list. When some open window is waiting for a pick, a "选择" button and a hint are shown.
 * Double-click, Return/Enter or the button then run pick(), which passes the current row's name
 * and code to that window and closes the list. showList remembers the columns, so reopenList can
 * rebuild with the same columns and title section. hideCode_ keeps the code column hidden again
 * after a saved layout is restored.
 */
#include "masterdata/partners_list.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/windowopener.h"
#include "masterdata/partners_data.h"
#include "sms/smsform.h"

namespace jxc {

PartnerListWindow::PartnerListWindow(QWidget* parent) : TTB_jiben_frm(parent) {
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { pick(); });
    pickButton = new QPushButton(QStringLiteral("选择"), RzPanel2);
    pickButton->setObjectName("pickButton");
    pickButton->setAutoDefault(false);
    pickHint = new QLabel(QStringLiteral("双击或回车选择"), RzPanel2);
    pickHint->setObjectName("pickHint");
    pickHint->setStyleSheet("color: gray;");
    auto* bar = static_cast<QHBoxLayout*>(RzPanel2->layout());
    // Both widgets are inserted just before the last item of the bar (the closing stretch, as
    // addSmsControls notes), with the button first.
    bar->insertWidget(bar->count() - 1, pickButton);
    bar->insertWidget(bar->count() - 1, pickHint);
    // They stay hidden until showEvent finds that the window is serving as a picker.
    pickButton->hide();
    pickHint->hide();
    connect(pickButton, &QPushButton::clicked, this, [this] { pick(); });
    // The filter on the view lets eventFilter catch Return and Enter for picking.
    DBGridEh1->view()->installEventFilter(this);
}

bool PartnerListWindow::servesAsPicker() const {
    const QList<PickTarget> targets = pickTargets();
    // The window is a picker only when pick targets exist and firstOpenTarget finds one of their
    // windows open.
    return !targets.isEmpty() && firstOpenTarget(targets).window != nullptr;
}

void PartnerListWindow::showEvent(QShowEvent* event) {
    // This is checked again on every show, because which target windows are open can change
    // between shows.
    const bool picker = servesAsPicker();
    pickButton->setVisible(picker);
    pickHint->setVisible(picker);
    TTB_jiben_frm::showEvent(event);
}

bool PartnerListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are taken only in picker mode; otherwise the grid handles them as
        // usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && servesAsPicker()) {
            pick();
            return true;
        }
    }
    return TTB_jiben_frm::eventFilter(watched, event);
}

void PartnerListWindow::showList(const QString& sql, const QList<GridColumnDef>& columns,
                                 const QString& section) {
    columns_ = columns;
    openList(sql, columns, section);
}

void PartnerListWindow::reopenList(const QString& sql) {
    openList(sql, columns_, titleSection());
    restoreLayout();
}

void PartnerListWindow::addSmsControls(bool groupButtonFirst) {
    smsOneButton = new QPushButton(QStringLiteral("单独发短信"), RzPanel2);
    smsOneButton->setObjectName("smsOneButton");
    smsAllButton = new QPushButton(QStringLiteral("群发短信"), RzPanel2);
    smsAllButton->setObjectName("smsAllButton");
    auto* bar = static_cast<QHBoxLayout*>(RzPanel2->layout());
    const int at = bar->count() - 1;  // before the closing stretch
    QList<QPushButton*> order{smsOneButton, smsAllButton};
    // Example: with the stretch at index 3, the two buttons go to 3 and 4 and the stretch moves to
    // 5. groupButtonFirst puts "群发短信" at 3.
    if (groupButtonFirst) std::swap(order[0], order[1]);
    for (int i = 0; i < order.size(); ++i) {
        order[i]->setAutoDefault(false);
        bar->insertWidget(at + i, order[i]);
    }
    QMenu* menu = DBGridEh1->popupMenu();
    smsOneAction = menu->addAction(QStringLiteral("单独发短信"));
    smsAllAction = menu->addAction(QStringLiteral("群发短信"));
    connect(smsOneButton, &QPushButton::clicked, this, &PartnerListWindow::sendOneSms);
    connect(smsOneAction, &QAction::triggered, this, &PartnerListWindow::sendOneSms);
    connect(smsAllButton, &QPushButton::clicked, this, &PartnerListWindow::sendGroupSms);
    connect(smsAllAction, &QAction::triggered, this, &PartnerListWindow::sendGroupSms);
}

void PartnerListWindow::sendOneSms() {
    // At eof there is no current row to read a number from.
    if (!ADOQuery.isOpen() || ADOQuery.isEmpty() || ADOQuery.eof()) return;
    sms::openSmsWindow({ADOQuery.asString("shouji")}, this);
}

void PartnerListWindow::sendGroupSms() {
    if (!ADOQuery.isOpen() || ADOQuery.isEmpty()) return;
    // The numbers follow the shown order and filter, and the current row is kept.
    sms::openSmsWindow(mobileNumbersOf(ADOQuery), this);
}

void PartnerListWindow::addExportButton() {
    exportButton = new QToolButton(RzToolbar1);
    exportButton->setObjectName("RzToolButton4");
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    exportButton->setFixedSize(60, 40);
    RzToolbar1->addWidget(exportButton);
    connect(exportButton, &QToolButton::clicked, this, [this] { exportList(); });
}

void PartnerListWindow::setCodeColumnHidden(bool on) {
    hideCode_ = on;
    // The flag is remembered so afterLayoutRestored can hide the code column again when a saved
    // layout makes it visible.
    DBGridEh1->setColumnVisible("bianhao", !on);
}

void PartnerListWindow::afterLayoutRestored() {
    if (hideCode_) DBGridEh1->setColumnVisible("bianhao", false);
}

bool PartnerListWindow::pick() {
    if (!ADOQuery.isOpen() || ADOQuery.isEmpty()) return false;
    const OpenPickTarget found = firstOpenTarget(pickTargets());
    if (!found.field) return false;
    // The found target may be replaced by adjustTarget; a result without a field cancels the pick.
    const OpenPickTarget target = adjustTarget(found);
    if (!target.field) return false;
    const QString refusal = pickRefusal(target);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return false;
    }
    // The current row's name and code go to the target, then the list closes with accept.
    deliverPick(target, ADOQuery.asString("mingcheng"), ADOQuery.asString("bianhao"));
    accept();
    return true;
}

int openForPartner(const QString& windowName, QWidget* parent, const QString& code) {
    // The partner's code is set as "khbianhao" on the new window before it runs, and the opener's
    // result is returned.
    return WindowOpener::instance().run(windowName, parent,
                                        [code](QDialog* w) { w->setProperty("khbianhao", code); });
}

}  // namespace jxc
