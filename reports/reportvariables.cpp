/*
 * Answers report variables that many windows share: goods field captions come from the settings
 * section sp, and printed document lists get their company, period and staff variables here.
 * listVariables queries the company name and the operator's staff name once, when it is called. It
 * captures them together with the period in the returned function, so later variable lookups touch
 * no database. reportPath places a template name under the program's report folder.
 */
#include "reports/reportvariables.h"

#include <QDir>

#include "core/db/quote.h"
#include "core/services/dm.h"
#include "core/util/inifile.h"

namespace jxc::reports {

std::optional<QString> goodsCaption(const IniFile& settings, const QString& name) {
    struct Caption {
        const char* variable;
        const char* key;
        const char* fallback;
    };
    // Each entry pairs a template variable with its key in section sp and the default text
    // readString returns when that key is not set.
    static const Caption captions[] = {
        {"商品名称", "mingcheng", "商品名称"}, {"条形码", "tiaoxingma", "条形码"},
        {"型号", "xinghao", "商品型号"},       {"规格", "guige", "商品规格"},
        {"自编号", "zbianhao", "自编号"},
    };
    for (const Caption& c : captions)
        if (name == QString::fromUtf8(c.variable))
            return settings.readString("sp", c.key, QString::fromUtf8(c.fallback));
    return std::nullopt;
}

std::optional<QString> listVariable(const QString& name, const QString& company,
                                    const ListPeriod& period, const QString& staffName) {
    const auto shown = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    if (name == QStringLiteral("公司名称")) return company;
    if (name == QStringLiteral("开始日期"))
        return period.allDates ? QStringLiteral("全部日期")
                               : QStringLiteral("从： ") + shown(period.from);
    if (name == QStringLiteral("结束日期"))
        return period.allDates ? QString() : QStringLiteral("到： ") + shown(period.to);
    if (name == QStringLiteral("业务员名称")) return staffName;
    return std::nullopt;
}

QString operatorStaffName(Tdm& dm) {
    if (dm.userStaffCode.isEmpty()) return {};
    db::ResultSet rs =
        dm.db().open(QStringLiteral("select mingcheng from yewuyuan where bianhao=") +
                     db::quoted(dm.userStaffCode));
    // An operator whose staff code matches no yewuyuan row gets an empty name, just as one with no
    // staff code does.
    if (rs.isEmpty()) return {};
    rs.first();
    return rs.asString(QStringLiteral("mingcheng"));
}

std::function<std::optional<QString>(const QString&)> listVariables(Tdm& dm,
                                                                    const ListPeriod& period) {
    const QString company = dm.companyName();
    const QString staff = operatorStaffName(dm);
    // The lambda holds copies of company, period and staff, so it stays usable after the caller's
    // period and dm lookups are gone.
    return [=](const QString& name) { return listVariable(name, company, period, staff); };
}

QString reportPath(const QString& programFolder, const QString& templateName) {
    return QDir(programFolder).filePath("report/" + templateName);
}

}  // namespace jxc::reports
