#include "image/RowWorkers.h"

#include "image/ImageAllocationLimit.h"

#include <QImage>
#include <QSize>

QImage newResampleTarget(const QSize& size)
{
    if (size.isEmpty() || qint64(size.width()) * size.height() > maxSampledPixels)
        return {};
    QImage target(size, QImage::Format_ARGB32);
    if (!target.isNull())
        target.fill(0);
    return target;
}
