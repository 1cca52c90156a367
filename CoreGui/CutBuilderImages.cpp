// Where the rasterising stage hands whole image layers to the image scanner
// (merged bitmaps) and to the 3D slicer. Until those are plugged in here, both
// report that they cannot scan, and the stage stops the job with a message
// rather than run it without its images.
#include "CutBuilder.h"

#include "BitmapShape.h"

#include <QDebug>

PathShape* CutBuilder::scanMergedImages(const QList<BitmapShape*>& images, CutSetting*, float, int, int, int,
                                        int& counter, QSet<Shape*>&, Protocol*)
{
    if (images.isEmpty())
        return nullptr;
    counter += int(images.size());
    qWarning() << "No image scanner for" << images.size() << "merged images";
    return nullptr;
}

bool CutBuilder::sliceImage(BitmapShape* item, LayerGroup*, qsizetype, RasterScanner&)
{
    qWarning() << "No 3D slicer for" << item->fileName;
    return false;
}
