#pragma once

#include <QByteArray>
#include <QImage>

// Reads an uncompressed one-bit-per-pixel BMP into a one-bit image (most
// significant bit first), the fallback for files the toolkit's reader
// refuses. Returns 0 when read (a height of 0 or less gives a null image),
// 3 for a BMP of another kind (compressed, or not one bit per pixel), 4 when
// the data is no BMP or is cut short; rows read before the data ran out stay
// in the image. A header whose size needs more pixel bytes (one bit a pixel,
// without padding) than the file has, or more than the image allocation
// limit allows, gives 4 and a null image. The two colours come from the file's colour table when it has
// one, else black for 0 and white for 1.
int readMonochromeBmp(const QByteArray& data, QImage& image);
