/*
 * Add-or-edit dialog for one staff record. The constructor builds the fields on TabSheet1, marks
 * name and scope as required and, in edit mode, fills them from the current row of the list it was
 * given. On confirm, save gathers the fields into a StaffInput and passes it to saveStaff along
 * with the list and whether this is an add. The dialog closes only when save returns true.
 */
#include "masterdata/ywycz_caozuo_frm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/dberror.h"
#include "core/services/dm.h"
#include "core/widgets/messageservice.h"
#include "masterdata/partners_data.h"

namespace jxc {

Tywycz_caozuo_frm::Tywycz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent)
    : PartnerRecordDialog(parent), list_(std::move(list)) {
    setObjectName("ywycz_caozuo_frm");
    setWindowTitle(QStringLiteral("业务员信息操作"));
    RzPanel1->setText(QStringLiteral("业务员信息"));
    this->mode = mode;
    addField(TabSheet1, "zbianhao", QStringLiteral("自 编 号："));
    QLineEdit* name = addField(TabSheet1, "mingcheng", QStringLiteral("姓    名："));
    QLineEdit* pinyin = addField(TabSheet1, "pinyin", QStringLiteral("拼    音："));
    addChoice(TabSheet1, "xingbie", QStringLiteral("性    别："),
              {QStringLiteral("男"), QStringLiteral("女")}, false);
    // Scope choices are the distinct scopes already present in yewuyuan.
    QComboBox* scope = addChoice(TabSheet1, "yiewufw", QStringLiteral("业务范围："),
                                 distinctValues("yiewufw", "yewuyuan"), true);
    // Starts blank so adding a record preselects no scope; in edit mode fillFrom overwrites it
    // afterwards.
    scope->setCurrentText({});
    addField(TabSheet1, "dianhua", QStringLiteral("电    话："));
    addDate(TabSheet1, "ruzhiriqi", QStringLiteral("入职日期："));
    addChoice(TabSheet1, "sfzaigang", QStringLiteral("是否在岗："), {kYes, kNo}, false);
    markRequired("mingcheng");
    markRequired("yiewufw");
    watchName(name, pinyin);
    limitLengths("yewuyuan");
    applyLabelTitles("ywy");
    // In edit mode with an empty list, the fields stay blank.
    if (mode == EditMode && !list_.isEmpty()) {
        fillFrom(list_);
        const QDate joined = list_.asDate("ruzhiriqi");
        // The date is set on its own and only when valid, so a null joining date keeps the
        // editor's default.
        if (joined.isValid()) findChild<QDateEdit*>("ruzhiriqi")->setDate(joined);
    }
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
}

bool Tywycz_caozuo_frm::save() {
    // Pinyin is refreshed before the fields are read, so the stored value follows the current
    // name.
    refreshPinyin();
    StaffInput in;
    in.zbianhao = text("zbianhao");
    in.mingcheng = text("mingcheng");
    in.pinyin = text("pinyin");
    in.xingbie = text("xingbie");
    in.yiewufw = text("yiewufw");
    in.dianhua = text("dianhua");
    in.ruzhiriqi = findChild<QDateEdit*>("ruzhiriqi")->date();
    in.sfzaigang = text("sfzaigang");
    // mode == AddMode decides whether saveStaff gets an add or an edit of the list's current row;
    // saveOrWarn turns a refusal into a false return.
    return saveOrWarn([&] { return saveStaff(list_, mode == AddMode, in); });
}

}  // namespace jxc
