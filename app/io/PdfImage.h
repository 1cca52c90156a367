#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

class PDFObject_Array;
struct ImportLimits;

// One PDF image's parameters, from an image XObject's dictionary or an inline
// image's.
struct PdfImageInfo {
    qint32 width = 0;
    qint32 height = 0;
    qint32 bitsPerComponent = 0;
    qint32 predictor = 0;     // 10 and above: PNG rows
    QByteArray colorSpace;    // "DeviceRGB", "DeviceGray", "DeviceCMYK", "Indexed", ...
    QByteArray filter;        // the image codec: "DCTDecode", "CCITTFaxDecode", ... or empty
    qint32 k = 0;             // fax K; negative: two-dimensional group 4
    bool blackIs1 = false;
    bool invert = false;      // a black separation: ink is dark
    bool hasPalette = false;  // an indexed image's lookup table was found
    QByteArray palette;       // its entries (a stream's decoded data or a string)
    QByteArray paletteBase;   // "CMYK" or "RGB" for an indexed image
};

// Decodes image data into a toolkit image: raw samples become an 8-bit grey
// image (colours through rgbToGray and cmykToGray), JPEG and fax data go
// through the toolkit's readers and are turned grey the same way. Null when
// the image cannot be decoded, is larger than the limits allow, or its data
// cannot hold its rows.
QImage decodePdfImage(const PdfImageInfo& info, const QByteArray& data, const ImportLimits& limits);

// Whether a colour space array names the black separation of CMYK.
bool isSeparationBlack(const PDFObject_Array* colorSpace);

// One byte of a PNG-filtered row (filter types 0 to 4; others give raw).
quint8 pngPredict(int type, quint8 raw, quint8 left, quint8 up, quint8 upLeft);
// Undoes PNG row filters: rows of one filter-type byte and rowBytes bytes,
// pixels of bytesPerPixel bytes. The data must hold exactly the rows.
QByteArray pngUnfilter(const QByteArray& data, qint64 rowBytes, qint64 rows, int bytesPerPixel);

// A 12-byte little-endian TIFF directory entry of one SHORT or LONG value.
void appendTiffShortEntry(QByteArray& out, quint16 tag, quint16 value);
void appendTiffLongEntry(QByteArray& out, quint16 tag, quint32 value);
// CCITT fax data wrapped as a one-strip TIFF file the toolkit can read.
QByteArray faxTiff(const PdfImageInfo& info, const QByteArray& data);
