#include "core/widgets/grid/gridsource.h"

namespace jxc {

int GridSource::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ResultSetSource::setValue(int row, int column, const QVariant& value) {
    rs_.setPosition(row);
    try {
        rs_.setValue(rs_.column(column).name, value);
        rs_.post();
    } catch (...) {
        // A refused value must not leave the row half edited behind the grid's back.
        rs_.cancel();
        throw;
    }
}

}  // namespace jxc
