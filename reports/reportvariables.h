#pragma once
// Report variables that many windows answer the same way.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace jxc {
class IniFile;
class Tdm;
}  // namespace jxc

namespace jxc::reports {

// The goods field captions the document templates ask for: "商品名称", "条形码", "型号",
// "规格" and "自编号", read from the settings section sp with their usual defaults; nothing
// for any other name.
std::optional<QString> goodsCaption(const IniFile& settings, const QString& name);

// The period a printed document list covers: a date range, or every date after "全部".
struct ListPeriod {
    QDate from;
    QDate to;
    bool allDates = false;
};

// The variables of a printed document list: "公司名称" the company, "开始日期" "从： " and the
// from date, "结束日期" "到： " and the to date (after "全部": "全部日期" and an empty text),
// "业务员名称" the staff member linked to the logged-in operator; nothing for any other name.
std::optional<QString> listVariable(const QString& name, const QString& company,
                                    const ListPeriod& period, const QString& staffName);

// The name of the staff member linked to the logged-in operator (yewuyuan.mingcheng of the
// user's staff code); empty when the operator has none.
QString operatorStaffName(Tdm& dm);

// listVariable with the company and the operator's staff name read now.
std::function<std::optional<QString>(const QString&)> listVariables(Tdm& dm,
                                                                    const ListPeriod& period);

// The path of a template of the report folder: programFolder/report/name.
QString reportPath(const QString& programFolder, const QString& templateName);

}  // namespace jxc::reports
