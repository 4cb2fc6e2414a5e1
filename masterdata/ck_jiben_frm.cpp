/*
 * Sets up the warehouse list over table ck with nine data columns and no category tree, and fills
 * in the hooks of PartnerListWindow: the record dialog, the title dialog, the delete check and the
 * transfer pick. When the transfer window picks a warehouse, adjustTarget sends the pick into the
 * target box whenever transferField names it, and pickRefusal then refuses a target equal to the
 * warehouse already in the source box.
 */
#include "masterdata/ck_jiben_frm.h"

#include <QLineEdit>

#include "masterdata/ckcz_caozuo_frm.h"
#include "masterdata/partners_data.h"
#include "masterdata/zd_caozuo_frm.h"

namespace jxc {

Tck_jiben_frm::Tck_jiben_frm(QWidget* parent) : PartnerListWindow(parent) {
    setObjectName("ck_jiben_frm");
    setWindowTitle(QStringLiteral("仓库信息"));
    QList<GridColumnDef> columns;
    for (const char* f : {"bianhao", "zbianhao", "mingcheng", "pinyin", "lianxiren", "dianhua",
                          "shouji", "dizhi", "sfmr"})
        columns << GridColumnDef::data(f);
    showList("select * from ck", columns, "ck");
    setTreeVisible(false);
}

std::unique_ptr<QDialog> Tck_jiben_frm::createRecordDialog(int mode) {
    return std::make_unique<Tckcz_caozuo_frm>(ADOQuery, mode, this);
}

std::unique_ptr<QDialog> Tck_jiben_frm::createTitleDialog() {
    return std::make_unique<Tckzd_caozuo_frm>(DBGridEh1, this);
}

// A warehouse may be deleted only when warehouseDeleteRefusal returns no text for its code.
bool Tck_jiben_frm::canDeleteRecord(const QString& code) {
    return warehouseDeleteRefusal(code).isEmpty();
}

// Only a pick from the transfer window, while transferField names the target field, is redirected;
// every other target is returned unchanged. The box is found by object name in the opening window.
OpenPickTarget Tck_jiben_frm::adjustTarget(const OpenPickTarget& t) {
    if (t.windowName != QLatin1String(kTransferWindow) ||
        transferField != QLatin1String(kTransferTargetField))
        return t;
    OpenPickTarget target = t;
    target.field = t.window->findChild<QLineEdit*>(QString::fromUtf8(kTransferTargetField));
    return target;
}

// Checks only picks into the transfer target box. It refuses when the source box holds the same
// code as the bianhao of the list's current row. A source box that cannot be found lets the pick
// through.
QString Tck_jiben_frm::pickRefusal(const OpenPickTarget& t) {
    if (t.windowName != QLatin1String(kTransferWindow) ||
        t.field->objectName() != QLatin1String(kTransferTargetField))
        return {};
    const auto* source = t.window->findChild<QLineEdit*>(QString::fromUtf8(kTransferSourceField));
    if (source && handedCode(source) == ADOQuery.asString("bianhao"))
        return QString::fromUtf8(kSameWarehouseMessage);
    return {};
}

}  // namespace jxc
