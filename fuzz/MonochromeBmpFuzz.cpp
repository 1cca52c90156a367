#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "image/MonochromeBmp.h"

#include <QImage>

// The one-bit BMP reader on its own (the image shape calls it for files the
// toolkit's reader refuses).
namespace {

void feed(const QByteArray& input)
{
    QImage image;
    readMonochromeBmp(input, image);
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_Grayscale8);
}

QList<QByteArray> seeds()
{
    return {fuzzsamples::oneBitBmp(false), fuzzsamples::oneBitBmp(true)};
}

} // namespace

CORVANE_FUZZ_TARGET(MonochromeBmp, feed, seeds)
