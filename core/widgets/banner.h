#pragma once
// The title line of a window (its banner, "-----销售单-----") and of a page: bold and clearly
// larger than the text around it, the same in every window.

class QLabel;

namespace jxc {

// The dynamic property the skins select a banner by: QLabel[banner="true"].
inline constexpr char kBannerProperty[] = "banner";

// Makes the label a banner. The size is computed in pixels from the label's font, so it holds
// whether that font was given in points or in pixels (a skin's "font-size: 13px" leaves
// pointSize() at -1); a skin that sizes banners itself wins through the property.
void styleAsBanner(QLabel* label);

}  // namespace jxc
