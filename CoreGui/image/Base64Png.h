#pragma once

#include <QImage>
#include <QString>

// The image of bare Base64 text holding a PNG file (standard alphabet; line
// breaks, blanks and other characters outside it are skipped, padding is
// optional). A null image for empty text and for bytes that are no PNG.
QImage imageFromBase64Png(const QString& text);
