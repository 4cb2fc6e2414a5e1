/*
 * Handles supplier records. Tghs_jiben_frm lists the rows of gy in a grid with sum footers and a
 * settlements entry in its popup menu, and it creates Tghs_caozuo_frm to add or edit one record,
 * passing in the list's current result set. The dialog builds its fields, fills them from that
 * record when editing, and on its OK button saves through saveSupplier, closing only when saving
 * succeeded.
 */
#include "masterdata/gys_jiben_frm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/moneyfield.h"
#include "masterdata/partners_data.h"
#include "masterdata/zd_caozuo_frm.h"

namespace jxc {

Tghs_caozuo_frm::Tghs_caozuo_frm(db::ResultSet list, int mode, QWidget* parent)
    : PartnerRecordDialog(parent), list_(std::move(list)) {
    setObjectName("ghs_caozuo_frm");
    setWindowTitle(QStringLiteral("供货商信息操作"));
    RzPanel1->setText(QStringLiteral("供货商信息"));
    this->mode = mode;
    addField(TabSheet1, "zbianhao", QStringLiteral("自 编 号："));
    QLineEdit* name = addField(TabSheet1, "mingcheng", QStringLiteral("姓    名："));
    QLineEdit* pinyin = addField(TabSheet1, "pinyin", QStringLiteral("拼    音："));
    addField(TabSheet1, "shouji", QStringLiteral("联 系 人："));
    addField(TabSheet1, "dianhua", QStringLiteral("电    话："));
    NumericKeyGuard::install(addField(TabSheet1, "qiankuanje", QStringLiteral("期初应收：")));
    NumericKeyGuard::install(addField(TabSheet1, "yucunje", QStringLiteral("期初应付：")));
    addChoice(TabSheet1, "sfmr", QStringLiteral("是否默认："), {kNo, kYes}, false);
    markRequired("mingcheng");
    watchName(name, pinyin);
    limitLengths("gy");
    applyLabelTitles("ghshang");
    // Editing keeps the record's jdrq and jbywyxm, which have no fields here, so save() passes
    // them back unchanged.
    if (mode == EditMode && !list_.isEmpty()) {
        fillFrom(list_);
        jdrq_ = list_.asDate("jdrq");
        staffCode_ = list_.asString("jbywyxm");
    }
    // Opening balances can be entered only when adding; an existing record shows them disabled.
    if (mode == EditMode)
        for (const char* c : {"qiankuanje", "yucunje"})
            field(c)->setEnabled(false);
    for (const char* c : {"qiankuanje", "yucunje"})
        keepAsMoney(field(c));
    // The dialog closes only when save() returns true; otherwise it stays open with the entries
    // kept.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
}

bool Tghs_caozuo_frm::save() {
    // The pinyin field is refreshed from the name before it is read.
    refreshPinyin();
    SupplierInput in;
    in.zbianhao = text("zbianhao");
    in.mingcheng = text("mingcheng");
    in.pinyin = text("pinyin");
    in.shouji = text("shouji");
    in.dianhua = text("dianhua");
    in.qiankuanje = text("qiankuanje");
    in.yucunje = text("yucunje");
    in.sfmr = text("sfmr");
    in.jdrq = jdrq_;
    in.staffCode = staffCode_;
    // The add flag comes from mode, and saveOrWarn's result is what save() returns.
    return saveOrWarn([&] { return saveSupplier(list_, mode == AddMode, in); });
}

Tghs_jiben_frm::Tghs_jiben_frm(QWidget* parent) : PartnerListWindow(parent) {
    setObjectName("ghs_jiben_frm");
    setWindowTitle(QStringLiteral("供货商信息"));
    QList<GridColumnDef> columns;
    for (const char* f :
         {"bianhao", "zbianhao", "mingcheng", "pinyin", "xingbie", "nianling", "dianhua", "shouji",
          "qiankuanje", "yucunje", "jiesuanje", "dizhi", "qq", "Email"})
        columns << GridColumnDef::data(f);
    // The staff name is looked up from the hidden jbywyxm code, matched against staffLookup's
    // bianhao and shown from its mingcheng.
    columns << GridColumnDef::lookup("ywyxm", {}, "jbywyxm", dm().staffLookup(), "bianhao",
                                     "mingcheng");
    GridColumnDef staffCode = GridColumnDef::data("jbywyxm");
    staffCode.visible = false;
    columns << staffCode << GridColumnDef::data("sfmr") << GridColumnDef::data("jdrq");
    showList("select * from gy", columns, "ghshang");
    // Footers total the three money columns.
    for (const char* f : {"yucunje", "qiankuanje", "jiesuanje"})
        DBGridEh1->setFooter(f, FooterKind::Sum);
    setTreeVisible(false);
    setCodeColumnHidden(true);
    addExportButton();

    settlementsAction = DBGridEh1->popupMenu()->addAction(QStringLiteral("往来打款"));
    connect(settlementsAction, &QAction::triggered, this, [this] {
        // With no current record there is no supplier code to open the window for.
        if (ADOQuery.isEmpty()) return;
        openForPartner("ghswldk_frm", this, ADOQuery.asString("bianhao"));
    });
    DBGridEh1->popupMenu()->addSeparator();
    addSmsControls(false);
}

std::unique_ptr<QDialog> Tghs_jiben_frm::createRecordDialog(int mode) {
    return std::make_unique<Tghs_caozuo_frm>(ADOQuery, mode, this);
}

std::unique_ptr<QDialog> Tghs_jiben_frm::createTitleDialog() {
    return std::make_unique<Tghszd_caozuo_frm>(DBGridEh1, this);
}

// A supplier may be deleted only when supplierDeleteRefusal gives no reason. The text shown on
// refusal is the fixed message from deleteRefusal.
bool Tghs_jiben_frm::canDeleteRecord(const QString& code) {
    return supplierDeleteRefusal(code).isEmpty();
}

QString Tghs_jiben_frm::deleteRefusal() const {
    return QStringLiteral("此供应商有相关连接，不能删除");
}

}  // namespace jxc
