#include "core/widgets/windowopener.h"
#include "inventory/inventory.h"

namespace jxc::inventory {

void registerStockWindows() {}

}  // namespace jxc::inventory
