#pragma once
// What the program entry uses of the statistics.

namespace jxc::statistics {

// Registers the statistics windows with WindowOpener::instance(): the sales and purchase
// reports, summaries and details, the financial statistics and the business report.
void registerStatisticsWindows();

}  // namespace jxc::statistics
