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
    // Sides below 2^16 and a depth below 2^7 keep the product in 64 bits.
    if (width < 1 || height < 1 || width > maxImageSide || height > maxImageSide || bitsPerPixel < 1
        || bitsPerPixel > 64)
        return false;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4; // 32-bit aligned, as QImage lays rows out
    const qint64 limit = imageAllocationLimitMb();
    return limit == 0 || rowBytes <= limit * 1024 * 1024 / height;
}
