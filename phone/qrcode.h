#pragma once
// A QR code of a text (the page's address), drawn crisp for the screen.

#include <QImage>
#include <QString>

namespace jxc::phone {

// The QR code of text, black modules on white with the quiet zone around them, each module a
// square of whole pixels, as near to size pixels wide as whole modules allow. A null image
// when the text cannot be encoded.
QImage qrCode(const QString& text, int size = 240);

}  // namespace jxc::phone
