#include "core/widgets/banner.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <cmath>

namespace jxc {

void styleAsBanner(QLabel* label) {
    label->setProperty(kBannerProperty, true);
    QFont font = label->font();
    const int base = QFontInfo(QApplication::font(label)).pixelSize();
    font.setPixelSize(int(std::lround(base * 1.6)));
    font.setBold(true);
    label->setFont(font);
}

}  // namespace jxc
