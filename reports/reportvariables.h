#pragma once
// Report variables that many windows answer the same way.

#include <QString>
#include <optional>

namespace jxc {
class IniFile;
}

namespace jxc::reports {

// The goods field captions the document templates ask for: "商品名称", "条形码", "型号",
// "规格" and "自编号", read from the settings section sp with their usual defaults; nothing
// for any other name.
std::optional<QString> goodsCaption(const IniFile& settings, const QString& name);

// The path of a template of the report folder: programFolder/report/name.
QString reportPath(const QString& programFolder, const QString& templateName);

}  // namespace jxc::reports
