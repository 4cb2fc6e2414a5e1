/*
 * Registers both halves of the inventory windows, stock ones first.
 */
#include "inventory/inventory.h"

namespace jxc::inventory {

void registerInventoryWindows() {
    registerStockWindows();
    registerBundleWindows();
}

}  // namespace jxc::inventory
