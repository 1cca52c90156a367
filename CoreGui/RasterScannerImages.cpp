// Where bitmaps enter the raster scanner. The image samplers (dithered,
// grayscale and ramp sampling of the processed image into the scanner's
// lines) plug in here; until they do, a bitmap cannot be scanned and the run
// says so through imageFailed, so that no job runs without its images.
#include "RasterScanner.h"

#include "BitmapShape.h"

#include <QDebug>

void RasterScanner::sampleImage(BitmapShape& bitmap)
{
    qWarning() << "No image sampler for bitmap" << bitmap.fileName;
    imageFailed = true;
}
