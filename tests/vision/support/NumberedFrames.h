#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Test pictures that carry their frame number as large black and white
// blocks (16 bits, a 4 x 4 grid), which survive JPEG compression.
QImage numberedPicture(int number, QSize size);
// The picture's JPEG bytes, made by OpenCV's encoder.
QByteArray numberedJpeg(int number, QSize size);
// The number the picture carries; -1 for a null picture.
int pictureNumber(const QImage& picture);
