#include "image/ImageAllocationLimit.h"

#include <QImageReader>

#include <algorithm>
#include <limits>

void setImageAllocationLimit(int megabytes)
{
    QImageReader::setAllocationLimit(std::max(megabytes, 0));
}

int imageAllocationLimitMb()
{
    return QImageReader::allocationLimit();
}

bool imageAllocationAllowed(qint64 width, qint64 height, int bitsPerPixel)
{
    // Every side below 2^31 and a depth below 2^7 keep the product in 64 bits.
    constexpr qint64 maxSide = std::numeric_limits<qint32>::max();
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || bitsPerPixel < 1 || bitsPerPixel > 64)
        return false;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4; // 32-bit aligned, as QImage lays rows out
    const qint64 limit = imageAllocationLimitMb();
    if (limit == 0)
        return rowBytes <= std::numeric_limits<qint64>::max() / height;
    return rowBytes <= limit * 1024 * 1024 / height;
}
