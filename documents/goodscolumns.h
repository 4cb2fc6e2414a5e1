#pragma once
// The goods columns and popup items of the document line grids.

#include <QList>

#include "core/db/resultset.h"
#include "core/widgets/grid/gridmodel.h"

class QAction;
class QMenu;

namespace jxc::documents {

// The goods name looked up by the line's spbianhao in goods, titled by the goods captions of
// the settings (section sp), with the footer "合计：".
GridColumnDef goodsNameColumn(const db::ResultSet& goods);
// The goods size description (规格), model and colour, looked up and titled the same way.
QList<GridColumnDef> goodsDetailColumns(const db::ResultSet& goods);

// The unit of a line entered in a further unit of its goods, "2箱×24", and that unit's price
// ("包装", "包装价"); empty for lines in the base unit.
QList<GridColumnDef> lineUnitColumns();

// Adds an item to a line grid's popup menu under the object name that tests and scripts use.
QAction* addMenuItem(QMenu* menu, const char* name, const char* text);

}  // namespace jxc::documents
