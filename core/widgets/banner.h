#pragma once
// The title line of a window (its banner, "-----销售单-----") and of a page: bold and clearly
// larger than the text around it, the same in every window.

class QLabel;
class QString;
class QWidget;

namespace jxc {

// The dynamic property the skins select a banner by: QLabel[banner="true"].
inline constexpr char kBannerProperty[] = "banner";

// Makes the label a banner. The size is computed in pixels from the label's font, so it holds
// whether that font was given in points or in pixels (a skin's "font-size: 13px" leaves
// pointSize() at -1); a skin that sizes banners itself wins through the property.
void styleAsBanner(QLabel* label);

// Paints the picture file stretched over the whole widget, behind its children (a window's top
// band with the picture data/image/top.jpg): no seam and no empty strip however wide the window.
// Nothing happens when the file is missing. The widget needs an object name, which the picture
// is bound to so that its children keep their own look.
void stretchPictureBehind(QWidget* widget, const QString& file);

}  // namespace jxc
