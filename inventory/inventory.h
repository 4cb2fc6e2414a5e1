#pragma once
// What the program entry uses of the inventory subsystem.

namespace jxc::inventory {

// Registers every inventory window with WindowOpener::instance(): the stock windows (stock
// view, opening stock, stocktaking, alarm) and the bundle windows (composing, adding, splitting).
void registerInventoryWindows();

// The two halves, each defined beside its windows.
void registerStockWindows();
void registerBundleWindows();

}  // namespace jxc::inventory
