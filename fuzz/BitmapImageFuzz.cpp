#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"

#include "AppStartupRecord.h"

// Image file bytes through the image shape, as a project's bitmap element or
// an imported file loads them (the toolkit's decoders, the one-bit BMP
// fallback, the resolution readers), then the images the shape derives.
namespace {

void feed(const QByteArray& input)
{
    ProjectDocument doc;
    setCurrentDocument(&doc);
    {
        BitmapShape shape;
        if (shape.LoadImageData(input, false)) {
            shape.ProcessedImage();
            shape.Preview();
            shape.IsSixteenBit();
        }
    }
    setCurrentDocument(nullptr);
}

QList<QByteArray> seeds()
{
    return fuzzsamples::imageFiles();
}

} // namespace

CORVANE_FUZZ_TARGET(BitmapImage, feed, seeds)
