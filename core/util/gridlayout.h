#pragma once
// Storage of grid column layouts: one section per window in the grid layout file.

#include <QList>
#include <QString>
#include <optional>

namespace jxc {

inline constexpr char kLayoutSavedMessage[] = "列状态保存成功!";
inline constexpr char kLayoutSaveFailedMessage[] = "列状态保存失败!";

enum class SortMarker { None, Ascending, Descending };

// One column of a grid as the user arranged it.
struct GridColumn {
    QString field;  // the column's field name
    int width = 0;  // in pixels
    bool visible = true;
    SortMarker sort = SortMarker::None;

    bool operator==(const GridColumn&) const = default;
};

// Columns in display order.
using GridLayout = QList<GridColumn>;

// Saves and restores grid layouts in one INI file (the program folder's code/sys.ini).
//
// A window's section looks like
//     [xs_ck_frm]
//     columns=2
//     col1=bianhao,80,1,none
//     col2=商品名称,120,0,asc
// with field,width,visible(1/0),sort(none/asc/desc) per column. The field name is everything
// before the last three commas, so a field name may itself hold commas.
class GridLayoutStore {
public:
    explicit GridLayoutStore(QString iniPath);

    // Replaces the window's section by the layout, creating the file and its folder when
    // missing. False on any error; the file then keeps its previous content.
    bool save(const QString& windowName, const GridLayout& layout) const;

    // The saved layout of the window; nothing when the file, the section or every column
    // entry is missing. Damaged column entries are skipped, the others kept in order.
    std::optional<GridLayout> restore(const QString& windowName) const;

private:
    QString iniPath_;
};

}  // namespace jxc
