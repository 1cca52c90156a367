#pragma once

#include "image/ImageCache.h"
#include "image/ImageDocument.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <functional>

// Builders and a stand-in document for the image tests.
namespace imagefix {

// A document that is current while it lives.
class CurrentDocument : public ImageDocument
{
public:
    explicit CurrentDocument(QString path = QString()) : path(std::move(path)), previous(currentImageDocument())
    {
        setCurrentImageDocument(this);
    }
    ~CurrentDocument() override { setCurrentImageDocument(previous); }
    CurrentDocument(const CurrentDocument&) = delete;
    CurrentDocument& operator=(const CurrentDocument&) = delete;

    ImageCache& documentImageCache() override { return cache; }
    QString filePath() const override { return path; }

    ImageCache cache;
    QString path;

private:
    ImageDocument* previous;
};

// An 8-bit grey image whose pixel (x, y) is value(x, y).
inline QImage grey(int w, int h, const std::function<int(int, int)>& value)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar(value(x, y));
    return image;
}

inline QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The PNG bytes without their chunks of the given type.
inline QByteArray withoutPngChunk(const QByteArray& png, const char* type)
{
    QByteArray out = png.left(8);
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) != type)
            out += png.mid(at, 12 + length);
        at += 12 + length;
    }
    return out;
}

// A TIFF block with XResolution, YResolution (rationals) and ResolutionUnit
// in its first directory. The x rational's offset field is at byte 18.
inline QByteArray resolutionTiff(bool bigEndian, quint16 unit, quint32 xNum, quint32 xDen, quint32 yNum,
                                 quint32 yDen)
{
    QByteArray t(66, '\0');
    auto* d = reinterpret_cast<uchar*>(t.data());
    auto put16 = [&](int at, quint16 v) {
        bigEndian ? qToBigEndian(v, d + at) : qToLittleEndian(v, d + at);
    };
    auto put32 = [&](int at, quint32 v) {
        bigEndian ? qToBigEndian(v, d + at) : qToLittleEndian(v, d + at);
    };
    d[0] = d[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, 3);
    const quint16 tags[3] = {0x011A, 0x011B, 0x0128};
    for (int i = 0; i < 3; ++i) {
        const int e = 10 + 12 * i;
        put16(e, tags[i]);
        put16(e + 2, i < 2 ? 5 : 3);
        put32(e + 4, 1);
        if (i < 2)
            put32(e + 8, quint32(50 + 8 * i));
        else
            put16(e + 8, unit);
    }
    put32(50, xNum);
    put32(54, xDen);
    put32(58, yNum);
    put32(62, yDen);
    return t;
}

// A JPEG of the image with an APP1 "Exif" segment holding the TIFF block
// inserted right after the start marker.
inline QByteArray jpegWithExif(const QImage& image, const QByteArray& tiff)
{
    const QByteArray jpeg = encode(image, "JPG");
    QByteArray app1("\xFF\xE1", 2);
    const quint16 length = quint16(2 + 6 + tiff.size());
    app1.append(char(length >> 8)).append(char(length & 0xFF));
    app1.append(QByteArray("Exif\0\0", 6)).append(tiff);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace imagefix
