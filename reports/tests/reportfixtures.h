/*
 * Fixed datasets and variable answers that let the report engine render each delivered template
 * without a database. Each builder returns a ReportDataset made by rows from comma-separated
 * column names, row values and the money columns. bindFixture picks the builders by template name
 * and installs them on an engine under the dataset names that template reads, while fixedVariable
 * answers the engine's variable lookups. The figures agree across datasets, so header totals match
 * their line rows and the sales summaries are sums of the sales statistics rows.
 */
#pragma once
// Fixed data for rendering the delivered templates: what each kind of window hands the engine.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <ostream>

#include "core/util/amountwords.h"
#include "reports/reportengine.h"

// Readable failure messages for Qt texts.
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    // Converts through toStdString, so both stream output and Google Test failure messages show
    // the text as UTF-8 rather than as raw bytes.
    return os << text.toStdString();
}
// Google Test uses a PrintTo overload when it prints a value in a failed assertion; the quotes
// keep empty strings and leading or trailing spaces visible.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace jxc::reports::test {

inline ReportDataset rows(const QString& columns, QList<QVariantList> values,
                          const QString& money = {}) {
    // Splitting an empty QString yields one empty name rather than none, so an empty money string
    // is turned into an empty list here instead of split.
    return ReportDataset(columns.split(u','), std::move(values),
                         money.isEmpty() ? QStringList() : money.split(u','));
}

inline QDateTime at(int day, int hour = 0, int minute = 0) {
    // Every fixture time falls in the same fixed month: at(12, 9, 30) is day 12 at 09:30, and
    // at(20) is day 20 at midnight.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// What the windows answer: the company, the goods captions, the capitals and the period.
inline std::optional<QString> fixedVariable(const QString& name) {
    // Built once on the first call, amountInWords results included; 金额大写 holds the words for
    // 1296.5, tradeHeader's yfjine, and 兑付金额大写 those for 1000, its sfjine.
    static const QHash<QString, QString> answers{
        {"公司名称", "蓝天商贸有限公司"},
        {"商品名称", "商品名称"},
        {"条形码", "条形码"},
        {"型号", "商品型号"},
        {"规格", "商品规格"},
        {"自编号", "自编号"},
        {"金额大写", amountInWords(1296.5)},
        {"兑付金额大写", amountInWords(1000)},
        {"操作员", "admin"},
        {"开始日期", "从： 2026-03-01"},
        {"结束日期", "到： 2026-03-31"},
        {"业务员名称", "张三"},
        {"姓名", "王五商店"},
        {"经办人", "李四"},
        {"帐号", "工商银行6222000011112222"},
        {"ywymc", "李四"},
        {"dxjine", amountInWords(350)},
    };
    const auto it = answers.find(name);
    // A name missing from the table yields std::nullopt rather than an empty string, so an
    // unanswered name stays distinct from an empty answer.
    if (it == answers.end()) return std::nullopt;
    // Dereferencing a QHash iterator gives the stored value, not the key.
    return *it;
}

inline ReportDataset tradeHeader() {
    return rows(
        "liushuihao,zddanjuhao,riqi,khbianhao,khmc,ckbianhao,ckmc,jbywybianhao,ywymc,"
        "zshuliang,zjine,yfjine,sfjine,qkjine,zhekou,qita,beizhu",
        {{"XS1024", "A-7", at(12, 9, 30), "KH3", "王五商店", "CK1", "总店仓库", "YWY2", "李四",
          13.0, 1365.0, 1296.5, 1000.0, 296.5, 0.95, 0.0, "月底结清"}},
        "zjine,yfjine,sfjine,qkjine,qita");
}

// priceColumn is jinjia or danjia, as bindFixture passes, and is also added to the money columns.
// Each xjjine is price × shuliang × zhekou, 45 × 10 × 1 = 450 and 305 × 3 × 1 = 915; the first
// row's xh is a null QVariant and the second's a text, so templates see both cases.
inline ReportDataset tradeLines(const QString& priceColumn) {
    return rows("spbianhao,mingcheng,guige,xinghao,yanse,danwei," + priceColumn +
                    ",zhekou,shuliang,xjjine,xh",
                {{"SP1", "不锈钢保温杯", "500ml", "BW-500", "银色", "个", 45.0, 1.0, 10.0, 450.0,
                  QVariant()},
                 {"SP7", "实木地板", "", "DB-12", "", "平方", 305.0, 1.0, 3.0, 915.0, "1200x150"}},
                priceColumn + ",xjjine");
}

// The order header leaves zddanjuhao empty and sets qhriqi eight days after riqi; its zshuliang 13
// and zjine 1365 equal the sums of orderLines.
inline ReportDataset orderHeader() {
    return rows(
        "liushuihao,zddanjuhao,riqi,qhriqi,khbianhao,khmc,zshuliang,zjine,zhekou,yfjine,"
        "sfjine,beizhu,sfdh",
        {{"KHYD1030", "", at(12), at(20), "KH3", "王五商店", 13.0, 1365.0, 0.95, 1296.5, 200.0,
          "周五前备货", "否"}},
        "zjine,yfjine,sfjine");
}

inline ReportDataset orderLines() {
    return rows("spbianhao,mingcheng,guige,xinghao,yanse,danwei,danjia,zhekou,shuliang,xjjine",
                {{"SP1", "不锈钢保温杯", "500ml", "BW-500", "银色", "个", 45.0, 1.0, 10.0, 450.0},
                 {"SP7", "实木地板", "", "DB-12", "", "平方", 305.0, 1.0, 3.0, 915.0}},
                "danjia,xjjine");
}

// No money argument, so this dataset has no money columns; zshuliang 12 is the 10 + 2 of
// transferLines.
inline ReportDataset transferHeader() {
    return rows(
        "liushuihao,zddanjuhao,riqi,ckbianhao0,ck0mc,ckbianhao1,ck1mc,jbywybianhao,ywymc,"
        "zshuliang,beizhu",
        {{"DB1040", "", at(14, 16, 5), "CK1", "总店仓库", "CK2", "东区仓库", "YWY2", "李四", 12.0,
          "补货"}});
}

inline ReportDataset transferLines() {
    // Unlike tradeLines, an absent xh is an empty string here rather than a null value.
    return rows("spbianhao,mingcheng,guige,xinghao,yanse,shuliang,xh",
                {{"SP1", "不锈钢保温杯", "500ml", "BW-500", "银色", 10.0, ""},
                 {"SP7", "实木地板", "", "DB-12", "", 2.0, "1200x150"}});
}

inline ReportDataset tradeList() {
    // The second row has an empty khmc and beizhu; in both rows qkjine is yfjine minus sfjine,
    // 296.5 and 0.
    return rows(
        "liushuihao,riqi,khbianhao,khmc,ckbianhao,ckmc,zshuliang,zjine,yfjine,sfjine,"
        "qkjine,jbywybianhao,ywymc,beizhu",
        {{"XS1024", at(12, 9, 30), "KH3", "王五商店", "CK1", "总店仓库", 13.0, 1365.0, 1296.5,
          1000.0, 296.5, "YWY2", "李四", "月底结清"},
         {"XS1031", at(15, 14, 0), "KH5", "", "CK1", "总店仓库", 2.5, 120.0, 120.0, 120.0, 0.0,
          "YWY1", "张三", ""}},
        "zjine,yfjine,sfjine,qkjine");
}

inline ReportDataset orderList() {
    // The second order has equal riqi and qhriqi, a zhekou of 1 and a filled zddanjuhao, while the
    // first leaves zddanjuhao empty.
    return rows(
        "liushuihao,riqi,qhriqi,khbianhao,khmc,zshuliang,zjine,zhekou,yfjine,sfjine,sfdh,"
        "zddanjuhao,beizhu",
        {{"KHYD1030", at(12), at(20), "KH3", "王五商店", 13.0, 1365.0, 0.95, 1296.5, 200.0, "否",
          "", "周五前备货"},
         {"KHYD1033", at(13), at(13), "KH5", "赵六", 1.0, 45.0, 1.0, 45.0, 45.0, "是", "Y-2", ""}},
        "zjine,yfjine,sfjine");
}

inline ReportDataset transferList() {
    // The second row moves stock the opposite way between the same two ckbianhao values, and only
    // it has a zddanjuhao.
    return rows(
        "liushuihao,ckbianhao0,ck0mc,ckbianhao1,ck1mc,zshuliang,jbywybianhao,ywymc,riqi,"
        "beizhu,zddanjuhao",
        {{"DB1040", "CK1", "总店仓库", "CK2", "东区仓库", 12.0, "YWY2", "李四", at(14, 16, 5),
          "补货", ""},
         {"DB1045", "CK2", "东区仓库", "CK1", "总店仓库", 3.0, "YWY1", "张三", at(18), "", "T-9"}});
}

inline ReportDataset stockList() {
    // The second item has no barcode and a fractional kcshuliang, 120.5; kcjine is the one money
    // column.
    return rows(
        "spbianhao,sptiaoxingma,spmingcheng,spguige,spxinghao,spyanse,spdanwei,ckbianhao,"
        "ckmingcheng,kcshuliang,kcjine",
        {{"SP1", "6901234567890", "不锈钢保温杯", "500ml", "BW-500", "银色", "个", "CK1",
          "总店仓库", 25.0, 800.0},
         {"SP7", "", "实木地板", "", "DB-12", "", "平方", "CK2", "东区仓库", 120.5, 24100.0}},
        "kcjine");
}

inline ReportDataset alarmList() {
    // The column names are captions. The first row's 库存数量 2 is below its 库存下限 5, the second's 260
    // is above its 库存上限 200, and the second has no 最近供货商.
    return rows(
        "商品编号,商品名称,商品型号,商品颜色,商品规格,库存数量,库存上限,库存下限,最近供货商",
        {{"SP1", "不锈钢保温杯", "BW-500", "银色", "500ml", 2.0, 100.0, 5.0, "华东五金"},
         {"SP9", "折叠伞", "ZD-3", "黑色", "", 260.0, 200.0, 10.0, ""}});
}

inline ReportDataset paymentRows() {
    // The second payment has an empty caozuo.
    return rows("riqi,leixing,jine,caozuo,beizhu",
                {{at(16, 10, 0), "减欠款", 1000.0, "XS1024", "结清部分货款"},
                 {at(16, 10, 5), "加应付", 200.0, "", "预付"}},
                "jine");
}

inline ReportDataset otherRows(const QString& itemColumn) {
    // itemColumn is srxm or zcxm, as bindFixture passes, so one set of rows serves both the income
    // and the expense templates.
    return rows("rq," + itemColumn + ",gsmc,jine,ywybh,ywymc,gscc,zhmc,bz",
                {{at(16), "房租", "市场管理处", 300.0, "YWY2", "李四", "KH9", "现金", "三月"},
                 {at(17), "运费", "顺路物流", 50.0, "YWY1", "张三", "KH9", "现金", ""}},
                "jine");
}

inline ReportDataset salesStat() {
    // In each row xjjine is danjia × shuliang × zhekou, 45 × 10 = 450 and 305 × 3 = 915; the third
    // row is a return with shuliang -2, xjjine -90, mltj -26 and tcje -1, so negative figures
    // reach the templates.
    return rows(
        "ckbianhao,ckmc,spbianhao,mingcheng,guige,xinghao,yanse,danjia,shuliang,zhekou,"
        "xjjine,mltj,khbianhao,khmc,xsrq,xh,ywybianhao,ywymc,zdyms,tcje",
        {{"CK1", "总店仓库", "SP1", "不锈钢保温杯", "500ml", "BW-500", "银色", 45.0,   10.0, 1.0,
          450.0, 130.0,      "KH3", "王五商店",     at(12),  "",       "YWY2", "李四", "",   5.0},
         {"CK1", "总店仓库", "SP7", "实木地板", "",     "DB-12",    "",     305.0,  3.0,    1.0,
          915.0, 215.0,      "KH5", "赵六",     at(12), "1200x150", "YWY1", "张三", "加急", 0.0},
         {"CK2",  "东区仓库", "SP1",  "不锈钢保温杯", "500ml", "BW-500", "银色",
          45.0,   -2.0,       1.0,    -90.0,          -26.0,   "KH3",    "王五商店",
          at(14), "",         "YWY2", "李四",         "退货",  -1.0}},
        "danjia,xjjine,mltj,tcje");
}

inline ReportDataset purchaseStat() {
    // Same shape for purchases: 230 × 20 × 0.9 gives 4140, and the third row, with shuliang -5 and
    // xjjine -160, is a return.
    return rows(
        "ckbianhao,ckmc,spbianhao,mingcheng,guige,xinghao,yanse,jinjia,shuliang,zhekou,"
        "xjjine,jhrq,khbianhao,khmc,xh,ywybianhao,ywymc",
        {{"CK1", "总店仓库", "SP1", "不锈钢保温杯", "500ml", "BW-500", "银色", 32.0, 50.0, 1.0,
          1600.0, at(2), "GHS4", "华东五金", "", "YWY2", "李四"},
         {"CK2", "东区仓库", "SP7", "实木地板", "", "DB-12", "", 230.0, 20.0, 0.9, 4140.0, at(3),
          "GHS6", "森木建材", "", "YWY1", "张三"},
         {"CK1", "总店仓库", "SP1", "不锈钢保温杯", "500ml", "BW-500", "银色", 32.0, -5.0, 1.0,
          -160.0, at(9), "GHS4", "华东五金", "", "YWY2", "李四"}},
        "jinjia,xjjine");
}

// The five groupings of the sales summary; the key column is the grouping's own.
inline ReportDataset salesSummary(int grouping) {
    // grouping must be 0 to 4, since it indexes keys; the other columns are always 数量, 金额 and 毛利,
    // with 金额 and 毛利 as money.
    static const QStringList keys{"khmc", "ckmc", "mingcheng", "ywymc", "rq"};
    QList<QVariantList> values;
    // Grouping 4 keys by date: day 12 adds salesStat's first two rows, 10 + 3 = 13, 450 + 915 =
    // 1365 and mltj 130 + 215 = 345, and day 14 holds the return row.
    if (grouping == 4) {
        values = {{QVariant(QDate(2026, 3, 12)), 13.0, 1365.0, 345.0},
                  {QVariant(QDate(2026, 3, 14)), -2.0, -90.0, -26.0}};
    } else {
        // For groupings 0 to 3, names[grouping] gives the two key values; under grouping 2 the
        // first row nets the SP1 sale and its return, 10 - 2 = 8, 450 - 90 = 360 and 130 - 26 =
        // 104.
        static const QList<QStringList> names{{"王五商店", "赵六"},
                                              {"总店仓库", "东区仓库"},
                                              {"不锈钢保温杯", "实木地板"},
                                              {"李四", "张三"}};
        values = {{names[grouping][0], 8.0, 360.0, 104.0}, {names[grouping][1], 3.0, 915.0, 215.0}};
    }
    // For grouping 2 the columns become "mingcheng,数量,金额,毛利".
    return rows(keys[grouping] + ",数量,金额,毛利", values, "金额,毛利");
}

inline ReportDataset periodReport() {
    // Only the four amount columns are money; the quantity columns and 库存 are not.
    return rows(
        "cpbh,mingcheng,进货,进货金额,公司退货,退货金额,销售,销售金额,客户退货,客户退货金额,库存",
        {{"SP1", "不锈钢保温杯", 50.0, 1600.0, 0.0, 0.0, 10.0, 450.0, 2.0, 90.0, 42.0},
         {"SP7", "实木地板", 20.0, 4140.0, 1.0, 207.0, 3.0, 915.0, 0.0, 0.0, 136.0}},
        "进货金额,退货金额,销售金额,客户退货金额");
}

// Gives the engine the datasets the window of that template hands it; false for a template
// name no window uses.
inline bool bindFixture(const QString& name, ReportEngine& engine) {
    // section keeps the text before the first '(', so "统计天月销售(客户)" becomes "统计天月销售", and a name
    // without '(' stays whole; only the two statistics branches compare base.
    const QString base = QString(name).section(u'(', 0, 0);
    if (name == "进货单") {
        // Document templates get two datasets, frxDBDatasetz for the header row and frxDBDatasetc
        // for the lines; list and statistics templates get one, frxDBDataset1 or, for 销售统计qry, a
        // numbered one.
        engine.setDataset("frxDBDatasetz", tradeHeader());
        engine.setDataset("frxDBDatasetc", tradeLines("jinjia"));
    } else if (QStringList{"提货单", "提货退货单", "进货退货单"}.contains(name)) {
        engine.setDataset("frxDBDatasetz", tradeHeader());
        engine.setDataset("frxDBDatasetc", tradeLines("danjia"));
    } else if (name == "客户预定" || name == "预定进货单") {
        engine.setDataset("frxDBDatasetz", orderHeader());
        engine.setDataset("frxDBDatasetc", orderLines());
    } else if (name == "调拨单") {
        engine.setDataset("frxDBDatasetz", transferHeader());
        engine.setDataset("frxDBDatasetc", transferLines());
    } else if (QStringList{"进货列表", "销售列表", "客户退货列表", "公司退货列表"}.contains(name)) {
        engine.setDataset("frxDBDataset1", tradeList());
    } else if (name == "客户预定列表" || name == "公司预定列表") {
        engine.setDataset("frxDBDataset1", orderList());
    } else if (name == "调拨单列表列表") {
        engine.setDataset("frxDBDataset1", transferList());
    } else if (name == "库存") {
        engine.setDataset("frxDBDataset1", stockList());
    } else if (name == "库存报警") {
        engine.setDataset("frxDBDataset1", alarmList());
    } else if (name == "kh客户往来打款" || name == "ghs往来打款") {
        engine.setDataset("frxDBDataset1", paymentRows());
    } else if (name.startsWith("公司其他收入")) {
        engine.setDataset("frxDBDataset1", otherRows("srxm"));
    } else if (name.startsWith("公司其他支出")) {
        engine.setDataset("frxDBDataset1", otherRows("zcxm"));
    } else if (base == "统计天月销售" || base == "复件统计天月销售") {
        engine.setDataset("frxDBDataset1", salesStat());
    } else if (base == "统计天月进货" || base == "复件统计天月进货") {
        engine.setDataset("frxDBDataset1", purchaseStat());
    } else if (name.startsWith("销售统计qry")) {
        // The last character is the grouping digit: "销售统计qry3" binds salesSummary(3) as
        // frxDBDataset3, and a non-digit would give 0 from toInt.
        const int grouping = name.right(1).toInt();
        engine.setDataset(QString("frxDBDataset%1").arg(grouping), salesSummary(grouping));
    } else if (name == "公司时段报表") {
        engine.setDataset("frxDBDataset1", periodReport());
    } else {
        // An unknown name sets no dataset at all.
        return false;
    }
    return true;
}

}  // namespace jxc::reports::test
