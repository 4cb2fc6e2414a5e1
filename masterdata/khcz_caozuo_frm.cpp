/*
 * Builds the customer record dialog and saves it into the customer list's query. The constructor
 * adds to TabSheet1 one edit or list box per khinfo column, each named after its column, and marks
 * the required ones. It caps each field's length by its column and loads the current row of list_
 * when editing. The OK button calls save(), which reads every field by column name into a
 * CustomerInput and hands it to saveCustomer through saveOrWarn. The dialog is accepted only when
 * that call reports success.
 */
#include "masterdata/khcz_caozuo_frm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/dberror.h"
#include "core/widgets/messageservice.h"
#include "core/widgets/moneyfield.h"
#include "masterdata/kh_data.h"
#include "masterdata/partners_data.h"

namespace jxc {

Tkhcz_caozuo_frm::Tkhcz_caozuo_frm(db::ResultSet list, int mode, QWidget* parent)
    : PartnerRecordDialog(parent), list_(std::move(list)) {
    setObjectName("khcz_caozuo_frm");
    setWindowTitle(QStringLiteral("客户信息操作"));
    RzPanel1->setText(QStringLiteral("客户信息"));
    this->mode = mode;
    QLineEdit* name = addField(TabSheet1, "mingcheng", QStringLiteral("姓    名："));
    QLineEdit* pinyin = addField(TabSheet1, "pinyin", QStringLiteral("拼    音："));
    addChoice(TabSheet1, "zhengjianlx", QStringLiteral("批零类型："), priceClassNames(), true);
    addChoice(TabSheet1, "kaihuhang", QStringLiteral("开户银行："),
              distinctValues("kaihuhang", "khinfo"), true);
    addField(TabSheet1, "yinyangzh", QStringLiteral("银行账号："));
    addChoice(TabSheet1, "kehulx", QStringLiteral("所在地域："), distinctValues("kehulx", "khinfo"),
              true);
    addField(TabSheet1, "zhulxr", QStringLiteral("主联系人："));
    NumericKeyGuard::install(addField(TabSheet1, "qiankuanje", QStringLiteral("初期应收：")));
    NumericKeyGuard::install(addField(TabSheet1, "yucunje", QStringLiteral("初期应付：")));
    addField(TabSheet1, "zbianhao", QStringLiteral("自编号："));
    addField(TabSheet1, "shuihao", QStringLiteral("客户税号："));
    addField(TabSheet1, "qtlxfs", QStringLiteral("其它联系："));
    addField(TabSheet1, "dianhua", QStringLiteral("电    话："));
    addField(TabSheet1, "dizhi", QStringLiteral("地    址："));
    // The three list boxes start with nothing chosen, so a new customer gets no price class, bank
    // or region unless one is picked. When editing, fillFrom runs later and sets them from the
    // row.
    for (const char* c : {"zhengjianlx", "kaihuhang", "kehulx"})
        choice(c)->setCurrentIndex(-1);
    for (const char* c : {"mingcheng", "zhengjianlx", "kehulx"})
        markRequired(c);
    watchName(name, pinyin);
    // This runs after every field is added, because limitLengths finds the fields by their column
    // names; a field added afterwards would take text of any length.
    limitLengths("khinfo");
    applyLabelTitles(kCustomerSection);
    // This runs after watchName, so fillFrom records the stored name as the one the shown initials
    // belong to. refreshPinyin then keeps the stored initials unless the name is changed.
    if (mode == EditMode && !list_.isEmpty()) fillFrom(list_);
    // When editing, the opening balances are shown but cannot be changed.
    if (mode == EditMode)
        for (const char* c : {"qiankuanje", "yucunje"})
            field(c)->setEnabled(false);
    for (const char* c : {"qiankuanje", "yucunje"})
        keepAsMoney(field(c));
    // If save() refuses, its warning has already been shown and the dialog stays open with the
    // input intact.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
}

bool Tkhcz_caozuo_frm::save() {
    // The name may have changed without losing the focus (editingFinished not yet sent), so the
    // initials are brought up to date before they are read.
    refreshPinyin();
    CustomerInput in;
    in.mingcheng = text("mingcheng");
    in.pinyin = text("pinyin");
    in.zhengjianlx = text("zhengjianlx");
    in.kaihuhang = text("kaihuhang");
    in.yinyangzh = text("yinyangzh");
    in.kehulx = text("kehulx");
    in.zhulxr = text("zhulxr");
    in.qiankuanje = text("qiankuanje");
    in.yucunje = text("yucunje");
    in.zbianhao = text("zbianhao");
    in.shuihao = text("shuihao");
    in.qtlxfs = text("qtlxfs");
    in.dianhua = text("dianhua");
    in.dizhi = text("dizhi");
    // mode decides whether saveCustomer appends a row or edits the current row of list_. A DbError
    // thrown there is shown by saveOrWarn and makes this return false.
    return saveOrWarn([&] { return saveCustomer(list_, mode == AddMode, in); });
}

}  // namespace jxc
