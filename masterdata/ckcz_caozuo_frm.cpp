/*
 * Builds the warehouse record dialog on PartnerRecordDialog. The fields sit on TabSheet1. The name
 * is required and drives the pinyin, and lengths and titles come from the ck settings. In edit
 * mode the fields are filled from the list's current row. "确定" gathers every field text into a
 * WarehouseInput and passes it to saveWarehouse, and the dialog closes only when save succeeds.
 */
#include "masterdata/ckcz_caozuo_frm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/dberror.h"
#include "core/widgets/messageservice.h"
#include "masterdata/partners_data.h"

namespace jxc {

Tckcz_caozuo_frm::Tckcz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent)
    : PartnerRecordDialog(parent), list_(std::move(list)) {
    setObjectName("ckcz_caozuo_frm");
    setWindowTitle(QStringLiteral("仓库信息操作"));
    RzPanel1->setText(QStringLiteral("仓库信息"));
    this->mode = mode;
    QLineEdit* name = addField(TabSheet1, "mingcheng", QStringLiteral("仓库名称："));
    QLineEdit* pinyin = addField(TabSheet1, "pinyin", QStringLiteral("拼    音："));
    addField(TabSheet1, "lianxiren", QStringLiteral("联 系 人："));
    addField(TabSheet1, "dianhua", QStringLiteral("电    话："));
    addField(TabSheet1, "dizhi", QStringLiteral("地    址："));
    addChoice(TabSheet1, "sfmr", QStringLiteral("是否默认："), {kNo, kYes}, false);
    // Present for the columns they hold, never shown.
    auto* form = qobject_cast<QFormLayout*>(TabSheet1->layout());
    // Both the caption and the box of each of these rows are hidden by setRowVisible, yet fillFrom
    // and save still read and write them.
    for (const auto& [column, caption] :
         {std::pair{"zbianhao", "自编号："}, std::pair{"shouji", "手机："}}) {
        QLineEdit* hidden = addField(TabSheet1, column, QString::fromUtf8(caption));
        form->setRowVisible(hidden, false);
    }
    markRequired("mingcheng");
    watchName(name, pinyin);
    limitLengths("ck");
    applyLabelTitles("ck");
    // An empty list leaves every box blank, even in edit mode.
    if (mode == EditMode && !list_.isEmpty()) fillFrom(list_);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
}

bool Tckcz_caozuo_frm::save() {
    // The pinyin is refreshed before the texts are read, so what gets stored is what refreshPinyin
    // leaves in its box.
    refreshPinyin();
    WarehouseInput in;
    in.zbianhao = text("zbianhao");
    in.mingcheng = text("mingcheng");
    in.pinyin = text("pinyin");
    in.lianxiren = text("lianxiren");
    in.dianhua = text("dianhua");
    in.shouji = text("shouji");
    in.dizhi = text("dizhi");
    in.sfmr = text("sfmr");
    // mode == AddMode tells saveWarehouse to add a row; otherwise it writes the list's current
    // row. A refusal is shown and yields false.
    return saveOrWarn([&] { return saveWarehouse(list_, mode == AddMode, in); });
}

}  // namespace jxc
