/*
 * Gives a label the banner look and paints a picture file stretched over a widget's background
 * through a style sheet bound to the widget's object name.
 */
#include "core/widgets/banner.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <cmath>

namespace jxc {

void styleAsBanner(QLabel* label) {
    label->setProperty(kBannerProperty, true);
    QFont font = label->font();
    // The base is the application font's pixel size for this kind of widget: a base of 12 px gives
    // 19 px (12 × 1.6 = 19.2, rounded).
    const int base = QFontInfo(QApplication::font(label)).pixelSize();
    font.setPixelSize(int(std::lround(base * 1.6)));
    font.setBold(true);
    label->setFont(font);
}

void stretchPictureBehind(QWidget* widget, const QString& file) {
    if (widget->objectName().isEmpty() || !QFileInfo(file).isFile()) return;
    widget->setAttribute(Qt::WA_StyledBackground, true);
    QString path = QFileInfo(file).absoluteFilePath();
    // Backslashes become slashes and quotes are escaped so the path stays inside the quoted url()
    // of the style sheet.
    path.replace('\\', "/").replace('"', "\\\"");
    widget->setStyleSheet(
        QStringLiteral("#%1 { border-image: url(\"%2\"); }").arg(widget->objectName(), path));
}

}  // namespace jxc
