/*
 * Builds a dialog for renaming a grid's column captions from a TitleDialogDefinition: one line
 * edit per field, with the first page on TabSheet1 and each later page added as a new tab. The
 * edits start out filled from the settings section the definition names. Saving writes every
 * edit's text back into that section under the edit's object name, then tells the owning grid to
 * reload its titles from the section. Six functions return fixed definitions for goods, customers,
 * suppliers, staff, warehouses and company fund accounts. Each definition is built once on its
 * first call and then returned by reference.
 */
#include "masterdata/zd_caozuo_frm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "core/services/dm.h"
#include "core/widgets/messageservice.h"

namespace jxc {

// ownerGrid may be null; then save only writes the settings and refreshes no grid.
ColumnTitleDialog::ColumnTitleDialog(const TitleDialogDefinition& definition, DataGrid* ownerGrid,
                                     QWidget* parent)
    : TTb_caozuo_frm(parent),
      section_(QString::fromUtf8(definition.section)),
      ownerGrid_(ownerGrid) {
    setObjectName(definition.name);
    setWindowTitle(QString::fromUtf8(definition.caption));
    RzPanel1->setText(QStringLiteral("修改显示字段"));
    // Page 0 reuses TabSheet1 and every later page gets a tab titled from its definition; for the
    // staff definition, 主要信息 goes onto TabSheet1 and 其它信息 becomes a second tab.
    for (int p = 0; p < definition.pages.size(); ++p) {
        const TitlePage& page = definition.pages[p];
        QWidget* w = p == 0 ? TabSheet1 : addPage(QString::fromUtf8(page.title));
        for (const TitleField& f : page.fields)
            addField(w, f.column, QString::fromUtf8(f.caption));
    }
    // Label titles are applied before the stored values are read, so the edits' own text comes
    // from the section below.
    applyLabelTitles(section_);
    const IniPairs stored = dm().settings().readSection(section_);
    // Every edit is checked against every stored pair, with keys compared case-insensitively, so a
    // stored "email" fills an edit named "EMAIL". If several keys match, the last one wins, and
    // edits with no match keep their text.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        for (const auto& [key, value] : stored)
            if (key.compare(edit->objectName(), Qt::CaseInsensitive) == 0) edit->setText(value);
    }
    // The dialog closes only when save succeeds; after a failure it stays open with its edits.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
}

bool ColumnTitleDialog::save() {
    try {
        // In the order of the dialog's components.
        for (QLineEdit* edit : findChildren<QLineEdit*>())
            dm().settings().writeString(section_, edit->objectName(), edit->text());
    } catch (const std::exception& e) {
        showWarning(QString::fromUtf8(e.what()));
        return false;
    }
    // The grid reloads titles only after all writes have succeeded.
    if (ownerGrid_) ownerGrid_->setTitlesFromSection(section_);
    return true;
}

// The function-local static is initialised once on the first call, and C++11 makes that
// initialisation thread-safe; the reference stays valid until the program exits.
const TitleDialogDefinition& spzdDefinition() {
    // Goods: section "sp", with 11 fields on the first page and 8 on the second, so two tabs.
    static const TitleDialogDefinition d{"spzd_caozuo_frm",
                                         "商品字段修改",
                                         "sp",
                                         {{"主要信息",
                                           {{"tiaoxingma", "条形码："},
                                            {"mingcheng", "名称："},
                                            {"pinyin", "拼音："},
                                            {"danwei", "单位："},
                                            {"xinghao", "型号："},
                                            {"guige", "规格："},
                                            {"leixing", "类型："},
                                            {"avgPrice", "移动平均价："},
                                            {"jinjia", "进价："},
                                            {"lsjia", "零售价："},
                                            {"pfjia", "批发价："}}},
                                          {"其他信息",
                                           {{"xianxian", "库存下线："},
                                            {"shangxian", "库存上线："},
                                            {"ygtc", "员工提成点数："},
                                            {"miaoshu", "描述："},
                                            {"scchangjia", "厂家："},
                                            {"candi", "产地："},
                                            {"jifen", "客户积分："},
                                            {"sfjkc", "是否计库存："}}}}};
    return d;
}

const TitleDialogDefinition& khzdDefinition() {
    // Customers: section "sjk", with three pages of 11, 10 and 9 fields, so two tabs are added
    // after TabSheet1.
    static const TitleDialogDefinition d{"khzd_caozuo_frm",
                                         "客户字段修改",
                                         "sjk",
                                         {{"主要信息",
                                           {{"mingcheng", "姓名："},
                                            {"pinyin", "拼音："},
                                            {"zhengjianlx", "证件类型："},
                                            {"zhengjianhao", "证件号："},
                                            {"kaihuhang", "开户行："},
                                            {"yinyangzh", "账号："},
                                            {"kehuly", "客户来源："},
                                            {"kehulx", "客户类型："},
                                            {"zhuangtai", "状态："},
                                            {"zhuying", "主营："},
                                            {"fongxuleixing", "供需类型："}}},
                                          {"联系信息",
                                           {{"dianhua", "电话："},
                                            {"shouji", "手机："},
                                            {"youxiang", "邮箱："},
                                            {"qq", "QQ号："},
                                            {"qtlxfs", "其它联系方式："},
                                            {"dizhi", "地址："},
                                            {"xingbie", "性别："},
                                            {"nianling", "年龄："},
                                            {"jdrq", "建档日期："},
                                            {"zhulxr", "主联系人："}}},
                                          {"其它信息",
                                           {{"zbianhao", "自编号："},
                                            {"shuihao", "税号："},
                                            {"xuqiu", "需求："},
                                            {"qitams", "其它描述："},
                                            {"ywyxm", "经办业务员："},
                                            {"jifen", "积分："},
                                            {"yucunje", "应付金额："},
                                            {"qiankuanje", "应收金额："},
                                            {"jiesuanje", "结算金额："}}}}};
    return d;
}

const TitleDialogDefinition& ghszdDefinition() {
    // Suppliers: section "ghshang", with two pages of 8 fields each.
    static const TitleDialogDefinition d{"ghszd_caozuo_frm",
                                         "供货商显示字段修改",
                                         "ghshang",
                                         {{"主要信息",
                                           {{"mingcheng", "姓名："},
                                            {"pinyin", "拼音："},
                                            {"dianhua", "电话："},
                                            {"shouji", "手机："},
                                            {"qiankuanje", "应收金额："},
                                            {"yucunje", "应付金额："},
                                            {"jiesuanje", "结算金额："},
                                            {"sfmr", "是否默认："}}},
                                          {"其它信息",
                                           {{"zbianhao", "自编号："},
                                            {"xingbie", "性别："},
                                            {"nianling", "年龄："},
                                            {"qq", "QQ号："},
                                            {"Email", "Email："},
                                            {"dizhi", "地址："},
                                            {"ywyxm", "业务员姓名："},
                                            {"jdrq", "日期："}}}}};
    return d;
}

const TitleDialogDefinition& ywyzdDefinition() {
    // Staff: section "ywy", the same key the staff list uses for its titles. It includes jbgongzi
    // and ljjiangjin even though the staff picker hides those columns.
    static const TitleDialogDefinition d{"ywyzd_caozuo_frm",
                                         "业务员信息字段修改",
                                         "ywy",
                                         {{"主要信息",
                                           {{"mingcheng", "姓名："},
                                            {"pinyin", "拼音："},
                                            {"xingbie", "性别："},
                                            {"yiewufw", "业务范围："},
                                            {"yiewupq", "业务片区："},
                                            {"xianzhu", "现居住地："},
                                            {"yuanji", "原籍："},
                                            {"sfzaigang", "是否在岗："}}},
                                          {"其它信息",
                                           {{"zbianhao", "自编号："},
                                            {"ruzhiriqi", "入职日期："},
                                            {"jbgongzi", "基本工资："},
                                            {"qq", "qq号："},
                                            {"EMAIL", "EMAIL："},
                                            {"shouji", "手机："},
                                            {"dianhua", "电话："},
                                            {"ljjiangjin", "累计奖金："}}}}};
    return d;
}

const TitleDialogDefinition& ckzdDefinition() {
    // Warehouses: section "ck", with one page of 7 fields, so only TabSheet1 is used and addPage
    // is never called.
    static const TitleDialogDefinition d{"ckzd_caozuo_frm",
                                         "仓库字段修改",
                                         "ck",
                                         {{"主要信息",
                                           {{"mingcheng", "仓库名称："},
                                            {"pinyin", "拼音："},
                                            {"zbianhao", "自编号："},
                                            {"lianxiren", "联系人："},
                                            {"dianhua", "电话："},
                                            {"shouji", "手机："},
                                            {"dizhi", "地址："}}}}};
    return d;
}

const TitleDialogDefinition& gscczdDefinition() {
    // Company fund accounts: section "gscc", with one page of 5 fields on TabSheet1.
    static const TitleDialogDefinition d{"gscczd_caozuo_frm",
                                         "公司资金账号字段修改",
                                         "gscc",
                                         {{"主要信息",
                                           {{"leixing", "类型："},
                                            {"kahao", "卡号："},
                                            {"jine", "金额："},
                                            {"sfmr", "是否默认："},
                                            {"jdrq", "建档日期："}}}}};
    return d;
}

}  // namespace jxc
