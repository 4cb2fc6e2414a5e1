#pragma once
// The grid columns of the statistics windows: names looked up in a NameBook, money with two
// decimals, footers with their sums.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/widgets/grid/gridmodel.h"
#include "statistics/tradestats.h"

namespace jxc::statistics {

using NameOf = std::function<QString(const NameBook&, const QString& code)>;

// A column showing the name of the code in codeField; a code without a name shows as itself
// when codeWhenMissing (goods deleted after they were sold stay recognisable).
GridColumnDef nameColumn(const QString& field, const QString& title, const QString& codeField,
                         std::shared_ptr<const NameBook> names, NameOf name,
                         bool codeWhenMissing = false);
// A column with the footer "合计：".
GridColumnDef totalLabelColumn(GridColumnDef column);
// A figure with its sum in the footer; money shows two decimals.
GridColumnDef summed(const QString& field, const QString& title, bool money);
GridColumnDef money(const QString& field, const QString& title);

// A title of the settings file (section, key), or the default.
QString caption(const char* section, const char* key, const char* fallback);

// The columns of the actual report and of the detail over the rows of reportSql / detailSql.
QList<GridColumnDef> reportColumns(const TradeSide& side, std::shared_ptr<const NameBook> names);
QList<GridColumnDef> detailColumns(const TradeSide& side, std::shared_ptr<const NameBook> names,
                                   bool commission);

}  // namespace jxc::statistics
