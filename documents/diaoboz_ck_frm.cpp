/*
 * Specializes the shared document list for transfers. The constructor hides the partner and
 * single-warehouse filters and loads the list. columns() shows the source and target warehouses
 * and the staff as names looked up from their codes. filterQuery() narrows by the date range
 * alone, fillReport() prints the rows on show, and openView() and deleteDocument() hand a document
 * number to the view window and to deleteTransfer.
 */
#include "documents/diaoboz_ck_frm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/services/dm.h"
#include "core/widgets/windowopener.h"
#include "documents/diaoboz_xx_frm.h"
#include "documents/transferreports.h"
#include "documents/transfers.h"
#include "reports/reportengine.h"
#include "reports/reportvariables.h"

namespace jxc::documents {

namespace {

// The template name is read back in fillReport as listTemplate; the view window name matches the
// one openView runs.
const ListInfo kTransferList{"diaoboz_ck_frm",
                             "调拨单列表",
                             "调拨单列表",
                             "调拨单列表列表.fr3",
                             "diaoboz_xx_frm",
                             "调拨单查看",
                             "-----调拨单查看-----",
                             "",
                             "",
                             "",
                             "",
                             false};

}  // namespace

Tdiaoboz_ck_frm::Tdiaoboz_ck_frm(QWidget* parent)
    : TB_ck_frm(kTransferList, QStringLiteral("diaoboz"), parent) {
    // Transfers have no partner and two warehouses: the date range is the only filter.
    for (QWidget* w : std::initializer_list<QWidget*>{ghshangLabel, ghshang, findPartnerButton,
                                                      clearPartnerButton, ckLabel, ck})
        w->hide();
    // The list is loaded only after the unused filters are hidden.
    reload();
}

QList<GridColumnDef> Tdiaoboz_ck_frm::columns() const {
    QList<GridColumnDef> cols;
    cols << numberColumn();
    cols << GridColumnDef::lookup("sourceName", QStringLiteral("调出仓库"), "ckbianhao0",
                                  dm().warehouseLookup(), "bianhao", "mingcheng");
    cols << GridColumnDef::lookup("targetName", QStringLiteral("调入仓库"), "ckbianhao1",
                                  dm().warehouseLookup(), "bianhao", "mingcheng");
    cols << summedColumn("zshuliang", QStringLiteral("总数量"));
    cols << GridColumnDef::lookup("staffName", QStringLiteral("经办业务员"), "jbywybianhao",
                                  dm().staffLookup(), "bianhao", "mingcheng");
    cols << GridColumnDef::data("riqi", QStringLiteral("日期"));
    cols << GridColumnDef::data("beizhu", QStringLiteral("备注"));
    cols << GridColumnDef::data("zddanjuhao", QStringLiteral("自定义单据号"));
    return cols;
}

QString Tdiaoboz_ck_frm::filterQuery() const {
    // The last two criteria are left empty, so only fromDate and toDate narrow the list.
    return listQuery(table(), {fromDate->date(), toDate->date(), {}, {}});
}

void Tdiaoboz_ck_frm::fillReport(reports::ReportEngine& engine) const {
    engine.load(
        reports::reportPath(dm().programFolder(), QString::fromUtf8(kTransferList.listTemplate)));
    // The dataset is built from rows(), so the print follows what the list holds.
    engine.setDataset(QStringLiteral("frxDBDataset1"), transferHeaderDataset(dm(), rows()));
    // showsAllDates() goes along with the two dates.
    engine.setVariables(
        reports::listVariables(dm(), {fromDate->date(), toDate->date(), showsAllDates()}));
}

void Tdiaoboz_ck_frm::openView(const QString& number) {
    // The callback acts only when the opened dialog is a Tdiaoboz_xx_frm; any other dialog is left
    // as it is.
    WindowOpener::instance().run(QStringLiteral("diaoboz_xx_frm"), this, [&number](QDialog* d) {
        if (auto* view = qobject_cast<Tdiaoboz_xx_frm*>(d)) view->showDocument(number);
    });
}

void Tdiaoboz_ck_frm::deleteDocument(const QString& number) {
    deleteTransfer(dm(), number);
}

}  // namespace jxc::documents
