/*
 * Customer data rules behind the customer windows. saveCustomer checks the dialog's input, fills
 * the list window's result set, posts it and then refreshes the shared lookups. customerPricing
 * and remainingPointsText read one khinfo row by code for the sales side, using priceClassOf,
 * isMemberCard and memberLevelOf. customerRecordKinds is a fixed table whose order is the order of
 * the records panel's kinds tree, and customerRecordsSql builds the query for one kind and
 * customer.
 */
#include "masterdata/kh_data.h"

#include "core/db/quote.h"
#include "core/pinyin/hzspell.h"
#include "core/services/dm.h"
#include "masterdata/codes.h"
#include "masterdata/partners_data.h"

namespace jxc {

QStringList priceClassNames() {
    return {QStringLiteral("零售客户"), QStringLiteral("一类批发客户"),
            QStringLiteral("二类批发客户"), QStringLiteral("三类批发客户"),
            QStringLiteral("四类批发客户")};
}

int priceClassOf(const QString& zhengjianlx) {
    // indexOf gives -1 for text not in the list, which falls back to retail. For example, "二类批发客户"
    // is index 2, and text not in the list gives 0.
    const int i = priceClassNames().indexOf(zhengjianlx);
    return i < 0 ? 0 : i;
}

QString saveCustomer(db::ResultSet& list, bool adding, const CustomerInput& in) {
    // Builds the refusal from the column's title as stored in the customer section, falling back
    // to the given text, so a retitled column shows its new title in the message.
    const auto required = [](const char* column, const char* fallback) {
        return storedTitle(kCustomerSection, column, QString::fromUtf8(fallback)) + "为必填项";
    };
    // Required fields are checked in this order and only the first missing one is reported;
    // nothing is written to the list until all of them pass.
    if (in.mingcheng.trimmed().isEmpty()) return required("mingcheng", "姓名");
    if (in.zhengjianlx.trimmed().isEmpty()) return required("zhengjianlx", "证件类型");
    if (in.kehulx.trimmed().isEmpty()) return required("kehulx", "客户类型");
    // Editing needs a current row; with an empty list there is nothing to edit.
    if (!adding && list.isEmpty()) return QString::fromUtf8(kNoRecordSelected);
    if (adding) {
        // A new row takes the next free KH code and gets blanks for the columns the dialog does
        // not show. The opening balances are parsed from the typed text only here, so editing
        // never changes them.
        list.append();
        list.setValue("bianhao", nextFreeCode("khinfo", "KH"));
        for (const char* c :
             {"shouji", "youxiang", "qq", "nianling", "zhengjianhao", "xuqiu", "qitams", "kehuly",
              "zhuangtai", "zhuying", "fongxuleixing", "jbywyxm"})
            list.setValue(c, QString());
        list.setValue("xingbie", QStringLiteral("男"));
        list.setValue("jdrq", QDate::currentDate());
        list.setValue("jifen", 0.0);
        list.setValue("jiesuanje", 0.0);
        list.setValue("qiankuanje", moneyFromText(in.qiankuanje));
        list.setValue("yucunje", moneyFromText(in.yucunje));
    } else {
        list.edit();
    }
    list.setValue("mingcheng", in.mingcheng);
    // An empty pinyin is derived from the initials of the name; a typed one is kept as given.
    list.setValue("pinyin", in.pinyin.isEmpty() ? pinyinInitialsOf(in.mingcheng) : in.pinyin);
    list.setValue("zhengjianlx", in.zhengjianlx);
    list.setValue("kaihuhang", in.kaihuhang);
    list.setValue("yinyangzh", in.yinyangzh);
    list.setValue("kehulx", in.kehulx);
    list.setValue("zhulxr", in.zhulxr);
    list.setValue("zbianhao", in.zbianhao);
    list.setValue("shuihao", in.shuihao);
    list.setValue("qtlxfs", in.qtlxfs);
    list.setValue("dianhua", in.dianhua);
    list.setValue("dizhi", in.dizhi);
    // On a failed post the pending insert or edit is cancelled before the error is rethrown, so
    // the result set is not left in edit state for the next call.
    try {
        list.post();
    } catch (...) {
        list.cancel();
        throw;
    }
    // Lookups are refreshed only after a successful post, so other windows see the new or renamed
    // customer.
    dm().refreshLookups();
    return {};
}

QString customerDeleteRefusal(const QString& code) {
    if (!dm().canDeleteCustomerOrStaff("khbianhao", code))
        return QStringLiteral("此客户有相关连接，不能删除");
    return {};
}

bool isMemberCard(const QString& zbianhao) {
    return !zbianhao.isEmpty() && zbianhao != QStringLiteral("否");
}

QString memberLevelOf(double points) {
    db::ResultSet rs = dm().db().open("select * from djjf order by jfxx");
    for (rs.first(); !rs.eof(); rs.next()) {
        const double low = rs.asDouble("jfxx");
        const double high = rs.asDouble("jfsx");
        // Levels are scanned by ascending jfxx, and the first whose bounds strictly enclose the
        // points wins; jfsx -1 means no upper bound. With rows (0,100) and (100,-1), 50 gives the
        // first level and 150 the second. A balance of 0 or 100 matches neither row and gives an
        // empty level.
        if (low < points && (high == -1 || points < high)) return rs.asString("hydj");
    }
    return {};
}

QString CustomerPricing::pointsCaption() const {
    return member ? QStringLiteral("会员积分") : QStringLiteral("不是会员");
}

CustomerPricing customerPricing(const QString& code) {
    CustomerPricing p;
    db::ResultSet rs = dm().db().open("select * from khinfo where bianhao=" + db::quoted(code));
    // An unknown code returns the defaults: found false, retail class and no membership.
    if (rs.isEmpty()) return p;
    rs.first();
    p.found = true;
    p.code = rs.asString("bianhao");
    p.name = rs.asString("mingcheng");
    p.priceClass = priceClassOf(rs.asString("zhengjianlx"));
    p.member = isMemberCard(rs.asString("zbianhao"));
    // Card number, points and level are filled only for members, so non-members keep empty text
    // and zero points.
    if (p.member) {
        p.cardNumber = rs.asString("zbianhao");
        p.points = rs.asDouble("jifen");
        p.level = memberLevelOf(p.points);
    }
    return p;
}

QString remainingPointsText(const QString& code) {
    db::ResultSet rs = dm().db().open("select jifen from khinfo where bianhao=" + db::quoted(code));
    double points = 0;
    // An unknown customer shows zero points instead of an error.
    if (!rs.isEmpty()) {
        rs.first();
        points = rs.asDouble("jifen");
    }
    return QStringLiteral("剩余积分：") + QString::number(points);
}

const QList<CustomerRecordKind>& customerRecordKinds() {
    // Built once on first call. The records panel indexes this list by position, so reordering the
    // entries changes which tree row opens which table.
    static const QList<CustomerRecordKind> kinds{
        {"业务联系",
         "yewulianxi",
         {{"riqi", "日期"},
          {"zhuti", "主题"},
          {"qtfangshi", "洽谈方式"},
          {"gjren", "跟进人"},
          {"djren", "登记人员"}},
         true,
         "ywlx_frm"},
        {"联 系 人",
         "lianxiren",
         {{"xingming", "姓名"},
          {"zhulianxiren", "主联系人"},
          {"bumen", "部门"},
          {"zhiwu", "职务"},
          {"bgdianhua", "办公电话"},
          {"shouji", "手机"},
          {"jtdianhua", "家庭电话"},
          {"Email", "电子邮件"},
          {"cuanzhen", "传真"},
          {"qq", "qq号"},
          {"dizhi", "地址"},
          {"aihao", "爱好"}},
         true,
         "lxr_frm"},
        {"商品报价",
         "spbaojia",
         {{"baojiariqi", "报价日期"},
          {"pinming", "品名"},
          {"guige", "规格"},
          {"leixing", "类型"},
          {"danjia", "单价"},
          {"baojiadh", "报价单号"},
          {"wenjianlj", "文件路径"}},
         true,
         "spbj_frm"},
        {"售后回访",
         "shhuifang",
         {{"hfrenyuan", "回访人员"},
          {"hfneirong", "回访内容"},
          {"hfjieguo", "回访结果"},
          {"hfriqi", "回访日期"}},
         false,
         "shhf_frm"},
        {"投诉反馈",
         "toushufankui",
         {{"riqi", "日期"},
          {"jiedairen", "接待人员"},
          {"tsneirong", "投诉内容"},
          {"cljieguo", "处理结果"},
          {"clriqi", "处理日期"},
          {"clrenyuan", "处理人员"}},
         false,
         "tsfk_frm"},
        {"客户产品",
         "khcanpin",
         {{"pinming", "产品名称"},
          {"guige", "规格"},
          {"xinghao", "型号"},
          {"shengcannl", "生产能力"},
          {"jihuoliang", "进货数量"},
          {"riqi", "日期"}},
         true,
         "khcp_frm"},
        {"事物提醒",
         "shiwutixing",
         {{"txriqi", "提醒日期"},
          {"txshijian", "提醒时间"},
          {"shiwuzhuti", "事物主题"},
          {"xxmiaoshu", "详细描述"},
          {"lrriqi", "录入日期"},
          {"lrrenyuan", "录入人员"},
          {"yiban", "是否完成"}},
         false,
         "swtx_frm"},
    };
    return kinds;
}

QString customerRecordsSql(const CustomerRecordKind& kind, const QString& customerCode) {
    // The customer code is quoted; the table name comes from the fixed kinds list.
    return "select * from " + QString::fromUtf8(kind.table) +
           " where khbianhao=" + db::quoted(customerCode);
}

}  // namespace jxc
