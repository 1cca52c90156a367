#pragma once

#include <QByteArray>

// Reads the resolution that a JPEG file's EXIF metadata (APP1 "Exif")
// carries in its first image directory: XResolution and YResolution in the
// ResolutionUnit, which must be inch (2) or centimetre (3, converted to
// inch), as ExifData decodes them (unsigned or signed rationals). Sets both
// outputs (dots per inch) and returns true only for positive values; bytes
// without such data (no EXIF, another unit, a damaged or truncated block)
// leave the outputs as they were. Callers start from 0 and take 0 as none.
bool readImageResolution(const QByteArray& data, float& dotsPerInchX, float& dotsPerInchY);

// Whether PNG, JPEG or BMP file bytes state a physical resolution at all (a
// PNG "pHYs" chunk in metres, a JFIF density in inches or centimetres, a BMP
// header with both densities set). The toolkit's decoder gives an image
// without one its own default resolution, which must not be taken for the
// file's. Bytes of other formats answer true.
bool imageDataHasResolution(const QByteArray& data);
