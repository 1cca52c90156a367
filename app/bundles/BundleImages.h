#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;

// The pictures of bundles and of the vendor information: PNG in Base64
// (standard alphabet, padded), as device icons and "vendor.json" keep them.

// The PNG of the image in Base64; empty for a null image.
QString imageToBase64Png(const QImage& image);
// The Base64 PNG scaled smoothly to fit the box (aspect ratio kept); empty
// when the text holds no PNG.
QString rescaleBase64Png(const QString& text, const QSize& box);
// "64 x 64 pixels,  1000 bytes": the image's size and the length of its
// Base64 text (made from the image when text is empty); empty for a null image.
QString imageSizeText(const QImage& image, const QString& text);

// A picture file chosen for the vendor information, at least minimum in both
// directions: scaled to fit maximum (aspect ratio kept, smaller ones
// enlarged), shown in the preview and returned. A smaller picture or a file
// that is no image leaves current, and the preview says "Image Too Small".
QImage loadImageInRange(const QString& path, const QSize& minimum, const QSize& maximum, const QImage& current,
                        QLabel* preview);
// The same, squeezed into a square whose side is the smaller of its shorter
// side and maximum's width.
QImage loadSquareImageInRange(const QString& path, const QSize& minimum, const QSize& maximum,
                              const QImage& current, QLabel* preview);
