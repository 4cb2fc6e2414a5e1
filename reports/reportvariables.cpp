#include "reports/reportvariables.h"

#include <QDir>

#include "core/util/inifile.h"

namespace jxc::reports {

std::optional<QString> goodsCaption(const IniFile& settings, const QString& name) {
    struct Caption {
        const char* variable;
        const char* key;
        const char* fallback;
    };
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

QString reportPath(const QString& programFolder, const QString& templateName) {
    return QDir(programFolder).filePath("report/" + templateName);
}

}  // namespace jxc::reports
