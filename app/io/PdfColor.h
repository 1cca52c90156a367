#pragma once

#include <QColor>
#include <QtGlobal>

// Colour conversions of the Illustrator and PDF import.

// A colour component of 0 to 1 as a byte, rounded half away from zero. Values
// outside 0 to 1 (and NaN, as 0) are clamped first, so that every colour the
// file names is a valid, distinct colour.
quint8 pdfComponentByte(float value);
// An opaque RGB colour from three components of 0 to 1.
QColor pdfRgbColor(float red, float green, float blue);
// An opaque grey from one component.
QColor pdfGrayColor(float value);
// CMYK components of 0 to 1 as an opaque RGB colour: each channel is
// 1 - (c·(1 - k) + k), limited to 0..1.
QColor pdfCmykColor(float c, float m, float y, float k);

// The grey of an 8-bit RGB pixel (three bytes) and of an 8-bit CMYK pixel
// (four bytes), the luminance weights applied in single precision.
quint8 rgbToGray(const uchar* rgb);
quint8 cmykToGray(const uchar* cmyk);
