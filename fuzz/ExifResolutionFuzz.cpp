#include "FuzzTarget.h"

#include "image/ImageResolution.h"

#include "CoreGui/image/ImageFixtures.h"

// The resolution readers of image file bytes (EXIF of JPEG files; the PNG,
// JFIF and BMP density fields).
namespace {

void feed(const QByteArray& input)
{
    float x = 0.0f;
    float y = 0.0f;
    readImageResolution(input, x, y);
    imageDataHasResolution(input);
}

QList<QByteArray> seeds()
{
    const QImage image = imagefix::grey(8, 8, [](int x, int y) { return (x * 31 + y * 17) & 0xff; });
    return {imagefix::jpegWithExif(image, imagefix::resolutionTiff(false, 2, 300, 1, 600, 2)),
            imagefix::jpegWithExif(image, imagefix::resolutionTiff(true, 3, 118, 1, 118, 1)),
            imagefix::encode(image, "PNG"), imagefix::encode(image, "BMP")};
}

} // namespace

CORVANE_FUZZ_TARGET(ExifResolution, feed, seeds)
