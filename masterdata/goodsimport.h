#pragma once
// Goods import from a spreadsheet: the goods columns a sheet column can feed, the check of the
// user's mapping, and the import of every sheet row as a goods item in one transaction.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "core/sheet/workbook.h"

namespace jxc {

inline constexpr char kMustBeChosen[] = "必须选择";
inline constexpr char kSameFieldTwice[] = "不能选择相同的字段";
inline constexpr char kImportDone[] = "数据导入成功";
inline constexpr char kNoRowsToImport[] = "工作表中没有可导入的数据";

// The goods columns an import can feed, in the order the mapping list offers them.
const QStringList& importableGoodsColumns();

// The caption of each importable column: its title in section sp of the settings file, or the
// column name when there is none. In the order of importableGoodsColumns().
QStringList importCaptions();

// The column names of a sheet: the texts of its first row, one per column of the sheet; a
// column without a name is called F1, F2, ... by its place.
QStringList sheetColumnNames(const sheet::Sheet& sheet);

// The refusal of a mapping (for each sheet column the caption chosen for it, or empty): the
// name's caption followed by "必须选择" when no column feeds the name, "不能选择相同的字段"
// when one caption is chosen twice; empty when the mapping may be imported.
QString mappingRefusal(const QStringList& chosen, const QStringList& captions);

// The sheet column that feeds each mapped goods column (by goods column name).
QHash<QString, int> mappedColumns(const QStringList& chosen, const QStringList& captions);

// A row that cannot be imported, or a failure of the database while importing it. message()
// names the sheet row (as the spreadsheet numbers it) and, where one is at fault, the column.
class ImportError : public std::runtime_error {
public:
    ImportError(const QString& message, int sheetRow, int sheetColumn);
    const QString& message() const { return message_; }
    int sheetRow() const { return row_; }        // 1 = the sheet's first row
    int sheetColumn() const { return column_; }  // 0 = A; -1 when no column is at fault

private:
    QString message_;
    int row_;
    int column_;
};

struct ImportTarget {
    QString categoryKey;
    QString categoryName;
};

// The columns of sp an import writes, in the order of ImportedGoods::rows.
const QStringList& importedGoodsColumns();

// The goods items an import added: per item, the values of importedGoodsColumns().
struct ImportedGoods {
    QList<QVariantList> rows;
};

// Adds one goods item per data row of the sheet (every row after the first, rows without any
// value skipped) to sp, in one transaction:
// - bianhao a new "SP" code; the category; sfkb and sfts "否", sfjkc "是", mc empty;
// - the mapped text columns as the cells read as text, without surrounding spaces;
// - pinyin always the initials of the name;
// - the mapped number columns as the cells read as numbers (text holding a number counts,
//   full-width digits and thousands separators included), 0 when a cell holds no number;
//   shangxian 10000 when not mapped; avgprice the purchase price when not mapped or empty.
// A row without a name, a text longer than its column or a price beyond the range of money
// stops the import with an ImportError, as does any database failure; nothing is stored then.
// progress is told the data rows done and their total.
ImportedGoods importGoods(const sheet::Sheet& sheet, const QStringList& chosen,
                          const ImportTarget& target,
                          const std::function<void(int done, int total)>& progress = {});

// A cell read as a number for the import; nothing when it holds no number.
std::optional<double> importNumber(const sheet::Cell& cell);

}  // namespace jxc
